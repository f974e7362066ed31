#pragma once
#include <memory>
#include <vector>

#include "game/CInputJoystick.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "platform/BufferStream.h"
#include "platform/ProgramEntry.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/GuiLayoutWriter.h"

// A game in play (state 20, UPDATE) with the soldier as the player and a small in-game HUD
// layout (GUI screen 16). Touches are given in landscape pixels and handed to the pointer
// handlers in the device's portrait frame, as the platform delivers them.
class InputTest : public MainTest {
protected:
    // HUD areas (landscape pixels): x, y, width, height.
    enum { kFire = 8, kDash = 9, kLeftZone = 18, kRightZone = 19, kMoveStick = 20, kLookStick = 21,
           kCameraZone = 38, kScrollEdges = 39 };

    void SetUp() override {
        MainTest::SetUp();
        g_accelX = g_accelY = g_accelZ = 0;
        game.reset(new RecordingMain());
        game->Init();
        game->m_guiLevels = new GUILevel*[Main::kGuiScreens]();
        hudItems.assign(40, datakit::RawItem({0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        DefineItem(kFire, 5, 380, 220, 80, 80);          // centre (420, 260)
        DefineItem(kDash, 5, 300, 260, 40, 40);
        DefineItem(kLeftZone, 0, 0, 0, 240, 320);        // touch areas only in layout 2
        DefineItem(kRightZone, 0, 240, 0, 240, 320);
        DefineItem(kMoveStick, 5, 0, 160, 160, 160);     // centre (80, 240)
        DefineItem(kLookStick, 5, 320, 100, 100, 100);
        DefineItem(kCameraZone, 5, 160, 0, 320, 320);
        DefineItem(kScrollEdges, 0, 200, 0, 200, 320);  // edges at x 200 and 400
        game->m_guiScreen = 16;
        game->m_state = GS_PLAY;
        game->m_inputEnabled = true;
        game->m_player = &soldier;
        game->m_mc = &soldier;
        soldier.m_loaded = true;
        soldier.m_life = 100;
    }
    void TearDown() override {
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game->m_mcGlider = nullptr;
        game.reset();
        g_accelX = g_accelY = g_accelZ = 0;
        MainTest::TearDown();
    }

    GUILevel* Hud() { return game->GetGuiLevel(16); }
    // Sets one HUD item (kind and rectangle) and reloads the HUD layout from the items.
    void DefineItem(int item, int kind, int x, int y, int w, int h) {
        hudItems[item].words = {kind, 0, x, y, 11, w, h, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        datakit::Bytes bytes = datakit::GuiLayout(hudItems);
        BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
        GUILevel* hud = new GUILevel();
        hud->LoadFromFile(in, static_cast<int>(bytes.size()));
        delete game->m_guiLevels[16];
        game->m_guiLevels[16] = hud;
    }
    void UseLayout(int layout) {
        game->m_controlsLayout = layout;
        int touch = layout == 2 ? 5 : 0;
        DefineItem(kLeftZone, touch, 0, 0, 240, 320);
        DefineItem(kRightZone, touch, 240, 0, 240, 320);
        game->LoadControls();
        game->InitControls();
    }
    // Landscape point to the portrait frame of orientation 4: (x, y) came from (320 - y, x).
    void Press(int id, int x, int y) { game->pointerPressed(id, 320 - y, x); }
    void Drag(int id, int x, int y) { game->pointerDragged(id, 320 - y, x); }
    void Release(int id, int x, int y) { game->pointerReleased(id, 320 - y, x); }
    // One frame of the real loop: clock forward, run (input, state work, marks cleared).
    void Frame(int ms = 40) {
        Clock::Advance(ms);
        game->run();
    }

public:
    MC soldier;
    std::unique_ptr<RecordingMain> game;
    std::vector<datakit::GuiItem> hudItems;
};
