#pragma once
#include <cstdint>

// One rectangular touch zone of a visible widget, in portrait screen pixels (origin top
// left); the edges belong to the zone.
struct TouchZone {
    int32_t id;
    int32_t value;
    int32_t x;
    int32_t y;
    uint32_t width;
    uint32_t height;
};

// The positions of finger 0; -1 means none.
struct TouchPoint {
    int32_t pressX, pressY;
    int32_t x, y;          // current
    int32_t prevX, prevY;
    int32_t releaseX, releaseY;
};

// The touch zones the visible widgets register and the state of finger 0, so a widget asks
// whether the finger was released inside its zone. Holds at most 39 zones (40 slots); a
// zone added to a full manager is ignored. Frame thread only; no allocation.
class TouchManager {
public:
    // Which positions a zone query tests; combined flags are tried in the order 2, 8, 1, 4.
    enum {
        TOUCH_CURRENT = 1,
        TOUCH_RELEASE = 2,
        TOUCH_PRESS = 4,
        TOUCH_PREVIOUS = 8,
    };
    static int const kZoneSlots = 40;
    static int const kMaxZones = 39;

    TouchManager();

    void addTouchZone(int id, int value, int x, int y, unsigned int w, unsigned int h);
    void addTouchZone(TouchZone* zone);
    void clearTouchZones();

    // The newest zone with this id holding one of the flagged positions, or null.
    TouchZone* getTouchZone(int id, int flags);
    bool isTouchZone(int id, int flags);
    int getTouchZoneValue(int id, int flags);  // -1 when no zone holds the positions
    TouchZone* getTouchZone(int index);        // null outside 0 .. count - 1

    void touchPress(int finger, int x, int y);
    void touchMove(int finger, int x, int y);
    void touchRelease(int finger, int x, int y);
    TouchPoint* getTouchPoint(int finger);  // finger 0 only; null for any other
    void clearTouchPoints();

private:
    int32_t m_zoneCount;
    TouchZone m_zones[kZoneSlots];
    TouchPoint m_point;
};
