#include "game/scene/LensFlare.h"

const float LensFlare::LENS_FLARE_PARAMS[kTypes][kElements][kParams] = {
    {{10.0f, 1400.0f, 999.0f, 514.0f, 640.0f, 258.0f, 382.0f}, {1000.0f, 1200.0f, 999.0f, 770.0f, 894.0f, 258.0f, 382.0f}, {2500.0f, 1400.0f, 999.0f, 898.0f, 1022.0f, 322.0f, 382.0f}},
    {{10.0f, 1400.0f, 999.0f, 642.0f, 766.0f, 258.0f, 382.0f}, {1000.0f, 1200.0f, 999.0f, 770.0f, 894.0f, 258.0f, 382.0f}, {2500.0f, 1400.0f, 999.0f, 898.0f, 1022.0f, 258.0f, 382.0f}},
};

const int LensFlare::lensFlareTypeForLevel[kLevels][2] = {{0, 0}, {0, 3}, {0, 3}, {0, 0}, {0, 0}, {0, 3}, {1, 3}, {0, 3}, {1, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 3}, {0, 3}, {0, 0}, {0, 0}, {1, 3}, {0, 0}, {0, 0}};

LensFlare::LensFlare() {
    // STUB(cameras-effects): allocates no element positions.
}

LensFlare::~LensFlare() {
    // STUB(cameras-effects): owns nothing yet.
}

void LensFlare::LoadLensFlare() {
    // STUB(cameras-effects): reads no level row and requests no textures.
}

void LensFlare::Update(C3DVector) {
    // STUB(cameras-effects): places no elements and fades nothing.
}

void LensFlare::RenderLensFlare() {
    // STUB(cameras-effects): draws nothing.
}
