// Play allocates nothing once it has warmed up: 500 turns of the real loop on the sample
// level with the null GL backend and the sound on, the soldier in a fight (he runs to the
// cover ahead of the start with the fire button held and the enemies shoot back), the
// ambient music changing track and the enemies' chatter voices heard, leave both the
// operator new counter and the C heap's count of blocks where they were. The warm-up covers
// the level's first save and the render lists' first growth. The fight is the one the sample
// level's own records stage, their scripts the test's (SampleLevel1Scripts.h).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <atomic>
#include <cstring>

#include "engine/GLDispatch.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GuiScreens.h"
#include "game/sound/SoundIds.h"
#include "game/sound/cSoundMngSDL.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "platform/KeyControls.h"
#include "platform/Memory.h"
#include "tests/support/LoopAim.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleLevel1Scripts.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/levels/Level01.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_COUNTS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_COUNTS_MALLOC 1
#endif
#endif

namespace {

// Every block the C heap hands out (malloc, calloc, realloc, and operator new through
// them), on any thread, counted through the sanitizer's allocator hook. Blocks the GL
// driver takes for itself are left out: the driver is not the program (it allocates in
// glClear on llvmpipe however the game draws).
std::atomic<uint64_t> s_heapBlocks{0};
// Blocks are counted only between a test's two readings: the driver check unwinds the stack,
// which every other test of this binary would pay on each allocation.
std::atomic<bool> s_counting{false};

#ifdef CORVANE_COUNTS_MALLOC
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*));
thread_local bool t_inHook = false;

// The object a code address lies in, by the loader's own table (a range search: no symbol
// look-up, which in a large shared library scans every exported name).
char const* ObjectOf(void* pc) {
    dl_find_object found;
    if (_dl_find_object(pc, &found) != 0 || found.dlfo_link_map == nullptr) return "";
    return found.dlfo_link_map->l_name != nullptr ? found.dlfo_link_map->l_name : "";
}

// Whether the GL driver asked for the block: a frame of the stack lies in it. The driver
// never calls into the program, so a block the program asks for has no driver frame above it,
// wherever the sanitizer's allocator lives (its own library or the test binary).
bool AskedByGLDriver() {
    void* frames[24];
    int const n = backtrace(frames, 24);
    for (int k = 0; k < n; ++k) {
        char const* name = ObjectOf(frames[k]);
        if (strstr(name, "/dri/") || strstr(name, "libGL") || strstr(name, "libEGL") || strstr(name, "libgallium") ||
            strstr(name, "libLLVM") || strstr(name, "libglapi"))
            return true;
    }
    return false;
}

void OnHeapBlock(const volatile void*, size_t) {
    if (!s_counting.load(std::memory_order_relaxed)) return;
    if (t_inHook) return;  // the unwinder's own first-use allocations
    t_inHook = true;
    if (!AskedByGLDriver()) s_heapBlocks.fetch_add(1, std::memory_order_relaxed);
    t_inHook = false;
}

void OnHeapRelease(const volatile void*) {}

bool InstallHeapCounter() {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder before the hook can need it
    return __sanitizer_install_malloc_and_free_hooks(OnHeapBlock, OnHeapRelease) != 0;
}
bool const s_heapCounted = InstallHeapCounter();
#else
bool const s_heapCounted = false;
#endif

// The count where a measured stretch starts, counting from now on; and where it ends.
uint64_t HeapBlocksFromNow() {
    s_counting.store(true);
    return s_heapBlocks.load();
}

uint64_t HeapBlocksTillNow() {
    uint64_t const n = s_heapBlocks.load();
    s_counting.store(false);
    return n;
}

class PlayAllocationTest : public SampleDataRun {
protected:
    void TearDown() override {
        s_counting.store(false);  // a case that stopped before its second reading
        SDL_PauseAudio(0);  // the device the scenario held, for the tests after it
        GLDispatchReset();
        KeyControls::Reset();
        SampleDataRun::TearDown();
    }
};

enum { kWarmUpTurns = 600, kMeasuredTurns = 500 };

struct Seen {
    uint64_t before = 0, after = 0;
    uint64_t blocksBefore = 0, blocksAfter = 0;
    int tracks = 0, lastTrack = -1;         // music starts in the measured turns
    int trackStart = 0;
    int voices = 0;                         // chatter and message voices started in them
    int channelSound[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int playTurns = 0;
    int shots = 0, lastClip = -1;
    int hitsTaken = 0, lastLife = 0;
    int enemyShots = 0;                     // enemy projectiles started in the measured turns
    bool enemyBullet[Bullet::kPoolSize] = {};
    float walked = 0.0f;
    C3DVector start;
    bool stayedInPlay = true;
    int leftFor = -1;                       // the state play left for
};

}  // namespace

TEST_F(PlayAllocationTest, FiveHundredTurnsOfPlayAllocateNothing) {
    setenv("LANG", "en_US.UTF-8", 1);
    GLDispatchInstallNull();
    static Seen seen;
    static int fireX, fireY;
    seen = Seen();
    FixtureScripts scripts(datakit::sample::kSampleLevel);
    UseSampleLevel1Scripts(scripts);
    PlayLoop run;
    run.scripts = &scripts;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY || game.m_mc == nullptr) {
            seen.stayedInPlay = false;
            seen.leftFor = game.m_state;
            return false;
        }
        MC* mc = game.m_mc;
        if (turn == 1) game.SRand(7);
        cSoundMngSDL* sound = game.m_soundMgr;
        if (sound == nullptr) {
            ADD_FAILURE() << "no sound manager";
            return false;
        }
        if (turn == 1) {
            EXPECT_GT(game.GetMusicVolume(), 0);
            EXPECT_GT(game.GetVoiceVolume(), 0);
        }
        // The sound runs on a clock of turns so that runs repeat: the audio device is held
        // and the test ends the sounds itself through the mixer, as the device would, each
        // effect within 10 turns and each track 20 turns after it started (the ambient
        // mode then starts another track of its range after its pause).
        if (turn == 1) SDL_PauseAudio(1);
        if (turn % 10 == 0) {
            for (int c = 0; c < cSoundMngSDL::kMusicChannel; ++c) Mix_HaltChannel(c);
        }
        int const track = sound->GetCrtPlayingMusicId();
        if (track != -1 && seen.lastTrack == -1) {
            seen.trackStart = turn;
            if (turn > kWarmUpTurns) ++seen.tracks;
        }
        if (track != -1 && turn - seen.trackStart >= 20) Mix_HaltChannel(cSoundMngSDL::kMusicChannel);
        seen.lastTrack = track;
        for (int c = 0; c < 8; ++c) {
            int const id = sound->GetChannelRecord(c) + kFirstSfxId;
            if (turn > kWarmUpTurns && id >= kFirstVoiceId && id != seen.channelSound[c]) ++seen.voices;
            seen.channelSound[c] = id;
        }
        // The rifle in hand (held fire shoots it again and again; the pistol fires once a press).
        Weapon* held = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (held != nullptr && held->m_type != 0) {
            TakeRifle(*mc);
        }
        if (turn > kWarmUpTurns && mc->m_life < seen.lastLife) ++seen.hitsTaken;
        for (int k = 0; k < Bullet::kPoolSize; ++k) {
            Bullet const& b = Bullet::m_bulletPool[k];
            bool const enemy = b.m_alive && b.m_ownerKind == Weapon::OWNER_NPC;
            if (turn > kWarmUpTurns && enemy && !seen.enemyBullet[k]) ++seen.enemyShots;
            seen.enemyBullet[k] = enemy;
        }
        // Kept alive: the enemies' fire must not end play inside the measured stretch. Topped up
        // each turn, since one burst close by takes more than half his life at once.
        if (mc->m_life < mc->GetMaxLife()) mc->m_life = mc->GetMaxLife();
        seen.lastLife = mc->m_life;
        // Every 120 turns all is let go and pressed again (a cut-scene lifts the fingers):
        // the fire button and W. He walks from the start toward the enemies and fights them,
        // and they shoot back.
        int const phase = turn % 120;
        SDLKey const key = SDLK_w;
        if (phase == 0) {
            PushKey(false, SDLK_w);
            PushMouseButton(false, fireX, fireY);
        } else if (phase == 2) {
            GUILevel* layout = game.GetGuiLevel(SCREEN_HUD);
            int const a = game.m_fireArea;
            fireX = layout->GetParamValue(a, GUILevel::PARAM_X) + layout->GetParamValue(a, GUILevel::PARAM_W) / 2;
            fireY = layout->GetParamValue(a, GUILevel::PARAM_Y) + layout->GetParamValue(a, GUILevel::PARAM_H) / 2;
            PushKey(true, key);
            PushMouseButton(true, fireX, fireY);
        }
        seen.playTurns = turn;
        Weapon* w = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (turn > kWarmUpTurns && w != nullptr) {
            if (w->m_bulletsInClip < seen.lastClip) ++seen.shots;
        }
        seen.lastClip = w != nullptr ? w->m_bulletsInClip : -1;
        if (turn == 1) seen.start = *mc->m_pos;
        if (turn == kWarmUpTurns) seen.walked = (*mc->m_pos - seen.start).Length();
        if (turn == kWarmUpTurns) {
            seen.before = GetAllocationCount();
            seen.blocksBefore = HeapBlocksFromNow();
        }
        if (turn == kWarmUpTurns + kMeasuredTurns) {
            seen.after = GetAllocationCount();
            seen.blocksAfter = HeapBlocksTillNow();
            PushMouseButton(false, fireX, fireY);
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, run.Run());

    ASSERT_TRUE(run.reachedPlay);
    ASSERT_TRUE(seen.stayedInPlay) << "left play at turn " << seen.playTurns << " for state " << seen.leftFor;
    ASSERT_EQ(kWarmUpTurns + kMeasuredTurns, seen.playTurns);
    EXPECT_GT(seen.walked, 100.0f) << "he ran from the start";
    EXPECT_GT(seen.shots, 0) << "he fires in the measured turns";
    // How often they hit him depends on the whole fight's draws; that they shoot does not.
    EXPECT_GT(seen.enemyShots, 5) << "the enemies fire back";
    EXPECT_GT(seen.hitsTaken, 0) << "and hit him";
    EXPECT_GE(seen.tracks, 2) << "the music changes track";
    EXPECT_GE(seen.voices, 2) << "the enemies' chatter is heard";
    EXPECT_EQ(seen.before, seen.after) << seen.after - seen.before << " allocations in " << kMeasuredTurns << " turns";
    if (s_heapCounted) {
        EXPECT_EQ(seen.blocksBefore, seen.blocksAfter)
            << seen.blocksAfter - seen.blocksBefore << " heap blocks in " << kMeasuredTurns << " turns";
    } else {
        printf("The C heap's blocks are counted in the AddressSanitizer build only.\n");
    }
}



// The level won through its statistics page allocates nothing either: its pictures were read
// while the level loaded and the save is written through the file's descriptor. From the
// turn the mission is completed (as the level's last trigger completes it) through the fade,
// the save and 100 turns of the statistics page.
TEST_F(PlayAllocationTest, WinningTheLevelThroughItsStatisticsPageAllocatesNothing) {
    setenv("LANG", "en_US.UTF-8", 1);
    GLDispatchInstallNull();
    enum { kWinTurn = 100 };
    static uint64_t before, blocksBefore, after, blocksAfter;
    static int statisticsTurns;
    statisticsTurns = 0;
    before = blocksBefore = after = blocksAfter = 0;
    PlayLoop run;
    run.onTurn = [](Main& game, int turn) {
        if (game.m_state == GS_PLAY && turn == kWinTurn) {
            before = GetAllocationCount();
            blocksBefore = HeapBlocksFromNow();
            game.m_missionCompleted = true;
        }
        if (game.m_state == GS_STATISTICS && ++statisticsTurns == 100) {
            after = GetAllocationCount();
            blocksAfter = HeapBlocksTillNow();
            return false;
        }
        return turn < 1000;
    };
    EXPECT_EQ(0, run.Run());
    ASSERT_TRUE(run.reachedPlay);
    ASSERT_EQ(100, statisticsTurns) << "the statistics page came";
    EXPECT_EQ(before, after) << after - before << " allocations";
    if (s_heapCounted) {
        EXPECT_EQ(blocksBefore, blocksAfter) << blocksAfter - blocksBefore << " heap blocks";
    }
}
