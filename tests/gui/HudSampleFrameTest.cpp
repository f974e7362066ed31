// One Mesa frame of the in-play HUD over the sample level: the sample data set's layouts,
// interface sprite, fonts and texts over the level's 3D pass. Coarse pixels at the places
// the layout gives: the move stick, the fire button and the weapon panel, each compared
// with the same frame drawn with the HUD hidden.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/CInputJoystick.h"
#include "game/entities/MCActor.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Objective.h"
#include "game/weapons/WeaponTypes.h"
#include "tests/game_scene/SampleLevelFrame.h"

namespace {

class HudSampleFrame : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        char const* data = getenv("CORVANE_TEST_DATA");
        ASSERT_TRUE(data != nullptr && data[0] != '\0');
        for (char const* name : {"TEXT_EN", "fonts", "gui", "sprites"}) {
            std::string const file = std::string(name) + ".bin";
            ASSERT_EQ(0, symlink((std::string(data) + "/" + file).c_str(), (m_dir.path() + file).c_str())) << name;
        }
        OGL2DAlloc();  // the 2D batch, as the boot makes it
        LoadSampleLevel(true, true);
        ASSERT_TRUE(game->LoadStringPack(0));
        game->LoadFonts(0);
        game->LoadGUIData();
        game->m_sprites = new Sprite*[Main::kSpriteSlots]();  // as the game's Init makes them
        game->LoadSpecificSprites(Main::k_generic_sprites, Main::k_generic_sprites);
        game->m_controlsLayout = 0;
        game->m_controlOpacity = 1.0f;
        game->LoadControls();
        game->InitControls();
        game->m_state = GS_PLAY;
        game->m_guiScreen = SCREEN_HUD;
    }
    // One frame of the player's view north from behind the start, the sticks at full
    // opacity (in play they fade in over ten paints).
    void Draw() {
        game->m_leftJoystick->m_alpha = 1.0f;
        game->m_rightJoystick->m_alpha = 1.0f;
        game->ClearShader(false);  // as the program's frame starts: the 2D pass left depth writes off
        DrawFrom(C3DVector(-800, -950, 200), C3DVector(-800, 0, 120));
    }
    int Centre(int item, int pos, int size) {
        GUILevel* hud = game->GetGuiLevel(SCREEN_HUD);
        return hud->GetParamValue(item, pos) + hud->GetParamValue(item, size) / 2;
    }
    static int Diff(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
};

}  // namespace

TEST_F(HudSampleFrame, StickFireButtonAndWeaponPanelAtTheirLayoutPlaces) {
    ASSERT_NE(nullptr, game->m_player);
    ASSERT_NE(nullptr, game->m_leftJoystick);
    // Move stick: area 20; fire button: area 8; weapon panel: item 13 (sample layout 16).
    int const stickX = Centre(20, GUILevel::PARAM_X, GUILevel::PARAM_W);
    int const stickY = Centre(20, GUILevel::PARAM_Y, GUILevel::PARAM_H);
    int const fireX = Centre(8, GUILevel::PARAM_X, GUILevel::PARAM_W);
    int const fireY = Centre(8, GUILevel::PARAM_Y, GUILevel::PARAM_H);
    int const panelX = Centre(13, GUILevel::PARAM_X, GUILevel::PARAM_W);
    int const panelY = Centre(13, GUILevel::PARAM_Y, GUILevel::PARAM_H);
    EXPECT_EQ(fireX, game->m_fireButtonX);
    EXPECT_EQ(fireY, game->m_fireButtonY);

    // The stick's knob at its centre; points off the centres, clear of the fire cross and
    // the panel's icon: the fire disc, the panel's plate.
    struct Spot {
        char const* what;
        int x, y;
    } const spots[] = {{"stick", stickX, stickY}, {"fire", fireX - 20, fireY - 20}, {"panel", panelX - 60, panelY - 15}};

    game->m_hudHidden = 1;
    Draw();
    Rgba bare[3];
    for (int i = 0; i < 3; ++i) bare[i] = View(spots[i].x, spots[i].y);
    Rgba const bareMiddle = View(240, 210);
    game->m_hudHidden = 0;
    Draw();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(spots[i].what);
        EXPECT_GT(Diff(View(spots[i].x, spots[i].y), bare[i]), 60) << "drawn over the scene";
    }
    Rgba const fire = View(spots[1].x, spots[1].y);
    EXPECT_GT(fire.r, fire.g + 80) << "the red fire button";
    // Elsewhere the scene shows through unchanged.
    EXPECT_LT(Diff(View(240, 210), bareMiddle), 10);
}

// The multiplayer score table lies over the HUD with its column headers from y 40, and the
// waiting line of a match not yet started runs along y 308: the top row (weapon strip, its
// plate, the scoreboard and pause buttons) ends above the one, the dash button above the other.
TEST_F(HudSampleFrame, TopRowAndDashButtonStandClearOfTheMultiplayerTexts) {
    int const headersTop = 40;
    ASSERT_NE(nullptr, game->m_fonts[0]);
    int const waitingTop = 308 - game->m_fonts[0]->GetHeight() / 2;
    Sprite* s0 = game->m_sprites[0];
    ASSERT_NE(nullptr, s0);
    GUILevel* hud = game->GetGuiLevel(SCREEN_HUD);
    auto painted = [&](int item) {
        GLTrect r;
        int const x = hud->GetParamValue(item, GUILevel::PARAM_X), y = hud->GetParamValue(item, GUILevel::PARAM_Y);
        int const anim = hud->GetParamValue(item, GUILevel::PARAM_ANIM);
        if (anim >= 0) {
            s0->GetAFrameRect(r, anim, 0, x, y, 0, 0, 0);
        } else {
            s0->GetFrameRect(r, hud->GetParamValue(item, GUILevel::PARAM_FRAME), x, y, 0, 0, 0);
        }
        return r;
    };
    EXPECT_LE(hud->GetParamValue(13, GUILevel::PARAM_Y) + hud->GetParamValue(13, GUILevel::PARAM_H), headersTop);
    GLTrect plate;
    s0->GetFrameRect(plate, 417, Centre(13, GUILevel::PARAM_X, GUILevel::PARAM_W),
                     Centre(13, GUILevel::PARAM_Y, GUILevel::PARAM_H), 0, 0, 0);
    EXPECT_LE(plate.y1, headersTop) << "the weapon plate";
    for (int item : {43, 82}) EXPECT_LE(painted(item).y1, headersTop) << "button graph " << item;
    for (int item = 49; item <= 53; ++item) EXPECT_LE(painted(item).y1, waitingTop) << "dash graph " << item;

    // A match's clock, along the top at the countdown's x, in the text font and in the title
    // font of its last 30 seconds, on its dark plate (its widest time and 4 px either side):
    // on neither the weapon plate nor the scoreboard button.
    int const clockX = hud->GetParamValue(69, GUILevel::PARAM_X);
    GLTrect const scoreboard = painted(82);
    unsigned short const widest[] = {'0', '0', ':', '0', '0'};
    for (int font : {0, 1}) {
        ASSERT_NE(nullptr, game->m_fonts[font]);
        int const w = game->m_fonts[font]->GetLineWidth(widest, 5) + 8;
        int const left = clockX - w / 2, right = clockX + (w + 1) / 2;
        SCOPED_TRACE(testing::Message() << "font " << font << ": the clock spans x " << left << " to " << right);
        EXPECT_GE(left, plate.x1) << "the weapon plate ends at x " << plate.x1;
        EXPECT_LE(right, scoreboard.x0) << "the scoreboard button starts at x " << scoreboard.x0;
    }
}

// Every weapon the panel can show has its own icon, fill bar and count marker in the sample
// interface sprite, all inside the weapon plate (frame 417, about the strip's centre) and the
// band the panel clips to (18 px in from either side), and no weapon class shares a frame
// with another, with the plate's own frames or with the score table's rank insignia.
TEST_F(HudSampleFrame, EachWeaponClassHasItsOwnPanelFramesOnThePlate) {
    Sprite* s0 = game->m_sprites[0];
    ASSERT_NE(nullptr, s0);
    GLTrect plate;
    s0->GetFrameRect(plate, 417, 0, 0, 0, 0, 0);
    int const top = plate.y0, bottom = plate.y1;
    std::map<int, int> owner;  // frame: the class whose panel uses it
    for (int f : {413, 415, 417, 418}) owner[f] = 0;
    for (int f = 458; f <= 463; ++f) owner[f] = -1;  // the rank insignia
    for (int type = 0; type < kWeaponTypes; ++type) {
        int const icon = WeaponTypeValue(type, WCOL_HUD_ICON);
        int const cls = WeaponTypeValue(type, WCOL_CLASS);
        if (icon < 0) continue;
        SCOPED_TRACE(type);
        ASSERT_LT(icon + 2, s0->GetNumberOfFrames());
        for (int f = icon; f <= icon + 2; ++f) {
            auto const known = owner.find(f);
            EXPECT_TRUE(known == owner.end() || known->second == cls) << "frame " << f << " is also class "
                                                                    << known->second << "'s";
            owner[f] = cls;
        }
        for (int f = icon; f <= icon + 1; ++f) {
            GLTrect r;
            s0->GetFrameRect(r, f, 0, 0, 0, 0, 0);
            EXPECT_GE(r.x0, -75 + 18) << "frame " << f;
            EXPECT_LE(r.x1, 75 - 18) << "frame " << f;
            EXPECT_GE(r.y0, top) << "frame " << f;
            EXPECT_LE(r.y1, bottom) << "frame " << f;
            EXPECT_GT(r.x1 - r.x0, 1) << "frame " << f << " has a picture";
        }
        GLTrect q;  // where the counts end: on the plate
        s0->GetFModuleRect(q, icon + 2, 0, 0, 0, 0, 0, 0);
        EXPECT_LE(q.x1, 75 - 18);
        EXPECT_GT(q.y1, top + 12) << "a line of text fits above it";
        EXPECT_LE(q.y1, bottom);
    }
}

// The score table draws a player's rank insignia (frames 458 to 463) at the left of his row:
// each is the small insignia just right of and below its anchor, nothing wider.
TEST_F(HudSampleFrame, TheRankInsigniaAreSmallBadgesAtTheirAnchor) {
    Sprite* s0 = game->m_sprites[0];
    ASSERT_NE(nullptr, s0);
    for (int rank = 0; rank < 6; ++rank) {
        GLTrect r;
        s0->GetFrameRect(r, 458 + rank, 0, 0, 0, 0, 0);
        EXPECT_EQ(-5, r.x0) << "rank " << rank;
        EXPECT_EQ(-2, r.y0) << "rank " << rank;
        EXPECT_LE(r.x1 - r.x0, 12) << "rank " << rank;
        EXPECT_LE(r.y1 - r.y0, 12) << "rank " << rank;
    }
}

// The objectives' 2D markers hang over the point they mark (the target raised by the
// objective's height): centred on it, their tip on it, nothing of them below it.
TEST_F(HudSampleFrame, ObjectiveMarkersHangOverTheirPoint) {
    Sprite* s0 = game->m_sprites[0];
    ASSERT_NE(nullptr, s0);
    for (int type = 0; type < Objective::kTypes; ++type) {
        int const frame = Objective::OBJECTIVE_PARAMS[type][1];
        if (frame < 0) continue;
        SCOPED_TRACE(type);
        GLTrect r;
        s0->GetFrameRect(r, frame, 0, 0, 0, 0, 0);
        EXPECT_EQ(0, r.y1) << "its foot on the point";
        EXPECT_GE(r.y1 - r.y0, 16);
        EXPECT_LE(r.x0 + r.x1 < 0 ? -(r.x0 + r.x1) : r.x0 + r.x1, 1) << "centred";
    }
}

// A speaker's name is set from the edge of his portrait's first piece, rightwards on the left
// side and leftwards on the right (up to 78 pixels wide): in each of the message box's four
// places it stays on the screen and off every piece of the portrait at its height, except the
// plate it stands on. Every named face brings that plate, wide enough for the name and tall
// enough for two lines, so the name reads on a light sky as well as on the ground.
TEST_F(HudSampleFrame, SpeakerNamesStandOnTheirPlateBesideTheirFaces) {
    Sprite* s0 = game->m_sprites[0];
    ASSERT_NE(nullptr, s0);
    ASSERT_NE(nullptr, game->m_fonts[0]);
    int const lines = 2 * game->m_fonts[0]->GetHeight();
    GUILevel* hud = game->GetGuiLevel(SCREEN_HUD);
    auto x = [&](int item) { return hud->GetParamValue(item, GUILevel::PARAM_X); };
    struct Side {
        int frame, boxX;
        bool right;
    } const sides[] = {{177, x(71), false}, {177, x(72), false}, {384, 480 - x(71), true}, {384, x(73), true}};
    for (Side const& side : sides) {
        for (int face = 0; face < 10; ++face) {
            bool const named = face < 8;
            int const portrait = side.frame + 2 + face;
            SCOPED_TRACE(testing::Message() << "frame " << portrait << " at x " << side.boxX);
            GLTrect first;
            s0->GetFModuleRect(first, portrait, 0, 0, 0, 0, 0, 0);
            int const edge = side.boxX + first.x1;
            int const from = side.right ? edge - 78 : edge;
            int const to = side.right ? edge : edge + 78;
            EXPECT_GE(from, 0);
            EXPECT_LE(to, 480);
            int const nameY = (first.y0 + first.y1) / 2;
            int plates = 0;
            for (int m = 0; m < s0->GetNumberOfFModules(portrait); ++m) {
                GLTrect piece;
                s0->GetFModuleRect(piece, portrait, m, 0, 0, 0, 0, 0);
                if (nameY < piece.y0 || nameY > piece.y1) continue;
                bool const plate = side.boxX + piece.x0 <= from && side.boxX + piece.x1 >= to &&
                                   piece.y0 <= nameY - lines / 2 && piece.y1 >= nameY + lines / 2;
                if (plate) {
                    ++plates;
                    continue;
                }
                int const overlap = std::min(to, side.boxX + piece.x1) - std::max(from, side.boxX + piece.x0);
                EXPECT_LE(overlap, 1) << "the name over piece " << m;
            }
            EXPECT_EQ(named ? 1 : 0, plates) << "face " << face;
        }
    }
}
