#pragma once

// The rows of the actors' state tables that the code names. A state id is a row of an
// actor's state table (StateTableFormat.h): the tables are data, but these rows have a fixed
// meaning in every table of their kind. Actor inherits the names, so the actor classes use
// them bare and other code reads them as Actor::STATE_IDLE, Actor::SOLDIER_LEAVE_LOW_COVER.
// Each table's predicates (groups of rows: low cover, zoom, weapon change...) are
// Actor_predicates.cpp's. One prefix per table: STATE_ for every table, SOLDIER_ for the
// player soldier's, NPC_ for the computer-controlled actors', VEHICLE_ for the player's
// vehicles (jeep, tank, glider).
struct ActorStateRows {
    // Every table.
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_VAULT = 16;                    // the forward vault over a low cover
    static constexpr int STATE_NPC_DEATH = 19;                // the first dying row
    static constexpr int STATE_DEAD = 20;
    static constexpr int STATE_UNSPAWNED = 21;
    static constexpr int STATE_RESTART = 22;                  // the player actors: back to the last checkpoint

    // The player soldier's table (MC). Left and right are the soldier's ends of a cover face.
    static constexpr int SOLDIER_WALK = 8;                    // the walking row (its footsteps are the walking sound)
    static constexpr int SOLDIER_DYING = 19;                  // every dying row of kind 8 becomes this one
    static constexpr int SOLDIER_LOW_COVER_LEFT = 30;
    static constexpr int SOLDIER_LOW_COVER_RIGHT = 31;
    static constexpr int SOLDIER_ENTER_LOW_COVER_LEFT = 39;
    static constexpr int SOLDIER_ENTER_LOW_COVER_RIGHT = 40;
    static constexpr int SOLDIER_LOW_COVER_SHOOT_LEFT = 45;
    static constexpr int SOLDIER_LOW_COVER_SHOOT_RIGHT = 46;
    static constexpr int SOLDIER_LOW_COVER_KEYS_OFF = 48;     // 48 and 49: low cover without the leave and vault keys
    static constexpr int SOLDIER_LOW_COVER_KEYS_OFF2 = 49;
    static constexpr int SOLDIER_LOW_COVER_AIM_LEFT = 53;
    static constexpr int SOLDIER_LOW_COVER_AIM_RIGHT = 54;
    static constexpr int SOLDIER_LOW_TO_HIGH_COVER_LEFT = 55;
    static constexpr int SOLDIER_LOW_TO_HIGH_COVER_RIGHT = 56;
    static constexpr int SOLDIER_NO_COVER_ENTRY_LOW = 61;     // 61, 62, 126, 127: no cover may be entered
    static constexpr int SOLDIER_NO_COVER_ENTRY_LOW2 = 62;
    static constexpr int SOLDIER_LOW_COVER_AWAY_LEFT = 65;    // 65 to 70: the low-cover rows turned away from the cover
    static constexpr int SOLDIER_LOW_COVER_AWAY_RIGHT = 66;
    static constexpr int SOLDIER_LOW_COVER_AIM_AWAY_LEFT = 67;
    static constexpr int SOLDIER_LOW_COVER_AIM_AWAY_RIGHT = 68;
    static constexpr int SOLDIER_LOW_COVER_SHOOT_AWAY_LEFT = 69;
    static constexpr int SOLDIER_LOW_COVER_SHOOT_AWAY_RIGHT = 70;
    static constexpr int SOLDIER_LOW_COVER_AIM_BACK_LEFT = 71;// turning back to the cover while aiming
    static constexpr int SOLDIER_LOW_COVER_AIM_BACK_RIGHT = 72;
    static constexpr int SOLDIER_LEAVE_LOW_COVER = 99;
    static constexpr int SOLDIER_ENTER_HIGH_COVER_LEFT = 102;
    static constexpr int SOLDIER_ENTER_HIGH_COVER_RIGHT = 103;
    static constexpr int SOLDIER_HIGH_COVER_TURN_LEFT = 112;  // the rotate rows the first-person aim settles into
    static constexpr int SOLDIER_HIGH_COVER_TURN_RIGHT = 113;
    static constexpr int SOLDIER_HIGH_COVER_AIM_LEFT = 116;
    static constexpr int SOLDIER_HIGH_COVER_AIM_RIGHT = 117;
    static constexpr int SOLDIER_HIGH_TO_LOW_COVER_LEFT = 118;
    static constexpr int SOLDIER_HIGH_TO_LOW_COVER_RIGHT = 119;
    static constexpr int SOLDIER_NO_COVER_ENTRY_HIGH = 126;
    static constexpr int SOLDIER_NO_COVER_ENTRY_HIGH2 = 127;
    static constexpr int SOLDIER_LEAVE_HIGH_COVER_LEFT = 144;
    static constexpr int SOLDIER_LEAVE_HIGH_COVER_RIGHT = 145;
    static constexpr int SOLDIER_VAULT_BACK = 184;            // the backward vault into the cover behind him
    static constexpr int SOLDIER_MG = 187;                    // on a fixed machine gun
    static constexpr int SOLDIER_LEAVE_MG = 192;              // no grenade button in it
    static constexpr int SOLDIER_TANK_CLIMB = 215;            // climbing onto a tank's gun
    static constexpr int SOLDIER_TANK_CLIMB_END = 216;
    static constexpr int SOLDIER_TANK_BOARD = 218;            // onto an enemy tank, its hatch and the jump off
    static constexpr int SOLDIER_ON_TANK = 219;
    static constexpr int SOLDIER_TANK_JUMP_OFF = 221;
    static constexpr int SOLDIER_GRENADE_THROW = 241;         // the first row of a throw
    static constexpr int SOLDIER_ZOOM_IDLE = 257;             // the zoom view's standing idle
    static constexpr int SOLDIER_FLAK = 277;
    static constexpr int SOLDIER_MELEE = 300;
    static constexpr int SOLDIER_ENTER_JEEP = 326;
    static constexpr int SOLDIER_JEEP_GUN_MOUNT = 331;
    static constexpr int SOLDIER_JEEP_GUN_LEAVE = 332;

    // The computer-controlled actors' tables (NPC, its soldiers and vehicles).
    static constexpr int NPC_MELEE_ABANDONED = 2;
    static constexpr int NPC_SPAWNING = 22;                   // entered on spawning, left at once for its next row
    static constexpr int NPC_DEATH2 = 23;                     // the second dying row
    static constexpr int NPC_ENTER_MG = 187;
    static constexpr int NPC_LEAVE_MG = 192;
    static constexpr int NPC_TANK_BOARD = 218;                // 218 to 222: a soldier's melee on the player's tank
    static constexpr int NPC_TANK_ATTACK = 219;
    static constexpr int NPC_ON_TANK = 220;
    static constexpr int NPC_TANK_JUMP_OFF = 221;
    static constexpr int NPC_TANK_KNOCKED_OFF = 222;
    static constexpr int NPC_GRENADE_RELEASE = 243;
    static constexpr int NPC_HEAD_SHOT_DEATH = 272;
    static constexpr int NPC_SPECIAL_DYING = 273;
    static constexpr int NPC_BURN_DEATH = 275;
    static constexpr int NPC_PLAYER_MELEE_DEATH = 276;        // killed by the player's melee strike
    static constexpr int NPC_FLAK = 277;
    static constexpr int NPC_MELEE_START = 295;
    static constexpr int NPC_MELEE_RUN = 296;
    static constexpr int NPC_MELEE_STRIKE = 298;
    static constexpr int NPC_DRIVER_SEAT = 327;               // riding a jeep
    static constexpr int NPC_GUNNER_SEAT = 329;
    static constexpr int NPC_PARACHUTE = 348;

    // The player's vehicles' tables (MCJeep, MCTank, MCGlider); idle, dead and unspawned are
    // the STATE_ rows.
    static constexpr int VEHICLE_JEEP_REVERSE = 6;
    static constexpr int VEHICLE_JEEP_FORWARD = 8;
    static constexpr int VEHICLE_GLIDER_FLYING = 8;
    static constexpr int VEHICLE_GLIDER_REFUSED = 18;         // a change to it is ignored
    static constexpr int VEHICLE_DESTROYED = 19;
};
