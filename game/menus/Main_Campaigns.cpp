// The campaigns page (GUI screen 3, row 4), the four campaign pages (screens 4..7, rows
// 5..8) and the difficulty page (screen 9, row 9) that starts the chosen level.
#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/sound/SoundIds.h"

namespace {
const int kPictureSlot = 52;      // campaign picture of a campaign page
const int kLevelPictureSlot = 15; // level picture of the difficulty page
// Areas 0 to 2 of the difficulty page are not entries, so a release on area 3 means entry 0 and
// one on area 5 means entry 2.
const int kDifficultyFirstArea = 3;
const int kHardEntry = 2;         // entry of the third difficulty in row 9
}

// ---- campaigns ----

void Main::InitMMCampaigns() {
    // One setup serves the campaigns row and the four campaign rows, told apart by m_currentMenu.
    // For MENU_ID_CAMPAIGNS + 2 the campaign is 1, the title 46, and sprite 53 goes into slot 52.
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 1;
    int title = 49;
    if (m_currentMenu > MENU_ID_CAMPAIGNS && m_currentMenu <= MENU_ID_CAMPAIGNS + 4) {
        int campaign = m_currentMenu - MENU_ID_CAMPAIGNS - 1;  // 0..3
        title = 45 + campaign;
        // The four campaign pages share this one slot, so it is emptied before the next picture is
        // loaded into it.
        FreeSpecificSprite(kPictureSlot);
        LoadSpecificSprite(kPictureSlot + campaign, kPictureSlot);
    }
    InitCurrentMenu(m_currentMenu, title);
    // While this is set the update method returns before it reads a touch, so no entry can be
    // chosen during the fade-in.
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
}

// The level chosen: straight to the difficulty page, or through the new-game confirmation
// when a saved game would be replaced.
static void ChooseLevelSlot(Main& game, int slot) {
    // The choice waits here because the confirmation may still be refused: m_levelId changes at
    // once only when m_continueLevelId is -1, otherwise the dialog's Yes copies it over.
    game.m_pendingLevelId = game.GetLevelId(slot);
    if (game.m_continueLevelId != -1) {
        game.m_menu->PushMenu(MENU_ID_CONFIRM_NEW_GAME, SCREEN_CONFIRM, -1);
    } else {
        game.m_levelId = game.m_pendingLevelId;
        game.m_menu->PushMenu(MENU_ID_DIFFICULTY, SCREEN_DIFFICULTY, -1);
    }
}

void Main::UpdateMMCampaigns() {
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    UpdateCampaignsFlags();
    UpdateGrid();
    if (m_listFading) return;

    int screen = m_guiScreen;
    int held = GetFirstTouchArea(TOUCH_HELD, screen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, screen);
    // Three touch areas of the campaigns page that are no entries take the hidden sequence.
    if (m_currentMenu == MENU_ID_CAMPAIGNS && released >= 7 && released <= 9) {
        // Areas 7, 8 and 9 become 0, 1 and 2. Returning here keeps them away from the press
        // handling below, so they are not taken for entries.
        UpdateCheats(released - 7);
        return;
    }
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    // Without this test a smaller area number would give a negative index into the row.
    if (released < m_firstRowArea) return;
    int index = released - m_firstRowArea;
    if (index >= m_menuItemCount) return;
    int entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    // False means that the press was only marked or is still being shown; the action runs on a
    // later pass.
    if (!PressOrAct(released)) return;
    // Only the campaign pages loaded a picture in InitMMCampaigns, so the campaigns page has none
    // to release.
    if (m_currentMenu != MENU_ID_CAMPAIGNS) FreeSpecificSprite(kPictureSlot);
    int action = entry & MENU_TEXT_MASK;
    // The text id of an entry is also its action. 44 and 31 stand for level slot 0, and 32 to 43
    // for slots 1 to 12, so 35 chooses slot 4.
    if (action == 44 || action == 31) {
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        ChooseLevelSlot(*this, 0);
    } else if (action >= 32 && action <= 43) {
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        ChooseLevelSlot(*this, action - 31);
    } else if (action >= 45 && action <= 48) {
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        // These are the ids InitMMCampaigns uses as page titles: 47 gives campaign 2, and that
        // page then shows title 47 again.
        int campaign = action - 45;
        m_menu->PushMenu(MENU_ID_CAMPAIGN_FIRST + campaign, SCREEN_CAMPAIGN_FIRST + campaign, -1);
    } else if (action == 168) {
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        m_menu->PopMenu(1);
    } else {
        // The entry has no action here, so the mark is dropped and the next press starts afresh.
        m_pressedArea = -1;
        m_pressedAnimDone = false;
    }
}

void Main::PaintMMCampaigns() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(m_guiScreen, m_firstRowArea, false, true);
}

// ---- difficulty ----

void Main::InitMMDifficulty() {
    GUILevel* layout = GetGuiLevel(SCREEN_DIFFICULTY);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kDifficultyFirstArea;
    InitCurrentMenu(MENU_ID_DIFFICULTY, 6);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    FreeSpecificSprite(kLevelPictureSlot);
    // Two pictures per level slot; a level of no slot has none.
    int slot = GetLevelIndex(m_levelId);
    // For slot 3 the pictures begin at 15 + 2 * 3 = 21, and the random part picks within the pair.
    if (slot >= 0) LoadSpecificSprite(kLevelPictureSlot + 2 * slot + Rand(0, 2), kLevelPictureSlot);
}

void Main::UpdateMMDifficulty() {
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    int* row = MENU_ITEMS[m_currentMenu];
    // The lock is written into the shared row on each update, before touches are read, so both the
    // entry test below and the text chosen in PaintMMDifficulty follow the current unlock state.
    if (m_menuItemCount > kHardEntry) {
        if (m_hardDifficultyUnlocked) {
            row[kHardEntry] &= ~MENU_DISABLED;
        } else {
            row[kHardEntry] |= MENU_DISABLED;
        }
    }
    UpdateGrid();
    if (m_listFading) return;

    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_DIFFICULTY);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_DIFFICULTY);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    if (released < m_firstRowArea) return;
    int index = released - m_firstRowArea;
    if (index >= m_menuItemCount) return;
    int entry = row[index];
    if (entry & MENU_DISABLED) return;
    if (!PressOrAct(released)) return;
    if (index <= kHardEntry) {
        m_difficulty = index;
        // From here on the saved game counts as one to continue: the value is no longer -1, so
        // choosing a level again goes through the confirmation.
        m_continueLevelId = m_levelId;
        // The quit dialog marks achievement 11 as failed; a newly started game clears that mark
        // before it is saved.
        UnsetAchievementFailed(11);
        m_newAchievements = 0;
        SaveGame(m_levelId, -3, true);
        FreeSpecificSprite(kLevelPictureSlot);
        m_multiplayerMode = 0;
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        setState(m_levelId == GetLevelId(0) ? GS_BRIEFING : GS_LEVEL_LOADING);
    } else if ((entry & MENU_TEXT_MASK) == 168) {
        FreeSpecificSprite(kLevelPictureSlot);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        m_menu->PopMenu(1);
    } else {
        m_pressedArea = -1;
        m_pressedAnimDone = false;
    }
}

void Main::PaintMMDifficulty() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(SCREEN_DIFFICULTY, m_firstRowArea, false, true);
    GUILevel* layout = GetGuiLevel(SCREEN_DIFFICULTY);
    Font* font = m_fonts[0];
    if (layout == nullptr || font == nullptr) return;
    Sprite* glyphs = m_textFontSprite;
    if (glyphs != nullptr) {
        glyphs->SetAlpha(GetListOpacity());
        glyphs->SetConstColor(0xFDE6AC);
    }
    int const* row = MENU_ITEMS[MENU_ID_DIFFICULTY];
    for (int i = 0; i <= kHardEntry && i < layout->GetItemCount(); ++i) {
        // Entries 0 to 2 show texts 1433 to 1435, and a disabled one shows 1436 in place of its
        // own.
        int text = (row[i] & MENU_DISABLED) ? 1436 : 1433 + i;
        // The text is anchored at its right end, 10 units inside the item: with parameters 100 and
        // 300 it ends at 390.
        int right = layout->GetParamValue(i, 2) + layout->GetParamValue(i, 5) - 10;
        font->DrawStringWrapped(GetString(text), 440, right, layout->GetParamValue(i, 3), Font::ANCHOR_RIGHT,
                                false, 0, -1);
    }
    // Other pages draw with the same glyph sprite, so the fade's opacity must not stay on it.
    if (glyphs != nullptr) glyphs->SetAlpha(1.0f);
}
