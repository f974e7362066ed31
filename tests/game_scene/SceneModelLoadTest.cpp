// A level's scene objects are made before their models load (the scene file names them by
// resource id, their level-of-detail companions by entry): each takes its model once loaded,
// and none asks for a model before then.
#include <gtest/gtest.h>

#include "engine/GLObjAnimation3D.h"
#include "game/scene/SceneObject.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/levels/Levels.h"

namespace {

class SceneModelLoad : public SampleLevelFrame {};

TEST_F(SceneModelLoad, EverySceneObjectGetsItsModelWithoutAMissOnTheWay) {
    std::string log;
    {
        LogCapture capture(LogCapture::kStdout);
        LoadSampleLevel(false, false, datakit::sample::kFirstScriptLevel);  // hundreds of named scene objects
        log = capture.Text();
    }
    ASSERT_FALSE(HasFatalFailure());
    const size_t fileObjects = datakit::sample::SampleScriptLevel(datakit::sample::kFirstScriptLevel).Scene().objects.size();
    SceneMgr* scene = game->m_sceneMgr;
    ASSERT_GE(static_cast<size_t>(scene->m_numObjects), fileObjects);
    for (size_t k = 0; k < fileObjects; ++k) {
        SceneObject* o = scene->m_objects[k];
        SCOPED_TRACE("object " + std::to_string(k) + ", model " + std::to_string(o->m_modelIdx));
        ASSERT_GE(o->m_modelIdx, 0);
        ASSERT_NE(nullptr, o->m_anim);
        EXPECT_NE(nullptr, o->m_anim->m_pRenderObject);
        EXPECT_EQ(std::string::npos, log.find("model " + std::to_string(o->m_rawModelId) + " is not loaded"));
        if (o->m_lod != nullptr) {
            EXPECT_NE(nullptr, o->m_lod->m_anim->m_pRenderObject);
            EXPECT_EQ(std::string::npos, log.find("model " + std::to_string(o->m_lod->m_modelIdx) + " is not loaded"));
        }
    }
}

}  // namespace
