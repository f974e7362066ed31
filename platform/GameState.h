#pragma once

// The game states: the value of the game object's state, by which Main::Update and
// Main::Render branch and the event loop routes touches and keys. The values are fixed
// (they are the state numbers the game has always used); a number not listed here has no
// handling and draws nothing.
enum GameState {
    GS_BOOT = 0,               // splash pictures, save data, texts, fonts, managers
    GS_LANGUAGE = 1,           // the language page
    GS_TITLE = 2,              // title picture; a touch goes on
    GS_MOVIE = 3,              // the intro movie
    GS_MENUS_LOADING = 10,     // unloads a level, builds the menu stack
    GS_PLAY = 20,              // the level runs
    GS_MENUS = 30,             // the menu pages
    GS_LEVEL_LOADING = 40,     // one loading step per frame
    GS_BRIEFING = 41,          // the first level's briefing page
    GS_LEVEL_READY = 45,       // the loading page waits for a tap
    GS_PLAYER_DEAD = 58,       // the death screen (also a failed mission)
    GS_LEVEL_WON = 59,         // fade to black, saving
    GS_NEXT_LEVEL = 60,        // chooses the next level or the menus
    GS_PAUSE = 70,             // the pause menu (in multiplayer the match goes on)
    GS_END_SCREEN = 89,        // the last level's end page
    GS_STATISTICS = 90,        // the end-of-level statistics page
    GS_NEW_UNLOCK = 91,        // a newly unlocked campaign or reward
    GS_CONGRATULATIONS = 92,   // the campaign-completed page
    GS_MUSIC_PLAYER = 100,     // like the pause, with the music player page
    GS_SOCIAL_OVERLAY = 101,   // the social overlay runs in place of the game
    GS_PROMO_CATALOGUE = 102,  // the promotion catalogue runs in place of the game
};
