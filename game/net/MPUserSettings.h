#pragma once

// The local player's own multiplayer choices: name (32 UTF-16 units, zero-terminated),
// faction (10 Allies, 0 Axis), skin and the ready flag. An ordinary zero-filled heap
// object owned by the match session; Reset() gives empty name, Allies, skin 0, not ready.
class MPUserSettings {
public:
    enum { NAME_UNITS = 32, FACTION_ALLIES = 10, FACTION_AXIS = 0 };

    MPUserSettings();
    virtual ~MPUserSettings();

    void Reset();

    unsigned short name[NAME_UNITS];
    unsigned char faction;
    signed char skin;
    bool ready;
};
