// The soldier's drawing as the GL sees it: when he is not drawn at all, the shader chosen,
// the muzzle light on his body, and that the texture unit, the forced shader and the depth
// range are left as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/OGLWrapper.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/weapons/Weapon.h"
#include "support/GLRecorder.h"
#include "support/MainFixture.h"

namespace {

// Records the GL calls of a single soldier draw as text lines and checks them by searching for a
// line, a prefix or a position. The fixture builds a soldier who would be drawn with the muzzle
// light on; each test then changes a few fields, and the drawing tests call Draw again. Render is
// always called with the same arguments, so a difference between two recordings comes from the
// fields set before it. The soldier borrows the fixture's weapon and definition, which is why they
// are taken away from him in a fixed order at the end.
const int kRifle = 0;
const int kClass20 = 9;          // a weapon row of class 20: no muzzle light
const int kAttackState = 2;
const int kFixedGunState = 187;
const int kFlakState = 278;

// Replaces the sniper view query with a plain flag, so a test can turn sniping on without setting
// up a scoped weapon.
class DrawnMC : public MC {
public:
    bool HasSniperInterface() override { return sniping; }
    bool sniping = false;
};

// A soldier of 300 states (state 2 an attack) holding a rifle that has just fired, seen
// in the third-person view; the game forces shader 7 before he is drawn.
class SoldierDraw : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        data.reset(new ActorData());
        data->m_variantCount = 2;
        data->m_partCount = 1;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) data->m_states[i] = new ActorState();
        data->m_states[kAttackState]->m_type = ActorState::TYPE_ATTACK;
        mc.reset(new DrawnMC());
        mc->m_actorData = data.get();
        mc->m_visible = true;
        mc->m_state = kAttackState;
        mc->m_alpha = 1.0f;
        weapon.reset(new Weapon(mc.get(), kRifle, Weapon::OWNER_PLAYER, 0));
        weapon->m_flashTimer = 100;
        slots[0] = weapon.get();
        // The array and the weapon in it belong to the fixture; the soldier just points at them
        // until TearDown takes them away.
        mc->m_weapons = slots;
        mc->m_weaponCount = 1;
        mc->m_currentWeapon = 0;
        game->m_player = mc.get();
        game->m_forcedShader = 7;
    }
    void TearDown() override {
        // Detached before the soldier is destroyed, so that his clean-up can't reach an array that
        // is a member of the fixture or a weapon that a unique_ptr frees.
        mc->m_weapons = nullptr;
        mc->m_weaponCount = 0;
        game->m_player = nullptr;
        // He goes while Entity::m_game still points at a live game; his definition stays alive
        // until the fixture itself is destroyed.
        mc.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // The GL calls of one draw.
    std::vector<std::string> Draw() {
        // Reset before the recorder exists, so each draw starts from the same wrapper data
        // whatever an earlier draw in the test left there.
        OGLResetWrapperData(true);
        GLRecorder gl;
        mc->Render(false, false, nullptr);
        return gl.Calls();
    }
    static bool Has(std::vector<std::string> const& calls, std::string const& line) {
        for (auto const& c : calls)
            if (c == line) return true;
        return false;
    }
    // Returns the last line that begins with the prefix, or an empty string when none does; a test
    // can therefore compare with "" to prove that a call was not made.
    static std::string Last(std::vector<std::string> const& calls, std::string const& prefix) {
        std::string found;
        for (auto const& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) found = c;
        return found;
    }

    // Gives -1 for a line that was not recorded, so comparing two positions with "greater than"
    // also fails when both lines are missing.
    static int LastIndex(std::vector<std::string> const& calls, std::string const& line) {
        int found = -1;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == line) found = static_cast<int>(i);
        return found;
    }

    static const int kStates = 300;
    Weapon* slots[1] = {};
    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<DrawnMC> mc;
    std::unique_ptr<Weapon> weapon;
};

TEST_F(SoldierDraw, NothingIsDrawnHiddenUnspawnedOnAGunOrSniping) {
    mc->m_modelVariant = 1;  // first person: the depth range shows every draw
    // This draw is the control: it proves that the soldier as set up does record calls, so an
    // empty recording below means that he was skipped.
    std::vector<std::string> calls = Draw();
    EXPECT_TRUE(Has(calls, "DepthRangef 0.00 0.60"));
    EXPECT_EQ("DepthRangef 0.00 1.00", Last(calls, "DepthRangef")) << "the full range is back";

    struct Case { char const* what; void (*set)(DrawnMC&); } const cases[] = {
        {"hidden", [](DrawnMC& m) { m.m_hidden = true; }},
        {"unspawned", [](DrawnMC& m) { m.m_state = Actor::STATE_UNSPAWNED; }},
        {"not visible", [](DrawnMC& m) { m.m_visible = false; }},
        {"fixed gun", [](DrawnMC& m) { m.m_state = kFixedGunState; }},
        {"flak gun", [](DrawnMC& m) { m.m_state = kFlakState; }},
        {"sniping", [](DrawnMC& m) { m.sniping = true; }}};
    for (auto const& c : cases) {
        DrawnMC& m = *mc;
        // All four fields go back to their drawable values first, so each row is refused for its
        // own reason alone.
        m.m_hidden = false;
        m.m_visible = true;
        m.sniping = false;
        m.m_state = kAttackState;
        c.set(m);
        EXPECT_TRUE(Draw().empty()) << c.what;
        EXPECT_EQ(7, game->m_forcedShader) << c.what;
    }
}

TEST_F(SoldierDraw, ShaderByOpacityAndMuzzleLight) {
    // The first argument is 0.5 in all four rows, so the shader number can follow nothing but the
    // two flags.
    struct Case { bool translucent, light; int id; } const cases[] = {
        {false, false, 36}, {false, true, 38}, {true, false, 32}, {true, true, 37}};
    for (auto const& c : cases) EXPECT_EQ(c.id, mc->SetShader(0.5f, c.translucent, c.light));
}

TEST_F(SoldierDraw, TheMuzzleLightShowsOnlyWhileFiringAndEverythingIsPutBack) {
    // The first row is lit and every other row changes exactly one of its fields, so each
    // condition is shown to be enough to put the light out.
    struct Case { char const* what; int state; int type; bool zoom; int flash; bool light; } const cases[] = {
        {"firing", kAttackState, kRifle, false, 100, true},
        {"flash over", kAttackState, kRifle, false, 0, false},
        {"not attacking", 0, kRifle, false, 100, false},
        {"zoomed", kAttackState, kRifle, true, 100, false},
        {"class 20", kAttackState, kClass20, false, 100, false}};
    for (auto const& c : cases) {
        mc->m_state = c.state;
        mc->m_inZoom = c.zoom;
        weapon->m_type = c.type;
        weapon->m_flashTimer = c.flash;
        std::vector<std::string> calls = Draw();
        EXPECT_EQ(c.light, Has(calls, "ActiveTexture 1")) << c.what;
        if (c.light) {
            // Compares the last positions of the two calls: a Disable followed by another Enable
            // would leave the larger index on the Enable and fail.
            EXPECT_GT(LastIndex(calls, "Disable 0xde1"), LastIndex(calls, "Enable 0xde1")) << "unit 1 is off again";
            EXPECT_EQ("ClientActiveTexture 0", Last(calls, "ClientActiveTexture"));
        }
        EXPECT_EQ(7, game->m_forcedShader) << c.what;
        EXPECT_EQ("", Last(calls, "DepthRangef")) << "the third-person view keeps the depth range";
    }
}

}  // namespace
