#pragma once

class Sprite;
class WideGlyphs;

// Bitmap font over the glyphs of a Sprite: glyph g is frame-module g of frame 0, and its
// module gives the glyph's width. Either an 8-bit map from character codes to glyphs
// (Western languages) or a sorted table of UTF-16 codes whose positions are the glyphs
// (Japanese, Chinese). Measures, anchors, wraps and cuts UTF-16 texts; inline codes 1 and 2
// switch the colour and 3 shows the version text in place of the five characters after it
// (the text itself is never written). A character the font has no glyph for is drawn from
// the shared wide glyph set when one is given (other scripts), else as that set's box.
// Owns nothing; every output buffer is size-taking.
class Font {
public:
    Font();
    virtual ~Font() {}

    enum { ANCHOR_HCENTER = 1, ANCHOR_VCENTER = 2, ANCHOR_RIGHT = 8, ANCHOR_BOTTOM = 32 };

    void Init(Sprite& sprite, char* map, int size, int spacing, int spaceWidth, int lineSpacing, int height);
    void Init(Sprite& sprite, unsigned short* table, int size, int spacing, int spaceWidth, int lineSpacing,
              int height);

    // The shared glyphs of characters beyond the font's own (null: none, those characters
    // are not drawn).
    void SetWideGlyphs(WideGlyphs* wide) { m_wide = wide; }

    int GetHeight() const { return m_height; }
    void SetCurrentPalette(int p);
    int GetCurrentPalette() const;
    void SetAlpha(float a);
    void SetLanguage(int language) { m_language = language; }
    int GetLanguage() const { return m_language; }

    // Glyph number; 255 (map) or -1 (table) for none.
    int MapChar(unsigned short c) const;
    int MapChar_JP_CH(unsigned short c, int lo, int hi) const;

    int GetCharWidth(unsigned short c) const;
    int GetLineWidth(unsigned short const* text, int n) const;
    int GetWordWidth(unsigned short const* text) const;
    int GetStringPixelHeight(unsigned short const* text, int n) const;
    int GetStringWrappedPixelHeight(unsigned short* text, int width, int anchor);

    int DrawChar(unsigned short c, int x, int y, int anchor);
    int DrawString(unsigned short* text, int n, int x, int y, int anchor);
    int DrawString(unsigned short* text, int x, int y, int anchor) { return DrawString(text, 65535, x, y, anchor); }
    int DrawStringJP(unsigned short* text, int n, int x, int y, int anchor, bool shadow);
    int DrawStringWrapped(unsigned short* text, int width, int x, int y, int anchor, bool measureOnly, int first,
                          int last);
    int DrawStringLimitWidth(unsigned short* text, int width, int x, int y, int anchor);

    // Number and time texts for the font's language, bounded by outSize units.
    void FormatAmount(unsigned short* out, int outSize, int value) const;
    static void FormatTime(unsigned short* out, int outSize, int ms);

    Sprite* m_sprite;
    int m_spacing;
    int m_spaceWidth;
    int m_lineSpacing;
    int m_height;
    char* m_map;
    unsigned short* m_table;
    int m_tableSize;
    bool m_utf16Mode;
    int m_language;
    WideGlyphs* m_wide;

private:
    // The font's own glyph of c, -1 for none; then, for a character with no own glyph,
    // the wide set's glyph of it or its box (-1 for none or no set).
    int Glyph(unsigned short c) const;
    int WideGlyph(unsigned short c) const;
    int GlyphWidth(int glyph) const;
};

// Text helpers shared across the game.
int unicode_strlen(unsigned short const* text);
void reverse(char* text);
// Decimal digits of value ('-' first when negative) into out, at most size - 1 characters
// and a terminator.
void __itoa(int value, char* out, int size);
// Formats into a UTF-16 buffer of size units (always terminated when size >= 1): "%d",
// "%s" (8-bit text, bytes sign-extended), "%S" (UTF-16 text), "%%"; a '%' before any other
// character adds nothing. Returns the number of units written without the terminator.
int __wsprintf(unsigned short* out, int size, char const* format, ...);
int __wsprintf(unsigned short* out, int size, unsigned short const* format, ...);
