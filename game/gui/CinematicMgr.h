#pragma once

// MINIMAL FORM — an empty cut-scene manager so the game object can own and delete one.
// The issue that builds the GUI and mission flow replaces this file.
class CinematicMgr {
public:
    CinematicMgr() {}
};
