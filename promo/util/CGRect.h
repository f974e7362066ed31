#pragma once

// A rectangle of the catalogue's pages, in portrait screen pixels.
struct CGRect {
    float x, y, width, height;
};
