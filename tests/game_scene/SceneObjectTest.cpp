// Scene objects: visibility, level of detail, animation and emitter work, checkpoint block.
#include <vector>

#include <gtest/gtest.h>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/SceneObject.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tests/engine_c3d/C3DFixtures.h"

namespace {

// Records the emitter calls; every start takes the next slot, a stop ends its effect.
class RecordingEffects : public EffectsMgr {
public:
    struct Start {
        int type;
        float last;
    };
    // Eight slots are fewer than the nine effects that model 105 starts, so its ninth gets number
    // 8, is still recorded in starts, and getEffect answers null for it.
    RecordingEffects() : slots(8) {}
    // The slot number is the index of the new entry in starts, so clearing starts makes the
    // numbering begin at 0 again.
    int StartParticleSystem(int type, C3DVector&, float, bool, int, int, int, float last) override {
        starts.push_back({type, last});
        int slot = static_cast<int>(starts.size()) - 1;
        if (slot < static_cast<int>(slots.size())) slots[slot].m_active = true;
        return slot;
    }
    // Both kinds of stop share one list: an immediate stop of slot 3 records 3, any other records
    // -103. Slot numbers are not negative, so the two cannot be confused. The slot is used as an
    // index directly and must be below eight.
    void StopParticleSystemById(int slot, bool immediate) override {
        stops.push_back(immediate ? slot : -100 - slot);
        slots[slot].m_active = false;
    }
    ParticleEffect* getEffect(int slot) override {
        return slot >= 0 && slot < static_cast<int>(slots.size()) ? &slots[slot] : nullptr;
    }
    bool IsParticleEffectContinuous(int) override { return false; }
    std::vector<Start> starts;
    std::vector<int> stops;  // slot when immediate, -100 - slot otherwise
    std::vector<ParticleEffect> slots;
};

// An instance that counts its updates and reports itself playing.
class CountingInstance : public GLObjAnimation3D {
public:
    CountingInstance(GLObjModelMgr* m, GLObjAnimMgr* a) : GLObjAnimation3D(m, a) { m_numAnims = 1; }
    // The base update is not called, so m_curTime and m_ended stay as the test sets them, however
    // often the object updates.
    void Update(float, bool) override { ++updates; }
    int updates = 0;
};

// Hands out objects that all share one animation instance. The instance is a member of the fixture
// and not a heap object, so a test sets m_anim to null before it deletes an object, leaving the
// destructor nothing to release.
class SceneObjectTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        game->m_cameraController = new CameraController();
        game->m_cinematicMgr = new CinematicMgr();
        effects = new RecordingEffects();
        game->m_effectsMgr = effects;
        // One update stands for 40 ms, the amount an emitter's clock is expected to gain per call.
        game->m_frameTime = 40;
    }
    void TearDown() override {
        delete game;
        MainTest::TearDown();
    }
    // A placed, always-visible object on a counting instance (not owned by the object).
    SceneObject* MakeObject(int modelIdx) {
        SceneObject* o = new SceneObject();
        // The game pointer is static, shared by all scene objects; it is set after the constructor
        // has run and before the emitters are allocated.
        SceneObject::m_game = game;
        o->m_modelIdx = o->m_rawModelId = modelIdx;
        o->m_anim = instance;
        o->m_objFlags = SceneObject::kFlagRenderList | SceneObject::kFlagAlwaysVisible;
        // The emitter rows follow from m_modelIdx, so the index has to be set first: 383 gives two
        // rows, 105 gives nine.
        o->AllocParticleEmmiters();
        return o;
    }
    RecordingMain* game = nullptr;
    RecordingEffects* effects = nullptr;  // owned by the game
    GLObjModelMgr models{4};
    GLObjAnimMgr anims;
    // Takes the addresses of models and anims and so has to be declared after them: members are
    // built in order of declaration and destroyed in reverse.
    CountingInstance owned{&models, &anims};
    CountingInstance* instance = &owned;
};

}  // namespace

TEST_F(SceneObjectTest, VisibilityFlagsAndBoxes) {
    struct Case {
        int flags;
        int box;
        bool visible;
    } cases[] = {
        {SceneObject::kFlagHidden | SceneObject::kFlagAlwaysVisible, 0, false},  // hidden beats always visible
        {SceneObject::kFlagAlwaysVisible, -2, true},                              // outside every box
        {0, -2, false},
        {SceneObject::kFlagHidden, 0, false},
    };
    for (Case const& c : cases) {
        SceneObject* o = MakeObject(1);
        // Replaces the flags from MakeObject, which include kFlagAlwaysVisible and would decide
        // the cases that have no flag of their own.
        o->m_objFlags = c.flags;
        o->m_sceneVisBoxId = c.box;
        EXPECT_EQ(c.visible, o->IsVisible()) << c.flags << " box " << c.box;
        // IsVisible also stores its answer in the object, so the field is checked after the call
        // and not before it.
        EXPECT_EQ(c.visible, o->m_isVisible);
        o->m_anim = nullptr;
        delete o;
    }
}

TEST_F(SceneObjectTest, CompanionTakesOverAtTwoThousandUnits) {
    Camera* cam = game->m_cameraController->m_currentCamera;
    ASSERT_NE(nullptr, cam);
    // If height counted, the object at x = 1999.9 would be about 2193 units away and the companion
    // would wrongly be expected there.
    cam->m_pos.Set(0, 0, 900);  // height does not count
    struct Case {
        float x;
        // Of the pair, the one not shown has a count of 2 after a single Update, and the one shown
        // has 0. The limit itself belongs to the companion: 2000.0 shows it, 1999.9 does not.
        int lodShown, ownFrames, lodFrames;
    } cases[] = {{2000.0f, 1, 2, 0}, {1999.9f, 0, 0, 2}, {0.0f, 0, 0, 2}};
    for (Case const& c : cases) {
        SceneObject* o = MakeObject(1);
        SceneObject lod;
        // Set again because another scene object has been constructed since MakeObject set it.
        SceneObject::m_game = game;
        o->m_lod = &lod;
        o->m_objPos.Set(c.x, 0, 0);
        o->Update();
        EXPECT_EQ(c.lodShown, o->m_lodShown) << c.x;
        EXPECT_EQ(c.ownFrames, o->m_hiddenFrames) << c.x;
        EXPECT_EQ(c.lodFrames, lod.m_hiddenFrames) << c.x;
        o->m_anim = nullptr;
        delete o;
    }
}

TEST_F(SceneObjectTest, TriggerHideAndCutScenes) {
    struct Case {
        // A value of 1 hides the object outside cut-scenes but lets it be drawn during one; 3
        // hides it in both.
        int triggerHide;
        bool cutScene;
        bool drawn;
    } cases[] = {{0, false, true}, {1, false, false}, {1, true, true}, {3, true, false}, {3, false, false}};
    for (Case const& c : cases) {
        SceneObject* o = MakeObject(1);
        o->m_triggerHide = static_cast<unsigned char>(c.triggerHide);
        game->m_cinematicMgr->m_running = c.cutScene;
        o->Update();
        EXPECT_EQ(c.drawn, o->m_hiddenFrames == 0) << c.triggerHide << " cut-scene " << c.cutScene;
        o->m_anim = nullptr;
        delete o;
    }
}

TEST_F(SceneObjectTest, AnimationStopsAfterTheSecondHiddenFrame) {
    SceneObject* o = MakeObject(1);
    o->m_defaultAnimId = 0;
    o->Update();
    EXPECT_EQ(1, instance->updates);
    o->SetVisible(false);
    o->Update();  // first hidden frame still animates
    EXPECT_EQ(1, o->m_hiddenFrames);
    EXPECT_EQ(2, instance->updates);
    // These are the second and third hidden frames, and neither reaches the instance: the count
    // stays at 2 until the object is visible again.
    o->Update();
    o->Update();
    EXPECT_EQ(2, instance->updates);
    o->SetVisible(true);
    o->Update();
    EXPECT_EQ(3, instance->updates);
    o->m_anim = nullptr;
    delete o;
}

TEST_F(SceneObjectTest, EmittersStartByTimeAndStopTogether) {
    SceneObject* o = MakeObject(383);  // rows 13 and 14: type 4 at 0 ms and at 300 ms
    ASSERT_EQ(2, o->m_numEmitters);
    instance->m_curTime = 0;
    o->StartParticleEmmiters();
    ASSERT_EQ(1u, effects->starts.size());
    EXPECT_EQ(4, effects->starts[0].type);
    EXPECT_FLOAT_EQ(1.0f, effects->starts[0].last);
    // Both rows count as active although one effect has started; the waiting row has -1 in place
    // of an effect slot.
    EXPECT_EQ(2, o->m_numActiveEmitters);
    EXPECT_EQ(-1, o->m_emitterEffect[1]);

    o->UpdateParticleEmmiters();  // 0 < 300: the second waits
    EXPECT_EQ(1u, effects->starts.size());
    EXPECT_EQ(40, o->m_emitterTime[0]);
    // The start of a row is judged by the time of the animation, not by the emitter's own clock:
    // 301 is past the 300 ms of the second row.
    instance->m_curTime = 301;
    o->UpdateParticleEmmiters();
    ASSERT_EQ(2u, effects->starts.size());
    EXPECT_FLOAT_EQ(1.0f, effects->starts[1].last);

    o->StopParticleEmmiters();
    // Plain slot numbers mean that both effects were stopped immediately, in row order.
    EXPECT_EQ((std::vector<int>{0, 1}), effects->stops);
    EXPECT_EQ(0, o->m_numActiveEmitters);
    o->StopParticleEmmiters();  // nothing left to stop
    EXPECT_EQ(2u, effects->stops.size());
    o->m_anim = nullptr;
    delete o;
}

TEST_F(SceneObjectTest, EmitterEndingWithTheAnimation) {
    // Model 105, row 19 ends with the animation (-2), row 24 never ends (-1).
    for (bool loop : {false, true}) {
        // Without this the second pass would number its effects from 9 on, beyond the eight slots,
        // and getEffect would find none of them.
        effects->starts.clear();
        effects->stops.clear();
        for (ParticleEffect& e : effects->slots) e.m_active = false;
        SceneObject* o = MakeObject(105);
        o->m_playFlags = loop ? 1 : 0;
        instance->m_curTime = 10;
        instance->m_ended = false;
        o->StartParticleEmmiters();
        ASSERT_EQ(9u, effects->starts.size());
        // The end of the animation is signalled by this flag alone; the time stays at 10 ms, at
        // which all nine rows have already started.
        instance->m_ended = true;
        o->UpdateParticleEmmiters();
        if (!loop) {
            // Rows 19-23 (end -2) stop; rows 24-27 run on.
            EXPECT_EQ((std::vector<int>{-100, -101, -102, -103, -104}), effects->stops);
        } else {
            EXPECT_TRUE(effects->stops.empty());
        }
        // A stopped row is re-armed only while looping and only when its end is not -2.
        o->m_emitterStopped[0] = o->m_emitterStopped[5] = true;
        // Re-arming shows as m_emitterStarted going back to false. Index 0 is row 19, with end -2,
        // and stays started in both passes; index 5 is row 24, with end -1, and is cleared in the
        // looping pass.
        o->UpdateParticleEmmiters();
        EXPECT_TRUE(o->m_emitterStarted[0]);
        EXPECT_EQ(!loop, o->m_emitterStarted[5]);
        o->m_anim = nullptr;
        delete o;
    }
}

TEST_F(SceneObjectTest, EmitterOfAReusedSlotIsLeftAlone) {
    SceneObject* o = MakeObject(383);
    o->StartParticleEmmiters();
    effects->slots[0].m_active = false;  // the effect ended; the slot may serve another now
    // The object still remembers slot 0, but the effect there is no longer active, so no stop may
    // be sent to it.
    o->StopParticleEmmiters();
    EXPECT_TRUE(effects->stops.empty());
    o->m_anim = nullptr;
    delete o;
}

TEST_F(SceneObjectTest, CheckpointBlockRoundTripKeepsHiddenMeshes) {
    // The quad has to be in geometry slot 1 before the objects are built, since both are
    // constructed on model 1.
    models.m_ppGeometry[1] = c3dtest::LoadGeom(c3dtest::dk::GeometryBlock(c3dtest::OneQuad()));
    SceneObject::m_game = game;
    SceneObject saved(1, &models, &anims);
    SceneObject::m_game = game;
    saved.m_modelIdx = 383;  // the emitter rows of model 383 on the quad model
    saved.AllocParticleEmmiters();
    saved.m_objPos.Set(1, 2, 3);
    saved.m_scriptState = 5;
    saved.m_triggerHide = 3;
    saved.m_objFlags = SceneObject::kFlagRenderList;
    saved.m_animSpeedFactor = 0.5f;
    saved.m_emitterTime[1] = 700;
    saved.m_emitterStopped[1] = true;
    // Comes after the plain write to m_objFlags, which replaces the whole value; the loaded object
    // is expected to have kFlagHidden on top of kFlagRenderList.
    saved.SetVisible(false);

    unsigned char bytes[64] = {};
    BufferStream out(2, sizeof bytes, bytes);
    saved.SaveState(&out);
    // 38 bytes: 26 for the object itself and six for each of the two emitters. The length thus
    // depends on the model's rows, and the loading object is given the same rows before it reads.
    EXPECT_EQ(12 + 4 + 1 + 1 + 4 + 4 + 2 * 6, out.Tell());

    SceneObject loaded(1, &models, &anims);
    SceneObject::m_game = game;
    loaded.m_modelIdx = 383;
    loaded.AllocParticleEmmiters();
    // The reader is limited to what was written, 38 bytes, and not to the 64 of the buffer.
    BufferStream in(1, out.Tell(), bytes);
    loaded.LoadState(&in);
    EXPECT_EQ(C3DVector(1, 2, 3), loaded.m_objPos);
    EXPECT_EQ(5, loaded.m_scriptState);
    EXPECT_EQ(3, loaded.m_triggerHide);
    EXPECT_TRUE(loaded.m_hidden);
    EXPECT_EQ(SceneObject::kFlagRenderList | SceneObject::kFlagHidden, loaded.m_objFlags);
    EXPECT_FLOAT_EQ(0.5f, loaded.m_animSpeedFactor);
    EXPECT_EQ(700, loaded.m_emitterTime[1]);
    EXPECT_TRUE(loaded.m_emitterStopped[1]);
    ASSERT_NE(nullptr, loaded.m_anim->m_pRenderObject);
    // Restoring the flags is not enough: this object has a render object of its own, whose mesh
    // must be hidden by the load as well.
    EXPECT_TRUE(loaded.m_anim->m_pRenderObject->IsMeshHidden(0));
}

TEST_F(SceneObjectTest, ResetAnimBranches) {
    const int placed = SceneObject::kFlagRenderList, staticEntity = SceneObject::kFlagStaticEntity,
              noLoop = SceneObject::kFlagNoAutoLoop;
    // The new script state follows the play flags: a static entity without kFlagNoAutoLoop gets 1
    // even with flags 0, flags 3 give 3, and flags 0 on any other placed object give -1 and hold
    // the instance.
    struct Case {
        int flags, defaultAnim, playFlags;
        int scriptState;
        bool held;
    } cases[] = {
        {placed | staticEntity, 0, 0, 1, false},           // looping static object
        {placed | staticEntity | noLoop, 0, 3, 3, false},  // scene-file loop flag
        {placed, 0, 0, -1, true},                          // plays once: held
        {placed, -1, 1, 9, false},                         // no default animation: untouched
        {0, 0, 1, 9, false},                               // not placed: untouched
    };
    for (Case const& c : cases) {
        SceneObject* o = MakeObject(1);
        o->m_objFlags = c.flags;
        o->m_defaultAnimId = c.defaultAnim;
        o->m_playFlags = static_cast<unsigned char>(c.playFlags);
        // No branch of ResetAnim yields 9 in these cases, so finding it afterwards means the state
        // was left alone.
        o->m_scriptState = 9;
        // The instance is shared by all cases, so the hold left by the third would otherwise show
        // up in the fourth and fifth.
        instance->m_hold = false;
        o->ResetAnim();
        EXPECT_EQ(c.scriptState, o->m_scriptState) << c.flags << " " << c.playFlags;
        EXPECT_EQ(c.held, instance->m_hold) << c.flags << " " << c.playFlags;
        o->m_anim = nullptr;
        delete o;
    }
}
