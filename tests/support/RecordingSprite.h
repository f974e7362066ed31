#pragma once
#include <vector>

#include "engine/Sprite.h"

// What a sprite was asked to paint: a module at a place, with the sprite's opacity and
// tint at that moment.
struct Drawn {
    int module, x, y;
    float alpha;
    int colour;
};

// A sprite that records its module paints instead of drawing them (font glyphs, page art).
class RecSprite : public Sprite {
public:
    RecSprite() : Sprite(1) {}
    void PaintModule(int module, int x, int y, int) override {
        drawn.push_back({module, x, y, GetAlpha(), GetConstColor()});
    }
    std::vector<Drawn> drawn;
};
