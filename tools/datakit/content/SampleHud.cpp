// The in-play HUD of the sample data: layout 16 with every control at its index, and the
// HUD's art in the interface sprite. Round olive buttons along the right edge, the sticks
// in the lower corners, the weapon plate at the top centre, the pause button top right.
#include <cmath>

#include "tools/datakit/content/SampleHud.h"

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
// The top row (weapon strip, scoreboard and pause buttons) ends above y 39: the score table's
// column headers start at y 40 and must stand clear of it.
const int kTopRowBottom = 38;
const int kTopButtonRadius = 18;
const int kStripY = 2;
const int kStripHeight = kTopRowBottom - kStripY;

bool InTopRow(int graph) { return graph == 43 || graph == 82; }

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


// The weapon icons: silhouettes of a few filled rectangles in a 58 x 16 box, seen from the
// side with the muzzle to the right.
const int kIconWidth = 58;
const int kIconHeight = 16;
const int kBarWidth = 110;
const int kWeaponClasses = 20;

struct Rect { int x0, y0, x1, y1; };  // inclusive
typedef std::vector<Rect> Shape;

Shape WeaponShape(int cls) {
    switch (cls) {
    case 1:  // pistol: slide, grip, trigger guard
        return {{18, 3, 40, 7}, {20, 8, 26, 14}, {27, 8, 30, 8}, {30, 8, 30, 10}, {38, 2, 39, 2}};
    case 2:  // submachine gun: body, short barrel, folded stock, straight magazine, grip
        return {{14, 4, 40, 8}, {40, 5, 52, 6}, {2, 4, 14, 5}, {2, 9, 14, 10}, {2, 4, 3, 10},
                {30, 9, 33, 15}, {18, 9, 21, 13}};
    case 3:  // bazooka: the tube, its two grips and the sight
        return {{1, 5, 56, 10}, {0, 4, 2, 11}, {20, 11, 23, 15}, {36, 11, 39, 14}, {30, 2, 33, 4}};
    case 4:  // sniper rifle: stock, body, long barrel, the scope on its mounts
        return {{0, 6, 14, 12}, {14, 6, 34, 9}, {34, 7, 57, 8}, {16, 1, 32, 3}, {19, 4, 20, 5}, {28, 4, 29, 5},
                {22, 10, 25, 14}};
    case 5:  // flame thrower: the tank, the hose and the nozzle
        return {{2, 3, 12, 13}, {12, 8, 18, 9}, {18, 6, 50, 9}, {50, 5, 57, 10}, {28, 10, 31, 14}};
    case 6:  // assault rifle: stock, body, barrel, curved magazine, grip
        return {{0, 5, 12, 11}, {12, 4, 38, 8}, {38, 5, 56, 6}, {28, 9, 31, 12}, {30, 12, 33, 15},
                {18, 9, 21, 13}, {46, 3, 47, 4}};
    case 7:  // launcher: the tube and the warhead in it
        return {{6, 6, 44, 9}, {44, 4, 52, 11}, {52, 5, 57, 10}, {14, 10, 17, 14}, {26, 10, 29, 13}};
    case 8:  // grenade: body, lever and ring
        return {{22, 4, 34, 14}, {24, 2, 32, 3}, {33, 1, 36, 2}, {37, 3, 38, 5}};
    case 10:  // flak: two long barrels over the carriage
        return {{2, 8, 22, 14}, {16, 3, 57, 4}, {16, 7, 57, 8}, {16, 3, 24, 8}};
    case 14:  // tank cannon: the turret and the long barrel with its muzzle brake
        return {{2, 4, 24, 13}, {6, 2, 18, 3}, {24, 7, 52, 9}, {52, 6, 57, 10}};
    case 15:
    case 16:  // a plane's guns: two barrels side by side
        return {{4, 3, 26, 6}, {26, 4, 57, 5}, {4, 10, 26, 13}, {26, 11, 57, 12}};
    case 17:  // bomb: body and fins
        return {{14, 4, 48, 11}, {48, 5, 52, 10}, {4, 2, 14, 3}, {4, 12, 14, 13}, {8, 4, 14, 11}};
    case 18:  // flare: the cartridge and its flame
        return {{12, 5, 40, 10}, {40, 6, 44, 9}, {46, 4, 48, 11}, {50, 6, 54, 9}};
    default:  // machine guns: stock, receiver, perforated jacket, bipod
        return {{0, 4, 10, 9}, {10, 3, 30, 8}, {30, 4, 52, 7}, {52, 5, 57, 6}, {16, 9, 19, 13},
                {36, 8, 37, 14}, {44, 8, 45, 14}};
    }
}

// A figure's pixels: fill inside, a one-pixel C_BLACK outline around, so that it reads on
// any ground.
Pixels Outlined(std::function<bool(int, int)> const& inside, int fill) {
    return [inside, fill](int x, int y) {
        if (inside(x, y)) return fill;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (inside(x + dx, y + dy)) return static_cast<int>(C_BLACK);
            }
        }
        return static_cast<int>(C_NONE);
    };
}

Pixels Outlined(Shape const& shape) {
    return Outlined([shape](int x, int y) {
        for (Rect const& r : shape) {
            if (In(x, r.x0, r.x1) && In(y, r.y0, r.y1)) return true;
        }
        return false;
    }, C_LIGHT);
}

}  // namespace

int WeaponIconFrame(int weaponClass) { return 517 + 3 * weaponClass; }

void AddWeaponPictures(ArtSink& s) {
    // Frame: the weapon class whose silhouette it shows. The help pages: rifle, pistol,
    // submachine gun, machine gun, bazooka, flame thrower, sniper rifle, grenade, mounted gun,
    // the close-range gun, tank cannon; the bonus weapons add the launcher.
    static const int kPictures[][2] = {{225, 6}, {198, 1}, {246, 2},  {252, 9},  {464, 3},  {249, 5},
                                       {228, 4}, {243, 8}, {465, 10}, {219, 12}, {466, 14}, {264, 7}};
    for (auto const& p : kPictures) {
        Shape const shape = WeaponShape(p[1]);
        Pixels const small = Outlined(shape);
        int picture = s.Module(2 * kIconWidth, 2 * kIconHeight, [small](int x, int y) { return small(x / 2, y / 2); });
        s.Frame(p[0], {{picture, -kIconWidth, -kIconHeight}});
    }
}

std::vector<GuiItem> HudLayout() {
    std::vector<GuiItem> items(86, Anchor(0, 0));
    auto area = [&](int i, int x, int y, int w, int h) { items[i] = TouchArea(x, y, w, h); };
    auto button = [&](int a, int graph, int x, int y) {
        if (a >= 0) area(a, x, y, 44, 44);
        items[graph] = ButtonGraph(graph, x + 22, y + 22);
    };
    area(1, 436, 0, 40, 40);
    items[43] = ButtonGraph(43, 456, kTopRowBottom - kTopButtonRadius);
    area(3, 4, 50, 36, 110);            // sniper strip
    button(4, 45, 424, 150);            // grenade
    button(5, 46, 424, 150);            // flare, in the grenade's place
    button(6, 47, 376, 150);            // throw back
    button(7, 48, 424, 100);            // zoom
    area(8, 380, 220, 90, 90);          // fire (layouts 0 and 1)
    // The dash button stays above y 298: the multiplayer waiting line runs along y 308 under it.
    area(9, 320, 250, 50, 50);          // dash
    area(10, 210, 250, 50, 50);         // the dash button's place in layout 3
    for (int k = 0; k < 5; ++k) items[49 + k] = GraphItem(345, 275, kSlot, 0, kDashAnim + k, 0);
    button(11, 54, 376, 100);           // crouch
    button(12, 55, 376, 100);           // stand up
    area(13, 165, kStripY, 150, kStripHeight);  // weapon strip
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
    area(33, 390, 0, 44, 40);           // scoreboard, in the top row
    items[82] = ButtonGraph(82, 412, kTopRowBottom - kTopButtonRadius);
    for (int k = 0; k < 3; ++k) {       // helper buttons, slid in from the left edge
        area(34 + k, -60, 60 + 44 * k, 44, 40);
        items[76 + k] = ButtonGraph(76 + k, -38, 80 + 44 * k);
        items[79 + k] = GraphItem(-38, 80 + 44 * k, kSlot, 382, -1, 0);
    }
    button(37, 83, 4, 196);             // helper panel
    area(38, 150, 0, 330, 320);         // camera zone / fire area of layout 3
    area(39, 200, 0, 200, 320);         // second look area: edge scroll
    items[60] = GraphItem(240, 260, kSlot, 376, -1, 0);  // multiplayer death screen button
    // The countdown; a match's clock is drawn at its x along the top (y 3), so it stands
    // between the weapon plate and the scoreboard button, clear of both.
    items[69] = Anchor(352, 54);
    items[70] = Anchor(8, 56);          // upper and top-left messages
    // Message box anchors: the portraits above the box (45 px) clear the objective under
    // the top-left message and the box clears the move stick.
    items[71] = Anchor(10, 145);
    items[72] = Anchor(10, 145);
    items[73] = Anchor(470, 145);
    items[74] = GraphItem(240, 112, kSlot, 378, -1, 0);  // glider warnings
    items[75] = GraphItem(240, 112, kSlot, 379, -1, 0);
    items[84] = GraphItem(345, 232, kSlot, 380, -1, 0);  // hint pair: the dash button, the strip
    items[85] = GraphItem(240, 64, kSlot, 381, -1, 0);
    return items;
}

void AddHudArt(ArtSink& s) {
    // Buttons: a translucent disc with a sand glyph; pressed, an olive disc with a white one.
    // Top-row buttons are a little smaller so that the row stays short.
    auto buttonModules = [&](int graph, int& normal, int& pressed) {
        int const r = InTopRow(graph) ? kTopButtonRadius : 20;
        normal = s.Module(2 * r, 2 * r, Disc(r, C_SHADE, C_KHAKI, GlyphOf(graph, C_SAND)));
        pressed = s.Module(2 * r, 2 * r, Disc(r, C_OLIVE, C_SAND, GlyphOf(graph, C_WHITE)));
    };
    for (Button const& b : kAnimated) {
        int normal, pressed;
        buttonModules(b.graph, normal, pressed);
        int const r = InTopRow(b.graph) ? kTopButtonRadius : 20;
        s.Frame(b.frame, {{normal, -r, -r}});
        s.Frame(b.frame + 1, {{pressed, -r, -r}});
        s.Anim(b.anim, {b.frame, b.frame}, 4);
        s.Anim(b.anim + 44, {b.frame + 1, b.frame + 1}, 4);
    }
    for (Button const& b : kFramed) {
        int normal, pressed;
        buttonModules(b.graph, normal, pressed);
        int const r = InTopRow(b.graph) ? kTopButtonRadius : 20;
        s.Frame(b.frame, {{normal, -r, -r}});
        s.Frame(b.frame + 70, {{pressed, -r, -r}});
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
    int const half = kStripHeight / 2;
    s.Frame(417, {{s.Module(150, kStripHeight, Box(150, kStripHeight, C_SHADE, C_KHAKI)), -75, -half}});
    s.Frame(418, {{s.Module(150, kStripHeight, Box(150, kStripHeight, C_OLIVE, C_SAND)), -75, -half}});
    s.Frame(413, {{s.Module(10, 16, [](int x, int y) { return In(y, 8 - x, 8 + x) ? C_SAND : C_NONE; }), -72, -8}});
    s.Frame(415, {{s.Module(10, 16, [](int x, int y) { return In(y, x - 1, 16 - x) ? C_SAND : C_NONE; }), 62, -8}});
    // The weapons' icons, fill bars and count markers (frames F, F + 1 and F + 2 from the
    // icon frame F = 517 + 3 x the weapon class of the weapon-type table, clear of the
    // interface's fixed frames): a light silhouette
    // with a dark outline on the plate's left, the counts right-aligned beside it, the bar
    // along the plate's foot. Everything stays inside the band the panel clips to.
    int bar = s.Module(kBarWidth, 4, [](int, int y) { return y == 0 ? C_SAND : C_LIGHT; });
    int marker = s.Module(1, 1, [](int, int) { return C_NONE; });
    for (int cls = 1; cls <= kWeaponClasses; ++cls) {
        Shape const shape = WeaponShape(cls);
        int icon = s.Module(kIconWidth, kIconHeight, Outlined(shape));
        int const f = WeaponIconFrame(cls);
        s.Frame(f, {{icon, -55, -half + 3}});
        s.Frame(f + 1, {{bar, -kBarWidth / 2, half - 7}});
        s.Frame(f + 2, {{marker, 54, 8}});  // the counts end at the module's right and bottom
    }
    // Crosshairs, white so that the weapon's tint colours them: 140 to 144 a ring with four
    // ticks, wider as the spread grows; 148 the machine guns' square bracket; 152 the
    // launchers' post and bar; 494 and 495 the arms of the multiplayer crosshair (to the right
    // and below its centre, mirrored for the other two) and 515 the cover mark.
    for (int k = 0; k < 5; ++k) {
        int const r = 9 + k, size = 2 * r + 9;
        s.Frame(140 + k, {{s.Module(size, size, Outlined([r, size](int x, int y) {
                               int const dx = 2 * x - (size - 1), dy = 2 * y - (size - 1), d = dx * dx + dy * dy;
                               bool const ring = d <= 4 * r * r && d >= 4 * (r - 1) * (r - 1);
                               bool const tick = (In(dx, -1, 1) && In(dy < 0 ? -dy : dy, 2 * r + 2, 2 * r + 8)) ||
                                                 (In(dy, -1, 1) && In(dx < 0 ? -dx : dx, 2 * r + 2, 2 * r + 8));
                               return ring || tick || (In(dx, -1, 1) && In(dy, -1, 1));
                           }, C_WHITE)), -size / 2, -size / 2}});
    }
    s.Frame(148, {{s.Module(30, 30, Outlined([](int x, int y) {
                       bool const side = (In(x, 2, 3) || In(x, 26, 27)) && In(y, 2, 27) && !In(y, 9, 20);
                       bool const edge = (In(y, 2, 3) || In(y, 26, 27)) && In(x, 2, 27) && !In(x, 9, 20);
                       return side || edge || (In(x, 14, 15) && In(y, 14, 15));
                   }, C_WHITE)), -15, -15}});
    s.Frame(152, {{s.Module(34, 30, Outlined([](int x, int y) {
                       return (In(y, 14, 15) && (In(x, 2, 11) || In(x, 22, 31))) || (In(x, 16, 17) && In(y, 16, 27)) ||
                              (In(x, 16, 17) && In(y, 12, 13));
                   }, C_WHITE)), -17, -15}});
    s.Frame(494, {{s.Module(10, 4, Outlined([](int x, int y) { return In(x, 1, 8) && In(y, 1, 2); }, C_WHITE)), 0, -2}});
    s.Frame(495, {{s.Module(4, 10, Outlined([](int x, int y) { return In(x, 1, 2) && In(y, 1, 8); }, C_WHITE)), -2, 0}});
    s.Frame(515, {{s.Module(12, 12, Outlined([](int x, int y) { return In(y, 1, 3) && In(x, 1, 10); }, C_WHITE)), -6, 14}});
    // Objective markers 156 to 164 (the 2D frames of the objective types 0, 9, 1 to 7): each
    // hangs over the point the objective marks, its tip on it. Over an enemy (types 0 and 9)
    // a red arrowhead; over a place or a thing a sand pin.
    int arrowhead = s.Module(22, 18, Outlined([](int x, int y) {
        int const ax = x < 11 ? 10 - x : x - 11;  // from the middle, both halves alike
        return In(y, 1, 16) && ax <= (16 - y) * 10 / 15 && !(In(y, 1, 6) && ax <= (6 - y) * 4 / 5);
    }, C_RED));
    int pin = s.Module(20, 28, Outlined([](int x, int y) {
        int const dx = 2 * x - 19, dy = y - 9;
        bool const head = dx * dx + 4 * dy * dy <= 4 * 64 && dx * dx + 4 * dy * dy > 4 * 9;
        bool const point = In(y, 12, 26) && (dx < 0 ? -dx : dx) <= (26 - y) * 12 / 14;
        return head || (point && dx * dx + 4 * dy * dy > 4 * 9);
    }, C_SAND));
    for (int f : {156, 157}) s.Frame(f, {{arrowhead, -11, -18}});
    for (int f = 158; f <= 164; ++f) s.Frame(f, {{pin, -10, -28}});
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
    int frame0 = s.Module(150, kStripHeight, [](int x, int y) {
        return x < 3 || y < 3 || x > 146 || y > kStripHeight - 4 ? C_WHITE : C_NONE;
    });
    s.Frame(102, {{frame0, -75, -kStripHeight / 2}});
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
