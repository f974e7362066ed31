#pragma once

// The player's input for one frame, as a value: the fire control and the key masks (the
// HUD's control bits, Main_Keys.cpp). Main reads it once the frame's input has run
// (Main::HandPlayerInput) and hands a copy to each player actor, which reads its own copy
// instead of Main's input fields. It is handed again whenever the frame's input changes
// after that: a reset of the input (a cut-scene, a checkpoint reload) or the soldier's dash
// clearing its key.
struct PlayerInput {
    bool firing = false;      // the fire control is held
    int keysHeld = 0;         // down at this frame's start
    int keysCurrent = 0;      // down now
    int keysLong = 0;         // held past the long press
    int keysDouble = 0;       // pressed twice in quick succession
    int keysPressed = 0;      // went down this frame
    int keysReleased = 0;     // went up this frame
};
