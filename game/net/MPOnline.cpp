// The online service look-up.
// STUB(online-front-end): without the online front end the service is never reachable.
#include "game/net/MPOnline.h"

int MP_IsWLanEnabled2() {
    return 0;
}
