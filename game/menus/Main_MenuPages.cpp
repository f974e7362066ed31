// The menu pages by GUI screen id, for the screens the framework's dispatchers hand on
// (Main::InitGUI, Main::UpdateGUI, Main::PaintGUI). Screens without a page do nothing.
#include "game/Main.h"

void Main::InitMenuPage(int screen) {
    switch (screen) {
    case 1: InitMainMenu(); break;
    case 3: case 4: case 5: case 6: case 7: InitMMCampaigns(); break;
    case 9: InitMMDifficulty(); break;
    case 8: InitMMExtras(); break;
    case 12: InitHelpMenu(); break;
    case 13: InitAchievementsMenu(); break;
    case 41: InitMMInfo(); break;
    case 43: InitTrophiesMenu(); break;
    case 44: InitAboutMenu(); break;
    case 10: case 11: InitMMOptions(); break;
    case 14: InitMMLanguage(); break;
    case 18: InitConfirmMenu(); break;
    case 33: InitStatusMenu(); break;
    case 34: InitSoundMenu(); break;
    case 35: InitGameSettingsMenu(); break;
    case 36: InitVisualsMenu(); break;
    case 37: InitFogEditMenu(); break;
    case 38: InitAutoAimEditMenu(); break;
    case 39: InitBloomEditMenu(); break;
    case 46: Mp3Menu_Init(); break;
    case 28: InitMPOnlineLogin(); break;
    case 29: InitMPOnlineLoginStatus(); break;
    case 30: InitMPOnlineMenu(); break;
    case 31: InitMPOnlineLeaderboard(); break;
    case 20: InitMPFriendsListMenu(); break;
    default: break;
    }
}

void Main::UpdateMenuPage(int screen) {
    switch (screen) {
    case 1: UpdateMainMenu(); break;
    case 3: case 4: case 5: case 6: case 7: UpdateMMCampaigns(); break;
    case 9: UpdateMMDifficulty(); break;
    case 8: UpdateMMExtras(); break;
    case 12: UpdateHelpMenu(); break;
    case 13: UpdateAchievementsMenu(); break;
    case 41: UpdateMMInfo(); break;
    case 43: UpdateTrophiesMenu(); break;
    case 44: UpdateAboutMenu(); break;
    case 10: case 11: UpdateMMOptions(); break;
    case 14: UpdateMMLanguage(); break;
    case 18: UpdateConfirmMenu(); break;
    case 33: UpdateStatusMenu(); break;
    case 34: UpdateSoundMenu(); break;
    case 35: UpdateGameSettingsMenu(); break;
    case 36: UpdateVisualsMenu(); break;
    case 37: UpdateFogEditMenu(); break;
    case 38: UpdateAutoAimEditMenu(); break;
    case 39: UpdateBloomEditMenu(); break;
    case 16:
        UpdateIGCinematic();
        UpdateIGNormal(true);
        UpdateDamageArrow();
        UpdateObjectiveArrow();
        break;
    case 40: UpdateIGLoading(); break;
    case 46: Mp3Menu_Update(); break;
    case 28:
        UpdateMPOnlineLogin();
        UpdateKeyboard();
        break;
    case 29: UpdateMPOnlineLoginStatus(); break;
    case 30: UpdateMPOnlineMenu(); break;
    case 31: UpdateMPOnlineLeaderboard(); break;
    case 20: UpdateMPFriendsListMenu(); break;
    default: break;
    }
}

void Main::PaintMenuPage(int screen) {
    switch (screen) {
    case 1: PaintMainMenu(); break;
    case 3: case 4: case 5: case 6: case 7: PaintMMCampaigns(); break;
    case 9: PaintMMDifficulty(); break;
    case 8: PaintMMExtras(); break;
    case 12: PaintHelpMenu(); break;
    case 13: PaintAchievementsMenu(); break;
    case 41: PaintMMInfo(); break;
    case 43: PaintTrophiesMenu(); break;
    case 44: PaintAboutMenu(); break;
    case 10: case 11: PaintMMOptions(); break;
    case 14: PaintMMLanguage(); break;
    case 18: PaintConfirmMenu(); break;
    case 33: PaintStatusMenu(); break;
    case 34: PaintSoundMenu(); break;
    case 35: PaintGameSettingsMenu(); break;
    case 36: PaintVisualsMenu(); break;
    case 37: PaintFogEditMenu(); break;
    case 38: PaintAutoAimEditMenu(); break;
    case 39: PaintBloomEditMenu(); break;
    case 46: Mp3Menu_Paint(); break;
    case 40: PaintIGLoading(); break;
    case 28:
        PaintMPOnlineLogin();
        PaintKeyBoard();
        break;
    case 29: PaintMPOnlineLoginStatus(); break;
    case 30: PaintMPOnlineMenu(); break;
    case 31: PaintMPOnlineLeaderboard(); break;
    case 20: PaintMPFriendsListMenu(); break;
    default: break;
    }
}
