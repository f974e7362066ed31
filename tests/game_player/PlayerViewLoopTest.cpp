// What the player's view shows of the ground ahead on the sample level, through the real
// loop: the sight lines across the screen stop at a wall he faces and reach out where he
// turns his back to it; the heading follows his turn and a step aside shows as a slide across;
// the way under his feet is told by its texture against the field's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/PlayerView.h"
#include "engine/ScreenProjection.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level01.h"

namespace {

// The level's longest plain wall: an obstacle at least 300 long and at most 40 thick.
CollisionGeometry* LongestWall(PathManager& paths) {
    CollisionGeometry* wall = nullptr;
    for (int i = 0; i < paths.m_collidableCountAll; ++i) {
        CollisionGeometry* g = paths.m_collidables[i];
        if (g == nullptr || g->m_geometryKind != CollisionGeometry::KIND_OBSTACLE || g->m_size == nullptr) continue;
        if (g->m_size->x >= 300.0f && g->m_size->y <= 40.0f && (wall == nullptr || g->m_size->x > wall->m_size->x)) wall = g;
    }
    return wall;
}


class PlayerViewLoopTest : public SampleDataRun {};

struct Looked {
    bool wall = false;
    float gap = 0.0f;             // from the soldier to the wall's face
    float facing[PlayerView::kSights] = {}, away[PlayerView::kSights] = {};
    float headingFacing = 0.0f, headingAway = 0.0f, toward = 0.0f;
    float slideAhead = 0.0f, slideLeft = 0.0f;  // the largest seen after the step aside
};

}  // namespace

TEST_F(PlayerViewLoopTest, SightLinesStopAtAWallFacedAndReachOutBehindHim) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Looked looked;
    looked = Looked();
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_pathManager == nullptr) return turn < 600;
        mc->m_invulnerable = true;
        static C3DVector spot;
        static float toward;
        if (turn == 10) {
            // The level's longest plain obstacle (a wall); the soldier 140 units before its
            // middle, on its open side, facing it.
            PathManager& paths = *game.m_pathManager;
            CollisionGeometry* wall = LongestWall(paths);
            if (wall == nullptr) return false;
            looked.wall = true;
            float const normal = Math::AddAngle(wall->m_yaw, 90.0f);
            looked.gap = 140.0f - wall->m_size->y * 0.5f;
            // On the side farther from every other solid (the open one, not a yard).
            float roomiest = -1.0f;
            for (float side : {-1.0f, 1.0f}) {
                float const x = wall->m_pos->x + side * Math::Cos(normal) * 140.0f;
                float const y = wall->m_pos->y + side * Math::Sin(normal) * 140.0f;
                float room = 1e9f;
                for (int i = 0; i < paths.m_collidableCountAll; ++i) {
                    CollisionGeometry* g = paths.m_collidables[i];
                    if (g == nullptr || g == wall || g->m_pos == nullptr) continue;
                    room = std::fmin(room, std::sqrt(Math::GetDistance2(x, y, g->m_pos->x, g->m_pos->y)));
                }
                if (room <= roomiest) continue;
                roomiest = room;
                spot.Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
                toward = Math::AddAngle(normal, side > 0.0f ? 180.0f : 0.0f);
            }
        }
        if (turn == 10 || turn == 20) {
            float const yaw = turn == 10 ? toward : Math::AddAngle(toward, 180.0f);
            *mc->m_pos = spot;
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = yaw;
        }
        PlayerView const& v = SeenByPlayer();
        if (turn == 15) {
            for (int i = 0; i < PlayerView::kSights; ++i) looked.facing[i] = v.sight[i];
            looked.headingFacing = v.heading;
            looked.toward = toward;
        }
        if (turn == 25) {
            for (int i = 0; i < PlayerView::kSights; ++i) looked.away[i] = v.sight[i];
            looked.headingAway = v.heading;
            // A step of 12 units to his left.
            float const left = Math::AddAngle(mc->m_cameraYaw, 90.0f);
            mc->m_pos->x += 12.0f * Math::Cos(left);
            mc->m_pos->y += 12.0f * Math::Sin(left);
        }
        if (turn > 25) {
            if (std::fabs(v.slideLeft) > std::fabs(looked.slideLeft)) looked.slideLeft = v.slideLeft;
            if (std::fabs(v.slideAhead) > std::fabs(looked.slideAhead)) looked.slideAhead = v.slideAhead;
        }
        return turn < 28;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(looked.wall) << "the sample level has a wall";
    int const mid = PlayerView::kSights / 2;
    // Straight at the wall: its face, less the half width of his shoulders' lines at most.
    EXPECT_NEAR(looked.gap, looked.facing[mid], 15.0f);
    for (int i = 0; i < PlayerView::kSights; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(looked.facing[i], 250.0f) << "every line meets the wall";
        EXPECT_GT(looked.away[mid], 250.0f) << "open behind him";
        EXPECT_LE(looked.away[i], PlayerView::kSightRange);
    }
    EXPECT_NEAR(0.0f, Math::SubAngle(looked.headingFacing, looked.toward), 1.0f);
    EXPECT_NEAR(180.0f, std::fabs(Math::SubAngle(looked.headingAway, looked.toward)), 1.0f);
    EXPECT_NEAR(12.0f, looked.slideLeft, 1.0f);
    EXPECT_NEAR(0.0f, looked.slideAhead, 1.0f);
}

namespace {

struct Behind {
    bool wall = false;
    NPC* rifleman = nullptr;
    C3DVector spot, behind, open;
    float yaw = 0.0f;
    int from = 0;  // the turn he was set there
    bool listedBehind = true, listedInTheOpen = false;
};

// Whether the view lists a soldier near the screen point of his middle (the view is of the frame
// drawn before, the camera easing on).
bool Listed(PlayerView const& v, NPC const& npc) {
    float const tall = npc.m_size != nullptr && npc.m_size->z > 0.0f ? npc.m_size->z : 180.0f;
    C3DVector middle(npc.m_pos->x, npc.m_pos->y, npc.m_pos->z + tall * 0.5f), at;
    if (!Projectf(&middle, &at)) return false;
    for (int i = 0; i < v.seenCount; ++i)
        if (std::fabs(v.seen[i].x - at.x) <= 12.0f && std::fabs(v.seen[i].y - at.y) <= 12.0f) return true;
    return false;
}

// The first soldier on foot of the other side the level has spawned, or null.
NPC* FirstEnemyRifleman(Main& game) {
    for (int i = 0; i < game.m_npcPoolSize; ++i) {
        NPC* npc = game.m_npcPool[i];
        if (npc != nullptr && npc->IsSpawned() && npc->IsInfantry() && (npc->m_flags & NPC::FLAG_PLAYER_SIDE) == 0) return npc;
    }
    return nullptr;
}

}  // namespace

// A rifleman straight ahead behind a wall is not on the screen, for all that the camera faces
// him; the same rifleman come out before the wall is.
TEST_F(PlayerViewLoopTest, ASoldierBehindAWallIsNotSeen) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Behind b;
    b = Behind();
    PlayLoop play;
    play.nullGL = true;
    play.turns = 3000;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_pathManager == nullptr) return turn < 2000;
        mc->m_invulnerable = true;
        game.m_meleeCooldown = 10000;
        if (b.rifleman == nullptr) {
            // A rifleman of the patrol the start trigger spawns, and the level's longest wall.
            b.rifleman = FirstEnemyRifleman(game);
            if (b.rifleman == nullptr) return turn < 400;
            CollisionGeometry* wall = LongestWall(*game.m_pathManager);
            if (wall == nullptr) return false;
            b.wall = true;
            // Across the wall's middle: the soldier 500 before it, the rifleman 300 past it, then
            // 150 before it.
            float const normal = Math::AddAngle(wall->m_yaw, 90.0f);
            float const cx = Math::Cos(normal), cy = Math::Sin(normal);
            auto ground = [&](float along) {
                float const x = wall->m_pos->x + cx * along, y = wall->m_pos->y + cy * along;
                return C3DVector(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
            };
            b.spot = ground(-500.0f);
            b.behind = ground(300.0f);
            b.open = ground(-150.0f);
            b.yaw = normal;
            b.from = turn;
        }
        int const t = turn - b.from;
        *b.rifleman->m_pos = t < 40 ? b.behind : b.open;
        *mc->m_pos = b.spot;
        mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = b.yaw;
        mc->m_cameraPitch = 0.0f;
        PlayerView const& v = SeenByPlayer();
        if (t == 35) b.listedBehind = Listed(v, *b.rifleman);
        if (t == 70) b.listedInTheOpen = Listed(v, *b.rifleman);
        return t < 70;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(b.wall) << "the sample level has a wall";
    ASSERT_NE(nullptr, b.rifleman) << "the start trigger spawns a patrol";
    EXPECT_FALSE(b.listedBehind);
    EXPECT_TRUE(b.listedInTheOpen);
}

// A rifleman straight ahead in the open beyond what the level draws is not shown, the same
// rifleman come near is: beyond the distance the level draws soldiers at (a city-block distance
// from the camera; it showed him, and the autoplayer stood aiming at a soldier the screen showed
// no one for, whom the rifle does not lock on to), and beyond the camera's far plane where the
// level's test of what it draws passes him, as it passes aircraft wherever they are (the view
// listed planes 35,000 away behind him on a long way, and the autoplayer turned back to fire at
// them): the view made again with him passed so.
TEST_F(PlayerViewLoopTest, ASoldierBeyondWhatTheLevelDrawsIsNotSeen) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Case {
        const char* what;
        uint32_t drawn, farPlane;  // the level's drawing distance for soldiers and its far plane
        bool likeAnAircraft;       // the level's test of what it draws passes him wherever he is
    };
    // (The sample level is small for its own 3,000 and 6,000.)
    const Case cases[] = {{"beyond the drawing distance", 1500, 6000, false}, {"beyond the far plane", 3000, 1200, true}};
    for (const Case& c : cases) {
        static Behind b;
        static Case now;
        static bool drawnBeyond, found;
        b = Behind();
        now = c;
        drawnBeyond = true;
        found = false;
        PlayLoop play;
        play.nullGL = true;
        play.turns = 3000;
        play.onTurn = [](Main& game, int turn) {
            MC* mc = game.m_mc;
            if (game.m_state != GS_PLAY || mc == nullptr || game.m_levelSettings == nullptr) return turn < 2000;
            mc->m_invulnerable = true;
            game.m_meleeCooldown = 10000;
            if (b.rifleman == nullptr) {
                b.rifleman = FirstEnemyRifleman(game);
                if (b.rifleman == nullptr) return turn < 400;
                // On a bearing from where he stands with ground under both places and no solid
                // between: the rifleman beyond what the level draws, from the camera behind him,
                // then well within it.
                LevelInitData* level = static_cast<LevelInitData*>(game.m_levelSettings);
                level->m_viewDistance[2] = now.drawn;
                level->m_viewDistance[0] = now.farPlane;
                b.spot = *mc->m_pos;
                auto open = [&](C3DVector to) {
                    C3DVector from(b.spot.x, b.spot.y, b.spot.z + 150.0f);
                    to.z += 180.0f;
                    CollisionGeometry const* g = dynamic_cast<CollisionGeometry const*>(
                        game.EntityAt(game.isSegmentCollidingClosestPoint(from, to, 1, -1, -1, 0)));
                    return g == nullptr || g->m_geometryKind == CollisionGeometry::KIND_WALKABLE;
                };
                for (float bearing = 45.0f; bearing < 405.0f; bearing += 15.0f) {
                    float const cx = Math::Cos(bearing), cy = Math::Sin(bearing);
                    float const blocks = std::fabs(cx) + std::fabs(cy);
                    auto ground = [&](float along) {
                        float const x = b.spot.x + cx * along / blocks, y = b.spot.y + cy * along / blocks;
                        return C3DVector(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
                    };
                    C3DVector const far = ground(1800.0f), near = ground(700.0f);
                    if (far.z < -1000.0f || near.z < -1000.0f || !open(far) || !open(near)) continue;
                    b.behind = far;
                    b.open = near;
                    b.yaw = bearing;
                    found = true;
                    break;
                }
                if (!found) return false;
                b.from = turn;
            }
            int const t = turn - b.from;
            *b.rifleman->m_pos = t < 40 ? b.behind : b.open;
            *mc->m_pos = b.spot;
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = b.yaw;
            mc->m_cameraPitch = 0.0f;
            if (now.likeAnAircraft) {
                b.rifleman->m_visible = true;
                FillPlayerView(game);
            }
            PlayerView const& v = SeenByPlayer();
            if (t == 35) {
                b.listedBehind = Listed(v, *b.rifleman);
                drawnBeyond = b.rifleman->m_visible;
            }
            if (t == 70) b.listedInTheOpen = Listed(v, *b.rifleman);
            return t < 70;
        };
        EXPECT_EQ(0, play.Run()) << c.what;
        ASSERT_NE(nullptr, b.rifleman) << "the start trigger spawns a patrol";
        ASSERT_TRUE(found) << "ground on a bearing from the start";
        if (!c.likeAnAircraft) EXPECT_FALSE(drawnBeyond) << "the game does not draw him beyond " << c.drawn;
        EXPECT_FALSE(b.listedBehind) << c.what;
        EXPECT_TRUE(b.listedInTheOpen) << c.what;
    }
}

// What the view shows of a fight: a vehicle drawn is told from a man (a rifle does not hurt
// it) and looks its size; the arrow of a hit points where the shot came from; the dash
// button's picture says a cover lies ahead.
namespace {
struct FightLooked {
    bool jeep = false;
    int vehicles = 0, men = 0;         // drawn while he faced the jeep
    int jeepSize = 0;
    bool hurt = false;
    float hurtLeft = 0.0f, hurtBehind = 0.0f;
    int dashIcon = -2;
};
}  // namespace

TEST_F(PlayerViewLoopTest, AVehicleIsToldFromAManAndTheHitArrowPointsAtTheShot) {
    setenv("LANG", "en_US.UTF-8", 1);
    static FightLooked looked;
    looked = FightLooked();
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_player != mc) return turn < 600;
        mc->m_invulnerable = true;
        PlayerView const& v = SeenByPlayer();
        auto face = [&](float yaw) { mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = yaw; };
        // The level's enemy jeep, faced from 600 units off.
        NPC* jeep = nullptr;
        for (int i = 0; i < game.m_npcPoolSize && jeep == nullptr; ++i) {
            NPC* npc = game.m_npcPool[i];
            if (npc != nullptr && npc->IsActive() && npc->m_pos != nullptr && npc->IsVehicle()) jeep = npc;
        }
        if (turn == 10) {
            if (jeep == nullptr) return false;
            looked.jeep = true;
        }
        if (turn >= 10 && turn <= 12 && jeep != nullptr) {
            float const x = jeep->m_pos->x - 600.0f, y = jeep->m_pos->y;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
            face(0.0f);
        }
        if (turn == 14) {
            for (int i = 0; i < v.seenCount; ++i) {
                if (v.seen[i].ally) continue;
                if (v.seen[i].vehicle) {
                    ++looked.vehicles;
                    looked.jeepSize = v.seen[i].height;
                } else {
                    ++looked.men;
                }
            }
        }
        // Shots from his left, then from behind him.
        if (turn == 20) game.InitDamageArrow(mc->m_pos->x, mc->m_pos->y + 500.0f, 274);
        if (turn == 22) {
            looked.hurt = v.hurtArrow;
            looked.hurtLeft = v.hurtTurn;
            game.m_damageArrowTime = -1;
            game.InitDamageArrow(mc->m_pos->x - 500.0f, mc->m_pos->y, 274);
        }
        if (turn == 24) looked.hurtBehind = v.hurtTurn;
        // At the start, facing the sandbags 260 units east of it: the dash button shows a run
        // into a low cover.
        if (turn == 30 || turn == 31) {
            float const x = static_cast<float>(datakit::sample::kPlayerStartX), y = static_cast<float>(datakit::sample::kPlayerStartY);
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, true));
            face(0.0f);
        }
        if (turn == 40) looked.dashIcon = v.dashIcon;
        return turn < 40;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(looked.jeep) << "the sample level has an enemy jeep";
    EXPECT_EQ(1, looked.vehicles);
    // Its longest side drawn from 600 units (some 140 pixels): larger than its height alone
    // would look (some 100), which made a near jeep look far.
    EXPECT_GT(looked.jeepSize, 120);
    EXPECT_TRUE(looked.hurt);
    EXPECT_NEAR(90.0f, looked.hurtLeft, 5.0f);
    EXPECT_NEAR(180.0f, std::fabs(looked.hurtBehind), 5.0f);
    EXPECT_EQ(1, looked.dashIcon);
}

// An enemy grenade come down near him raises the warning; its marker points the way the
// grenade lies, to within the eighth of a circle it shows; gone with the grenade.
namespace {
struct GrenadeLooked {
    bool before = true, after = true;
    bool left = false, behindRight = false;
    float leftTurn = 0.0f, behindRightTurn = 0.0f;
};
}  // namespace

TEST_F(PlayerViewLoopTest, AnEnemyGrenadeNearHimRaisesTheWarningPointingAtIt) {
    setenv("LANG", "en_US.UTF-8", 1);
    static GrenadeLooked looked;
    looked = GrenadeLooked();
    static int slot;
    slot = -1;
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_player != mc) return turn < 600;
        mc->m_invulnerable = true;
        mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 0.0f;
        PlayerView const& v = SeenByPlayer();
        int grenade = -1;
        for (int t = 0; t < kWeaponTypes && grenade < 0; ++t)
            if (WEAPON_TYPE[t][WCOL_CLASS] == WCLASS_GRENADE && WEAPON_TYPE[t][WCOL_AREA_RADIUS] > 250) grenade = t;
        if (grenade < 0) return false;
        // A grenade of an enemy's lying 200 units off him at a bearing, its fuse long.
        auto lay = [&](float bearing) {
            if (slot < 0) slot = Bullet::GetBulletPoolFreeSlot(Weapon::OWNER_NPC);
            if (slot < 0) return;
            Bullet& b = Bullet::m_bulletPool[slot];
            b = Bullet();
            b.m_weaponType = grenade;
            b.m_ownerKind = Weapon::OWNER_NPC;
            b.m_poolSlot = slot;
            b.m_pos = *mc->m_pos;
            b.m_pos.x += 200.0f * Math::Cos(bearing);
            b.m_pos.y += 200.0f * Math::Sin(bearing);
            b.m_startPos = b.m_targetPos = b.m_pos;
            b.m_stopped = true;
            b.m_fuseTimer = 100000;
            b.m_alive = true;
        };
        if (turn == 10) looked.before = v.grenadeWarning;
        if (turn == 12) lay(30.0f);  // ahead and to his left
        if (turn == 16) {
            looked.left = v.grenadeWarning;
            looked.leftTurn = v.grenadeTurn;
            lay(-150.0f);  // behind him to his right
        }
        if (turn == 20) {
            looked.behindRight = v.grenadeWarning;
            looked.behindRightTurn = v.grenadeTurn;
            Bullet::m_bulletPool[slot].m_alive = false;
        }
        if (turn == 24) looked.after = v.grenadeWarning;
        return turn < 24;
    };
    EXPECT_EQ(0, play.Run());
    EXPECT_FALSE(looked.before);
    EXPECT_TRUE(looked.left);
    EXPECT_NEAR(30.0f, looked.leftTurn, 23.0f);
    EXPECT_TRUE(looked.behindRight);
    EXPECT_NEAR(-150.0f, looked.behindRightTurn, 23.0f);
    EXPECT_FALSE(looked.after);
}

namespace {
struct StripLooked {
    int clip = -2, clipSize = 0;
    float barBefore = -2.0f;
    int reloadingFrames = 0;
    float barLeast = 2.0f, barMost = -2.0f;
    int clipAfter = -2;
    float barAfter = -2.0f;
};
}  // namespace

// The weapon strip as the view reads it: the rounds left in the clip, the reload bar filling
// from empty to full while he reloads and gone once he has, the clip full again.
TEST_F(PlayerViewLoopTest, TheWeaponStripShowsTheClipAndTheReloadBar) {
    setenv("LANG", "en_US.UTF-8", 1);
    static StripLooked looked;
    looked = StripLooked();
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_player != mc) return turn < 600;
        mc->m_invulnerable = true;
        PlayerView const& v = SeenByPlayer();
        Weapon* w = mc->m_weapons != nullptr && mc->m_currentWeapon >= 0 && mc->m_currentWeapon < mc->m_weaponCount
                        ? mc->m_weapons[mc->m_currentWeapon]
                        : nullptr;
        if (turn == 10 && w != nullptr) w->m_bulletsInClip = 3;
        if (turn == 12) {
            looked.clip = v.clip;
            looked.clipSize = v.clipSize;
            looked.barBefore = v.reloading;
            mc->ReloadWeapon(true);
        }
        if (turn > 12 && v.reloading >= 0.0f) {
            ++looked.reloadingFrames;
            looked.barLeast = std::fmin(looked.barLeast, v.reloading);
            looked.barMost = std::fmax(looked.barMost, v.reloading);
        }
        if (turn == 250) {
            looked.clipAfter = v.clip;
            looked.barAfter = v.reloading;
        }
        return turn < 250;
    };
    EXPECT_EQ(0, play.Run());
    EXPECT_EQ(3, looked.clip);
    EXPECT_GT(looked.clipSize, 3);
    EXPECT_EQ(-1.0f, looked.barBefore);
    EXPECT_GT(looked.reloadingFrames, 5);
    EXPECT_GE(looked.barLeast, 0.0f);
    EXPECT_LT(looked.barLeast, 0.3f);
    EXPECT_GT(looked.barMost, 0.6f);
    EXPECT_LE(looked.barMost, 1.0f);
    EXPECT_EQ(looked.clipSize, looked.clipAfter);
    EXPECT_EQ(-1.0f, looked.barAfter);
}

namespace {
struct ZoomLooked {
    bool before = true, in = false, after = true;
    float zoom = 0.0f, plainZoom = 0.0f;
};
}  // namespace

// The aim view as the view reads it: the zoom button's view narrows the picture, and the view
// says so with how many times nearer it shows things (the plain view's 60 degrees against the
// aim view's 35: about 1.8); out of it again, the plain picture.
TEST_F(PlayerViewLoopTest, TheAimViewShowsAsAZoomedPicture) {
    setenv("LANG", "en_US.UTF-8", 1);
    static ZoomLooked looked;
    looked = ZoomLooked();
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_player != mc) return turn < 600;
        mc->m_invulnerable = true;
        PlayerView const& v = SeenByPlayer();
        if (turn == 10) {
            looked.before = v.zoomed;
            mc->EnterZoom();
        }
        if (turn == 40) {
            looked.in = v.zoomed;
            looked.zoom = v.zoom;
            mc->ExitZoom(true);
        }
        if (turn == 70) {
            looked.after = v.zoomed;
            looked.plainZoom = v.zoom;
        }
        return turn < 70;
    };
    EXPECT_EQ(0, play.Run());
    EXPECT_FALSE(looked.before);
    EXPECT_TRUE(looked.in);
    EXPECT_NEAR(1.8f, looked.zoom, 0.1f);
    EXPECT_FALSE(looked.after);
    EXPECT_EQ(1.0f, looked.plainZoom);
}

namespace {
struct LedgeLooked {
    bool platform = false;
    float highStep = 0.0f, lowStep = 0.0f;  // the platform's top over the ground where he stands
    float gapHigh = 0.0f, gapLow = 0.0f;    // from him to the side he faces
    float facingHigh = 0.0f, facingLow = 0.0f;
};
}  // namespace

// A platform on the hillside, faced from its downhill side where its top stands higher than a
// step over the ground: the way ahead shows shut at its side, as at a wall. Faced from the
// uphill side, where a step takes him up onto it, the way shows open.
TEST_F(PlayerViewLoopTest, APlatformSideTooHighToStepOntoShutsTheWay) {
    setenv("LANG", "en_US.UTF-8", 1);
    static LedgeLooked looked;
    looked = LedgeLooked();
    PlayLoop play;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_pathManager == nullptr || game.m_player != mc) return turn < 600;
        mc->m_invulnerable = true;
        PathManager& paths = *game.m_pathManager;
        // The level's walkable platform (the tallest walkable box).
        CollisionGeometry* platform = nullptr;
        for (int i = 0; i < paths.m_walkableCount; ++i) {
            CollisionGeometry* g = paths.m_walkables[i];
            if (g != nullptr && g->m_size != nullptr && (platform == nullptr || g->m_size->z > platform->m_size->z)) platform = g;
        }
        if (platform == nullptr) return false;
        looked.platform = true;
        float const top = platform->m_pos->z + platform->m_extent->z;
        // Across the side of the platform along its level y axis, toward its west end: the
        // hillside falls to the north there.
        float const x = platform->m_pos->x - platform->m_size->x * 0.3f;
        float const half = platform->m_size->y * 0.5f;
        auto standAt = [&](float y, float yaw) {
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 10000.0f, false, false));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = yaw;
            mc->m_cameraPitch = 0.0f;
            return top - mc->m_pos->z;
        };
        PlayerView const& v = SeenByPlayer();
        int const mid = PlayerView::kSights / 2;
        float const north = platform->m_pos->y + half + 120.0f, south = platform->m_pos->y - half - 120.0f;
        if (turn >= 10 && turn <= 12) looked.highStep = standAt(north, -90.0f);
        if (turn == 15) {
            looked.facingHigh = v.sight[mid];
            looked.gapHigh = 120.0f;
        }
        if (turn >= 20 && turn <= 22) looked.lowStep = standAt(south, 90.0f);
        if (turn == 25) {
            looked.facingLow = v.sight[mid];
            looked.gapLow = 120.0f;
        }
        return turn < 25;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(looked.platform) << "the sample level has a walkable platform";
    ASSERT_GT(looked.highStep, 100.0f) << "the downhill side stands higher than a step";
    ASSERT_LT(looked.lowStep, 100.0f) << "the uphill side is a step";
    EXPECT_NEAR(looked.gapHigh, looked.facingHigh, 15.0f);
    EXPECT_GT(looked.facingLow, 250.0f);
}

namespace {

struct WayLooked {
    bool patch = false;
    // Under his feet on a triangle of each of the patch's two groups: whether the view reads it
    // as the way, as drawn at first and once the patch is drawn the other way round.
    bool way[2] = {}, wayTurned[2] = {};
};

// A point inside the first triangle of a patch's group (its middle).
bool InGroup(Mesh const& m, int g, float& x, float& y) {
    if (g >= m.m_numGroups || m.m_groupTriCount[g] == 0 || m.m_groupVertices[g] == nullptr) return false;
    float const* vx = static_cast<float const*>(m.m_groupVertices[g]);
    int const stride = Mesh::kDrawVertexSize / static_cast<int>(sizeof(float));
    x = y = 0.0f;
    for (int k = 0; k < 3; ++k) {
        x += vx[m.m_groupIndices[g][k] * stride] / 3.0f;
        y += vx[m.m_groupIndices[g][k] * stride + 1] / 3.0f;
    }
    return true;
}

}  // namespace

// The way is told by its texture against the field's, the texture most of the level's ground
// is drawn with. A patch drawn mostly with the way's texture (where a way bends inside one, it
// may cover the most of it) still shows the way as the way and the field round it as the field:
// on the sample level the road's patch under the start is drawn the other way round (its groups'
// textures swapped), and what reads as the way under his feet turns round with it.
TEST_F(PlayerViewLoopTest, TheWayIsToldAgainstTheWholeGroundsFieldWhereItCoversMostOfAPatch) {
    setenv("LANG", "en_US.UTF-8", 1);
    static WayLooked looked;
    looked = WayLooked();
    PlayLoop play;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_player != mc || game.m_sceneMgr == nullptr ||
            game.m_sceneMgr->m_terrain == nullptr)
            return turn < 600;
        mc->m_invulnerable = true;
        static Mesh* patch;
        static float at[2][2];
        Terrain& terrain = *game.m_sceneMgr->m_terrain;
        if (turn == 10) {
            // The patch under the start, with a triangle of each group.
            patch = nullptr;
            for (int p = 0; p < terrain.m_numPatches && patch == nullptr; ++p) {
                Mesh* m = terrain.m_patches[p];
                if (m == nullptr || m->m_numGroups != 2 || m->m_groupTexture == nullptr || m->m_groupTexture[0] == nullptr ||
                    m->m_groupTexture[1] == nullptr || mc->m_pos->x < m->m_bboxMin[0] || mc->m_pos->x > m->m_bboxMax[0] ||
                    mc->m_pos->y < m->m_bboxMin[1] || mc->m_pos->y > m->m_bboxMax[1])
                    continue;
                if (InGroup(*m, 0, at[0][0], at[0][1]) && InGroup(*m, 1, at[1][0], at[1][1])) patch = m;
            }
            if (patch == nullptr) return false;
            looked.patch = true;
        }
        // Stood on each group's triangle in turn, a few frames each; then again with the patch
        // drawn the other way round.
        int const step = (turn - 10) / 6, within = (turn - 10) % 6;
        if (turn >= 10 && step < 4) {
            int const g = step % 2;
            if (within == 0 && step == 2) std::swap(patch->m_groupTexture[0], patch->m_groupTexture[1]);
            if (within < 3) mc->m_pos->Set(at[g][0], at[g][1], mc->GetTerrainHeight(at[g][0], at[g][1], 10000.0f, false, false));
            if (within == 5) (step < 2 ? looked.way : looked.wayTurned)[g] = SeenByPlayer().wayAt[PlayerView::kSights / 2] == 0.0f;
        }
        if (turn == 10 + 4 * 6) std::swap(patch->m_groupTexture[0], patch->m_groupTexture[1]);
        return turn < 10 + 4 * 6;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(looked.patch) << "a patch of two drawn groups under the start";
    EXPECT_NE(looked.way[0], looked.way[1]) << "one group is the road, the other the field";
    EXPECT_EQ(looked.way[0], !looked.wayTurned[0]) << "drawn with the other texture, it reads the other way";
    EXPECT_EQ(looked.way[1], !looked.wayTurned[1]);
}
