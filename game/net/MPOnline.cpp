// MINIMAL FORM — the online service look-up; the online front end does not exist yet, so
// the service is never reachable. The issue that builds the multiplayer network game and
// its online front end replaces this file.
#include "game/net/MPOnline.h"

int MP_IsWLanEnabled2() {
    return 0;
}
