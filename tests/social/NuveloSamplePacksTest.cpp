// The sample "nvl_font.pak" and "nvl_res.pak" as the overlay loads them: every text of every
// language has glyphs, every widget frame has art, and the widgets drawn on Mesa from them
// show their faces, their labels' ink and their pressed looks.
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphicsGL.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloResFile.h"
#include "social/gfx/StringManager.h"
#include "social/shell/NuveloInputBox.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempDir.h"

namespace {

// The character spacing the overlay gives its fonts.
const int kCharSpacing[kNuveloFontCount] = {0, -2, 0, 0, 0, 0, 0, 0, -4, 0, 0, 0, -3, 0};

// The overlay's fonts and sprites loaded from the sample packs the way the shell loads them,
// and handed out as a screen handler over the GL drawing context.
class SampleOverlay : public NuveloStateHandler {
public:
    explicit SampleOverlay(int language) : overlay(nullptr, nullptr, nullptr, language, nullptr, true) {
        char const* data = getenv("CORVANE_TEST_DATA");
        std::string folder = data != nullptr ? data : "";
        for (char const* pack : {"nvl_font.pak", "nvl_res.pak", "nvl_str.pak"}) {
            std::string from = folder + "/" + pack;
            EXPECT_EQ(0, access(from.c_str(), R_OK)) << from;
            EXPECT_EQ(0, symlink(from.c_str(), (dir.path() + pack).c_str()));
        }
        overlay.Initialize();
        nuvelo::CNuveloResFile fontPack;
        EXPECT_TRUE(fontPack.Open("nvl_font.pak"));
        overlay.GetResourceManager()->AddResFile(&fontPack);
        for (int i = 0; i < kNuveloFontCount; ++i) {
            fonts[i].reset(new CNuveloFont);
            fonts[i]->Load(("font" + std::to_string(i + 1)).c_str(), "font");
            fonts[i]->SetCharSpacing(kCharSpacing[i]);
        }
        overlay.GetResourceManager()->RemoveResFile(&fontPack);
        sprites[0].reset(new CNuveloASprite("menu", nullptr, 1, false));
        sprites[1].reset(new CNuveloASprite("flag", nullptr, 1, false));
        graphics.reset(nuvelo::CNuveloGraphicsGL::Create());
    }
    ~SampleOverlay() {
        graphics.reset();
        sprites[1].reset();
        sprites[0].reset();
        // The first font owns the texture the others share: it goes last.
        for (int i = kNuveloFontCount - 1; i >= 0; --i) fonts[i].reset();
    }

    bool PushNuveloState(NuveloState*) override { return false; }
    bool PopNuveloState(bool) override { return false; }
    NuveloState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CNuveloFont* GetFont(int index) override { return fonts[index].get(); }
    nuvelo::CNuveloGraphics* GetGraphics() override { return graphics.get(); }
    CNuveloASprite* GetASprite(int index) override { return sprites[index].get(); }
    void DrawButton(nuvelo::_TouchRect) override {}
    void DrawImage(nuvelo::CNuveloImage*, int, int, int) override {}

    TempProgramDir dir;
    CNuvelo overlay;
    std::unique_ptr<CNuveloFont> fonts[kNuveloFontCount];
    std::unique_ptr<CNuveloASprite> sprites[kNuveloSpriteCount];
    std::unique_ptr<nuvelo::CNuveloGraphicsGL> graphics;
};

}  // namespace

class NuveloSamplePacks : public GLTest {
protected:
    struct Rgb {
        int r, g, b;
        int Sum() const { return r + g + b; }
    };

    void SetUp() override {
        GLTest::SetUp();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A frame drawn as the shell draws one: a page of one colour, then paint.
    void Draw(SampleOverlay& o, unsigned page, std::function<void()> const& paint) {
        nuvelo::CNuveloGraphics* g = o.GetGraphics();
        g->BeginDraw2D(320, 480);
        g->ResetClip();
        g->SetARGBColor(page);
        g->FillRect(0, 0, 480, 320);
        g->SetARGBColor(0xFFFFFFFFu);
        paint();
        g->EndDraw2D();
        m_pixels.assign(320 * 480 * 4, 0);
        glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    }
    // Logical pixel (x, y) of the landscape frame: device pixel (319 - y, x) of the portrait
    // target, whose rows glReadPixels gives bottom up.
    Rgb At(int x, int y) const {
        size_t i = (static_cast<size_t>(479 - x) * 320 + static_cast<size_t>(319 - y)) * 4;
        return Rgb{m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    // Pixels of the rectangle that are near white: a label's ink on a dark face.
    int Ink(int x, int y, int w, int h) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                Rgb p = At(i, j);
                if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
            }
        return n;
    }

    std::vector<uint8_t> m_pixels;
};

TEST_F(NuveloSamplePacks, EveryTextHasGlyphsAndEveryFrameArt) {
    SampleOverlay o(0);
    // "font.gtx" once for all fourteen fonts, the two pages of other scripts' glyphs,
    // "menu.gtx", "flag.gtx".
    EXPECT_EQ(5, o.overlay.GetImageCount());
    for (int i = 0; i < kNuveloFontCount; ++i) {
        CNuveloASprite* glyphs = o.fonts[i]->GetSprite();
        ASSERT_NE(nullptr, glyphs);
        EXPECT_GE(glyphs->GetFModules(0), 219) << "font" << i + 1;
        EXPECT_EQ(o.fonts[0]->GetImage(), o.fonts[i]->GetImage());
        EXPECT_GT(o.fonts[i]->GetLineHeight(), 0);
    }
    // Three textures on Mesa, one each.
    std::vector<uint32_t> names;
    for (nuvelo::CNuveloImage* image : {o.fonts[0]->GetImage(), o.sprites[0]->GetImage(), o.sprites[1]->GetImage()}) {
        auto* texture = static_cast<nuvelo::CGLImage*>(image);
        ASSERT_NE(nullptr, texture);
        EXPECT_FALSE(texture->IsNull());
        names.push_back(texture->GLName());
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);
    for (int language = 0; language < kNuveloLanguageCount; ++language) {
        for (int id = 0; id < 245; ++id) {
            char const* text = nuvelo::GetString(id, language);
            for (int p = 0; text[p] != '\0'; ++p) {
                int start = p;
                int code = CNuveloFont::GetChar(text, p);
                if (code == 32 || code == 10 || code == '|') continue;
                int glyph = code < 128 ? code - 32 : code;
                EXPECT_NE(160, code) << "language " << language << ", text " << id << ", byte " << start;
                for (int i = 0; i < kNuveloFontCount; ++i) {
                    EXPECT_GT(o.fonts[i]->GetSprite()->GetFrameModuleWidth(0, glyph), 1)
                        << "font" << i + 1 << ", text " << id << ", byte " << start;
                }
            }
        }
    }

    // Sizes that fit the layouts: a key's label inside its 44 x 36 face (drawn up from y + 32),
    // Back right of its arrow and Go on its 76-pixel face, in every language.
    CNuveloFont* keyFont = o.fonts[0].get();
    EXPECT_LE(keyFont->GetSprite()->GetModuleHeight(0), 32);  // the line height
    for (char c : std::string("azertyuiopqsdfghjklmwxcvbnAZERTYUIOPQSDFGHJKLMWXCVBN1234567890!@$%^&*()_.,?:;+-")) {
        char one[2] = {c, '\0'};
        keyFont->UpdateStringSize(one);
        EXPECT_LE(keyFont->GetStringSize(), 40) << c;
    }
    for (int language = 0; language < kNuveloLanguageCount; ++language) {
        o.fonts[3]->UpdateStringSize(nuvelo::GetString(0, language));
        EXPECT_LE(o.fonts[3]->GetStringSize(), 70) << language;
        o.fonts[3]->UpdateStringSize(nuvelo::GetString(3, language));
        EXPECT_LE(o.fonts[3]->GetStringSize(), 70) << language;
    }

    CNuveloASprite* menu = o.sprites[0].get();
    std::vector<int> frames = {0, 8, 9, 10, 11, 20, 132, 133, 134, 135, 136, 224};
    for (int f = 195; f <= 207; ++f) frames.push_back(f);
    for (int f = 232; f <= 239; ++f) frames.push_back(f);
    for (int f = 300; f <= 315; ++f) frames.push_back(f);
    for (int f : frames) EXPECT_GT(menu->GetFModules(f), 0) << "menu frame " << f;
    EXPECT_GE(menu->GetFModules(0), 150);  // the dim covers the screen
    // The sizes the bottom menu reads: under 256 pixels, as the frame sizes are read.
    EXPECT_EQ(64, menu->GetFrameWidth(8));
    EXPECT_EQ(36, menu->GetFrameHeight(8));
    EXPECT_EQ(64, menu->GetFrameWidth(10));
    EXPECT_EQ(36, menu->GetFrameHeight(10));
    CNuveloASprite* flag = o.sprites[1].get();
    EXPECT_EQ(84, flag->GetFrameCount());
    for (int f = 1; f <= 83; ++f) {
        EXPECT_EQ(1, flag->GetFModules(f)) << "flag " << f;
        EXPECT_EQ(78, flag->GetFrameWidth(f));
        EXPECT_EQ(53, flag->GetFrameHeight(f));
    }
}

TEST_F(NuveloSamplePacks, BackAndGoWithTheirLabels) {
    SampleOverlay o(0);
    CNuveloASprite* menu = o.GetASprite(0);
    // The bottom menu every screen builds.
    NuveloMenu bottom(0, 0);
    nuvelo::_TouchRect back, go;
    back.Set(12, 251, static_cast<short>(menu->GetFrameWidth(8)), static_cast<short>(menu->GetFrameHeight(8)));
    go.Set(406, 251, static_cast<short>(menu->GetFrameWidth(10)), static_cast<short>(menu->GetFrameHeight(10)));
    bottom.AddMenuItem(nullptr, 0, nuvelo::GetString(0, -1), back);
    bottom.AddMenuItem(nullptr, 1, nuvelo::GetString(3, -1), go);
    NuveloMenuItem* b = bottom.GetItem(0);
    NuveloMenuItem* g = bottom.GetItem(1);
    b->SetPic(0, 8, 0, 0);
    b->SetSelPic(0, 9, 0, 0);
    b->SetFont(3, 0);
    b->SetTitlePos(back.width, 0, 24, 0);
    g->SetPic(0, 10, 0, 0);
    g->SetSelPic(0, 11, 0, 0);
    g->SetFont(3, 0);
    g->SetTitlePos(go.width / 2, -3, 33, 0);

    Draw(o, 0xFF808080u, [&] { bottom.Repaint(&o); });
    Rgb backFace = At(60, 280), goFace = At(420, 282);
    EXPECT_LT(backFace.Sum(), 300);  // a dark face on the grey page
    EXPECT_LT(backFace.r, backFace.b);
    EXPECT_LT(goFace.Sum(), 300);
    EXPECT_EQ(128, At(200, 280).r);  // the page between them
    EXPECT_GT(Ink(34, 251, 42, 16), 15);   // "Back" ends at the button's right edge
    EXPECT_LT(At(82, 258).Sum(), 300);     // inside the face, clear of its border
    EXPECT_GT(Ink(420, 232, 36, 16), 10);  // "Go" above its button
    EXPECT_GT(Ink(20, 266, 56, 14), 150);  // Back's long arrow under the label
    EXPECT_EQ(0, Ink(130, 240, 260, 40));

    b->SetSelected(true);
    g->SetSelected(true);
    Draw(o, 0xFF808080u, [&] { bottom.Repaint(&o); });
    EXPECT_GT(At(60, 280).Sum(), backFace.Sum() + 150);  // pressed: the lit face
    EXPECT_GT(At(420, 282).Sum(), goFace.Sum() + 150);
    EXPECT_GT(Ink(34, 251, 42, 16), 15);
    EXPECT_GT(Ink(420, 232, 36, 16), 10);
}

TEST_F(NuveloSamplePacks, MessageBoxOverTheDimmedScreen) {
    SampleOverlay o(0);
    CNuveloMessageBox box(nuvelo::GetString(22, -1), nuvelo::GetString(174, -1));
    Draw(o, 0xFFE02020u, [&] { box.Repaint(&o); });
    Rgb dimmed = At(20, 20);
    EXPECT_NEAR(112, dimmed.r, 8);  // half the page's red
    EXPECT_NEAR(16, dimmed.g, 8);
    EXPECT_LT(At(240, 200).Sum(), 150);   // the box's dark body
    EXPECT_GT(Ink(139, 99, 60, 17), 20);  // the title "Error"
    EXPECT_GT(Ink(115, 165, 250, 25), 40);  // the body, centred on (240, 175)
    EXPECT_EQ(0, Ink(99, 135, 280, 25));
    EXPECT_NEAR(112, At(240, 80).r, 8);  // above the plain box: dimmed page
    std::vector<uint8_t> plain = m_pixels;

    box.SetButtonType(1);
    std::unique_ptr<NuveloMenu> confirm(box.GenerateConfirmMenu(nullptr));
    confirm->GetItem(1)->SetSelected(true);
    Draw(o, 0xFFE02020u, [&] {
        box.Repaint(&o);
        confirm->Repaint(&o);
    });
    EXPECT_GT(At(300, 80).b, At(300, 80).r + 40);  // the taller box's title strip from y 75
    EXPECT_GT(Ink(139, 89, 60, 17), 20);
    Rgb accept = At(312, 203), decline = At(172, 204);
    EXPECT_GT(accept.g, accept.r + 60);   // the green tick
    EXPECT_GT(decline.r, decline.g + 60);  // the red cross
    EXPECT_GT(At(285, 220).Sum(), At(150, 220).Sum() + 150);  // accept shown pressed
    EXPECT_NE(plain, m_pixels);
}

TEST_F(NuveloSamplePacks, KeyboardInEveryLayout) {
    struct Case {
        int language;
        char first;  // the first key's letter
        int thirdRowX;
    } const cases[] = {{3, 'a', 99}, {2, 'q', 75}, {0, 'q', 75}};
    for (Case const& c : cases) {
        SampleOverlay o(c.language);
        NuveloInputBox keys(0, 162, nullptr);
        ASSERT_EQ(c.first, keys.GetKeyChar(0));
        nuvelo::_event press{true, nuvelo::_event::kPressed, 75, 180};  // the second key
        keys.updateInputBox(press);
        Draw(o, 0xFF101010u, [&] { keys.showTextBox(&o); });
        Rgb face = At(10, 168), pressed = At(58, 168);
        EXPECT_GT(face.Sum(), 120) << c.language;
        EXPECT_GT(pressed.Sum(), face.Sum() + 150) << c.language;
        EXPECT_GT(Ink(15, 176, 20, 18), 10) << c.language;  // the first key's letter
        EXPECT_GT(Ink(c.thirdRowX + 10, 256, 24, 18), 8) << c.language;
        EXPECT_EQ(0, Ink(c.thirdRowX - 20, 244, 14, 30)) << c.language;  // left of the third row
        EXPECT_GT(Ink(3 + 20, 282 + 10, 52, 18), 10) << c.language;     // ".?123" on the toggle
        Rgb ok = At(400, 300);
        EXPECT_GT(ok.r, ok.b + 80) << c.language;  // the orange OK key
    }
    // Symbols, with the space key held.
    SampleOverlay o(0);
    NuveloInputBox keys(0, 162, nullptr);
    keys.updateInputBox(nuvelo::_event{false, nuvelo::_event::kReleased, 40, 300});
    ASSERT_FALSE(keys.IsLetters());
    keys.updateInputBox(nuvelo::_event{false, nuvelo::_event::kHeld, 240, 300});
    Draw(o, 0xFF101010u, [&] { keys.showTextBox(&o); });
    EXPECT_GT(Ink(15, 176, 20, 18), 10);                        // '1'
    EXPECT_GT(Ink(75 + 10, 256, 24, 18), 3);                    // '.'
    EXPECT_GT(Ink(3 + 25, 282 + 10, 45, 18), 10);               // "ABC"
    EXPECT_GT(At(160, 300).Sum(), At(80, 260).Sum() + 150);  // space held: lit beside a key at rest
}
