/*
 * Draws and measures zero-terminated 16-bit text with glyphs from frame 0 of a sprite, backed by
 * an optional wide glyph set. Init selects byte-map or table lookup; Glyph then turns a character
 * into a frame-module number or -1, and the width and drawing methods build on that. Wrapping uses
 * one loop for measuring and drawing, so both break lines alike. Colour lives in the sprite, so
 * DrawStringJP restores it after painting. The functions at the end format 16-bit strings.
 */
#include "engine/Font.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/Sprite.h"
#include "engine/WideGlyphs.h"

namespace {
const unsigned short kVersionText[5] = {'1', '.', '0', '.', '5'};
const int kColour1 = 0xFDE6AC;
const int kColour2 = 0xFFC534;
const unsigned short kIdeographicFullStop = 12290;
}

Font::Font()
    : m_sprite(nullptr), m_spacing(2), m_spaceWidth(6), m_lineSpacing(2), m_height(10), m_map(nullptr),
      m_table(nullptr), m_tableSize(0), m_utf16Mode(false), m_language(0), m_wide(nullptr) {}

void Font::Init(Sprite& sprite, char* map, int size, int spacing, int spaceWidth, int lineSpacing, int height) {
    m_sprite = &sprite;
    m_map = map;
    m_table = nullptr;
    m_tableSize = size < 0 ? 0 : size;
    m_utf16Mode = false;
    m_spacing = spacing;
    m_spaceWidth = spaceWidth;
    m_lineSpacing = lineSpacing;
    m_height = height;
}

// The table must be in ascending order for the binary search in MapChar_JP_CH, and an entry's
// index is also its glyph number. Only the pointer is kept, so the table must stay alive.
void Font::Init(Sprite& sprite, unsigned short* table, int size, int spacing, int spaceWidth, int lineSpacing,
                int height) {
    m_sprite = &sprite;
    m_map = nullptr;
    m_table = table;
    m_tableSize = size < 0 ? 0 : size;
    m_utf16Mode = true;
    m_spacing = spacing;
    m_spaceWidth = spaceWidth;
    m_lineSpacing = lineSpacing;
    m_height = height;
}

void Font::SetCurrentPalette(int p) {
    if (m_sprite) m_sprite->SetCurrentPalette(p);
}

int Font::GetCurrentPalette() const { return m_sprite ? m_sprite->GetCurrentPalette() : 0; }

void Font::SetAlpha(float a) {
    if (m_sprite) m_sprite->SetAlpha(a);
}

// Returns a glyph number, or 255 for no glyph. Curly double quotes share the straight quote's
// entry and the en dash the hyphen's; the trademark sign is fixed at 254 and bypasses the map.
int Font::MapChar(unsigned short c) const {
    if (c < 32) return 255;
    if (c == 8482) return 254;
    if (c == 8220 || c == 8221) c = 34;
    if (c == 8211) c = 45;
    if (m_map == nullptr || c >= m_tableSize) return 255;
    return (unsigned char)m_map[c];
}

// Binary search on m_table: entries above c pull h down, lower ones raise l. The second pass looks
// for '?', so an unknown character can still show something.
int Font::MapChar_JP_CH(unsigned short c, int lo, int hi) const {
    if (c < 32 || m_table == nullptr) return -1;
    if (lo < 0) lo = 0;
    if (hi > m_tableSize - 1) hi = m_tableSize - 1;
    for (int pass = 0; pass < 2; ++pass) {
        int l = lo, h = hi;
        while (h - 1 > l) {
            int mid = (l + h) >> 1;
            if (m_table[mid] == c) return mid;
            if (c <= m_table[mid]) {
                h = mid;
            } else {
                l = mid;
            }
        }
        // Not found: look for '?' over the whole table instead, once.
        c = '?';
        lo = 0;
        hi = m_tableSize - 1;
    }
    return -1;
}

int Font::Glyph(unsigned short c) const {
    int g;
    if (m_utf16Mode) {
        g = MapChar_JP_CH(c, 0, m_tableSize - 1);
        // The table's search falls back to '?': with a wide set, only the character itself.
        if (m_wide != nullptr && m_wide->Ready() && g >= 0 && m_table[g] != c) g = -1;
    } else {
        g = MapChar(c);
        if (g == 255) g = -1;
    }
    if (g < 0 || m_sprite == nullptr || g >= m_sprite->GetNumberOfFModules(0)) return -1;
    return g;
}

int Font::WideGlyph(unsigned short c) const {
    if (m_wide == nullptr || c < 32) return -1;   // control codes stay invisible
    int const g = m_wide->Find(c);
    return g >= 0 ? g : m_wide->Box();
}

int Font::GlyphWidth(int glyph) const {
    if (glyph < 0 || m_sprite == nullptr) return 0;
    ModuleInfo const* m = m_sprite->GetModule(m_sprite->GetFModuleModuleIndex(0, glyph));
    return m ? m->w : 0;
}

int Font::GetCharWidth(unsigned short c) const {
    if (c == 32) return m_spaceWidth;
    int const g = Glyph(c);
    if (g >= 0) return GlyphWidth(g);
    return m_wide != nullptr ? m_wide->Width(WideGlyph(c)) : 0;
}

// The spacing after the last character counts too: three glyphs 8 wide with spacing 2 give 30, not
// 28.
int Font::GetLineWidth(unsigned short const* text, int n) const {
    int w = 0;
    for (int i = 0; text != nullptr && i < n && text[i] != 0 && text[i] != '\n'; ++i) {
        w += GetCharWidth(text[i]) + m_spacing;
    }
    return w;
}

int Font::GetWordWidth(unsigned short const* text) const {
    int w = 0;
    for (int i = 0; text != nullptr && text[i] != 0 && text[i] != '\n' && text[i] != ' '; ++i) {
        w += GetCharWidth(text[i]) + m_spacing;
    }
    return w;
}

// Starts from one full line, so empty or null text still measures m_height. Two lines of height 10
// and gap 2 give 22.
int Font::GetStringPixelHeight(unsigned short const* text, int n) const {
    int h = m_height;
    for (int i = 0; text != nullptr && i < n && text[i] != 0; ++i) {
        if (text[i] == '\n') h += m_height + m_lineSpacing;
    }
    return h;
}

int Font::GetStringWrappedPixelHeight(unsigned short* text, int width, int anchor) {
    int lines = DrawStringWrapped(text, width, 0, 0, anchor, true, 0, -1);
    // The gap below the last line is taken off: three lines of height 10 and gap 2 give 34.
    return lines * (m_height + m_lineSpacing) - m_lineSpacing;
}

int Font::DrawChar(unsigned short c, int x, int y, int anchor) {
    if (c == 32) return m_spaceWidth;
    // DrawStringJP adds m_spacing after each character, so returning its negative makes this break
    // mark take no room.
    if (m_utf16Mode && c == '|') return -m_spacing;
    int g = Glyph(c);
    int wide = g < 0 ? WideGlyph(c) : -1;
    if (g < 0 && wide < 0) return 0;
    int w = g >= 0 ? GlyphWidth(g) : m_wide->Width(wide);
    if (anchor & ANCHOR_BOTTOM) {
        y -= m_height;
    } else if (anchor & ANCHOR_VCENTER) {
        y -= m_height / 2;
    }
    if (anchor & ANCHOR_RIGHT) {
        x -= w;
    } else if (anchor & ANCHOR_HCENTER) {
        x -= w / 2;
    }
    if (g >= 0) {
        m_sprite->PaintFModule(0, g, x, y, 0, 0, 0);
    } else if (m_sprite != nullptr) {
        // Centred on the font's line, in the font's colour; then the font's texture again.
        m_wide->Paint(wide, x, y + (m_height - m_wide->Height()) / 2, m_sprite->GetConstColor(), m_sprite->GetAlpha(),
                      m_sprite->GetPaintShader());
        m_sprite->PaintBegin();
    }
    return w;
}

int Font::DrawString(unsigned short* text, int n, int x, int y, int anchor) {
    // The shadow goes down first, one pixel right and below, so that the text proper covers it.
    if (m_utf16Mode && m_height < 20) {
        DrawStringJP(text, n, x + 1, y + 1, anchor, true);
    }
    return DrawStringJP(text, n, x, y, anchor, false);
}

int Font::DrawStringJP(unsigned short* text, int n, int x, int y, int anchor, bool shadow) {
    if (text == nullptr || m_sprite == nullptr) return 0;
    // The block is shifted once here for all its lines, which is why DrawChar below gets anchor 0.
    if (anchor & (ANCHOR_BOTTOM | ANCHOR_VCENTER)) {
        int h = GetStringPixelHeight(text, n);
        y -= (anchor & ANCHOR_BOTTOM) ? h : (h >> 1);
    }
    int saved = m_sprite->GetConstColor();
    int colour = saved;
    if (shadow) m_sprite->SetConstColor(0);
    m_sprite->PaintBegin();
    int advance = 0;
    bool lineStart = true;
    int lineX = x;
    int versionLeft = 0;
    for (int i = 0; i < n && text[i] != 0; ++i) {
        unsigned short c = text[i];
        // The substitute uses up the character it replaces, so the text needs five placeholders
        // after code 3; a shorter text cuts the version short.
        if (versionLeft > 0) {
            c = kVersionText[5 - versionLeft];
            --versionLeft;
        } else if (c == 3) {
            versionLeft = 5;  // the next five characters show the version text
            continue;
        } else if (c == 1 || c == 2) {
            // The shadow pass ignores the colour but still drops the code, so both passes place
            // their characters alike.
            if (!shadow) colour = c == 1 ? kColour1 : kColour2;
            continue;
        }
        if (c == '\n') {
            y += m_height + m_lineSpacing;
            // Because of this restart, the return value is the advance of the last line, not of
            // the widest.
            advance = 0;
            lineStart = true;
            continue;
        }
        if (lineStart) {
            int lw = 0;
            if (anchor & (ANCHOR_RIGHT | ANCHOR_HCENTER)) lw = GetLineWidth(text + i, n - i);
            lineX = (anchor & ANCHOR_RIGHT) ? x - lw : ((anchor & ANCHOR_HCENTER) ? x - lw / 2 : x);
            lineStart = false;
        }
        if (!shadow) m_sprite->SetConstColor(colour);
        advance += DrawChar(c, lineX + advance, y, 0) + m_spacing;
    }
    m_sprite->SetConstColor(saved);
    m_sprite->PaintEnd();
    return advance;
}

// Greedy wrapping: s is the line's first character, i scans ahead and b remembers the latest place
// to break. The return value counts all lines, including those outside first..last; a negative
// last means no upper end.
int Font::DrawStringWrapped(unsigned short* text, int width, int x, int y, int anchor, bool measureOnly, int first,
                            int last) {
    if (text == nullptr) return 0;
    if (!measureOnly) {
        // Lines are counted first because the anchor shift depends on them. Only count - 1 lines
        // are moved, since DrawString raises each line by its own height: three lines of height 10
        // and gap 2, bottom-anchored at 100, start from 76 and have their tops at 66, 78 and 90.
        int count = DrawStringWrapped(text, width, x, y, anchor, true, first, last);
        int block = (m_height + m_lineSpacing) * (count - 1);
        if (anchor & ANCHOR_BOTTOM) {
            y -= block;
        } else if (anchor & ANCHOR_VCENTER) {
            y -= block / 2;
        }
    }
    int lines = 0;
    int s = 0;
    int i = 0;
    for (;;) {
        int w = 0;
        int b = -1;
        int lineStart = s, lineEnd, resume;
        bool textEnded = false;
        for (i = s;; ++i) {
            unsigned short c = text[i];
            if (c == 0) {
                b = i;
                textEnded = true;
                break;
            }
            if (c == '\n') {
                b = i;
                break;
            }
            if (m_utf16Mode && (c == '|' || c == kIdeographicFullStop)) b = i;
            if (c == ' ') {
                unsigned short next = text[i + 1];
                // Language 2 does not break at a space before ':', '!' or '?', which would leave
                // the sign to open the next line.
                bool frenchKeep = m_language == 2 && (next == ':' || next == '!' || next == '?');
                if (!frenchKeep) b = i;
            }
            w += GetCharWidth(c) + m_spacing;
            if (w > width) {
                // A full stop that ends the text may stick out past width rather than wrap onto a
                // line by itself.
                bool lastFullStop = b >= 0 && text[b] == kIdeographicFullStop && text[b + 1] == 0;
                if (!lastFullStop) break;
            }
        }
        bool overflow = !textEnded && text[i] != '\n';
        // Breaking at b drops a space, '|' or newline but keeps a full stop on its line. A break
        // on the line's first character is left to the branches below.
        if (!textEnded && b > s) {
            lineEnd = text[b] == kIdeographicFullStop ? b + 1 : b;
            resume = b + 1;
        } else if (overflow && i > s) {
            lineEnd = i;  // the character that did not fit starts the next line
            resume = i;
        } else {
            // Resuming past i consumes at least one character even when width is too small for it,
            // so the loop cannot stall.
            lineEnd = i + 1;  // a newline, the end of the text, or one character too wide
            resume = i + 1;
            // Without this, a last character that is too wide would be followed by an extra empty
            // line.
            if (overflow && text[i + 1] == 0) textEnded = true;
        }
        // Skipped lines leave y alone, so the first line drawn lands at the starting y.
        if (lines >= first && (last < 0 || lines <= last) && !measureOnly) {
            DrawString(text + lineStart, lineEnd - lineStart, x, y, anchor);
            y += m_height + m_lineSpacing;
        }
        ++lines;
        if (textEnded) break;
        s = resume;
    }
    return lines;
}

int Font::DrawStringLimitWidth(unsigned short* text, int width, int x, int y, int anchor) {
    if (text == nullptr) return 0;
    int dotWidth = (GetCharWidth('.') + m_spacing) * 3;
    int lineWidth = 0;
    int cut = -1;
    int i = 0;
    for (; text[i] != 0 && text[i] != '\n'; ++i) {
        lineWidth += GetCharWidth(text[i]) + m_spacing;
        // The first character that leaves no room for the dots. With characters of 10, dots of 12
        // in all and width 50, cut is 3; it is used only if the whole line exceeds 50.
        if (cut < 0 && lineWidth + dotWidth > width) cut = i;
    }
    if (lineWidth <= width || cut < 0) {
        return DrawString(text, x, y, anchor);
    }
    unsigned short cutText[260];
    // 256 kept characters, three dots and the zero fill the 260 places exactly.
    int keep = cut < 256 ? cut : 256;
    memcpy(cutText, text, sizeof(unsigned short) * (size_t)keep);
    cutText[keep] = '.';
    cutText[keep + 1] = '.';
    cutText[keep + 2] = '.';
    cutText[keep + 3] = 0;
    return DrawString(cutText, x, y, anchor);
}

// The thousands mark follows m_language: 12345 gives 12.345 for 1, 12 345 for 2, 3 and 4, and
// 12,345 otherwise. The padding keeps inner zeros, as in 1,005.
void Font::FormatAmount(unsigned short* out, int outSize, int value) const {
    int t = value / 1000;
    int r = value % 1000;
    char text[32];
    if (t == 0) {
        snprintf(text, sizeof(text), "%d", r);
    } else {
        switch (m_language) {
        case 1: snprintf(text, sizeof(text), "%d.%03d", t, r); break;
        case 2:
        case 4:
            // Four-digit amounts take no mark here: 1234 rather than 1 234.
            if (t >= 1 && t <= 9) {
                snprintf(text, sizeof(text), "%d%03d", t, r);
            } else {
                snprintf(text, sizeof(text), "%d %03d", t, r);
            }
            break;
        case 3: snprintf(text, sizeof(text), "%d %03d", t, r); break;
        default: snprintf(text, sizeof(text), "%d,%03d", t, r); break;
        }
    }
    __wsprintf(out, outSize, "%s", text);
}

// Part seconds are cut off and minutes do not roll into hours: 125999 gives 02:05 and 6000000
// gives 100:00.
void Font::FormatTime(unsigned short* out, int outSize, int ms) {
    int s = ms / 1000;
    char text[32];
    snprintf(text, sizeof(text), "%02d:%02d", s / 60, s % 60);
    __wsprintf(out, outSize, "%s", text);
}

int unicode_strlen(unsigned short const* text) {
    if (text == nullptr) return 0;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

void reverse(char* text) {
    if (text == nullptr) return;
    int n = (int)strlen(text);
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        char t = text[i];
        text[i] = text[j];
        text[j] = t;
    }
}

void __itoa(int value, char* out, int size) {
    if (out == nullptr || size < 1) return;
    snprintf(out, (size_t)size, "%d", value);
}

namespace {

struct WOut {
    unsigned short* out;
    int size;
    int n;
    // Drops what does not fit, holding back one place so that Format can write its zero.
    void Put(unsigned short c) {
        if (n < size - 1) out[n++] = c;
    }
};

// Handles %d, %s, %S for 16-bit text and %%; another letter prints nothing and takes no argument.
// Returns the units stored without the zero, so a cut text reports its cut length.
template <typename Ch>
int Format(unsigned short* out, int size, Ch const* format, va_list ap) {
    if (out == nullptr || size < 1) return 0;
    WOut w{out, size, 0};
    if (format != nullptr) {
        for (int i = 0; format[i] != 0; ++i) {
            unsigned short c = (unsigned short)(short)format[i];
            if (c != '%') {
                w.Put(c);
                continue;
            }
            Ch conversion = format[i + 1];
            // A lone % at the end stops here, before the index could step over the terminator.
            if (conversion == 0) break;
            ++i;
            if (conversion == 'd') {
                char digits[16];
                snprintf(digits, sizeof(digits), "%d", va_arg(ap, int));
                for (int k = 0; digits[k] != 0; ++k) w.Put((unsigned short)digits[k]);
            } else if (conversion == 's') {
                char const* s = va_arg(ap, char const*);
                for (int k = 0; s != nullptr && s[k] != 0; ++k) w.Put((unsigned short)(short)(signed char)s[k]);
            } else if (conversion == 'S') {
                unsigned short const* s = va_arg(ap, unsigned short const*);
                for (int k = 0; s != nullptr && s[k] != 0; ++k) w.Put(s[k]);
            } else if (conversion == '%') {
                w.Put('%');
            }
        }
    }
    out[w.n] = 0;
    return w.n;
}

}

int __wsprintf(unsigned short* out, int size, char const* format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = Format(out, size, format, ap);
    va_end(ap);
    return n;
}

int __wsprintf(unsigned short* out, int size, unsigned short const* format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = Format(out, size, format, ap);
    va_end(ap);
    return n;
}
