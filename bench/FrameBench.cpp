// Frames of the real loop on the sample data set: the main menu; play on level 1 as a
// player plays it (idle in cover; fights walking between covers with the rifle and
// grenades, riflemen dying and replaced from the level's spawns, on the shipped level and on
// variants whose rifleman pool holds 16, 32 and 64; the tank and the jeep driven and firing
// among riflemen), music and voices on; the first play turn through the level won and the
// statistics page; the host's frame of a 14-player LAN match on the sample map, its 13 other
// players stations on loopback whose soldiers the host interpolates from their frame
// records; the social overlay's main menu run in place of the game; and a level's (1 to 18)
// leaving and loading steps run back to back. GL is the null backend, the clock the
// settable one (40 ms a turn), so a figure is the game's own work and runs repeat.
// Per frame: allocations (operator new, and every malloc, calloc, realloc and aligned
// allocation of the process), draw calls, 2D quads, each as mean, 95th percentile and
// maximum; per run: the peak of the live heap.
//
// --callgrind (under valgrind --tool=callgrind --instr-atstart=no): each benchmark runs a
// fixed number of frames with instrumentation on around them only, dumps the counts after
// every frame (every loading step) and prints "frames <name> <count>", so that the
// instructions of each frame can be read from its own dump. The match's other stations run
// between the host's frames with collection off: their work is not the host's.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RemoteStations.h"
#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/net/NetworkGame.h"
#include "game/scripting/ScriptCommands_world.h"
#include "game/weapons/Weapon.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "platform/ApplicationImpl.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/GameState.h"
#include "platform/KeyControls.h"
#include "platform/Memory.h"
#include "platform/ProgramEntry.h"
#include "platform/display/DisplayEGL.h"
#include "promo/Vitra.h"
#include "promo/cVitra.h"
#include "promo/gfx/UIImage.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"
#include "social/screens/NuveloStateMenu.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/formats/PngWriter.h"

// ---- the C heap's allocations ------------------------------------------------------------
// Every allocation of the process is counted on its way to the C library's own allocator
// (operator new lands here too).
namespace {
std::atomic<uint64_t> s_mallocs{0};
// CORVANE_BENCH_TRACE_ALLOCS: the stack of every allocation of the measured frames goes to
// stderr, to find where one comes from.
std::atomic<bool> s_traceAllocs{false};
thread_local bool t_tracing = false;
void TraceAllocation() {
    if (!s_traceAllocs.load(std::memory_order_relaxed) || t_tracing) return;
    t_tracing = true;
    void* frames[16];
    int const n = backtrace(frames, 16);
    write(2, "allocation:\n", 12);
    backtrace_symbols_fd(frames, n, 2);
    t_tracing = false;
}
}
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* malloc(size_t n) {
    s_mallocs.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    s_mallocs.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    s_mallocs.fetch_add(1, std::memory_order_relaxed);
    TraceAllocation();
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    s_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) { return memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) {
    void* p = memalign(a, n);
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace {

bool g_callgrind = false;
int const kCallgrindFrames = 600;
int const kCallgrindLoads = 2;
int const kOverlayOpenTurns = 150;
int const kCatalogueOpenTurns = 600;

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

void PushButton(bool down, int x, int y, int finger = 0) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = static_cast<Uint8>(finger);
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

// The program on a directory of its own (the data set and the overlay's packs linked in, a
// fresh save), SDL's dummy video, no display: the null GL backend takes every call of the
// engine.
class Session {
public:
    // withCatalogue: the data set's catalogue folder is copied in (the catalogue writes its
    // own files there).
    explicit Session(char const* variantDir = nullptr, bool withCatalogue = false) {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/corvane-bench-XXXXXX";
        char* made = mkdtemp(pattern);
        m_dir = made != nullptr ? std::string(made) + "/" : std::string("/tmp/");
        char const* data = getenv("CORVANE_BENCH_DATA");
        std::string const dataDir = variantDir != nullptr ? variantDir
                                    : data != nullptr && data[0] != '\0' ? data
                                                                         : CORVANE_BUILD_DIR;
        for (fs::directory_entry const& entry : fs::directory_iterator(dataDir)) {
            std::string const name = entry.path().filename().string();
            std::string const ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".bin" || ext == ".pak" || name == "oconf.bar")) {
                if (symlink(entry.path().c_str(), (m_dir + name).c_str()) != 0) perror(name.c_str());
            }
        }
        if (withCatalogue) {
            std::error_code error;
            fs::copy(dataDir + "/vitra", m_dir + "vitra", fs::copy_options::recursive, error);
            if (error) fprintf(stderr, "the catalogue folder was not copied: %s\n", error.message().c_str());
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
        // A grenade's blast takes more than his whole life: only a soldier who cannot be hurt
        // stays in play for the case's turns.
        mc->m_invulnerable = true;
        int const turn = m_playTurn++;
        Tally(*game, mc);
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

    // A fight played as a player plays it, with music and voices on, the view turned on the
    // nearest living rifleman, counted in the turns the soldier is free to act (no grenade
    // throw under way): he walks 40 of them, forward and back in turn, then stands and holds
    // the fire button with the rifle for 80, letting go while his clip is empty, then throws
    // a grenade (he never runs out of grenades or rifle rounds). As the soldier's rows have
    // it, a held move key walks him without firing and firing holds him still; the row he
    // fires in has no reload, so an empty clip reloads only once the button is up; and a
    // throw (the grenade taken, held ready and thrown: some 60 turns) takes neither the move
    // keys nor the fire button, nor another press of the grenade button. The riflemen fight
    // back, die, and the dead are replaced from the level's pool at its two spawn points
    // until `riflemen` fight again. Only the soldier cannot be hurt, so that the run never
    // ends.
    void DriveFirefight(int riflemen) {
        Main* game = GetGame();
        if (game == nullptr || game->m_state != GS_PLAY || game->m_mc == nullptr) return;
        MC* mc = game->m_mc;
        mc->m_invulnerable = true;
        int const turn = m_playTurn++;
        Tally(*game, mc);
        ReplaceTheDead(*game, riflemen, turn);
        SkipCutScene(*game);
        // The rifle in hand, except in a throw, which takes the grenade and gives the rifle back.
        bool const throwing = mc->IsInThrowGrenade(-1) || mc->m_pendingGrenade != -1;
        Weapon* rifle = nullptr;
        for (int k = 0; k < mc->m_weaponCount && mc->m_weapons != nullptr; ++k) {
            Weapon* w = mc->m_weapons[k];
            if (w == nullptr || w->m_type != kRifleType) continue;
            rifle = w;
            if (!throwing && mc->m_currentWeapon != k) mc->SetCurrentWeapon(k, false, false);
        }
        if (rifle != nullptr && rifle->m_bullets >= 0 && rifle->m_bullets < kRifleReserve) rifle->m_bullets = kRifleReserve;
        if (mc->m_grenadeSlot >= 0 && mc->m_weapons[mc->m_grenadeSlot]->m_bulletsInClip < 2)
            mc->m_weapons[mc->m_grenadeSlot]->m_bulletsInClip = 2;
        AimAtNearest(*game, mc);
        // A rifleman's melee charge is answered as a player answers it, with a shake (the
        // soldier cannot be hurt, so an unanswered one comes back again and again and holds
        // him still).
        if (mc->IsInMelee() || m_shaking) {
            PushKey(!m_shaking, SDLK_SPACE);
            m_shaking = !m_shaking;
        }
        if (m_grenadeTurn >= 0 && ++m_grenadeTurn == 3) {
            PushButton(false, m_grenadeX, m_grenadeY, 2);
            m_grenadeTurn = -1;
        }
        if (throwing) return;
        int const step = m_freeTurns++ % (kWalkTurns + kFireTurns);
        // Every step starts with all let go (a cut-scene lifts the fingers, and the keys and
        // the button go down again on the next turn).
        if (step == 0 || step == kWalkTurns) {
            PushKey(false, SDLK_w);
            PushKey(false, SDLK_s);
            PushButton(false, m_fireX, m_fireY);
            m_fireHeld = false;
        } else if (step == 1) {
            PushKey(true, (m_freeTurns / (kWalkTurns + kFireTurns)) % 2 == 0 ? SDLK_w : SDLK_s);
        } else if (step > kWalkTurns) {
            bool const empty = rifle != nullptr && rifle->m_bulletsInClip == 0;
            if (m_fireHeld == empty && (m_fireHeld || AreaCentre(*game, SCREEN_HUD, game->m_fireArea, m_fireX, m_fireY))) {
                PushButton(!m_fireHeld, m_fireX, m_fireY);
                m_fireHeld = !m_fireHeld;
            }
        }
        if (step == kWalkTurns + kFireTurns - 1 && AreaCentre(*game, SCREEN_HUD, kGrenadeArea, m_grenadeX, m_grenadeY)) {
            PushButton(true, m_grenadeX, m_grenadeY, 2);
            m_grenadeTurn = 0;
            ++m_grenades;
        }
    }

    // A vehicle driven among `riflemen` riflemen with its gun firing: boarded at once, the
    // up key held, steered left and right in turn (30 turns each way in every 120), the fire
    // button held; put back where it was boarded when a wall or the level's edge has held it
    // for 30 turns or it has left the fight's ground (counted in the contents), so that it
    // stays among the riflemen and off the level's later triggers; a cut-scene is skipped
    // as a player skips it; dead riflemen are replaced as in the fight.
    void DriveVehicle(bool tank, int riflemen) {
        Main* game = GetGame();
        if (game == nullptr || game->m_state != GS_PLAY || game->m_mc == nullptr) return;
        MC* mc = game->m_mc;
        MCActor* vehicle = tank ? static_cast<MCActor*>(game->m_mcTank) : static_cast<MCActor*>(game->m_mcJeep);
        if (vehicle == nullptr) return;
        int const turn = m_playTurn++;
        mc->m_invulnerable = true;
        vehicle->m_invulnerable = true;
        if (game->m_player != vehicle) {
            if (turn % 200 == 10) {  // the climb takes its time: a new one would start it again
                if (tank) {
                    mc->EnterTank();
                } else {
                    mc->EnterJeep();
                }
            }
            return;
        }
        if (!m_boarded) {
            m_boardedAt = *vehicle->m_pos;
            m_boarded = true;
        }
        Tally(*game, vehicle);
        ReplaceTheDead(*game, riflemen, turn);
        SkipCutScene(*game);
        if (turn % 30 == 0) {
            C3DVector const at = *vehicle->m_pos;
            float const moved = std::fabs(at.x - m_stuckCheck.x) + std::fabs(at.y - m_stuckCheck.y);
            float const fromStart = std::hypot(at.x - m_boardedAt.x, at.y - m_boardedAt.y);
            m_stuckCheck = at;
            if (moved < 10.0f || fromStart > kVehicleGround) {
                float const x = m_boardedAt.x, y = m_boardedAt.y;
                vehicle->m_pos->Set(x, y, vehicle->GetTerrainHeight(x, y, 10000.0f, false, true));
                m_stuckCheck = *vehicle->m_pos;
                m_havePos = false;   // not driven: not counted as moved
                ++m_putBack;
            }
        }
        int const phase = turn % 120;
        if (phase == 0) {
            PushKey(false, SDLK_UP);
            PushButton(false, m_fireX, m_fireY);
        } else if (phase == 2 && AreaCentre(*game, SCREEN_HUD, game->m_fireArea, m_fireX, m_fireY)) {
            PushKey(true, SDLK_UP);
            PushButton(true, m_fireX, m_fireY);
        } else if (phase == 30) {
            PushKey(true, (turn / 120) % 2 == 0 ? SDLK_LEFT : SDLK_RIGHT);
        } else if (phase == 60) {
            PushKey(false, SDLK_LEFT);
            PushKey(false, SDLK_RIGHT);
        }
    }

    // What the measured frames held, for the line beside their figures.
    void ResetTally() {
        m_deaths = m_spawned = m_grenades = 0;
        m_walked = 0.0f;
        m_peakRiflemen = 0;
        m_putBack = 0;
        m_skipped = 0;
    }
    std::string Contents(char const* what) const {
        char line[256];
        std::string extra;
        if (m_putBack > 0) extra += ", put back " + std::to_string(m_putBack) + " times";
        if (m_skipped > 0) extra += ", " + std::to_string(m_skipped) + " cut-scenes skipped";
        snprintf(line, sizeof line, "%s; up to %d riflemen at once, %d died, %d replacements asked, %d grenades, %.0f units moved%s",
                 what, m_peakRiflemen, m_deaths, m_spawned, m_grenades, static_cast<double>(m_walked), extra.c_str());
        return line;
    }

    // Hosts a classic deathmatch for `players` (the host counted, no limits) on the sample
    // map as the match pages do, lets the other stations find and join it, loads the map and
    // taps into play; the stations enter the game once the host plays. False when a station
    // did not join or play was not reached.
    bool EnterMatch(RemoteStations& remotes, int players) {
        if (!EnterMenus()) return false;
        Main* game = GetGame();
        NetworkGame* net = game->m_networkGame;
        unsigned short const port = RemoteStations::FreeUdpPort();
        if (net == nullptr || port == 0) return false;
        net->SetStationPort(port);
        net->m_isHost = true;
        net->m_isLocal = true;
        net->SetMap(kMatchLevel - 14);
        net->SetType(kClassicDeathMatch);
        net->SetScoreLimit(0);
        net->SetTimeLimit(0);
        net->SetMaxPlayers(players);
        game->m_levelId = kMatchLevel;
        net->SetServerName(nullptr);
        net->Init();
        if (!net->StartServer(false)) return false;
        net->AddPlayer(nullptr, nullptr);
        if (!remotes.Start(players - 1, port)) return false;
        for (int i = 0; i < 3000 && (remotes.Joined() < players - 1 || net->m_playerCount < players); ++i) {
            remotes.Frame();
            Turn();
        }
        if (remotes.Joined() < players - 1) {
            fprintf(stderr, "%d of %d stations joined\n", remotes.Joined(), players - 1);
            return false;
        }
        // The skin page's continue: the host starts loading.
        game->m_levelId = net->GetMap() + 14;
        net->m_localReady = true;
        game->m_multiplayerMode = 1;
        game->setState(GS_LEVEL_LOADING);
        int readyTurn = 0;
        for (int i = 0; i < 3000; ++i) {
            game = GetGame();
            if (game->m_state == GS_PLAY && game->m_player != nullptr && game->m_mc != nullptr) {
                remotes.EnterGame();
                return true;
            }
            if (game->m_state == GS_LEVEL_READY) TapAt(240, 160, readyTurn++ % 40 - 10);
            remotes.Frame();
            Turn();
        }
        return false;
    }

    // The host in the match: his soldier cannot be hurt and holds the fire button down with
    // his view on the circle the others run (set ahead of him at the first frame); the others'
    // soldiers are in his soldier's state with his weapon, firing as he does (lit by their
    // muzzles, each is drawn on its own: the heavier frame).
    void DriveMatch(RemoteStations& remotes) {
        Main* game = GetGame();
        if (game == nullptr || game->m_state != GS_PLAY || game->m_mc == nullptr) return;
        MC* mc = game->m_mc;
        mc->m_invulnerable = true;
        int const turn = m_playTurn++;
        if (turn == 0) {
            game->SetMusicVolume(0);
            float const yaw = mc->m_cameraYaw / 57.29578f;
            m_arena = C3DVector(mc->m_pos->x + kArenaAhead * std::cos(yaw), mc->m_pos->y + kArenaAhead * std::sin(yaw),
                                mc->m_pos->z);
            remotes.SetArena(game->m_networkGame->m_levelOrigin, m_arena, kArenaRadius, GroundAt);
        }
        mc->m_cameraYaw = std::atan2(m_arena.y - mc->m_pos->y, m_arena.x - mc->m_pos->x) * 57.29578f;
        Weapon* w = mc->m_weapons != nullptr && mc->m_currentWeapon >= 0 ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        int const weapon = w != nullptr && w->m_type >= 0 && w->m_type < NetworkGame::WEAPON_TYPES ? w->m_type
                                                                                                 : NetworkGame::WEAPON_NONE;
        remotes.SetStateAndWeapon(static_cast<unsigned short>(((mc->m_state & 0x3FF) << 6) | weapon));
        int const phase = turn % 120;
        if (phase == 0) {
            PushButton(false, m_fireX, m_fireY);
        } else if (phase == 2 && AreaCentre(*game, SCREEN_HUD, game->m_fireArea, m_fireX, m_fireY)) {
            PushButton(true, m_fireX, m_fireY);
        }
    }

    // The host's soldiers in the match that stand for a player and exist (his own counted).
    static int MatchSoldiers() {
        Main* game = GetGame();
        NetworkGame* net = game != nullptr ? game->m_networkGame : nullptr;
        int n = 0;
        for (int i = 0; net != nullptr && i < net->m_playerCount; ++i) {
            NetworkPlayer* p = net->GetSlot(i);
            if (p != nullptr && (p->IsLocal() ? game->m_player != nullptr : p->character != nullptr)) ++n;
        }
        return n;
    }

    // From the menus into the social overlay (the main menu's social entry), and its main
    // menu put up as a login that succeeded puts it. False when the overlay did not start.
    bool EnterOverlayMenu() {
        if (!EnterMenus()) return false;
        GetGame()->StartNuvelo();
        for (int i = 0; i < 200; ++i) {
            Turn();
            CNuvelo* overlay = GetNuveloInstance();
            if (GetGame()->m_state == GS_SOCIAL_OVERLAY && overlay != nullptr && !overlay->IsOpening() &&
                overlay->GetCurState() != nullptr) {
                m_overlayMenu = new NuveloStateMenu(overlay);
                if (!overlay->PushNuveloState(m_overlayMenu)) return false;
                for (int k = 0; k < 60; ++k) Turn();
                return OverlayMenuShown();
            }
        }
        return false;
    }
    bool OverlayMenuShown() const {
        CNuvelo* overlay = GetNuveloInstance();
        return overlay != nullptr && overlay->GetCurState() == m_overlayMenu &&
               m_overlayMenu->GetView() == NuveloStateMenu::MENU_MAIN;
    }

    ApplicationImpl* m_app = nullptr;

private:
    enum { kRifleType = 0, kGrenadeArea = 4, kSkipArea = 22, kSkipFinger = 3, kSpawn1 = 33, kSpawn2 = 34, kMatchLevel = 17,
           kClassicDeathMatch = 2 };
    static constexpr int kWalkTurns = 40;    // a fight's steps, in turns with no throw under way
    static constexpr int kFireTurns = 80;
    static constexpr int kRifleReserve = 60;
    static constexpr float kVehicleGround = 700.0f;  // level units from where the vehicle was boarded
    static constexpr float kArenaAhead = 420.0f;    // level units from the host to the circle's centre
    static constexpr float kArenaRadius = 160.0f;

    static float GroundAt(float x, float y) {
        Main* game = GetGame();
        MCActor* me = game != nullptr ? game->m_player : nullptr;
        return me != nullptr ? me->GetTerrainHeight(x, y, 10000.0f, false, true) : 0.0f;
    }

    // The riflemen that died since the last turn, the distance the player moved, the most
    // riflemen alive at once.
    void Tally(Main& game, MCActor* player) {
        int alive = 0;
        for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize && i < Main::kMaxPoolActors; ++i) {
            NPC* n = game.m_npcPool[i];
            bool const now = n != nullptr && n->IsActive() && n->IsInfantry() && !(n->m_flags & NPC::FLAG_PLAYER_SIDE);
            if (m_alive[i] && !now) ++m_deaths;
            m_alive[i] = now;
            alive += now ? 1 : 0;
        }
        m_peakRiflemen = std::max(m_peakRiflemen, alive);
        if (player->m_pos != nullptr) {
            C3DVector const at = *player->m_pos;
            if (m_havePos) m_walked += std::sqrt((at.x - m_lastPos.x) * (at.x - m_lastPos.x) + (at.y - m_lastPos.y) * (at.y - m_lastPos.y));
            m_lastPos = at;
            m_havePos = true;
        }
    }

    // Every 10 turns one rifleman from the level's pool at one of its spawn points while
    // fewer than `riflemen` live.
    void ReplaceTheDead(Main& game, int riflemen, int turn) {
        if (turn > 0 && turn % 10 == 0 && CountEnemies(game) < riflemen) {
            ScriptCommands::SpawnUnitsFromPool(0, 1, turn % 20 == 0 ? kSpawn1 : kSpawn2, 0, -1, -1);
            ++m_spawned;
        }
    }

    // The view turned on the nearest living rifleman.
    static void AimAtNearest(Main& game, MC* mc) {
        NPC* nearest = nullptr;
        float best = 0.0f;
        for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
            NPC* n = game.m_npcPool[i];
            if (n == nullptr || !n->IsActive() || !n->IsInfantry() || (n->m_flags & NPC::FLAG_PLAYER_SIDE)) continue;
            float const dx = n->m_pos->x - mc->m_pos->x, dy = n->m_pos->y - mc->m_pos->y;
            float const d = dx * dx + dy * dy;
            if (nearest == nullptr || d < best) {
                nearest = n;
                best = d;
            }
        }
        if (nearest != nullptr) {
            float const dx = nearest->m_pos->x - mc->m_pos->x, dy = nearest->m_pos->y - mc->m_pos->y;
            mc->m_cameraYaw = std::atan2(dy, dx) * 57.29578f;
        }
    }

    // A running cut-scene is skipped by a tap on the HUD's skip area (its press on the turn it
    // is first seen, its release three turns later).
    void SkipCutScene(Main& game) {
        bool const running = game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running;
        if (running && m_skipTurn < 0 && AreaCentre(game, SCREEN_HUD, kSkipArea, m_skipX, m_skipY)) {
            PushButton(true, m_skipX, m_skipY, kSkipFinger);
            m_skipTurn = 0;
            ++m_skipped;
        } else if (m_skipTurn >= 0 && ++m_skipTurn == 3) {
            PushButton(false, m_skipX, m_skipY, kSkipFinger);
        } else if (m_skipTurn >= 3 && !running) {
            m_skipTurn = -1;
        }
    }

    static int CountEnemies(Main& game) {
        int n = 0;
        for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
            NPC* npc = game.m_npcPool[i];
            if (npc != nullptr && npc->IsActive() && npc->IsInfantry() && !(npc->m_flags & NPC::FLAG_PLAYER_SIDE)) ++n;
        }
        return n;
    }

    std::string m_dir;
    int m_turn = 0;
    int m_playTurn = 0;
    bool m_seeded = false;
    int m_fireX = 0, m_fireY = 0;
    int m_grenadeX = 0, m_grenadeY = 0;
    int m_grenadeTurn = -1;   // turns since the grenade button went down, -1 while it is up
    int m_freeTurns = 0;      // turns of the fight with no throw under way
    bool m_fireHeld = false;
    C3DVector m_arena;
    NuveloStateMenu* m_overlayMenu = nullptr;   // owned by the overlay
    bool m_alive[Main::kMaxPoolActors] = {};
    int m_deaths = 0, m_spawned = 0, m_grenades = 0, m_peakRiflemen = 0;
    float m_walked = 0.0f;
    bool m_havePos = false;
    C3DVector m_lastPos;
    bool m_shaking = false;
    C3DVector m_stuckCheck;
    int m_putBack = 0;
    bool m_boarded = false;
    C3DVector m_boardedAt;
    int m_skipTurn = -1, m_skipX = 0, m_skipY = 0, m_skipped = 0;
};

// Per-frame figures: each frame's own allocations, draw calls and quads, summed up as the
// mean, the 95th percentile and the maximum.
struct FrameCounts {
    uint64_t allocations, mallocs, drawCalls, quads;
    static FrameCounts Now() {
        return FrameCounts{GetAllocationCount(), s_mallocs.load(std::memory_order_relaxed), s_drawCalls, s_quads2D};
    }
};

class FrameSeries {
public:
    void Begin() { m_last = FrameCounts::Now(); }
    // What happened since the last frame is no frame's (the match's other stations).
    void Skip() { m_last = FrameCounts::Now(); }
    void EndFrame() {
        FrameCounts const now = FrameCounts::Now();
        m_allocs.push_back(static_cast<double>(now.allocations - m_last.allocations));
        m_mallocs.push_back(static_cast<double>(now.mallocs - m_last.mallocs));
        m_draws.push_back(static_cast<double>(now.drawCalls - m_last.drawCalls));
        m_quads.push_back(static_cast<double>(now.quads - m_last.quads));
        m_last = FrameCounts::Now();
    }
    void Reserve(size_t n) {
        m_allocs.reserve(n);
        m_mallocs.reserve(n);
        m_draws.reserve(n);
        m_quads.reserve(n);
    }
    void Report(benchmark::State& state) const {
        Put(state, "allocs", m_allocs);
        Put(state, "mallocs", m_mallocs);
        Put(state, "draws", m_draws);
        Put(state, "quads2d", m_quads);
        state.counters["peak_heap_MB"] = static_cast<double>(GetPeakHeapBytes()) / (1024.0 * 1024.0);
    }

private:
    static void Put(benchmark::State& state, std::string const& name, std::vector<double> values) {
        if (values.empty()) return;
        double sum = 0.0;
        for (double v : values) sum += v;
        std::sort(values.begin(), values.end());
        size_t const p95 = std::min(values.size() - 1, static_cast<size_t>(std::ceil(0.95 * static_cast<double>(values.size()))) - 1);
        state.counters[name + "/frame"] = sum / static_cast<double>(values.size());
        state.counters[name + "_p95"] = values[p95];
        state.counters[name + "_max"] = values.back();
    }

    FrameCounts m_last = {};
    std::vector<double> m_allocs, m_mallocs, m_draws, m_quads;
};

void CallgrindStart() {
    if (g_callgrind) CALLGRIND_START_INSTRUMENTATION;
}

// Under callgrind every frame's counts are dumped on their own.
void CallgrindFrameEnd() {
    if (g_callgrind) CALLGRIND_DUMP_STATS;
}

// Work between two frames that is not the game's own: not counted.
void CallgrindCollect(bool on) {
    static bool s_off = false;
    if (!g_callgrind || s_off == !on) return;
    CALLGRIND_TOGGLE_COLLECT;
    s_off = !on;
}

void CallgrindStop(char const* name, int64_t frames) {
    if (!g_callgrind) return;
    CALLGRIND_STOP_INSTRUMENTATION;
    printf("frames %s %lld\n", name, static_cast<long long>(frames));
    fflush(stdout);
}

// The measured frames of a case: frame plays one (it may mark time of its own as skipped in
// the series); the series times each and reports them under name.
template <typename Frame>
void MeasureFrames(benchmark::State& state, char const* name, Frame frame) {
    FrameSeries series;
    series.Reserve(100000);
    if (getenv("CORVANE_BENCH_TRACE_ALLOCS") != nullptr) {
        void* warm[2];
        backtrace(warm, 2);  // the unwinder's own first allocations
    }
    series.Begin();
    CallgrindStart();
    s_traceAllocs = getenv("CORVANE_BENCH_TRACE_ALLOCS") != nullptr;
    for (auto _ : state) {
        frame(series);
        CallgrindFrameEnd();
        series.EndFrame();
    }
    s_traceAllocs = false;
    CallgrindStop(name, state.iterations());
    series.Report(state);
}

void BM_MenuFrame(benchmark::State& state) {
    Session session;
    if (!session.EnterMenus()) {
        state.SkipWithError("the menus were not reached");
        return;
    }
    MeasureFrames(state, "BM_MenuFrame", [&](FrameSeries&) { session.Turn(); });
}

enum PlayCase { kIdle, kFirefight, kFirefight16, kFirefight32, kFirefight64, kTank, kJeep };

struct PlayCaseInfo {
    char const* name;
    char const* dataDir;  // null: the shipped sample set
    int riflemen;
    char const* what;
};

PlayCaseInfo const kPlayCases[] = {
    {"BM_IdleFrame", nullptr, 0, "idle: the soldier in cover with the pistol, 2 riflemen, music on"},
    {"BM_FirefightFrame", nullptr, 6, "played fight, shipped level: walking between covers, rifle, grenades, music and voices"},
    {"BM_Firefight16Frame", CORVANE_BENCH_RIFLEMEN_DIR "16", 16, "played fight, 16 riflemen"},
    {"BM_Firefight32Frame", CORVANE_BENCH_RIFLEMEN_DIR "32", 32, "played fight, 32 riflemen"},
    {"BM_Firefight64Frame", CORVANE_BENCH_RIFLEMEN_DIR "64", 64, "played fight, 64 riflemen"},
    {"BM_TankFrame", nullptr, 6, "tank driven and steered, gun firing, among 6 riflemen"},
    {"BM_JeepFrame", nullptr, 6, "jeep driven and steered, gun firing, among 6 riflemen"},
};

void DriveCase(Session& session, PlayCase c) {
    switch (c) {
    case kIdle: session.DrivePlay(); break;
    case kTank: session.DriveVehicle(true, kPlayCases[c].riflemen); break;
    case kJeep: session.DriveVehicle(false, kPlayCases[c].riflemen); break;
    default: session.DriveFirefight(kPlayCases[c].riflemen); break;
    }
}

// One play case: into play, a warm-up (the run to the cover or the fight's start, the first
// message, the enemies' chatter ring filled), then the measured frames; what they held is
// the case's label (and, under callgrind, a "contents" line).
void PlayCaseFrames(benchmark::State& state, PlayCase c) {
    PlayCaseInfo const& info = kPlayCases[c];
    Session session(info.dataDir);
    if (!session.EnterPlay()) {
        state.SkipWithError("play was not reached");
        return;
    }
    int const warmUp = c == kIdle ? 1200 : 600;
    for (int i = 0; i < warmUp; ++i) {
        DriveCase(session, c);
        session.Turn();
    }
    session.ResetTally();
    MeasureFrames(state, info.name, [&](FrameSeries&) {
        DriveCase(session, c);
        session.Turn();
    });
    Main* game = GetGame();
    state.counters["in_play"] = game != nullptr && game->m_state == GS_PLAY ? 1 : 0;
    int enemies = 0;
    for (int i = 0; game != nullptr && game->m_npcPool != nullptr && i < game->m_npcPoolSize; ++i) {
        NPC* n = game->m_npcPool[i];
        if (n != nullptr && n->IsActive() && !(n->m_flags & NPC::FLAG_PLAYER_SIDE)) ++enemies;
    }
    state.counters["enemies"] = enemies;
    std::string const contents = session.Contents(info.what);
    state.SetLabel(contents);
    if (g_callgrind) {
        printf("contents %s %s\n", info.name, contents.c_str());
        fflush(stdout);
    }
}

// From the first turn of play on level 1 (no warm-up) through the level won: 400 turns of
// the idle case's play, then the mission completed as the last trigger completes it, the
// fade and the save, and the statistics page (which frees the level a share a turn) for
// the rest of the frames.
void BM_LevelWonFrame(benchmark::State& state) {
    Session session;
    if (!session.EnterPlay()) {
        state.SkipWithError("play was not reached");
        return;
    }
    int turn = 0;
    bool statistics = false;
    MeasureFrames(state, "BM_LevelWonFrame", [&](FrameSeries&) {
        Main* game = GetGame();
        if (turn < 400) {
            session.DrivePlay();
        } else if (turn == 400 && game->m_state == GS_PLAY) {
            game->m_missionCompleted = true;
        }
        statistics = statistics || game->m_state == GS_STATISTICS;
        ++turn;
        session.Turn();
    });
    state.counters["reached_statistics"] = statistics ? 1 : 0;
    state.SetLabel("the first play turn on, 400 turns of play, the level won, its fade and save, the statistics page");
}

// The host's frames of a 14-player classic deathmatch on the sample map: the other 13
// players' soldiers run a circle in his view, interpolated from their stations' records;
// he fires at them. The stations' own frames run between his, uncounted.
void BM_MatchHostFrame(benchmark::State& state) {
    int const players = NetworkGame::MAX_PLAYERS;
    Session session;
    RemoteStations remotes;
    if (!session.EnterMatch(remotes, players)) {
        state.SkipWithError("the match was not reached");
        return;
    }
    for (int i = 0; i < 300; ++i) {
        remotes.Frame();
        session.DriveMatch(remotes);
        session.Turn();
    }
    if (remotes.Playing() < players - 1) {
        fprintf(stderr, "%d of %d stations play\n", remotes.Playing(), players - 1);
        state.SkipWithError("the stations did not enter the match");
        return;
    }
    MeasureFrames(state, "BM_MatchHostFrame", [&](FrameSeries& series) {
        // The stations' own frame is neither timed nor counted.
        state.PauseTiming();
        CallgrindCollect(false);
        remotes.Frame();
        CallgrindCollect(true);
        series.Skip();
        state.ResumeTiming();
        session.DriveMatch(remotes);
        session.Turn();
    });
    Main* game = GetGame();
    state.counters["in_play"] = game != nullptr && game->m_state == GS_PLAY ? 1 : 0;
    state.counters["players"] = game != nullptr && game->m_networkGame != nullptr ? game->m_networkGame->m_playerCount : 0;
    state.counters["soldiers"] = Session::MatchSoldiers();
}

// The social overlay's main menu, run by the game loop in place of the game.
void BM_OverlayFrame(benchmark::State& state) {
    Session session;
    if (!session.EnterOverlayMenu()) {
        state.SkipWithError("the overlay's main menu was not reached");
        return;
    }
    MeasureFrames(state, "BM_OverlayFrame", [&](FrameSeries&) { session.Turn(); });
    state.counters["menu_shown"] = session.OverlayMenuShown() ? 1 : 0;
}

// An opening from the menus, one measured frame a turn: start() on the first turn, then the
// turns until up() holds (the turn it holds on is counted in "opening_turns"), then the
// rest of the frames on the opened page. The opening's heaviest turn is the figure; the
// peak heap from the menus on is reached here.
template <typename Start, typename Up>
void MeasureOpening(benchmark::State& state, char const* name, Session& session, Start start, Up up) {
    ResetPeakHeapBytes();
    bool started = false;
    int turns = 0, openingTurns = 0;
    MeasureFrames(state, name, [&](FrameSeries&) {
        if (!started) start();
        started = true;
        session.Turn();
        ++turns;
        if (openingTurns == 0 && up()) openingTurns = turns;
    });
    state.counters["opened"] = openingTurns > 0 ? 1 : 0;
    state.counters["opening_turns"] = openingTurns;
}

// The social overlay opened from the main menu's social entry (it opens a share a turn).
void BM_OverlayOpenFrame(benchmark::State& state) {
    Session session;
    if (!session.EnterMenus()) {
        state.SkipWithError("the menus were not reached");
        return;
    }
    MeasureOpening(
        state, "BM_OverlayOpenFrame", session, [] { GetGame()->StartNuvelo(); },
        [] {
            CNuvelo* overlay = GetNuveloInstance();
            return GetGame()->m_state == GS_SOCIAL_OVERLAY && overlay != nullptr && !overlay->IsOpening() &&
                   overlay->GetCurState() != nullptr;
        });
    exitNuvelo();  // it would outlive the game object and be the next session's
}

// The promotion catalogue opened from the menus as its entry opens it (a step a turn), until
// its main page is up.
void BM_CatalogueOpenFrame(benchmark::State& state) {
    Session session(nullptr, true);
    if (!session.EnterMenus()) {
        state.SkipWithError("the menus were not reached");
        return;
    }
    MeasureOpening(
        state, "BM_CatalogueOpenFrame", session, [] { GetGame()->StartVitra(GetGame()->m_language); },
        [] { return cVitra::s_vitraInstance != nullptr && cVitra::s_vitraInstance->currentState() == cVitra::kStateMain; });
    // Closed as the game closes it: the catalogue outlives the game object otherwise.
    DisplayEGL::SetUpright(false);
    Vitra_release();
}

// The catalogue's decoding turn of a package picture, the worst a package may hold, one
// picture record a frame: the largest picture it may hold (240 x 204 RGBA noise behind the
// costliest row filter) followed in its compressed stream by 100 MiB of zeros, and a
// 2048 x 2048 picture with the same tail, which is over the bound and refused.
void BM_PackagePictureFrame(benchmark::State& state) {
    InstallCountingNullGL();
    datakit::PngPicture largest;
    largest.width = 240;
    largest.height = 204;
    largest.colour = datakit::kPngRgba;
    largest.rows.resize(240u * 204u * 4u);
    uint32_t seed = 1;
    for (uint8_t& b : largest.rows) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    datakit::PngPicture over;
    over.width = over.height = 2048;
    over.colour = datakit::kPngGrey;
    over.rows.assign(2048u * 2048u, 7);
    datakit::Bytes records;
    std::vector<long> starts;
    for (datakit::PngPicture const* picture : {&largest, &over}) {
        starts.push_back(static_cast<long>(records.size()));
        datakit::Bytes const record =
            datakit::PictureRecord(datakit::PngWithTail(*picture, 4, size_t{100} << 20));
        records.insert(records.end(), record.begin(), record.end());
    }
    FILE* file = fmemopen(records.data(), records.size(), "rb");
    int decoded = 0;
    int64_t turn = 0;
    MeasureFrames(state, "BM_PackagePictureFrame", [&](FrameSeries&) {
        fseek(file, starts[static_cast<size_t>(turn++ % 2)], SEEK_SET);
        UIImage* image = loadImage(file);
        if (image != nullptr) {
            ++decoded;
            image->release();
        }
    });
    fclose(file);
    state.counters["decoded"] = static_cast<double>(decoded) / static_cast<double>(std::max<int64_t>(turn, 1));
}

// Level 1 (or CORVANE_BENCH_LOAD_LEVEL, 1 to 18) loaded again and again, step by step, the
// level before left a share a turn as the menus' loading leaves it: per load the
// allocations, and under callgrind one dump a step, leaving's shares counted as steps too
// (the script shows the largest step beside the total).
void BM_LevelLoad(benchmark::State& state) {
    Session session;
    if (!session.EnterPlay()) {
        state.SkipWithError("play was not reached");
        return;
    }
    Main* game = GetGame();
    char const* level = getenv("CORVANE_BENCH_LOAD_LEVEL");
    if (level != nullptr && atoi(level) >= 1 && atoi(level) <= 18) game->m_levelId = atoi(level);
    int64_t steps = 0;
    FrameSeries series;
    series.Begin();
    CallgrindStart();
    for (auto _ : state) {
        for (int share = 0; share >= 0;) {
            share = game->UnloadLevelDataShare(share);
            CallgrindFrameEnd();
        }
        game->m_loadStep = 0;
        for (;;) {
            bool const done = game->LoadLevel(game->m_levelId);
            CallgrindFrameEnd();
            if (done) break;
            ++steps;
        }
        series.EndFrame();
    }
    CallgrindStop("BM_LevelLoad", state.iterations());
    series.Report(state);
    state.counters["steps/load"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["level"] = game->m_levelId;
    state.counters["loaded"] = game->m_sceneMgr != nullptr ? 1 : 0;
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
    benchmark::internal::Benchmark* overlayOpen = benchmark::RegisterBenchmark("BM_OverlayOpenFrame", BM_OverlayOpenFrame);
    benchmark::internal::Benchmark* catalogueOpen =
        benchmark::RegisterBenchmark("BM_CatalogueOpenFrame", BM_CatalogueOpenFrame);
    std::vector<benchmark::internal::Benchmark*> frames = {
        benchmark::RegisterBenchmark("BM_MenuFrame", BM_MenuFrame),
        benchmark::RegisterBenchmark("BM_MatchHostFrame", BM_MatchHostFrame),
        benchmark::RegisterBenchmark("BM_OverlayFrame", BM_OverlayFrame),
        benchmark::RegisterBenchmark("BM_PackagePictureFrame", BM_PackagePictureFrame),
        benchmark::RegisterBenchmark("BM_LevelWonFrame", BM_LevelWonFrame),
    };
    for (int c = kIdle; c <= kJeep; ++c) {
        PlayCase const which = static_cast<PlayCase>(c);
        frames.push_back(benchmark::RegisterBenchmark(kPlayCases[c].name,
                                                      [which](benchmark::State& state) { PlayCaseFrames(state, which); }));
    }
    benchmark::internal::Benchmark* load = benchmark::RegisterBenchmark("BM_LevelLoad", BM_LevelLoad);
    load->Unit(benchmark::kMillisecond);
    for (benchmark::internal::Benchmark* b : frames) {
        b->Unit(benchmark::kMicrosecond);
        // Enough frames for a fight's worst moments, the same number every run.
        b->Iterations(g_callgrind ? kCallgrindFrames : 1000);
    }
    load->Iterations(g_callgrind ? kCallgrindLoads : 10);
    // The opening and a few turns of the first page: the same turns under callgrind.
    overlayOpen->Unit(benchmark::kMicrosecond);
    overlayOpen->Iterations(kOverlayOpenTurns);
    catalogueOpen->Unit(benchmark::kMicrosecond);
    catalogueOpen->Iterations(kCatalogueOpenTurns);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
