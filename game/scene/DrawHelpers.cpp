#include "game/scene/DrawHelpers.h"

// STUB(static-world): the helpers draw nothing yet.
void RenderQuadOnXoY(C3DVector&, float, float, int, int, bool) {}
void RenderQuadOnXoY(C3DVector&, float, float, float, int, int, bool) {}
void RenderBillboard(C3DVector&, float, int, int, int, int, int, int, float, float) {}
void RenderBox(float, float, float, C3DVector&, float) {}
void RenderBox(float, float, float, float, float) {}
