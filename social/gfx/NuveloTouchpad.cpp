/*
 * Keeps the newest touch sample and the one before it, so that SetTouchEvent can derive the phase
 * by comparing them; Update has to run first in each frame.
 */
#include "social/gfx/NuveloTouchpad.h"

namespace nuvelo {

namespace {
// A touch coordinate as a whole pixel, truncated toward zero; nothing outside any screen.
int Pixel(float v) {
    // Negated so that NaN, which fails every comparison, gives 0 too instead of reaching the cast.
    if (!(v > -100000.0f && v < 100000.0f)) {
        return 0;
    }
    return static_cast<int>(v);
}
}  // namespace

CNuveloTouchpad::CNuveloTouchpad() : m_x(0), m_y(0), m_prevX(0), m_prevY(0), m_down(false), m_prevDown(false) {}

void CNuveloTouchpad::Update(float x, float y, bool down) {
    m_prevX = m_x;
    m_prevY = m_y;
    m_prevDown = m_down;
    m_down = down;
    m_x = Pixel(x);
    m_y = Pixel(y);
    // On a new press the older sample is overwritten, or the event would report where the last
    // touch ended.
    if (!m_prevDown && m_down) {
        m_prevX = m_x;
        m_prevY = m_y;
    }
}

_TouchPoint CNuveloTouchpad::GetPosition() const {
    // The portrait sample (100, 200) becomes the landscape point (200, 220).
    return _TouchPoint{m_prevY, 320 - m_prevX};
}

void CNuveloTouchpad::SetTouchEvent(_event& e) const {
    if (m_prevDown) {
        e.phase = m_down ? _event::kHeld : _event::kReleased;
    } else {
        e.phase = m_down ? _event::kPressed : _event::kNone;
    }
    e.newPress = !m_prevDown && m_down;
    _TouchPoint p = GetPosition();
    e.x = p.x;
    e.y = p.y;
}

}  // namespace nuvelo
