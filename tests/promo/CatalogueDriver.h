#pragma once
// Opens the catalogue the way the game does and runs its frames on the settable clock;
// between frames it waits (real time, bounded) only while a download or a link
// resolution runs, so that no test depends on how fast the loopback answers.
#include <time.h>

#include <functional>
#include <string>

#include "engine/GLDispatch.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/GLFixture.h"
#include "platform/Clock.h"
#include "promo/Vitra.h"
#include "promo/VitraUpdater.h"
#include "promo/cVitra.h"
#include "tests/support/CatalogueServerFixture.h"

class CatalogueRunTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // The covers' hit tests and the pixels need a real context (Mesa's surfaceless EGL).
        if (!OpenHeadlessPlatform()) {
            GTEST_SKIP() << "no surfaceless EGL: " << DisplayEGL::LastError();
        }
    }
    struct Rgb {
        int r, g, b;
    };
    static Rgb Pixel(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        DisplayEGL::ReadTargetPixel(x, y, p);
        return Rgb{p[0], p[1], p[2]};
    }

    static cVitra* vitra() { return cVitra::s_vitraInstance; }

    void Open(int language = 0) {
        std::string const folder = Folder();
        VitraSendGameInfo(language, "1.0.5", folder.c_str());
        Vitra_init(folder.c_str(), folder.c_str());
        Vitra_enter(language);
    }
    // One frame as the game runs it; the clock moves on by ms.
    int Frame(uint32_t ms = 33) {
        int const open = Vitra_update();
        if (open != 0) Vitra_draw();
        Clock::Advance(ms);
        ++m_frames;
        return open;
    }
    static bool NetworkBusy() {
        cVitra* v = vitra();
        if (v == nullptr || v->updater() == nullptr) return false;
        VitraUpdater* u = v->updater();
        return u->WorkerBusy() || u->LinkRunning();
    }
    // Frames until done() holds; false after maxFrames or 20 s of real waiting.
    bool Until(std::function<bool()> const& done, int maxFrames = 3000) {
        int waitedMs = 0;
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            while (NetworkBusy() && waitedMs < 20000) {
                struct timespec pause = {0, 2000000};
                nanosleep(&pause, nullptr);
                waitedMs += 2;
                if (!NetworkBusy()) break;
            }
            Frame();
        }
        return done();
    }
    bool UntilState(int state, int maxFrames = 3000) {
        return Until([state] { return vitra() != nullptr && vitra()->currentState() == state; }, maxFrames);
    }
    // Touches in the portrait frame.
    void Tap(int x, int y) {
        Vitra_touchPressed(0, x, y, 1);
        Frame();
        Vitra_touchReleased(0, x, y);
        Frame();
    }

    int m_frames = 0;
};
