/*
 * Turns a level id into inclusive sound id ranges by fixed, stateless lookup.
 */
#include "game/sound/SoundIds.h"

namespace {
// Test first before looping: -1 to -1 inclusive still runs once, on id -1.
const SoundIdRange kNone = {-1, -1};
const SoundIdRange kGermanChatter = {1259, 1300};
const SoundIdRange kJapaneseChatter = {1301, 1341};
}

SoundIdRange GetLevelVoiceSet(int levelId) {
    // Together the sets cover 213 to 1155 without gap or overlap, so widening one takes ids from a
    // neighbour.
    switch (levelId) {
    case 1: return {213, 334};
    case 2: return {807, 894};
    case 3: return {895, 944};
    case 4: return {945, 995};
    case 5: return {996, 1071};
    case 6:
    case 7: return {1072, 1155};
    case 8: return {635, 738};
    case 9: return {739, 806};
    case 10: return {335, 379};
    case 11:
    case 12: return {380, 513};
    case 13: return {514, 634};
    default: return kNone;
    }
}

SoundIdRange GetLevelChatterSet(int levelId) {
    // Must precede the 2 to 12 test, which would also match level 10.
    if (levelId == 1 || levelId == 10 || levelId == 13) {
        return kJapaneseChatter;
    }
    if (levelId >= 2 && levelId <= 12) {
        return kGermanChatter;
    }
    return kNone;
}
