// Control points of domination matches.
#include "game/entities/ControlPoint.h"

ControlPoint::ControlPoint(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_captureRadius(0.0f), m_captureTime(0), m_ownerFaction(-1), m_captureTimer(0),
      m_idForFaction10(0), m_idForFaction0(0), m_param8(0), m_flag(nullptr) {
    LoadFromEntity(file);
}

void ControlPoint::LoadFromEntity(KeldaFile*) {
    // STUB(npc-behaviour): the parameters are not read and no flag is requested
}

void ControlPoint::Update() {
    // STUB(npc-behaviour): no flag colour and no capture rules
}

void ControlPoint::Init() {
    // STUB(npc-behaviour): owner, timer and flag are not reset
}

void ControlPoint::Render(bool, bool, C3DVector*) {
    // STUB(npc-behaviour): the flag is not drawn
}

int ControlPoint::GetRemainingTime(int) {
    // STUB(npc-behaviour): the timer is not read
    return 0;
}

C3DVector* ControlPoint::GetMapCenterPos() {
    // STUB(npc-behaviour): the control-point list is not walked
    return nullptr;
}

void ControlPoint::GetControlPointsTimers(int*, int) {
    // STUB(npc-behaviour): the control-point list is not walked
}

void ControlPoint::SetControlPointsTimers(int*, int) {
    // STUB(npc-behaviour): the control-point list is not walked
}

void ControlPoint::ResetControlPoints() {
    // STUB(npc-behaviour): the control-point list is not walked
}

bool ControlPoint::AllConquered() {
    // STUB(npc-behaviour): the control-point list is not walked
    return false;
}

bool ControlPoint::IsInRange(int, float, float) {
    // STUB(npc-behaviour): the entity table is not read
    return false;
}

void ControlPoint::SetOwnerFaction(int, int) {
    // STUB(npc-behaviour): the entity table is not read
}

int ControlPoint::GetOwnerFaction(int) {
    // STUB(npc-behaviour): the entity table is not read
    return -1;
}

int ControlPoint::GetCPId(int, int) {
    // STUB(npc-behaviour): the entity table is not read
    return 0;
}

void ControlPoint::PushControlPointsToRenderList(C3DMatrix44*, SceneRenderList*) {
    // STUB(npc-behaviour): no flags are pushed
}
