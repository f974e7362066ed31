#pragma once

// Integer rectangle: left, top, right, bottom. The default constructor leaves it unset;
// inverted rectangles are allowed and have negative extents.
class GLTrect {
public:
    GLTrect() {}
    GLTrect(int ax0, int ay0, int ax1, int ay1) : x0(ax0), y0(ay0), x1(ax1), y1(ay1) {}
    GLTrect& operator=(GLTrect const& r) = default;

    void SetRect(int ax0, int ay0, int ax1, int ay1) { x0 = ax0; y0 = ay0; x1 = ax1; y1 = ay1; }
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    // this = the bounding box of a and b; returns true.
    bool UnionRect(GLTrect* a, GLTrect* b) {
        int nx0 = a->x0 < b->x0 ? a->x0 : b->x0;
        int ny0 = a->y0 < b->y0 ? a->y0 : b->y0;
        int nx1 = a->x1 > b->x1 ? a->x1 : b->x1;
        int ny1 = a->y1 > b->y1 ? a->y1 : b->y1;
        SetRect(nx0, ny0, nx1, ny1);
        return true;
    }

    int x0, y0, x1, y1;
};
