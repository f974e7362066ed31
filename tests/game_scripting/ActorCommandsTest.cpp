// The soldier and AI commands over soldiers at a low-cover waypoint: the state rows' cursor
// rule, the cover commands, the shared grenade cooldown and the null-actor rows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScriptedEntitiesFixture.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine_c3d/C3DFixtures.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptData.h"

namespace {

using datakit::sample::LevelBuilder;
using datakit::sample::WaypointParams;
using datakit::sample::WaypointSpec;

// Animation ids and lengths of the states the commands wait on.
enum { kEnterCoverAnim = 11, kThrowAnim = 12 };
const int kEnterCoverMs = 600;
const int kThrowMs = 250;
const int kStates = 250;

ScriptCommand Row(int id, std::vector<int> ints = {}) {
    ScriptCommand c = {};
    c.id = id;
    for (size_t k = 0; k < ints.size(); ++k) c.args[k].i = ints[k];
    return c;
}

// A soldier whose state changes are recorded with the play-once flag they were made under.
class ProbeSoldier : public NPC {
public:
    explicit ProbeSoldier(int index) : NPC(index) {}
    void SetState(int state, float) override {
        entered.push_back(state);
        playedOnce.push_back(Actor::m_bDontLoopAnim);
        m_state = state;
    }
    std::vector<int> entered;
    std::vector<bool> playedOnce;
};

class ActorCommands : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        game->m_cinematicMgr = &cinematic;
        LevelBuilder level(1);
        WaypointSpec cover;
        cover.kind = 6;
        cover.cover = 1;  // low cover, first side
        level.AddRecord(6, WaypointParams(cover));
        Load(level);

        BuildStates();
        BuildModel();
        for (int k = 0; k < 2; ++k) {
            soldiers.emplace_back(new ProbeSoldier(10 + k));
            ProbeSoldier* s = soldiers.back().get();
            s->m_actorData = &data;
            s->m_models = &row;
            s->m_modelVariant = 0;
            s->m_state = 0;
            s->m_currentWaypoint = 0;  // waypoint 0, slot 0
            pool.push_back(s);
        }
        game->m_npcPool = pool.data();
        game->m_npcPoolSize = static_cast<int>(pool.size());
        game->m_grenadiersEnabled = true;
        game->m_grenadeCooldown = 0;
    }
    void TearDown() override {
        for (auto& s : soldiers) {
            s->m_models = nullptr;
            s->m_actorData = nullptr;
        }
        part->m_pRenderObject = nullptr;
        part->m_pAnimIds = nullptr;
        part.reset();
        soldiers.clear();
        game->m_cinematicMgr = nullptr;
        ResetCurrentScript();
        ScriptedLevel::TearDown();
    }

    void BuildStates() {
        data.m_partCount = 1;
        data.m_stateCount = kStates;
        data.m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) data.m_states[i] = new ActorState();
        auto anim = [&](int state, int id) {
            data.m_states[state]->m_animCount = 1;
            data.m_states[state]->m_anims = new int32_t[1]{id};
        };
        anim(38, kEnterCoverAnim);
        for (int s = 241; s <= 244; ++s) anim(s, kThrowAnim);
    }
    void BuildModel() {
        namespace dk = datakit::c3d;
        geometry.reset(c3dtest::LoadGeom(dk::GeometryBlock(c3dtest::OneQuad())));
        ASSERT_NE(nullptr, geometry);
        dk::Animation a;
        a.durationMs = kEnterCoverMs;
        enterCover.reset(c3dtest::LoadAni(dk::AnimationBlock(a), geometry.get()));
        a.durationMs = kThrowMs;
        throwing.reset(c3dtest::LoadAni(dk::AnimationBlock(a), geometry.get()));
        ASSERT_NE(nullptr, enterCover);
        ASSERT_NE(nullptr, throwing);
        renderObject.m_player.Init(2, 0);
        renderObject.m_player.AddAni(enterCover.get(), 0, 0);
        renderObject.m_player.AddAni(throwing.get(), 1, 0);
        part.reset(new GLObjAnimation3D(nullptr, nullptr));
        part->m_pRenderObject = &renderObject;
        part->m_numAnims = 2;
        part->m_pAnimIds = animIds;
        partRow = part.get();
        row = &partRow;
    }

    // One pass of an AI body on a soldier with its own timeline.
    void Pass(std::vector<ScriptCommand> const& rows, Actor* actor, ScriptState* state, int frameMs = 40) {
        const ScriptBody body = {rows.data(), static_cast<int32_t>(rows.size()), 0, 0, "test"};
        RunScriptPass(&body, nullptr, actor, true, state, static_cast<unsigned long>(frameMs));
    }

    CinematicMgr cinematic;
    ActorData data;
    std::unique_ptr<C3DResGeom> geometry;
    std::unique_ptr<C3DResAni> enterCover, throwing;
    C3DRenderObject renderObject;
    int animIds[2] = {kEnterCoverAnim, kThrowAnim};
    std::unique_ptr<GLObjAnimation3D> part;
    GLObjAnimation3D* partRow = nullptr;
    GLObjAnimation3D** row = nullptr;
    std::vector<std::unique_ptr<ProbeSoldier>> soldiers;
    std::vector<NPC*> pool;
};

// ActorSetState(s, -1, ...) waits for s's animation even in a pass whose guard fails, so
// the rows behind it keep their times; without an actor it is not even a wait.
TEST_F(ActorCommands, StateRowWaitsForTheAnimationWhenTheGuardFailsButNotWithoutAnActor) {
    ProbeSoldier* s = soldiers[0].get();
    const std::vector<ScriptCommand> rows = {Row(SCRIPT_CMD_ActorSetState, {38, -1, 0})};
    struct Case {
        const char* what;
        Actor* actor;
        bool skipping;
        int cursor;
        size_t entered;
    } cases[] = {
        {"in its window", s, false, kEnterCoverMs, 1},
        {"skipping a cinematic", s, true, kEnterCoverMs, 0},
        {"no actor", nullptr, false, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        s->entered.clear();
        cinematic.m_skipping = c.skipping;
        ScriptState state;
        Pass(rows, c.actor, &state);
        EXPECT_EQ(c.cursor, state.m_cursor);
        ASSERT_EQ(c.entered, s->entered.size());
        if (c.entered > 0) {
            EXPECT_TRUE(s->playedOnce[0]) << "loop false plays the animation once";
        }
    }
    cinematic.m_skipping = false;
    EXPECT_FALSE(Actor::m_bDontLoopAnim) << "the play-once flag is cleared again";

    s->m_speedFactor = 2.0f;
    ScriptState state;
    Pass(rows, s, &state);
    EXPECT_EQ(kEnterCoverMs / 2, state.m_cursor) << "a faster soldier waits less";
}

// GetCover(1000) at a low cover: 38 at once, 30 when 38's animation has run, and the next
// row 1000 ms after that, each in the pass whose window holds its time.
TEST_F(ActorCommands, GetCoverEntersLowCoverAndTheNextRowWaitsForAnimationAndDelay) {
    ProbeSoldier* s = soldiers[0].get();
    const std::vector<ScriptCommand> rows = {Row(SCRIPT_CMD_GetCover, {1000}), Row(SCRIPT_CMD_Aim, {0})};
    const int frame = 40;
    ScriptState state;
    std::vector<int> passTimes;  // the pass time of each state entered
    for (int pass = 0; pass < 100 && !state.isFinished(); ++pass) {
        const size_t before = s->entered.size();
        Pass(rows, s, &state, frame);
        for (size_t k = before; k < s->entered.size(); ++k) passTimes.push_back(state.m_prevTime);
    }
    ASSERT_EQ((std::vector<int>{38, 30, 0}), s->entered) << "Aim stands and aims";
    const int due[] = {0, kEnterCoverMs, kEnterCoverMs + 1000};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(passTimes[k], due[k]);
        EXPECT_LT(passTimes[k] - frame, due[k]) << "not a pass later";
    }
}

// A waypoint without a cover bit: GetCover only waits, GetUp does nothing at all.
TEST_F(ActorCommands, CoverCommandsAtAWaypointWithoutCover) {
    ProbeSoldier* s = soldiers[0].get();
    s->m_currentWaypoint = -1;
    s->m_startWaypoint = -1;
    ScriptState state;
    Pass({Row(SCRIPT_CMD_GetCover, {500}), Row(SCRIPT_CMD_GetUp)}, s, &state);
    EXPECT_EQ(0, state.m_cursor) << "no cover waypoint: not even the delay";
    EXPECT_TRUE(s->entered.empty());
}

// Two soldiers throw in the same frame with grenades allowed: the first takes the cooldown,
// the second throws nothing and its cursor does not move.
TEST_F(ActorCommands, TwoUnforcedThrowsInOneFrameMakeOneThrow) {
    ProbeSoldier* first = soldiers[0].get();
    ProbeSoldier* second = soldiers[1].get();
    const std::vector<ScriptCommand> rows = {Row(SCRIPT_CMD_ThrowGrenade, {0})};
    ScriptState a, b;
    Pass(rows, first, &a);
    Pass(rows, second, &b);
    EXPECT_EQ((std::vector<int>{241}), first->entered) << "the throw's first state; the rest follow in later passes";
    EXPECT_EQ(4 * kThrowMs, a.m_cursor);
    EXPECT_EQ(10000, game->m_grenadeCooldown);
    EXPECT_TRUE(second->entered.empty());
    EXPECT_EQ(0, b.m_cursor) << "no throw, no wait";

    // The first soldier's throw goes on under the cooldown it set.
    for (int pass = 0; pass < 40 && !a.isFinished(); ++pass) Pass(rows, first, &a);
    EXPECT_EQ((std::vector<int>{241, 242, 243, 244, 0}), first->entered);

    // A forced throw ignores the cooldown and leaves it as it is.
    game->m_grenadeCooldown = 300;
    ScriptState c;
    Pass({Row(SCRIPT_CMD_ThrowGrenade, {1})}, second, &c);
    EXPECT_EQ((std::vector<int>{241}), second->entered);
    EXPECT_EQ(300, game->m_grenadeCooldown);
}

// The rows meant for waypoint scripts do nothing without a current actor, and the
// waypoint forms reach the first active soldier of the waypoint.
TEST_F(ActorCommands, NullActorRowsDoNothingAndWaypointFormsFindTheFirstSoldier) {
    ScriptState state;
    Pass({Row(SCRIPT_CMD_SetActorLife, {5}), Row(SCRIPT_CMD_ActorSetInvulnerability, {1, 0}),
          Row(SCRIPT_CMD_ActorReceiveDamage, {10, 20, 0}), Row(SCRIPT_CMD_KillActor, {-1, 0})},
         nullptr, &state);
    EXPECT_EQ(0, state.m_cursor);

    soldiers[0]->m_state = 21;  // unspawned: not found
    soldiers[1]->m_target = 3;
    soldiers[1]->m_defaultTarget = 8;
    ScriptState wp;
    Pass({Row(SCRIPT_CMD_SetActorLifeWp, {0, 77}), Row(SCRIPT_CMD_SetSpeedPercentWp, {0, 50}),
          Row(SCRIPT_CMD_ActorSetStanceWp, {0, 2})},
         nullptr, &wp);
    EXPECT_EQ(0, soldiers[0]->m_life);
    EXPECT_EQ(77, soldiers[1]->m_life);
    EXPECT_FLOAT_EQ(0.5f, soldiers[1]->m_speedFactor);
    EXPECT_EQ(2, soldiers[1]->m_stance);
    EXPECT_EQ(8, soldiers[1]->m_target) << "stance 2 goes back to the default target";
}

}  // namespace
