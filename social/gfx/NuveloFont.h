#pragma once
#include <string>
#include <vector>

class CNuveloASprite;
class CNuveloWideGlyphs;
namespace nuvelo {
class CNuveloGraphics;
class CNuveloImage;
class CNuveloIndexedImage;
}

// The overlay's text: zero-terminated UTF-8 byte strings mapped onto the glyphs of a sprite
// (frame 0's frame-modules: code - 32 below 128, else the code through the extension table);
// characters beyond those come from the shared glyphs of other scripts when the font is given
// them, else show glyph 160 (a box).
// Measures, draws anchored (1 centre, 2 middle, 8 right, 32 bottom), cuts to a width with
// dots, wraps into pages, scrolls inside a box and draws numbers with the overlay
// language's thousands separator.
class CNuveloFont {
public:
    static constexpr int kMaxLines = 1000;

    CNuveloFont();
    ~CNuveloFont();
    CNuveloFont(CNuveloFont const&) = delete;
    CNuveloFont& operator=(CNuveloFont const&) = delete;

    void Load(char const* name, char const* image);
    void InitFont(CNuveloASprite* sprite, nuvelo::CNuveloIndexedImage* image);

    void SetLineSpacing(int spacing) { m_lineSpacing = spacing; }
    int GetLineSpacing() const { return m_lineSpacing; }
    void SetCharSpacing(int spacing) { m_charSpacing = spacing; }
    int GetCharSpacing() const { return m_charSpacing; }
    void SetSubString(int start, int end) {
        m_subStart = start;
        m_subEnd = end;
    }
    void SetFontColor(int argb) { m_fontColour = static_cast<unsigned>(argb); }
    void SetCurrentPalette(int palette) { m_palette = palette; }
    int GetCurrentPalette() const { return m_palette; }
    nuvelo::CNuveloImage* GetImage() const;
    CNuveloASprite* GetSprite() const { return m_sprite; }
    int GetLineHeight() const;
    void SetLineSpacingToDefault();

    // The character at text[position] (position moves to its last byte), mapped to 0..255.
    static int GetChar(char const* text, int& position);
    // The same, except that a character beyond the fonts' own comes as its code (above 255):
    // the code the font looks up. A four-byte character is one character (code 160).
    static int DecodeChar(char const* text, int& position);
    // The glyphs of other scripts (not owned); null: those characters show glyph 160.
    void SetWideGlyphs(CNuveloWideGlyphs const* wide) { m_wide = wide; }
    void UpdateStringSize(char const* text, bool = false);
    void UpdateStringSizeEN(char const* text);
    void UpdateStringSize(int number);
    int GetStringSize() const { return m_stringWidth; }
    int GetStringHeight() const { return m_stringHeight; }

    void DrawString(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor);
    void DrawString(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, int maxWidth);
    void DrawStringEx(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, int maxWidth);
    // The glyphs alone, with the colour and blending as they are (the flag is not read).
    void DrawStringEN(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, bool);
    int InitPage(char const* text, int maxWidth);
    void DrawPage(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, int maxLines);
    void InitLinkPosition(char const* text, int x, int y, int maxWidth, int linkStart, int linkEnd, int* out);
    void DrawScrollString(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int boxWidth);
    void DrawNumber(nuvelo::CNuveloGraphics* g, int number, int x, int y, int anchor);
    int GetLineCount() const { return m_lineCount; }
    int GetLineBreak(int line) const { return line >= 0 && line < m_lineCount ? m_lineBreaks[line] : -1; }

    // Operations that do nothing in this system.
    void DrawStringCH(nuvelo::CNuveloGraphics*, char const*, int, int, int) {}
    void SetColor(int) {}
    void AdjustTextSpace() {}
    void RestoreTextSpace() {}
    void SetTextColor(int index);
    // The page variant of the mode: the Latin one (modes below 6) returns 0, the other draws nothing.
    int DrawPage(nuvelo::CNuveloGraphics* g, char const* text, int x, int y, int anchor, int maxLines, int lineHeight,
                 bool cut, bool dots);
    int DrawPageEN(nuvelo::CNuveloGraphics*, char const*, int, int, int, int, int, bool, bool) { return 0; }
    void DrawPageCH(nuvelo::CNuveloGraphics*, char const*, int, int, int, int, int, bool, bool) {}
    int GetMode() const { return m_mode; }

private:
    // -1: nothing to draw and no advance; kWideGlyph and above: a glyph of other scripts.
    int GlyphOf(int code) const;
    static constexpr int kWideGlyph = 0x100000;
    void PaintGlyph(nuvelo::CNuveloGraphics* g, int glyph, int x, int y);
    int GlyphWidth(int glyph) const;
    int SpaceAdvance() const { return GlyphWidth(0) + m_charSpacing; }
    int ModuleZeroHeight() const;
    int GlyphZeroHeight() const;
    void Anchor(int anchor, int& x, int& y) const;
    int Wrap(char const* text, int maxWidth, int x0, int y0, int linkStart, int linkEnd, int* out);
    // The characters of text as the measure walks them (no substring range): where each
    // starts, what it adds to its line, whether it ends the line. Lets the cuts measure every
    // candidate in one pass.
    struct Step {
        int start;
        int advance;
        bool newline;
    };
    void Steps(std::string const& text, std::vector<Step>& out) const;
    int Advance(int code) const;

    unsigned m_textColour = 0, m_outlineColour = 0;
    int m_palette = 0;
    nuvelo::CNuveloIndexedImage* m_image = nullptr;
    CNuveloASprite* m_sprite = nullptr;
    int m_lineSpacing = 4;
    int m_charSpacing = 1;
    bool m_ownsSprite = false;
    int m_lineBreaks[kMaxLines] = {};
    int m_lineCount = 0;
    int m_subStart = -1, m_subEnd = -1;
    int m_stringWidth = 0, m_stringHeight = 0;
    unsigned m_fontColour = 0xFFFFFFFFu;
    int m_mode = 0;
    int m_scrollOffset = 0;
    bool m_noSeparator = false;
    CNuveloWideGlyphs const* m_wide = nullptr;
};
