/*
 * Gives the GUI tests a game object that runs without real data, along with the means to feed it
 * sprites, layouts, texts and touches. Resources are built as bytes by the data kit and read back
 * through the game's own loaders, so the tests pass through the real parsing code. SetUp writes
 * the archives first, then creates the game and loads the texts. A test installs its layouts,
 * fonts and sprite slots, sends touches and runs frames between Begin and End. The recording
 * sprites note what was drawn, and the fixture keeps ownership of them and of the fonts, so
 * TearDown takes them out of the game before destroying it.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "support/RecordingSprite.h"
#include "support/SoundFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/GuiLayoutWriter.h"
#include "tools/datakit/formats/WavWriter.h"

// A sprite of `frames` frames, frame f being module f (1 x 1), and animations given as the
// frames they show, every frame lasting `time` ticks.
inline void LoadFrameSprite(Sprite& sprite, int frames, std::vector<std::vector<int>> const& anims, int time = 1) {
    datakit::SpriteDef d;
    for (int f = 0; f < frames; ++f) {
        d.modules.push_back({f, 0, 1, 1});
        d.fmodules.push_back({f, 0, 0, 0});
        d.frames.push_back({1, f});
        d.moduleIndices.push_back({1});
    }
    for (auto const& anim : anims) {
        // The pair is the length and the index of the first entry, so it has to be pushed before
        // the entries themselves. For {{0, 1}, {2}} the pairs are {2, 0} and {1, 2}.
        d.anims.push_back({static_cast<int>(anim.size()), static_cast<int>(d.aframes.size())});
        for (int frame : anim) d.aframes.push_back({frame, time, 0, 0, 0});
    }
    d.palettes = {{0x00000000u, 0xFFFFFFFFu}};
    datakit::Bytes bytes = datakit::SpriteResource(d);
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    sprite.Load(in);
}

// A layout read from the bytes the data kit writes for these items.
inline GUILevel* MakeLayout(std::vector<datakit::GuiItem> const& items) {
    datakit::Bytes bytes = datakit::GuiLayout(items);
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    // The caller owns the result; SetLayout hands it to the game's layout table.
    GUILevel* layout = new GUILevel();
    layout->LoadFromFile(in, static_cast<int>(bytes.size()));
    return layout;
}

// A game object with 53 empty layouts, its Menu, and touches given in landscape pixels
// (handed to the pointer handlers in the device's portrait frame). A frame is Begin (the
// touch events become slot points) ... End (the per-frame marks end).
class GuiTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        OGL2DAlloc();
        OGL2DReset();
        SetSoundMixer(&mixer);
        datakit::Bytes tiny = datakit::WavPcm16(22050, 1, {0, 100, -100, 0});
        m_dir.WriteBin("sounds", datakit::SoundsArchive({{145, tiny}, {146, tiny}, {148, tiny}}));
        std::vector<std::u16string> texts;
        // Text n reads "Tn", for example "T12", so a string found on the screen names the id it
        // came from.
        for (int id = 0; id < 1800; ++id) {
            std::string t = "T" + std::to_string(id);
            texts.push_back(std::u16string(t.begin(), t.end()));
        }
        m_dir.WriteBin("TEXT_EN", datakit::Archive({datakit::StringPack(texts)}));
        game.reset(new RecordingMain());
        game->Init();
        game->m_guiLevels = new GUILevel*[Main::kGuiScreens]();
        for (int n = 0; n < Main::kGuiScreens; ++n) game->m_guiLevels[n] = new GUILevel();
        game->m_frameTime = 40;
        game->LoadStringPack(0);
        // The menu table is static and outlives the game object, so a copy is taken here and
        // TearDown writes it back; otherwise a SetRow in one test would leak into the next.
        for (auto& row : Main::MENU_ITEMS) saved.emplace_back(row, row + Main::kMenuRowLength);
    }
    void TearDown() override {
        for (int i = 0; i < Main::kMenuRows; ++i) {
            for (int j = 0; j < Main::kMenuRowLength; ++j) Main::MENU_ITEMS[i][j] = saved[i][j];
        }
        for (int slot = 0; slot < Main::kSpriteSlots; ++slot) game->m_sprites[slot] = nullptr;  // test-owned
        game->m_fonts[0] = game->m_fonts[1] = nullptr;
        game.reset();
        // The mixer is removed after the game is gone, so it is still in place while the game is
        // being destroyed.
        SetSoundMixer(nullptr);
        OGL2DReset();
        MainTest::TearDown();
    }

    void SetLayout(int screen, std::vector<datakit::GuiItem> const& items) {
        // The old layout is deleted, so a pointer taken earlier from L(screen) must not be used
        // after this call.
        delete game->m_guiLevels[screen];
        game->m_guiLevels[screen] = MakeLayout(items);
    }
    GUILevel* L(int screen) { return game->GetGuiLevel(screen); }
    void SetRow(int menu, std::vector<int> entries) {
        // The row ends with -1 and the rest is filled with 0: {5, 6} becomes 5, 6, -1, 0 and so
        // on. Pass at most kMenuRowLength - 1 entries so that the -1 fits.
        entries.push_back(-1);
        for (int j = 0; j < Main::kMenuRowLength; ++j) {
            Main::MENU_ITEMS[menu][j] = j < static_cast<int>(entries.size()) ? entries[j] : 0;
        }
    }

    // Landscape (x, y) is portrait (320 - y, x): a touch at (240, 290) is sent as (30, 240).
    void Press(int id, int x, int y) { game->pointerPressed(id, 320 - y, x); }
    void Drag(int id, int x, int y) { game->pointerDragged(id, 320 - y, x); }
    void Release(int id, int x, int y) { game->pointerReleased(id, 320 - y, x); }
    void Begin() { game->PreProcessTouch(); }
    void End() { game->PostProcessKeys(); }

    // Fonts 0 and 1 over recording glyph sprites: glyph c - 32 draws character c.
    void MakeFonts() {
        std::vector<datakit::GlyphBitmap> glyphs;
        for (int c = 32; c < 127; ++c) glyphs.push_back({4, std::vector<uint8_t>(40, 1)});
        datakit::Bytes bytes = datakit::FontSprite(glyphs, 10, 1, 4, 2);
        // 255 marks a character without a glyph. The loop below starts at 33, so the space keeps
        // 255, while 'A' (65) maps to glyph 33.
        map.assign(256, static_cast<char>(255));
        for (int c = 33; c < 127; ++c) map[c] = static_cast<char>(c - 32);
        for (int i = 0; i < 2; ++i) {
            // Each font gets a new stream, because loading the first one uses the stream up.
            BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
            glyphSprites[i].Load(in);
            // The font is given a pointer into map, which is a member for that reason: it has to
            // stay unchanged while the fonts are in use.
            fonts[i].Init(glyphSprites[i], &map[0], 256, 1, 4, 2, 10);
            game->m_fonts[i] = &fonts[i];
        }
        game->m_textFontSprite = &glyphSprites[0];
        game->m_titleFontSprite = &glyphSprites[1];
    }
    // The characters font i drew (spaces draw nothing), and forgetting them.
    std::string Text(int i) {
        std::string out;
        // Undoes the mapping of MakeFonts: module 33 is 'A' again.
        for (Drawn const& d : glyphSprites[i].drawn) out.push_back(static_cast<char>(d.module + 32));
        return out;
    }
    void ClearDrawn() {
        for (RecSprite& s : glyphSprites) s.drawn.clear();
        for (RecSprite& s : slotSprites) s.drawn.clear();
    }
    // Sprite slot n becomes a recording sprite of frames and animations.
    RecSprite& Slot(int n, int frames, std::vector<std::vector<int>> const& anims = {}, int time = 1) {
        // The returned reference is to a fixture member, so it stays valid for the whole test, and
        // its drawn list can be read after a frame.
        LoadFrameSprite(slotSprites[n], frames, anims, time);
        game->m_sprites[n] = &slotSprites[n];
        return slotSprites[n];
    }
    int SoundStarts() const { return mixer.chunkStarts; }

    FakeMixer mixer;
    std::unique_ptr<RecordingMain> game;
    std::vector<std::vector<int>> saved;
    RecSprite glyphSprites[2];
    Font fonts[2];
    std::string map;
    RecSprite slotSprites[Main::kSpriteSlots];
};
