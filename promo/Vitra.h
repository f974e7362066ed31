#pragma once

// Entry points of the promotion catalogue.
//
// STUB(promo): there is never a catalogue, so every call does nothing and Vitra_update
// answers 0. The calls are counted so the event routing can be checked.
void Vitra_BackKey();
void Vitra_touchMoved(int finger, int x, int y);
void Vitra_touchPressed(int finger, int x, int y, int count);
void Vitra_touchReleased(int finger, int x, int y);
int Vitra_update();
// Whether a catalogue can be shown: the main menu shows its catalogue button disabled otherwise.
// STUB(promo): false until the catalogue exists; Vitra_SetAvailable lets a test stand one in.
bool Vitra_IsAvailable();
void Vitra_SetAvailable(bool available);
void Vitra_draw();
void Vitra_release();

struct VitraCallCounts {
    int backKey, touchMoved, touchPressed, touchReleased;
};
VitraCallCounts& Vitra_CallCounts();
