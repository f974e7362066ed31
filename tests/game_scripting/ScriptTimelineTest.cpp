#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "platform/BufferStream.h"

namespace {

// A body in the shape every script body has, made of recording steps: a mark fires (is
// recorded with its pass) when the guard lets it, Delay moves the cursor, Freeze waits
// when it fires, Unfreeze resumes when it fires.
struct Step {
    enum Kind { MARK, DELAY, FREEZE } kind;
    int value;
};
Step Mark(int id) { return {Step::MARK, id}; }
Step Delay(int ms) { return {Step::DELAY, ms}; }
Step Freeze() { return {Step::FREEZE, 0}; }

struct Fired {
    int pass, id;
    bool operator==(const Fired& o) const { return pass == o.pass && id == o.id; }
};

class Body {
public:
    explicit Body(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    void Pass(ScriptState& state, int frameMs) {
        ++m_pass;
        m_currentScriptState = &state;
        state.beginLoop();
        for (const Step& step : m_steps) {
            if (step.kind == Step::DELAY) {
                state.delay(static_cast<unsigned long>(step.value));
            } else if (ScriptCanFire()) {
                if (step.kind == Step::FREEZE) state.wait();
                else fired.push_back({m_pass, step.value});
            }
        }
        state.endLoop(static_cast<unsigned long>(frameMs));
    }
    // Passes until the run finishes (at most limit); the pass it finished in, 0 if none.
    int RunToEnd(ScriptState& state, int frameMs, int limit = 200) {
        for (int k = 0; k < limit; ++k) {
            Pass(state, frameMs);
            if (state.isFinished()) return m_pass;
        }
        return 0;
    }
    int pass() const { return m_pass; }

    std::vector<Fired> fired;

private:
    std::vector<Step> m_steps;
    int m_pass = 0;
};

class ScriptTimeline : public ::testing::Test {
protected:
    void TearDown() override { ResetCurrentScript(); }
};

TEST_F(ScriptTimeline, CommandsFireInTheirWindowAndTheRunEndsWithTheLast) {
    struct Case {
        const char* name;
        std::vector<Step> body;
        int frameMs;
        std::vector<Fired> fired;
        int finishedInPass;
    };
    const Case cases[] = {
        {"worked example, 40 ms", {Mark(5), Delay(100), Mark(6)}, 40, {{1, 5}, {4, 6}}, 4},
        {"worked example, 33 ms", {Mark(5), Delay(100), Mark(6)}, 33, {{1, 5}, {5, 6}}, 5},
        {"Delay(1000), 40 ms", {Delay(1000), Mark(1)}, 40, {{26, 1}}, 26},
        {"Delay(0) keeps the pass", {Mark(1), Delay(0), Mark(2)}, 40, {{1, 1}, {1, 2}}, 1},
        {"no delays: one pass", {Mark(1), Mark(2), Mark(3)}, 16, {{1, 1}, {1, 2}, {1, 3}}, 1},
        {"empty body", {}, 40, {}, 1},
        {"a 100 ms frame fires its whole window in body order",
         {Mark(1), Delay(30), Mark(2), Delay(30), Mark(3), Delay(30), Mark(4), Delay(30), Mark(5)}, 100,
         {{1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}}, 3},
        {"a trailing delay keeps the run going", {Mark(1), Delay(50)}, 40, {{1, 1}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptState state;
        Body body(c.body);
        EXPECT_EQ(c.finishedInPass, body.RunToEnd(state, c.frameMs));
        EXPECT_EQ(c.fired, body.fired);
    }
}

TEST_F(ScriptTimeline, AFinishedRunStartsAgainFromTheTopAtTheNextPass) {
    ScriptState state;
    Body body({Mark(1), Delay(50), Mark(2)});
    ASSERT_EQ(3, body.RunToEnd(state, 40));
    body.Pass(state, 40);
    EXPECT_TRUE(state.isRunning());
    EXPECT_EQ(40, state.m_time);
    EXPECT_EQ((std::vector<Fired>{{1, 1}, {3, 2}, {4, 1}}), body.fired);
}

TEST_F(ScriptTimeline, DelayAddsInThirtyTwoBits) {
    ScriptState state;
    state.delay(static_cast<unsigned long>(-1));
    EXPECT_EQ(-1, state.m_cursor) << "a delay of -1 steps the cursor back by one";
    state.m_cursor = 0x7FFFFFFF;
    state.delay(1);
    EXPECT_EQ(INT32_MIN, state.m_cursor);
    state.m_time = 0x7FFFFFF0;
    state.endLoop(0x20);
    EXPECT_EQ(static_cast<int32_t>(0x80000010u), state.m_time);
}

TEST_F(ScriptTimeline, FreezeStopsTheRunAndLosesWhatPassesMeanwhile) {
    struct Case {
        const char* name;
        bool resumeBeforeRun;
        int resumeAfterPass;  // 0: never
        std::vector<Fired> fired;
        int finishedInPass;   // 0: still running after 40 passes
    };
    // Body: Freeze, 1 (same cursor), Delay(100), 2; 40 ms frames, 2 is due in pass 4.
    const Case cases[] = {
        {"never resumed: runs for ever, fires nothing more", false, 0, {}, 0},
        {"resumed in time: the command ahead still fires", false, 2, {{4, 2}}, 4},
        {"resumed late: the command has passed, the run ends next pass", false, 6, {}, 7},
        {"an early resume voids the freeze", true, 0, {{1, 1}, {4, 2}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptState state;
        if (c.resumeBeforeRun) state.resume();
        Body body({Freeze(), Mark(1), Delay(100), Mark(2)});
        int finished = 0;
        for (int k = 0; k < 40 && finished == 0; ++k) {
            body.Pass(state, 40);
            if (state.isFinished()) finished = body.pass();
            if (body.pass() == c.resumeAfterPass) state.resume();
        }
        EXPECT_EQ(c.finishedInPass, finished);
        EXPECT_EQ(c.fired, body.fired);
    }
}

TEST_F(ScriptTimeline, ARunWaitsAtMostOnceAndResetForgetsAnEarlyResume) {
    ScriptState state;
    Body body({Freeze(), Delay(40), Freeze(), Mark(1)});
    body.Pass(state, 40);
    EXPECT_EQ(ScriptState::FLAG_WAITING | ScriptState::FLAG_WAIT_TAKEN, state.m_flags);
    state.resume();
    body.Pass(state, 40);  // time 40: the second freeze fires but may not wait
    EXPECT_EQ((std::vector<Fired>{{2, 1}}), body.fired);
    EXPECT_EQ(0, state.m_flags & ScriptState::FLAG_WAITING);

    state.reset();
    state.resume();
    state.reset();
    EXPECT_EQ(0, state.m_flags) << "reset forgets the early resume";
    state.beginLoop();
    state.wait();
    EXPECT_NE(0, state.m_flags & ScriptState::FLAG_WAITING);
}

TEST_F(ScriptTimeline, StateOperationsFollowTheRunStates) {
    ScriptState state;
    state.start();
    EXPECT_TRUE(state.isStarted());
    EXPECT_FALSE(state.isRunning());
    state.m_flags = ScriptState::FLAG_WAITING | ScriptState::FLAG_WAIT_TAKEN | ScriptState::FLAG_RESUMED;
    state.m_time = 500;
    state.beginLoop();  // not running yet: a new run, keeping only the resumed bit
    EXPECT_TRUE(state.isRunning());
    EXPECT_EQ(ScriptState::FLAG_RESUMED, state.m_flags);
    EXPECT_EQ(0, state.m_time);
    EXPECT_EQ(-1, state.m_prevTime);
    state.finish();
    EXPECT_TRUE(state.isFinished());
    EXPECT_FALSE(state.isStarted());

    // canExecuteWait ignores the waiting bit, canExecute does not.
    state.beginLoop();
    state.m_flags = ScriptState::FLAG_WAITING;
    EXPECT_TRUE(state.canExecuteWait());
    EXPECT_FALSE(state.canExecute());
}

TEST_F(ScriptTimeline, AMidRunCheckpointContinuesTheSameRun) {
    const std::vector<Step> steps = {Mark(1), Delay(100), Mark(2), Delay(100), Mark(3)};
    ScriptState straight;
    Body reference(steps);
    ASSERT_EQ(6, reference.RunToEnd(straight, 40));

    ScriptState before;
    Body first(steps);
    for (int k = 0; k < 3; ++k) first.Pass(before, 40);
    unsigned char block[64] = {};
    BufferStream out(1, sizeof block, block);
    before.SaveState(&out);
    ASSERT_EQ(ScriptState::kRecordSize, out.Tell());

    ScriptState after;
    BufferStream in(0, ScriptState::kRecordSize, block);
    ASSERT_TRUE(after.LoadState(&in));
    Body rest(steps);
    for (int k = 0; k < 3; ++k) rest.Pass(after, 40);  // passes 4 to 6 of the run
    EXPECT_TRUE(after.isFinished());
    ASSERT_EQ(2u, rest.fired.size());
    EXPECT_EQ(2, rest.fired[0].id);
    EXPECT_EQ(1, rest.fired[0].pass) << "pass 4 of the run is the first after loading";
    EXPECT_EQ(3, rest.fired[1].id);
    EXPECT_EQ(3, rest.fired[1].pass);
}

TEST_F(ScriptTimeline, CheckpointRecordBytesAndRefusals) {
    ScriptState state;
    state.m_cursor = 100;
    state.m_time = 120;
    state.m_prevTime = -1;
    state.m_state = ScriptState::STATE_RUNNING;
    state.m_flags = 6;
    unsigned char block[32] = {};
    BufferStream out(1, sizeof block, block);
    state.SaveState(&out);
    const unsigned char golden[ScriptState::kRecordSize] = {
        100, 0, 0, 0,  120, 0, 0, 0,  0xFF, 0xFF, 0xFF, 0xFF,  2,  6, 0, 0, 0};
    ASSERT_EQ(ScriptState::kRecordSize, out.Tell());
    EXPECT_EQ(0, memcmp(golden, block, sizeof golden));

    struct Case {
        const char* name;
        int size;
        unsigned char stateByte;
    };
    const Case refused[] = {{"state byte 4", ScriptState::kRecordSize, 4},
                            {"state byte 255", ScriptState::kRecordSize, 255},
                            {"cut short", ScriptState::kRecordSize - 1, 2}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        unsigned char record[ScriptState::kRecordSize];
        memcpy(record, golden, sizeof record);
        record[12] = c.stateByte;
        BufferStream in(0, c.size, record);
        ScriptState loaded;
        loaded.m_cursor = 7;
        EXPECT_FALSE(loaded.LoadState(&in));
        EXPECT_EQ(ScriptState::STATE_IDLE, loaded.m_state);
        EXPECT_EQ(0, loaded.m_cursor);
        EXPECT_EQ(-1, loaded.m_prevTime);
    }
}

// The real pass: records through the dispatcher, with the cursor movers.
ScriptCommand Record(int id, std::vector<int> ints) {
    ScriptCommand command = {};
    command.id = id;
    for (size_t k = 0; k < ints.size(); ++k) command.args[k].i = ints[k];
    return command;
}

TEST_F(ScriptTimeline, ThePassRunsRecordsThroughTheDispatcher) {
    const ScriptCommand commands[] = {
        Record(SCRIPT_CMD_Delay, {60}), Record(SCRIPT_CMD_FadeIn, {20}), Record(SCRIPT_CMD_FadeInOut, {5, 10, 5}),
        Record(SCRIPT_CMD_Delay, {0}),
    };
    const ScriptBody body = {commands, 4, 0, 0, "t"};
    struct Case {
        int frameMs, finishedInPass;
    };
    for (const Case& c : {Case{40, 4}, Case{33, 5}, Case{100, 2}}) {
        SCOPED_TRACE(c.frameMs);
        ScriptState state;
        int finished = 0;
        for (int pass = 1; pass <= 10 && finished == 0; ++pass) {
            RunScriptPass(&body, nullptr, nullptr, false, &state, static_cast<unsigned long>(c.frameMs));
            EXPECT_EQ(100, state.m_cursor) << "Delay 60 + FadeIn 20 + FadeInOut 20";
            if (state.isFinished()) finished = pass;
        }
        EXPECT_EQ(c.finishedInPass, finished);
        EXPECT_EQ(&state, m_currentScriptState);
    }
}

TEST_F(ScriptTimeline, EmptyBodiesEndInTheirFirstPassAndNoendBodiesNever) {
    const ScriptCommand at0[] = {Record(SCRIPT_CMD_Delay, {0})};
    const ScriptBody noend = {at0, 1, SCRIPT_BODY_NOEND, 0, "n"};
    ScriptState state;
    for (int pass = 0; pass < 50; ++pass) {
        RunScriptPass(&noend, nullptr, nullptr, false, &state, 40);
        // The window (-1, 0] stays open: the command at cursor 0 may fire in every pass.
        ASSERT_TRUE(state.isRunning());
        ASSERT_TRUE(state.canExecute());
    }

    ScriptState fresh;
    RunScriptPass(&kEmptyScriptBody, nullptr, nullptr, false, &fresh, 40);
    EXPECT_TRUE(fresh.isFinished());

    ScriptState untouched;
    RunScriptPass(nullptr, nullptr, nullptr, false, &untouched, 40);
    EXPECT_EQ(ScriptState::STATE_IDLE, untouched.m_state) << "no body, no pass";
}

TEST_F(ScriptTimeline, TriggerPassesKeepTheActorOfTheLastWaypointPass) {
    ScriptState state;
    Actor* const actor = reinterpret_cast<Actor*>(uintptr_t{0x1000});  // never dereferenced
    RunScriptPass(&kEmptyScriptBody, nullptr, actor, true, &state, 40);
    EXPECT_EQ(actor, m_currentScriptActor);
    RunScriptPass(&kEmptyScriptBody, nullptr, nullptr, false, &state, 40);
    EXPECT_EQ(actor, m_currentScriptActor);
    ResetCurrentScript();
    EXPECT_EQ(nullptr, m_currentScriptActor);
    EXPECT_EQ(nullptr, m_currentScriptState);
}

}  // namespace
