#pragma once
// Sprites for tests that record the overlay's drawing (NuveloRecordingGraphics): pictures
// whose drawn regions name what was drawn.
// - the menu sprite: frame f is one 8 x 6 module at texture (f, 500), so a painted frame
//   reads "region f 500 ..." at its screen place;
// - a font: glyph g is a 10 x 12 module at texture (g, font), so a drawn glyph reads
//   "region g font ...".
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/formats/NuveloWriters.h"

// The menu sprite of `frames` frames; each frame's rectangle measures width x height (0 x 0:
// none given).
inline datakit::Bytes RecordingMenuSprite(int frames, int width = 0, int height = 0) {
    datakit::NvlSpriteTables art;
    for (int f = 0; f < frames; ++f) {
        art.modules.push_back({f, 500, 8, 6});
        art.fmodules.push_back({f, 0, 0, 0});
        datakit::NvlSpriteFrame frame;
        frame.first = f;
        frame.count = 1;
        frame.rect[2] = width;
        frame.rect[3] = height;
        art.frames.push_back(frame);
    }
    return datakit::NvlSprite(art);
}

// The glyph sprite of a font: one frame of 220 glyphs.
inline datakit::Bytes RecordingFontSprite(int font) {
    datakit::NvlSpriteTables glyphs;
    datakit::NvlSpriteFrame frame;
    frame.count = 220;
    for (int g = 0; g < 220; ++g) {
        glyphs.modules.push_back({g, font, 10, 12});
        glyphs.fmodules.push_back({g, 0, 0, 0});
    }
    glyphs.frames = {frame};
    return datakit::NvlSprite(glyphs);
}

// The menu sprite's frames among recorded calls, as "frame@x,y".
inline std::vector<std::string> RecordedFrames(std::vector<std::string> const& calls) {
    std::vector<std::string> out;
    for (std::string const& call : calls) {
        int sx, sy, w, h, t, x, y;
        if (sscanf(call.c_str(), "region %d %d %d %d %d %d %d", &sx, &sy, &w, &h, &t, &x, &y) == 7 && sy == 500) {
            out.push_back(std::to_string(sx) + "@" + std::to_string(x) + "," + std::to_string(y));
        }
    }
    return out;
}
