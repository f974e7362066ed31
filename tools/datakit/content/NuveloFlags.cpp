// The social overlay's "flag" sprite: frame i (1 .. 83) is the flag of country i of the
// overlay's country table, 78 x 53, simplified to what reads at that size.
#include <cmath>
#include <functional>
#include <vector>

#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace datakit {

namespace {

// Size in pixels of one flag. H3, V3, Stripes, Nordic, Triangle and Emblem scale or centre by
// these two values, but many flags below also use fixed coordinates worked out for 78 x 53, such
// as 39 for the half width, so changing the size means going through the flag table as well.
const int W = 78, H = 53;

// The bytes are red, green, blue and alpha, so an opaque colour ends in FF. BLACK is therefore not
// zero, which matters to Nordic, where zero means "no inner cross".
const uint32_t RED = 0xD52B1EFFu, WHITE = 0xFFFFFFFFu, BLUE = 0x0033A0FFu, NAVY = 0x012169FFu, GREEN = 0x009A44FFu,
               YELLOW = 0xFCD116FFu, BLACK = 0x000000FFu, SKY = 0x74ACDFFFu, ORANGE = 0xFF8C00FFu,
               GOLD = 0xE8B000FFu, DARKGREEN = 0x006233FFu, CARMINE = 0x9E3039FFu, SAFFRON = 0xFF9933FFu,
               LIGHTBLUE = 0x00A3E0FFu;

// Fills the whole flag with horizontal bands from the top, equal when no weights are given.
// Weights, when given, need at least one entry per colour, since they are indexed by the colour's
// position.
void H3(Canvas& c, std::vector<uint32_t> const& colours, std::vector<int> const& weights = {}) {
    int total = 0;
    for (size_t i = 0; i < colours.size(); ++i) total += weights.empty() ? 1 : weights[i];
    int at = 0, y = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
        at += weights.empty() ? 1 : weights[i];
        // Each edge is rounded from the running sum and not from the band's own height, so
        // rounding errors don't add up and the last edge is exactly H. Three equal bands end at
        // 18, 35 and 53; the weights 2, 1, 1 give edges at 27, 40 and 53.
        int next = (H * at + total / 2) / total;
        c.Fill(0, y, W, next - y, colours[i]);
        y = next;
    }
}

// The same running-sum method as H3, turned to vertical bands from the left. The weights 1, 2, 1
// put the edges at 20, 59 and 78.
void V3(Canvas& c, std::vector<uint32_t> const& colours, std::vector<int> const& weights = {}) {
    int total = 0;
    for (size_t i = 0; i < colours.size(); ++i) total += weights.empty() ? 1 : weights[i];
    int at = 0, x = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
        at += weights.empty() ? 1 : weights[i];
        int next = (W * at + total / 2) / total;
        c.Fill(x, 0, next - x, H, colours[i]);
        x = next;
    }
}

// Alternating stripes, count of them, first colour on top.
void Stripes(Canvas& c, int count, uint32_t a, uint32_t b) {
    for (int i = 0; i < count; ++i) {
        // Each stripe ends where the next begins, so integer division leaves no gap and the last
        // stripe ends at H. With 13 stripes the edges fall at 0, 4, 8 and so on to 48, and the
        // last stripe takes the spare row: 5 rows instead of 4.
        int y0 = H * i / count, y1 = H * (i + 1) / count;
        c.Fill(0, y0, W, y1 - y0, i % 2 == 0 ? a : b);
    }
}

// A cross whose upright stands left of the middle, at columns 22 to 33. The inner cross is
// optional: zero, the default, leaves it out, so a fully transparent black can't be asked for as
// its colour.
void Nordic(Canvas& c, uint32_t field, uint32_t cross, uint32_t inner = 0) {
    c.Fill(0, 0, W, H, field);
    c.Fill(22, 0, 12, H, cross);
    c.Fill(0, 21, W, 12, cross);
    if (inner) {
        // Inset by 3 pixels on each side of the 12 pixel arms, and drawn after both of them so
        // that it also shows through where they meet.
        c.Fill(25, 0, 6, H, inner);
        c.Fill(0, 24, W, 6, inner);
    }
}

// A triangle on the left edge, over the full height, with its point at mid height, depth pixels
// in. It covers what is already there, so the bands have to be drawn first.
void Triangle(Canvas& c, float depth, uint32_t colour) { c.Polygon({0, 0, depth, H / 2.0f, 0, static_cast<float>(H)}, colour); }

// Draws a full disc and then covers part of it with a smaller one in the field colour, moved right
// by 0.3 r. What stays is thickest at the left, 0.48 r, and opens to the right. The field must
// equal the colour behind it, or the covering disc shows. That disc reaches 1.12 r to the right of
// x, so stars near the opening are drawn afterwards.
void Crescent(Canvas& c, float x, float y, float r, uint32_t colour, uint32_t field) {
    c.Circle(x, y, r, colour);
    c.Circle(x + r * 0.3f, y, r * 0.82f, field);
}

// The union flag in the rectangle (x, y, w, h).
void Union(Canvas& c, int x, int y, int w, int h) {
    // Drawn on a canvas of its own and then copied, so the ends of the thick diagonals can't spill
    // into the rest of the flag when this is only the corner of one.
    Canvas u(w, h, NAVY);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    u.Line(0, 0, fw, fh, fh * 0.2f, WHITE);
    u.Line(fw, 0, 0, fh, fh * 0.2f, WHITE);
    // The order builds the white borders: thin red diagonals over the wide white ones, then the
    // white upright cross over all diagonals, then the red cross inside it.
    u.Line(0, 0, fw, fh, fh * 0.07f, RED);
    u.Line(fw, 0, 0, fh, fh * 0.07f, RED);
    u.Fill(w * 5 / 12, 0, w / 6 + 1, h, WHITE);
    u.Fill(0, h / 3, w, h / 3 + 1, WHITE);
    // At 39 x 26 the white upright covers columns 16 to 22 and the red one 18 to 20, leaving 2
    // white columns on each side. The sizes come from integer division, so a much smaller
    // rectangle could lose the red bars: below 12 rows, h / 6 - 1 is zero or less.
    u.Fill(w * 5 / 12 + w / 24 + 1, 0, w / 12, h, RED);
    u.Fill(0, h / 3 + h / 12 + 1, w, h / 6 - 1, RED);
    c.Blit(u, x, y);
}

// A plain disc at the flag's centre, standing in for a coat of arms too detailed for this size.
void Emblem(Canvas& c, uint32_t colour, float r = 6.0f) { c.Circle(W / 2.0f, H / 2.0f, r, colour); }

using Draw = std::function<void(Canvas&)>;

// In the order of the country table.
std::vector<Draw> const& Flags() {
    // The position in this list decides the frame number: entry 0 becomes frame 1. The order is
    // not strictly alphabetical (EC follows FR), so entries must not be sorted, and inserting one
    // moves every later country to another frame. The list is built on the first call and kept, so
    // the returned reference stays valid.
    static const std::vector<Draw> flags = {
        [](Canvas& c) {  // US
            Stripes(c, 13, RED, WHITE);
            c.Fill(0, 0, 32, 29, NAVY);
            // A reduced grid of 6 by 5 dots, with centres from 3.5 to 28.5 across and 3.5 to 25.5
            // down, which keeps them inside the 32 x 29 corner.
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 6; ++i) c.Circle(3.5f + i * 5.0f, 3.5f + j * 5.5f, 1.2f, WHITE);
        },
        [](Canvas& c) { H3(c, {SKY, WHITE, SKY}); Emblem(c, GOLD, 5.0f); },  // AR
        [](Canvas& c) {  // AU
            c.Fill(0, 0, W, H, NAVY);
            Union(c, 0, 0, 39, 26);
            c.Star(19.0f, 40.0f, 6.0f, WHITE);
            c.Star(60.0f, 12.0f, 3.0f, WHITE);
            c.Star(52.0f, 26.0f, 3.0f, WHITE);
            c.Star(66.0f, 24.0f, 3.0f, WHITE);
            c.Star(60.0f, 44.0f, 3.0f, WHITE);
        },
        [](Canvas& c) { H3(c, {RED, WHITE, RED}); },     // AT
        [](Canvas& c) { V3(c, {BLACK, YELLOW, RED}); },  // BE
        [](Canvas& c) { H3(c, {SKY, WHITE, BLACK, WHITE, SKY}, {9, 1, 4, 1, 9}); },  // BW
        [](Canvas& c) {  // BR
            c.Fill(0, 0, W, H, GREEN);
            c.Polygon({6, H / 2.0f, W / 2.0f, 5, W - 6.0f, H / 2.0f, W / 2.0f, H - 5.0f}, YELLOW);
            c.Circle(W / 2.0f, H / 2.0f, 11.0f, NAVY);
            c.Line(28, 24, 50, 29, 2.0f, WHITE);
        },
        [](Canvas& c) { H3(c, {WHITE, GREEN, RED}); },  // BG
        [](Canvas& c) {  // CF
            H3(c, {BLUE, WHITE, GREEN, YELLOW});
            // The column goes over the four bands. The star's centre at 6.5 is the middle of the
            // top band, which is 13 rows high.
            c.Fill(33, 0, 12, H, RED);
            c.Star(10.0f, 6.5f, 4.5f, YELLOW);
        },
        [](Canvas& c) { V3(c, {GREEN, RED, YELLOW}); c.Star(W / 2.0f, H / 2.0f, 8.0f, YELLOW); },  // CM
        [](Canvas& c) {  // CA
            V3(c, {RED, WHITE, RED}, {1, 2, 1});
            c.Star(W / 2.0f, H / 2.0f - 2.0f, 12.0f, RED);
            c.Fill(38, 30, 2, 12, RED);
        },
        [](Canvas& c) {  // CL
            H3(c, {WHITE, RED});
            c.Fill(0, 0, 26, 26, BLUE);
            c.Star(13.0f, 13.0f, 7.0f, WHITE);
        },
        [](Canvas& c) { H3(c, {YELLOW, BLUE, RED}, {2, 1, 1}); },  // CO
        [](Canvas& c) {  // HR
            H3(c, {RED, WHITE, BLUE});
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) c.Fill(31 + i * 4, 15 + j * 5, 4, 5, (i + j) % 2 ? WHITE : RED);
        },
        [](Canvas& c) { H3(c, {WHITE, RED}); Triangle(c, 39.0f, BLUE); },  // CZ
        [](Canvas& c) { Nordic(c, RED, WHITE); },                          // DK
        [](Canvas& c) {  // DO
            c.Fill(0, 0, W, H, BLUE);
            c.Fill(39, 0, 39, 26, RED);
            c.Fill(0, 27, 39, 26, RED);
            // The white cross is drawn last: it hides row 26, which neither red quarter covers,
            // and the inner edges of both quarters.
            c.Fill(34, 0, 10, H, WHITE);
            c.Fill(0, 22, W, 9, WHITE);
        },
        [](Canvas& c) { Nordic(c, WHITE, NAVY); },       // FI
        [](Canvas& c) { V3(c, {BLUE, WHITE, RED}); },    // FR
        [](Canvas& c) { H3(c, {YELLOW, BLUE, RED}, {2, 1, 1}); Emblem(c, 0x8B5A2BFFu, 7.0f); },  // EC
        [](Canvas& c) { H3(c, {RED, WHITE, BLACK}); Emblem(c, GOLD, 5.0f); },                    // EG
        [](Canvas& c) { H3(c, {BLUE, WHITE, BLUE}); Emblem(c, GOLD, 5.0f); },                    // SV
        [](Canvas& c) { H3(c, {LIGHTBLUE, BLACK, WHITE}); },                                      // EE
        [](Canvas& c) { H3(c, {BLACK, RED, YELLOW}); },                                           // DE
        [](Canvas& c) {  // GR
            Stripes(c, 9, BLUE, WHITE);
            c.Fill(0, 0, 30, 30, BLUE);
            c.Fill(12, 0, 6, 30, WHITE);
            c.Fill(0, 12, 30, 6, WHITE);
        },
        [](Canvas& c) { V3(c, {SKY, WHITE, SKY}); Emblem(c, GREEN, 6.0f); },  // GT
        [](Canvas& c) { V3(c, {RED, YELLOW, GREEN}); },                        // GN
        [](Canvas& c) {  // HN
            H3(c, {BLUE, WHITE, BLUE});
            c.Star(39.0f, 26.5f, 3.0f, BLUE);
            c.Star(29.0f, 22.0f, 3.0f, BLUE);
            c.Star(49.0f, 22.0f, 3.0f, BLUE);
            c.Star(29.0f, 31.0f, 3.0f, BLUE);
            c.Star(49.0f, 31.0f, 3.0f, BLUE);
        },
        [](Canvas& c) {  // HK
            c.Fill(0, 0, W, H, 0xDE2910FFu);
            for (int k = 0; k < 5; ++k) {
                // 1.2566 is a fifth of a full turn in radians. With sine across and minus cosine
                // down, the first petal is at the top and the others follow clockwise. A radius of
                // 6 at a distance of 7 makes neighbouring discs overlap into one blossom.
                float a = static_cast<float>(k) * 1.2566f;
                c.Circle(W / 2.0f + std::sin(a) * 7.0f, H / 2.0f - std::cos(a) * 7.0f, 6.0f, WHITE);
            }
        },
        [](Canvas& c) { H3(c, {RED, WHITE, GREEN}); },  // HU
        [](Canvas& c) {  // IN
            H3(c, {SAFFRON, WHITE, 0x138808FFu});
            c.Circle(W / 2.0f, H / 2.0f, 7.0f, NAVY);
            c.Circle(W / 2.0f, H / 2.0f, 5.5f, WHITE);
            c.Circle(W / 2.0f, H / 2.0f, 1.5f, NAVY);
        },
        [](Canvas& c) { H3(c, {RED, WHITE}); },                  // ID
        [](Canvas& c) { V3(c, {0x169B62FFu, WHITE, ORANGE}); },  // IE
        [](Canvas& c) { V3(c, {GREEN, WHITE, RED}); },           // IT
        [](Canvas& c) { V3(c, {ORANGE, WHITE, GREEN}); },        // CI
        [](Canvas& c) {  // JM
            c.Fill(0, 0, W, H, GREEN);
            c.Polygon({0, 0, W / 2.0f, H / 2.0f, 0, static_cast<float>(H)}, BLACK);
            c.Polygon({static_cast<float>(W), 0, W / 2.0f, H / 2.0f, static_cast<float>(W), static_cast<float>(H)}, BLACK);
            // The gold diagonals come after the black triangles, whose slanted edges run along the
            // same lines, so they cover the joins between black and green.
            c.Line(0, 0, W, H, 8.0f, GOLD);
            c.Line(W, 0, 0, H, 8.0f, GOLD);
        },
        [](Canvas& c) { c.Fill(0, 0, W, H, WHITE); c.Circle(W / 2.0f, H / 2.0f, 15.0f, 0xBC002DFFu); },  // JP
        [](Canvas& c) {  // JO
            H3(c, {BLACK, WHITE, GREEN});
            Triangle(c, 36.0f, RED);
            c.Star(12.0f, H / 2.0f, 4.0f, WHITE);
        },
        [](Canvas& c) {  // KE
            H3(c, {BLACK, WHITE, RED, WHITE, DARKGREEN}, {6, 1, 6, 1, 6});
            c.Polygon({39, 8, 46, 26.5f, 39, 45, 32, 26.5f}, RED);
            c.Line(39, 10, 39, 43, 2.0f, WHITE);
        },
        [](Canvas& c) { H3(c, {CARMINE, WHITE, CARMINE}, {2, 1, 2}); },  // LV
        [](Canvas& c) {  // LI
            H3(c, {NAVY, 0xCE1126FFu});
            c.Fill(10, 8, 12, 6, GOLD);
            c.Circle(16.0f, 7.0f, 3.0f, GOLD);
        },
        [](Canvas& c) { H3(c, {YELLOW, 0x006A44FFu, 0xC1272DFFu}); },  // LT
        [](Canvas& c) { H3(c, {0xEF3340FFu, WHITE, LIGHTBLUE}); },     // LU
        [](Canvas& c) {  // MO
            c.Fill(0, 0, W, H, 0x00785EFFu);
            c.Circle(W / 2.0f, 28.0f, 10.0f, WHITE);
            // Covers the lower half of the white disc with the field colour, leaving a dome. The
            // white line below it falls within the covered rows, 28 to 39, so it has to be drawn
            // after this.
            c.Fill(24, 28, 30, 12, 0x00785EFFu);
            c.Fill(26, 38, 26, 2, WHITE);
            c.Star(W / 2.0f, 12.0f, 3.5f, YELLOW);
        },
        [](Canvas& c) {  // MK
            c.Fill(0, 0, W, H, 0xD20000FFu);
            for (int k = 0; k < 8; ++k) {
                // Eight rays, an eighth of a turn apart. Their length of 50 is more than the 47 or
                // so pixels from the centre to a corner, so the diagonal rays don't stop short of
                // the edge.
                float a = static_cast<float>(k) * 0.7854f;
                c.Line(W / 2.0f, H / 2.0f, W / 2.0f + std::cos(a) * 50.0f, H / 2.0f + std::sin(a) * 50.0f, 5.0f, YELLOW);
            }
            // A disc in the field colour under a slightly smaller yellow one leaves a ring 1.5
            // pixels wide that parts the sun from its rays.
            c.Circle(W / 2.0f, H / 2.0f, 8.0f, 0xD20000FFu);
            c.Circle(W / 2.0f, H / 2.0f, 6.5f, YELLOW);
        },
        [](Canvas& c) { H3(c, {0xFC3D32FFu, 0x007E3AFFu}); c.Fill(0, 0, 26, H, WHITE); },  // MG
        [](Canvas& c) {  // MY
            Stripes(c, 14, 0xCC0001FFu, WHITE);
            // Of 14 stripes the first eight end at row 30, so the corner's lower edge meets a
            // stripe edge.
            c.Fill(0, 0, 39, 30, 0x010066FFu);
            Crescent(c, 15.0f, 15.0f, 10.0f, 0xFFCC00FFu, 0x010066FFu);
            c.Star(29.0f, 15.0f, 6.0f, 0xFFCC00FFu);
        },
        [](Canvas& c) { V3(c, {0x14B53AFFu, YELLOW, 0xCE1126FFu}); },  // ML
        [](Canvas& c) {  // MT
            V3(c, {WHITE, 0xCF142BFFu});
            c.Fill(6, 5, 9, 3, 0xA0A0A0FFu);
            c.Fill(9, 2, 3, 9, 0xA0A0A0FFu);
        },
        [](Canvas& c) { H3(c, {0xEA2839FFu, 0x1A206DFFu, 0xFFD500FFu, 0x00A551FFu}); },  // MU
        [](Canvas& c) { V3(c, {0x006847FFu, WHITE, 0xCE1126FFu}); Emblem(c, 0x8B5A2BFFu, 6.0f); },  // MX
        [](Canvas& c) { V3(c, {BLUE, YELLOW, RED}); Emblem(c, 0x8B5A2BFFu, 6.0f); },               // MD
        [](Canvas& c) {  // ME
            c.Fill(0, 0, W, H, GOLD);
            c.Fill(3, 3, W - 6, H - 6, 0xC40308FFu);
            c.Polygon({29, 16, 39, 24, 49, 16, 46, 34, 39, 38, 32, 34}, GOLD);
        },
        [](Canvas& c) { H3(c, {0xAE1C28FFu, WHITE, 0x21468BFFu}); },  // NL
        [](Canvas& c) {  // NZ
            c.Fill(0, 0, W, H, NAVY);
            Union(c, 0, 0, 39, 26);
            const float stars[4][2] = {{60, 11}, {52, 25}, {67, 22}, {60, 42}};
            for (auto const& s : stars) {
                // The larger white star under the red one leaves a white outline.
                c.Star(s[0], s[1], 4.5f, WHITE);
                c.Star(s[0], s[1], 3.0f, RED);
            }
        },
        [](Canvas& c) { H3(c, {0x0067C6FFu, WHITE, 0x0067C6FFu}); Emblem(c, 0x0067C6FFu, 5.0f); },  // NI
        [](Canvas& c) { H3(c, {0xE05206FFu, WHITE, 0x0DB02BFFu}); Emblem(c, 0xE05206FFu, 6.0f); },  // NE
        [](Canvas& c) { Nordic(c, 0xBA0C2FFFu, WHITE, 0x00205BFFu); },                             // NO
        [](Canvas& c) {  // PA
            c.Fill(0, 0, W, H, WHITE);
            c.Fill(39, 0, 39, 26, 0xD21034FFu);
            c.Fill(0, 27, 39, 26, 0x005293FFu);
            c.Star(19.5f, 13.0f, 6.0f, 0x005293FFu);
            c.Star(58.5f, 40.0f, 6.0f, 0xD21034FFu);
        },
        [](Canvas& c) { H3(c, {0xD52B1EFFu, WHITE, 0x0038A8FFu}); Emblem(c, GOLD, 5.0f); },  // PY
        [](Canvas& c) { V3(c, {0xD91023FFu, WHITE, 0xD91023FFu}); },                       // PE
        [](Canvas& c) {  // PH
            H3(c, {0x0038A8FFu, 0xCE1126FFu});
            Triangle(c, 45.0f, WHITE);
            c.Circle(14.0f, H / 2.0f, 5.0f, 0xFCD116FFu);
        },
        [](Canvas& c) { H3(c, {WHITE, 0xDC143CFFu}); },  // PL
        [](Canvas& c) {  // PT
            // The weights 2 and 3 put the colour change at column 31, which is why both discs are
            // centred there and not at the flag's middle.
            V3(c, {0x006600FFu, 0xFF0000FFu}, {2, 3});
            c.Circle(31.0f, H / 2.0f, 9.0f, YELLOW);
            c.Circle(31.0f, H / 2.0f, 6.0f, WHITE);
        },
        [](Canvas& c) {  // PR
            Stripes(c, 5, 0xED0000FFu, WHITE);
            Triangle(c, 39.0f, 0x0050F0FFu);
            c.Star(13.0f, H / 2.0f, 6.0f, WHITE);
        },
        [](Canvas& c) { V3(c, {0x002B7FFFu, 0xFCD116FFu, 0xCE1126FFu}); },  // RO
        [](Canvas& c) { H3(c, {WHITE, 0x0039A6FFu, 0xD52B1EFFu}); },      // RU
        [](Canvas& c) {  // AS
            c.Fill(0, 0, W, H, 0x002B7FFFu);
            c.Polygon({static_cast<float>(W), 0, 0, H / 2.0f, static_cast<float>(W), static_cast<float>(H)}, 0xCE1126FFu);
            // A smaller white triangle over the red one leaves a red border: 4 rows at the right
            // edge, and 8 columns at the point.
            c.Polygon({static_cast<float>(W), 4, 8, H / 2.0f, static_cast<float>(W), H - 4.0f}, WHITE);
            c.Line(44, 22, 62, 32, 3.0f, 0x8B5A2BFFu);
        },
        [](Canvas& c) { V3(c, {0x00853FFFu, 0xFDEF42FFu, 0xE31B23FFu}); c.Star(W / 2.0f, H / 2.0f, 7.0f, 0x00853FFFu); },  // SN
        [](Canvas& c) {  // SG
            H3(c, {0xEF3340FFu, WHITE});
            Crescent(c, 14.0f, 13.0f, 8.0f, WHITE, 0xEF3340FFu);
            for (int k = 0; k < 5; ++k) {
                // The same fifth-of-a-turn ring as in HK, here with stars, centred at the
                // crescent's opening and drawn after it so the covering disc doesn't erase them.
                float a = static_cast<float>(k) * 1.2566f;
                c.Star(22.0f + std::sin(a) * 5.0f, 13.0f - std::cos(a) * 5.0f, 1.8f, WHITE);
            }
        },
        [](Canvas& c) {  // ZA
            H3(c, {0xE03C31FFu, 0x001489FFu});
            c.Polygon({0, 0, 12, 0, 36, 20, W, 20, W, 33, 36, 33, 12, H, 0, H}, WHITE);
            // Lies inside the white shape just drawn, leaving it as an edging: the bar takes rows
            // 23 to 30 of the white 20 to 33. The yellow and black triangles below nest in the
            // same way, so these four polygons must keep their order.
            c.Polygon({0, 4, 7, 4, 33, 23, W, 23, W, 30, 33, 30, 7, H - 4.0f, 0, H - 4.0f}, 0x007749FFu);
            c.Polygon({0, 9, 23, H / 2.0f, 0, H - 9.0f}, 0xFFB81CFFu);
            c.Polygon({0, 12, 19, H / 2.0f, 0, H - 12.0f}, BLACK);
        },
        [](Canvas& c) { H3(c, {0xAA151BFFu, 0xF1BF00FFu, 0xAA151BFFu}, {1, 2, 1}); c.Fill(14, 20, 8, 13, 0xAA151BFFu); },  // ES
        [](Canvas& c) {  // SI
            H3(c, {WHITE, 0x0000FFFFu, 0xFF0000FFu});
            c.Polygon({14, 9, 26, 9, 26, 22, 20, 28, 14, 22}, 0x0000FFFFu);
            c.RoundFrame(14, 9, 13, 19, 2, 1, 0xFF0000FFu);
        },
        [](Canvas& c) { Nordic(c, 0x006AA7FFu, 0xFECC00FFu); },  // SE
        [](Canvas& c) {  // CH
            c.Fill(0, 0, W, H, 0xDA291CFFu);
            c.Fill(33, 12, 12, 30, WHITE);
            c.Fill(24, 21, 30, 12, WHITE);
        },
        [](Canvas& c) {  // TW
            c.Fill(0, 0, W, H, 0xFE0000FFu);
            c.Fill(0, 0, 39, 27, 0x000095FFu);
            c.Star(19.5f, 13.5f, 9.0f, WHITE);
            // The star's points stay visible outside this disc, and the white disc on top leaves a
            // blue ring 1 pixel wide between the points and the centre.
            c.Circle(19.5f, 13.5f, 5.0f, 0x000095FFu);
            c.Circle(19.5f, 13.5f, 4.0f, WHITE);
        },
        [](Canvas& c) { H3(c, {0xA51931FFu, WHITE, 0x2D2A4AFFu, WHITE, 0xA51931FFu}, {1, 1, 2, 1, 1}); },  // TH
        [](Canvas& c) {  // TR
            c.Fill(0, 0, W, H, 0xE30A17FFu);
            Crescent(c, 28.0f, H / 2.0f, 13.0f, WHITE, 0xE30A17FFu);
            c.Star(45.0f, H / 2.0f, 6.0f, WHITE);
        },
        [](Canvas& c) { H3(c, {0x00732FFFu, WHITE, BLACK}); c.Fill(0, 0, 20, H, 0xFF0000FFu); },  // AE
        [](Canvas& c) { Union(c, 0, 0, W, H); },                                                   // GB
        [](Canvas& c) {  // UY
            Stripes(c, 9, WHITE, 0x0038A8FFu);
            c.Fill(0, 0, 30, 30, WHITE);
            c.Star(15.0f, 15.0f, 10.0f, 0xFCD116FFu);
            c.Circle(15.0f, 15.0f, 6.0f, 0xFCD116FFu);
        },
        [](Canvas& c) {  // VG
            c.Fill(0, 0, W, H, NAVY);
            Union(c, 0, 0, 39, 26);
            c.Polygon({51, 14, 65, 14, 65, 32, 58, 40, 51, 32}, 0x006B3FFFu);
            c.RoundFrame(51, 14, 15, 27, 3, 2, WHITE);
        },
        [](Canvas& c) {  // VE
            H3(c, {0xFFCC00FFu, 0x00247DFFu, 0xCF142BFFu});
            for (int k = 0; k < 8; ++k) {
                // Spreads eight stars evenly from -1.2 to 1.2 radians, seven steps apart, so the
                // arc is symmetrical about the middle column. The end stars sit near row 28 and
                // the two central ones near row 21, all within the blue band, rows 18 to 34.
                float a = -1.2f + static_cast<float>(k) * (2.4f / 7.0f);
                c.Star(W / 2.0f + std::sin(a) * 15.0f, 32.0f - std::cos(a) * 11.0f, 2.2f, WHITE);
            }
        },
    };
    return flags;
}

}  // namespace

// Draws each flag, adds it to the atlas and records it as one module, one frame module and one
// frame, then returns the sprite tables together with the texture.
NvlArt NvlFlagArt() {
    NvlAtlas atlas(512);
    NvlSpriteTables tables;
    NvlSpriteFrame none;  // frame 0: no country
    // Has to be pushed before the flags: it takes index 0, so that the flag at list position i
    // lands on frame i + 1. Its count and size stay at their defaults.
    tables.frames.push_back(none);
    std::vector<Draw> const& flags = Flags();
    // Stops at the shorter of the list and the declared frame count. The count includes the empty
    // frame 0, hence i + 1 in the test.
    for (size_t i = 0; i < flags.size() && i + 1 < static_cast<size_t>(kNvlFlagFrames); ++i) {
        // Starts out white, so pixels that a flag's drawing leaves untouched come out white.
        Canvas c(W, H, WHITE);
        flags[i](c);
        // A thin shadow rim so white fields stand off a light page.
        c.RoundFrame(0, 0, W, H, 0, 1, 0x00000050u);
        tables.modules.push_back(atlas.Add(c));
        NvlSpriteFrame frame;
        // Taken before the push below, so it is the index of the entry about to be added.
        frame.first = static_cast<int>(tables.fmodules.size());
        frame.count = 1;
        frame.rect[2] = W;
        frame.rect[3] = H;
        // The module index can be i because exactly one module is added on each pass, beginning
        // with an empty list. A flag made of several modules would break this match.
        tables.fmodules.push_back({static_cast<int>(i), 0, 0, 0});
        tables.frames.push_back(frame);
    }
    // The texture is taken once all flags have been added to the atlas, so that it holds every
    // module the tables refer to.
    return NvlArt{NvlSprite(tables), atlas.Gtx()};
}

}  // namespace datakit
