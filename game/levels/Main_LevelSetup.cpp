// Level set-up, services and play states.
#include "game/Main.h"

void Main::SetupLevel() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::ResetCountdownTimer() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::ResetSoundEffects() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::UpdateSkipLoading(bool) {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::UpdateSkipCinematic() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

int Main::isSegmentColliding(C3DVector&, C3DVector&, int, int, int, int) {
    // STUB(levels): no level set-up or level service yet; answers -1 (none).
    return -1;
}

int Main::isSegmentCollidingClosestPoint(C3DVector&, C3DVector&, int, int, int, int) {
    // STUB(levels): no level set-up or level service yet; answers -1 (none).
    return -1;
}

void Main::getSegmentCollidingClosestPoint(C3DVector&, C3DVector&, int, C3DVector&) {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

bool Main::isSegmentCollidingEntity(C3DVector&, C3DVector&, Entity*) {
    // STUB(levels): no level set-up or level service yet; answers false.
    return false;
}

bool Main::isTriangleCollidingEntity(C3DVector&, C3DVector&, C3DVector&, Entity*) {
    // STUB(levels): no level set-up or level service yet; answers false.
    return false;
}

int Main::GetEnemyTypeStartPos(int) {
    // STUB(levels): no level set-up or level service yet; answers -1 (none).
    return -1;
}

int Main::GetEnemyTypeEndPos(int) {
    // STUB(levels): no level set-up or level service yet; answers -1 (none).
    return -1;
}

NPC* Main::SpawnAINPC(int, int) {
    // STUB(levels): no level set-up or level service yet; spawns nobody.
    return nullptr;
}

NPC* Main::SpawnMPNPC(int, int) {
    // STUB(levels): no level set-up or level service yet; spawns nobody.
    return nullptr;
}

void Main::RequestSpawnAI(int, int, int) {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::SwitchControl(MCActor*, bool) {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::FindMCActor() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::SetCountdownTimer(int, int) {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::UpdateCountdownTimer() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::ChangeFrequency(int, int) {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::UpdateChangeFrequency() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::UpdateDamageEffect() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::CleanDuplicateGeom() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}
