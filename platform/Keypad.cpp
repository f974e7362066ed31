/*
 * Queues key events in a ring as they arrive and folds them into bit masks when UpdateState runs,
 * so a queued event shows in the queries only after that fold. Comparing the current mask with the
 * previous one gives the keys that just went down or up.
 */
#include "platform/Keypad.h"

Keypad::Keypad() : m_ring() {
    ResetQueue();
}

void Keypad::KeyPressed(int key) {
    AddEvent(key, 1);
}

void Keypad::KeyReleased(int key) {
    AddEvent(key, 0);
}

void Keypad::AddEvent(int key, int pressed) {
    // One slot stays free to tell a full ring from an empty one, so 15 events fit between folds.
    if ((m_writeIndex + 1) % kRingSize == m_readIndex) {
        ResetQueue();
        return;
    }
    if (key < 1 || static_cast<uint32_t>(key) > kKeyMask) {
        return;
    }
    m_ring[m_writeIndex] = static_cast<uint32_t>(key) | (pressed ? kPressedBit : 0u);
    m_writeIndex = (m_writeIndex + 1) % kRingSize;
}

void Keypad::UpdateState(bool) {
    uint32_t toggled = 0;
    uint32_t pressed = 0;
    uint32_t released = 0;
    while (m_readIndex != m_writeIndex) {
        uint32_t entry = m_ring[m_readIndex];
        m_readIndex = (m_readIndex + 1) % kRingSize;
        uint32_t keys = entry & kKeyMask;
        // The keys' state as of this event, so a repeated press or a stray release changes
        // nothing. Press and release of key 4 toggles it twice: m_current keeps it up, but
        // m_tapped gets 4.
        uint32_t down = (m_current ^ toggled) & keys;
        if (entry & kPressedBit) {
            if (down != keys) {
                toggled ^= keys;
                pressed |= keys;
            }
        } else if (down != 0) {
            toggled ^= keys;
            released |= keys;
        }
    }
    m_tapped = pressed & released;
    m_previous = m_current;
    m_current ^= toggled;
}

void Keypad::ResetQueue() {
    m_readIndex = 0;
    m_writeIndex = 0;
    m_tapped = 0;
    m_current = 0;
    m_previous = 0;
}

void Keypad::ResetState() {
    m_tapped = 0;
    m_current = 0;
}

bool Keypad::IsKeyPressed(uint32_t keys) const {
    return ((m_tapped | m_current) & keys) != 0;
}

bool Keypad::HasKeyBeenPressed(uint32_t keys) const {
    return ((m_tapped | (m_current & ~m_previous)) & keys) != 0;
}

bool Keypad::HasAnyKeyBeenPressed() const {
    return m_tapped != 0 || (m_current & ~m_previous) != 0;
}

bool Keypad::HasKeyBeenReleased(uint32_t keys) const {
    // Keys that went down and up within the last frame, and keys let go since the last one.
    return ((m_tapped | (m_previous & ~m_current)) & keys) != 0;
}

uint32_t Keypad::GetLastPressedKey() const {
    if (!HasAnyKeyBeenPressed()) {
        return 0;
    }
    // With several keys newly down, the lowest bit wins, whatever their order.
    for (int bit = 0; bit < 24; ++bit) {
        if (HasKeyBeenPressed(1u << bit)) {
            return 1u << bit;
        }
    }
    return 0;
}
