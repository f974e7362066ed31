#pragma once

// MINIMAL FORM — an empty cut-scene manager so the game object can own and delete one.
// The issue that builds the GUI and mission flow replaces this file.
class CinematicMgr {
public:
    CinematicMgr() {}
    bool m_running = false;  // a cut-scene runs: the player's controls are off
};
