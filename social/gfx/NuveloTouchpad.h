#pragma once
#include "social/gfx/NuveloTouchRect.h"

namespace nuvelo {

// One frame's touch as the current screen and its widgets see it, in the 480 x 320
// landscape frame (origin top-left).
struct _event {
    enum Phase { kNone = 0, kPressed = 1, kReleased = 2, kHeld = 3 };
    bool newPress;   // the finger went down in this frame
    int phase;
    int x;
    int y;
};

// Turns the platform's portrait touch samples (x across the 320-pixel side, y along the
// 480-pixel side) into one landscape event a frame. The event reports the sample of the
// update before: the press point on a press, the point one update back while held, the last
// point held on a release.
class CNuveloTouchpad {
public:
    CNuveloTouchpad();

    void Update(float x, float y, bool down);
    _TouchPoint GetPosition() const;
    void SetTouchEvent(_event& e) const;

private:
    int m_x;
    int m_y;
    int m_prevX;
    int m_prevY;
    bool m_down;
    bool m_prevDown;
};

}  // namespace nuvelo
