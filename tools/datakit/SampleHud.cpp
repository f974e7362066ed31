// The in-play HUD of the sample data: layout 16 with every control at its index, and the
// HUD's art in the interface sprite. Round olive buttons along the right edge, the sticks
// in the lower corners, the weapon plate at the top centre, the pause button top right.
#include <cmath>

#include "tools/datakit/SampleHud.h"

namespace sample_hud {
namespace {

using datakit::GraphItem;
using datakit::GuiItem;
using datakit::TouchArea;

// Indices of the sample palette (tools/datakit/sample/gui.cpp).
enum { C_NONE, C_BLACK, C_DARK, C_OLIVE, C_KHAKI, C_SAND, C_RED, C_WHITE, C_GREY, C_SKY, C_GREEN, C_BROWN,
       C_ORANGE, C_STEEL, C_SHADE, C_LIGHT };

const int kSlot = 0;  // the interface sprite

typedef ArtSink::Pixels Pixels;

// A glyph: the colour at (x, y) relative to the button's centre, C_NONE for none.
typedef std::function<int(int x, int y)> Glyph;

Pixels Disc(int r, int fill, int ring, Glyph const& glyph = nullptr) {
    return [=](int x, int y) {
        int dx = x - r, dy = y - r, d = dx * dx + dy * dy;
        if (d > r * r) return static_cast<int>(C_NONE);
        if (d > (r - 2) * (r - 2)) return ring;
        int g = glyph ? glyph(dx, dy) : C_NONE;
        return g != C_NONE ? g : fill;
    };
}

Pixels Box(int w, int h, int fill, int border) {
    return [=](int x, int y) { return x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ? border : fill; };
}

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A triangle pointing at angle a (degrees, 0 = up, clockwise) of size r around the centre.
Glyph Pointer(float a, int r, int c) {
    float rad = a * 3.14159265f / 180.0f;
    float ux = std::sin(rad), uy = -std::cos(rad);
    return [=](int x, int y) {
        float along = x * ux + y * uy;            // toward the tip
        float across = std::fabs(x * -uy + y * ux);
        return along <= r && along >= -r / 2 && across <= (r - along) * 0.6f ? c : static_cast<int>(C_NONE);
    };
}

Glyph Chevron(bool up, int c) {
    return [=](int x, int y) {
        int yy = up ? -y : y;
        int ax = x < 0 ? -x : x;
        return In(yy - (6 - ax), -2, 2) && ax <= 8 ? c : static_cast<int>(C_NONE);
    };
}

// The glyphs of the buttons, by their graph item.
Glyph GlyphOf(int graph, int c) {
    switch (graph) {
    case 43: return [=](int x, int y) { return In(y, -8, 8) && (In(x, -7, -3) || In(x, 3, 7)) ? c : C_NONE; };
    case 45: return [=](int x, int y) {
        return (x * x + (y - 2) * (y - 2) <= 49) || (In(x, -2, 2) && In(y, -9, -5)) ? c : C_NONE; };
    case 46: return [=](int x, int y) { return (In(x, -1, 1) && In(y, -9, 9)) || (In(y, -1, 1) && In(x, -9, 9)) ||
                                               (x == y && In(x, -6, 6)) || (x == -y && In(x, -6, 6)) ? c : C_NONE; };
    case 47: return Pointer(270.0f, 9, c);
    case 48: return [=](int x, int y) {
        int d = x * x + y * y;
        return (d <= 100 && d >= 64) || (In(x, 0, 0) && In(y, -12, 12)) || (In(y, 0, 0) && In(x, -12, 12)) ? c : C_NONE; };
    case 54: return Chevron(false, c);
    case 55: return Chevron(true, c);
    case 58: return [=](int x, int y) { return (In(x, -2, 2) && In(y, -9, 9)) || (In(y, -2, 2) && In(x, -9, 9)) ? c : C_NONE; };
    case 59: return [=](int x, int y) { return (In(x - y, -2, 2) || In(x + y, -2, 2)) && In(x, -8, 8) ? c : C_NONE; };
    case 62: return [=](int x, int y) { return Pointer(0.0f, 9, c)(x, y + 3) != C_NONE || (In(y, 6, 8) && In(x, -9, 9)) ? c : C_NONE; };
    case 82: return [=](int x, int y) { return In(x, -9, 9) && (In(y, -7, -5) || In(y, -1, 1) || In(y, 5, 7)) ? c : C_NONE; };
    case 83: return [=](int x, int y) { return Chevron(true, c)(y, x + 3) != C_NONE || Chevron(true, c)(y, x - 4) != C_NONE ? c : C_NONE; };
    case 76: case 77: case 78:
        return [=](int x, int y) { return (x * x + (y + 5) * (y + 5) <= 16) || (In(x, -6, 6) && In(y, 1, 9)) ? c : C_NONE; };
    default:  // the action buttons and the spare button: an exclamation mark
        return [=](int x, int y) { return In(x, -2, 2) && (In(y, -9, 3) || In(y, 6, 9)) ? c : C_NONE; };
    }
}

struct Button { int graph; int anim; int frame; };
// Animated buttons: frames frame (normal) and frame + 1 (pressed) shown by anim and anim + 44.
// Frames shown by animations stay below 256 (an animation frame names its frame in a byte) and
// clear of the crosshair frames from 140.
const Button kAnimated[] = {
    {43, 31, 60}, {45, 32, 62}, {46, 33, 64}, {47, 34, 66}, {48, 35, 68}, {54, 36, 70}, {55, 37, 72}, {58, 38, 74},
    {59, 39, 76}, {61, 40, 78}, {62, 41, 80}, {63, 42, 82}, {64, 43, 84}, {65, 45, 86}, {66, 46, 88}, {67, 47, 90},
};
// Buttons shown by a frame: the pressed look is frame + 70.
const Button kFramed[] = {{82, -1, 210}, {83, -1, 211}, {76, -1, 212}, {77, -1, 213}, {78, -1, 214}};
const int kDashAnim = 10;      // dash icons 49 to 53: animations 10 to 14, frames 92 to 101
const int kDashFrame = 92;
const int kKnobFrame = 24;     // 24 normal, 25 pressed, 26 hint
const int kJeepKnobFrame = 16; // 16, 17, 18
const int kFireFrame = 21;     // 21, 22, 23

int AnimOf(int graph) {
    for (Button const& b : kAnimated) {
        if (b.graph == graph) return b.anim;
    }
    return -1;
}

int FrameOf(int graph) {
    for (Button const& b : kFramed) {
        if (b.graph == graph) return b.frame;
    }
    return 0;
}

GuiItem ButtonGraph(int graph, int x, int y) {
    int anim = AnimOf(graph);
    return GraphItem(x, y, kSlot, anim >= 0 ? 0 : FrameOf(graph), anim, 0);
}

GuiItem Anchor(int x, int y) {
    return GraphItem(x, y, kSlot, 0, -1, 0);
}

}  // namespace

std::vector<GuiItem> HudLayout() {
    std::vector<GuiItem> items(86, Anchor(0, 0));
    auto area = [&](int i, int x, int y, int w, int h) { items[i] = TouchArea(x, y, w, h); };
    auto button = [&](int a, int graph, int x, int y) {
        if (a >= 0) area(a, x, y, 44, 44);
        items[graph] = ButtonGraph(graph, x + 22, y + 22);
    };
    area(1, 436, 4, 40, 40);
    items[43] = ButtonGraph(43, 456, 24);
    area(3, 4, 50, 36, 110);            // sniper strip
    button(4, 45, 424, 150);            // grenade
    button(5, 46, 424, 150);            // flare, in the grenade's place
    button(6, 47, 376, 150);            // throw back
    button(7, 48, 424, 100);            // zoom
    area(8, 380, 220, 90, 90);          // fire (layouts 0 and 1)
    area(9, 320, 264, 50, 50);          // dash
    area(10, 210, 264, 50, 50);         // the dash button's place in layout 3
    for (int k = 0; k < 5; ++k) items[49 + k] = GraphItem(345, 289, kSlot, 0, kDashAnim + k, 0);
    button(11, 54, 376, 100);           // crouch
    button(12, 55, 376, 100);           // stand up
    area(13, 165, 4, 150, 46);          // weapon strip
    // The death screen's choices: list buttons of the menu sprite (360 px wide), centred.
    items[14] = TouchArea(60, 110, 360, 38, 50, 0);
    items[15] = TouchArea(60, 156, 360, 38, 50, 0);
    items[16] = TouchArea(60, 202, 360, 38, 50, 0);
    area(17, 140, 240, 200, 40);        // multiplayer respawn
    area(18, 0, 0, 240, 320);           // layout 2: move half
    area(19, 240, 0, 240, 320);         // layout 2: look and fire half
    area(20, 0, 170, 150, 150);         // move stick
    area(21, 330, 190, 130, 130);       // look stick (layout 3)
    area(22, 0, 280, 480, 40);          // skip a cut-scene
    button(23, 58, 320, 150);           // use
    button(24, 59, 320, 150);           // leave
    button(25, 61, 320, 100);           // spare, never shown
    button(26, 62, 320, 100);           // tank climb
    for (int k = 0; k < 6; ++k) area(27 + k, 218, 200, 44, 44);  // action buttons
    for (int g = 63; g <= 67; ++g) items[g] = ButtonGraph(g, 240, 222);
    button(33, 82, 390, 2);             // scoreboard
    for (int k = 0; k < 3; ++k) {       // helper buttons, slid in from the left edge
        area(34 + k, -60, 60 + 44 * k, 44, 40);
        items[76 + k] = ButtonGraph(76 + k, -38, 80 + 44 * k);
        items[79 + k] = GraphItem(-38, 80 + 44 * k, kSlot, 382, -1, 0);
    }
    button(37, 83, 4, 196);             // helper panel
    area(38, 150, 0, 330, 320);         // camera zone / fire area of layout 3
    area(39, 200, 0, 200, 320);         // second look area: edge scroll
    items[60] = GraphItem(240, 260, kSlot, 376, -1, 0);  // multiplayer death screen button
    items[69] = Anchor(240, 54);        // countdown
    items[70] = Anchor(8, 56);          // upper and top-left messages
    // Message box anchors: the portraits above the box (45 px) clear the objective under
    // the top-left message and the box clears the move stick.
    items[71] = Anchor(10, 145);
    items[72] = Anchor(10, 145);
    items[73] = Anchor(470, 145);
    items[74] = GraphItem(240, 112, kSlot, 378, -1, 0);  // glider warnings
    items[75] = GraphItem(240, 112, kSlot, 379, -1, 0);
    items[84] = GraphItem(345, 246, kSlot, 380, -1, 0);  // hint pair: the dash button, the strip
    items[85] = GraphItem(240, 64, kSlot, 381, -1, 0);
    return items;
}

void AddHudArt(ArtSink& s) {
    // Buttons: a translucent disc with a sand glyph; pressed, an olive disc with a white one.
    auto buttonModules = [&](int graph, int& normal, int& pressed) {
        normal = s.Module(40, 40, Disc(20, C_SHADE, C_KHAKI, GlyphOf(graph, C_SAND)));
        pressed = s.Module(40, 40, Disc(20, C_OLIVE, C_SAND, GlyphOf(graph, C_WHITE)));
    };
    for (Button const& b : kAnimated) {
        int normal, pressed;
        buttonModules(b.graph, normal, pressed);
        s.Frame(b.frame, {{normal, -20, -20}});
        s.Frame(b.frame + 1, {{pressed, -20, -20}});
        s.Anim(b.anim, {b.frame, b.frame}, 4);
        s.Anim(b.anim + 44, {b.frame + 1, b.frame + 1}, 4);
    }
    for (Button const& b : kFramed) {
        int normal, pressed;
        buttonModules(b.graph, normal, pressed);
        s.Frame(b.frame, {{normal, -20, -20}});
        s.Frame(b.frame + 70, {{pressed, -20, -20}});
    }
    // Dash icons: the next move's direction, pressed brighter.
    static const float kDashDir[5] = {0.0f, 270.0f, 90.0f, 180.0f, 45.0f};
    for (int k = 0; k < 5; ++k) {
        int normal = s.Module(44, 44, Disc(22, C_SHADE, C_KHAKI, Pointer(kDashDir[k], 10, C_SAND)));
        int pressed = s.Module(44, 44, Disc(22, C_OLIVE, C_SAND, Pointer(kDashDir[k], 10, C_WHITE)));
        s.Frame(kDashFrame + 2 * k, {{normal, -22, -22}});
        s.Frame(kDashFrame + 2 * k + 1, {{pressed, -22, -22}});
        s.Anim(kDashAnim + k, {kDashFrame + 2 * k, kDashFrame + 2 * k}, 4);
        s.Anim(kDashAnim + k + 44, {kDashFrame + 2 * k + 1, kDashFrame + 2 * k + 1}, 4);
    }
    // Sticks: bases 3 (on foot) and 7 (the jeep, a horizontal track), knobs 28 and 30.
    Glyph ring = [](int x, int y) { int d = x * x + y * y; return d >= 400 && d <= 460 ? C_KHAKI : C_NONE; };
    Glyph track = [](int x, int y) { return In(y, -4, 4) && In(x, -30, 30) ? C_KHAKI : C_NONE; };
    s.Frame(3, {{s.Module(80, 80, Disc(40, C_SHADE, C_KHAKI, ring)), -40, -40}});
    s.Frame(7, {{s.Module(80, 80, Disc(40, C_SHADE, C_KHAKI, track)), -40, -40}});
    int const knobFills[3] = {C_KHAKI, C_SAND, C_WHITE};
    for (int k = 0; k < 3; ++k) {
        s.Frame(kKnobFrame + k, {{s.Module(36, 36, Disc(18, knobFills[k], C_SAND)), -18, -18}});
        s.Frame(kJeepKnobFrame + k, {{s.Module(24, 36, Box(24, 36, knobFills[k], C_SAND)), -12, -18}});
    }
    s.Anim(28, {kKnobFrame, kKnobFrame}, 4);
    s.Anim(72, {kKnobFrame + 1, kKnobFrame + 1}, 4);
    s.Anim(116, {kKnobFrame + 2, kKnobFrame}, 4);
    s.Anim(30, {kJeepKnobFrame, kJeepKnobFrame}, 4);
    s.Anim(74, {kJeepKnobFrame + 1, kJeepKnobFrame + 1}, 4);
    s.Anim(118, {kJeepKnobFrame + 2, kJeepKnobFrame}, 4);
    // Fire button: 29, pressed 73, hinted 117 (blinking white).
    Glyph cross = [](int x, int y) { return (In(x, -1, 1) && In(y, -20, 20)) || (In(y, -1, 1) && In(x, -20, 20)) ? C_SAND : C_NONE; };
    s.Frame(kFireFrame, {{s.Module(70, 70, Disc(35, C_RED, C_SAND, cross)), -35, -35}});
    s.Frame(kFireFrame + 1, {{s.Module(70, 70, Disc(35, C_ORANGE, C_WHITE, cross)), -35, -35}});
    s.Frame(kFireFrame + 2, {{s.Module(70, 70, Disc(35, C_RED, C_WHITE, cross)), -35, -35}});
    s.Anim(29, {kFireFrame, kFireFrame}, 4);
    s.Anim(73, {kFireFrame + 1, kFireFrame + 1}, 4);
    s.Anim(117, {kFireFrame + 2, kFireFrame}, 4);
    // Weapon panel: plates 417 and 418, arrows 413 and 415, the weapon icons and bars.
    s.Frame(417, {{s.Module(150, 46, Box(150, 46, C_SHADE, C_KHAKI)), -75, -23}});
    s.Frame(418, {{s.Module(150, 46, Box(150, 46, C_OLIVE, C_SAND)), -75, -23}});
    s.Frame(413, {{s.Module(10, 16, [](int x, int y) { return In(y, 8 - x, 8 + x) ? C_SAND : C_NONE; }), -72, -8}});
    s.Frame(415, {{s.Module(10, 16, [](int x, int y) { return In(y, x - 1, 16 - x) ? C_SAND : C_NONE; }), 62, -8}});
    int rifle = s.Module(60, 14, [](int x, int y) {
        bool barrel = In(y, 3, 5) && x >= 30, body = In(y, 3, 8) && In(x, 8, 40), stock = In(y, 4, 12) && x < 10;
        bool grip = In(x, 22, 26) && In(y, 8, 13);
        return barrel || body || stock || grip ? C_LIGHT : C_NONE;
    });
    int bar = s.Module(100, 5, [](int, int) { return C_LIGHT; });
    s.Frame(1, {{rifle, -30, -12}});                      // icon of the rifle (class 1)
    s.Frame(2, {{bar, -50, 8}});                          // its fill bar
    s.Frame(4, {{bar, -50, 8}});
    s.Frame(5, {{s.Module(4, 4, [](int, int) { return C_NONE; }), 50, 20}});
    // Grenade-direction arrows 499 to 506, one per 45 degree sector.
    for (int k = 0; k < 8; ++k) {
        s.Frame(499 + k, {{s.Module(32, 32, Disc(16, C_NONE, C_RED, Pointer(k * 45.0f + 22.5f - 90.0f, 12, C_RED))), -16, -16}});
    }
    // Damage arrows 274 and 275 (drawn rotated about their centre, scaled by 3).
    s.Frame(274, {{s.Module(12, 8, [](int x, int y) { return In(x, 6 - y * 3 / 4 - 1, 6 + y * 3 / 4) ? C_RED : C_NONE; }), -6, -4}});
    s.Frame(275, {{s.Module(12, 8, [](int x, int y) { return In(x, 6 - y * 3 / 4 - 1, 6 + y * 3 / 4) ? C_ORANGE : C_NONE; }), -6, -4}});
    // The wound overlays over the whole screen, faded in by the game as life runs low: 276 a
    // red rim, 277 (below 30 percent) a deeper one. Four bands each, dense at the screen's edge
    // and thinning inwards.
    auto rim = [&](int frame, int depth) {
        auto band = [depth](int d) { return [depth, d](int x, int y) {
            const int in = d < 0 ? y : x;  // distance from the screen edge along the band
            const int row = d < 0 ? x : y;
            return in < depth / 2 || (in < depth && (row + in) % 2 == 0) ? C_RED : C_NONE;
        }; };
        auto flip = [depth](Pixels edge, bool across) { return [edge, depth, across](int x, int y) {
            return across ? edge(x, depth - 1 - y) : edge(depth - 1 - x, y);
        }; };
        const int top = s.Module(480, depth, band(-1));
        const int bottom = s.Module(480, depth, flip(band(-1), true));
        const int left = s.Module(depth, 320 - 2 * depth, band(1));
        const int right = s.Module(depth, 320 - 2 * depth, flip(band(1), false));
        s.Frame(frame, {{top, 0, 0}, {bottom, 0, 320 - depth}, {left, 0, depth}, {right, 480 - depth, depth}});
    };
    rim(276, 24);
    rim(277, 48);
    // Connection status: a bar tinted by the quality, a warning mark.
    s.Frame(374, {{s.Module(20, 6, [](int, int) { return C_WHITE; }), 0, 0}});
    s.Frame(375, {{s.Module(12, 12, Disc(6, C_RED, C_WHITE)), 0, 0}});
    // Multiplayer death screen button 60, pressed + 1; glider warnings; hints; helper off.
    s.Frame(376, {{s.Module(200, 40, Box(200, 40, C_OLIVE, C_KHAKI)), -100, -20}});
    s.Frame(377, {{s.Module(200, 40, Box(200, 40, C_KHAKI, C_SAND)), -100, -20}});
    s.Frame(378, {{s.Module(28, 28, Disc(14, C_ORANGE, C_WHITE, GlyphOf(63, C_BLACK))), -14, -14}});
    s.Frame(379, {{s.Module(28, 28, Disc(14, C_RED, C_WHITE, GlyphOf(63, C_WHITE))), -14, -14}});
    s.Frame(380, {{s.Module(24, 24, Disc(12, C_NONE, C_NONE, Pointer(180.0f, 10, C_WHITE))), -12, -12}});
    s.Frame(381, {{s.Module(24, 24, Disc(12, C_NONE, C_NONE, Pointer(0.0f, 10, C_WHITE))), -12, -12}});
    s.Frame(382, {{s.Module(40, 40, Disc(20, C_SHADE, C_RED, GlyphOf(59, C_RED))), -20, -20}});
    // Animations: 8 the strip highlight, 134 the melee ring, 137 the centre marker.
    int frame0 = s.Module(150, 46, [](int x, int y) { return x < 3 || y < 3 || x > 146 || y > 42 ? C_WHITE : C_NONE; });
    s.Frame(102, {{frame0, -75, -23}});
    s.Frame(103, {{s.Module(1, 1, [](int, int) { return C_NONE; }), 0, 0}});
    s.Anim(8, {102, 103}, 8);
    for (int k = 0; k < 3; ++k) {
        int r = 20 + 10 * k;
        s.Frame(104 + k, {{s.Module(2 * r, 2 * r, Disc(r, C_NONE, C_WHITE)), -r, -r}});
    }
    s.Anim(134, {106, 105, 104}, 1);
    s.Anim(137, {104, 105}, 8);
}

}  // namespace sample_hud
