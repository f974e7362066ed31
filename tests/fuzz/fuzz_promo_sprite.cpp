// The catalogue's sprite file on arbitrary bytes: loaded with a fixed picture, then every
// module, frame module, frame and animation painted, and texts measured and drawn as a font.
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "promo/gfx/ASpriteFont.h"
#include "promo/gfx/Graphics2D.h"
#include "tests/fuzz/PromoFuzzFolder.h"
#include "tools/datakit/formats/PngWriter.h"

namespace {
char s_folder[] = "/tmp/fuzz_promo_sprite_XXXXXX";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    cVitra* vitra = PromoFuzzController(s_folder, 0);
    // Runs once, on the first input that passes the size check: the picture and the drawing
    // context are made here and reused, so later inputs replace only the sprite file.
    static Graphics2D* graphics = [vitra] {
        mkdir((std::string(vitra->getPathRes()) + "/s").c_str(), 0755);
        datakit::Bytes const png = datakit::PngRgba(64, 32, std::vector<uint32_t>(64 * 32, 0xFFFFFFFFu));
        PromoFuzzWrite(vitra, "s/image.mp3", png.data(), png.size());
        return new (VITRA_TAG) Graphics2D();
    }();
    PromoFuzzWrite(vitra, "s/sprite.bsprite", data, size);
    ASpriteFont* sprite = new (VITRA_TAG) ASpriteFont();
    // Zero means the sprite was accepted. A refused one skips the painting but still reaches the
    // delete at the end.
    if (sprite->loadSprite("s", vitra->getPathRes(), true) == 0) {
        sprite->setGraphics(graphics);
        // The cap of 64 keeps an input with a huge table from stalling the run, and m & 3 cycles
        // the last argument through 0 to 3, so module 6 gets 2.
        for (int m = 0; m < sprite->moduleCount() && m < 64; ++m) sprite->PaintModule(m, 1, 2, 0, 500, 500, m & 3);
        for (int f = 0; f < sprite->frameCount() && f < 64; ++f) {
            sprite->PaintFrame(f, 10, 20, 0, f & 3, 1.0f);
            sprite->PaintFModule(f, 0, 0, 0, 0, 0, 0, 0);
        }
        for (int a = 0; a < sprite->animationCount() && a < 16; ++a) {
            for (int paint = 0; paint < 8; ++paint) sprite->PaintAnimation(a, 0, 0, 0, 0);
            sprite->PaintAnimationFrame(a, 1, 0, 0, 0, 1);
        }
        // Painted without asking animationCount(), so a sprite with no animations gets index 0
        // too.
        sprite->PaintAnimation(0, 0, 0, 0);
        // Mixes plain letters, an accented one, a line break, a carriage return and two characters
        // above 0xFF.
        wchar_t const text[] = {'H', 'e', 'l', 'l', 'o', ' ', 0xE9, '\n', 0x2122, 0x3042, '?', 13, 0};
        fixed w, h;
        sprite->GetStringSize(text, &w, &h, fixed(1), fixed(1), false);
        sprite->DrawString(text, fixed(160), fixed(240), fixed(0), 0x33, 0, 0, 0, fixed(2), fixed(1));
        wchar_t wrap[] = {'a', 'b', ' ', 'c', 'd', 'e', ' ', 'f', '\n', 'g', 0};
        sprite->AlignText(wrap, CGRect{0, 0, 12, 10});
        sprite->TrunkText(wrap, CGRect{0, 0, 12, 10});
        graphics->Flush();
    }
    delete sprite;
    return 0;
}
