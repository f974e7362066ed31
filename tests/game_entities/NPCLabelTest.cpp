// The label above a computer-controlled actor, drawn with a recording font and HUD sprite:
// the debug label, a multiplayer player's name in the team colour with its rank, side and
// blinking status.
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GameLink.h"
#include "game/net/NetworkGame.h"
#include "platform/BufferStream.h"
#include "support/RecordingSprite.h"
#include "tests/game_entities/NPCArenaFixture.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

using namespace arena;

// A camera that puts every point in front of it: w = 200.
void FarCamera(C3DMatrix44* m, int* orientation) {
    m->SetIdentity();
    // The other terms of w stay zero from the identity, so w does not depend on where the actor
    // stands.
    m->m[15] = 200.0f;
    *orientation = 4;
}

class Net : public NetworkGame {
public:
    // Slot -1 is the local player and 3 the labelled one. Any other slot gives null, which the end
    // of the name test relies on.
    LabelPlayer const* GetLabelPlayer(int slot) override {
        if (slot == -1) return &me;
        return slot == 3 ? &other : nullptr;
    }
    LabelPlayer me, other;
};

class NPCLabel : public Arena {
protected:
    void SetUp() override {
        Arena::SetUp();
        std::vector<datakit::GlyphBitmap> glyphs;
        // One solid glyph, 4 wide and 10 high, for each character from 32 to 126, so glyph number
        // is character code minus 32.
        for (int c = 32; c < 127; ++c) glyphs.push_back({4, std::vector<uint8_t>(40, 1)});
        datakit::Bytes bytes = datakit::FontSprite(glyphs, 10, 1, 4, 2);
        map.assign(256, static_cast<char>(255));
        // 'A' (65) maps to glyph 33, and Text() adds the 32 back. The space keeps 255 like the
        // characters outside the range.
        for (int c = 33; c < 127; ++c) map[c] = static_cast<char>(c - 32);
        BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
        glyphSprite.Load(in);
        font.Init(glyphSprite, &map[0], 256, 1, 4, 2, 10);
        ownFont = game->m_fonts[0];
        game->m_fonts[0] = &font;
        game->m_textFontSprite = &glyphSprite;
        datakit::SpriteDef d;
        d.flags = SPRITE_WIDE_INDICES;
        // Frame f holds the single module f, so a recorded module number is also the frame number.
        // The numbers run to 519, more than a byte holds, hence the wide indices.
        for (int f = 0; f < 520; ++f) {
            d.modules.push_back({f, 0, 1, 1});
            d.fmodules.push_back({f, 0, 0, 0});
            d.frames.push_back({1, f});
            d.moduleIndices.push_back({1});
        }
        d.palettes = {{0x00000000u, 0xFFFFFFFFu}};
        datakit::Bytes hudBytes = datakit::SpriteResource(d);
        BufferStream hin(1, static_cast<int>(hudBytes.size()), hudBytes.data());
        hud.Load(hin);
        // slots stays null when the game already has an array, which tells TearDown whether there
        // is one to free.
        if (game->m_sprites == nullptr) game->m_sprites = slots = new Sprite*[Main::kSpriteSlots]();
        ownHud = game->m_sprites[0];
        game->m_sprites[0] = &hud;
        g_gameLink.cameraProjection = FarCamera;

        npc = Spawned(100.0f, 0.0f);
        model = new GLObjAnimation3D(nullptr, nullptr);
        npc->m_models = new GLObjAnimation3D**[1];
        npc->m_models[0] = new GLObjAnimation3D*[1]{model};
    }
    // Undoes SetUp before the base class tears down the game and the actor, both of which are
    // still used here. m_models is nulled so that no pointer to the freed arrays remains in the
    // actor.
    void TearDown() override {
        delete model;
        delete[] npc->m_models[0];
        delete[] npc->m_models;
        npc->m_models = nullptr;
        g_gameLink.cameraProjection = nullptr;
        // Put back before the slot array may be deleted, since this writes into it.
        game->m_sprites[0] = ownHud;
        if (slots != nullptr) {
            game->m_sprites = nullptr;
            delete[] slots;
        }
        game->m_fonts[0] = ownFont;
        game->m_textFontSprite = nullptr;
        // A test that never called UseNet has no saved pointer, and restoring unconditionally
        // would overwrite the game's own with null.
        if (game->m_networkGame == &net) game->m_networkGame = ownNet;
        game->m_multiplayerMode = 0;
        Arena::TearDown();
    }
    // Turns the recorded glyph modules back into characters, in drawing order.
    std::string Text() {
        std::string out;
        for (Drawn const& d : glyphSprite.drawn) out.push_back(static_cast<char>(d.module + 32));
        return out;
    }
    std::vector<int> Frames() {
        std::vector<int> out;
        for (Drawn const& d : hud.drawn) out.push_back(d.module);
        return out;
    }
    // Switches the actor from a debug label to a player's name: a name id of -2 with multiplayer
    // on, and net slot 3, which Net answers with `other`.
    void UseNet() {
        ownNet = game->m_networkGame;
        game->m_networkGame = &net;
        game->m_multiplayerMode = 1;
        npc->m_nameTextId = -2;
        npc->m_netSlot = 3;
        const char* name = "Ann";
        for (int i = 0; name[i] != 0; ++i) net.other.name[i] = static_cast<unsigned short>(name[i]);
    }

    std::string map;
    RecSprite glyphSprite, hud;
    Font font;
    Font* ownFont = nullptr;
    Sprite* ownHud = nullptr;
    Sprite** slots = nullptr;  // the slot array when the game object had none
    NetworkGame* ownNet = nullptr;
    Net net;
    Npc* npc = nullptr;
    GLObjAnimation3D* model = nullptr;
};

TEST_F(NPCLabel, DebugLabelShowsIndexAndLife) {
    npc->m_nameTextId = 99999;
    npc->m_life = 55;
    npc->RenderName();
    EXPECT_EQ(Text(), std::to_string(npc->m_levelIndex) + "/55");

    // The sprite keeps adding to its record, so without clearing it the first label would still be
    // read here.
    glyphSprite.drawn.clear();
    npc->m_nameTextId = -1;  // no label
    npc->RenderName();
    EXPECT_EQ(Text(), "");
}

TEST_F(NPCLabel, PlayerNameInTheTeamColourWithRankSideAndBlinkingStatus) {
    UseNet();
    struct Case {
        char const* what;
        int myFaction, otherFaction, status, clock;
        int colour;
        std::vector<int> frames;  // rank, side, status
    };
    // Rank 2 and faction 10 hold throughout, so frames 460 and 507 stay the same while the colour
    // follows whether the factions match. Status 0 adds no frame, 1 adds 375 and 2 adds 376, the
    // last shown at clock 1200 but not at 1700.
    Case const cases[] = {
        {"same team", 10, 10, 0, 0, 0x00FF00, {460, 507}},
        {"other team", 0, 10, 1, 0, 0xFF0000, {460, 507, 375}},
        {"blinking status, shown", 10, 10, 2, 1200, 0x00FF00, {460, 507, 376}},
        {"blinking status, hidden", 10, 10, 2, 1700, 0x00FF00, {460, 507}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        glyphSprite.drawn.clear();
        hud.drawn.clear();
        net.me.faction = c.myFaction;
        net.other.faction = c.otherFaction;
        net.other.rank = 2;
        net.other.status = c.status;
        game->m_gameTime = c.clock;
        npc->RenderName();
        // Must stop the test on failure, as the next line reads the first recorded glyph.
        ASSERT_EQ(Text(), "Ann");
        // The mask drops the top byte and compares red, green and blue alone.
        EXPECT_EQ(glyphSprite.drawn[0].colour & 0xFFFFFF, c.colour);
        EXPECT_EQ(glyphSprite.GetConstColor(), 0xFDE6AC);  // the font colour is put back
        EXPECT_EQ(Frames(), c.frames);
    }

    // Without the other player's record nothing is drawn.
    glyphSprite.drawn.clear();
    hud.drawn.clear();
    // Net has no record for slot 5. The last case still drew rank and side, so an empty frame list
    // here comes from the missing record.
    npc->m_netSlot = 5;
    npc->RenderName();
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(Frames().empty());
}

}  // namespace
