#pragma once

class C3DVector;

// One slot of a waypoint: its own copy of a position, its script slot and flags, and
// whether it is enabled and occupied. Owned by its (parent) waypoint.
struct WP_Child {
    WP_Child(C3DVector* position, int script, int flags, bool occupied, bool enabled);
    ~WP_Child();
    WP_Child(WP_Child const&) = delete;
    WP_Child& operator=(WP_Child const&) = delete;

    C3DVector* m_position;      // owned copy
    int m_scriptSlot;           // -1 none
    int m_flags;
    unsigned char m_enabled;
    unsigned char m_occupied;
};
