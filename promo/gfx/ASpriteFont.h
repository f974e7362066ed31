#pragma once
#include <cstdint>

#include "promo/gfx/ASpriteVitra.h"
#include "promo/util/CGRect.h"

// A sprite used as a bitmap font for wide texts: every glyph is a frame module of frame 0.
// Characters map to glyphs through the Latin-1 table, or for the Japanese catalogue through
// the controller's character map. Measuring, wrapping, truncating and drawing with anchors
// (1 centre x, 2 right edge on x, 16 centre y, 32 bottom on y), scale, colour and a
// vertical clip.
class ASpriteFont : public ASpriteVitra {
public:
    ASpriteFont();
    ~ASpriteFont();

    void setClip(CGRect* clip) { m_clip = clip; }
    void SetModuleSpacing(int spacing) { m_moduleSpacing = spacing; }
    int moduleSpacing() const { return m_moduleSpacing; }
    short lastOriginX() const { return m_lastX; }
    short lastOriginY() const { return m_lastY; }

    int GetCharacterFModule(unsigned int c) const;
    void GetStringSize(wchar_t const* text, fixed* w, fixed* h, int from, int to, fixed sx, fixed sy,
                       bool stopAtNewline);
    void GetStringSize(wchar_t const* text, fixed* w, fixed* h, fixed sx, fixed sy, bool stopAtNewline);
    int getHeight(wchar_t const* text) const;
    void TrunkText(wchar_t* text, CGRect rect);
    // In place, except in Japanese, where a text that needs breaks is replaced by a new one
    // (the old one is freed): use the returned text.
    wchar_t* AlignText(wchar_t* text, CGRect rect);
    void DrawString(wchar_t const* text, fixed x, fixed y, fixed z, int anchor, char, unsigned char flags, int,
                    fixed sx, fixed sy);
    void DrawStringSub(wchar_t const* text, fixed x, fixed y, fixed z, int anchor, int from, int to, unsigned char,
                       unsigned char flags, int, fixed sx, fixed sy);

private:
    // Frame module f of a character and its module m; false when even '?' has none.
    bool Glyph(unsigned int c, int* f, int* m) const;
    fixed Advance(int f, int m, fixed sx) const;
    fixed SpaceWidth(fixed sx) const;
    int WidthOf(wchar_t const* text, int from, int to);
    void Anchor(int anchor, fixed x, fixed y, fixed w, fixed h, fixed* outX, fixed* outY, bool vertical) const;

    CGRect* m_clip;
    int m_moduleSpacing;
    short m_lastX, m_lastY;
};
