/*
 * Gives new and reset settings the same values by having the constructor call Reset().
 */
#include "game/net/MPUserSettings.h"

#include <cstring>

MPUserSettings::MPUserSettings() {
    Reset();
}

MPUserSettings::~MPUserSettings() {}

void MPUserSettings::Reset() {
    memset(name, 0, sizeof(name));
    faction = FACTION_ALLIES;
    skin = 0;
    ready = false;
}
