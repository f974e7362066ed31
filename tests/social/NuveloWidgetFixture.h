#pragma once
// A screen handler for tests of the overlay's widgets, with everything it hands out built in
// the test and every drawing call recorded:
// - sprite 0 and fonts 0..3 are the recording sprites (tests/support/NuveloRecordingSprites.h);
// - the graphics also record the 2D pass brackets, and the colour and blending of a region
//   drawn in a colour other than opaque white.
#include <memory>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/shell/SkarnObserver.h"
#include "tests/support/NuveloRecorder.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tests/support/NuveloRecordingSprites.h"
#include "tools/datakit/formats/NuveloWriters.h"

class WidgetGraphics : public NuveloRecordingGraphics {
public:
    void BeginDraw2D(int w, int h) override { calls.push_back("begin " + std::to_string(w) + " " + std::to_string(h)); }
    void EndDraw2D() override { calls.push_back("end"); }
    void DrawRegion_NoClip_NoTranslat(nuvelo::CNuveloImage* image, int sx, int sy, int w, int h, int transform, int x,
                                      int y, unsigned palette) override {
        NuveloRecordingGraphics::DrawRegion_NoClip_NoTranslat(image, sx, sy, w, h, transform, x, y, palette);
        if (GetColor() != 0xFFFFFFFFu) {
            char extra[48];
            snprintf(extra, sizeof(extra), " colour %08X blend %d", GetColor(), IsTextureBlend() ? 1 : 0);
            calls.back() += extra;
        }
    }
};

class WidgetHandler : public NuveloStateHandler {
public:
    static constexpr int kFrames = 320;

    WidgetHandler() {
        spriteBytes = RecordingMenuSprite(kFrames);
        sprite.reset(new CNuveloASprite(reinterpret_cast<char*>(spriteBytes.data()), 0,
                                        static_cast<int>(spriteBytes.size())));
        for (int font = 0; font < 4; ++font) {
            fontBytes[font] = RecordingFontSprite(font);
            fontSprites[font].reset(new CNuveloASprite(reinterpret_cast<char*>(fontBytes[font].data()), 0,
                                                       static_cast<int>(fontBytes[font].size())));
            fonts[font].InitFont(fontSprites[font].get(), nullptr);
            fonts[font].SetCharSpacing(0);
        }
        g.SetARGBColor(0xFFFFFFFFu);
        g.SetClip(0, 0, 480, 320);
    }

    bool PushNuveloState(NuveloState*) override { return false; }
    bool PopNuveloState(bool) override { return false; }
    NuveloState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CNuveloFont* GetFont(int index) override { return index >= 0 && index < 4 ? &fonts[index] : nullptr; }
    nuvelo::CNuveloGraphics* GetGraphics() override { return &g; }
    CNuveloASprite* GetASprite(int index) override { return index == 0 ? sprite.get() : nullptr; }
    void DrawButton(nuvelo::_TouchRect) override {}
    void DrawImage(nuvelo::CNuveloImage*, int, int, int) override {}

    // The recorded calls since the last look, cleared.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        out.swap(g.calls);
        return out;
    }
    // Only the sprite frames painted, as "frame@x,y".
    std::vector<std::string> Frames() { return RecordedFrames(Calls()); }

    datakit::Bytes spriteBytes;
    std::unique_ptr<CNuveloASprite> sprite;
    datakit::Bytes fontBytes[4];
    std::unique_ptr<CNuveloASprite> fontSprites[4];
    CNuveloFont fonts[4];
    WidgetGraphics g;
};

// Records the clicks its widgets deliver.
class ClickRecorder : public NuveloRecorder {
public:
    std::vector<int> clicks;
    void OnMenuItemClicked(int id) override { clicks.push_back(id); }
};

inline nuvelo::_TouchRect Rect(int x, int y, int w, int h) {
    nuvelo::_TouchRect r;
    r.Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
    return r;
}

inline nuvelo::_event Touch(int phase, int x, int y) {
    nuvelo::_event e{};
    e.newPress = phase == nuvelo::_event::kPressed;
    e.phase = phase;
    e.x = x;
    e.y = y;
    return e;
}
