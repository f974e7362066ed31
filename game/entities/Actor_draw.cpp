// Actor drawing: model orientation, pivot positions, extra transforms, ground brightness.
#include "game/entities/Actor.h"

void Actor::Render(bool, bool, C3DVector*) {
    // STUB(actors): the model parts are not drawn
}

bool Actor::IsVisible() {
    // STUB(actors): no entity or model visibility test
    return false;
}

void Actor::UpdateRavoMatrices(float, float, float, int) {
    // STUB(actors): the part is not oriented
}

void Actor::GetPivotPosition(C3DVector& out, int) {
    // STUB(actors): the pivot is not looked up
    out.Set(0.0f, 0.0f, 0.0f);
}

void Actor::PushExtraTransform(int, C3DMatrix44&) {
    // STUB(actors): the transform is not appended
}

float Actor::GetGroundColor() {
    // STUB(actors): the terrain brightness is not sampled
    return 0.0f;
}
