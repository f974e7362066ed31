// The staging commands: a skipped cut-scene's skip script run to its end, the bounded
// failure message and the upper message lines.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/gui/CinematicMgr.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "platform/GameState.h"
#include "tests/support/MainFixture.h"

namespace {

ScriptCommand Row(int id, std::vector<int> ints = {}) {
    ScriptCommand c = {};
    c.id = id;
    for (size_t k = 0; k < ints.size(); ++k) c.args[k].i = ints[k];
    return c;
}

class FlowCommands : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->SRand(77);
        game->m_cinematicMgr = &cinematic;
    }
    void TearDown() override {
        RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, nullptr, 0);
        game->m_cinematicMgr = nullptr;
        game.reset();
        ResetCurrentScript();
        MainTest::TearDown();
    }
    void Pass(std::vector<ScriptCommand> const& rows, ScriptState* state) {
        const ScriptBody body = {rows.data(), static_cast<int32_t>(rows.size()), 0, 0, "test"};
        RunScriptPass(&body, nullptr, nullptr, false, state, 40);
    }
    CinematicMgr cinematic;
    std::unique_ptr<RecordingMain> game;
};

// Skipping a cut-scene whose StartCinematic named slot 2 runs that slot from its start to
// its end at once, rows far behind a delay included, and frees the skip timeline again.
TEST_F(FlowCommands, SkipRunsTheSkipSlotToItsEnd) {
    const ScriptCommand skipRows[] = {Row(SCRIPT_CMD_Delay, {5000}), Row(SCRIPT_CMD_MissionCompleted),
                                      Row(SCRIPT_CMD_SetUpperMessage, {7, 1})};
    const ScriptBody skip = {skipRows, 3, 0, 2, "skip"};
    const ScriptBody* bodies[] = {nullptr, nullptr, &skip};
    RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, bodies, 3);

    game->m_state = GS_PLAY;
    cinematic.m_skipScript = 2;
    game->UpdateSkipCinematic();
    EXPECT_TRUE(game->m_missionCompleted) << "the row 5000 ms in fired";
    EXPECT_EQ(7, game->m_upperMessageId[1]);
    EXPECT_FALSE(cinematic.m_skipping);
    EXPECT_EQ(-1, game->m_countdownScript);
    EXPECT_FALSE(game->m_scriptStates[0]->isStarted()) << "the skip timeline is reset";
}

// The failure text is copied within its buffer and always terminated.
TEST_F(FlowCommands, MissionFailedCopiesItsTextBounded) {
    std::vector<uint16_t> text(600, 'A');
    text.push_back(0);
    uint16_t* keptText = game->m_stringText;
    int32_t* keptOffsets = game->m_stringOffsets;
    const int keptCount = game->m_stringCount, keptUnits = game->m_stringTextUnits;
    game->m_stringText = text.data();
    game->m_stringOffsets = nullptr;
    game->m_stringCount = 0;
    game->m_stringTextUnits = 600;

    ScriptState state;
    Pass({Row(SCRIPT_CMD_MissionFailed, {0, 0})}, &state);
    const int last = Main::kMissionFailedTextSize - 1;
    EXPECT_EQ('A', game->m_missionFailedText[last - 1]);
    EXPECT_EQ(0, game->m_missionFailedText[last]);

    game->m_stringText = keptText;
    game->m_stringOffsets = keptOffsets;
    game->m_stringCount = keptCount;
    game->m_stringTextUnits = keptUnits;
}

// An upper message shows for 1500 ms on its line; a line outside the three is refused.
TEST_F(FlowCommands, UpperMessageLinesAreChecked) {
    struct Case {
        int line;
        bool shown;
    } cases[] = {{0, true}, {2, true}, {3, false}, {-1, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.line);
        for (int k = 0; k < 3; ++k) {
            game->m_upperMessageId[k] = -1;
            game->m_upperMessageBlink[k] = 0;
        }
        ScriptState state;
        Pass({Row(SCRIPT_CMD_SetUpperMessage, {42, c.line})}, &state);
        int shown = 0;
        for (int k = 0; k < 3; ++k) {
            if (game->m_upperMessageId[k] == 42) {
                ++shown;
                EXPECT_EQ(c.line, k);
                EXPECT_EQ(1500, game->m_upperMessageBlink[k]);
            }
        }
        EXPECT_EQ(c.shown ? 1 : 0, shown);
    }
}

}  // namespace
