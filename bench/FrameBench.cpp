// Frames of the real loop on the sample data set: the main menu, play on level 1 (the
// soldier fighting the enemies from cover with the fire button held) and level 1's loading steps run
// back to back. GL is the null backend, the clock the settable one (40 ms a turn), so a
// figure is the game's own work. Per frame: heap allocations, draw calls, 2D quads; per
// run: the peak of the live heap.
//
// --callgrind (under valgrind --tool=callgrind --instr-atstart=no): each benchmark runs a
// fixed number of frames with instrumentation on around them only, and prints
// "frames <name> <count>" so the instruction total can be divided per frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "platform/ApplicationImpl.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/GameState.h"
#include "platform/KeyControls.h"
#include "platform/Memory.h"
#include "platform/ProgramEntry.h"

namespace {

bool g_callgrind = false;
int const kCallgrindFrames = 300;
int const kCallgrindLoads = 3;

// ---- GL counters -----------------------------------------------------------------------

uint64_t s_drawCalls = 0;
uint64_t s_quads2D = 0;
void const* s_vertexPointer = nullptr;
void (*s_nullVertexPointer)(GLint, GLenum, GLsizei, void const*) = nullptr;
void (*s_nullDrawElements)(GLenum, GLsizei, GLenum, void const*) = nullptr;

void CountVertexPointer(GLint size, GLenum type, GLsizei stride, void const* ptr) {
    s_vertexPointer = ptr;
    s_nullVertexPointer(size, type, stride, ptr);
}

// The 2D layer draws its batch from its own buffer, six indices a quad.
void CountDrawElements(GLenum mode, GLsizei count, GLenum type, void const* indices) {
    ++s_drawCalls;
    if (s_vertexPointer != nullptr && s_vertexPointer == OGL2DGetBatchBuffer()) {
        s_quads2D += static_cast<uint64_t>(count) / 6;
    }
    s_nullDrawElements(mode, count, type, indices);
}

void InstallCountingNullGL() {
    GLDispatchInstallNull();
    s_nullVertexPointer = g_gl.VertexPointer;
    s_nullDrawElements = g_gl.DrawElements;
    g_gl.VertexPointer = CountVertexPointer;
    g_gl.DrawElements = CountDrawElements;
}

// ---- events ----------------------------------------------------------------------------

void PushButton(bool down, int x, int y) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

void PushKey(bool down, SDLKey key) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// A tap spread over turns: pressed at turn 0, released at turn 3.
void TapAt(int x, int y, int turn) {
    if (turn == 0) PushButton(true, x, y);
    if (turn == 3) PushButton(false, x, y);
}

bool AreaCentre(Main& game, int screen, int area, int& x, int& y) {
    GUILevel* layout = game.GetGuiLevel(screen);
    if (layout == nullptr || area < 0 || area >= layout->GetItemCount()) return false;
    x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
    return true;
}

// ---- a session of the program ------------------------------------------------------------

// The program on a directory of its own (the data set linked in, a fresh save), SDL's
// dummy video, no display: the null GL backend takes every call of the engine.
class Session {
public:
    Session() {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/corvane-bench-XXXXXX";
        char* made = mkdtemp(pattern);
        m_dir = made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
        char const* data = getenv("CORVANE_BENCH_DATA");
        std::string const dataDir = data != nullptr && data[0] != '\0' ? data : CORVANE_BUILD_DIR;
        for (fs::directory_entry const& entry : fs::directory_iterator(dataDir)) {
            std::string const name = entry.path().filename().string();
            if (entry.is_regular_file() && (entry.path().extension() == ".bin" || name == "oconf.bar")) {
                if (symlink(entry.path().c_str(), (m_dir + name).c_str()) != 0) perror(name.c_str());
            }
        }
        SetProgramDirectory((m_dir + "corvane").c_str());
        if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0) {
            SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
            SDL_SetVideoMode(480, 320, 0, 0);
        }
        InstallCountingNullGL();
        Clock::UseManual(10000);
        KeyControls::Reset();
        g_isRunning = true;
        g_active = true;
        ResetPeakHeapBytes();
        m_app = new ApplicationImpl();
        m_app->Init(480, 320);
    }

    ~Session() {
        delete m_app;
        KeyControls::Reset();
        Clock::UseReal();
        std::error_code ignored;
        if (m_dir.rfind("/tmp/corvane-bench-", 0) == 0) std::filesystem::remove_all(m_dir, ignored);
    }

    void Turn() { LoopTurn(*m_app, m_turn++); }

    // Taps through the title, the menus, the briefing and the loading screen into play on
    // the first level, as a player would; false when play was not reached.
    bool EnterPlay() {
        int lastState = -1, stateTurn = 0;
        for (int i = 0; i < 6000; ++i) {
            Main* game = GetGame();
            if (game != nullptr) {
                if (!m_seeded) {
                    game->SRand(1);
                    m_seeded = true;
                }
                if (game->m_state != lastState) {
                    lastState = game->m_state;
                    stateTurn = 0;
                }
                ++stateTurn;
                if (game->m_state == GS_PLAY && game->m_mc != nullptr && game->m_player == game->m_mc) return true;
                switch (game->m_state) {
                case GS_TITLE:
                    TapAt(240, 160, stateTurn - 5);
                    break;
                case GS_MENUS: {
                    int x, y;
                    if (!game->m_listFading && AreaCentre(*game, game->m_guiScreen, game->m_firstRowArea, x, y)) {
                        TapAt(x, y, stateTurn % 40 - 20);
                    }
                    break;
                }
                case GS_BRIEFING:
                case GS_LEVEL_READY:
                    TapAt(240, 160, stateTurn - 10);
                    break;
                default:
                    break;
                }
            }
            Turn();
        }
        return false;
    }

    // Waits on the title until the menus are up.
    bool EnterMenus() {
        int stateTurn = 0;
        for (int i = 0; i < 2000; ++i) {
            Main* game = GetGame();
            if (game != nullptr && game->m_state == GS_MENUS && !game->m_listFading && ++stateTurn > 60) return true;
            if (game != nullptr && game->m_state == GS_TITLE) TapAt(240, 160, i % 40 - 5);
            Turn();
        }
        return false;
    }

    // Play input for one turn: every 120 turns all is let go and pressed again (a cut-scene
    // lifts the fingers), the fire button and W, then S. The soldier runs to the cover ahead
    // of the start and fights the enemies from there; his life is topped up so that their
    // fire never ends the run.
    void DrivePlay() {
        Main* game = GetGame();
        if (game == nullptr || game->m_state != GS_PLAY || game->m_mc == nullptr) return;
        MC* mc = game->m_mc;
        if (mc->m_life < mc->GetMaxLife() / 2) mc->m_life = mc->GetMaxLife();
        int const turn = m_playTurn++;
        int const phase = turn % 120;
        if (phase == 0) {
            PushKey(false, SDLK_w);
            PushKey(false, SDLK_s);
            PushButton(false, m_fireX, m_fireY);
        } else if (phase == 2 && AreaCentre(*game, SCREEN_HUD, game->m_fireArea, m_fireX, m_fireY)) {
            PushKey(true, (turn / 120) % 2 == 0 ? SDLK_w : SDLK_s);
            PushButton(true, m_fireX, m_fireY);
        }
    }

    ApplicationImpl* m_app = nullptr;

private:
    std::string m_dir;
    int m_turn = 0;
    int m_playTurn = 0;
    bool m_seeded = false;
    int m_fireX = 0, m_fireY = 0;
};

struct FrameCounts {
    uint64_t allocations, drawCalls, quads;
    static FrameCounts Now() { return FrameCounts{GetAllocationCount(), s_drawCalls, s_quads2D}; }
};

void Report(benchmark::State& state, FrameCounts const& before, int64_t frames) {
    FrameCounts const after = FrameCounts::Now();
    double const n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["allocs/frame"] = static_cast<double>(after.allocations - before.allocations) / n;
    state.counters["draws/frame"] = static_cast<double>(after.drawCalls - before.drawCalls) / n;
    state.counters["quads2d/frame"] = static_cast<double>(after.quads - before.quads) / n;
    state.counters["peak_heap_MB"] = static_cast<double>(GetPeakHeapBytes()) / (1024.0 * 1024.0);
}

void CallgrindStart() {
    if (g_callgrind) CALLGRIND_START_INSTRUMENTATION;
}

void CallgrindStop(char const* name, int64_t frames) {
    if (!g_callgrind) return;
    CALLGRIND_STOP_INSTRUMENTATION;
    printf("frames %s %lld\n", name, static_cast<long long>(frames));
    fflush(stdout);
}

void BM_MenuFrame(benchmark::State& state) {
    Session session;
    if (!session.EnterMenus()) {
        state.SkipWithError("the menus were not reached");
        return;
    }
    FrameCounts const before = FrameCounts::Now();
    CallgrindStart();
    for (auto _ : state) session.Turn();
    CallgrindStop("BM_MenuFrame", state.iterations());
    Report(state, before, state.iterations());
}

void BM_PlayFrame(benchmark::State& state) {
    Session session;
    if (!session.EnterPlay()) {
        state.SkipWithError("play was not reached");
        return;
    }
    // Warm-up: the run to the cover, the first message and the enemies' chatter ring (it
    // grows a node a new voice, to six) are behind.
    for (int i = 0; i < 1200; ++i) {
        session.DrivePlay();
        session.Turn();
    }
    FrameCounts const before = FrameCounts::Now();
    CallgrindStart();
    for (auto _ : state) {
        session.DrivePlay();
        session.Turn();
    }
    CallgrindStop("BM_PlayFrame", state.iterations());
    Report(state, before, state.iterations());
    Main* game = GetGame();
    state.counters["in_play"] = game != nullptr && game->m_state == GS_PLAY ? 1 : 0;
}

void BM_LevelLoad(benchmark::State& state) {
    Session session;
    if (!session.EnterPlay()) {
        state.SkipWithError("play was not reached");
        return;
    }
    Main* game = GetGame();
    int64_t steps = 0;
    FrameCounts const before = FrameCounts::Now();
    CallgrindStart();
    for (auto _ : state) {
        game->m_loadStep = 0;
        while (!game->LoadLevel(game->m_levelId)) ++steps;
    }
    CallgrindStop("BM_LevelLoad", state.iterations());
    Report(state, before, state.iterations());
    state.counters["steps/load"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // English, chosen by the platform: no language page.
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--callgrind") == 0) {
            g_callgrind = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    benchmark::internal::Benchmark* menu = benchmark::RegisterBenchmark("BM_MenuFrame", BM_MenuFrame);
    benchmark::internal::Benchmark* play = benchmark::RegisterBenchmark("BM_PlayFrame", BM_PlayFrame);
    benchmark::internal::Benchmark* load = benchmark::RegisterBenchmark("BM_LevelLoad", BM_LevelLoad);
    load->Unit(benchmark::kMillisecond);
    menu->Unit(benchmark::kMicrosecond);
    play->Unit(benchmark::kMicrosecond);
    if (g_callgrind) {
        menu->Iterations(kCallgrindFrames);
        play->Iterations(kCallgrindFrames);
        load->Iterations(kCallgrindLoads);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
