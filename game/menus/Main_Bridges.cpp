// The bridges to the promotion catalogue and the social overlay.
#include "game/Main.h"

// STUB(social): only enters the catalogue's state (102); the catalogue's opening calls
// (the ping, Vitra_init, Vitra_enter) are wired with the overlay's account screens.
void Main::StartVitra(int) {
    setState(GS_PROMO_CATALOGUE);
}

// STUB(social): only enters the overlay's state (101); no overlay is created.
void Main::StartNuvelo() {
    setState(GS_SOCIAL_OVERLAY);
}
