/*
 * Measures how well text stands out from its backing by comparing two pictures of one frame, one
 * with letters and one without. DrawWatched swaps entries of the GL dispatch table so that draws
 * using a font texture can be dropped, and the target is read back as a Picture. Pixels that
 * differ between the two pictures are letter pixels, and the bare picture gives the backing behind
 * each. Read finds the ink colour and its lowest contrast; the Expect functions turn such readings
 * and the line boxes into test failures.
 */
#include "tests/support/TextContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "platform/GameState.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/GLFixture.h"

namespace contrast {

namespace {

// Points at the caller's set and is valid only while DrawWatched runs; Letters tests s_dropLetters
// first, so the null pointer is not followed outside it.
std::set<GLuint> const* s_fonts = nullptr;
GLuint s_bound = 0;
bool s_dropLetters = false;
void (*s_realBind)(GLenum, GLuint) = nullptr;
void (*s_realElements)(GLenum, GLsizei, GLenum, void const*) = nullptr;
void (*s_realArrays)(GLenum, GLint, GLsizei) = nullptr;

bool Letters() { return s_dropLetters && s_fonts->count(s_bound) != 0; }

// Remembers the latest name bound, whatever the target, as the texture the next draw call will
// use.
void TrackingBind(GLenum target, GLuint name) {
    s_bound = name;
    s_realBind(target, name);
}

void ElementsUnlessLetters(GLenum mode, GLsizei count, GLenum type, void const* indices) {
    if (!Letters()) s_realElements(mode, count, type, indices);
}

void ArraysUnlessLetters(GLenum mode, GLint first, GLsizei count) {
    if (!Letters()) s_realArrays(mode, first, count);
}

// Without a real GL the buffer comes back full size and all zero, so callers can index it in
// either case.
std::vector<uint8_t> ReadTarget() {
    enum { kW = DisplayEGL::kTargetWidth, kH = DisplayEGL::kTargetHeight };
    std::vector<uint8_t> target(kW * kH * 4);
    if (!ExpectRealGL()) return target;
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, target.data());
    return target;
}

}  // namespace

void DrawWatched(std::set<GLuint> const& fontTextures, bool letters, std::function<void()> const& draw) {
    s_fonts = &fontTextures;
    // Whatever was bound before the draw is unknown here: no texture until one is bound.
    s_bound = 0;
    // The draw callback must not call DrawWatched itself: the wrappers would be saved as the real
    // functions and then call themselves without end.
    s_realBind = g_gl.BindTexture;
    s_realElements = g_gl.DrawElements;
    s_realArrays = g_gl.DrawArrays;
    g_gl.BindTexture = TrackingBind;
    g_gl.DrawElements = ElementsUnlessLetters;
    g_gl.DrawArrays = ArraysUnlessLetters;
    // With letters wanted, the wrappers stay installed but pass each draw on, so both pictures
    // take the same path.
    s_dropLetters = !letters;
    draw();
    g_gl.BindTexture = s_realBind;
    g_gl.DrawElements = s_realElements;
    g_gl.DrawArrays = s_realArrays;
    s_dropLetters = false;
    s_fonts = nullptr;
}

// The target read back as a w x h picture, top row first: picture pixel (x, y) is the
// target's pixel at the read-back index `from(x, y)` (GL rows count from the bottom).
template <typename From>
Picture TargetAs(int w, int h, From from) {
    std::vector<uint8_t> const target = ReadTarget();
    Picture screen;
    screen.w = w;
    screen.h = h;
    screen.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The lambda gives a pixel index; the target has four bytes a pixel and the picture
            // three, so alpha is dropped.
            size_t const at = from(x, y) * 4;
            size_t const to = (static_cast<size_t>(y) * w + x) * 3;
            for (int c = 0; c < 3; ++c) screen.rgb[to + c] = target[at + c];
        }
    }
    return screen;
}

// Turns the picture a quarter: screen (0, 0) reads column kW - 1 of GL row kH - 1, the target's
// top right corner. Moving right on the screen goes down the target, moving down goes left.
Picture LandscapeTarget() {
    enum { kH = DisplayEGL::kTargetHeight, kW = DisplayEGL::kTargetWidth };
    // Screen (x, y) is the target's pixel (319 - y, x) from its top left.
    return TargetAs(kH, kW, [](int x, int y) { return static_cast<size_t>(kH - 1 - x) * kW + (kW - 1 - y); });
}

// Only the row order changes here: picture row 0 is GL row kH - 1.
Picture UprightTarget() {
    enum { kH = DisplayEGL::kTargetHeight, kW = DisplayEGL::kTargetWidth };
    return TargetAs(kW, kH, [](int x, int y) { return static_cast<size_t>(kH - 1 - y) * kW + x; });
}

// Writes a binary PPM only if the environment names a folder; a file that cannot be opened is
// skipped without failing the test.
void Keep(Picture const& p, std::string const& name) {
    char const* shots = getenv("CORVANE_HUD_SHOTS");
    if (shots == nullptr || p.rgb.empty()) return;
    FILE* f = fopen((std::string(shots) + "/" + name + ".ppm").c_str(), "wb");
    if (f == nullptr) return;
    fprintf(f, "P6\n%d %d\n255\n", p.w, p.h);
    fwrite(p.rgb.data(), 1, p.rgb.size(), f);
    fclose(f);
}

namespace {

// Relative luminance: each sRGB channel is made linear before the weighted sum, so black gives 0
// and white gives 1.
double Luminance(uint8_t const* rgb) {
    double l[3];
    for (int c = 0; c < 3; ++c) {
        double const v = rgb[c] / 255.0;
        l[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

// Sum of the three channel differences, from 0 for equal colours to 765 for black against white.
int Distance(uint8_t const* a, uint8_t const* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace

// The order of the colours does not matter. Equal colours give 1, and black on white gives 1.05 /
// 0.05 = 21, the highest value.
double Contrast(uint8_t const* a, uint8_t const* b) {
    double const la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Three passes over the text's box: count the colours of the letter pixels, average each frequent
// colour's contrast with its backing to choose the ink, then find where the ink has the least
// contrast. Pictures of unequal size, or a box without letter pixels, give an untouched Reading.
Reading Read(Picture const& shown, Picture const& bare, Text const& t) {
    Reading r;
    if (shown.rgb.size() != bare.rgb.size() || shown.rgb.empty()) return r;
    // The box is clipped to the picture, since at() is then called for each pixel in it.
    int const x0 = std::max(0, t.x), y0 = std::max(0, t.y);
    int const x1 = std::min(shown.w, t.x + t.w), y1 = std::min(shown.h, t.y + t.h);
    // A change of 8 in each channel sums to 24 and still counts as backing; a letter pixel needs
    // more.
    auto differs = [&](int x, int y) { return Distance(shown.at(x, y), bare.at(x, y)) > 24; };
    std::map<uint32_t, int> colours;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!differs(x, y)) continue;
            uint8_t const* p = shown.at(x, y);
            ++colours[(p[0] << 16) | (p[1] << 8) | p[2]];
        }
    }
    if (colours.empty()) return r;
    // The text's colour: of the colours its letters show often enough to be a colour of the
    // text (not one blend of its edge with the backing), the one that stands out most from
    // the backing where it is drawn. Shadows and outlines stand out less than the text.
    int letters = 0;
    for (auto const& c : colours) letters += c.second;
    // (smoothed small letters spread their pixels over many blends: when no colour is one in
    // twenty of them, three pixels of a colour are enough)
    int often = std::max(3, letters / 20);
    // Of 200 letter pixels a colour needs 10. If the most frequent one has only 9, the bar drops
    // to 3.
    bool any = false;
    for (auto const& c : colours) any = any || c.second >= often;
    if (!any) often = 3;
    std::map<uint32_t, double> standOut;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!differs(x, y)) continue;
            uint8_t const* p = shown.at(x, y);
            uint32_t const key = (p[0] << 16) | (p[1] << 8) | p[2];
            // Each pixel adds its contrast divided by the colour's pixel count, so the sum is the
            // mean over that colour's pixels. A colour does not win by being frequent, and a
            // backing that varies is averaged.
            if (colours[key] >= often) standOut[key] += Contrast(p, bare.at(x, y)) / colours[key];
        }
    }
    uint32_t ink = 0;
    // No colour has even three pixels, so the most frequent one is taken; on a tie the lowest RGB
    // value wins, as the map is sorted and the comparison strict.
    if (standOut.empty()) {
        int most = 0;
        for (auto const& c : colours) {
            if (c.second > most) most = c.second, ink = c.first;
        }
    } else {
        double best = 0.0;
        for (auto const& c : standOut) {
            if (c.second > best) best = c.second, ink = c.first;
        }
    }
    uint8_t const inkRgb[3] = {static_cast<uint8_t>(ink >> 16), static_cast<uint8_t>(ink >> 8),
                               static_cast<uint8_t>(ink)};
    // A start value above any contrast. The ink is a colour found among the letter pixels, so at
    // least one pixel below replaces it.
    r.least = 1e9;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Skips shadows and edge blends: only pixels within 24 of the ink count as letters, so
            // r.letters can be lower than the number of changed pixels.
            if (!differs(x, y) || Distance(shown.at(x, y), inkRgb) > 24) continue;
            ++r.letters;
            // The ink's colour is compared, not the pixel's own, so a slightly blended pixel does
            // not lower the result by itself.
            double const c = Contrast(inkRgb, bare.at(x, y));
            if (c < r.least) r.least = c, r.worstX = x, r.worstY = y;
        }
    }
    return r;
}

// Counts any change at all, even by one step in one channel, where Read needs a distance above 24.
// Parts of the box outside the picture are ignored.
int LetterPixels(Picture const& shown, Picture const& bare, int x0, int y0, int w, int h) {
    if (shown.rgb.size() != bare.rgb.size() || shown.rgb.empty()) return 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(shown.h, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(shown.w, x0 + w); ++x) {
            if (Distance(shown.at(x, y), bare.at(x, y)) != 0) ++n;
        }
    }
    return n;
}

// Checks texts whose boxes the caller knows, each against its own least contrast. Returns the
// lowest contrast among those with letter pixels, or 1e9 if none had any.
double ExpectReadable(std::string const& page, Picture const& shown, Picture const& bare,
                      std::vector<Text> const& texts) {
    double lowest = 1e9;
    for (Text const& t : texts) {
        Reading const r = Read(shown, bare, t);
        char figure[200];
        std::snprintf(figure, sizeof(figure), "%s, %s: %d letter pixels, least contrast %.2f at %d,%d", page.c_str(),
                      t.what, r.letters, r.least, r.worstX, r.worstY);
        // Attaches the figures to both expectations below, so a failure names its text and worst
        // pixel.
        SCOPED_TRACE(figure);
        std::printf("    %s\n", figure);
        EXPECT_GE(r.letters, 20) << "no text drawn";
        EXPECT_GE(r.least, t.least);
        if (r.letters > 0) lowest = std::min(lowest, r.least);
    }
    std::printf("  %-40s lowest contrast %.2f\n", page.c_str(), lowest);
    return lowest;
}

// Covers the 480 x 320 screen except p with four boxes: above, below, left and right. For p =
// {100, 50, 200, 100} they are {0, 0, 480, 50}, {0, 150, 480, 170}, {0, 50, 100, 100} and {300,
// 50, 180, 100}.
std::vector<Box> Around(Box p) {
    return {{0, 0, 480, p.y}, {0, p.y + p.h, 480, 320 - p.y - p.h}, {0, p.y, p.x, p.h}, {p.x + p.w, p.y, 480 - p.x - p.w, p.h}};
}

// Finds the text lines itself: letter pixels near each other are merged into groups with a
// union-find over the picture, and each group is read as one line. A group whose centre lies in an
// ignore box is passed over, and one centred in a large box is held to kLarge instead of kBody.
double ExpectEveryLineReadable(std::string const& page, Picture const& shown, Picture const& bare,
                               std::vector<Box> const& large, std::vector<Box> const& ignore,
                               std::vector<Box>* lineBoxes) {
    if (shown.rgb.size() != bare.rgb.size() || shown.rgb.empty()) {
        ADD_FAILURE() << page << ": no picture";
        return 0.0;
    }
    std::string name = page;
    // The page name becomes a file name: "Shop 1/2" is kept as "Shop_1_2".
    for (char& c : name) c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
    Keep(shown, name);
    Keep(bare, name + "-bare");
    int const w = shown.w, h = shown.h;
    // One entry per pixel: -1 for backing, otherwise the index of another pixel in its group, with
    // a root pointing to itself.
    std::vector<int> parent(static_cast<size_t>(w) * h, -1);
    // Follows the links to the root and shortens them on the way. Call it only for letter pixels,
    // as a -1 entry would become an index.
    auto find = [&parent](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (Distance(shown.at(x, y), bare.at(x, y)) <= 24) continue;
            int const i = y * w + x;
            parent[i] = i;
            // Joined with the letter pixels before it: up to five columns back on this row,
            // five either side on the row above.
            for (int dy = -1; dy <= 0; ++dy) {
                // Five columns back bridges a gap of up to four empty columns, so letters and
                // close words become one line. Only the row directly above is tried, so an empty
                // row separates groups unless other pixels join them.
                for (int dx = -5; dx <= 5; ++dx) {
                    // Pixels from here on in this row have not been scanned yet; they look back to
                    // this one when their turn comes.
                    if (dy == 0 && dx >= 0) break;
                    int const px = x + dx, py = y + dy;
                    if (px < 0 || px >= w || py < 0) continue;
                    int const j = py * w + px;
                    if (parent[j] < 0) continue;
                    int const a = find(i), b = find(j);
                    if (a != b) parent[a] = b;
                }
            }
        }
    }
    // Keyed by the group's root. The merging is finished, so a root no longer changes and each
    // group gets exactly one box.
    std::map<int, Box> lines;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int const i = y * w + x;
            if (parent[i] < 0) continue;
            auto it = lines.find(find(i));
            if (it == lines.end()) {
                lines[find(i)] = Box{x, y, 1, 1};
                continue;
            }
            Box& b = it->second;
            // The far edges must be worked out before x and y move. A box at x 10 of width 3 that
            // takes in x 8 keeps its edge at 13 and gets width 5.
            int const x1 = std::max(b.x + b.w, x + 1), y1 = std::max(b.y + b.h, y + 1);
            b.x = std::min(b.x, x);
            b.y = std::min(b.y, y);
            b.w = x1 - b.x;
            b.h = y1 - b.y;
        }
    }
    double lowest = 1e9;
    std::string worst;
    int read = 0;
    for (auto const& line : lines) {
        Box const& b = line.second;
        auto centreIn = [&b](std::vector<Box> const& boxes) {
            int const cx = b.x + b.w / 2, cy = b.y + b.h / 2;
            for (Box const& l : boxes) {
                if (cx >= l.x && cx < l.x + l.w && cy >= l.y && cy < l.y + l.h) return true;
            }
            return false;
        };
        if (centreIn(ignore)) continue;
        bool const big = centreIn(large);
        Text const t = {"line", b.x, b.y, b.w, b.h, big ? kLarge : kBody};
        // Only this line's own pixels: another line's letters inside its box are left out.
        Picture mine = bare;
        // Copies the group's pixels onto the bare picture, so Read sees everything else in the box
        // as backing.
        for (int y = b.y; y < b.y + b.h; ++y) {
            for (int x = b.x; x < b.x + b.w; ++x) {
                int const i = y * w + x;
                if (parent[i] >= 0 && find(i) == line.first) {
                    for (int c = 0; c < 3; ++c) mine.rgb[static_cast<size_t>(i) * 3 + c] = shown.rgb[static_cast<size_t>(i) * 3 + c];
                }
            }
        }
        int touched = 0;
        for (int y = b.y; y < b.y + b.h; ++y) {
            for (int x = b.x; x < b.x + b.w; ++x) touched += parent[y * w + x] >= 0 && find(y * w + x) == line.first;
        }
        // Small groups, such as a dot parted from its letter by an empty row, are not judged; they
        // count neither in read nor in lineBoxes.
        if (touched < 20) continue;
        Reading const r = Read(mine, bare, t);
        ++read;
        if (lineBoxes != nullptr) lineBoxes->push_back(b);
        char figure[200];
        std::snprintf(figure, sizeof(figure), "%s: the line at %d,%d (%dx%d): %d letter pixels, least contrast %.2f at %d,%d",
                      page.c_str(), b.x, b.y, b.w, b.h, r.letters, r.least, r.worstX, r.worstY);
        EXPECT_GE(r.least, t.least) << figure;
        if (r.least < lowest) lowest = r.least, worst = figure;
    }
    EXPECT_GT(read, 0) << page << ": no text drawn";
    // A page without a judged line returns 0 rather than the 1e9 start value, so it cannot pass
    // for high contrast.
    if (read == 0) return 0.0;
    std::printf("  %-36s %2d lines, lowest contrast %.2f (%s)\n", page.c_str(), read, lowest, worst.c_str());
    return lowest;
}

// Collects the current textures of the game's fonts and glyph sprites, then renders once with or
// without the draws that use them. Call it twice on an unchanged game to get the shown and the
// bare picture.
Picture DrawGame(Main& game, bool letters) {
    std::set<GLuint> fonts;
    for (Font* font : game.m_fonts) {
        if (font != nullptr && font->m_sprite != nullptr) fonts.insert(font->m_sprite->GetCurrentTextureGlId());
    }
    for (Sprite* glyphs : {game.m_textFontSprite, game.m_titleFontSprite}) {
        if (glyphs != nullptr) fonts.insert(glyphs->GetCurrentTextureGlId());
    }
    // Name 0 means no texture. Left in the set, it would make the bare picture lose draws made
    // before any texture is bound.
    fonts.erase(0);
    // The menu background's layers step once a drawing; both pictures are of the same frame.
    int const scroll[2] = {game.m_menuBgScroll[0], game.m_menuBgScroll[1]};
    DrawWatched(fonts, letters, [&game] { game.Render(); });
    game.m_menuBgScroll[0] = scroll[0];
    game.m_menuBgScroll[1] = scroll[1];
    return LandscapeTarget();
}

// Gives the boxes of the current page's touch areas; outside the two menu states, or without a
// layout, the list is empty.
std::vector<Box> GameControls(Main& game) {
    std::vector<Box> controls;
    // Only the menus and the pause menu show a layout's page; the other states draw their own.
    bool const menuPage = game.m_state == GS_MENUS || game.m_state == GS_PAUSE;
    GUILevel* layout = menuPage ? game.GetGuiLevel(game.m_guiScreen) : nullptr;
    for (int i = 0; layout != nullptr && i < layout->GetItemCount(); ++i) {
        if (layout->GetParamValue(i, GUILevel::PARAM_KIND) != GUILevel::KIND_TOUCH_AREA) continue;
        Box const c = {layout->GetParamValue(i, GUILevel::PARAM_X), layout->GetParamValue(i, GUILevel::PARAM_Y),
                       layout->GetParamValue(i, GUILevel::PARAM_W), layout->GetParamValue(i, GUILevel::PARAM_H)};
        // An area without width or height cannot be crossed by a line.
        if (c.w > 0 && c.h > 0) controls.push_back(c);
    }
    return controls;
}

// A line may lie fully inside a control or fully outside it, but not partly over it or around it.
void ExpectNoLineAcross(std::string const& page, std::vector<Box> const& lines, std::vector<Box> const& controls) {
    for (Box const& l : lines) {
        for (Box const& c : controls) {
            // Edges that only touch do not meet: a line ending at x 100 passes beside a control
            // starting at x 100.
            bool const meets = l.x < c.x + c.w && c.x < l.x + l.w && l.y < c.y + c.h && c.y < l.y + l.h;
            bool const inside = l.x >= c.x && l.y >= c.y && l.x + l.w <= c.x + c.w && l.y + l.h <= c.y + c.h;
            EXPECT_TRUE(!meets || inside) << page << ": the line at " << l.x << "," << l.y << " (" << l.w << "x" << l.h
                                          << ") stands across the control at " << c.x << "," << c.y << " (" << c.w
                                          << "x" << c.h << ")";
        }
    }
}

}  // namespace contrast
