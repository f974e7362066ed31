/*
 * Measures, wraps, cuts and draws wide texts with the glyphs in frame 0 of a sprite. A character
 * becomes a glyph number in GetCharacterFModule, and Glyph checks that number for both
 * GetStringSize and DrawStringSub. Wrapping and cutting measure growing ranges through WidthOf, so
 * they follow the sprite's current scale and spacing. Drawing measures a line first, because the
 * anchor needs its size, and then paints glyph by glyph through the base class.
 */
#include "promo/gfx/ASpriteFont.h"

#include <cstring>

#include "promo/cVitra.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

namespace {
bool Japanese() {
    cVitra const* vitra = cVitra::s_vitraInstance;
    return vitra != nullptr && vitra->isJapanese();
}

// Packs the used stretches of Latin-1 into consecutive glyphs: 'A' is 65 - 32 = 33, and 198 to 207
// become 97 to 106. Codes from 256 up without a case give 31, the glyph of '?'.
int LatinGlyph(unsigned int c) {
    if (c >= 256) {
        switch (c) {
        case 8220: case 8221: return 2;
        case 8230: return 14;
        case 8482: return 146;
        case 8217: return 7;
        case 8216: return 148;
        case 8211: case 8226: case 61607: return 13;
        default: return 31;
        }
    }
    if (c >= 32 && c <= 122) return static_cast<int>(c) - 32;
    if (c >= 192 && c <= 196) return static_cast<int>(c) - 192 + 91;
    if (c >= 198 && c <= 207) return static_cast<int>(c) - 198 + 97;
    if (c >= 209 && c <= 214) return static_cast<int>(c) - 209 + 107;
    if (c >= 217 && c <= 220) return static_cast<int>(c) - 217 + 113;
    if (c >= 224 && c <= 228) return static_cast<int>(c) - 224 + 119;
    if (c >= 230 && c <= 239) return static_cast<int>(c) - 230 + 125;
    if (c >= 241 && c <= 246) return static_cast<int>(c) - 241 + 135;
    if (c >= 249 && c <= 252) return static_cast<int>(c) - 249 + 141;
    switch (c) {
    // The low bytes of the quotes 8217, 8220 and 8221 are 25, 28 and 29. GetNSString keeps just
    // those bytes, so they get the same glyphs as the full codes above.
    case 25: case 146: return 7;
    case 28: case 29: return 2;
    case 136: return 62;
    case 161: return 118;
    case 169: return 147;
    case 191: return 117;
    case 222: case 254: return 124;
    case 223: return 96;
    case 229: return 145;
    default: return 0;
    }
}

int Length(wchar_t const* text) { return m_wcslen(text); }
}

ASpriteFont::ASpriteFont() : m_clip(nullptr), m_moduleSpacing(0), m_lastX(0), m_lastY(0) {}

ASpriteFont::~ASpriteFont() {
    m_clip = nullptr;
    m_moduleSpacing = 0;
    release();
}

int ASpriteFont::GetCharacterFModule(unsigned int c) const {
    if (Japanese() && cVitra::_map_JP != nullptr) {
        // The position in the map is the glyph number, so the map's order has to match the frame
        // modules of the font. A character not in the map takes glyph 0.
        for (int i = 0; i < cVitra::_map_size_JP; ++i) {
            if (static_cast<unsigned int>(cVitra::_map_JP[i]) == c) return i;
        }
        return 0;
    }
    return LatinGlyph(c);
}

// Glyph numbers count from the first frame module of frame 0, so both the sum and the module it
// names are checked before use. The mask keeps 16 bits, as wchar_t can be wider and signed.
bool ASpriteFont::Glyph(unsigned int c, int* f, int* m) const {
    int const first = m_frameCount > 0 ? m_frames[1] : 0;
    int glyph = GetCharacterFModule(c & 0xFFFFu);
    int module = FModuleIndex(first + glyph);
    if (glyph < 0 || first + glyph >= m_fmoduleCount || module < 0 || module >= m_moduleCount) {
        glyph = GetCharacterFModule('?');
        module = FModuleIndex(first + glyph);
        if (glyph < 0 || first + glyph >= m_fmoduleCount || module < 0 || module >= m_moduleCount) return false;
    }
    *f = glyph;
    *m = module;
    return true;
}

// The step is the module width less the glyph's x offset, taken relative to the offset of glyph 0,
// plus the spacing. Width 12, offset 3, glyph 0 at offset 1 and spacing 1 give 12 - 3 + 1 + 1 = 11
// before scaling.
fixed ASpriteFont::Advance(int f, int m, fixed sx) const {
    int const first = m_frameCount > 0 ? m_frames[1] : 0;
    return fixed(ModuleWidth(m) - FModuleOX(first + f) + FModuleOX(first) + m_moduleSpacing) * (sx * m_scaleX);
}

fixed ASpriteFont::SpaceWidth(fixed sx) const {
    int const first = m_frameCount > 0 ? m_frames[1] : 0;
    return fixed(ModuleWidth(0) - FModuleOX(first + 32) + FModuleOX(first) + m_moduleSpacing) * (sx * m_scaleX);
}

void ASpriteFont::GetStringSize(wchar_t const* text, fixed* w, fixed* h, int from, int to, fixed sx, fixed sy,
                                bool stopAtNewline) {
    int const length = Length(text);
    fixed width, height, line;
    // Empty text skips this block, which also covers the end index of -1 that the shorter overload
    // passes for it. Otherwise the range is inclusive, clamped into the text and swapped if
    // reversed.
    if (length > 0 && m_frameCount > 0) {
        if (from < 0) from = 0;
        if (from > length - 1) from = length - 1;
        if (to < 0) to = 0;
        if (to > length - 1) to = length - 1;
        if (to < from) {
            int const t = to;
            to = from;
            from = t;
        }
        int const first = m_frames[1];
        height = sy * m_scaleY;
        for (int i = from; i <= to; ++i) {
            unsigned int const c = static_cast<unsigned int>(text[i]);
            if (c == 32) {
                line += SpaceWidth(sx);
            } else if (c == 10) {
                if (width < line) width = line;
                line = fixed();
                height += fixed(ModuleHeight(0)) * (sy * m_scaleY);
                if (stopAtNewline) break;
            } else if (c != 13) {
                int f = 0, m = 0;
                if (!Glyph(c, &f, &m)) continue;
                line += Advance(f, m, sx);
                fixed const gh = fixed(ModuleHeight(m) - FModuleOY(first + f) + FModuleOY(first)) * (sy * m_scaleY);
                if (height < gh) height = gh;
            }
        }
        if (width < line) width = line;
    }
    if (w != nullptr) *w = width;
    if (h != nullptr) *h = height;
}

void ASpriteFont::GetStringSize(wchar_t const* text, fixed* w, fixed* h, fixed sx, fixed sy, bool stopAtNewline) {
    GetStringSize(text, w, h, 0, Length(text) - 1, sx, sy, stopAtNewline);
}

// Counts breaks and not lines: a text without a newline gives 0, and two newlines give 28, or 34
// in Japanese.
int ASpriteFont::getHeight(wchar_t const* text) const {
    int breaks = 0;
    for (int i = 0, n = Length(text); i < n; ++i) {
        if (text[i] == 10) ++breaks;
    }
    return breaks * (Japanese() ? 17 : 14);
}

int ASpriteFont::WidthOf(wchar_t const* text, int from, int to) {
    fixed w;
    GetStringSize(text, &w, nullptr, from, to, fixed(1), fixed(1), true);
    return static_cast<int>(w);
}

void ASpriteFont::TrunkText(wchar_t* text, CGRect rect) {
    int const length = Length(text);
    int const limit = static_cast<int>(rect.width);
    for (int i = 0; i < length; ++i) {
        if (WidthOf(text, 0, i) >= limit) {
            // The dots need three characters to replace and some text before them. At i = 8,
            // characters 0 to 4 stay, 5 to 7 become dots and the text ends at 8.
            if (i < 5) return;
            text[i] = 0;
            text[i - 1] = text[i - 2] = text[i - 3] = '.';
            return;
        }
    }
}

wchar_t* ASpriteFont::AlignText(wchar_t* text, CGRect rect) {
    int const length = Length(text);
    if (length == 0) return text;
    int const limit = static_cast<int>(rect.width);
    // A Japanese line may break before a character that is not a space, so newlines are added, not
    // swapped in. They are marked and counted first to size the new array: 20 characters, 2 breaks
    // and the closing 0 need 23 units.
    if (Japanese()) {
        int breaks = 0;
        bool* before = new (VITRA_TAG) bool[static_cast<std::size_t>(length)];
        memset(before, 0, static_cast<std::size_t>(length));
        int lineStart = 0;
        for (int k = 0; k < length; ++k) {
            if (text[k] == 10) {
                lineStart = k + 1;
                continue;
            }
            // Without k > lineStart, a first character wider than the line would get a break
            // before it and leave an empty line.
            if (WidthOf(text, lineStart, k) > limit - 10 && k > lineStart) {
                before[k] = true;
                ++breaks;
                lineStart = k + 1;
            }
        }
        if (breaks == 0) {
            delete[] before;
            return text;
        }
        wchar_t* wrapped = new (VITRA_TAG) wchar_t[static_cast<std::size_t>(length + breaks + 1)];
        int n = 0;
        for (int k = 0; k < length; ++k) {
            if (before[k]) wrapped[n++] = 10;
            wrapped[n++] = text[k];
        }
        wrapped[n] = 0;
        delete[] before;
        delete[] text;
        return wrapped;
    }
    int i = 0;
    while (i < length) {
        int const start = i;
        int lastBreak = -1;  // the last space of the line, none yet
        int breakAt = -1;
        for (int j = start; j < length; ++j) {
            if (text[j] == 32) {
                if (WidthOf(text, start, j) >= limit) {
                    // A first word wider than the line stays whole: it breaks at its space.
                    breakAt = lastBreak >= 0 ? lastBreak : j;
                    break;
                }
                lastBreak = j;
            } else if (text[j] == 10) {
                bool const wide = WidthOf(text, start, j) >= limit;
                // If the last word fits on a line by itself, breaking at the space before it is
                // enough. The next pass then meets this newline again as the end of that shorter
                // line.
                if (wide && lastBreak >= 0 && WidthOf(text, lastBreak, j) < limit) {
                    breakAt = lastBreak;
                } else {
                    breakAt = j;
                }
                break;
            }
        }
        if (breakAt < 0) return text;
        text[breakAt] = 10;
        i = breakAt + 1;
    }
    return text;
}

// Right wins over centre when both bits are set, and bottom over middle. Without a vertical bit
// *outY is not written, so callers set it first. Centring works in whole pixels: x 100 and width
// 31 give 100 - 15 = 85.
void ASpriteFont::Anchor(int anchor, fixed x, fixed y, fixed w, fixed h, fixed* outX, fixed* outY,
                         bool vertical) const {
    anchor &= 0x33;
    if (anchor & 2) {
        *outX = x - w;
    } else if (anchor & 1) {
        *outX = fixed(static_cast<int>(x) - static_cast<int>(w) / 2);
    } else {
        *outX = x;
    }
    if (!vertical) return;
    if (anchor & 32) {
        *outY = y - h;
    } else if (anchor & 16) {
        *outY = fixed(static_cast<int>(y) - static_cast<int>(h) / 2);
    }
}

void ASpriteFont::DrawString(wchar_t const* text, fixed x, fixed y, fixed z, int anchor, char c, unsigned char flags,
                             int n, fixed sx, fixed sy) {
    int const length = Length(text);
    if (length == 0) return;
    // The shift comes before DrawStringSub records the origin, so lastOriginY() includes it.
    if (Japanese()) y -= 5;
    DrawStringSub(text, x, y, z, anchor, 0, length - 1, static_cast<unsigned char>(c), flags, n, sx, sy);
}

void ASpriteFont::DrawStringSub(wchar_t const* text, fixed x, fixed y, fixed z, int anchor, int from, int to,
                                unsigned char, unsigned char flags, int, fixed sx, fixed sy) {
    int const length = Length(text);
    if (length == 0 || m_frameCount == 0) return;
    if (from < 0) from = 0;
    if (from > length - 1) from = length - 1;
    if (to < 0) to = 0;
    if (to > length - 1) to = length - 1;
    if (to < from) {
        int const t = to;
        to = from;
        from = t;
    }
    // PaintModule puts the colour back to white after painting, so it is saved here and set again
    // for each character.
    Point3DFloat const colour = getColor();
    m_lastX = static_cast<short>(static_cast<int>(x));
    m_lastY = static_cast<short>(static_cast<int>(y));
    fixed w, h;
    GetStringSize(text, &w, &h, from, to, sx, sy, true);
    fixed cx = x, cy = y;
    Anchor(anchor, x, y, w, h, &cx, &cy, true);
    int const first = m_frames[1];
    for (int i = from; i <= to; ++i) {
        setColor(colour);
        unsigned int const c = static_cast<unsigned int>(text[i]);
        if (c == 32) {
            cx += fixed(ModuleWidth(0) + FModuleOX(first) + m_moduleSpacing) * (sx * m_scaleX);
        } else if (c == 10) {
            cy += ModuleHeight(0);
            // Each line is measured alone, so centred and right-aligned lines get their own x. A
            // newline that ends the range measures itself, which keeps the index inside the range.
            GetStringSize(text, &w, &h, i + 1 <= to ? i + 1 : to, to, sx, sy, true);
            Anchor(anchor, x, y, w, h, &cx, &cy, (anchor & 0x30) != 0);
        } else if (c != 13) {
            int f = 0, m = 0;
            if (!Glyph(c, &f, &m)) continue;
            int const iy = static_cast<int>(cy);
            // The clip looks only at the y the glyph is placed at: with y 50 and height 100,
            // glyphs at 50 to 149 are painted whole. A skipped glyph still moves cx.
            bool const visible =
                m_clip == nullptr || (static_cast<float>(iy) >= m_clip->y && static_cast<float>(iy) < m_clip->y + m_clip->height);
            if (visible) PaintFModule(0, f, static_cast<int>(cx), iy, static_cast<int>(z), flags, 0, 0);
            cx += Advance(f, m, sx);
        }
    }
    setColor(Point3DFloat{1.0f, 1.0f, 1.0f});
}
