#pragma once
// The sample level loaded through every load step from the data kit's archives, on the
// shared headless GL context, with what the boot makes before any level loads; DrawFrom
// draws one frame of the game's 3D pass from a fixed camera.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/C3DVector.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjModelMgr.h"
#include "engine/OGLWrapper.h"
#include "engine/TextureMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/levels/Level01.h"
#include "tests/support/MadeSampleLevels.h"

class SampleLevelFrame : public MainTest {
protected:
    // The files a level set is read from.
    struct LevelFiles {
        using Entries = std::vector<std::pair<int, datakit::Bytes>>;
        explicit LevelFiles(const datakit::sample::SampleLevelSet& set)
            : sceneEntries(EntriesOf(set, &datakit::sample::LevelBuilder::SceneFile)),
              entityEntries(EntriesOf(set, &datakit::sample::LevelBuilder::EntityFile)),
              scenes(datakit::ArchiveWithIds(sceneEntries)),
              entities(datakit::ArchiveWithIds(entityEntries)),
              models(datakit::sample::LevelModelsArchive(set)),
              anims(datakit::sample::LevelAnimsArchive(set)),
              lod(datakit::sample::LevelLodArchive(set)),
              textures(datakit::sample::TexturesArchive(set)) {}
        // These files with one level of a test's own in place of the set's level of its id
        // (or beside the others): only that level's scene and entity files are made; the
        // models and textures are the set's.
        LevelFiles WithLevel(const datakit::sample::LevelBuilder& own) const {
            LevelFiles files = *this;
            Place(&files.sceneEntries, own.LevelId(), own.SceneFile());
            Place(&files.entityEntries, own.LevelId(), own.EntityFile());
            files.scenes = datakit::ArchiveWithIds(files.sceneEntries);
            files.entities = datakit::ArchiveWithIds(files.entityEntries);
            return files;
        }
        void WriteTo(const TempProgramDir& dir) const {
            dir.WriteBin("l", scenes);
            dir.WriteBin("clev", entities);
            dir.WriteBin("obj", models);
            dir.WriteBin("objanims", anims);
            dir.WriteBin("objLod", lod);
            dir.WriteBin("game_textures", textures);
        }
        Entries sceneEntries, entityEntries;  // each level's file, in the set's order
        datakit::Bytes scenes, entities, models, anims, lod, textures;

    private:
        static Entries EntriesOf(const datakit::sample::SampleLevelSet& set,
                                 datakit::Bytes (datakit::sample::LevelBuilder::*file)() const) {
            Entries entries;
            for (const datakit::sample::LevelBuilder& l : set.levels) entries.push_back({l.LevelId(), (l.*file)()});
            return entries;
        }
        static void Place(Entries* entries, int id, datakit::Bytes bytes) {
            for (auto& e : *entries) {
                if (e.first == id) {
                    e.second = std::move(bytes);
                    return;
                }
            }
            entries->push_back({id, std::move(bytes)});
        }
    };

    // withActors: the actor models too (the level's pool is drawn); withEffects: an effects
    // manager, as the boot makes one; levelId: which of the sample levels. `own`: a level of
    // the test's own, in place of the set's level of its id (or beside the others). `prepare`:
    // called on the new game object before the level loads (a match's session, say).
    void LoadSampleLevel(bool withActors, bool withEffects, int levelId = datakit::sample::kSampleLevel,
                         const datakit::sample::LevelBuilder* own = nullptr,
                         const std::function<void(RecordingMain*)>& prepare = nullptr) {
        using namespace datakit::sample;
        // The set and its files are the same every time: made once a process, and a test's
        // own level only makes its own two files anew.
        const SampleLevelSet& s_made = MadeSampleLevels();
        static const LevelFiles s_madeFiles(s_made);
        if (own == nullptr) {
            s_madeFiles.WriteTo(m_dir);
        } else {
            s_madeFiles.WithLevel(*own).WriteTo(m_dir);
        }
        static const datakit::Bytes s_shaders = datakit::ShaderData(datakit::StandardShaders());
        m_dir.WriteBin("shader_data", s_shaders);
        game = new RecordingMain();
        game->m_orientation = 4;
        game->m_cameraController = new CameraController();
        game->m_textureMgr = new TextureMgr();
        // The actor definitions always: a level without them is refused.
        m_dir.WriteBin("cdef", datakit::Archive({datakit::Bytes{}, datakit::SampleActorDefinitionsFile()}));
        m_dir.WriteBin("sf", datakit::Archive(datakit::SampleStateTables()));
        if (withActors) {
            static const datakit::Bytes s_models = ModelsArchive(), s_anims = ModelAnimsArchive();
            m_dir.WriteBin("models", s_models);
            m_dir.WriteBin("modelsanims", s_anims);
            game->m_modelMgr = new GLObjModelMgr(76);
            game->m_animMgr = new GLObjAnimMgr();
        }
        if (withEffects) game->m_effectsMgr = new EffectsMgr();
        game->LinkEngine();  // as the boot does: models request their textures through it
        ASSERT_EQ(0, game->m_shaderMgr.InitShaders());
        OGLInvalidateCache();
        if (prepare) prepare(game);
        bool done = false;
        game->m_levelId = levelId;
        for (int guard = 0; !done && guard < 2000; ++guard) done = game->LoadLevel(levelId);
        ASSERT_TRUE(done);
        ASSERT_NE(nullptr, game->m_sceneMgr);
        ASSERT_NE(nullptr, game->m_renderList);
    }
    void TearDown() override {
        delete game;
        OGLInvalidateCache();
        MainTest::TearDown();
    }

    // Puts the current camera at eye looking at target, runs the scene's frame update from
    // the visibility box around the eye, and draws one 3D frame. The viewport is the one the
    // previous frame's 2D pass leaves behind.
    void DrawFrom(C3DVector eye, C3DVector target) {
        CameraController* c = game->m_cameraController;
        c->SetFov(45);
        Camera* cam = c->m_currentCamera;
        cam->m_pos.Set(eye.x, eye.y, eye.z);
        cam->LookAtTarget(&target);
        c->Bind(true);
        game->m_pathManager->UpdateVisibilityBox(eye);
        game->m_sceneMgr->Update();
        glViewport(0, 0, 320, 480);
        OGLResetWrapperData(true);  // as every frame of the loading state leaves it
        game->Render3DFrame();
        glFinish();
    }

    // A pixel of the player's 480 x 320 view, origin top left; the portrait target holds the
    // view turned, up in the view being +x there.
    static Rgba View(int x, int y) { return TargetPixel(319 - y, x); }

    RecordingMain* game = nullptr;
};
