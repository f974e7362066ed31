#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Lib.h"
#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/Main.h"
#include "game/scene/CameraController.h"
#include "platform/GameState.h"
#include "tests/fuzz/FuzzGame.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleCameras.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/levels/Level01.h"

// Loads the sample level again from step 0 (which frees the previous load) in the loading
// state, and takes its level-start snapshot; false when the load leaves the loading state.
// A loaded level leaves the game in the state it was in.
inline bool ReloadFuzzSampleLevel(Main* g) {
    const int state = g->m_state;
    g->m_state = GS_LEVEL_LOADING;
    g->m_loadStep = 0;
    bool done = false;
    for (int guard = 0; !done && g->m_state == GS_LEVEL_LOADING && guard < 2000; ++guard) {
        done = g->LoadLevel(datakit::sample::kSampleLevel);
    }
    if (!done || g->m_entities == nullptr) return false;
    g->m_state = state;
    g->TakeLevelStartSnapshot();
    return g->m_levelStartSave->m_chunkSizes[SaveFileFormat::kChunkCheckpoint] > 0;
}

// The fuzz game object with the data kit's sample level (its scene, entities, models,
// textures, actor definitions and cameras, as make-sample-data writes them) loaded through
// every load step, and its level-start snapshot taken, as the loading state leaves the game
// when play starts. Null when the level does not load.
inline Main* FuzzSampleLevel(char const* target) {
    static Main* game = nullptr;
    static bool tried = false;
    if (tried) return game;
    tried = true;
    std::string dir;
    Main* g = FuzzGame(target, dir);
    using namespace datakit::sample;
    // The level files as the build's own sample data holds them, where the run names that folder
    // (ctest does): laying the level set out anew under the sanitizers takes longer than a
    // target's whole run. Made here where the folder lacks them.
    char const* written = getenv("CORVANE_FUZZ_SAMPLE_DATA");
    char const* const levelFiles[] = {"l.bin", "clev.bin", "obj.bin", "objanims.bin", "objLod.bin", "game_textures.bin"};
    bool copied = written != nullptr;
    for (char const* name : levelFiles) {
        std::error_code error;
        copied = copied && std::filesystem::copy_file(std::string(written) + "/" + name, dir + name,
                                                      std::filesystem::copy_options::overwrite_existing, error);
    }
    if (!copied) {
        SampleLevelSet set = SampleLevels();
        datakit::WriteFile(dir + "l.bin", LevelScenesArchive(set));
        datakit::WriteFile(dir + "clev.bin", LevelEntitiesArchive(set));
        datakit::WriteFile(dir + "obj.bin", LevelModelsArchive(set));
        datakit::WriteFile(dir + "objanims.bin", LevelAnimsArchive(set));
        datakit::WriteFile(dir + "objLod.bin", LevelLodArchive(set));
        datakit::WriteFile(dir + "game_textures.bin", TexturesArchive(set));
    }
    // The actor definitions, their state tables, models and animations, and the cameras.
    datakit::WriteFile(dir + "a.bin", datakit::Archive({}));
    datakit::WriteFile(dir + "cdef.bin", datakit::Archive({datakit::Bytes{}, datakit::SampleActorDefinitionsFile()}));
    datakit::WriteFile(dir + "sf.bin", datakit::Archive(datakit::SampleStateTables()));
    datakit::WriteFile(dir + "models.bin", ModelsArchive());
    datakit::WriteFile(dir + "modelsanims.bin", ModelAnimsArchive());
    datakit::WriteFile(dir + "cameras.bin", SampleCamerasArchive());
    // What the boot's first update makes before any level loads.
    g->LoadSaveData();
    if (g->m_lib == nullptr) g->m_lib = new Lib();
    if (g->m_cameraController == nullptr) g->m_cameraController = new CameraController();
    if (!ReloadFuzzSampleLevel(g)) return nullptr;
    game = g;
    return game;
}
