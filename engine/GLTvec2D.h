#pragma once

// Integer 2D point. The default constructor leaves it unset.
class GLTvec2D {
public:
    GLTvec2D() {}
    void Set(int ax, int ay) { x = ax; y = ay; }

    int x, y;
};
