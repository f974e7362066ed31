// A checkpoint box lying over the sandbags, entered only while the soldier vaults them, on
// sample level 1 through the real event loop: the HUD's dash button takes him into the
// sandbags and over them; the checkpoint keeps him where he lands, so the restore after a
// death brings him back clear of the sandbags, and the dash button takes him on from there.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Main.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level01.h"

namespace {

// Plays the vault through the real loop: a callback run each turn acts as a small state machine
// that sets the scene, presses the dash button, lays the checkpoint box, watches the vault and the
// landing, reloads the checkpoint and dashes on. Each step moves to the next only when the game
// shows the state it waits for. What it sees goes into one static record, and the checks read that
// record after the loop has ended.
class VaultCheckpointLoopTest : public SampleDataRun {};

enum { kVaultDashArea = 9, kVaultState = 16, kSolidKinds = 17 };

// Aims at the middle of the button, worked out from the HUD's own layout at each call. A press
// stays down until the matching call with false, so every step that presses must also release
// before the next press can count.
void PressDash(Main& game, bool down) {
    GUILevel* hud = game.GetGuiLevel(SCREEN_HUD);
    const int x = hud->GetParamValue(kVaultDashArea, GUILevel::PARAM_X) +
                  hud->GetParamValue(kVaultDashArea, GUILevel::PARAM_W) / 2;
    const int y = hud->GetParamValue(kVaultDashArea, GUILevel::PARAM_Y) +
                  hud->GetParamValue(kVaultDashArea, GUILevel::PARAM_H) / 2;
    PushMouseButton(down, x, y);
}

// The level's checkpoint past the start (not the exit's).
CheckPoint* StartCheckpoint(Main& game) {
    // Empty slots need no check of their own, as dynamic_cast of a null pointer gives null. The
    // first match wins, and a level without one yields null, which ends the run.
    for (int i = 0; i < game.m_entityTableSize; ++i) {
        CheckPoint* c = dynamic_cast<CheckPoint*>(game.m_entities[i]);
        if (c != nullptr && c->m_checkpointType != CheckPoint::TYPE_FINAL) return c;
    }
    return nullptr;
}

// Listed in the order the steps are passed through. A run that gets stuck leaves its step here,
// and the assertion after the loop prints it.
enum VaultStep { V_DASH_IN, V_VAULT_START, V_VAULT, V_LANDED, V_RESTORED, V_WALK_ON, V_DONE };

// The starting values stand for "not seen". checkpoint and savedId start at different numbers, so
// they cannot match by default, but the -2 in blockerAfterRestore would pass the below-zero check,
// which is why reaching V_DONE is asserted first.
struct VaultSeen {
    int step = V_DASH_IN, stepStart = 0;
    int cover = -1, checkpoint = -1;
    float vaultYaw = 0.0f;
    bool boxEnteredInCover = false, heldDuringVault = false, savedAfterLanding = false;
    int savedId = -2;
    C3DVector landed, restored, walked;
    int blockerAfterRestore = -2;
};

}  // namespace

TEST_F(VaultCheckpointLoopTest, ACheckpointEnteredMidVaultRestoresTheSoldierWhereHeLandedFreeToMove) {
    setenv("LANG", "en_US.UTF-8", 1);
    using namespace datakit::sample;
    // The callback captures nothing, so it reaches the record through static storage; the
    // assignment below clears whatever an earlier run in the same process left.
    static VaultSeen seen;
    seen = VaultSeen();
    PlayLoop run;
    run.nullGL = true;
    run.onTurn = [](Main& game, int turn) {
        MC* mc = game.m_mc;
        if (mc == nullptr || game.m_state != GS_PLAY) return turn < 2000;
        if (turn < 10) return true;
        CheckPoint* box = StartCheckpoint(game);
        if (box == nullptr) return false;
        if (turn == 10) {
            mc->m_invulnerable = true;
            const float x = kPlayerStartX, y = kPlayerStartY - 50.0f;
            mc->m_pos->Set(x, y, mc->GetTerrainHeight(x, y, 0.0f, true, true));
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = 0.0f;  // east, at the sandbags
            mc->m_cameraPitch = 0.0f;
            box->m_enabled = false;  // laid over the sandbags once he is in their cover
            seen.checkpoint = box->m_levelIndex;
            // Set on turn 10, this makes turn 12 the step's t = 0; turn 11 gives -1 and is waited
            // out, so the new position has a turn to settle.
            seen.stepStart = turn + 2;
            return true;
        }
        const int t = turn - seen.stepStart;
        if (t < 0) return true;
        // The new step sees t = 0 on the following turn. Steps that press the button at t == 0
        // depend on this, since a start at the current turn would skip that value.
        auto next = [&](int step) {
            seen.step = step;
            seen.stepStart = turn + 1;
        };
        switch (seen.step) {
        case V_DASH_IN:
            if (t == 0) PressDash(game, true);
            // A cover entity alone is not enough: the step also waits until state 181 is over
            // before it lets go of the button and measures his position.
            if (mc->m_coverEntityIdx >= 0 && mc->m_state != 181) {
                PressDash(game, false);
                seen.cover = mc->m_coverEntityIdx;
                // A narrow box on the sandbags' middle line in front of him, reached only
                // on the way over them.
                CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(game.m_entities[seen.cover]);
                if (g == nullptr) return false;
                C3DVector const& c = *g->m_pos;
                seen.vaultYaw = mc->m_coverYaw;
                const float rad = seen.vaultYaw * 0.017453292f;
                // The offset to the sandbags' centre projected on his facing. At yaw 0 it is just
                // c.x - x, so the box takes the sandbags' x and keeps his own y.
                const float ahead = (c.x - mc->m_pos->x) * std::cos(rad) + (c.y - mc->m_pos->y) * std::sin(rad);
                box->m_pos->Set(mc->m_pos->x + ahead * std::cos(rad), mc->m_pos->y + ahead * std::sin(rad),
                                mc->m_pos->z);
                box->m_extent->Set(20.0f, 20.0f, 400.0f);
                // The box has moved and changed size, so its collision data is set up again before
                // it is enabled.
                box->InitCollisionData(Entity::COLLISION_BOX, box->m_pos, box->m_extent, 0.0f);
                box->m_enabled = true;
                seen.boxEnteredInCover = box->IsColliding(mc, true);
                next(V_VAULT_START);
            }
            // Each waiting step has 100 turns; running out ends the loop with the step unchanged.
            return t < 100;
        case V_VAULT_START:
            if (t == 10) PressDash(game, true);
            if (mc->m_state == kVaultState) {
                PressDash(game, false);
                next(V_VAULT);
            }
            return t < 100;
        case V_VAULT:
            if (mc->m_state == kVaultState) {
                // Rewritten on each turn he overlaps the box, so the last overlap decides. True
                // needs both a real crossing and a checkpoint still enabled at that point.
                if (box->IsColliding(mc, true)) seen.heldDuringVault = box->m_enabled;
                return t < 100;
            }
            seen.landed = *mc->m_pos;
            next(V_LANDED);
            return true;
        case V_LANDED:
            // Leaves turns 0 to 3 for the checkpoint to be taken; a taken checkpoint is recognised
            // by being disabled.
            if (t < 4) return true;
            seen.savedAfterLanding = !box->m_enabled;
            seen.savedId = game.m_savedCheckpointId;
            // Back to the checkpoint, as after a deadly fall.
            game.ReloadLastCheckpoint();
            next(V_RESTORED);
            return true;
        case V_RESTORED:
            if (t < 4) return true;
            seen.restored = *mc->m_pos;
            seen.blockerAfterRestore = mc->IsCollidingGeometry(kSolidKinds, -1);
            // The reload may leave him facing another way, so he is turned back to the vault's
            // direction and the dash leads on, away from the sandbags.
            mc->m_yaw = mc->m_bodyYaw = mc->m_bodyYawTarget = mc->m_cameraYaw = seen.vaultYaw;
            next(V_WALK_ON);
            return true;
        case V_WALK_ON:
            if (t == 0) PressDash(game, true);
            if (t == 30) {
                PressDash(game, false);
                seen.walked = *mc->m_pos;
                next(V_DONE);
                return false;
            }
            return true;
        default: return false;
        }
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_EQ(V_DONE, seen.step) << "stopped at step " << seen.step;
    EXPECT_FALSE(seen.boxEnteredInCover) << "the box must be out of his reach until he vaults";
    EXPECT_TRUE(seen.heldDuringVault) << "crossed mid-vault, the checkpoint waits for the landing";
    EXPECT_TRUE(seen.savedAfterLanding);
    EXPECT_EQ(seen.checkpoint, seen.savedId);
    // Restored where he landed, inside no solid.
    EXPECT_NEAR(seen.landed.x, seen.restored.x, 1.0f);
    // Only x and y are compared, so a small difference in height does not matter.
    EXPECT_NEAR(seen.landed.y, seen.restored.y, 1.0f);
    EXPECT_LT(seen.blockerAfterRestore, 0) << "restored inside solid " << seen.blockerAfterRestore << " at "
                                           << seen.restored.x << "," << seen.restored.y;
    // And he goes on.
    const float dx = seen.walked.x - seen.restored.x, dy = seen.walked.y - seen.restored.y;
    // Thirty turns of dash must cover more than 100 units, which a soldier stuck against a solid
    // would not.
    EXPECT_GT(std::sqrt(dx * dx + dy * dy), 100.0f);
}
