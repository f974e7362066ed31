#pragma once
#include <cstdint>

#include "game/SaveFileFormat.h"
#include "tools/datakit/DataKit.h"

// Writer of the save files (game/SaveFileFormat.h): the 229-byte profile chunk field by
// field, and whole files with their three CRC-32s (zlib's crc32).
namespace datakit {

// The 43 profile fields in file order, with the defaults of a new profile (language 0).
struct Profile {
    int32_t controlsLayout = 0;
    float sensitivity = 1.3f;
    float opacity = 1.0f;
    int32_t continueLevelId = -1;
    bool campaignFinished = false;
    bool bonusWeapon[3] = {false, false, false};
    bool reservedFlag = false;
    bool autoAim = true;
    bool autoLevelling = true;
    bool leftHanded = false;
    bool invertLook = false;
    int32_t startCounter = 0;
    bool rememberLogin = true;
    bool blood = true;
    int32_t difficulty = 0;
    int32_t language = 0;
    bool postEffects = false;
    int32_t masterVolume = 100;
    int32_t musicVolume = 100;
    int32_t sfxVolume = 100;
    int32_t voiceVolume = 100;
    int32_t orientation = 4;
    bool levelUnlocked[SaveFileFormat::kLevelFlags] = {true};
    int32_t achievements[SaveFileFormat::kAchievements] = {};
    int32_t newAchievements = 0;
    int32_t totalScore = 0;
    int32_t totalPlayTime = 0;
    bool slowMoHint = true;
    bool overheatHint = true;
    bool endScreenSeen = false;
    int32_t mpMap = 0;
    int32_t mpTimeLimit = 10;
    int32_t mpScoreLimit = 0;
    int32_t mpType = 2;
    bool mpAutoAim = true;
    bool mpLifeRegeneration = true;
    bool mpTeamAutoBalance = true;
    int32_t mpPlayerLimit = 6;
    int32_t mpPlayerLimitBluetooth = 2;
    int32_t reservedValue = 0;
    bool fullMainMenu = true;
};

Bytes ProfileChunk(Profile const& profile);

uint32_t Crc32(Bytes const& bytes);

// A well-formed file: CRCs computed, version 57, sizes from the chunks.
Bytes SaveFile(Bytes const& profile, Bytes const& userData, Bytes const& checkpoint);

// A file from header fields as given (for malformed fixtures), followed by body.
Bytes SaveFileRaw(uint32_t const crcs[3], uint32_t version, int32_t const sizes[3], Bytes const& body);

}  // namespace datakit
