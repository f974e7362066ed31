#include "game/scene/Shadow.h"

void Shadow::RenderShadow(Actor*) {
    // STUB(cameras-effects): draws no shadow.
}
