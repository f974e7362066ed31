// What the player's view shows of the ground ahead on the sample level, through the real
// loop: the sight lines across the screen stop at a wall he faces and reach out where he
// turns his back to it; the heading follows his turn and a step aside shows as a slide across.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/PlayerView.h"
#include "game/entities/CollisionGeometry.h"
#include "engine/ScreenProjection.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/scripting/PathManager.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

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
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_pathManager == nullptr) return turn < 600;
        mc->m_invulnerable = true;
        static C3DVector spot;
        static float toward;
        if (turn == 10) {
            // The level's longest plain obstacle (a wall); the soldier 140 units before its
            // middle, on its open side, facing it.
            CollisionGeometry* wall = nullptr;
            PathManager& paths = *game.m_pathManager;
            for (int i = 0; i < paths.m_collidableCountAll; ++i) {
                CollisionGeometry* g = paths.m_collidables[i];
                if (g == nullptr || g->m_geometryKind != CollisionGeometry::KIND_OBSTACLE || g->m_size == nullptr) continue;
                if (g->m_size->x >= 300.0f && g->m_size->y <= 40.0f && (wall == nullptr || g->m_size->x > wall->m_size->x)) wall = g;
            }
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

}  // namespace

// A rifleman straight ahead behind a wall is not on the screen, for all that the camera faces
// him; the same rifleman come out before the wall is.
TEST_F(PlayerViewLoopTest, ASoldierBehindAWallIsNotSeen) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Behind b;
    b = Behind();
    PlayLoop play;
    play.turns = 3000;
    play.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (game.m_state != GS_PLAY || mc == nullptr || game.m_pathManager == nullptr) return turn < 2000;
        mc->m_invulnerable = true;
        game.m_meleeCooldown = 10000;
        if (b.rifleman == nullptr) {
            // A rifleman of the patrol the start trigger spawns, and the level's longest wall.
            for (int i = 0; i < game.m_npcPoolSize && b.rifleman == nullptr; ++i) {
                NPC* npc = game.m_npcPool[i];
                if (npc != nullptr && npc->IsSpawned() && npc->IsInfantry() && (npc->m_flags & NPC::FLAG_PLAYER_SIDE) == 0)
                    b.rifleman = npc;
            }
            if (b.rifleman == nullptr) return turn < 400;
            CollisionGeometry* wall = nullptr;
            PathManager& paths = *game.m_pathManager;
            for (int i = 0; i < paths.m_collidableCountAll; ++i) {
                CollisionGeometry* g = paths.m_collidables[i];
                if (g == nullptr || g->m_geometryKind != CollisionGeometry::KIND_OBSTACLE || g->m_size == nullptr) continue;
                if (g->m_size->x >= 300.0f && g->m_size->y <= 40.0f && (wall == nullptr || g->m_size->x > wall->m_size->x)) wall = g;
            }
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
