// Level loading and the entity factory.
#include "game/Main.h"

#include "engine/GLObjAnimMgr.h"
#include "engine/Lib.h"
#include "game/scene/SceneMgr.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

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

void Main::LoadSceneMgr(int levelId) {
    if (m_lib == nullptr) m_lib = new Lib();
    delete m_sceneMgr;
    m_sceneMgr = new SceneMgr();
    m_sceneMgr->m_sceneGame = this;
    m_sceneMgr->m_sceneTextureMgr = m_textureMgr;
    BufferStream* entry = nullptr;
    if (m_lib->Open("l") != 0) {
        int index = m_lib->GetFileMappingId(levelId);
        entry = index >= 0 ? m_lib->GetDataStream(index) : nullptr;
    }
    // A missing or refused scene leaves the level an empty scene: no ground, no objects.
    if (entry == nullptr)
        System::Println("Main::LoadSceneMgr: archive l has no scene for level %d", levelId);
    else if (m_sceneMgr->LoadFromFile(*entry) != 0)
        System::Println("Main::LoadSceneMgr: the scene of level %d is refused", levelId);
    m_lib->Close();
    m_sceneMgr->LoadObjectIdxToResIdMapping();
}

void Main::LoadModels() {
    // STUB(levels): the level loader is not built; does nothing yet.
}

void Main::LoadAnimations() {
    if (m_animMgr != nullptr) m_animMgr->LoadAll("modelsanims", m_modelMgr);
    if (m_sceneMgr == nullptr) return;
    m_sceneMgr->m_animMgr->LoadAll("objanims", m_sceneMgr->m_modelMgr);
    m_sceneMgr->SetAnims();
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
