// MINIMAL FORM — the bridges to the promotion catalogue and the social overlay: each only
// enters the game state the real bridge hands over in (102 catalogue, 101 overlay). The
// issue that builds the overlay and catalogue bridges replaces this file.
#include "game/Main.h"

void Main::StartVitra(int) {
    setState(102);
}

void Main::StartNuvelo() {
    setState(101);
}
