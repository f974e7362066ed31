// The catalogue's UTF-16 text files on arbitrary bytes: read, then measured, wrapped,
// truncated and drawn with a Latin font and, with the text as its own map, a Japanese one.
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "promo/gfx/ASpriteFont.h"
#include "promo/gfx/Graphics2D.h"
#include "promo/util/VitraUtils.h"
#include "tests/fuzz/PromoFuzzFolder.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/formats/PngWriter.h"

namespace {
char s_folder[] = "/tmp/fuzz_promo_utf16_XXXXXX";
cVitra* s_japanese = nullptr;

// A font of 149 glyphs of varied widths.
ASpriteFont* MakeFont(cVitra* vitra, Graphics2D* graphics) {
    // Glyph k is 3 + k % 9 wide, so 3 to 11, with small offsets: glyph 11 is 5 wide and shifted by
    // 1 and 1. The single frame covers all 149 frame modules from index 0.
    datakit::BSprite def;
    for (int k = 0; k < 149; ++k) {
        def.modules.push_back({0, 0, static_cast<uint16_t>(3 + k % 9), 12});
        def.fmodules.push_back({k, k % 3 - 1, k % 2, 0});
    }
    def.frames.push_back({149, 0});
    datakit::Bytes const png = datakit::PngRgba(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu));
    std::string const folder = vitra->getPathRes();
    datakit::WriteCatalogueSprite(folder, "f", def, png);
    ASpriteFont* font = new (VITRA_TAG) ASpriteFont();
    // The font is built from fixed data, so a failure here is a broken setup and not a finding
    // about the input.
    if (font->loadSprite("f", folder.c_str(), true) != 0) abort();
    font->setGraphics(graphics);
    return font;
}

// The text is taken by reference because AlignText may hand back a different pointer, and the
// caller must delete the final one.
void Exercise(ASpriteFont* font, wchar_t*& text, Graphics2D* graphics) {
    fixed w, h;
    int const n = m_wcslen(text);
    font->GetStringSize(text, &w, &h, fixed(1), fixed(1), false);
    // Measures all but the last character; an empty text passes a length of -1.
    font->GetStringSize(text, &w, &h, n - 1, 0, fixed(1), fixed(1), true);
    (void)font->getHeight(text);
    font->DrawString(text, fixed(0), fixed(0), fixed(0), 0x11, 0, 0, 0, fixed(1), fixed(1));
    text = font->AlignText(text, CGRect{0, 0, 80, 40});
    font->DrawString(text, fixed(300), fixed(400), fixed(0), 0x22, 0, 0, 0, fixed(1), fixed(1));
    font->TrunkText(text, CGRect{0, 0, 60, 20});
    graphics->Flush();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    cVitra* latin = PromoFuzzController(s_folder, 0);
    static Graphics2D* graphics = new (VITRA_TAG) Graphics2D();
    // Must follow graphics, which MakeFont hands to the font.
    static ASpriteFont* font = MakeFont(latin, graphics);
    std::string const path = PromoFuzzWrite(latin, "text.txt", data, size);
    wchar_t* text = loadUnicodeFile(path.c_str());
    if (text == nullptr) return 0;
    Exercise(font, text, graphics);
    // The same text in Japanese, with the text itself as the character map.
    cVitra::_map_JP = loadUnicodeFile(path.c_str());
    // The map is read afresh from the file, so it holds the original characters even though the
    // first pass may have wrapped or cut the text.
    cVitra::_map_size_JP = m_wcslen(cVitra::_map_JP);
    if (s_japanese == nullptr) s_japanese = new (VITRA_TAG) cVitra(latin->getPathRes(), latin->getPathRMS(), 1);
    // Set on every input, since the Japanese controller is constructed only once.
    cVitra::s_vitraInstance = s_japanese;
    Exercise(font, text, graphics);
    // The Latin controller is put back before the map is freed, so the Japanese one is never
    // current without its map and the next input starts in Latin.
    cVitra::s_vitraInstance = latin;
    delete[] cVitra::_map_JP;
    cVitra::_map_JP = nullptr;
    cVitra::_map_size_JP = 0;
    delete[] text;
    return 0;
}
