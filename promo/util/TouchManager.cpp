/*
 * Keeps a list of rectangles and one finger's positions, and answers which rectangle holds a
 * position. The touch calls rewrite the positions and the zone queries read them, so an answer
 * depends on the last touch call. A release stays answerable until the next press or
 * clearTouchPoints.
 */
#include "promo/util/TouchManager.h"

namespace {
bool ZoneHolds(TouchZone const& zone, int32_t px, int32_t py) {
    if (px == -1 && py == -1) {
        return false;  // no such position
    }
    // 64 bits keep the sum of a signed origin and an unsigned size exact: x -10 with width 20
    // spans -10 to 10.
    int64_t const x = px, y = py;
    return zone.x <= x && x <= int64_t(zone.x) + zone.width && zone.y <= y &&
           y <= int64_t(zone.y) + zone.height;
}
}

TouchManager::TouchManager() : m_zoneCount(0), m_zones(), m_point() {
    clearTouchPoints();
}

void TouchManager::addTouchZone(int id, int value, int x, int y, unsigned int w, unsigned int h) {
    TouchZone zone = {id, value, x, y, w, h};
    addTouchZone(&zone);
}

void TouchManager::addTouchZone(TouchZone* zone) {
    if (zone == nullptr || m_zoneCount >= kMaxZones) {
        return;
    }
    // Stored by copy, so the caller's zone may be a local.
    m_zones[m_zoneCount++] = *zone;
}

void TouchManager::clearTouchZones() { m_zoneCount = 0; }

TouchZone* TouchManager::getTouchZone(int id, int flags) {
    // Newest first, and one zone is tested against all the flags before an older one is looked at.
    // The pointer returned is into m_zones, so after clearTouchZones a later add may overwrite
    // what it shows.
    for (int i = m_zoneCount - 1; i >= 0; --i) {
        TouchZone& zone = m_zones[i];
        if (zone.id != id) {
            continue;
        }
        if (((flags & TOUCH_RELEASE) && ZoneHolds(zone, m_point.releaseX, m_point.releaseY)) ||
            ((flags & TOUCH_PREVIOUS) && ZoneHolds(zone, m_point.prevX, m_point.prevY)) ||
            ((flags & TOUCH_CURRENT) && ZoneHolds(zone, m_point.x, m_point.y)) ||
            ((flags & TOUCH_PRESS) && ZoneHolds(zone, m_point.pressX, m_point.pressY))) {
            return &zone;
        }
    }
    return nullptr;
}

bool TouchManager::isTouchZone(int id, int flags) { return getTouchZone(id, flags) != nullptr; }

int TouchManager::getTouchZoneValue(int id, int flags) {
    TouchZone* zone = getTouchZone(id, flags);
    return zone != nullptr ? zone->value : -1;
}

TouchZone* TouchManager::getTouchZone(int index) {
    return index >= 0 && index < m_zoneCount ? &m_zones[index] : nullptr;
}

void TouchManager::touchPress(int finger, int x, int y) {
    if (finger != 0) return;
    m_point.x = m_point.pressX = x;
    m_point.y = m_point.pressY = y;
    m_point.prevX = m_point.prevY = m_point.releaseX = m_point.releaseY = -1;
}

void TouchManager::touchMove(int finger, int x, int y) {
    if (finger != 0) return;
    // Press at (100, 200), then move to (110, 200): previous becomes (100, 200), current (110,
    // 200), and the press position stays.
    m_point.prevX = m_point.x;
    m_point.prevY = m_point.y;
    m_point.x = x;
    m_point.y = y;
}

void TouchManager::touchRelease(int finger, int x, int y) {
    if (finger != 0) return;
    // Only the release position is left, so current, press and previous queries fail from here.
    m_point.x = m_point.y = m_point.prevX = m_point.prevY = m_point.pressX = m_point.pressY = -1;
    m_point.releaseX = x;
    m_point.releaseY = y;
}

TouchPoint* TouchManager::getTouchPoint(int finger) { return finger == 0 ? &m_point : nullptr; }

void TouchManager::clearTouchPoints() {
    m_point.pressX = m_point.pressY = m_point.x = m_point.y = -1;
    m_point.prevX = m_point.prevY = m_point.releaseX = m_point.releaseY = -1;
}
