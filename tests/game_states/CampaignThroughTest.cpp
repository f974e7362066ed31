// The campaign in its order through the real loop on the sample data set, one level after
// another as a player plays it: each level chosen from the campaign page the level before it
// opened, on the save its win wrote (the program starts anew for each level, so the save file
// is the only thing carried from one to the next). In each level the opening is shown and
// skipped (or its start script runs), the final checkpoint wins the level, the statistics
// follow, and exactly the next level of the campaign is open. The campaign's last level ends
// on its end page, the pages after it and the menus. One scenario per stretch of the
// campaign; the first stretch (levels 1, 8 and 9) goes on from the campaign scenario's level 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/entities/NPC.h"
#include "game/gui/GuiScreens.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/Trigger.h"
#include "platform/ProgramEntry.h"
#include "tests/support/CampaignRun.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/SaveFileWriter.h"
#include "tools/datakit/TextTable.h"

namespace {

bool Greenish(Px p) { return p.g > p.b + 10 && p.g >= p.r - 10; }
bool Bluish(Px p) { return p.b > p.r + 10; }
bool Sandy(Px p) { return p.r > p.b + 20 && p.g > p.b; }
// Pale stone: grey, no colour far ahead of the others.
bool Stony(Px p) { return p.Sum() > 360 && std::abs(p.r - p.b) < 50 && std::abs(p.r - p.g) < 40; }
// Sky seen through a warm haze: bright, no channel far below the others.
bool Hazy(Px p) { return p.Sum() > 450 && p.r + 40 > p.b; }
// Dry scrub: olive, blue well below red and green.
bool Scrub(Px p) { return p.r > p.b + 40 && p.g > p.b + 40; }
// Grass: green well ahead of red and blue.
bool Grassy(Px p) { return p.g > p.r + 20 && p.g > p.b + 20; }
// Fields or a road: green or warm, well ahead of blue.
bool Fields(Px p) { return p.g > p.b + 20; }

struct Level {
    int id;
    int campaignPage;  // GUI screen of the campaign page that holds its row
    bool cutSceneOpening;  // it opens with a cut-scene the player skips (else its start trigger's script)
    // The colours the level's ground and sky are drawn in, near enough, right of the soldier.
    bool (*ground)(Px);
    bool (*sky)(Px);
};

// What one level of the chain showed.
struct Played {
    CampaignRun run;
    LevelWatch watch;
    Px ground, sky;
    std::vector<int> openAtStatistics;  // the campaign slots open on the statistics page
    std::vector<int> openAtStart;       // and at the start of play, as the save gave them
    int levelsWonBefore = 0, levelsWonAfter = 0;  // the campaign slots won so far (achievement 17)
    // A hidden mark: the trigger whose script counts it, the marks found before the soldier
    // walked into it and after, and those the save kept for the level after.
    int markTrigger = -1, marksBefore = 0, marksAfter = 0, marksAtStart = 0;
    bool done = false;
};

std::vector<int> OpenSlots(Main& game) {
    std::vector<int> open;
    for (int slot = 0; slot < 13; ++slot)
        if (game.IsLevelUnlocked(slot)) open.push_back(slot);
    return open;
}
std::vector<int> SlotsUpTo(int last) {
    std::vector<int> open;
    for (int slot = 0; slot <= last && slot < 13; ++slot) open.push_back(slot);
    return open;
}
int Bits(int value) {
    int n = 0;
    for (int k = 0; k < 13; ++k) n += (value >> k) & 1;
    return n;
}

enum { kMarks = 10, kMarkTurn = 64, kMarkTurns = 30 };

// The first trigger of the level whose script counts a hidden mark.
int MarkTrigger(Main& game) {
    if (game.m_levelId <= 0 || game.m_levelId >= kScriptLevels) return -1;
    const LevelScriptTables& tables = kLevelScriptTables[game.m_levelId];
    for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
        Entity* e = game.m_entities[i];
        if (e == nullptr || e->m_templateId != 1 || !e->m_enabled) continue;
        const int slot = static_cast<Trigger*>(e)->m_scriptSlot;
        if (slot < 0 || slot >= tables.triggerCount) continue;
        const ScriptBody& body = *tables.trigger[slot];
        for (int k = 0; k < body.count; ++k)
            if (body.commands[k].id == SCRIPT_CMD_Action_Vendry) return i;
    }
    return -1;
}

// Once the opening is over the soldier walks into the level's first hidden mark.
void WalkIntoMark(Main& game, int turn, Played& q) {
    if (turn == kMarkTurn) {
        q.markTrigger = MarkTrigger(game);
        q.marksBefore = game.GetAchievementValue(kMarks);
    }
    if (q.markTrigger < 0 || turn < kMarkTurn || game.m_player == nullptr) return;
    if (turn < kMarkTurn + kMarkTurns) {
        const C3DVector& at = *game.m_entities[q.markTrigger]->m_pos;
        game.m_player->m_pos->Set(at.x, at.y, at.z);
    }
    if (turn == kMarkTurn + kMarkTurns) q.marksAfter = game.GetAchievementValue(kMarks);
}

Played* s_played;
int s_level;
void (*s_extra)(Main&, int);

// The next level of the campaign chosen from its page, played and won, on the save in the
// program's directory.
void PlayLevel(Played& p, int levelId, bool lastLevel, void (*extra)(Main&, int) = nullptr) {
    s_played = &p;
    s_extra = extra;
    s_level = levelId;
    p.run.levelId = levelId;
    p.run.checkpointTurn = kMarkTurn + kMarkTurns + 4;
    p.run.endAtNextLevel = !lastLevel;
    p.run.throughEnding = lastLevel;
    p.run.inPlay = [](Main& game, int turn) {
        Played& q = *s_played;
        if (turn == 1) {
            q.marksAtStart = game.GetAchievementValue(kMarks);
            q.openAtStart = OpenSlots(game);
            q.levelsWonBefore = Bits(game.GetAchievementValue(17 + game.m_difficulty));
        }
        q.watch.Turn(game, turn);
        if (s_extra != nullptr) s_extra(game, turn);
        WalkIntoMark(game, turn, q);
        if (turn == 60) {
            // Once the opening is skipped: right of the soldier, clear of the HUD, the lower part of the frame is ground, the upper part sky.
            q.ground = Read(300, 260);
            q.sky = Read(330, 130);
            Shot(("campaign-level" + std::to_string(s_level)).c_str());
        }
    };
    p.run.atStatistics = [](Main& game) {
        s_played->openAtStatistics = OpenSlots(game);
        s_played->levelsWonAfter = Bits(game.GetAchievementValue(17 + game.m_difficulty));
    };
    p.done = p.run.Run() == 0;
}

// The checks every level of the chain answers.
void ExpectPlayed(const Played& p, const Level& l) {
    std::string states;
    for (int st : p.run.states) states += std::to_string(st) + " ";
    SCOPED_TRACE("level " + std::to_string(l.id) + ", states " + states);
    ASSERT_TRUE(p.done);
    // Chosen from its campaign page, where the save of the level before opened its row.
    EXPECT_EQ(l.campaignPage, p.run.campaignPage);
    EXPECT_TRUE(p.run.rowOpen);
    ASSERT_EQ(l.id, p.run.levelPlayed);
    const int slot = CampaignRun::LevelSlot(l.id);
    EXPECT_EQ(SlotsUpTo(slot), p.openAtStart) << "the save opens the campaign up to this level, no further";
    // The opening.
    if (l.cutSceneOpening) {
        EXPECT_TRUE(p.watch.cutSceneAtStart);
        EXPECT_TRUE(p.watch.fireHiddenUnderBars) << "the HUD's fire button is gone under the cut-scene's bars";
        EXPECT_TRUE(p.run.skippedOpening);
    } else {
        EXPECT_TRUE(p.watch.startScriptFired) << "the start trigger's script runs as play begins";
    }
    // The end: the final checkpoint, the level won, the statistics (the last level's end page
    // before them), exactly the next level of the campaign opened.
    EXPECT_TRUE(p.run.finalCheckpointFound);
    EXPECT_TRUE(p.run.sawStatistics);
    const std::vector<int> tail = slot < 12 ? std::vector<int>{GS_PLAY, GS_LEVEL_WON, GS_STATISTICS, GS_NEXT_LEVEL}
                                            : std::vector<int>{GS_PLAY, GS_LEVEL_WON, GS_END_SCREEN, GS_STATISTICS};
    EXPECT_NE(p.run.states.end(), std::search(p.run.states.begin(), p.run.states.end(), tail.begin(), tail.end()));
    EXPECT_EQ(SlotsUpTo(slot + 1), p.openAtStatistics) << "the win opens the next level of the campaign";
    EXPECT_EQ(p.levelsWonBefore + 1, p.levelsWonAfter) << "the campaign's count of levels won moves";
    // A hidden mark the level's script counts, walked into.
    ASSERT_GE(p.markTrigger, 0) << "a hidden mark in the level";
    EXPECT_NE(0, p.marksAfter & ~p.marksBefore) << "the mark's script counted it: " << std::hex << p.marksBefore << " -> " << p.marksAfter;
    EXPECT_TRUE(l.ground(p.ground)) << "ground " << p.ground.r << "," << p.ground.g << "," << p.ground.b;
    EXPECT_TRUE(l.sky(p.sky)) << "sky " << p.sky.r << "," << p.sky.g << "," << p.sky.b;
}

// UTF-8 as the text tables keep it, in the game's UTF-16.
std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = c;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more > 0) cp = c & (0x3F >> more);
        ++i;
        for (; more > 0 && i < s.size(); --more, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::map<int, std::string> Texts(const char* tag) {
    std::map<int, std::string> table;
    std::string error;
    const std::string path = std::string(CORVANE_TEXT_TABLES_DIR) + "/" + tag + ".txt";
    EXPECT_TRUE(datakit::ReadTextTable(path, table, error)) << error;
    return table;
}

class CampaignThrough : public SampleDataRun {
protected:
    // The save a player has on reaching `slot` of the campaign: the slots up to it open.
    void ReachedSlot(int slot, int language = 0) {
        datakit::Profile profile;
        profile.language = language;
        for (int k = 0; k <= slot; ++k) profile.levelUnlocked[k] = true;
        datakit::Bytes file = datakit::SaveFile(datakit::ProfileChunk(profile), {}, {});
        ASSERT_TRUE(datakit::WriteFile(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName, file));
    }
    // Plays the levels in order, each on the save the one before it wrote.
    void PlayChain(const std::vector<Level>& levels, std::vector<Played>& played, bool endsCampaign = false) {
        played.resize(levels.size());
        for (size_t k = 0; k < levels.size(); ++k) {
            PlayLevel(played[k], levels[k].id, endsCampaign && k + 1 == levels.size());
            ExpectPlayed(played[k], levels[k]);
            if (HasFatalFailure()) return;
            if (k > 0) {
                EXPECT_EQ(played[k - 1].marksAfter, played[k].marksAtStart) << "the marks found, kept by the save";
            }
        }
    }
};

}  // namespace

// Level 2's start in play, at the turn the ground and sky are read.
struct Village {
    bool flare = false;
    int spawned = 0, spawnedOfDefinition4 = 0;
    float aboveGround = 1e9f;
    int black = -1, whitewash = -1, warmGround = -1;
};
Village s_village;

void LookAtVillage(Main& game, int turn) {
    if (turn != 60 || game.m_player == nullptr) return;
    Village& v = s_village;
    v.flare = game.m_lensFlareEnabled;
    for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
        NPC* npc = game.m_npcPool[i];
        if (npc == nullptr || !npc->IsActive()) continue;
        ++v.spawned;
        if (npc->m_definition == 4) ++v.spawnedOfDefinition4;
    }
    const C3DVector& at = *game.m_player->m_pos;
    v.aboveGround = at.z - datakit::sample::Level2Height(at.x, at.y);
    // Pixels of the presented frame (every 4th) that are cleared black, whitewash, and warm
    // dusty ground in the lower third.
    v.black = v.whitewash = v.warmGround = 0;
    for (int y = 0; y < 320; y += 4) {
        for (int x = 0; x < 480; x += 4) {
            const Px p = Read(x, y);
            if (p.r < 8 && p.g < 8 && p.b < 8) ++v.black;
            if (p.r > 170 && p.g > 160 && p.b > 130 && p.r - p.b < 60) ++v.whitewash;
            if (y > 213 && p.r > p.b + 20 && p.g > p.b) ++v.warmGround;
        }
    }
}

// Levels 2, 3 and 4, the second campaign's page, from the save that level 9's win leaves (the
// campaign open up to level 2). Level 2 also shows its start: the sun's flare, three
// riflemen out, the soldier on the village's ground among its whitewashed houses.
TEST_F(CampaignThrough, LevelsTwoThreeFourFromTheSecondCampaignsPage) {
    setenv("LANG", "en_US.UTF-8", 1);
    ReachedSlot(3);
    std::vector<Played> played(1);
    // Level 2 first, with a look at its start in play.
    const Level level2 = {2, SCREEN_CAMPAIGN_FIRST + 1, false, Sandy, Hazy};
    s_village = Village();
    PlayLevel(played[0], level2.id, false, LookAtVillage);
    ExpectPlayed(played[0], level2);
    ASSERT_FALSE(HasFatalFailure());
    const Village& v = s_village;
    EXPECT_TRUE(v.flare) << "the start script switches the sun's lens flare on";
    EXPECT_EQ(3, v.spawned) << "two riflemen on the north road and one in cover by the well";
    EXPECT_EQ(3, v.spawnedOfDefinition4);
    EXPECT_NEAR(0.0f, v.aboveGround, 5.0f) << "the soldier stands on the village's ground";
    EXPECT_LT(v.black, 200) << "a drawn frame, not a cleared one";
    EXPECT_GT(v.whitewash, 40) << "the village's whitewashed houses";
    EXPECT_GT(v.warmGround, 300) << "dust and dry scrub underfoot";
    std::vector<Played> rest;
    PlayChain({{3, SCREEN_CAMPAIGN_FIRST + 1, true, Fields, Bluish}, {4, SCREEN_CAMPAIGN_FIRST + 1, true, Greenish, Bluish}},
              rest);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(played[0].marksAfter, rest[0].marksAtStart) << "the marks found, kept by the save";
}

// Levels 8 and 9, the first campaign's page, from the save level 1's win leaves (the campaign
// scenario plays level 1 from a fresh save and finds level 8 open on this page); level 9 opens
// on a jeep's gun, with no cut-scene.
TEST_F(CampaignThrough, LevelsEightNineFromTheFirstCampaignsPage) {
    setenv("LANG", "en_US.UTF-8", 1);
    ReachedSlot(1);
    std::vector<Played> played;
    PlayChain({{8, SCREEN_CAMPAIGN_FIRST + 0, true, Sandy, Hazy}, {9, SCREEN_CAMPAIGN_FIRST + 0, false, Sandy, Hazy}}, played);
}

// Levels 5, 6 and 7 in German: the third campaign's page, from the save level 4's win leaves.
// The first message of each level is its German table entry.
TEST_F(CampaignThrough, LevelsFiveSixSevenInGerman) {
    setenv("LANG", "de_DE.UTF-8", 1);
    ReachedSlot(6, 1);  // the language chosen: German
    std::vector<Played> played;
    PlayChain({{5, SCREEN_CAMPAIGN_FIRST + 2, true, Sandy, Hazy},
               {6, SCREEN_CAMPAIGN_FIRST + 2, false, Stony, Bluish},
               {7, SCREEN_CAMPAIGN_FIRST + 2, false, Stony, Bluish}},
              played);
    const std::map<int, std::string> german = Texts("de"), english = Texts("en");
    for (const Played& p : played) {
        SCOPED_TRACE(p.run.levelId);
        const int id = p.watch.messageId;
        ASSERT_GE(id, 0) << "a message shown";
        ASSERT_TRUE(german.count(id)) << "text " << id << " in the German table";
        EXPECT_EQ(Utf16(german.at(id)), p.watch.messageText) << "text " << id;
        if (english.count(id) && english.at(id) != german.at(id)) {
            EXPECT_NE(Utf16(english.at(id)), p.watch.messageText);
        }
    }
}

// Levels 11, 12 and 10, across the third campaign's page to the fourth's, from the save level
// 7's win leaves.
TEST_F(CampaignThrough, LevelsElevenTwelveTen) {
    setenv("LANG", "en_US.UTF-8", 1);
    ReachedSlot(9);
    std::vector<Played> played;
    PlayChain({{11, SCREEN_CAMPAIGN_FIRST + 2, true, Stony, Bluish},
               {12, SCREEN_CAMPAIGN_FIRST + 2, true, Grassy, Bluish},
               {10, SCREEN_CAMPAIGN_FIRST + 3, true, Stony, Hazy}},
              played);
}

// Level 13, the campaign's last, from the save level 10's win leaves: won, it ends the
// campaign on its end page, the statistics, the pages of what the finished campaign unlocks
// and the menus; the save keeps the campaign finished and no level after it.
TEST_F(CampaignThrough, LevelThirteenEndsTheCampaign) {
    setenv("LANG", "en_US.UTF-8", 1);
    ReachedSlot(12);
    std::vector<Played> played;
    PlayChain({{13, SCREEN_CAMPAIGN_FIRST + 3, true, Scrub, Bluish}}, played, true);
    ASSERT_EQ(1u, played.size());
    const std::vector<int>& states = played[0].run.states;
    const std::vector<int> ending = {GS_END_SCREEN, GS_STATISTICS};
    auto end = std::search(states.begin(), states.end(), ending.begin(), ending.end());
    ASSERT_NE(states.end(), end);
    std::vector<int> after(end + 2, states.end());
    std::string seen;
    for (int st : after) seen += std::to_string(st) + " ";
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), GS_CONGRATULATIONS)) << seen;
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), GS_MENUS)) << seen;
    EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), GS_LEVEL_LOADING)) << "no level after the last " << seen;
}
