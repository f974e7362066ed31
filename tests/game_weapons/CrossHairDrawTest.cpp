// The player's crosshair on the HUD sprite: the scalable frame growing with the cooldown,
// the colours of the target states, the passes of grenades and sniper rifles, and the drawn
// crosshair of a match with its radius.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Sprite.h"
#include "game/entities/MCActor.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "support/RecordingSprite.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

const int kRifle = 0;    // crosshair kind 0: frame 140, largest 2.0, span 400, radius 10, widening 2.0
const int kSniper = 3;
const int kGrenade = 7;
const int kLowCoverState = 30;

// The player's own crosshair drawing is emptied, so what the sprite records comes from the
// weapon's RenderCrossHair.
class AimPlayer : public MCActor {
public:
    AimPlayer() : MCActor(KIND_SOLDIER, 1) {}
    void RenderCrossHair(bool) override {}
};

// A sprite of `frames` frames, frame f being module f (1 x 1).
void LoadFrameSprite(Sprite& sprite, int frames) {
    // Frame f holds one placed module, which is module f, so the module number recorded for a draw
    // is also the frame number. The tests can then compare frame numbers directly.
    datakit::SpriteDef d;
    // Module numbers run up to 519 here, more than one byte can hold.
    d.flags = SPRITE_WIDE_INDICES;
    for (int f = 0; f < frames; ++f) {
        d.modules.push_back({f, 0, 1, 1});
        d.fmodules.push_back({f, 0, 0, 0});
        d.frames.push_back({1, f});
        d.moduleIndices.push_back({1});
    }
    d.palettes = {{0x00000000u, 0xFFFFFFFFu}};
    // The sprite is written out as a resource and read back, so it passes through the real loader.
    datakit::Bytes bytes = datakit::SpriteResource(d);
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    sprite.Load(in);
}

class CrossHairDraw : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->m_multiplayerMode = 0;
        // The count has to stay above the highest frame the tests expect, which is 515.
        LoadFrameSprite(hud, 520);
        // Only sprite slot 0 is filled, the one the crosshair is drawn from; the other entries are
        // null.
        sprites[0] = &hud;
        game->m_sprites = sprites;
        player.reset(new AimPlayer());
        game->m_player = player.get();
        Arm(kRifle);
        // The aim point is static and shared by all weapons. Each expected position below is
        // measured from (240, 160).
        Weapon::m_crossHairPos2dX = 240.0f;
        Weapon::m_crossHairPos2dY = 160.0f;
    }
    void TearDown() override {
        // The sprite table, the weapon array and the weapon belong to the fixture, so they are
        // detached before the player and the game are destroyed and neither can reach them while
        // being torn down.
        game->m_sprites = nullptr;
        player->m_weapons = nullptr;
        player->m_weaponCount = 0;
        game->m_player = nullptr;
        player.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // Replaces the weapon and points the player's single slot at the new one. The old weapon is
    // destroyed here, so a pointer to it must not be kept across a call.
    void Arm(int type) {
        weapon.reset(new Weapon(player.get(), type, Weapon::OWNER_PLAYER, 0));
        slots[0] = weapon.get();
        player->m_weapons = slots;
        player->m_weaponCount = 1;
        player->m_currentWeapon = 0;
    }
    std::vector<Drawn> Draw(bool mainPass) {
        // The record is cleared first, so the result holds the draws of this one pass.
        hud.drawn.clear();
        weapon->RenderCrossHair(mainPass);
        return hud.drawn;
    }

    RecSprite hud;
    Sprite* sprites[Main::kSpriteSlots] = {};
    Weapon* slots[1] = {};
    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<AimPlayer> player;
    std::unique_ptr<Weapon> weapon;
};

TEST_F(CrossHairDraw, TheScalableFrameGrowsWithTheCooldownInTheTargetColour) {
    // The scale is 1 + cooldown / 400, so 110 gives 1.275. The frames are not evenly spaced in
    // scale: 0.0375 above normal is already one size up, 0.075 is two, but 0.275 only four. A new
    // case therefore cannot be worked out by proportion.
    struct Case { int cooldown; int state; int frame; int colour; } const cases[] = {
        {0, Weapon::TARGETING_NONE, 140, 0xFFC324},
        {110, Weapon::TARGETING_LOCKED, 144, 0xFF0000},  // scale 1.275 right after a shot
        {30, Weapon::TARGETING_ALLY, 142, 0x00E900},     // 1.075
        {15, Weapon::TARGETING_FAR, 141, 0xF7700E},      // 1.0375
        {10, Weapon::TARGETING_NONE, 140, 0xFFC324}};    // 1.025: not yet the next size
    for (auto const& c : cases) {
        weapon->m_cooldown = c.cooldown;
        weapon->m_crossHairState = static_cast<uint8_t>(c.state);
        std::vector<Drawn> d = Draw(true);
        ASSERT_EQ(1u, d.size()) << c.cooldown;
        EXPECT_EQ(c.frame, d[0].module) << c.cooldown;
        EXPECT_EQ(c.colour, d[0].colour) << c.cooldown;
        EXPECT_EQ(240, d[0].x);
        EXPECT_EQ(160, d[0].y);
        // A tint left set would also colour whatever is drawn next from the same HUD sprite.
        EXPECT_EQ(-1, hud.GetConstColor()) << "the tint is reset";
    }
}

TEST_F(CrossHairDraw, GrenadesDrawInTheOtherPassSniperRiflesNever) {
    // SetUp armed the rifle, which draws in the main pass alone. The grenade does the reverse, so
    // running both passes draws either crosshair exactly once.
    EXPECT_EQ(1u, Draw(true).size());
    EXPECT_TRUE(Draw(false).empty());
    Arm(kGrenade);
    EXPECT_TRUE(Draw(true).empty());
    EXPECT_EQ(1u, Draw(false).size());
    Arm(kSniper);
    EXPECT_TRUE(Draw(true).empty());
    EXPECT_TRUE(Draw(false).empty());
}

TEST_F(CrossHairDraw, AMatchDrawsTheCrosshairFromArmsAtTheSpreadRadius) {
    // The multiplayer mode is what switches from the scalable frame to separate arms.
    game->m_multiplayerMode = 1;
    // A spread of 4000 doubles the radius from 10 to 20. Cover takes off about a third, 10 to 6
    // and 20 to 13; the ratios differ slightly because the radius is a whole number.
    struct Case { bool cover; int spread; int radius; } const cases[] = {
        {false, 0, 10}, {false, 4000, 20}, {true, 0, 6}, {true, 4000, 13}};
    for (auto const& c : cases) {
        player->m_state = c.cover ? kLowCoverState : 0;
        weapon->m_spread = c.spread;
        EXPECT_EQ(c.radius, weapon->GetCustomCrossHairRadius()) << c.cover << " " << c.spread;
        std::vector<Drawn> d = Draw(true);
        // The draw order is part of the check: entry 0 is an arm moved along x, entry 2 one moved
        // along y, and in cover the dot comes last, after the four arms.
        ASSERT_EQ(c.cover ? 5u : 4u, d.size());
        EXPECT_EQ(494, d[0].module);
        EXPECT_EQ(240 + c.radius, d[0].x);
        EXPECT_EQ(495, d[2].module);
        EXPECT_EQ(160 + c.radius, d[2].y);
        if (c.cover) {
            EXPECT_EQ(515, d[4].module) << "the centre dot in cover";
        }
    }
}

}  // namespace
