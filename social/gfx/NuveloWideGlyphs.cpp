/*
 * Reads a table of character codes and then the sprite pages that picture them; afterwards it
 * turns a character into a glyph index, and that index into a page and module to measure or paint.
 * The codes must come before the pages and the pages in order, since each page is checked against
 * the glyph range the table gives it. A refusal at either step empties the whole set, and lookups
 * answer only when every page is in.
 */
#include "social/gfx/NuveloWideGlyphs.h"

#include <algorithm>
#include <cstdio>

#include "social/Online/NuveloPorting.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloStream.h"

CNuveloWideGlyphs::~CNuveloWideGlyphs() { Clear(); }

void CNuveloWideGlyphs::Clear() {
    for (CNuveloASprite* page : m_pages) delete page;
    m_pages.clear();
    m_codes.clear();
    m_pageStart.clear();
    m_height = 0;
}

void CNuveloWideGlyphs::Load() {
    for (int share = 0; LoadShare(share); ++share) {
    }
}

bool CNuveloWideGlyphs::LoadShare(int share) {
    if (share == 0) {
        Clear();
        nuvelo::CNuveloMemoryStream stream("wide.codes");
        int const length = stream.GetLength();
        std::vector<uint8_t> bytes(static_cast<size_t>(length > 0 ? length : 0));
        int const got = length > 0 ? stream.Read(bytes.data(), length) : 0;
        stream.Close();
        return got > 0 && LoadCodes(bytes.data(), got) && !m_pageStart.empty();
    }
    size_t const n = static_cast<size_t>(share - 1);
    // A page refused clears the whole set: nothing more to load then.
    if (n >= m_pageStart.size() || m_pages.size() != n) return false;
    char name[16];
    std::snprintf(name, sizeof name, "wide%d", static_cast<int>(n + 1));
    // AddPage takes over the new sprite and deletes it on refusal. With three pages the result is
    // true for shares 0 to 2 and false for share 3, the last one.
    return AddPage(new CNuveloASprite(name, name, 1, false)) && n + 1 < m_pageStart.size();
}

bool CNuveloWideGlyphs::LoadCodes(uint8_t const* data, int size) {
    Clear();
    auto u16 = [&](int at) { return static_cast<int>(data[at] | (data[at + 1] << 8)); };
    bool ok = data != nullptr && size >= 2;
    int const pages = ok ? u16(0) : 0;
    // The count table must lie within the record before the loop reads it.
    ok = ok && pages > 0 && size >= 2 + 2 * pages;
    int total = 0;
    for (int n = 0; ok && n < pages; ++n) {
        int const count = u16(2 + 2 * n);
        ok = count > 0;
        m_pageStart.push_back(total);
        total += count;
    }
    int const first = 2 + 2 * pages;
    // Two pages of 3 and 2 glyphs start at 0 and 3; the codes then begin at byte 6 and the record
    // must be exactly 16 bytes long.
    ok = ok && size == first + 2 * total;
    for (int k = 0; ok && k < total; ++k) {
        int const code = u16(first + 2 * k);
        // Strictly ascending, so duplicates are refused too; the binary search in Find relies on
        // this order.
        ok = m_codes.empty() || code > m_codes.back();
        m_codes.push_back(static_cast<uint16_t>(code));
    }
    if (!ok) {
        nuvelo::SKN_DEBUG_OUT("[Font] glyph table of other scripts refused: its counts or order do not add up\n");
        Clear();
    }
    return ok;
}

bool CNuveloWideGlyphs::AddPage(CNuveloASprite* page) {
    size_t const n = m_pages.size();
    bool ok = page != nullptr && n < m_pageStart.size();
    if (ok) {
        // The last page has no successor, so its glyphs end where the codes end.
        int const end = n + 1 < m_pageStart.size() ? m_pageStart[n + 1] : static_cast<int>(m_codes.size());
        int const count = end - m_pageStart[n];
        ok = page->GetModuleCount() >= count;
        for (int k = 0; ok && k < count; ++k) {
            int const h = page->GetModuleHeight(k);
            // The first glyph of the first page sets the height that all later glyphs must share.
            if (m_height == 0) m_height = h;
            ok = h == m_height && h > 0;
        }
    }
    if (!ok) {
        nuvelo::SKN_DEBUG_OUT("[Font] glyph page %d of other scripts refused\n", static_cast<int>(n + 1));
        delete page;
        Clear();
        return false;
    }
    m_pages.push_back(page);
    return true;
}

int CNuveloWideGlyphs::Find(int code) const {
    if (!Ready() || code < 0 || code > 0xFFFF) return -1;
    auto it = std::lower_bound(m_codes.begin(), m_codes.end(), static_cast<uint16_t>(code));
    return it != m_codes.end() && *it == code ? static_cast<int>(it - m_codes.begin()) : -1;
}

bool CNuveloWideGlyphs::Locate(int glyph, int& page, int& module) const {
    if (!Ready() || glyph < 0 || glyph >= static_cast<int>(m_codes.size())) return false;
    // The search finds the first page that starts beyond the glyph, and the page before it holds
    // the glyph. With starts 0 and 3, glyph 4 is module 1 of page 1.
    page = static_cast<int>(std::upper_bound(m_pageStart.begin(), m_pageStart.end(), glyph) - m_pageStart.begin()) - 1;
    module = glyph - m_pageStart[static_cast<size_t>(page)];
    return true;
}

int CNuveloWideGlyphs::Width(int glyph) const {
    int page = 0, module = 0;
    return Locate(glyph, page, module) ? m_pages[static_cast<size_t>(page)]->GetModuleWidth(module) : 0;
}

void CNuveloWideGlyphs::Paint(nuvelo::CNuveloGraphics* g, int glyph, int x, int y) const {
    int page = 0, module = 0;
    if (Locate(glyph, page, module)) m_pages[static_cast<size_t>(page)]->PaintModule(g, module, x, y, 0);
}
