#include "promo/Vitra.h"

namespace {
VitraCallCounts s_counts = {0, 0, 0, 0};
bool s_available = false;
}

VitraCallCounts& Vitra_CallCounts() {
    return s_counts;
}

void Vitra_BackKey() { ++s_counts.backKey; }
void Vitra_touchMoved(int, int, int) { ++s_counts.touchMoved; }
void Vitra_touchPressed(int, int, int, int) { ++s_counts.touchPressed; }
void Vitra_touchReleased(int, int, int) { ++s_counts.touchReleased; }
int Vitra_update() { return 0; }
bool Vitra_IsAvailable() { return s_available; }
void Vitra_SetAvailable(bool available) { s_available = available; }
void Vitra_draw() {}
void Vitra_release() {}
