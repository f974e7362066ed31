// The overlay's ".bsprite" reader on arbitrary bytes: either an empty sprite or one whose
// every query, frame, frame-module and animation frame can be asked for and painted (on the
// recording context) without reading outside its tables. The same bytes, as text, through the
// sample's body-text font: measured, drawn, cut at both ends, wrapped, paged,
// link positions and scrolled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {

// The sample's body-text font, made by the data kit's font builder.
CNuveloFont* TestFont() {
    static datakit::Bytes bytes;
    static CNuveloASprite* sprite = nullptr;
    static CNuveloFont font;
    if (sprite == nullptr) {
        std::vector<datakit::Bytes> fonts;
        datakit::Bytes texture;
        std::string error;
        std::string file = datakit::SampleLatinFontFile();
        datakit::NvlFonts({datakit::kNvlSampleFonts[3]}, file, file, true, fonts, texture, error);
        bytes = fonts.empty() ? datakit::Bytes() : fonts[0];
        sprite = new CNuveloASprite(reinterpret_cast<char*>(bytes.data()), 0, static_cast<int>(bytes.size()));
        font.InitFont(sprite, nullptr);
    }
    return &font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    std::vector<char> bytes(data, data + size);
    CNuveloASprite sprite(bytes.data(), 0, static_cast<int>(bytes.size()));
    NuveloRecordingGraphics g;
    g.SetClip(0, 0, 480, 320);
    int rect[4];
    for (int m = -1; m <= sprite.GetModuleCount() && m < 300; ++m) {
        sprite.GetModuleRect(rect, m, 0, 0);
        sprite.PaintModule(&g, m, 10, 10, m & 7);
    }
    for (int f = -1; f <= sprite.GetFrameCount() && f < 300; ++f) {
        sprite.GetFrameRect(rect, f, 0, 0, f & 3, 1, 1);
        (void)(sprite.GetFrameWidth(f) + sprite.GetFrameHeight(f) + sprite.GetFrameCollisionLeft(f));
        for (int k = -1; k <= sprite.GetFModules(f); ++k) {
            sprite.GetFModuleRect(rect, f, k, 0, 0, 0, 0, 0);
            (void)(sprite.GetFrameModuleX(f, k) + sprite.GetFrameModuleWidth(f, k) + sprite.GetFrameModuleHeight(f, k));
        }
        sprite.PaintFrame(&g, f, 100, 100, f & 7, 0, 0);
        g.calls.clear();
    }
    for (int a = -1; a <= sprite.GetAnimationCount() && a < 100; ++a) {
        for (int k = -1; k <= sprite.GetAFrames(a); ++k) {
            sprite.GetAFrameRect(rect, a, k, 0, 0, 0x21, 0, 0);
            sprite.PaintAFrame(&g, a, k, 50, 50, k & 3, 0, 0);
        }
        sprite.SetCurrentAnimation(a & 7, a, (a & 1) != 0);
        for (int i = 0; i < 8; ++i) sprite.PaintAndUpdateCurrentAnimation(&g, a & 7, 0, 0, 0, 0, 0);
        (void)sprite.IsAnimationDone(a & 7);
        g.calls.clear();
    }
    std::string text(reinterpret_cast<char const*>(data), size);
    text = text.c_str();  // up to the first zero byte
    CNuveloFont* font = TestFont();
    font->SetCharSpacing(size > 0 ? static_cast<int>(data[0] % 5) - 2 : 0);
    int width = size > 1 ? data[1] % 200 : 50;
    font->UpdateStringSize(text.c_str());
    font->DrawString(&g, text.c_str(), 10, 10, 20);
    font->DrawString(&g, text.c_str(), 240, 160, 1 | 2, width);
    font->DrawStringEx(&g, text.c_str(), 470, 300, 8 | 32, width);
    // The cuts measure all candidates in one walk; with a measured range (here the whole
    // text) they measure each one again: both must cut the same.
    std::string head = text.substr(0, 64);
    for (int end = 0; end < 2; ++end) {
        std::vector<std::string> cut[2];
        for (int slow = 0; slow < 2; ++slow) {
            font->SetSubString(slow ? 0 : -1, slow ? 1 << 30 : -1);
            g.calls.clear();
            if (end) {
                font->DrawStringEx(&g, head.c_str(), 470, 300, 8 | 32, width);
            } else {
                font->DrawString(&g, head.c_str(), 240, 160, 1 | 2, width);
            }
            cut[slow] = g.calls;
        }
        font->SetSubString(-1, -1);
        if (cut[0] != cut[1]) __builtin_trap();
    }
    int lines = font->InitPage(text.c_str(), width);
    if (lines < 1 || lines > CNuveloFont::kMaxLines) __builtin_trap();
    font->DrawPage(&g, text.c_str(), 0, 0, 20, lines > 2 ? lines - 1 : 0);
    int link[4] = {0, 0, 0, 0};
    font->InitLinkPosition(text.c_str(), 0, 0, width, 1, static_cast<int>(text.size()), link);
    font->DrawScrollString(&g, text.c_str(), 0, 0, width);
    font->DrawNumber(&g, size > 4 ? static_cast<int>(data[1] | (data[2] << 8) | (data[3] << 16) | (data[4] << 24)) : 0,
                     240, 0, 1);
    return 0;
}
