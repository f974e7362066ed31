// The campaign through the real event loop on the sample data set, as a player plays it with
// the mouse and the keyboard: the main menu's new game, the difficulty, the briefing and the
// loading into level 1; the soldier walks on W while the mouse turns his view, holds
// the first of the patrol under the crosshair and kills him, mans the machine gun and fires it,
// dashes into cover, walks onto the ammunition box, walks to the jeep, drives it along the road
// to the exit and skips the exit's cut-scene. The mission ends in the statistics, the next level
// of the campaign opens, and the next start of the program offers to continue it and shows it
// open on the level choice. Pixels of the presented frames show the HUD's controls (gone under
// the cut-scene's bars), the crosshair red over the enemy and the statistics page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/NPC.h"
#include "game/entities/RewardEntity.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "platform/KeyControls.h"
#include "tests/support/LoopAim.h"
#include "tests/support/LoopControls.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/levels/Level01.h"

namespace {

using namespace datakit::sample;

class CampaignScenario : public SampleDataRun {
protected:
    void TearDown() override {
        KeyControls::Reset();
        SampleDataRun::TearDown();
    }
};

// HUD touch areas: the look area, the dash, the cut-scene's skip, use and leave.
enum { kLookArea = 38, kDashArea = 9, kSkipArea = 22, kUseArea = 23, kLeaveArea = 24 };
// The campaign's second slot: the level that winning level 1 opens.
enum { kNextSlot = 1, kNextLevel = 8 };

// A finger on a HUD area from turn 0, lifted at turn `release`.
void HoldArea(Main& game, int area, int turn, int release) {
    static int x, y;
    if (turn == 0) {
        AreaCentre(game, area, x, y);
        PushMouseButton(true, x, y);
    } else if (turn == release) {
        PushMouseButton(false, x, y);
    }
}

void PlaceAt(MC& mc, float x, float y) { mc.m_pos->Set(x, y, mc.GetTerrainHeight(x, y, 0.0f, true, true)); }

Weapon* InHand(MC& mc) { return mc.m_weapons != nullptr ? mc.m_weapons[mc.m_currentWeapon] : nullptr; }

// The presented frame on a 16-pixel grid.
std::vector<Px> Grid() {
    std::vector<Px> g;
    for (int y = 8; y < 320; y += 16)
        for (int x = 8; x < 480; x += 16) g.push_back(Read(x, y));
    return g;
}

// The steps of play, in order.
enum Step { kWalk, kFight, kGun, kCover, kPickup, kJeep, kDrive, kCutScene, kFinished };

struct Campaign {
    std::vector<int> states, screens;
    int turn = 0;
    int step = kWalk, stepTurn = 0;
    bool secondStart = false, done = false;
    int difficultyChosen = -1;
    // Walking while aiming.
    C3DVector walkFrom;
    float yawFrom = 0.0f, walked = 0.0f, turned = 0.0f;
    int walkState = -1;
    bool controlsShown = false;
    Px fireButtonInPlay;
    int fireX = 0, fireY = 0;
    // The first of the patrol.
    int enemyIdx = -1, lookYaw = 0, lockedState = -1, redLocked = -1, redBefore = -1;
    C3DVector spot;
    bool enemyKilled = false;
    // The ammunition box.
    int rifleBefore = -1, rifleAfter = -1, boxState = -1;
    // Gun and cover.
    int coverState = -1;
    bool inCover = false;
    int station = -1, gunState = -1, gunWeaponClass = -1, gunShots = 0, lastShots = 0, leftGunState = -1;
    // Jeep and exit.
    C3DVector climb;
    bool inJeep = false;
    float driveFromX = 0.0f, reachedX = 0.0f;
    int driveTurns = -1;
    bool skipShown = false;
    Px fireButtonInCutScene;
    int cutSceneTurns = -1;
    // Statistics and after.
    std::vector<Px> lastPlay, stats;
    bool nextUnlocked = false;
    int continueAfterWin = -2;
    int messageAfterWin = -2;  // the message box over the menus the next level returns to
    int nextLevelPlayed = -1;  // the level the campaign went on into after the win
    // The second start.
    int continueOffered = -2;
    bool levelListOpen = false, campaignRowOpen = false, nextLevelRowOpen = false, laterRowLocked = false;
};
Campaign run;

void NextStep(int step) {
    run.step = step;
    run.stepTurn = 0;
}

// One turn of play on level 1.
void Play(Main& game) {
    MC* mc = game.m_mc;
    MCJeep* jeep = game.m_mcJeep;
    if (mc == nullptr || jeep == nullptr) return;
    const int t = ++run.stepTurn;
    switch (run.step) {
    case kWalk:
        if (t == 1) {
            game.SRand(11);
            mc->m_invulnerable = true;  // the level's enemies fight back all along
        }
        if (t == 20) {
            run.walkFrom = *mc->m_pos;
            AreaCentre(game, game.m_fireArea, run.fireX, run.fireY);
            run.yawFrom = mc->m_cameraYaw;
            PushKey(true, SDLK_w);
            int x, y;
            AreaCentre(game, kLookArea, x, y);
            PushMouseButton(true, x, y);
        }
        if (t > 20 && t <= 50) {
            int x, y;
            AreaCentre(game, kLookArea, x, y);
            PushMouseMotion(x + 3 * (t - 20), y, 3, 0);  // the view turns as the mouse drags
        }
        if (t == 45) {
            run.walkState = mc->m_state;
            run.controlsShown = AreaShown(game, game.m_fireArea) && AreaShown(game, kLookArea);
            int x, y;
            AreaCentre(game, game.m_fireArea, x, y);
            run.fireButtonInPlay = Read(x, y);
        }
        if (t == 55) {
            int x, y;
            AreaCentre(game, kLookArea, x, y);
            PushMouseButton(false, x + 90, y);
            PushKey(false, SDLK_w);
            run.walked = Math::GetDistance(run.walkFrom.x, run.walkFrom.y, mc->m_pos->x, mc->m_pos->y);
            run.turned = std::fabs(Math::SubAngle(mc->m_cameraYaw, run.yawFrom));
        }
        if (t == 70) NextStep(kFight);
        break;

    case kFight: {
        // The rifle in hand, he turns until his aim ray crosses open ground; the first rifleman
        // of the patrol is held there, the crosshair locks on him and the held fire button kills
        // him.
        Weapon* w = InHand(*mc);
        if (t == 1) {
            TakeRifle(*mc);
            return;
        }
        if (w == nullptr || w->m_type != 0 || t > 600) {
            NextStep(kGun);
            return;
        }
        NPC* enemy = run.enemyIdx >= 0 ? dynamic_cast<NPC*>(game.m_entities[run.enemyIdx]) : nullptr;
        if (enemy == nullptr) {
            enemy = SpawnedEnemy(game);
            if (enemy != nullptr) run.enemyIdx = enemy->m_levelIndex;
            return;
        }
        static int aimFrom, fireAt;
        if (aimFrom == 0) {
            aimFrom = -1;
            fireAt = -1;
        }
        if (aimFrom < 0) {
            if (t % 3 == 1) {
                mc->m_cameraYaw = mc->m_yaw = mc->m_bodyYaw = static_cast<float>(run.lookYaw);
            } else if (t % 3 == 0) {
                if (OpenGroundAhead(game, *w, run.spot)) aimFrom = t;
                else run.lookYaw = (run.lookYaw + 15) % 360;
            }
            return;
        }
        if (!(enemy->m_flags & NPC::FLAG_DEAD)) {
            enemy->m_pos->x = run.spot.x;
            enemy->m_pos->y = run.spot.y;
            enemy->m_yaw = mc->m_cameraYaw + 180.0f;
        }
        if (t == aimFrom + 1)
            run.redBefore = RedAround(static_cast<int>(Weapon::m_crossHairPos2dX), static_cast<int>(Weapon::m_crossHairPos2dY));
        if (fireAt < 0 && w->m_crossHairState == Weapon::TARGETING_LOCKED && w->m_targetIdx == run.enemyIdx) {
            if (run.lockedState < 0) {
                // The frame drawn with the lock: the crosshair red over him.
                run.lockedState = w->m_crossHairState;
                fireAt = t + 2;
            }
        }
        if (t == fireAt) {
            run.redLocked = RedAround(static_cast<int>(Weapon::m_crossHairPos2dX), static_cast<int>(Weapon::m_crossHairPos2dY));
            PushMouseButton(true, run.fireX, run.fireY);
        }
        if (fireAt > 0 && t > fireAt && (enemy->m_flags & NPC::FLAG_DEAD)) {
            run.enemyKilled = true;
            PushMouseButton(false, run.fireX, run.fireY);
            aimFrom = 0;
            NextStep(kGun);
        }
        break;
    }

    case kCover: {
        // At the start, facing east: the sandbags lie ahead within a dash. The dash button held
        // takes him into them.
        static int inCoverAt;
        if (t == 1) {
            PlaceAt(*mc, kPlayerStartX, kPlayerStartY);
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 0.0f;
            inCoverAt = -1;
        }
        if (t == 5) HoldArea(game, kDashArea, 0, -1);
        if (t > 5 && inCoverAt < 0 && mc->m_coverEntityIdx >= 0) {
            run.inCover = true;
            run.coverState = mc->m_state;
            inCoverAt = t;
            HoldArea(game, kDashArea, 1, 1);
        }
        if ((inCoverAt > 0 && t > inCoverAt + 30) || t > 400) {
            // Out of cover and standing, for the walk to the jeep.
            mc->ExitFromCover(false);
            mc->SetState(Actor::STATE_IDLE, mc->m_yaw);
            NextStep(kPickup);
        }
        break;
    }

    case kGun: {
        Waypoint* station = StationAt(game, kSecondGunX, kSecondGunY);
        if (station == nullptr) return;
        static int mounted;
        if (t == 1) {
            run.station = station->m_levelIndex;
            PlaceAt(*mc, kSecondGunX + 150.0f, kSecondGunY);
            mounted = -1;
        }
        if (mounted < 0) {
            Face(*mc, kSecondGunX, kSecondGunY);
            if (t == 3) PushKey(true, SDLK_w);
            if (t > 3 && mc->m_mgWaypoint == run.station) {
                PushKey(false, SDLK_w);
                mounted = t;
            }
            if (t > 400) NextStep(kCover);
            break;
        }
        const int g = t - mounted;
        if (g >= 6 && g <= 9) TapArea(game, SCREEN_HUD, kUseArea, g - 6);
        if (g == 20) {
            run.gunState = mc->m_state;
            Weapon* w = InHand(*mc);
            run.gunWeaponClass = w != nullptr && w->m_type >= 0 ? WEAPON_TYPE[w->m_type][0] : -1;
            run.lastShots = w != nullptr ? w->m_attackShots : 0;
            PushMouseButton(true, run.fireX, run.fireY);
        }
        if (g > 20 && g <= 45) {
            Weapon* w = InHand(*mc);
            if (w != nullptr && w->m_attackShots > run.lastShots) ++run.gunShots;
            run.lastShots = w != nullptr ? w->m_attackShots : 0;
        }
        if (g == 46) PushMouseButton(false, run.fireX, run.fireY);
        if (g >= 50 && g <= 53) TapArea(game, SCREEN_HUD, kLeaveArea, g - 50);
        if (g == 56) run.leftGunState = mc->m_state;
        if (g == 90) NextStep(kCover);
        break;
    }

    case kPickup: {
        // Ammunition spent on the patrol: the box behind the start, walked onto with W, fills
        // the rifle again.
        RewardEntity* box = dynamic_cast<RewardEntity*>(game.m_entities[kL1AmmoPickup]);
        if (box == nullptr) {
            NextStep(kJeep);
            return;
        }
        if (t == 1) {
            TakeRifle(*mc);
            PlaceAt(*mc, box->m_pos->x, box->m_pos->y - 200.0f);
        }
        if (t == 3) {
            Weapon* w = InHand(*mc);
            run.rifleBefore = w != nullptr && w->m_type == 0 ? w->m_bullets + w->m_bulletsInClip : -1;
            Face(*mc, box->m_pos->x, box->m_pos->y);
            PushKey(true, SDLK_w);
        }
        if (t > 3 && t < 120) Face(*mc, box->m_pos->x, box->m_pos->y);
        if (t > 3 && run.boxState < 0 && box->m_rewardState == RewardEntity::STATE_TAKEN) {
            run.boxState = box->m_rewardState;
            PushKey(false, SDLK_w);
            Weapon* w = InHand(*mc);
            run.rifleAfter = w != nullptr && w->m_type == 0 ? w->m_bullets + w->m_bulletsInClip : -1;
        }
        if (run.boxState >= 0 || t == 120) {
            PushKey(false, SDLK_w);
            NextStep(kJeep);
        }
        break;
    }

    case kJeep: {
        static int atDoor;
        if (t == 1) {
            jeep->GetStartClimbPos(run.climb);
            run.climb = run.climb + *jeep->m_pos;
            // North of its door, short of the end of the house yard's west wall beyond it.
            PlaceAt(*mc, run.climb.x, run.climb.y + 100.0f);
            atDoor = -1;
        }
        if (atDoor < 0) {
            Face(*mc, run.climb.x, run.climb.y);
            if (t == 3) PushKey(true, SDLK_w);
            if (t > 3 && mc->CanTakeJeep()) {
                PushKey(false, SDLK_w);
                atDoor = t;
            }
            if (t > 400) NextStep(kDrive);
            break;
        }
        const int u = t - atDoor;
        if (u >= 6 && u <= 9) TapArea(game, SCREEN_HUD, kUseArea, u - 6);
        if (game.m_player == jeep) {
            run.inJeep = true;
            jeep->m_invulnerable = true;
            NextStep(kDrive);
        }
        if (u > 300) NextStep(kDrive);
        break;
    }

    case kDrive: {
        CinematicMgr* cut = game.m_cinematicMgr;
        if (t == 2) {
            run.driveFromX = jeep->m_pos->x;
            PushKey(true, SDLK_w);  // ahead, east along the road
        }
        // The level's last picture before its ending (which fades out to black).
        if (cut == nullptr || !cut->m_running) run.lastPlay = Grid();
        if (cut != nullptr && cut->m_running) {
            run.driveTurns = t;
            run.reachedX = jeep->m_pos->x;
            PushKey(false, SDLK_w);
            NextStep(kCutScene);
        }
        if (t > 1500) NextStep(kCutScene);
        break;
    }

    case kCutScene: {
        // The ending opens in a thick pale fog (ending 100 units out) that it thins out to 2000
        // units over its first seconds; the spot where the fire button was is read once the
        // scene shows through, then the skip button is tapped.
        static int readAt;
        if (t == 1) readAt = -1;
        CinematicMgr* cut = game.m_cinematicMgr;
        const bool running = cut != nullptr && cut->m_running;
        if (readAt < 0 && running && t >= 20 && (game.m_fogEnd >= 2000.0f || t >= 400)) {
            readAt = t;
            run.skipShown = AreaShown(game, kSkipArea);
            int x, y;
            AreaCentre(game, game.m_fireArea, x, y);
            run.fireButtonInCutScene = Read(x, y);
        }
        const int skipAt = readAt + 5;
        if (readAt > 0 && t >= skipAt && t <= skipAt + 3) TapArea(game, SCREEN_HUD, kSkipArea, t - skipAt);
        if (readAt > 0 && t > skipAt && !running) {
            run.cutSceneTurns = t - skipAt;
            NextStep(kFinished);
        }
        if (t > 1500) NextStep(kFinished);
        break;
    }

    default:
        break;
    }
}

void FirstStart(Main& game, int turn) {
    switch (game.m_state) {
    case GS_TITLE:
        Tap(turn - 5);
        break;
    case GS_MENUS:
        if (run.screens.empty() || run.screens.back() != game.m_guiScreen) run.screens.push_back(game.m_guiScreen);
        if (run.step != kWalk) {
            if (game.m_menu != nullptr && game.m_menu->GetPopupState() != Menu::POPUP_CLOSED) {
                run.messageAfterWin = game.m_menu->GetPopupTextId();
            }
            run.done = true;
            PushQuit();
            break;
        }
        if (game.m_listFading) break;
        TapArea(game, game.m_guiScreen, game.m_firstRowArea, turn % 40 - 20);  // new game, then the first difficulty
        break;
    case GS_BRIEFING:
        if (run.difficultyChosen < 0) run.difficultyChosen = game.m_difficulty;
        TapArea(game, SCREEN_LOADING, 2, turn - 10);
        break;
    case GS_LEVEL_READY:
        TapArea(game, SCREEN_LOADING, 2, turn - 10);
        break;
    case GS_PLAY:
        if (game.m_levelId == kSampleLevel) Play(game);
        if (game.m_levelId != kSampleLevel && run.step != kWalk) {
            // The next level has data in the sample set: the campaign goes on into it.
            run.nextLevelPlayed = game.m_levelId;
            run.done = true;
            PushQuit();
            break;
        }
        if (run.stepTurn > 4000) {
            run.done = true;
            PushQuit();
        }
        break;
    case GS_STATISTICS:
        if (turn == 30) {
            run.stats = Grid();
            run.nextUnlocked = game.IsLevelUnlocked(kNextSlot);
            run.continueAfterWin = game.m_continueLevelId;
        }
        TapArea(game, SCREEN_LOADING, 2, turn < 40 ? turn - 32 : turn % 20 - 10);
        break;
    default:
        break;
    }
}

void SecondStart(Main& game, int turn) {
    switch (game.m_state) {
    case GS_TITLE:
        Tap(turn - 5);
        break;
    case GS_MENUS: {
        if (run.screens.empty() || run.screens.back() != game.m_guiScreen) {
            run.screens.push_back(game.m_guiScreen);
            run.turn = 1;
            turn = 1;
        }
        if (game.m_listFading) break;
        int area = game.m_firstRowArea;
        if (game.m_guiScreen == SCREEN_MAIN_MENU) {
            if (run.continueOffered == -2) run.continueOffered = game.m_continueLevelId;
            area += 1;  // the campaigns
        } else if (game.m_guiScreen == SCREEN_CAMPAIGNS) {
            run.levelListOpen = (Main::MENU_ITEMS[MENU_ID_LEVEL_LIST][kNextSlot] & Main::MENU_DISABLED) == 0;
            run.campaignRowOpen = (Main::MENU_ITEMS[game.m_currentMenu][1] & Main::MENU_DISABLED) == 0;
            area += 1;  // the campaign of slots 1 and 2
        } else if (game.m_guiScreen == SCREEN_CAMPAIGN_FIRST) {
            run.nextLevelRowOpen = (Main::MENU_ITEMS[MENU_ID_CAMPAIGN_FIRST][0] & Main::MENU_DISABLED) == 0;
            run.laterRowLocked = (Main::MENU_ITEMS[MENU_ID_CAMPAIGN_FIRST][1] & Main::MENU_DISABLED) != 0;
            run.done = true;
            PushQuit();
            break;
        }
        TapArea(game, game.m_guiScreen, area, turn - 20);
        break;
    }
    default:
        break;
    }
}

}  // namespace

TEST_F(CampaignScenario, FromTheMenusThroughLevelOneToTheNextLevelOpenInTheNextStart) {
    setenv("LANG", "en_US.UTF-8", 1);
    run = Campaign();
    LoopRun loop;
    loop.turns = 8000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || run.done) return;
        if (run.states.empty() || run.states.back() != game->m_state) {
            run.states.push_back(game->m_state);
            run.turn = 0;
        }
        const int turn = ++run.turn;
        if (run.secondStart) {
            SecondStart(*game, turn);
        } else {
            FirstStart(*game, turn);
        }
    };
    ASSERT_EQ(0, RunLoop(loop));

    // Into the level: the main menu's new game, the difficulty page, the briefing.
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_EQ(SCREEN_MAIN_MENU, run.screens[0]);
    EXPECT_EQ(SCREEN_DIFFICULTY, run.screens[1]);
    EXPECT_EQ(0, run.difficultyChosen);

    // Walking on W while the mouse drags the view round, the HUD's controls drawn.
    EXPECT_EQ(8, run.walkState) << "walking";
    EXPECT_GT(run.walked, 50.0f);
    EXPECT_GT(run.turned, 5.0f) << "the mouse turned his view";
    EXPECT_TRUE(run.controlsShown);

    // The first of the patrol held under the crosshair: it locks and turns red on the
    // presented frame, and the held fire button kills him.
    ASSERT_GE(run.enemyIdx, 0) << "the start trigger's riflemen are out";
    EXPECT_EQ(Weapon::TARGETING_LOCKED, run.lockedState);
    EXPECT_GT(run.redLocked, 10) << "the locked crosshair drawn red over the enemy";
    EXPECT_GT(run.redLocked, run.redBefore);
    EXPECT_TRUE(run.enemyKilled);

    // The ammunition box, walked onto after the fight, refills the rifle.
    EXPECT_EQ(RewardEntity::STATE_TAKEN, run.boxState);
    EXPECT_GT(run.rifleAfter, run.rifleBefore);

    // The machine gun, and cover by the dash button.
    ASSERT_TRUE(run.inCover) << "the dash took him into the sandbags";
    EXPECT_TRUE(run.coverState == 39 || run.coverState == 40) << run.coverState;
    ASSERT_GE(run.station, 0);
    EXPECT_TRUE(run.gunState >= 187 && run.gunState <= 191) << run.gunState;
    EXPECT_EQ(9, run.gunWeaponClass) << "the fixed machine gun in hand";
    EXPECT_GE(run.gunShots, 10);
    EXPECT_EQ(192, run.leftGunState) << "getting off the gun";

    // The drive: from the jeep's place along the road into the exit, whose cut-scene the skip
    // button ends; the HUD's controls are gone under its bars.
    ASSERT_TRUE(run.inJeep);
    ASSERT_GT(run.driveTurns, 0) << "the exit's cut-scene started on arrival";
    EXPECT_GT(run.reachedX - run.driveFromX, 1200.0f) << "driven the length of the road";
    EXPECT_TRUE(run.skipShown);
    EXPECT_GT(run.fireButtonInPlay.DiffFrom(run.fireButtonInCutScene), 40);
    EXPECT_GT(run.cutSceneTurns, 0);
    EXPECT_LT(run.cutSceneTurns, 10) << "ended by the skip, not played out";

    // The mission is won: the statistics page over the level, the next level opened and
    // offered to continue.
    std::vector<int> const tail = {GS_PLAY, GS_LEVEL_WON, GS_STATISTICS, GS_NEXT_LEVEL};
    auto won = std::search(run.states.begin(), run.states.end(), tail.begin(), tail.end());
    EXPECT_NE(run.states.end(), won) << "play, won, statistics, the next level";
    ASSERT_EQ(run.lastPlay.size(), run.stats.size());
    int changed = 0;
    for (size_t i = 0; i < run.stats.size(); ++i) changed += run.stats[i].DiffFrom(run.lastPlay[i]) > 40 ? 1 : 0;
    EXPECT_GT(changed, static_cast<int>(run.stats.size()) / 3) << "the statistics page, not the level";
    EXPECT_TRUE(run.nextUnlocked);
    EXPECT_EQ(kNextLevel, run.continueAfterWin);
    // The next level has data in the sample set: the campaign goes on into it.
    EXPECT_EQ(kNextLevel, run.nextLevelPlayed);

    // The next start of the program on the same save.
    run.states.clear();
    run.screens.clear();
    run.secondStart = true;
    run.done = false;
    ASSERT_EQ(0, RunLoop(loop));
    EXPECT_EQ(kNextLevel, run.continueOffered);
    EXPECT_TRUE(run.levelListOpen);
    EXPECT_TRUE(run.campaignRowOpen);
    EXPECT_EQ((std::vector<int>{SCREEN_MAIN_MENU, SCREEN_CAMPAIGNS, SCREEN_CAMPAIGN_FIRST}), run.screens);
    EXPECT_TRUE(run.nextLevelRowOpen) << "the level is open on its campaign's page";
    EXPECT_TRUE(run.laterRowLocked);
}
