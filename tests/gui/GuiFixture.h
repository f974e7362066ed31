#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "platform/BufferStream.h"
#include "tests/game/MainFixture.h"
#include "tools/datakit/GuiLayoutWriter.h"

// A layout read from the bytes the data kit writes for these items.
inline GUILevel* MakeLayout(std::vector<datakit::GuiItem> const& items) {
    datakit::Bytes bytes = datakit::GuiLayout(items);
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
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
        game.reset(new RecordingMain());
        game->Init();
        game->m_guiLevels = new GUILevel*[Main::kGuiScreens]();
        for (int n = 0; n < Main::kGuiScreens; ++n) game->m_guiLevels[n] = new GUILevel();
        game->m_frameTime = 40;
        for (auto& row : Main::MENU_ITEMS) saved.emplace_back(row, row + Main::kMenuRowLength);
    }
    void TearDown() override {
        for (int i = 0; i < Main::kMenuRows; ++i) {
            for (int j = 0; j < Main::kMenuRowLength; ++j) Main::MENU_ITEMS[i][j] = saved[i][j];
        }
        for (int slot = 0; slot < Main::kSpriteSlots; ++slot) game->m_sprites[slot] = nullptr;  // test-owned
        game->m_fonts[0] = game->m_fonts[1] = nullptr;
        game.reset();
        OGL2DReset();
        MainTest::TearDown();
    }

    void SetLayout(int screen, std::vector<datakit::GuiItem> const& items) {
        delete game->m_guiLevels[screen];
        game->m_guiLevels[screen] = MakeLayout(items);
    }
    GUILevel* L(int screen) { return game->GetGuiLevel(screen); }
    void SetRow(int menu, std::vector<int> entries) {
        entries.push_back(-1);
        for (int j = 0; j < Main::kMenuRowLength; ++j) {
            Main::MENU_ITEMS[menu][j] = j < static_cast<int>(entries.size()) ? entries[j] : 0;
        }
    }

    void Press(int id, int x, int y) { game->pointerPressed(id, 320 - y, x); }
    void Drag(int id, int x, int y) { game->pointerDragged(id, 320 - y, x); }
    void Release(int id, int x, int y) { game->pointerReleased(id, 320 - y, x); }
    void Begin() { game->PreProcessTouch(); }
    void End() { game->PostProcessKeys(); }

    std::unique_ptr<RecordingMain> game;
    std::vector<std::vector<int>> saved;
};
