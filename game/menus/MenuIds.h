#pragma once

// Menu ids: the rows of Main::MENU_ITEMS (0 to 68). The values are fixed; rows 50 and 54
// are opened by no page and have no name.
enum MenuId {
    MENU_ID_MAIN_FULL = 0,           // the main menu when the profile unlocked the full list
    MENU_ID_MAIN = 1,
    MENU_ID_EXTRAS = 2,
    MENU_ID_LEVEL_LIST = 3,          // opened by no page; the level order
    MENU_ID_CAMPAIGNS = 4,
    MENU_ID_CAMPAIGN_FIRST = 5,      // the four campaign pages, 5 to 8
    MENU_ID_DIFFICULTY = 9,
    MENU_ID_OPTIONS = 10,
    MENU_ID_GAME_SETTINGS = 11,
    MENU_ID_VISUALS = 12,
    MENU_ID_LANGUAGE = 13,
    MENU_ID_SOUND = 14,
    MENU_ID_FOG_EDIT = 15,
    MENU_ID_AUTO_AIM_EDIT = 16,
    MENU_ID_BLOOM_EDIT = 17,
    MENU_ID_CONTROLS = 18,           // the controls layout, paged
    MENU_ID_PAUSE = 19,
    MENU_ID_OPTIONS_IN_GAME = 20,
    MENU_ID_CONFIRM_RESTART = 21,
    MENU_ID_CONFIRM_RESET_SAVE = 22,
    MENU_ID_STATUS_SAVE_RESET = 23,  // status messages, 23 to 29 (26, 27, 29: lobby results)
    MENU_ID_STATUS_HOST_LOST = 24,
    MENU_ID_STATUS_JOIN_FAILED = 25,
    MENU_ID_STATUS_JOIN_WAIT = 28,
    MENU_ID_CONFIRM_CONTROLS = 30,
    MENU_ID_CONFIRM_QUIT = 31,
    MENU_ID_CONFIRM_CHECKPOINT = 32,
    MENU_ID_CONFIRM_LEAVE_MATCH = 33,
    MENU_ID_CONFIRM_QUIT_MATCH = 34,   // 35 is a dialog nobody opens
    MENU_ID_CONFIRM_DEFAULTS = 36,
    MENU_ID_INFO = 37,
    MENU_ID_HELP = 38,
    MENU_ID_HELP_PAGE_FIRST = 39,    // the help pages, 39 to 43
    MENU_ID_ABOUT = 44,
    MENU_ID_CONFIRM_NEW_GAME = 45,
    MENU_ID_ACHIEVEMENTS = 46,
    MENU_ID_TROPHIES = 47,
    MENU_ID_UNLOCKABLES = 48,
    MENU_ID_LEVEL_NOTES = 49,
    MENU_ID_MP_ENTRY = 51,
    MENU_ID_MP_TRANSPORT = 52,       // the transport choice of a local match
    MENU_ID_MP_LOCAL = 53,           // the local-game page
    MENU_ID_SERVER_LIST = 55,
    MENU_ID_FRIENDS_LIST = 56,
    MENU_ID_FACTION = 57,
    MENU_ID_MAP_SELECT = 58,
    MENU_ID_SKIN_SELECT = 59,
    MENU_ID_MUSIC_PLAYER = 60,
    MENU_ID_MP_CREATE = 61,
    MENU_ID_SERVER_INFO = 62,
    MENU_ID_MATCH_END = 63,
    MENU_ID_ONLINE_LOGIN = 64,
    MENU_ID_LOGIN_STATUS = 65,
    MENU_ID_ONLINE_MENU = 66,
    MENU_ID_LEADERBOARD = 67,
    MENU_ID_DEATH_CHOICES = 68,      // drawn on the HUD by the death screen painter
};
