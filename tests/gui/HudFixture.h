/*
 * Puts a game in play with a fake soldier and a recording interface sprite, so that a test can set
 * conditions, run the HUD and read back what it drew or asked for. SetUp loads the layout and the
 * sprite and then calls Fresh, which gives the game a new soldier and resets the HUD; a test may
 * call Fresh again between cases. Frame runs one update: the soldier's flags answer its queries,
 * and his lists and counters collect its requests. The game holds plain pointers to the soldier,
 * cinematics and match kept here, so TearDown takes them out first.
 */
#pragma once
// The in-play HUD over the sample layout 16: a game object in play with a soldier whose
// answers the tests set, recording sprites for the interface sprite and the fonts.
#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/gui/CinematicMgr.h"
#include "game/net/NetworkGame.h"
#include "engine/SpriteFormat.h"
#include "game/weapons/Weapon.h"
#include "gui/GuiFixture.h"
#include "tools/datakit/content/SampleHud.h"

// A soldier whose HUD queries answer what the test sets and whose requests are counted.
class HudSoldier : public MC {
public:
    void RenderCrossHair(bool) override {}
    void SetState(int state, float) override { m_state = state; }
    void SetCamera(int, int) override {}
    bool ShowIGMGrenade() override { return grenade; }
    bool ShowIGMFlare() override { return flare; }
    bool ShowIGMThrowBack() override { return throwBack; }
    bool CanShowZoom() override { return zoom; }
    bool CanEnterCrouch() override { return crouch; }
    bool CanExitCrouch() override { return stand; }
    bool CanDash() override { return dash; }
    bool CanClimbTank() override { return false; }
    bool IsInSniperZoom() override { return sniper; }
    bool IsInMeleeNoReact() override { return false; }
    bool IsGlider() override { return glider; }
    bool CanSwitchWeapon() override { return switchable; }
    // Logs the direction and reports false, so a test sees each request while the weapon slots
    // stay as they were.
    bool TryChangeWeapon(int, int direction) override {
        changes.push_back(direction);
        return false;
    }
    void SetDashMode(bool held) override { dashModes.push_back(held); }
    bool TryEnterThrowGrenade(bool back) override {
        throws.push_back(back);
        return true;
    }
    void EnterOrExitCrouch() override { ++crouches; }
    void EnterZoom() override { ++zoomIns; }
    // A fixed three, which GrenadeCountInFiguresTint looks for as the glyph 3.
    int GetGrenadeCount() override { return 3; }
    void PaintSniper() override {}
    void PaintHurt() override {}

    bool grenade = true, flare = false, throwBack = false, zoom = true, crouch = true, stand = false;
    bool dash = true, sniper = false, glider = false, switchable = true;
    std::vector<int> changes;
    std::vector<bool> dashModes;
    std::vector<bool> throws;
    int crouches = 0, zoomIns = 0;
};

class HudTest : public GuiTest {
public:
    void SetUp() override {
        GuiTest::SetUp();
        SetLayout(SCREEN_HUD, sample_hud::HudLayout());
        std::vector<std::vector<int>> anims;
        // Animation a shows frame a twice, so a graph played as animation 43 is recorded as module
        // 43, just like frame 43.
        for (int a = 0; a < 140; ++a) anims.push_back({a, a});
        WideSlot(0, 600, anims);  // past the weapons' panel frames (520 to 579)
        Entity::m_game = game.get();
        // Kept because Multiplayer swaps in the test's own match; Fresh and TearDown put this one
        // back.
        ownNet = game->m_networkGame;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_stateCount = 400;
        data->m_states = new ActorState*[400];
        for (int i = 0; i < 400; ++i) data->m_states[i] = new ActorState();
        Fresh();
    }
    // A new soldier on foot in single-player play, the HUD reset.
    void Fresh() {
        // Cleared first, since the reset below destroys the previous soldier and the game would
        // still point at him.
        game->m_player = game->m_mc = nullptr;
        cinematics.m_running = false;
        game->m_levelEnded = 0;
        game->m_multiplayerMode = 0;
        game->m_networkGame = ownNet;
        game->m_levelId = 0;
        game->m_controlsFlags = 0;
        game->m_leftHanded = 0;
        // The match object outlives a call to Fresh and only its helper flags are cleared here, so
        // a test that loops over cases must set the other match values itself.
        for (bool& h : net.m_helperAvailable) h = false;
        soldier.reset(new HudSoldier());
        soldier->m_actorData = data.get();
        soldier->m_life = 100;
        soldier->m_weapons = new Weapon*[2]();
        soldier->m_weapons[0] = new Weapon(soldier.get(), 1, Weapon::OWNER_PLAYER, 0);
        soldier->m_weapons[1] = new Weapon(soldier.get(), 0, Weapon::OWNER_PLAYER, 1);
        soldier->m_weaponCount = 2;
        soldier->m_currentWeapon = 0;
        soldier->m_previousWeapon = 1;
        game->m_player = soldier.get();
        game->m_mc = soldier.get();
        game->m_state = GS_PLAY;
        game->m_guiScreen = SCREEN_HUD;
        game->m_controlsLayout = 0;
        game->m_controlOpacity = 1.0f;
        game->m_cinematicMgr = &cinematics;
        // Last, so that the reset runs with the soldier, the screen and the control scheme above
        // already in place.
        game->InitIGNormal();
    }
    void TearDown() override {
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_cinematicMgr = nullptr;
        game->m_networkGame = ownNet;
        game->m_multiplayerMode = 0;
        soldier.reset();
        Entity::m_game = nullptr;
        GuiTest::TearDown();
    }

    // Slot n: a recording sprite whose frame f paints module f, with wide indices so that
    // frames above 255 keep their number.
    RecSprite& WideSlot(int n, int frames, std::vector<std::vector<int>> const& anims) {
        datakit::SpriteDef d;
        d.flags = SPRITE_WIDE_INDICES;
        for (int f = 0; f < frames; ++f) {
            d.modules.push_back({f, 0, 1, 1});
            d.fmodules.push_back({f, 0, 0, 0});
            // One part per frame, starting at part f: frame 417 holds part 417, which names module
            // 417.
            d.frames.push_back({1, f});
            d.moduleIndices.push_back({1});
        }
        for (auto const& anim : anims) {
            // The pair is the length and the start. The start is the number of entries so far, so
            // it must be read before the loop below appends: with two frames each, animation 3
            // becomes {2, 6}.
            d.anims.push_back({static_cast<int>(anim.size()), static_cast<int>(d.aframes.size())});
            for (int frame : anim) d.aframes.push_back({frame, 1, 0, 0, 0});
        }
        d.palettes = {{0x00000000u, 0xFFFFFFFFu}};
        datakit::Bytes bytes = datakit::SpriteResource(d);
        BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
        slotSprites[n].Load(in);
        // The game gets a bare pointer; the sprite itself stays with the fixture.
        game->m_sprites[n] = &slotSprites[n];
        return slotSprites[n];
    }
    int Kind(int item) { return L(SCREEN_HUD)->GetParamValue(item, GUILevel::PARAM_KIND); }
    bool Shown(int area) { return Kind(area) == GUILevel::KIND_TOUCH_AREA; }
    int Param(int item, int param) { return L(SCREEN_HUD)->GetParamValue(item, param); }
    int Initial(int item, int param) { return L(SCREEN_HUD)->GetInitialParamValue(item, param); }
    bool Visible(int graph) { return Param(graph, GUILevel::PARAM_VISIBLE) != 0; }
    // Centre of an area of layout 16 as it is now.
    int Cx(int area) { return Param(area, GUILevel::PARAM_X) + Param(area, GUILevel::PARAM_W) / 2; }
    int Cy(int area) { return Param(area, GUILevel::PARAM_Y) + Param(area, GUILevel::PARAM_H) / 2; }
    // One HUD update as a frame of play.
    void Frame() {
        Begin();
        game->UpdateIGNormal(true);
        End();
    }
    void Multiplayer(bool factions) {
        game->m_networkGame = &net;
        game->m_multiplayerMode = 1;
        // Type 0 is used for a match with factions, 2 for one without.
        net.SetType((!factions) ? 2 : 0);
    }

    std::unique_ptr<ActorData> data;
    std::unique_ptr<HudSoldier> soldier;
    CinematicMgr cinematics;
    // A match whose helpers are available as the test says (HUD items 34..36).
    struct HelperNet : NetworkGame {
        // Item 34 reads flag 0 and item 36 flag 2; the range test comes first so that other items
        // never index the array.
        bool CanUseHelper(int item) override { return item >= 34 && item < 37 && m_helperAvailable[item - 34]; }
        bool m_helperAvailable[3] = {};
    };
    HelperNet net;
    NetworkGame* ownNet = nullptr;
};
