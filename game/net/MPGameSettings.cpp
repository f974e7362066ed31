/*
 * Draws match settings from a pool heap, returns them there with their size, and copies a host's
 * record field by field.
 */
#include "game/net/MPGameSettings.h"

#include <cstring>

#include "game/net/NetworkCache.h"

MPGameSettings::MPGameSettings() {
    serverName[0] = 0;
}

MPGameSettings::~MPGameSettings() {}

void* MPGameSettings::operator new(size_t size) {
    void* block = NetworkCache::Heap(1)->Alloc(static_cast<unsigned int>(size));
    memset(block, 0, size);
    return block;
}

// The virtual destructor makes size that of the object's real class, so the block is freed with
// the size it was allocated with.
void MPGameSettings::operator delete(void* p, size_t size) {
    if (p != nullptr) {
        NetworkCache::Heap(1)->Free(p, static_cast<unsigned int>(size));
    }
}

void MPGameSettings::AdoptHostSettings(NetworkUserData::GameSettings const& host) {
    flagB = host.flagB;
    flagA = host.flagA;
    matchType = host.matchType;
    map = host.map;
    playerLimit = host.playerLimit;
    alliesCount = host.alliesCount;
    playerCount = host.playerCount;
    lifeRegeneration = host.lifeRegeneration;
    teamAutoBalance = host.teamAutoBalance;
    scoreLimit = host.scoreLimit;
    memcpy(serverName, host.serverName, sizeof(serverName));
    // The copied array may lack a terminator; forcing one keeps later reads of the name inside it.
    serverName[NetworkUserData::NAME_UNITS - 1] = 0;
    autoAim = host.autoAim;
    timeLimit = host.timeLimit;
}
