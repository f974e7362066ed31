#pragma once

// The template ids of the level-entity file (KeldaFormat.h): the int16 at the start of every
// record says which kind of level entity it is. The complete list: the game, the data kit,
// the tests and the match session all read them from here. Ids missing from the list are
// templates no level of the game uses.
enum EntityTemplate {
    TPL_PLAYER_SOLDIER = 0,       // the player's soldier (the campaign's side)
    TPL_TRIGGER = 1,
    TPL_GEOMETRY = 2,             // collision geometry: covers, walls, boxes of vehicles
    TPL_FIRST_WAYPOINT = 3,       // 3..15: waypoints, by the actors that use them
    TPL_WAYPOINT_ALLIED = 4,      // a multiplayer start of the allied faction
    TPL_WAYPOINT_AXIS = 5,        // a multiplayer start of the other faction
    TPL_TANK_WAYPOINT = 6,
    TPL_BOAT_WAYPOINT = 7,
    TPL_GLIDER_WAYPOINT = 8,
    TPL_HALFTRACK_WAYPOINT = 9,
    TPL_JEEP_WAYPOINT = 10,
    TPL_PLANE_WAYPOINT = 15,
    TPL_LAST_WAYPOINT = 15,
    TPL_BULLET_GENERATOR = 16,
    TPL_NPC = 17,                 // the computer-controlled actors of the level's pool
    TPL_STATIC_OBJECT = 18,
    TPL_FILLER = 19,              // a record the game skips
    TPL_LEVEL_SETTINGS = 20,
    TPL_SOUND_TRIGGER = 21,
    TPL_VISIBILITY_BOX = 22,
    TPL_PARTICLE_EMITTER = 23,
    TPL_CHECKPOINT = 24,
    TPL_REWARD = 25,
    TPL_SHOW_HIDE = 28,
    TPL_PLAYER_GLIDER = 30,
    TPL_PLAYER_TANK = 31,
    TPL_PLAYER_JEEP = 32,
    TPL_CONTROL_POINT = 33,
    TPL_PLAYER_ALLIED = 34,       // the player's soldier on the allied side
    TPL_PLAYER_JAPANESE = 35,     // the player's soldier on a Japanese level
    TPL_COUNT = 36
};
