// The campaign in its order through the real loop on the sample data set, one level after
// another as a player plays it: each level chosen from the campaign page the level before it
// opened, on the save its win wrote (the program starts anew for each level, so the save file
// is the only thing carried from one to the next). In each level the opening is shown and
// skipped (or its start script runs), enemies stand on their routes acting their waypoint
// scripts, the soldier hits an enemy with the fire button (in level 9 from the jeep's gun he
// opens on), walks into a hidden mark whose script counts it, the final checkpoint wins the
// level, the statistics follow, and exactly the next level of the campaign is open. Levels 5
// to 7 are played in German: their first message is the German table's text. The campaign's
// last level ends on its end page, the pages after it and the menus. One scenario per stretch
// of the campaign, each from the save the stretch before it ends with; the first stretch
// (level 1) is the campaign scenario, which opens level 8 from a fresh save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/entities/NPC.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/Trigger.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTypes.h"
#include "platform/ProgramEntry.h"
#include "tests/support/LoopAim.h"
#include "tests/support/CampaignRun.h"
#include "tests/support/LoopControls.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/formats/SaveFileWriter.h"
#include "tools/datakit/formats/TextTable.h"

namespace {

bool Greenish(Px p) { return p.g > p.b + 10 && p.g >= p.r - 10; }
bool Bluish(Px p) { return p.b > p.r + 10; }
bool Sandy(Px p) { return p.r > p.b + 20 && p.g > p.b; }
// Pale stone: grey, no colour far ahead of the others.
bool Stony(Px p) { return p.Sum() > 360 && std::abs(p.r - p.b) < 50 && std::abs(p.r - p.g) < 40; }
// Sky seen through a warm haze: bright, no channel far below the others.
bool Hazy(Px p) { return p.Sum() > 450 && p.r + 40 > p.b; }
// Dry ground, the scrub or its dirt track: red well ahead of blue, green ahead of it.
bool DryGround(Px p) { return p.r > p.b + 30 && p.g > p.b + 10; }
// Grass: green well ahead of red and blue.
bool Grassy(Px p) { return p.g > p.r + 20 && p.g > p.b + 20; }
// Fields or a road: green or warm, well ahead of blue.
bool Fields(Px p) { return p.g > p.b + 20; }

// A level whose way is a road: the road's colour where the player stands, or the land's.
bool FieldsOrStoneRoad(Px p) { return Fields(p) || Stony(p); }
bool GrassOrDirtRoad(Px p) { return Greenish(p) || DryGround(p); }
bool GrassOrStoneRoad(Px p) { return Grassy(p) || Stony(p); }

struct Level {
    int id;
    int campaignPage;  // GUI screen of the campaign page that holds its row
    bool cutSceneOpening;  // it opens with a cut-scene the player skips (else its start trigger's script)
    // Enemies stand on their routes soon after the start (levels 2 and 10 send theirs out one
    // at a time from the triggers along the way: the first is the one fought).
    bool enemiesOnRoutes;
    // The colours the level's ground and sky are drawn in, near enough, right of the soldier.
    bool (*ground)(Px);
    bool (*sky)(Px);
    // Checks this level's newest layout is known to fail (kKnown* bits): each is then expected
    // to fail, so that its mend shows and the mark goes with it.
    unsigned known = 0;
};
enum : unsigned { kKnownGround = 1, kKnownSky = 2, kKnownFinalCheckpoint = 4, kKnownMark = 8, kKnownRouteActs = 16 };

// Whether a sample shows the colour, and the samples as text.
bool AnyOf(const std::vector<Px>& samples, bool (*colour)(Px)) {
    return std::any_of(samples.begin(), samples.end(), colour);
}
std::string Colours(const std::vector<Px>& samples) {
    std::string text;
    for (const Px& p : samples) text += std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + " ";
    return text;
}

// A check as the level's known shortfalls say: true, or false where it is marked known.
void ExpectOrKnown(bool ok, const Level& l, unsigned bit, const std::string& what) {
    if ((l.known & bit) == 0) {
        EXPECT_TRUE(ok) << what;
    } else {
        EXPECT_FALSE(ok) << what << ": marked a known failure of level " << l.id << "'s layout, and it passes now: take the mark off";
    }
}

// The enabled triggers of the level whose script holds one of the commands, in level order.
std::vector<int> TriggersRunning(Main& game, std::initializer_list<int> commands) {
    std::vector<int> found;
    if (game.m_levelId <= 0 || game.m_levelId >= kScriptLevels) return found;
    const LevelScriptTables& tables = kLevelScriptTables[game.m_levelId];
    for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
        Entity* e = game.m_entities[i];
        if (e == nullptr || e->m_templateId != 1 || !e->m_enabled) continue;
        const int slot = static_cast<Trigger*>(e)->m_scriptSlot;
        if (slot < 0 || slot >= tables.triggerCount) continue;
        const ScriptBody& body = *tables.trigger[slot];
        bool holds = false;
        for (int k = 0; k < body.count; ++k)
            for (int id : commands) holds = holds || body.commands[k].id == id;
        if (holds) found.push_back(i);
    }
    return found;
}

// The first trigger of the level whose script counts a hidden mark.
int MarkTrigger(Main& game) {
    const std::vector<int> marks = TriggersRunning(game, {SCRIPT_CMD_Action_Vendry});
    return marks.empty() ? -1 : marks[0];
}

// A fight through the real loop's fire button, once the opening is over: the soldier takes his
// rifle where he has one and turns until his aim crosses open ground; the first living enemy of
// the level (where none is out yet, the soldier steps into the triggers that send enemies out,
// one after another) is held there facing him, out of a charge's reach; once the crosshair
// locks on him (or after a while) the fire button is held until a shot hurts him; a miss from
// there, and he turns on and tries again.
struct Fight {
    enum { kTurns = 300, kSkipArea = 22 };
    int turns = 0, from = -1, enemy = -1, aimAt = -1, fireAt = -1, lookYaw = 0, lifeBefore = -1, fireX = 0, fireY = 0;
    C3DVector spot;
    bool fired = false, firing = false, hurt = false, over = false, locked = false;
    bool onJeepGun = false;  // he fired from the jeep's gun
    int weaponClass = -1;    // of the weapon he fired
    std::vector<int> spawners;  // triggers that send enemies out
    size_t next = 0;
    int standFrom = -1;  // the turn he was set in the last of them

    static bool Enemy(NPC* n) {
        return n != nullptr && n->IsActive() && n->IsInfantry() && !(n->m_flags & (NPC::FLAG_PLAYER_SIDE | NPC::FLAG_NEVER_TARGET)) &&
               n->m_life > 0 && !n->m_invulnerable;
    }
    static constexpr float kReach = 420.0f;  // beyond a charging enemy's reach
    // Whether a man kReach units out on the aim ray stands in the open, nothing between him and
    // the aim origin; spot is where he stands.
    static bool OpenGround(Main& game, Weapon& w, C3DVector& spot) {
        Terrain* terrain = game.m_sceneMgr != nullptr ? game.m_sceneMgr->m_terrain : nullptr;
        if (terrain == nullptr) return false;
        C3DVector eye = w.m_aimOrigin;
        C3DVector mid(eye.x + kReach * Math::Cos(w.m_yaw), eye.y + kReach * Math::Sin(w.m_yaw), 0.0f);
        const float ground = terrain->GetTerrainHeight(mid.x, mid.y, eye.z, nullptr, nullptr, false);
        if (std::fabs(ground + 90.0f - eye.z) > 120.0f) return false;
        mid.z = ground + 90.0f;
        if (game.isSegmentColliding(eye, mid, 61, -1, -1, 0) >= 0) return false;
        if (terrain->IsIntersectingWithSegment(&eye, &mid)) return false;
        spot = C3DVector(mid.x, mid.y, ground);
        return true;
    }

    void Turn(Main& game, int turn) {
        if (over) return;
        if (++turns > kTurns + 60) {
            if (firing) PushMouseButton(false, fireX, fireY);
            over = true;
            return;
        }
        MC* mc = game.m_mc;
        if (game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running) {
            TapArea(game, SCREEN_HUD, kSkipArea, turns % 8 - 4);  // a cut-scene on the way is skipped
            return;
        }
        if (mc == nullptr || game.m_player == nullptr) return;
        if (game.m_player != mc || mc->IsInMeleeNoReact() || !AreaShown(game, game.m_fireArea)) return;
        if (from < 0) {
            from = turn;
            if (!mc->IsOnJeepMG()) TakeRifle(*mc);
            return;
        }
        const int t = turn - from;
        if (t > kTurns) {
            if (firing) PushMouseButton(false, fireX, fireY);
            over = true;
            return;
        }
        mc->m_invulnerable = true;
        Weapon* w = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (w == nullptr) return;
        NPC* target = enemy >= 0 ? dynamic_cast<NPC*>(game.m_entities[enemy]) : nullptr;
        if (!firing && !Enemy(target)) {
            target = nullptr;
            for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize && target == nullptr; ++i)
                if (Enemy(game.m_npcPool[i])) target = game.m_npcPool[i];
            enemy = target != nullptr ? target->m_levelIndex : -1;
            if (target == nullptr && t % 15 == 0) {
                if (spawners.empty() && next == 0) spawners = TriggersRunning(game, {SCRIPT_CMD_SpawnUnits, SCRIPT_CMD_SpawnParachutist,
                                                                                      SCRIPT_CMD_SpawnUnitsRandomChild,
                                                                                      SCRIPT_CMD_SpawnUnitsOnWaypointPath});
                if (next < spawners.size()) {
                    ++next;
                    standFrom = t;
                }
            }
            // He stands in the trigger two turns running: a trigger looks for him every other
            // frame, and on the jeep's gun the jeep takes him back to his seat the frame after.
            if (target == nullptr && standFrom >= 0 && t - standFrom <= 1) {
                const C3DVector& at = *game.m_entities[spawners[next - 1]]->m_pos;
                mc->m_pos->Set(at.x, at.y, at.z);
            }
            return;
        }
        if (aimAt < 0) {
            if (t % 3 == 1) {
                mc->m_cameraYaw = mc->m_yaw = mc->m_bodyYaw = static_cast<float>(lookYaw);
            } else if (t % 3 == 0) {
                if (OpenGround(game, *w, spot)) aimAt = t;
                else lookYaw = (lookYaw + 15) % 360;
            }
            return;
        }
        if (!(target->m_flags & NPC::FLAG_DEAD)) {
            target->m_pos->Set(spot.x, spot.y, spot.z);
            target->m_yaw = mc->m_cameraYaw + 180.0f;
        }
        locked = locked || (w->m_crossHairState == Weapon::TARGETING_LOCKED && w->m_targetIdx == enemy);
        if (!firing && (locked || t > aimAt + 30)) {
            firing = fired = true;
            fireAt = t;
            onJeepGun = mc->IsOnJeepMG();
            weaponClass = w->m_type >= 0 ? WeaponTypeValue(w->m_type, WCOL_CLASS) : -1;
            lifeBefore = target->m_life;
            AreaCentre(game, game.m_fireArea, fireX, fireY);
            PushMouseButton(true, fireX, fireY);
            return;
        }
        if (firing && (target->m_life < lifeBefore || (target->m_flags & NPC::FLAG_DEAD))) hurt = true;
        if (firing && hurt) {
            PushMouseButton(false, fireX, fireY);
            over = true;
        } else if (firing && t > fireAt + 60) {
            // Missed from here (a wall, a slope in between): he lets go and turns on.
            PushMouseButton(false, fireX, fireY);
            firing = locked = false;
            aimAt = -1;
            lookYaw = (lookYaw + 15) % 360;
        }
    }
};

// Enemies on their routes: the enemies standing at a waypoint of their route and running its
// waypoint script, and whether one of them acted on it (his state changed: a throw, a reload,
// a walk on) while the level was watched. The enemy held for the fight is left out.
struct Routes {
    std::vector<int> firstState;  // per pool entry, -1 not seen yet
    int scripted = 0;
    bool acted = false;

    void Turn(Main& game, int heldEnemy) {
        if (game.m_npcPool == nullptr) return;
        firstState.resize(game.m_npcPoolSize, -1);
        for (int i = 0; i < game.m_npcPoolSize; ++i) {
            NPC* n = game.m_npcPool[i];
            if (!Fight::Enemy(n) || n->m_currentWaypoint < 0 || n->m_aiScript < 0 || n->m_levelIndex == heldEnemy) continue;
            if (firstState[i] < 0) {
                firstState[i] = n->m_state;
                ++scripted;
            } else if (n->m_state != firstState[i]) {
                acted = true;
            }
        }
    }
};

// What one level of the chain showed.
struct Played {
    CampaignRun run;
    LevelWatch watch;
    // Samples of the frame right of the soldier, clear of the HUD's buttons: the lower part
    // (ground) and the upper part (sky). Allies, cover and houses stand in some of them.
    std::vector<Px> ground, sky;
    std::vector<int> openAtStatistics;  // the campaign slots open on the statistics page
    std::vector<int> openAtStart;       // and at the start of play, as the save gave them
    int levelsWonBefore = 0, levelsWonAfter = 0;  // the campaign slots won so far (achievement 17)
    // A hidden mark: the trigger whose script counts it, the marks found before the soldier
    // walked into it and after, and those the save kept for the level after.
    int markFrom = -1, markTrigger = -1, marksBefore = 0, marksAfter = 0, marksAtStart = 0;
    Fight fight;
    Routes routes;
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

// Once the opening is over the soldier walks into the level's first hidden mark.
void WalkIntoMark(Main& game, int turn, Played& q) {
    if (q.markFrom < 0) q.markFrom = turn;
    turn = turn - q.markFrom + kMarkTurn;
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
    p.run.holdEnd = [](Main&, int) {
        const Played& q = *s_played;
        return !q.fight.over || q.markFrom < 0 || q.marksAfter == 0;
    };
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
        if (turn > 62) q.fight.Turn(game, turn);
        if (turn > 10) q.routes.Turn(game, q.fight.enemy);
        if (q.fight.over) WalkIntoMark(game, turn, q);
        if (turn == 60) {
            // Once the opening is skipped: right of the soldier, clear of the HUD, the lower part of the frame is ground, the upper part sky.
            q.ground.clear();
            q.sky.clear();
            for (int x = 250; x <= 320; x += 10) {
                for (int y : {200, 230, 260}) q.ground.push_back(Read(x, y));
                for (int y : {70, 100, 130}) q.sky.push_back(Read(x, y));
            }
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
    ExpectOrKnown(p.run.finalCheckpointFound, l, kKnownFinalCheckpoint, "the final checkpoint found");
    EXPECT_TRUE(p.run.sawStatistics);
    const std::vector<int> tail = slot < 12 ? std::vector<int>{GS_PLAY, GS_LEVEL_WON, GS_STATISTICS, GS_NEXT_LEVEL}
                                            : std::vector<int>{GS_PLAY, GS_LEVEL_WON, GS_END_SCREEN, GS_STATISTICS};
    EXPECT_NE(p.run.states.end(), std::search(p.run.states.begin(), p.run.states.end(), tail.begin(), tail.end()));
    EXPECT_EQ(SlotsUpTo(slot + 1), p.openAtStatistics) << "the win opens the next level of the campaign";
    EXPECT_EQ(p.levelsWonBefore + 1, p.levelsWonAfter) << "the campaign's count of levels won moves";
    if (l.enemiesOnRoutes) {
        EXPECT_GT(p.routes.scripted, 0) << "enemies at their route's waypoints, running its scripts";
        ExpectOrKnown(p.routes.acted, l, kKnownRouteActs, "and acting on them");
    }
    EXPECT_TRUE(p.fight.fired) << "an enemy in the soldier's sights";
    EXPECT_TRUE(p.fight.hurt) << "and the fire button hit him";
    // A hidden mark the level's script counts, walked into.
    ASSERT_GE(p.markTrigger, 0) << "a hidden mark in the level";
    ExpectOrKnown((p.marksAfter & ~p.marksBefore) != 0, l, kKnownMark,
                  "the mark's script counted it: " + std::to_string(p.marksBefore) + " -> " + std::to_string(p.marksAfter));
    ExpectOrKnown(AnyOf(p.ground, l.ground), l, kKnownGround, "ground " + Colours(p.ground));
    ExpectOrKnown(AnyOf(p.sky, l.sky), l, kKnownSky, "sky " + Colours(p.sky));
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
    const Level level2 = {2, SCREEN_CAMPAIGN_FIRST + 1, false, false, Sandy, Hazy};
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
    PlayChain({{3, SCREEN_CAMPAIGN_FIRST + 1, true, true, FieldsOrStoneRoad, Bluish}, {4, SCREEN_CAMPAIGN_FIRST + 1, true, true, GrassOrDirtRoad, Bluish}},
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
    PlayChain({{8, SCREEN_CAMPAIGN_FIRST + 0, true, true, Sandy, Hazy}, {9, SCREEN_CAMPAIGN_FIRST + 0, false, true, Sandy, Hazy}}, played);
    ASSERT_EQ(2u, played.size());
    EXPECT_TRUE(played[1].fight.onJeepGun) << "level 9's fight is fought from the jeep's gun";
    EXPECT_EQ(WCLASS_JEEP_MG, played[1].fight.weaponClass) << "the jeep's gun in his hands";
}

// Levels 5, 6 and 7 in German: the third campaign's page, from the save level 4's win leaves.
// The first message of each level is its German table entry.
TEST_F(CampaignThrough, LevelsFiveSixSevenInGerman) {
    setenv("LANG", "de_DE.UTF-8", 1);
    ReachedSlot(6, 1);  // the language chosen: German
    std::vector<Played> played;
    PlayChain({{5, SCREEN_CAMPAIGN_FIRST + 2, true, true, Sandy, Hazy},
               {6, SCREEN_CAMPAIGN_FIRST + 2, false, true, Stony, Bluish},
               {7, SCREEN_CAMPAIGN_FIRST + 2, false, true, Stony, Bluish}},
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
    PlayChain({{11, SCREEN_CAMPAIGN_FIRST + 2, true, true, Stony, Bluish},
               {12, SCREEN_CAMPAIGN_FIRST + 2, true, true, GrassOrStoneRoad, Bluish},
               {10, SCREEN_CAMPAIGN_FIRST + 3, true, false, Stony, Hazy}},
              played);
}

// Level 13, the campaign's last, from the save level 10's win leaves: won, it ends the
// campaign on its end page, the statistics, the pages of what the finished campaign unlocks
// and the menus; the save keeps the campaign finished and no level after it.
TEST_F(CampaignThrough, LevelThirteenEndsTheCampaign) {
    setenv("LANG", "en_US.UTF-8", 1);
    ReachedSlot(12);
    std::vector<Played> played;
    PlayChain({{13, SCREEN_CAMPAIGN_FIRST + 3, true, true, DryGround, Bluish}}, played, true);
    ASSERT_EQ(1u, played.size());
    const std::vector<int>& states = played[0].run.states;
    const std::vector<int> ending = {GS_END_SCREEN, GS_STATISTICS};
    auto end = std::search(states.begin(), states.end(), ending.begin(), ending.end());
    ASSERT_NE(states.end(), end);
    std::vector<int> after(end + 2, states.end());
    std::string seen;
    for (int st : after) seen += std::to_string(st) + " ";
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), GS_NEW_UNLOCK)) << "the first finish unlocks " << seen;
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), GS_CONGRATULATIONS)) << seen;
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), GS_MENUS)) << seen;
    EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), GS_LEVEL_LOADING)) << "no level after the last " << seen;
    EXPECT_EQ(-1, played[0].run.continueAfter) << "the main menu offers no level to continue";
}
