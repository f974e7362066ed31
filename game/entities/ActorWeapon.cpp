// First-person weapon models of the player soldier.
#include "game/entities/ActorWeapon.h"

ActorWeapon::~ActorWeapon() {
    // STUB(actors): the table is never built, so nothing is freed
}

void ActorWeapon::Init(int, int, Actor*, int) {
    // STUB(actors): no table of players is made
}

void ActorWeapon::SetWeaponModel(int, int, int) {
    // STUB(actors): no model id is set
}

void ActorWeapon::Load() {
    // STUB(actors): no models are loaded
}

void ActorWeapon::SetAnim(int, bool) {
    // STUB(actors): the animation is not recorded or started
}

void ActorWeapon::Update() {
    // STUB(actors): the player is not advanced
}

void ActorWeapon::ShowMesh(int, bool) {
    // STUB(actors): the mesh is not shown or hidden
}

void ActorWeapon::SetMultiTexturing(int, bool) {
    // STUB(actors): multitexturing is not switched
}

void ActorWeapon::PrepareRender() {
    // STUB(actors): the model is not attached to the hand
}

void ActorWeapon::Render() {
    // STUB(actors): the model is not drawn
}

void ActorWeapon::GetPivotMatrixWithUpdate(int, C3DMatrix44&) {
    // STUB(actors): the pivot is not looked up
}

void ActorWeapon::GetPivotPositionWithUpdate(int, C3DVector&) {
    // STUB(actors): the pivot is not looked up
}
