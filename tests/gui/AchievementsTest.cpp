// Achievements (progress, completion, the failed bit, announcements) and tutorial tasks
// (directions, the waiting script, the 121-byte checkpoint record); pack texts as formats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/entities/MC.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/PackFormat.h"
#include "game/gui/TutorialRecord.h"
#include "game/scripting/ScriptState.h"
#include "platform/BufferStream.h"
#include "tests/gui/GuiFixture.h"
#include "tools/datakit/formats/FormatTexts.h"
#include "tools/datakit/formats/TutorialRecordWriter.h"

namespace {

// Drives the game object's achievement and tutorial methods directly and reads back the counters,
// bits and task slots they leave. Achievement updates pass a mode and id check, then add progress
// or set bits, and a completion is either kept as a new bit for the pages or announced in play.
// Tutorial tasks compare the soldier's angles with a threshold; once all directions are done, the
// task's script waits and its slot is freed. The last part checks the formatter for 16-bit pack
// texts, with two helpers that widen and narrow plain ASCII.
std::u16string U(char const* s) { return std::u16string(s, s + strlen(s)); }
// Reads up to the zero terminator and keeps only the low byte of each unit, so it suits terminated
// ASCII text only.
std::string Narrow(unsigned short const* s) {
    std::string out;
    for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

class Achievements : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Counters, new bits and mode are cleared because every test compares exact values from a
        // single player start.
        for (int& v : game->m_achievements) v = 0;
        game->m_newAchievements = 0;
        game->m_multiplayerMode = 0;
    }
    // Turns a position in the level order into the level id the achievement calls expect, so the
    // tests need not know the ids.
    int Level(int index) { return game->GetLevelId(index); }
};

TEST_F(Achievements, TheModeRuleAndIdsOutsideTheTableAreIgnored) {
    game->UpdateAchievementValue(21, 1);
    game->SetAchievementFailed(22);
    EXPECT_EQ(0, game->GetAchievementValue(21));
    EXPECT_FALSE(game->IsAchievementFailed(22));
    game->UpdateAchievementValue(0, 5);
    EXPECT_EQ(5, game->GetAchievementValue(0));
    // 26 is the first id past the table, whose ids run from 0 to 25.
    for (int bad : {-1, 26, 1000}) {
        game->UpdateAchievementValue(bad, 1);
        game->SetAchievementFailed(bad);
        EXPECT_FALSE(game->IsAchievementCompleted(bad));
    }
    // Multiplayer turns the rule round: 0 stays at 5, while 21, ignored before, now completes with
    // a single point.
    game->m_multiplayerMode = 1;
    game->UpdateAchievementValue(0, 5);
    game->UpdateAchievementValue(21, 1);
    EXPECT_EQ(5, game->GetAchievementValue(0));
    EXPECT_TRUE(game->IsAchievementCompleted(21));
}

TEST_F(Achievements, HeadShotsCompleteThreeUnlessABodyHitResetsThem) {
    game->UpdateAchievementValue(3, 1);
    game->UpdateAchievementValue(3, 1);
    // Two hits, a reset and two more make four in all, yet the count is only 2; the next one
    // completes it.
    game->ResetAchievement(3);  // what a body hit does while 3 is not completed
    game->UpdateAchievementValue(3, 1);
    game->UpdateAchievementValue(3, 1);
    EXPECT_FALSE(game->IsAchievementCompleted(3));
    game->UpdateAchievementValue(3, 1);
    EXPECT_TRUE(game->IsAchievementCompleted(3));
    EXPECT_EQ(1 << 3, game->m_newAchievements) << "completed out of play: kept for the pages";
    game->UpdateAchievementValue(3, 1);
    EXPECT_EQ(3, game->GetAchievementValue(3)) << "no progress once completed";

    // A failed counter takes no progress; the failed bit is masked off for the test.
    game->UpdateAchievementValue(0, 19);
    // At 19 points the next one would complete the counter. It is refused while the failed bit is
    // set, and the same point completes it once the bit is cleared.
    game->SetAchievementFailed(0);
    game->UpdateAchievementValue(0, 1);
    EXPECT_FALSE(game->IsAchievementCompleted(0));
    game->UnsetAchievementFailed(0);
    game->UpdateAchievementValue(0, 1);
    EXPECT_TRUE(game->IsAchievementCompleted(0));
    game->SetAchievementFailed(0);
    EXPECT_FALSE(game->IsAchievementFailed(0)) << "a completed achievement is not marked failed";
}

TEST_F(Achievements, MarksCountEveryTimeAndAnnounceNewOrFound) {
    CMessageSystem messages;
    game->m_messageSystem = &messages;
    game->m_state = GS_PLAY;
    game->m_levelStats[5] = 0;
    // For achievement 10 the second argument is a bit number, not an amount: mark 4 sets 1 << 4,
    // or 16. Sending it again leaves the value as it was but still raises the level statistic.
    game->UpdateAchievementValue(10, 4);
    game->UpdateAchievementValue(10, 4);
    EXPECT_EQ(1 << 4, game->GetAchievementValue(10));
    EXPECT_EQ(2, game->m_levelStats[5]) << "a counter-5 point each time";
    EXPECT_EQ(2000, messages.m_time);
    EXPECT_EQ(240, messages.m_x);
    EXPECT_EQ(72, messages.m_y);
    // The counter has 32 bits, so marks run from 0 to 31. The neighbours on both sides must change
    // neither the bits nor the statistic.
    for (int bad : {-1, 32}) game->UpdateAchievementValue(10, bad);
    EXPECT_EQ(1 << 4, game->GetAchievementValue(10));
    EXPECT_EQ(2, game->m_levelStats[5]);
    for (int mark = 0; mark < 32; ++mark) game->UpdateAchievementValue(10, mark);
    EXPECT_TRUE(game->IsAchievementCompleted(10));
    EXPECT_EQ(0, game->m_newAchievements) << "announced in play, so no page";
    // The message system is local to this test while the game outlives it, so the pointer must go
    // before the scope ends.
    game->m_messageSystem = nullptr;
}

TEST_F(Achievements, AnAnnouncementInPlayClearsTheNewBitExceptFor22) {
    game->m_state = GS_PLAY;
    game->UpdateAchievementValue(5, 5);
    EXPECT_EQ(0, game->m_newAchievements);
    // Achievement 22 takes progress only in multiplayer, so the mode changes before the update.
    // Its new bit stays set although the game is in play.
    game->m_multiplayerMode = 1;
    game->UpdateAchievementValue(22, 3);
    EXPECT_EQ(1 << 22, game->m_newAchievements);
}

TEST_F(Achievements, DerivedAchievementsAndTheNoDeathRecord) {
    game->m_difficulty = 0;
    // Achievement 13 is not updated by hand here; it follows from the level bits of 17 and 19
    // taken together, so one level in each is enough.
    game->UpdateAchievementValue(17, Level(1));
    EXPECT_FALSE(game->IsAchievementCompleted(13));
    game->UpdateAchievementValue(19, Level(2));
    EXPECT_TRUE(game->IsAchievementCompleted(13)) << "level 1 on easy and level 2 on hard";

    // 11 takes levels unless failed, is marked failed even when completed, and 20 wants all 13.
    game->UpdateAchievementValue(11, Level(0));
    EXPECT_TRUE(game->IsAchievementCompleted(11));
    game->SetAchievementFailed(11);
    EXPECT_TRUE(game->IsAchievementFailed(11));
    game->UpdateAchievementValue(11, Level(3));
    // The mask strips the top bit, which marks failure. The 1 left is the bit of level slot 0,
    // showing that level 3 was not added while failed.
    EXPECT_EQ(1, game->GetAchievementValue(11) & 0x7FFFFFFF);
    game->UnsetAchievementFailed(11);
    // Slots 1 to 12 join slot 0 from above, giving the 13 levels that complete 20.
    for (int index = 1; index < 13; ++index) game->UpdateAchievementValue(11, Level(index));
    EXPECT_TRUE(game->IsAchievementCompleted(20));
    int const before = game->GetAchievementValue(11);
    game->UpdateAchievementValue(11, 999);  // no level slot: no bit
    EXPECT_EQ(before, game->GetAchievementValue(11));
    EXPECT_EQ(3, game->TotalAchievementsCompleted());  // 11, 13 and 20
}

// ---- tutorial

class Tutorial : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The game borrows the soldier, who belongs to the fixture; TearDown takes the pointer
        // back before the base class cleans up.
        game->m_player = &soldier;
        game->InitTutorial();
    }
    void TearDown() override {
        game->m_player = nullptr;
        GuiTest::TearDown();
    }
    // Plays one tutorial frame: angles and look flags are set first because the update compares
    // them at that moment.
    void Look(float yaw, float pitch, int flags) {
        soldier.m_bodyYaw = yaw;
        soldier.m_cameraPitch = pitch;
        game->m_lookFlags = static_cast<unsigned char>(flags);
        game->UpdateTutorial();
    }
    MC soldier;
};

TEST_F(Tutorial, YawNeedsTheTurnFlagPitchDoesNot) {
    // The task asks for both yaw directions past 30 degrees and names script 40. A turn to 35
    // counts only with look flag 1, and a turn to -35 with flag 2.
    ASSERT_EQ(1, game->AddTutorialAction(TUTORIAL_YAW_A | TUTORIAL_YAW_B, 40, 0.0f, 30.0f));
    Look(35.0f, 0.0f, 0);
    EXPECT_EQ(0, game->m_tutorialTasks[0].done) << "turned far enough without pressing that way";
    Look(35.0f, 0.0f, 1);
    EXPECT_EQ(TUTORIAL_YAW_A, game->m_tutorialTasks[0].done);
    Look(-35.0f, 0.0f, 2);
    EXPECT_EQ(40, game->m_tutorialScript) << "both ways done: its script waits";
    EXPECT_EQ(0, game->m_tutorialTaskCount);

    ASSERT_EQ(1, game->AddTutorialAction(TUTORIAL_PITCH_A | TUTORIAL_PITCH_B, 41, 0.0f, 10.0f));
    ASSERT_EQ(1, game->AddTutorialAction(TUTORIAL_PITCH_A | TUTORIAL_PITCH_B, 42, 0.0f, 10.0f));
    game->m_tutorialScript = 40;  // still waiting: finished tasks keep their slot
    soldier.m_cameraPitch = -12.0f;
    // The single task is updated directly, not through UpdateTutorial, which would also advance
    // the waiting script. Pitches of -12 and 12 both pass the threshold of 10, but the slot stays
    // in use while script 40 waits.
    game->UpdateTutorialAction(0);
    soldier.m_cameraPitch = 12.0f;
    game->UpdateTutorialAction(0);
    EXPECT_EQ(0, game->m_tutorialTasks[0].free);
    EXPECT_EQ(2, game->m_tutorialTaskCount);
}

TEST_F(Tutorial, AFifthTaskIsRefusedAndTheScriptRunsOnce) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(1, game->AddTutorialAction(6, i, 0.0f, 10.0f));
    EXPECT_EQ(0, game->AddTutorialAction(6, 9, 0.0f, 10.0f));
    game->RemoveTutorialAction(1);
    // Removing a slot that is already free, or one outside the four, must not lower the count
    // again: it goes from 4 to 3 and stays there.
    game->RemoveTutorialAction(1);
    game->RemoveTutorialAction(7);
    EXPECT_EQ(3, game->m_tutorialTaskCount);
    EXPECT_EQ(1, game->AddTutorialAction(24, 5, 0.0f, 10.0f));
    EXPECT_EQ(5, game->m_tutorialTasks[1].script) << "the first free slot";
    // A waiting script of no level body finishes at once.
    game->m_tutorialScript = 7;
    game->UpdateTutorial();
    EXPECT_EQ(-1, game->m_tutorialScript);
}

TEST_F(Tutorial, TheRecordRoundTripsAndABadOneIsRefusedWhole) {
    datakit::TutorialRecordDef def;
    // The count must equal the slots in use. The tasks sit in slots 0 and 2, with a gap, so
    // loading has to keep each one's place rather than pack them together.
    def.count = 2;
    def.waitingScript = 12;
    def.cursor = 300;
    def.time = 340;
    def.prevTime = 300;
    def.state = 2;
    // Directions 6 with 2 already done make a half-finished task, so partial progress goes through
    // the round trip too.
    def.tasks[0] = {0, 6, 2, 40, 90.0f, 30.0f};
    def.tasks[2] = {0, 24, 0, 511, 0.0f, 12.5f};
    datakit::Bytes bytes = datakit::TutorialRecord(def);
    ASSERT_EQ(121u, bytes.size());
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    ASSERT_TRUE(game->LoadTutorialState(&in));
    EXPECT_EQ(2, game->m_tutorialTaskCount);
    EXPECT_EQ(12, game->m_tutorialScript);
    EXPECT_EQ(340, game->m_tutorialScriptState->m_time);
    EXPECT_EQ(511, game->m_tutorialTasks[2].script);
    EXPECT_FLOAT_EQ(12.5f, game->m_tutorialTasks[2].threshold);
    // The buffer is larger than the record, so a writer that adds bytes is caught by the length
    // check.
    unsigned char out[200] = {};
    BufferStream saved(2, sizeof out, out);
    game->SaveTutorialState(&saved);
    ASSERT_EQ(121, saved.Tell());
    EXPECT_EQ(0, memcmp(out, bytes.data(), 121)) << "write, read, write gives the same bytes";

    // Each entry spoils one field of the valid record, so a refusal can be traced to that field.
    // Script 511 loaded above, which makes 512 the first number past the limit.
    struct Bad {
        char const* name;
        void (*spoil)(datakit::TutorialRecordDef&);
    } const bad[] = {
        {"five tasks", [](datakit::TutorialRecordDef& d) { d.count = 5; }},
        {"count not the slots in use", [](datakit::TutorialRecordDef& d) { d.count = 1; }},
        {"waiting script 512", [](datakit::TutorialRecordDef& d) { d.waitingScript = 512; }},
        {"task script -2", [](datakit::TutorialRecordDef& d) { d.tasks[0].script = -2; }},
        {"free word 2", [](datakit::TutorialRecordDef& d) { d.tasks[1].free = 2; }},
        {"timeline state 4", [](datakit::TutorialRecordDef& d) { d.state = 4; }},
        {"angle not a number", [](datakit::TutorialRecordDef& d) { d.tasks[0].threshold = NAN; }},
    };
    for (Bad const& b : bad) {
        SCOPED_TRACE(b.name);
        datakit::TutorialRecordDef spoilt = def;
        b.spoil(spoilt);
        datakit::Bytes worse = datakit::TutorialRecord(spoilt);
        // Starting from a cleared tutorial means the zero count and -1 below can hold only if the
        // refused load left the state alone.
        game->InitTutorial();
        BufferStream bin(1, static_cast<int>(worse.size()), worse.data());
        EXPECT_FALSE(game->LoadTutorialState(&bin));
        EXPECT_EQ(0, game->m_tutorialTaskCount) << "nothing taken from a refused record";
        EXPECT_EQ(-1, game->m_tutorialScript);
    }
    // The array holds all 121 bytes, but the stream is told 120, so the load must respect the
    // stream's length.
    BufferStream cut(1, 120, bytes.data());
    EXPECT_FALSE(game->LoadTutorialState(&cut)) << "a record cut short";
}

// ---- pack texts used as formats

TEST(PackFormat, OnlyTheCallersOneConversionIsExpanded) {
    // The first conversion takes the argument and %% becomes a single percent sign. Later
    // conversions are copied as text, so "%d %n" never asks for an argument that was not passed.
    struct Case {
        char const* format;
        char const* want;
    } const cases[] = {
        {"Trophy earned: %S", "Trophy earned: Iron"},
        {"%S and %S", "Iron and %S"},
        {"100%% %s %d %n", "100% Iron %d %n"},
        {"no conversion", "no conversion"},
        {"trailing %", "trailing %"},
    };
    unsigned short arg[] = {'I', 'r', 'o', 'n', 0};
    for (Case const& c : cases) {
        std::u16string f = U(c.format);
        unsigned short out[64];
        FormatPackText(out, 64, reinterpret_cast<unsigned short const*>(f.c_str()), arg);
        EXPECT_EQ(c.want, Narrow(out)) << c.format;
    }
    // The full text would be "-12 of 26, %S". A buffer of 8 units leaves room for 7 characters and
    // the terminator, and the return value is the length actually written.
    std::u16string f = U("%d of 26, %S");
    unsigned short out[8];
    EXPECT_EQ(7, FormatPackNumber(out, 8, reinterpret_cast<unsigned short const*>(f.c_str()), -12));
    EXPECT_EQ("-12 of ", Narrow(out)) << "cut to the buffer";

    // The data kit's check of the table texts.
    EXPECT_TRUE(datakit::HasOneConversion("Score: %S", 'S'));
    // An escaped %% does not count as a conversion, so this text still has exactly one. Two
    // conversions, the wrong letter, none at all or a lone trailing percent sign all fail the
    // check.
    EXPECT_TRUE(datakit::HasOneConversion("%d trophies, 100%%", 'd'));
    EXPECT_FALSE(datakit::HasOneConversion("%S %S", 'S'));
    EXPECT_FALSE(datakit::HasOneConversion("%d", 'S'));
    EXPECT_FALSE(datakit::HasOneConversion("none", 'd'));
    EXPECT_FALSE(datakit::HasOneConversion("50%", 'S'));
}

}  // namespace
