// The desktop's direction keys steer through the real loop on the sample level as a thumb on
// the move stick does: each key walks the soldier along its own direction, and the arrow keys
// turn the jeep and the tank the way a stick pushed to that side turns them. Nothing here
// reads a pixel: the runs draw through the null GL backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/gui/GuiScreens.h"
#include "game/weapons/Weapon.h"
#include "platform/EventLoop.h"
#include "platform/KeyControls.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level01.h"

namespace {

class KeySteeringLoopTest : public SampleDataRun {
protected:
    void TearDown() override {
        KeyControls::Reset();
        SampleDataRun::TearDown();
    }
};

// One key case: the keys held for `frames` turns, then let go for a few turns.
struct KeyCase {
    SDLKey keys[2];
    int keyCount;
};

void Hold(KeyCase const& c, bool down) {
    for (int k = 0; k < c.keyCount; ++k) PushKey(down, c.keys[k]);
}

const int kHeld = 8, kRest = 12;

// Turn t of case n, counted from `first`: the case's keys go down at its start and up kHeld
// turns later.
int CaseOf(int turn, int first, int& t) {
    const int n = (turn - first) / (kHeld + kRest);
    t = (turn - first) % (kHeld + kRest);
    return turn < first ? -1 : n;
}

}  // namespace

TEST_F(KeySteeringLoopTest, EachKeyWalksTheSoldierAlongItsOwnDirection) {
    setenv("LANG", "en_US.UTF-8", 1);
    // Facing north at the start, in the open: ahead, back, left (west) and right (east).
    static const KeyCase cases[] = {{{SDLK_w}, 1}, {{SDLK_s}, 1}, {{SDLK_a}, 1}, {{SDLK_d}, 1}, {{SDLK_UP, SDLK_LEFT}, 2},
                                     {{SDLK_DOWN, SDLK_LEFT}, 2}, {{SDLK_s, SDLK_d}, 2}};
    static const float wanted[] = {0.0f, 180.0f, 90.0f, -90.0f, 45.0f, 135.0f, -135.0f};
    static const int count = sizeof(cases) / sizeof(cases[0]);
    static float heading[8], moved[8];
    static C3DVector from;
    for (float& h : heading) h = 999.0f;
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 400;
        if (turn == 10) {
            const float x = datakit::sample::kPlayerStartX, y = datakit::sample::kPlayerStartY;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
            mc->m_invulnerable = true;
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 90.0f;
        }
        int t;
        const int n = CaseOf(turn, 20, t);
        if (n < 0) return true;
        if (n >= count) return false;
        if (t == 0) {
            from = *mc->m_pos;
            Hold(cases[n], true);
        } else if (t == kHeld) {
            const float dx = mc->m_pos->x - from.x, dy = mc->m_pos->y - from.y;
            moved[n] = std::sqrt(dx * dx + dy * dy);
            heading[n] = Math::SubAngle(Math::Atan2(dx, dy), mc->m_yaw);
            Hold(cases[n], false);
        }
        return true;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(play.reachedPlay);
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE(n);
        EXPECT_GT(moved[n], 20.0f);
        EXPECT_NEAR(0.0f, Math::SubAngle(heading[n], wanted[n]), 3.0f) << heading[n];
    }
}

namespace {

// Boards the player's jeep or tank (the use button's call), then holds each case's keys and
// records how far the vehicle's heading turned: positive to the left.
struct VehicleRun {
    bool tank = false;
    bool boarded = false;
    float turned[4] = {999.0f, 999.0f, 999.0f, 999.0f};
    float travelled[4] = {};
};

float Heading(MCActor* v, bool tank) {
    return tank ? v->m_yaw + static_cast<MCTank*>(v)->m_hullAngle : v->m_yaw + static_cast<MCJeep*>(v)->m_hullAngle;
}

const KeyCase kVehicleCases[] = {{{SDLK_w, SDLK_d}, 2}, {{SDLK_w, SDLK_a}, 2}, {{SDLK_UP, SDLK_RIGHT}, 2}, {{SDLK_UP, SDLK_LEFT}, 2}};

void DriveVehicle(VehicleRun& run) {
    static VehicleRun* s_run;
    static float s_heading;
    static C3DVector s_from;
    s_run = &run;
    PlayLoop play;
    play.nullGL = true;
    play.turns = 2000;
    play.onTurn = [](Main& game, int turn) {
        VehicleRun& r = *s_run;
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 600;
        MCActor* vehicle = r.tank ? static_cast<MCActor*>(game.m_mcTank) : static_cast<MCActor*>(game.m_mcJeep);
        if (vehicle == nullptr) return false;
        if (turn == 10) {
            mc->m_invulnerable = true;
            vehicle->m_invulnerable = true;
            if (r.tank) {
                mc->EnterTank();
            } else {
                mc->EnterJeep();
            }
        }
        if (!r.boarded) {
            r.boarded = game.m_player == vehicle;
            return turn < 300;
        }
        int t;
        static int first = -1;
        if (first < 0) first = turn + 5;
        const int n = CaseOf(turn, first, t);
        if (n < 0) return true;
        if (n >= 4) {
            first = -1;
            return false;
        }
        if (t == 0) {
            // Back on the road's line, heading east, before every case (the jeep covers some
            // 30 units a frame: the cases stay clear of the road's far end).
            vehicle->m_pos->Set(-700.0f, 20.0f, vehicle->GetTerrainHeight(-700.0f, 20.0f, 10000.0f, false, true));
            if (r.tank) {
                // The tank's hull turns toward the stick before it drives: each case starts
                // with the hull straight and the tank standing.
                game.m_mcTank->m_hullAngle = 0.0f;
                game.m_mcTank->m_speed = 0.0f;
            }
            s_from = *vehicle->m_pos;
            s_heading = Heading(vehicle, r.tank);
            Hold(kVehicleCases[n], true);
        } else if (t == kHeld) {
            r.turned[n] = Math::SubAngle(Heading(vehicle, r.tank), s_heading);
            const float dx = vehicle->m_pos->x - s_from.x, dy = vehicle->m_pos->y - s_from.y;
            r.travelled[n] = std::sqrt(dx * dx + dy * dy);
            Hold(kVehicleCases[n], false);
        }
        return true;
    };
    EXPECT_EQ(0, play.Run());
    EXPECT_TRUE(play.reachedPlay);
}

}  // namespace

TEST_F(KeySteeringLoopTest, TheKeysTurnTheJeepTheWayTheStickDoes) {
    setenv("LANG", "en_US.UTF-8", 1);
    {
        VehicleRun run;
        DriveVehicle(run);
        ASSERT_TRUE(run.boarded);
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_GT(run.travelled[n], 20.0f) << "forward while the up key is held";
            // Right (cases 0 and 2) turns clockwise, left counter-clockwise.
            if (n % 2 == 0) {
                EXPECT_LT(run.turned[n], -1.0f);
            } else {
                EXPECT_GT(run.turned[n], 1.0f);
            }
        }
    }
}

TEST_F(KeySteeringLoopTest, TheKeysTurnTheTankTheWayTheStickDoes) {
    setenv("LANG", "en_US.UTF-8", 1);
    VehicleRun run;
    run.tank = true;
    DriveVehicle(run);
    ASSERT_TRUE(run.boarded);
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_GT(run.travelled[n], 10.0f) << "forward while the up key is held";
        if (n % 2 == 0) {
            EXPECT_LT(run.turned[n], -1.0f);
        } else {
            EXPECT_GT(run.turned[n], 1.0f);
        }
    }
}

namespace {

// The tank from the keys: each case's keys held from a standstill with the hull straight; the
// turn of the hull's heading, how far the tank went, and which way its last step went against
// the heading (0 ahead, 180 back).
struct TankKeyCase {
    char const* what;
    KeyCase keys;
    int frames;
    float minTurn, maxTurn;  // degrees, positive to the left
    float minTravel, maxTravel;
    float along;             // the travel's direction against the hull, when it travelled
};

struct TankKeyRun {
    bool boarded = false;
    float turned[4] = {}, travelled[4] = {}, along[4] = {};
};

const TankKeyCase kTankKeyCases[] = {
    {"right alone turns it round on the spot", {{SDLK_d}, 1}, 12, -80.0f, -30.0f, 0.0f, 2.0f, 0.0f},
    {"left alone", {{SDLK_a}, 1}, 12, 30.0f, 80.0f, 0.0f, 2.0f, 0.0f},
    {"up and right drive it ahead round to the right", {{SDLK_w, SDLK_d}, 2}, 14, -90.0f, -30.0f, 30.0f, 1e9f, 0.0f},
    {"down backs it along its hull", {{SDLK_s}, 1}, 14, -2.0f, 2.0f, 30.0f, 1e9f, 180.0f},
};

void DriveTankByKeys(TankKeyRun& run) {
    static TankKeyRun* s_run;
    static float s_heading;
    static C3DVector s_from, s_step;
    static int s_case, s_caseStart;
    s_run = &run;
    s_case = s_caseStart = -1;
    PlayLoop play;
    play.nullGL = true;
    play.turns = 2000;
    play.onTurn = [](Main& game, int turn) {
        TankKeyRun& r = *s_run;
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 600;
        MCTank* tank = game.m_mcTank;
        if (tank == nullptr) return false;
        if (turn == 10) {
            mc->m_invulnerable = true;
            tank->m_invulnerable = true;
            mc->EnterTank();
        }
        if (!r.boarded) {
            r.boarded = game.m_player == tank;
            if (r.boarded) s_caseStart = turn + 5;
            return turn < 300;
        }
        if (turn < s_caseStart) return true;
        TankKeyCase const& c = kTankKeyCases[s_case < 0 ? 0 : s_case];
        if (s_case < 0 || turn == s_caseStart) {
            if (s_case < 0) s_case = 0;
            TankKeyCase const& now = kTankKeyCases[s_case];
            // On the open road, standing, the hull straight.
            tank->m_pos->Set(-700.0f, 20.0f, tank->GetTerrainHeight(-700.0f, 20.0f, 10000.0f, false, true));
            tank->m_hullAngle = 0.0f;
            tank->m_speed = 0.0f;
            s_from = *tank->m_pos;
            s_heading = Heading(tank, true);
            Hold(now.keys, true);
            return true;
        }
        if (turn == s_caseStart + c.frames - 1) s_step = *tank->m_pos;
        if (turn == s_caseStart + c.frames) {
            const float heading = Heading(tank, true);
            r.turned[s_case] = Math::SubAngle(heading, s_heading);
            const float dx = tank->m_pos->x - s_from.x, dy = tank->m_pos->y - s_from.y;
            r.travelled[s_case] = std::sqrt(dx * dx + dy * dy);
            r.along[s_case] = Math::SubAngle(Math::Atan2(tank->m_pos->x - s_step.x, tank->m_pos->y - s_step.y), heading);
            Hold(c.keys, false);
        }
        // The tank comes to rest before the next case.
        if (turn == s_caseStart + c.frames + 30) {
            if (++s_case >= static_cast<int>(sizeof(kTankKeyCases) / sizeof(kTankKeyCases[0]))) return false;
            s_caseStart = turn + 1;
        }
        return true;
    };
    EXPECT_EQ(0, play.Run());
    EXPECT_TRUE(play.reachedPlay);
}

}  // namespace

// The side keys turn the tank (its hull and its view with it), the up key drives it where the
// hull points, the down key backs it: nothing slides sideways.
TEST_F(KeySteeringLoopTest, TheSideKeysTurnTheTanksHullAndTheUpKeyDrivesItAhead) {
    setenv("LANG", "en_US.UTF-8", 1);
    TankKeyRun run;
    DriveTankByKeys(run);
    ASSERT_TRUE(run.boarded);
    for (size_t n = 0; n < sizeof(kTankKeyCases) / sizeof(kTankKeyCases[0]); ++n) {
        TankKeyCase const& c = kTankKeyCases[n];
        SCOPED_TRACE(c.what);
        EXPECT_GE(run.turned[n], c.minTurn);
        EXPECT_LE(run.turned[n], c.maxTurn);
        EXPECT_GE(run.travelled[n], c.minTravel);
        EXPECT_LE(run.travelled[n], c.maxTravel);
        if (c.minTravel > 0.0f) {
            EXPECT_NEAR(0.0f, Math::SubAngle(run.along[n], c.along), 25.0f) << run.along[n];
        }
    }
}

namespace {

// The soldier walks with the up key from 100 units out straight at a parked vehicle's climb
// point (the jeep's north side faces the end of the house yard's west wall, a short way off);
// the vehicle stops him at its side; the use button shows there and a tap on it boards the
// vehicle.
struct ApproachRun {
    bool tank = false;
    float sideX = 0.0f, sideY = 0.0f;  // the climb side of the parked vehicle
    bool walked = false, entered = false, useShown = false, boarded = false;
    float closest = 1e9f;     // nearest the soldier came to the vehicle's centre
    float stopGap = 1e9f;     // his distance to the climb point where he stopped
    float stillFor = 0.0f;    // how far he moved in the last turns the key was held
};

void Approach(ApproachRun& run) {
    static ApproachRun* s_run;
    static C3DVector s_last;
    static int s_tapAt;
    s_run = &run;
    s_tapAt = -1;
    PlayLoop play;
    play.nullGL = true;
    play.turns = 1500;
    play.onTurn = [](Main& game, int turn) {
        ApproachRun& r = *s_run;
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 600;
        MCActor* v = r.tank ? static_cast<MCActor*>(game.m_mcTank) : static_cast<MCActor*>(game.m_mcJeep);
        if (v == nullptr) return false;
        C3DVector climb;
        if (r.tank) {
            game.m_mcTank->GetStartClimbPos(climb);
        } else {
            game.m_mcJeep->GetStartClimbPos(climb);
        }
        const float cx = v->m_pos->x + climb.x, cy = v->m_pos->y + climb.y;
        if (turn == 10) {
            // On the climb side, looking at the vehicle (so that it is drawn and its pivots
            // are placed), 300 out.
            mc->m_invulnerable = true;
            const float x = v->m_pos->x + r.sideX * 300.0f, y = v->m_pos->y + r.sideY * 300.0f;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = Math::Atan2(-r.sideX, -r.sideY);
        }
        if (turn == 15) {
            // Straight at the climb point from 100 out, along the line from the vehicle's centre.
            float ux = cx - v->m_pos->x, uy = cy - v->m_pos->y;
            const float len = std::sqrt(ux * ux + uy * uy);
            if (len < 1.0f) return false;
            ux /= len;
            uy /= len;
            const float x = cx + ux * 100.0f, y = cy + uy * 100.0f;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = Math::Atan2(-ux, -uy);
        }
        if (turn == 17) PushKey(true, SDLK_w);
        if (turn > 17 && turn <= 60) {
            const float d = std::sqrt(Math::GetDistance2(mc->m_pos->x, mc->m_pos->y, v->m_pos->x, v->m_pos->y));
            r.closest = std::min(r.closest, d);
            if (mc->IsColliding(v, true)) r.entered = true;
            if (turn == 50) s_last = *mc->m_pos;
        }
        if (turn == 60) {
            r.stillFor = std::sqrt(Math::GetDistance2(mc->m_pos->x, mc->m_pos->y, s_last.x, s_last.y));
            r.stopGap = std::sqrt(Math::GetDistance2(mc->m_pos->x, mc->m_pos->y, cx, cy));
            r.walked = r.stopGap < 200.0f;
            PushKey(false, SDLK_w);
        }
        if (turn == 70) {
            r.useShown = r.tank ? mc->CanTakeTank() : mc->CanTakeJeep();
            s_tapAt = turn;
        }
        if (s_tapAt >= 0) TapArea(game, SCREEN_HUD, 23, turn - s_tapAt);  // the use button
        if (game.m_player == v) {
            r.boarded = true;
            return false;
        }
        return turn < 300;
    };
    EXPECT_EQ(0, play.Run());
    EXPECT_TRUE(play.reachedPlay);
}

}  // namespace

TEST_F(KeySteeringLoopTest, TheParkedVehiclesStopTheSoldierAndTheUseButtonBoardsJeepAndTank) {
    setenv("LANG", "en_US.UTF-8", 1);
    // The jeep is climbed from the north (its left, heading east), the tank from the north too
    // (its right, heading west).
    for (bool tank : {false, true}) {
        SCOPED_TRACE(tank ? "tank" : "jeep");
        ApproachRun run;
        run.tank = tank;
        run.sideX = 0.0f;
        run.sideY = 1.0f;
        Approach(run);
        EXPECT_TRUE(run.walked) << "he got near the vehicle";
        EXPECT_FALSE(run.entered) << "he walked into the vehicle (nearest its centre: " << run.closest << ")";
        EXPECT_LT(run.stillFor, 5.0f) << "the vehicle stopped him";
        EXPECT_LT(run.stopGap, 50.0f) << "he stopped within reach of the climb point";
        EXPECT_TRUE(run.useShown);
        EXPECT_TRUE(run.boarded) << "the use button boards it";
    }
}

// A rifleman charges the soldier on the road; the player answers "Strike back!" with Space,
// the rifleman falls, and the direction keys walk the soldier on again.
TEST_F(KeySteeringLoopTest, AfterStrikingBackWithSpaceTheKeysWalkTheSoldierAgain) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Seen {
        bool charged = false, answered = false, struck = false, ended = false;
        int endedAt = -1;
        float walked = -1.0f;
        C3DVector from;
    };
    static Seen seen;
    seen = Seen();
    PlayLoop play;
    play.nullGL = true;
    play.turns = 2000;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 600;
        if (turn == 10) {
            mc->m_pos->Set(-600.0f, 30.0f, mc->GetTerrainHeight(-600.0f, 30.0f, 10000.0f, false, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 0.0f;
        }
        if (turn == 15) {
            Soldier* rifleman = nullptr;
            for (int i = 0; i < game.m_npcPoolSize && rifleman == nullptr; ++i) {
                NPC* npc = game.m_npcPool[i];
                if (npc != nullptr && npc->IsSpawned() && npc->m_life > 0) rifleman = dynamic_cast<Soldier*>(npc);
            }
            if (rifleman == nullptr) return false;
            rifleman->m_pos->Set(-400.0f, 30.0f, rifleman->GetTerrainHeight(-400.0f, 30.0f, 10000.0f, false, true));
            rifleman->m_yaw = 180.0f;
            rifleman->SetInMelee(0);
            seen.charged = true;
            PushKey(true, SDLK_w);  // walking at him when he charges
        }
        if (turn <= 15) return true;
        if (mc->IsInMelee() && mc->m_meleePhase == 2 && !seen.answered) {
            PushKey(false, SDLK_w);
            PushKey(true, SDLK_SPACE);
            seen.answered = true;
        }
        if (seen.answered && !seen.struck && mc->m_state == 300) {
            PushKey(false, SDLK_SPACE);
            seen.struck = true;
        }
        if (!seen.ended && seen.struck && !mc->IsInMelee()) {
            seen.ended = true;
            seen.endedAt = turn;
        }
        if (seen.ended) {
            const int t = turn - seen.endedAt;
            if (t == 10) {
                seen.from = *mc->m_pos;
                PushKey(true, SDLK_w);
            }
            if (t == 40) {
                seen.walked = std::sqrt(Math::GetDistance2(mc->m_pos->x, mc->m_pos->y, seen.from.x, seen.from.y));
                PushKey(false, SDLK_w);
                return false;
            }
        }
        return turn < 1000;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(seen.charged);
    EXPECT_TRUE(seen.answered) << "the prompt took an answer";
    EXPECT_TRUE(seen.struck) << "Space struck back";
    ASSERT_TRUE(seen.ended);
    EXPECT_GT(seen.walked, 50.0f) << "the up key walks him after the melee";
}

// The zoom button takes the soldier down the sights; the held fire button fires from there.
TEST_F(KeySteeringLoopTest, ZoomedTheHeldFireButtonFires) {
    setenv("LANG", "en_US.UTF-8", 1);
    static bool zoomed, firedZoomed;
    static int shots;
    zoomed = firedZoomed = false;
    shots = -1;
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr) return turn < 600;
        mc->m_invulnerable = true;
        TapArea(game, SCREEN_HUD, 7, turn - 10);  // the zoom button
        Weapon* w = mc->m_weapons != nullptr && mc->m_currentWeapon >= 0 ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (w == nullptr) return false;
        if (turn == 25) {
            zoomed = mc->m_inZoom;
            shots = w->m_attackShots;
            PushMouseButton(true, 425, 265);  // the fire button, held
        }
        if (turn > 25 && turn < 60 && mc->m_inZoom && mc->IsZoomState(-1) && w->m_attackShots > shots) firedZoomed = true;
        if (turn == 60) {
            PushMouseButton(false, 425, 265);
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, play.Run());
    EXPECT_TRUE(zoomed);
    EXPECT_TRUE(firedZoomed) << "no shot down the sights";
}

