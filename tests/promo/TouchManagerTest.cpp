/*
 * Exercises touch zones, the finger point and the tagged allocation operators. The touch tests
 * each build a fresh TouchManager, register rectangles, feed events for finger 0 and then ask, by
 * zone id and flags, which rectangle holds the point of that phase. The last test allocates with
 * VITRA_TAG and checks zeroed bytes and the allocation count.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Memory.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"

TEST(TouchManager, FortiethZoneIsIgnored) {
    TouchManager touches;
    // The forty rectangles coincide, so the press at (5, 5) lies in each; only the room for 39
    // zones sets id 39 apart from id 38.
    for (int i = 0; i < 40; ++i) {
        touches.addTouchZone(i, i, 0, 0, 10, 10);
    }
    EXPECT_NE(nullptr, touches.getTouchZone(38));
    EXPECT_EQ(nullptr, touches.getTouchZone(39));
    touches.touchPress(0, 5, 5);
    EXPECT_TRUE(touches.isTouchZone(38, TouchManager::TOUCH_CURRENT));
    EXPECT_FALSE(touches.isTouchZone(39, TouchManager::TOUCH_CURRENT));
}

TEST(TouchManager, ZoneQueriesTable) {
    TouchManager touches;
    touches.addTouchZone(3, 100, 10, 20, 30, 40);
    touches.addTouchZone(3, 200, 15, 25, 5, 5);  // same id, newer, inside the first
    touches.addTouchZone(4, 7, 0, 0, 5, 5);

    touches.touchPress(0, 17, 27);
    touches.touchMove(0, 12, 22);
    // The far edge counts as inside: 10 + 30 = 40 and 20 + 40 = 60. After a release the current,
    // press and previous queries give -1, and combined flags match if one of them does.
    touches.touchRelease(0, 40, 60);  // exactly (x + w, y + h) of the first zone

    struct Case {
        int id, flags, value;
    } const cases[] = {
        {3, TouchManager::TOUCH_RELEASE, 100},
        {3, TouchManager::TOUCH_CURRENT, -1},
        {3, TouchManager::TOUCH_PRESS, -1},
        {3, TouchManager::TOUCH_PREVIOUS, -1},
        {3, TouchManager::TOUCH_CURRENT | TouchManager::TOUCH_RELEASE, 100},
        {4, TouchManager::TOUCH_RELEASE, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " flags " << c.flags);
        EXPECT_EQ(c.value, touches.getTouchZoneValue(c.id, c.flags));
    }

    // Before the release the newest zone of id 3 answers for the press.
    touches.touchPress(0, 17, 27);
    EXPECT_EQ(200, touches.getTouchZoneValue(3, TouchManager::TOUCH_PRESS));
    // (11, 21) has left the small rectangle, which starts at (15, 25), so the previous point still
    // finds 200 while the current one falls through to 100.
    touches.touchMove(0, 11, 21);
    EXPECT_EQ(200, touches.getTouchZoneValue(3, TouchManager::TOUCH_PREVIOUS));
    EXPECT_EQ(100, touches.getTouchZoneValue(3, TouchManager::TOUCH_CURRENT));
    EXPECT_FALSE(touches.isTouchZone(3, TouchManager::TOUCH_RELEASE));
    touches.clearTouchZones();
    EXPECT_FALSE(touches.isTouchZone(3, TouchManager::TOUCH_CURRENT));
}

TEST(TouchManager, OnlyFingerZeroHasAPoint) {
    TouchManager touches;
    EXPECT_EQ(nullptr, touches.getTouchPoint(1));
    // Taken before the press and read after the clear: the point is reset in place, with -1 for no
    // position.
    TouchPoint* point = touches.getTouchPoint(0);
    ASSERT_NE(nullptr, point);
    touches.touchPress(0, 4, 5);
    touches.clearTouchPoints();
    EXPECT_EQ(-1, point->x);
    EXPECT_EQ(-1, point->pressY);
    EXPECT_EQ(-1, point->releaseX);
}

TEST(TaggedAllocation, ZeroFilledAndCounted) {
    for (int round = 0; round < 2; ++round) {
        std::size_t const size = 4096;
        char* dirty = new char[size];
        memset(dirty, 0xAB, size);
        delete[] dirty;  // the next block likely reuses these bytes
        // Read after the dirty block is gone, so that only the tagged allocation falls between the
        // two counts.
        uint64_t const before = GetAllocationCount();
        unsigned char* block = round == 0 ? static_cast<unsigned char*>(operator new(size, VITRA_TAG))
                                          : new (VITRA_TAG) unsigned char[size];
        EXPECT_EQ(before + 1, GetAllocationCount());
        for (std::size_t i = 0; i < size; ++i) {
            ASSERT_EQ(0, block[i]) << "byte " << i;
        }
        if (round == 0) {
            operator delete(block);
        } else {
            delete[] block;
        }
    }
    TouchManager* touches = new (VITRA_TAG) TouchManager();
    EXPECT_EQ(nullptr, touches->getTouchZone(0));
    delete touches;
}
