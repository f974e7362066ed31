#pragma once

// The sound ids the program itself names and its lookup tables. A sound id is also the
// entry index of the "sounds" archive: ids 0 to 90 are music, 91 and above effects; ids
// 200 to 1169 are voices (the manager keeps the last one requested as pending until a
// channel starts it); ids from 200 play at the voice volume.

char const* const kSoundsArchive = "sounds";

const int kSoundIdCount = 1351;        // ids 0 to 1350 can be played
const int kLastMusicId = 90;
const int kFirstVoiceId = 200;
const int kLastVoiceId = 1169;
const int kFirstVoiceVolumeId = 200;

enum {
    SND_MATCH_LOST = 48,
    SND_DEATH_MUSIC = 48,  // the same sound, played by the death screen
    SND_END_MUSIC_DEAD = 49,
    SND_END_MUSIC = 50,
    SND_BRIEFING_MUSIC = 88,
    SND_PAUSE_MUSIC = 89,
    SND_END_LEVEL_MUSIC = 89,  // the same music, under the end-of-level pages
    SND_MENU_MUSIC = 90,
    SND_FLAME_LOOP = 119,
    SND_FLAME_END = 120,
    SND_MELEE = 135,
    SND_LOW_HEALTH = 136,
    SND_MENU_BACK = 145,
    SND_MENU_CONFIRM = 146,
    SND_PAGE_OPEN = 147,
    SND_MENU_TOUCH = 148,
    SND_SNIPER_ZOOM_STEP = 160,  // one click per step of the sniper zoom slider
    SND_SCRIPT_STOPPABLE = 194,
    SND_INTRO_VOICE_BASE = 200,
    SND_BRIEFING_VOICE = 1156,
    SND_END_VOICE = 1157,
    SND_END_VOICE_DEAD = 1158,
    SND_SAMPLE_VOICE = 1213,
    SND_SOLDIER_SHOUT = 1344,  // a US soldier vaulting cover near the player calls out
};

inline bool IsVoiceId(int id) {
    return id >= kFirstVoiceId && id <= kLastVoiceId;
}

const int k_vehicle_sounds[7] = {181, 182, 183, 184, 187, 139, 140};
const int k_high_priority_sounds[27] = {157,  114,  115,  116,  117,  132,  189,  129,  153,
                                        158,  96,   143,  1255, 1256, 1257, 1282, 1283, 1284,
                                        1286, 1292, 1293, 1324, 1325, 1326, 1328, 1334, 1335};
const int DE_CHATTER_VOICES[9] = {1261, 1262, 1263, 1266, 1271, 1278, 1287, 1295, 1299};
const int JP_CHATTER_VOICES[9] = {1303, 1304, 1305, 1308, 1313, 1320, 1329, 1337, 1341};

// An inclusive range of sound ids; first -1 when empty.
struct SoundIdRange {
    int first;
    int last;
};

// The voice set the level loader marks for a level id (its voices step), and the chatter
// set (its chatter step); empty for the front end, the multiplayer maps and unknown ids.
SoundIdRange GetLevelVoiceSet(int levelId);
SoundIdRange GetLevelChatterSet(int levelId);
