// Level loading and the entity factory.
#include "game/Main.h"

bool Main::LoadLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsPrologueLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsSicilyLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsEuropeLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsAfricaLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsLastJpLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsJpMPLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsAfricaMPLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

void Main::LoadSceneMgr(int) {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::LoadModels() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::LoadAnimations() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::AutoDetectShadersFromTextures() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::LoadCameras() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::UnloadCameras() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::LoadLevelEffects() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::UnLoadLevelEffects() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::RequestCamera(int) {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::ResetParticleSystems() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::InitLevelMultiplayer() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::LoadDefinitions() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::InitDefinitions() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::ApplyDifficultySettings() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::SetEntitiesTextures() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::LoadLevelEntities(int) {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::InitLevelEntities() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::FreeLevelEntities() {
    // STUB(levels): the level loader is not built; does nothing yet.
}
