// MINIMAL FORM — the input resets the game object calls on construction, state changes and
// focus changes; there are no touch slots or key masks yet. The issues that build touch
// input and the keys replace this file.
#include "game/Main.h"

void Main::ResetInput() {
    ResetKeys();
    ResetTouches();
}

void Main::ResetKeys() {
}

void Main::ResetTouches() {
}
