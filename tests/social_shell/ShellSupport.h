#pragma once
// The overlay's shell under a headless GL context: a program folder with a small string pack
// (text i reads "s<i>"), screens whose number and busy flag a test sets and that record what
// the shell calls on them, and a recording context that notes the colour of each region.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/shell/NuveloState.h"
#include "tests/support/GLFixture.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tests/support/TempDir.h"

class TestScreen : public NuveloState {
public:
    static std::set<void const*> alive;   // by address: no look through a deleted one

    TestScreen(NuveloStateHandler* handler, int state, bool process = false)
        : NuveloState(handler, false), state(state), process(process) {
        alive.insert(this);
    }
    ~TestScreen() override { alive.erase(this); }

    void SwitchState() override { ++switches; }
    int State() override { return state; }
    bool IsProcess() override { return process; }
    void CancelRequest() override {
        ++cancels;
        NuveloState::CancelRequest();
    }
    bool HandleEvent(nuvelo::_event event) override {
        ++events;
        if (onEvent) onEvent();
        return NuveloState::HandleEvent(event);
    }
    void Paint() override { ++paints; }
    void OnChatConnected() override { ++chatConnects; }
    void UpdateAnimation() override {
        ++updates;
        if (onUpdate) onUpdate();
        NuveloState::UpdateAnimation();
    }

    int state;
    bool process;
    int switches = 0, cancels = 0, events = 0, paints = 0, updates = 0, chatConnects = 0;
    std::function<void()> onEvent, onUpdate;
};

class ShellTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A running overlay whose stack holds only the Login screen (after one Update).
    void Open();
    // Pushes a test screen and returns it.
    TestScreen* Push(int state, bool process = false);
    static bool Alive(NuveloState* s);

    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<CNuvelo> m_nuvelo;
    char m_token[128] = "token";
};

// Regions with the colour they were drawn in, scales and 2D passes.
class ColourRecordingGraphics : public NuveloRecordingGraphics {
public:
    void DrawRegion_NoClip_NoTranslat(nuvelo::CNuveloImage* image, int sx, int sy, int w, int h, int transform,
                                      int x, int y, unsigned palette) override;
    void BeginScale(float sx, float sy, int cx, int cy) override;
    void EndScale() override { calls.push_back("end-scale"); }
    void BeginDraw2D(int w, int h) override { calls.push_back("begin " + std::to_string(w) + " " + std::to_string(h)); }
    void EndDraw2D() override { calls.push_back("end"); }
};

// A handler with that context and a "menu" sprite of 240 frames: frame f paints module f,
// whose source x is f, so a recorded region names its frame.
class PaintHandler : public NuveloStateHandler {
public:
    PaintHandler();
    ~PaintHandler();
    bool PushNuveloState(NuveloState*) override { return false; }
    bool PopNuveloState(bool) override { return false; }
    NuveloState* GetCurState() override { return nullptr; }
    void TerminateGame() override {}
    void ClearScreen() override {}
    CNuveloFont* GetFont(int) override { return nullptr; }
    nuvelo::CNuveloGraphics* GetGraphics() override { return &graphics; }
    CNuveloASprite* GetASprite(int index) override { return index == 0 ? sprite : nullptr; }
    void DrawButton(nuvelo::_TouchRect) override {}
    void DrawImage(nuvelo::CNuveloImage*, int, int, int) override {}

    ColourRecordingGraphics graphics;
    CNuveloASprite* sprite;
};

// The sample data's archives, packs and oconf.bar (in dataDir) linked into a program folder
// (its path ends in '/'); false, with the name that failed, when one could not be linked.
bool LinkSampleData(std::string const& dataDir, std::string const& folder, std::string* failed);
