// An enemy's hit tilts and pushes a target that takes hit recoil: a hit from the front pushes
// it back along its own axis and lifts its nose, a hit from the side rolls it without a push.
#include <cmath>

#include "tests/game_entities/NPCArenaFixture.h"

namespace {

using namespace arena;

// A target with the hit recoil of a vehicle.
class Armoured : public Npc {
public:
    using Npc::Npc;
    bool hasHitRecoil() override { return true; }
    float getMaxHitRecoil() override { return 25.0f; }
    float getMaxHitPitch() override { return 4.0f; }
    float getMaxHitRoll() override { return 3.0f; }
};

class NPCHitRecoil : public Arena {
protected:
    // An armoured target at the origin facing `yaw`, and a shooter at (x, y) whose next shot
    // hits it if `hits`.
    void Fire(float yaw, float x, float y, int weaponClass, bool hits) {
        target = Add(new Armoured(data.get(), static_cast<int>(table.size())));
        target->Init();
        target->m_state = kIdle;
        target->m_life = 1000;
        target->m_pos->Set(0.0f, 0.0f, 0.0f);
        target->m_yaw = yaw;
        Npc* shooter = Spawned(x, y, weaponClass);
        shooter->m_target = target->m_levelIndex;
        for (int& bits : shooter->m_shootSequence) bits = hits ? 0xF : 0;
        shooter->m_shotsToNextBit = 0;
        EXPECT_EQ(hits, shooter->HurtTarget(-10));
    }
    Armoured* target = nullptr;
};

TEST_F(NPCHitRecoil, AHitPushesAndTiltsByWhereItCameFrom) {
    struct Case {
        char const* what;
        float yaw, x, y;
        int weaponClass;
        bool hits;
        float pushX, pushY, pitch, roll;
    };
    Case const cases[] = {
        {"from the front", 0, 300, 0, 1, true, -25, 0, 4, 0},
        {"from behind", 0, -300, 0, 1, true, 25, 0, -4, 0},
        {"from the left", 0, 0, 300, 1, true, 0, 0, 0, 3},
        {"from the right", 0, 0, -300, 1, true, 0, 0, 0, -3},
        {"from the front, facing +y", 90, 0, 300, 1, true, 0, -25, 4, 0},
        {"from the front-left, facing +y", 90, -300, 300, 1, true, 0, -25 * std::sqrt(0.5f), 4 * std::sqrt(0.5f),
         3 * std::sqrt(0.5f)},
        {"a bazooka shell", 0, 300, 0, 3, true, 0, 0, 0, 0},
        {"a miss", 0, 300, 0, 1, false, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(RowOfClass(c.weaponClass), 0);
        Fire(c.yaw, c.x, c.y, c.weaponClass, c.hits);
        EXPECT_NEAR(c.pushX, target->m_push.x, 1e-3f);
        EXPECT_NEAR(c.pushY, target->m_push.y, 1e-3f);
        EXPECT_NEAR(c.pitch, target->m_hitRecoilPitch, 1e-3f);
        EXPECT_NEAR(c.roll, target->m_hitRecoilRoll, 1e-3f);
    }
}

TEST_F(NPCHitRecoil, HitsAddUpOnThePushAlreadyThere) {
    Fire(0.0f, 300.0f, 0.0f, 1, true);
    target->m_push.Set(5.0f, 7.0f, 0.0f);
    Npc* second = Spawned(300.0f, 0.0f);
    second->m_target = target->m_levelIndex;
    for (int& bits : second->m_shootSequence) bits = 0xF;
    second->m_shotsToNextBit = 0;
    ASSERT_TRUE(second->HurtTarget(-10));
    EXPECT_NEAR(-20.0f, target->m_push.x, 1e-3f);
    EXPECT_NEAR(7.0f, target->m_push.y, 1e-3f);
    EXPECT_NEAR(8.0f, target->m_hitRecoilPitch, 1e-3f);
}

}  // namespace
