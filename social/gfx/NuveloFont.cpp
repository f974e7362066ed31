/*
 * Turns UTF-8 byte strings into glyphs of a sprite and measures, cuts, wraps and paints them. Text
 * goes from DecodeChar through GlyphOf to GlyphWidth for measuring and to PaintGlyph for drawing,
 * and both walks have to advance the pen alike or anchored text drifts. A measurement stays in
 * m_stringWidth and m_stringHeight, where Anchor, the width cuts and the scrolling read it. Wrap
 * leaves its line ends in m_lineBreaks, so InitPage has to run on a text before DrawPage draws it.
 */
#include "social/gfx/NuveloFont.h"

#include <cstdint>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloWideGlyphs.h"

namespace {

// Codes 128..255 as glyph codes (0: not in the table, glyph 160).
int Extended(int code) {
    // Each row is {character code, glyph code}. A result of 128 or more is used by GlyphOf as the
    // glyph index unchanged: 233 gives 190, which is frame-module 190.
    static const int16_t kTable[][2] = {
        {161, 212}, {163, 214}, {164, 213}, {165, 215}, {176, 218}, {191, 209}, {192, 161}, {193, 162},
        {194, 163}, {195, 164}, {196, 165}, {199, 210}, {200, 166}, {201, 167}, {202, 168}, {203, 169},
        {204, 170}, {205, 171}, {206, 172}, {207, 173}, {209, 183}, {210, 174}, {211, 175}, {212, 176},
        {213, 177}, {214, 178}, {217, 179}, {218, 180}, {219, 181}, {220, 182}, {223, 207}, {224, 184},
        {225, 185}, {226, 186}, {227, 187}, {228, 188}, {231, 211}, {232, 189}, {233, 190}, {234, 191},
        {235, 192}, {236, 193}, {237, 194}, {238, 195}, {239, 196}, {241, 206}, {242, 197}, {243, 198},
        {244, 199}, {245, 200}, {246, 201}, {249, 202}, {250, 203}, {251, 204}, {252, 205}, {253, 57},
        {254, 48},  {255, 34},
    };
    for (auto const& e : kTable) {
        if (e[0] == code) return e[1];
    }
    return 160;
}

// The zero terminator is no continuation byte, so a chain of these tests joined by && stops at the
// end of the string and reads nothing behind it.
bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The byte length of the UTF-8 character starting at text[p] (1 for a stray byte).
int CharLength(std::string const& text, size_t p) {
    // DecodeChar leaves q on the character's last byte, hence the + 1: a two-byte character at 4
    // ends with q = 5 and has length 2.
    int q = static_cast<int>(p);
    CNuveloFont::DecodeChar(text.c_str(), q);
    return q - static_cast<int>(p) + 1;
}

// Where the last whole character of text starts.
size_t LastCharStart(std::string const& text) {
    // UTF-8 is walked from the front with the decoder's own rules, so stray bytes count as
    // characters here exactly as they do in measuring. An empty text gives 0.
    size_t p = 0, last = 0;
    while (p < text.size()) {
        last = p;
        p += static_cast<size_t>(CharLength(text, p));
    }
    return last;
}

// Pairs for SetTextColor: the first value goes to m_textColour, the second to m_outlineColour.
const unsigned kTextColours[9][2] = {
    {0xFFFFFFFF, 0xFF000000}, {0xFF000000, 0xFFFFFFFF}, {0xFFFFFF00, 0xFF000000},
    {0xFFFF0000, 0xFF000000}, {0xFF00FF00, 0xFF000000}, {0xFF0000FF, 0xFFFFFFFF},
    {0xFF808080, 0xFF000000}, {0xFFFF8000, 0xFF000000}, {0xFF00FFFF, 0xFF000000},
};

}  // namespace

CNuveloFont::CNuveloFont() {}

CNuveloFont::~CNuveloFont() {
    // One flag covers both objects: a sprite and image lent through InitFont with a new sprite
    // clear it and are left to their owner.
    if (m_ownsSprite) {
        delete m_sprite;
        delete m_image;
    }
}

void CNuveloFont::Load(char const* name, char const* image) {
    if (m_ownsSprite) delete m_sprite;
    m_ownsSprite = true;
    m_sprite = new CNuveloASprite(name, image, 1, false);
}

void CNuveloFont::InitFont(CNuveloASprite* sprite, nuvelo::CNuveloIndexedImage* image) {
    // Passing the sprite already held must not delete it, as it is stored again below; ownership
    // then stays as it was. With another sprite the font gives up what it owned and only borrows
    // from here on.
    if (m_sprite != sprite) {
        if (m_ownsSprite) delete m_sprite;
        // The image may be the one being handed in again, so it is deleted only when it is being
        // replaced.
        if (m_ownsSprite && m_image != image) delete m_image;
        m_ownsSprite = false;
    }
    m_sprite = sprite;
    m_image = image;
    if (m_sprite != nullptr) m_sprite->SetImage(image, true);
    // The colour in palette entry 0 becomes the image's colour key, so the palette has to be
    // present before this call for the key to be set.
    if (image != nullptr && image->GetPaletteData() != nullptr) {
        image->SetColorKey(image->GetPaletteData()[0]);
        image->EnableColorKey(true);
    }
}

nuvelo::CNuveloImage* CNuveloFont::GetImage() const { return m_sprite != nullptr ? m_sprite->GetImage() : nullptr; }

// Height of the sprite's module 0, used for measured heights and page line steps. Line feeds in
// DrawStringEN and the steps in Wrap use GlyphZeroHeight, the height of frame 0's first
// frame-module, instead.
int CNuveloFont::ModuleZeroHeight() const { return m_sprite != nullptr ? m_sprite->GetModuleHeight(0) : 0; }

int CNuveloFont::GlyphZeroHeight() const { return m_sprite != nullptr ? m_sprite->GetFrameModuleHeight(0, 0) : 0; }

int CNuveloFont::GetLineHeight() const { return m_lineSpacing + ModuleZeroHeight(); }

void CNuveloFont::SetLineSpacingToDefault() { m_lineSpacing = ModuleZeroHeight() / 2; }

void CNuveloFont::SetTextColor(int index) {
    // An index outside the nine rows keeps the colours set before.
    if (index < 0 || index >= 9) return;
    m_textColour = kTextColours[index][0];
    m_outlineColour = kTextColours[index][1];
}

int CNuveloFont::GetChar(char const* text, int& position) {
    // Callers of this one get a value that fits 0..255, so a character of another script becomes
    // 160 even when wide glyphs are set.
    int const code = DecodeChar(text, position);
    return code > 255 ? 160 : code;
}

// Position ends on the last byte, not behind it, so that a caller's ++p reaches the next
// character. The bytes C3 A9 give (3 << 6) | 0x29 = 233, position moves by one, and Extended turns
// 233 into 190.
int CNuveloFont::DecodeChar(char const* text, int& position) {
    auto const* s = reinterpret_cast<unsigned char const*>(text) + position;
    unsigned char b0 = s[0];
    int code;
    if ((b0 & 0xF8) == 0xF0 && Continuation(s[1]) && Continuation(s[2]) && Continuation(s[3])) {
        // Beyond 16 bits: no font has it, but it stays one character.
        position += 3;
        return 160;
    } else if ((b0 & 0xE0) == 0xE0 && Continuation(s[1]) && Continuation(s[2])) {
        code = ((b0 & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        position += 2;
    } else if ((b0 & 0xC0) == 0xC0 && Continuation(s[1])) {
        code = ((b0 & 0x3F) << 6) | (s[1] & 0x3F);
        position += 1;
    } else if (b0 < 0x80) {
        code = b0;
    } else {
        // A stray byte consumes only itself. The 160 then passes through Extended, which has no
        // row for it and returns 160 again.
        code = 160;
    }
    if (code >= 128 && code <= 255) return Extended(code);
    // These three codes lie above 255 but have glyphs in the font itself, so they are mapped here
    // before GlyphOf would look for them among the wide glyphs.
    if (code == 0x2122) return 216;
    if (code == 0x20AC) return 213;
    if (code == 0x2022) return 217;
    return code;
}

int CNuveloFont::GlyphOf(int code) const {
    if (code > 255) {
        // Wide glyphs are tried before the sprite is looked at. Their index is offset by
        // kWideGlyph so that one int can carry either kind, and GlyphWidth and PaintGlyph tell
        // them apart by that bound.
        int const wide = m_wide != nullptr ? m_wide->Find(code) : -1;
        if (wide >= 0) return kWideGlyph + wide;
        code = 160;
    }
    // 'A' is 65 and becomes glyph 33. Control codes below 32 turn negative and give -1, as does an
    // index beyond the frame's modules.
    int glyph = code < 128 ? code - 32 : code;
    if (glyph < 0 || m_sprite == nullptr || glyph >= m_sprite->GetFModules(0)) return -1;
    return glyph;
}

int CNuveloFont::GlyphWidth(int glyph) const {
    if (glyph >= kWideGlyph) return m_wide != nullptr ? m_wide->Width(glyph - kWideGlyph) : 0;
    return m_sprite != nullptr && glyph >= 0 ? m_sprite->GetFrameModuleWidth(0, glyph) : 0;
}

void CNuveloFont::UpdateStringSize(char const* text, bool) {
    UpdateStringSizeEN(text);
}

// The width is that of the widest line and the height grows by one line step per line feed: with
// module height 10 and spacing 4, one line feed gives 24. The text must not be null.
void CNuveloFont::UpdateStringSizeEN(char const* text) {
    AdjustTextSpace();
    int width = 0, x = 0;
    int height = ModuleZeroHeight();
    int length = static_cast<int>(std::strlen(text));
    // The range is in bytes, and a negative bound means the start or the end of the text. A
    // character that begins before the end bound is taken whole, since DecodeChar does not know
    // the bound.
    int start = m_subStart < 0 ? 0 : m_subStart;
    int end = m_subEnd < 0 || m_subEnd > length ? length : m_subEnd;
    for (int p = start; p < end; ++p) {
        int code = DecodeChar(text, p);
        if (code == 32) {
            x += SpaceAdvance();
        } else if (code == 10) {
            if (x > width) width = x;
            x = 0;
            height += m_lineSpacing + ModuleZeroHeight();
        } else {
            int glyph = GlyphOf(code);
            // Spacing is added after the last glyph of a line too; DrawStringEN balances this by
            // starting half a spacing further right.
            if (glyph >= 0) x += m_charSpacing + GlyphWidth(glyph);
        }
    }
    m_stringWidth = x > width ? x : width;
    m_stringHeight = height;
    RestoreTextSpace();
}

// Moves (x, y) by the last measurement for the anchor: right (8) or centred (1), bottom (32)
// or middle (2).
void CNuveloFont::Anchor(int anchor, int& x, int& y) const {
    // Right wins over centred and bottom over middle when both bits are set; other bits move
    // nothing. A width of 51 centred moves x left by 25.
    if (anchor & 8) {
        x -= m_stringWidth;
    } else if (anchor & 1) {
        x -= m_stringWidth >> 1;
    }
    if (anchor & 32) {
        y -= m_stringHeight;
    } else if (anchor & 2) {
        y -= m_stringHeight >> 1;
    }
}

int CNuveloFont::DrawPage(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, int maxLines,
                          int lineHeight, bool cut, bool dots) {
    if (m_mode < 6) return DrawPageEN(g, text, x, y, anchor, maxLines, lineHeight, cut, dots);
    DrawPageCH(g, text, x, y, anchor, maxLines, lineHeight, cut, dots);
    return 0;
}

void CNuveloFont::DrawStringEN(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, bool) {
    if (text == nullptr) return;
    // 43 is 1 + 2 + 8 + 32, the bits Anchor reads. Without them nothing is measured and the
    // previous m_stringWidth survives, which DrawScrollString depends on.
    if (anchor & 43) {
        UpdateStringSize(text);
        Anchor(anchor, x, y);
    }
    if (m_sprite == nullptr) return;
    // The sprite may be shared, so its palette is put back at the end.
    int const savedPalette = m_sprite->GetCurrentPalette();
    m_sprite->SetCurrentPalette(m_palette);
    x += m_charSpacing >> 1;
    // Line feeds return here. The anchor has moved x once by the widest line, so the lines of an
    // anchored text share a left edge; pages get each line anchored by itself because they draw
    // line by line.
    int const lineStart = x;
    int length = static_cast<int>(std::strlen(text));
    int start = m_subStart < 0 ? 0 : m_subStart;
    int end = m_subEnd < 0 || m_subEnd > length ? length : m_subEnd;
    nuvelo::DrawRun run(g);   // the glyphs share the font's picture
    for (int p = start; p < end; ++p) {
        int code = DecodeChar(text, p);
        if (code == 32) {
            x += SpaceAdvance();
        } else if (code == 10) {
            x = lineStart;
            y += m_lineSpacing + GlyphZeroHeight();
            m_sprite->SetCurrentPalette(m_palette);
        } else {
            int glyph = GlyphOf(code);
            if (glyph < 0) continue;
            PaintGlyph(g, glyph, x, y);
            x += GlyphWidth(glyph) + m_charSpacing;
        }
    }
    m_sprite->SetCurrentPalette(savedPalette);
}

// A glyph of other scripts sits in the middle of the font's line.
void CNuveloFont::PaintGlyph(nuvelo::CNuveloGraphics* g, int glyph, int x, int y) {
    if (glyph >= kWideGlyph) {
        // The offset may be negative: a font line of 12 and wide glyphs of 16 raise the glyph by
        // 2.
        if (m_wide != nullptr) m_wide->Paint(g, glyph - kWideGlyph, x, y + (GlyphZeroHeight() - m_wide->Height()) / 2);
    } else {
        m_sprite->PaintFModule(g, 0, glyph, x, y, 0);
    }
}

void CNuveloFont::DrawString(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor) {
    if (text == nullptr || g == nullptr) return;
    // Blending is switched off afterwards whatever it was before, and the font colour stays set in
    // g.
    g->EnableTextureBlend(true);
    g->SetARGBColor(m_fontColour);
    DrawStringEN(g, text, x, y, anchor, false);
    g->EnableTextureBlend(false);
}

namespace {

// " .." at the end of a cut text reads "...".
void DotsAtTheEnd(std::string& s) {
    // "abc .." becomes "abc...", while " .." alone is too short and stays as it is.
    if (s.size() >= 4 && s.compare(s.size() - 3, 3, " ..") == 0) s[s.size() - 3] = '.';
}

}  // namespace

// Has to add up exactly as UpdateStringSizeEN does, or the one-pass cuts choose a different length
// than measuring each candidate would.
int CNuveloFont::Advance(int code) const {
    if (code == 32) return SpaceAdvance();
    int glyph = GlyphOf(code);
    return glyph >= 0 ? m_charSpacing + GlyphWidth(glyph) : 0;
}

void CNuveloFont::Steps(std::string const& text, std::vector<Step>& out) const {
    out.clear();
    int const length = static_cast<int>(text.size());
    for (int p = 0; p < length; ++p) {
        int start = p;
        int code = DecodeChar(text.c_str(), p);
        out.push_back(Step{start, code == 10 ? 0 : Advance(code), code == 10});
    }
}

void CNuveloFont::DrawString(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, int maxWidth) {
    if (text == nullptr) return;
    std::string body = text, shown = body;
    // Measuring goes through the shared m_stringWidth and obeys the substring range, so each call
    // overwrites the last measurement.
    auto width = [&](std::string const& s) {
        UpdateStringSize(s.c_str());
        return m_stringWidth;
    };
    if (width(shown) > maxWidth && shown.size() >= 2) {
        // The last two bytes' characters give way to "..", then one character more at a time;
        // whole characters only.
        size_t keep = shown.size() - 2;
        while (keep > 0 && Continuation(static_cast<unsigned char>(body[keep]))) --keep;
        // Keep was moved back to the start of a character: in "abéd" (5 bytes) it goes from 3,
        // inside é, to 2, and "ab" remains.
        body.resize(keep);
        shown = body + "..";
        // Steps covers the whole text, so the single walk is valid only without a substring range;
        // with one, each candidate is measured in full below.
        if (m_subStart < 0 && m_subEnd < 0) {
            // Every shorter candidate measured in one walk: the widest line so far, and the
            // pen with the two dots after it.
            std::vector<Step> steps;
            Steps(body, steps);
            int const dots = 2 * Advance('.');
            int done = 0, pen = 0;
            // fits[i] tells whether the first i characters plus the dots fit. With advances of 6,
            // dots of 6 in total and a maxWidth of 30, i = 4 is the last that fits.
            std::vector<int> fits(steps.size() + 1, 0);
            for (size_t i = 0; i <= steps.size(); ++i) {
                // The dots lengthen only the line the pen is on; lines finished earlier count
                // through done.
                int w = pen + dots > done ? pen + dots : done;
                fits[i] = w <= maxWidth;
                if (i == steps.size()) break;
                if (steps[i].newline) {
                    if (pen > done) done = pen;
                    pen = 0;
                } else {
                    pen += steps[i].advance;
                }
            }
            size_t n = steps.size();
            while (!fits[n] && n > 0) --n;
            // Step n is the first character dropped, so its start is the new length. When nothing
            // fits, n is 0 and only the dots remain.
            body.resize(n < steps.size() ? static_cast<size_t>(steps[n].start) : body.size());
            shown = body + "..";
        } else {
            while (width(shown) > maxWidth && !body.empty()) {
                body.resize(LastCharStart(body));
                shown = body + "..";
            }
        }
        // An empty body may mean that even the two dots are too wide, which leaves one dot.
        if (body.empty() && width(shown) > maxWidth) shown = ".";
        DotsAtTheEnd(shown);
    } else if (!shown.empty() && width(shown) > maxWidth) {
        shown = ".";  // a single byte too wide for the box
    }
    DrawString(g, shown.c_str(), x, y, anchor);
}

void CNuveloFont::DrawStringEx(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor,
                               int maxWidth) {
    if (text == nullptr) return;
    std::string body = text, shown = body;
    auto width = [&](std::string const& s) {
        UpdateStringSize(s.c_str());
        return m_stringWidth;
    };
    if (width(shown) > maxWidth && shown.size() >= 3) {
        // The first three bytes' characters give way to "..", then one character more at a time.
        size_t from = 3;
        while (from < body.size() && Continuation(static_cast<unsigned char>(body[from]))) ++from;
        // From was moved forward to a character start: in "abéd" it goes from 3, inside é, to 4,
        // and "d" remains.
        body.erase(0, from);
        shown = ".." + body;
        if (m_subStart < 0 && m_subEnd < 0) {
            // Walked from the end: the first line's width from each character on (the dots in
            // front of it) and the widest of the lines after it.
            std::vector<Step> steps;
            Steps(body, steps);
            int const dots = 2 * Advance('.');
            size_t const count = steps.size();
            std::vector<int> fits(count + 1, 0);
            int line = 0, later = 0;  // the line from here to its end; the widest line after it
            int current = 0;          // the width of the line being summed (walking backwards)
            // The candidate with no characters left is just the dots.
            fits[count] = (dots > 0 ? dots : 0) <= maxWidth;
            for (size_t k = count; k-- > 0;) {
                // A tail that begins with a line feed has only the dots on its first line, so line
                // is 0 and the text summed so far joins the later lines.
                if (steps[k].newline) {
                    if (current > later) later = current;
                    current = 0;
                    line = 0;
                } else {
                    current += steps[k].advance;
                    line = current;
                }
                int w = dots + line;
                if (later > w) w = later;
                // UpdateStringSizeEN starts its widest line at 0 and never reports less, so a sum
                // made negative by the spacing is raised to match.
                if (w < 0) w = 0;
                fits[k] = w <= maxWidth;
            }
            size_t k = 0;
            while (k < count && !fits[k]) ++k;
            // The search ran from the front, so k is the first tail that fits and thus the
            // longest.
            body.erase(0, k < count ? static_cast<size_t>(steps[k].start) : body.size());
            shown = ".." + body;
        } else {
            while (width(shown) > maxWidth && !body.empty()) {
                body.erase(0, static_cast<size_t>(CharLength(body, 0)));
                shown = ".." + body;
            }
        }
        if (body.empty() && width(shown) > maxWidth) shown = ".";
        DotsAtTheEnd(shown);
    } else if (!shown.empty() && width(shown) > maxWidth) {
        // Too short to keep anything after the dots: two of them, or one.
        shown = shown.size() >= 2 ? ".." : ".";
        if (shown.size() == 2 && width(shown) > maxWidth) shown = ".";
    }
    DrawString(g, shown.c_str(), x, y, anchor);
}

// The word wrap of pages and link positions; out (when given) receives where the link's
// ends fall.
int CNuveloFont::Wrap(char const* text, int maxWidth, int x0, int y0, int linkStart, int linkEnd, int* out) {
    // A break is the byte offset of the space or line feed that ends the line, or of the last byte
    // before a forced break, so the next line starts at the break + 1 in each case. Mark is the
    // pen behind the line's last space, 0 when there is none. Link offsets have to be character
    // starts, or p never equals them.
    AdjustTextSpace();
    int const length = static_cast<int>(std::strlen(text));
    int x = 0, y = 0, mark = 0, lines = 0, lineStart = 0;
    int const step = m_lineSpacing + GlyphZeroHeight();
    int p = 0;
    while (p < length) {
        if (out != nullptr) {
            if (p == linkStart) {
                out[0] = x0 + x;
                out[1] = y0 + y;
            } else if (p == linkEnd) {
                out[2] = x0 + x;
                out[3] = y0 + y;
            }
        }
        int q = p;
        int code = DecodeChar(text, q);
        // Stopping the breaks here keeps one slot free for the final entry, so lines never runs
        // past m_lineBreaks.
        if (lines >= kMaxLines - 1) {  // the last line takes the rest
            p = q + 1;
            continue;
        }
        bool asGlyph = false;
        int glyph = -1;
        if (code == 32) {
            // Only a candidate: the entry is overwritten by the next space and becomes final when
            // lines is raised.
            m_lineBreaks[lines] = p;
            x += SpaceAdvance();
            mark = x;
            if (x < maxWidth) {
                p = q + 1;
                continue;
            }
            // A space that reaches the limit is counted once more as glyph 0, which takes the pen
            // past the limit so that the overflow branch ends the line at this space.
            asGlyph = true;
            glyph = GlyphOf(32) >= 0 ? 0 : -1;
        } else if (code == 10) {
            x = 0;
            mark = 0;
            m_lineBreaks[lines++] = p;
            y += step;
            p = q + 1;
            lineStart = p;
            continue;
        } else {
            glyph = GlyphOf(code);
            if (glyph < 0) {
                p = q + 1;
                continue;
            }
        }
        x += m_charSpacing + (asGlyph ? GlyphWidth(0) : GlyphWidth(glyph));
        m_stringWidth = x;
        int next = q + 1;
        if (x > maxWidth) {
            if (mark != 0) {
                // The word that overflowed moves down whole without being walked again, so its
                // width so far becomes the new pen: x 53, mark 40 and spacing 1 give 12.
                x = x - mark - m_charSpacing;
                m_stringWidth = mark;
                lineStart = m_lineBreaks[lines] + 1;
            } else if (p == lineStart) {
                // A line holds at least one character, however narrow the width: it stays,
                // and the next character starts the next line.
                p = next;
                continue;
            } else {
                m_lineBreaks[lines] = p - 1;
                x = 0;
                // This character is walked a second time, and a link end on it is then written
                // again with the new line's position.
                next = p;  // this character starts the next line
                lineStart = p;
            }
            mark = 0;
            ++lines;
            y += step;
        }
        p = next;
    }
    // The loop ends before p reaches length, so a link that runs to the end of the text gets its
    // end here.
    if (out != nullptr && linkEnd == length) {
        out[2] = x0 + x;
        out[3] = y0 + y;
    }
    // The text's end closes the last line, so even an empty text counts as one line.
    m_lineBreaks[lines++] = length;
    m_lineCount = lines;
    RestoreTextSpace();
    return lines;
}

int CNuveloFont::InitPage(char const* text, int maxWidth) {
    if (text == nullptr) return 0;
    return Wrap(text, maxWidth, 0, 0, -1, -1, nullptr);
}

void CNuveloFont::InitLinkPosition(char const* text, int x, int y, int maxWidth, int linkStart, int linkEnd,
                                   int* out) {
    if (text == nullptr || out == nullptr) return;
    // This replaces the stored line breaks as well, so a later DrawPage follows this text and
    // width.
    Wrap(text, maxWidth, x, y, linkStart, linkEnd, out);
}

void CNuveloFont::DrawPage(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, int maxLines) {
    if (text == nullptr || g == nullptr) return;
    int const length = static_cast<int>(std::strlen(text));
    // A page that is too long gives its last line to "...": 8 lines with maxLines 5 show 4 and the
    // dots. A maxLines of 0 or less sets no limit.
    int shown = maxLines > 0 && m_lineCount > maxLines ? maxLines - 1 : m_lineCount;
    int const h = m_lineSpacing + ModuleZeroHeight();
    if (anchor & 32) {
        // DrawString anchors each line by its own height, so only the lines before the last are
        // added here: 4 lines of 14 move y up by 42.
        y += h * (1 - shown);
    } else if (anchor & 2) {
        y -= (h * (shown - 1)) >> 1;
    }
    for (int i = 0; i < shown; ++i) {
        int start = i == 0 ? 0 : m_lineBreaks[i - 1] + 1;
        int at = m_lineBreaks[i];
        char c = at >= 0 && at < length ? text[at] : '\0';
        // A space or line feed at the break is left out, but at a forced break that byte belongs
        // to the line and is kept.
        int end = (c == ' ' || c == '\n' || at >= length) ? at : at + 1;
        if (start > length) start = length;
        if (end > length) end = length;
        SetSubString(start, end);
        // Lines outside the clip are skipped, with a margin of one line on either side.
        if (y + h * (i + 1) >= g->GetClipY() && y + h * (i - 1) <= g->GetClipY() + g->GetClipHeight()) {
            DrawString(g, text, x, y + h * i, anchor);
        }
    }
    // The range has to be cleared before "..." is drawn, or the last line's byte range would be
    // applied to it. A range set by the caller is lost too.
    SetSubString(-1, -1);
    if (shown < m_lineCount) DrawString(g, "...", x, y + h * shown, anchor);
}

void CNuveloFont::DrawScrollString(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int boxWidth) {
    if (text == nullptr || g == nullptr) return;
    g->SaveClip();
    g->SetClip(x, y, boxWidth, ModuleZeroHeight());
    ++m_scrollOffset;
    // Needs m_stringWidth from an earlier UpdateStringSize of this text. With a box of 100 and a
    // width of 60 the text starts 50 in and its end reaches the left edge at offset 110; then it
    // starts over. Each call moves it by one pixel, and the offset is shared by all texts of this
    // font.
    if (m_scrollOffset > m_stringWidth + boxWidth / 2 || m_scrollOffset < 0) m_scrollOffset = 0;
    // Anchor 20 has none of the bits that Anchor reads, so x is used as given and the measured
    // width is not replaced.
    DrawString(g, text, x + boxWidth / 2 - m_scrollOffset, y, 20);
    g->LoadClip();
}

namespace {

int Separator(int language) {
    if (language == 2) return '.';
    if (language >= 3 && language <= 5) return ' ';
    return ',';
}

int Language() { return g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetLanguage() : 0; }

}  // namespace

void CNuveloFont::UpdateStringSize(int number) {
    m_noSeparator = false;
    m_stringHeight = ModuleZeroHeight();
    int width = 0;
    // Widened to 64 bits because the smallest int has no positive counterpart in 32.
    int64_t magnitude = number;
    if (magnitude < 0) {
        width += m_charSpacing + GlyphWidth(GlyphOf('-'));
        magnitude = -magnitude;
    }
    int digits = 0;
    do {
        width += m_charSpacing + GlyphWidth(GlyphOf('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
        ++digits;
    } while (magnitude > 0);
    int const language = Language();
    if (digits >= 4) {
        // In these two languages a four-digit number is written without a gap: 1234, but 12 345.
        // DrawNumber reads the flag left here.
        if ((language == 3 || language == 5) && digits == 4) {
            m_noSeparator = true;
        } else {
            int sep = Separator(language);
            int sepWidth = sep == ' ' ? SpaceAdvance() : m_charSpacing + GlyphWidth(GlyphOf(sep));
            // One separator per full group of three below the leading digits: 4 to 6 digits have
            // one, 7 have two.
            width += (digits - 1) / 3 * sepWidth;
        }
    }
    m_stringWidth = width;
}

void CNuveloFont::DrawNumber(nuvelo::CNuveloGraphics* g, int number, int x, int y, int anchor) {
    if (m_sprite == nullptr) return;
    int64_t magnitude = number < 0 ? -static_cast<int64_t>(number) : number;
    // Only the magnitude is measured, so the anchor places the digits and a minus hangs out to
    // their left. The clamp keeps 2147483648 within the int parameter. This call also sets
    // m_noSeparator for the loop below.
    UpdateStringSize(static_cast<int>(magnitude > 0x7FFFFFFF ? 0x7FFFFFFF : magnitude));
    Anchor(anchor, x, y);
    int const sep = Separator(Language());
    // Digits come out lowest first, so the pen starts at the right end and moves left before each
    // glyph: 1234567 is placed as 7, 6, 5, separator, 4, 3, 2, separator, 1.
    int pen = x + m_stringWidth;
    nuvelo::DrawRun run(g);
    auto place = [&](int code) {
        int glyph = GlyphOf(code);
        pen -= m_charSpacing + (code == ' ' ? GlyphWidth(0) : GlyphWidth(glyph));
        if (code != ' ' && glyph >= 0) m_sprite->PaintFModule(g, 0, glyph, pen, y, 0);
    };
    int digits = 0;
    do {
        place('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
        ++digits;
        // The test for a remaining magnitude keeps 123 from getting a separator in front.
        if (digits % 3 == 0 && magnitude > 0 && !(sep == ' ' && m_noSeparator)) place(sep);
    } while (magnitude > 0);
    if (number < 0) place('-');
}
