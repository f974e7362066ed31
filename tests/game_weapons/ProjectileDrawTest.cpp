// What the sorted draw of projectiles and muzzle flashes places: only live, visible
// projectiles of full pool slots, nothing while effects are hidden for debugging, and the
// forced shader put back after each.
#include "game/scene/SceneObject.h"
#include "tests/game_weapons/PoolFixture.h"

namespace {

// Tells what was drawn by a side effect: drawing a projectile or flash moves its shared scene
// object to the position drawn. The tests fill pool slots or the flash queue by hand, run the
// render call and read that object's position. The forced shader is preset to 7, so a draw that
// fails to restore it shows up.
const int kRifle = 0;
const int kTracerModel = 6;

class ProjectileDraw : public PoolTest {
protected:
    void SetUp() override {
        PoolTest::SetUp();
        game->m_projectileObjects[kTracerModel] = &tracer;
        game->m_forcedShader = 7;
    }
    void TearDown() override {
        // The entry points at a member of this fixture, so it is cleared while the game still
        // exists; the base TearDown destroys the game.
        game->m_projectileObjects[kTracerModel] = nullptr;
        PoolTest::TearDown();
    }
    // Makes a projectile that is ready to draw but leaves the slot's full flag alone, since that
    // flag is one of the conditions under test.
    Bullet& Slot(int i, float x) {
        Bullet& b = Bullet::m_bulletPool[i];
        b.m_weaponType = kRifle;
        b.m_visual = kTracerModel;
        b.m_alive = b.m_visible = true;
        b.m_pos.Set(x, 0.0f, 0.0f);
        return b;
    }
    SceneObject tracer;
};

TEST_F(ProjectileDraw, OnlyLiveVisibleProjectilesOfFullSlotsArePlaced) {
    struct Case { char const* what; bool full, alive, visible, debugHidden; bool placed; } const cases[] = {
        {"live", true, true, true, false, true},       {"stale slot", false, true, true, false, false},
        {"spent", true, false, true, false, false},     {"unseen", true, true, false, false, false},
        {"effects hidden", true, true, true, true, false}};
    for (auto const& c : cases) {
        // Reset for every case, or the 300 left by an earlier draw would pass for a new one; -1
        // afterwards means nothing was placed.
        tracer.m_objPos.Set(-1.0f, -1.0f, -1.0f);
        Bullet& b = Slot(5, 300.0f);
        Bullet::m_bulletPoolFullSlot[5] = c.full;
        b.m_alive = c.alive;
        b.m_visible = c.visible;
        game->m_debugSwitches[2] = c.debugHidden;
        Bullet::RenderBulletPool();
        EXPECT_EQ(c.placed ? 300.0f : -1.0f, tracer.m_objPos.x) << c.what;
        EXPECT_EQ(7, game->m_forcedShader) << c.what;
    }
    game->m_debugSwitches[2] = false;
}

TEST_F(ProjectileDraw, QueuedFlashesAreDrawnInOrderAndTheShaderPutBack) {
    // The trailing parentheses set all entries to null, so the rifle's row is the one with an
    // object.
    game->m_weaponObjects = new SceneObject*[kWeaponTypes]();
    SceneObject flash;
    // Both flashes share this one object, so it keeps the position of the later draw: 20 if the
    // queue order holds, 10 if it is reversed.
    game->m_weaponObjects[kRifle] = &flash;
    Muzzle first, second;
    first.StartMuzzle(kRifle, C3DVector(10.0f, 0.0f, 0.0f), 0.0f, 100, true);
    second.StartMuzzle(kRifle, C3DVector(20.0f, 0.0f, 0.0f), 0.0f, 100, true);
    Muzzle::InitMuzzlesList();
    first.AddToRenderList();
    second.AddToRenderList();
    Muzzle::RenderMuzzlesList();
    EXPECT_EQ(20.0f, flash.m_objPos.x) << "the last queued is drawn last";
    EXPECT_EQ(7, game->m_forcedShader);
    // The queue still points at the two local flashes and is static, so it is emptied before they
    // go out of scope.
    Muzzle::InitMuzzlesList();
    delete[] game->m_weaponObjects;
    game->m_weaponObjects = nullptr;
}

}  // namespace
