// Level loading.
#include "game/Main.h"

bool Main::LoadLevel(int) {
    // STUB(levels): the level loader is not built; answers false.
    return false;
}

bool Main::IsPrologueLevel(int level) {
    return level == 1;
}

bool Main::IsSicilyLevel(int level) {
    return level >= 2 && level <= 4;
}

bool Main::IsEuropeLevel(int level) {
    return level == 5 || level == 6 || level == 11 || level == 12;
}

bool Main::IsAfricaLevel(int level) {
    return level == 8 || level == 9;
}

bool Main::IsLastJpLevel(int level) {
    return level == 10 || level == 13 || level == 14;
}

bool Main::IsJpMPLevel(int level) {
    return level == 14;
}

bool Main::IsAfricaMPLevel(int level) {
    return level == 18;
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
