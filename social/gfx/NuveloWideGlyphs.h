#pragma once
#include <cstdint>
#include <vector>

class CNuveloASprite;
namespace nuvelo {
class CNuveloGraphics;
}

// The glyphs of characters beyond the fonts' own (other scripts, punctuation, symbols), one
// set shared by every font: pages of glyph modules, the sprite "wide<n>" on its texture
// "wide<n>.gtx", found by character through the record "wide.codes" (16-bit little-endian: the
// page count, each page's glyph count, then every glyph's character in ascending order; glyph
// k of a page is its module k). A record that does not add up, or a page sprite with fewer
// modules than its count, leaves the set empty (logged): the fonts then show those characters
// as their missing-glyph box.
class CNuveloWideGlyphs {
public:
    CNuveloWideGlyphs() = default;
    ~CNuveloWideGlyphs();
    CNuveloWideGlyphs(CNuveloWideGlyphs const&) = delete;
    CNuveloWideGlyphs& operator=(CNuveloWideGlyphs const&) = delete;

    // The record and its pages from the resources reachable now (the font pack). No record:
    // an empty set, nothing logged.
    void Load();
    // Load a share at a time: share 0 reads the codes, share n the n-th page; false once no
    // share is left after this one.
    bool LoadShare(int share);
    // The record alone, its pages given afterwards with AddPage (the set owns them); false,
    // and an empty set, when the record is refused.
    bool LoadCodes(uint8_t const* data, int size);
    // Page n (from 0) once the record is read; false, and an empty set, when it holds fewer
    // modules than its glyph count or its glyphs are not all as tall.
    bool AddPage(CNuveloASprite* page);
    void Clear();

    bool Ready() const { return !m_codes.empty() && m_pages.size() == m_pageStart.size(); }
    // The glyph of character code, or -1.
    int Find(int code) const;
    int Width(int glyph) const;
    int Height() const { return m_height; }
    void Paint(nuvelo::CNuveloGraphics* g, int glyph, int x, int y) const;

private:
    // The page of glyph and its module there; false for none.
    bool Locate(int glyph, int& page, int& module) const;

    std::vector<uint16_t> m_codes;
    std::vector<int> m_pageStart;  // the first glyph of each page
    std::vector<CNuveloASprite*> m_pages;
    int m_height = 0;
};
