#pragma once
#include <cstdint>

// Key state of the canvas: a 16-entry event ring folded once per frame into tapped,
// current and previous masks. A full ring resets the whole keypad and drops the event.
// Embedded in the canvas; no allocation.
class Keypad {
public:
    static const int kRingSize = 16;
    static const uint32_t kPressedBit = 1u << 30;
    static const uint32_t kKeyMask = 0x3FFFFFFFu;

    Keypad();
    virtual ~Keypad() {}

    void KeyPressed(int key);
    void KeyReleased(int key);
    void AddEvent(int key, int pressed);
    void UpdateState(bool);
    void ResetQueue();
    void ResetState();

    bool IsKeyPressed(uint32_t keys) const;
    bool HasKeyBeenPressed(uint32_t keys) const;
    bool HasAnyKeyBeenPressed() const;
    bool HasKeyBeenReleased(uint32_t keys) const;
    uint32_t GetLastPressedKey() const;

    uint32_t GetTappedMask() const { return m_tapped; }
    uint32_t GetCurrentMask() const { return m_current; }
    uint32_t GetPreviousMask() const { return m_previous; }

private:
    uint32_t m_ring[kRingSize];
    int m_readIndex;
    int m_writeIndex;
    uint32_t m_tapped;
    uint32_t m_current;
    uint32_t m_previous;
};
