/*
 * Paints the boot's splash and title pictures pixel by pixel in opaque ARGB and packs them as
 * sprites into an index-addressed archive. BootSpritesArchive starts from an empty entry list and
 * WithBootPictures from the entries split out of an existing file; both then run PutBootPictures
 * and Archive. The full pictures are drawn on a Canvas from back to front, so the order of the
 * drawing calls decides what hides what, and PictureResource turns the finished pixels into a
 * sprite resource.
 */
#include "tools/datakit/formats/BootWriters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/LibFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace datakit {

Bytes PictureSprite(int width, int height, uint32_t colour, uint32_t accent) {
    SpriteDef d;
    d.fmodules = {{0, 0, 0, 0}};
    d.frames = {{1, 0}};
    std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    // One sixtieth of the width, but at least one pixel so that small sprites keep a frame: 480
    // gives 8, 16 gives 1.
    int border = width / 60 > 0 ? width / 60 : 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool frame = x < border || y < border || x >= width - border || y >= height - border;
            // At 480 x 320 the band covers rows 128 to 159 and columns 60 to 419.
            bool band = y >= height * 2 / 5 && y < height / 2 && x >= width / 8 && x < width * 7 / 8;
            if (frame || band) argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = accent;
        }
    }
    TrueColourPicture(d, 3, width, height, argb);  // 565: opaque pictures
    return SpriteResource(d);
}

namespace {
// A small canvas of opaque ARGB pixels with the few shapes the boot pictures are made of.
struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0xFF000000u) {}
    // Stores c as it is, alpha included, so callers pass opaque colours. Pixels outside the canvas
    // are dropped, which lets the shapes run over the edges without checks of their own.
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
    }
    // Mixes colour c over the pixel with alpha a (0..255).
    void Blend(int x, int y, uint32_t c, int a) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint32_t& d = px[static_cast<size_t>(y) * w + x];
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            int from = static_cast<int>((d >> shift) & 0xFF), to = static_cast<int>((c >> shift) & 0xFF);
            // Alpha 255 gives exactly c and 0 keeps the old pixel. With a = 70, a channel of 200
            // mixed towards 112 becomes 200 - 24 = 176. The top byte of c is ignored, as out
            // starts opaque.
            out |= static_cast<uint32_t>(from + (to - from) * a / 255) << shift;
        }
        d = out;
    }
    // x1 and y1 are exclusive, so rectangles that share an edge value neither overlap nor leave a
    // gap.
    void Rect(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Put(x, y, c);
    }
    void Disc(int cx, int cy, int r, uint32_t c, int a = 255) {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Blend(x, y, c, a);
    }
};

// One full-picture module painted by frame 0, 565 pixels (opaque).
Bytes PictureResource(Canvas const& c) {
    SpriteDef d;
    d.fmodules = {{0, 0, 0, 0}};
    d.frames = {{1, 0}};
    TrueColourPicture(d, 3, c.w, c.h, c.px);
    return SpriteResource(d);
}

// Moves each colour channel t / range of the way from a to b. range must not be 0, and t is not
// clamped: past range a channel can leave its 8 bits and spill into its neighbour.
uint32_t Mix(uint32_t a, uint32_t b, int t, int range) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        int from = static_cast<int>((a >> shift) & 0xFF), to = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(from + (to - from) * t / range) << shift;
    }
    return out;
}

// Block letters, 5 x 7, one row a byte (bit 4 leftmost).
void Letter(Canvas& c, char ch, int x, int y, int scale, uint32_t colour) {
    static const struct { char ch; unsigned char rows[7]; } kLetters[] = {
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
        {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    };
    for (auto const& l : kLetters) {
        if (l.ch != ch) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (l.rows[row] & (0x10 >> col)) c.Rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour);
    }
}

void Title(Canvas& c, char const* text, int y, int scale, uint32_t colour) {
    int count = 0;
    while (text[count]) ++count;
    // A letter takes 5 cells plus 1 of spacing, and the spacing after the last one is taken off.
    // Seven letters at scale 7 are 7 * 42 - 7 = 287 pixels wide, so on 480 they start at x = 96.
    int width = count * 6 * scale - scale;
    int x = (c.w - width) / 2;
    for (int i = 0; i < count; ++i) {
        Letter(c, text[i], x + i * 6 * scale + scale / 2, y + scale / 2, scale, 0xFF101010u);  // shadow
        Letter(c, text[i], x + i * 6 * scale, y, scale, colour);
    }
}

// A soldier seen against the sky: helmet, body, legs apart, rifle held across.
void Soldier(Canvas& c, int x, int ground, uint32_t colour, bool rifleUp) {
    c.Disc(x, ground - 40, 5, colour);
    c.Rect(x - 7, ground - 42, x + 8, ground - 39, colour);  // helmet brim
    c.Rect(x - 5, ground - 35, x + 5, ground - 16, colour);  // body
    for (int i = 0; i < 16; ++i) {                            // legs
        c.Rect(x - 4 - i / 3, ground - 16 + i, x - 1 - i / 3, ground - 15 + i, colour);
        c.Rect(x + 1 + i / 3, ground - 16 + i, x + 4 + i / 3, ground - 15 + i, colour);
    }
    // The rifle is a run of 2 x 2 squares, each one pixel right of the last. When raised it climbs
    // one row every two steps, 10 rows by the end.
    for (int i = 0; i < 22; ++i) c.Rect(x - 2 + i, ground - 28 - (rifleUp ? i / 2 : 0), x + i, ground - 26 - (rifleUp ? i / 2 : 0), colour);
}

// A tank on its tracks, turret and gun pointing right.
void Tank(Canvas& c, int x, int ground, uint32_t colour) {
    c.Rect(x, ground - 14, x + 90, ground, colour);            // tracks
    for (int i = 0; i < 6; ++i) c.Disc(x + 8 + i * 15, ground - 7, 5, 0xFF303030u);
    c.Rect(x + 6, ground - 26, x + 86, ground - 14, colour);   // hull
    c.Rect(x + 26, ground - 40, x + 62, ground - 26, colour);  // turret
    c.Rect(x + 60, ground - 36, x + 112, ground - 32, colour); // gun
    c.Rect(x + 36, ground - 46, x + 42, ground - 40, colour);  // hatch
}

// Smoke rising from (x, y): soft grey puffs growing as they climb.
void Smoke(Canvas& c, int x, int y) {
    // The puffs are translucent and overlap, so the plume is denser where they meet. Blend mixes
    // with what is already there, so the background has to be painted first.
    for (int i = 0; i < 9; ++i) c.Disc(x + i * 4 + (i % 2) * 3, y - i * 13, 6 + i * 2, 0xFF707070u, 70);
}

// The title picture: a dusk sky over hills, a tank and a squad, smoke, and the name.
Bytes TitlePicture(int width, int height, uint32_t ground) {
    Canvas c(width, height);
    // This is the divisor of the sky's Mix below, so height must be at least 2 to keep it from
    // being 0.
    int horizon = height * 62 / 100;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c.Put(x, y, Mix(0xFF182848u, 0xFFD88848u, y, horizon));
    // Drawn before the hills so that they can cover its lower edge.
    c.Disc(width * 3 / 4, horizon - 30, 22, 0xFFF8E0A0u);
    for (int x = 0; x < width; ++x) {  // far hills, then the near ridge
        // The far ridge stays between horizon - 18 and horizon - 8. The hills thus paint over
        // every sky row from the horizon down, where Mix runs past its range.
        int far = horizon - 18 + static_cast<int>(10 * ((x * 7 / 3) % 97 < 48 ? (x * 7 / 3) % 48 : 96 - (x * 7 / 3) % 97) / 48);
        for (int y = far; y < height; ++y) c.Put(x, y, 0xFF3A4030u);
        // The near ridge has a parabolic hump under the tank. At width 480 it spans x = 96 to 240
        // and peaks at x = 168 with 72 * 72 / 300 = 17 rows.
        int nearY = horizon + 12 - (x > width / 5 && x < width / 2 ? (x - width / 5) * (width / 2 - x) / 300 : 0);
        for (int y = nearY; y < height; ++y) c.Put(x, y, Mix(ground, 0xFF101810u, y - nearY, height - nearY + 1));
    }
    Smoke(c, width / 5 + 20, horizon - 10);
    Smoke(c, width * 2 / 3, horizon + 4);
    Tank(c, width / 5, horizon + 8, 0xFF141814u);
    int squad = width * 3 / 5;
    Soldier(c, squad, horizon + 16, 0xFF141814u, true);
    Soldier(c, squad + 34, horizon + 18, 0xFF141814u, false);
    Soldier(c, squad + 66, horizon + 20, 0xFF141814u, true);
    // The scale is 7 at height 320. The minimum of 2 keeps the shadow offset, scale / 2, from
    // becoming 0.
    Title(c, "CORVANE", height / 10, height / 45 > 2 ? height / 45 : 2, 0xFFE8D8A0u);
    return PictureResource(c);
}

// A maker's splash: a dark field shading to its colour, a star in a ring.
Bytes SplashPicture(int width, int height, uint32_t colour, uint32_t accent) {
    Canvas c(width, height);
    int cx = width / 2, cy = height * 2 / 5, r = height / 6;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Horizontal distance counts a quarter once squared, so the glow is an ellipse twice
            // as wide as it is high. Beyond range, distances are clamped and the corners stay at
            // the dark end.
            int d = (x - cx) * (x - cx) / 4 + (y - cy) * (y - cy);
            int range = width * width / 16 + height * height / 4;
            c.Put(x, y, Mix(colour, 0xFF080808u, d < range ? d : range, range));
        }
    for (int y = cy - r - 4; y <= cy + r + 4; ++y)
        for (int x = cx - r - 4; x <= cx + r + 4; ++x) {
            int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Comparing squared distances avoids a square root. At height 320, r is 53 and the
            // ring covers distances 53 to 57.
            if (d <= (r + 4) * (r + 4) && d >= r * r) c.Put(x, y, accent);
        }
    // Five-pointed star: ten corners, alternately on the outer and the inner radius.
    double vx[10], vy[10];
    // Corners go clockwise from straight up in steps of 36 degrees; the cosine is subtracted
    // because y grows downwards.
    for (int i = 0; i < 10; ++i) {
        double radius = (i % 2 == 0 ? r - 6 : (r - 6) * 0.4), angle = i * M_PI / 5;
        vx[i] = cx + radius * std::sin(angle);
        vy[i] = cy - radius * std::cos(angle);
    }
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            bool inside = false;  // even-odd crossing test
            for (int i = 0, j = 9; i < 10; j = i++) {
                // An edge counts only if its ends lie on different sides of the row. This skips
                // horizontal edges, so the division never meets a zero height, and counts a corner
                // on the row consistently.
                if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) inside = !inside;
            }
            if (inside) c.Put(x, y, accent);
        }
    return PictureResource(c);
}

// Pictures 11 to 14 are always replaced, while the small sprites only fill entries that are empty.
// The list grows to 15 when shorter and is never cut, so later entries survive.
void PutBootPictures(std::vector<Bytes>& entries, int width, int height) {
    if (entries.size() < 15) entries.resize(15);
    Bytes small = PictureSprite(16, 16, 0xFFC0C0C0u, 0xFF404040u);
    for (int entry : {0, 4, 5, 10}) {
        if (entries[static_cast<size_t>(entry)].empty()) entries[static_cast<size_t>(entry)] = small;
    }
    entries[11] = SplashPicture(width, height, kSplash1Colour, 0xFFF0D0A0u);
    entries[12] = SplashPicture(width, height, kSplash2Colour, 0xFFF0D0A0u);
    entries[13] = TitlePicture(width, height, kTitleJpColour);
    entries[14] = TitlePicture(width, height, kTitleColour);
}
}

Bytes BootSpritesArchive(int width, int height) {
    std::vector<Bytes> entries;
    PutBootPictures(entries, width, height);
    return Archive(entries);
}

Bytes WithBootPictures(Bytes const& archive, int width, int height) {
    // If the file can't be split, the list is empty and the result is the same as from
    // BootSpritesArchive.
    std::vector<Bytes> entries = ArchiveEntries(archive);
    PutBootPictures(entries, width, height);
    return Archive(entries);
}

std::vector<Bytes> ArchiveEntries(Bytes const& file) {
    std::vector<Bytes> entries;
    if (file.size() < static_cast<size_t>(LibFormat::kHeaderSize)) return entries;
    int count = file[0] | file[1] << 8;
    int64_t start = LibFormat::DataStart(count);
    // Has to come before the offsets are read, since the lambda below indexes the file without a
    // bounds check.
    if (count < 1 || start > static_cast<int64_t>(file.size())) return entries;
    auto offset = [&](int i) {
        size_t at = LibFormat::kHeaderSize + static_cast<size_t>(i) * LibFormat::kOffsetSize;
        return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
               static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
    };
    // Each entry runs from its own offset to the next, so the last offset only marks an end: a
    // count of 3 gives 2 entries.
    for (int i = 0; i + 1 < count; ++i) {
        // The sums are 64-bit so that a large 32-bit offset can't wrap round and pass the check.
        uint64_t from = static_cast<uint64_t>(start) + offset(i), to = static_cast<uint64_t>(start) + offset(i + 1);
        // One bad pair discards the whole list rather than returning part of it. Equal offsets are
        // valid and give an empty entry, which keeps the later indices in place.
        if (from > to || to > file.size()) return std::vector<Bytes>();
        entries.emplace_back(file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(to));
    }
    return entries;
}

}
