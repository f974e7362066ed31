#pragma once

// GUI screen ids: the index of a screen's layout in the "gui" archive and the key by which
// InitGUI, UpdateGUI and PaintGUI dispatch to its page. The values are fixed by the archive;
// layouts 2, 17, 45, 51 and 52 are loaded but shown by nothing, so they have no name.
enum GuiScreen {
    SCREEN_MENU_BG = 0,              // the menu background, drawn by the background painters
    SCREEN_MAIN_MENU = 1,
    SCREEN_CAMPAIGNS = 3,
    SCREEN_CAMPAIGN_FIRST = 4,       // the four campaign pages, 4 to 7
    SCREEN_EXTRAS = 8,
    SCREEN_DIFFICULTY = 9,
    SCREEN_OPTIONS = 10,             // the front-end options
    SCREEN_OPTIONS_IN_GAME = 11,
    SCREEN_HELP = 12,
    SCREEN_ACHIEVEMENTS = 13,
    SCREEN_LANGUAGE = 14,
    SCREEN_PAUSE = 15,               // over the HUD
    SCREEN_HUD = 16,
    SCREEN_CONFIRM = 18,             // the yes/no dialogs
    SCREEN_SERVER_LIST = 19,
    SCREEN_FRIENDS_LIST = 20,
    SCREEN_MP_LOCAL = 21,            // the local multiplayer pages
    SCREEN_MP_ENTRY = 22,
    SCREEN_MP_SETTINGS = 23,
    SCREEN_MP_CREATE = 24,
    SCREEN_SERVER_INFO = 25,
    SCREEN_FACTION = 26,             // the faction choice on map 0
    SCREEN_FACTION_OTHER_MAP = 27,
    SCREEN_ONLINE_LOGIN = 28,        // with the on-screen keyboard
    SCREEN_LOGIN_STATUS = 29,
    SCREEN_ONLINE_MENU = 30,
    SCREEN_LEADERBOARD = 31,
    SCREEN_MATCH_END = 32,           // over the HUD
    SCREEN_STATUS = 33,              // status and error messages
    SCREEN_SOUND = 34,
    SCREEN_GAME_SETTINGS = 35,
    SCREEN_VISUALS = 36,
    SCREEN_FOG_EDIT = 37,
    SCREEN_AUTO_AIM_EDIT = 38,
    SCREEN_BLOOM_EDIT = 39,
    SCREEN_LOADING = 40,             // the level's loading page
    SCREEN_INFO = 41,
    SCREEN_PAGED = 42,               // the paged lists
    SCREEN_TROPHIES = 43,
    SCREEN_ABOUT = 44,
    SCREEN_MUSIC_PLAYER = 46,        // over the HUD during play
    SCREEN_TRACK_LIST = 47,          // drawn by the music player's own painters
    SCREEN_MAP_SELECT = 48,
    SCREEN_SKIN_SELECT = 49,
    SCREEN_POPUP = 50,               // the popup message, also used by the multiplayer pages
};
