/*
 * Turns a profile into its byte sequence and joins three chunks into a save file. SaveFile works
 * out a CRC-32 and a size for each chunk, concatenates profile, user data and checkpoint, and
 * hands all of it to SaveFileRaw, which writes header and body unchecked. CRCs, sizes and body
 * must keep that same chunk order, since only position links them.
 */
#include "tools/datakit/formats/SaveFileWriter.h"

#include <zlib.h>

#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

Bytes ProfileChunk(Profile const& p) {
    ByteWriter w;
    // Nothing in the chunk is tagged, so the order and width of these writes are the layout: a
    // field moved, added or resized here shifts every field after it.
    w.I32(p.controlsLayout).F32(p.sensitivity).F32(p.opacity).I32(p.continueLevelId);
    w.U8(p.campaignFinished).U8(p.bonusWeapon[0]).U8(p.bonusWeapon[1]).U8(p.bonusWeapon[2]);
    w.U8(p.reservedFlag).U8(p.autoAim).U8(p.autoLevelling).U8(p.leftHanded).U8(p.invertLook);
    w.I32(p.startCounter).U8(p.rememberLogin).U8(p.blood).I32(p.difficulty).I32(p.language);
    w.U8(p.postEffects);
    w.I32(p.masterVolume).I32(p.musicVolume).I32(p.sfxVolume).I32(p.voiceVolume).I32(p.orientation);
    for (bool unlocked : p.levelUnlocked) w.U8(unlocked);
    for (int32_t achievement : p.achievements) w.I32(achievement);
    w.I32(p.newAchievements).I32(p.totalScore).I32(p.totalPlayTime);
    w.U8(p.slowMoHint).U8(p.overheatHint).U8(p.endScreenSeen);
    w.I32(p.mpMap).I32(p.mpTimeLimit).I32(p.mpScoreLimit).I32(p.mpType);
    w.U8(p.mpAutoAim).U8(p.mpLifeRegeneration).U8(p.mpTeamAutoBalance);
    w.I32(p.mpPlayerLimit).I32(p.mpPlayerLimitBluetooth).I32(p.reservedValue).U8(p.fullMainMenu);
    return w.bytes();
}

uint32_t Crc32(Bytes const& bytes) {
    // The null-buffer call yields zlib's starting value, 0, so an empty chunk gets a CRC of 0.
    uLong crc = crc32(0L, Z_NULL, 0);
    if (!bytes.empty()) crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
    return static_cast<uint32_t>(crc);
}

Bytes SaveFileRaw(uint32_t const crcs[3], uint32_t version, int32_t const sizes[3], Bytes const& body) {
    ByteWriter w;
    w.U32(crcs[0]).U32(crcs[1]).U32(crcs[2]).U32(version);
    w.I32(sizes[0]).I32(sizes[1]).I32(sizes[2]).Raw(body);
    return w.bytes();
}

Bytes SaveFile(Bytes const& profile, Bytes const& userData, Bytes const& checkpoint) {
    uint32_t const crcs[3] = {Crc32(profile), Crc32(userData), Crc32(checkpoint)};
    int32_t const sizes[3] = {static_cast<int32_t>(profile.size()), static_cast<int32_t>(userData.size()),
                              static_cast<int32_t>(checkpoint.size())};
    Bytes body = profile;
    body.insert(body.end(), userData.begin(), userData.end());
    body.insert(body.end(), checkpoint.begin(), checkpoint.end());
    return SaveFileRaw(crcs, SaveFileFormat::kVersion, sizes, body);
}

}  // namespace datakit
