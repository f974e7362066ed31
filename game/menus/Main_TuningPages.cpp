// The developer tuning pages: fog, auto-aim and bloom.
#include "game/Main.h"

void Main::InitFogOption(int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::SetFogOption(int, int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::InitAutoAimOption(int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::SetAutoAimOption(int, int, int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::InitBloomOption(int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::SetBloomOption(int, int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}
