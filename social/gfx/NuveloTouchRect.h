#pragma once

// A point and a rectangle of the overlay's 480 x 320 landscape frame, in screen pixels.
namespace nuvelo {

struct _TouchPoint {
    int x;
    int y;
};

struct _TouchRect {
    short x;
    short y;
    short width;
    short height;

    void Set(short left, short top, short w, short h) {
        x = left;
        y = top;
        width = w;
        height = h;
    }
    // Left and top edges inside, right and bottom edges outside; an empty rectangle holds nothing.
    bool Contain(_TouchPoint p) const {
        return width > 0 && height > 0 && p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

}  // namespace nuvelo
