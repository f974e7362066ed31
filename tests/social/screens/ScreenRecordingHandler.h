#pragma once
// A screen stack for tests of single overlay screens, without the overlay object: pushes and
// pops as the overlay makes them (a popped screen is deleted later, the new top gets its
// requests cancelled, observes again and, when asked, switches), and everything drawn
// recorded with the recording sprites: every frame of sprite 0 measures 60 x 40 (the buttons'
// touch size); fonts 0..13, where the glyph of character c is glyph c - 32.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/shell/NuveloState.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tests/support/NuveloRecordingSprites.h"
#include "tools/datakit/formats/NuveloWriters.h"

class ScreenRecordingHandler : public NuveloStateHandler {
public:
    static constexpr int kFrames = 320;
    static constexpr int kFonts = 14;

    ScreenRecordingHandler() {
        m_spriteBytes = RecordingMenuSprite(kFrames, 60, 40);
        m_sprite.reset(new CNuveloASprite(reinterpret_cast<char*>(m_spriteBytes.data()), 0,
                                          static_cast<int>(m_spriteBytes.size())));
        for (int font = 0; font < kFonts; ++font) {
            m_fontBytes[font] = RecordingFontSprite(font);
            m_fontSprites[font].reset(new CNuveloASprite(reinterpret_cast<char*>(m_fontBytes[font].data()), 0,
                                                         static_cast<int>(m_fontBytes[font].size())));
            m_fonts[font].InitFont(m_fontSprites[font].get(), nullptr);
            m_fonts[font].SetCharSpacing(0);
        }
        graphics.SetARGBColor(0xFFFFFFFFu);
        graphics.SetClip(0, 0, 480, 320);
    }
    ~ScreenRecordingHandler() {
        Flush();
        while (!stack.empty()) {
            delete stack.back();
            stack.pop_back();
        }
    }

    bool PushNuveloState(NuveloState* state) override {
        stack.push_back(state);
        ++pushes;
        return true;
    }
    bool PopNuveloState(bool switchIn) override {
        if (stack.empty()) return false;
        m_popped.push_back(stack.back());
        stack.pop_back();
        ++pops;
        if (NuveloState* top = GetCurState()) {
            top->CancelRequest();
            top->RegisterOnlineObject();
            if (switchIn) top->SwitchState();
        }
        return true;
    }
    NuveloState* GetCurState() override { return stack.empty() ? nullptr : stack.back(); }
    void TerminateGame() override { terminated = true; }
    void ClearScreen() override { graphics.calls.push_back("clear"); }
    CNuveloFont* GetFont(int index) override { return index >= 0 && index < kFonts ? &m_fonts[index] : nullptr; }
    nuvelo::CNuveloGraphics* GetGraphics() override { return &graphics; }
    CNuveloASprite* GetASprite(int index) override { return index == 0 ? m_sprite.get() : nullptr; }
    void DrawButton(nuvelo::_TouchRect) override {}
    void DrawImage(nuvelo::CNuveloImage*, int, int, int) override {}

    // Deletes the popped screens, as the overlay's next frame does.
    void Flush() {
        for (NuveloState* s : m_popped) delete s;
        m_popped.clear();
    }
    // The calls recorded since the last look, cleared.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        out.swap(graphics.calls);
        return out;
    }
    // The sprite frames among calls, as "frame@x,y".
    static std::vector<std::string> Frames(std::vector<std::string> const& calls) { return RecordedFrames(calls); }
    // The characters drawn in a font among calls, as read: top line first, left to right.
    static std::string Text(std::vector<std::string> const& calls, int font) {
        struct Glyph {
            int y, x;
            char c;
        };
        std::vector<Glyph> glyphs;
        for (std::string const& call : calls) {
            int sx, sy, w, h, t, x, y;
            if (sscanf(call.c_str(), "region %d %d %d %d %d %d %d", &sx, &sy, &w, &h, &t, &x, &y) == 7 &&
                sy == font && w == 10 && h == 12) {
                glyphs.push_back({y, x, static_cast<char>(sx + 32)});
            }
        }
        std::stable_sort(glyphs.begin(), glyphs.end(),
                         [](Glyph const& a, Glyph const& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        std::string out;
        for (Glyph const& g : glyphs) out += g.c;
        return out;
    }

    std::vector<NuveloState*> stack;
    int pushes = 0;
    int pops = 0;
    bool terminated = false;
    NuveloRecordingGraphics graphics;

private:
    std::vector<NuveloState*> m_popped;
    datakit::Bytes m_spriteBytes;
    std::unique_ptr<CNuveloASprite> m_sprite;
    datakit::Bytes m_fontBytes[kFonts];
    std::unique_ptr<CNuveloASprite> m_fontSprites[kFonts];
    CNuveloFont m_fonts[kFonts];
};
