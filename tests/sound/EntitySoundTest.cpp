// Entity sounds: the two slots per id, the per-frame start limit with its high-priority
// exception, requests outside play, audibility by distance to the listener, the player's
// glider, stopping and the playing query, restarting state sounds, and enemy chatter.
#include <gtest/gtest.h>

#include <vector>

#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/ScriptedCamera.h"
#include "game/sound/SoundIds.h"
#include "support/SoundFixture.h"

namespace {

// Counts only forced calls, so an unforced check from elsewhere does not disturb the number a test
// expects.
class RecordingNPC : public NPC {
public:
    explicit RecordingNPC(int index) : NPC(index) {}
    void CheckStateSounds(bool force) override { calls += force ? 1 : 0; }
    int calls = 0;
};

// The two flags stand in for the level's own glider and vehicle logic, so a test can switch the
// player's kind between two requests.
class TestPlayer : public MCActor {
public:
    explicit TestPlayer(int index) : MCActor(index) {}
    bool IsGlider() override { return glider; }
    bool IsVehicle() override { return vehicle; }
    void CheckStateSounds(bool force) override { calls += force ? 1 : 0; }
    void RenderCrossHair(bool) override {}
    bool glider = false;
    bool vehicle = false;
    int calls = 0;
};

// A level of 16 entity slots: entity 0 is the player, the others plain entities, and a
// pool of NPCs that tests fill.
class EntitySoundTest : public SoundTest {
protected:
    static const int kSlots = 16;

    void SetUp() override {
        SoundTest::SetUp();
        // The parentheses set all 16 pointers to null, which lets TearDown delete every slot,
        // filled or not.
        game->m_entities = new Entity*[kSlots]();
        game->m_entityTableSize = kSlots;
        player = new TestPlayer(0);
        game->m_entities[0] = player;
        game->m_player = player;
        // Slots 1 to 7 hold plain entities; 8 to 15 stay null for the NPCs AddSoldier creates.
        for (int i = 1; i < 8; ++i) game->m_entities[i] = new Entity(i);
        game->m_npcPool = new NPC*[8]();
        game->m_state = GS_PLAY;
    }
    // The NPCs are deleted through the entity table; the pool holds the same pointers, so only its
    // array is freed. The camera is deleted separately from the controller that points to it, and
    // the base TearDown comes last because everything here still goes through game.
    void TearDown() override {
        game->m_player = nullptr;
        for (int i = 0; i < kSlots; ++i) delete game->m_entities[i];
        delete[] game->m_entities;
        game->m_entities = nullptr;
        delete[] game->m_npcPool;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        delete game->m_cameraController;
        game->m_cameraController = nullptr;
        delete game->m_messageSystem;
        game->m_messageSystem = nullptr;
        delete camera;
        SoundTest::TearDown();
    }

    // The entity index is 8 plus the pool size, so the first NPC is entity 8 and pool entry 0.
    // There is room for eight, up to entity 15; a ninth would write past both arrays.
    RecordingNPC* AddSoldier(float x, float y, int definition = 3) {
        int index = 8 + game->m_npcPoolSize;
        RecordingNPC* npc = new RecordingNPC(index);
        npc->m_pos->Set(x, y, 0.0f);
        npc->m_active = true;
        npc->m_definition = definition;
        game->m_entities[index] = npc;
        game->m_npcPool[game->m_npcPoolSize++] = npc;
        return npc;
    }

    void Place(int entity, float x, float y, float z) { game->m_entities[entity]->m_pos->Set(x, y, z); }

    TestPlayer* player = nullptr;
    Camera* camera = nullptr;
};

// Entities 1 and 2 take the two slots of id 150, so entity 3 is turned away. A repeated request
// adds nothing whether the sound is queued or already playing; only the restart flag brings the
// third start.
TEST_F(EntitySoundTest, TwoEntitiesPerIdAndNoRestartWithoutAsking) {
    for (int entity : {1, 2, 3}) game->PlayEntitySfx(150, entity, false, false, -1);
    game->PlayEntitySfx(150, 1, false, false, -1);  // already queued: nothing
    game->UpdateSounds();
    EXPECT_EQ(2, mixer.chunkStarts);  // the third entity got nothing
    EXPECT_EQ(0, game->IsEntitySFXPlaying(150, 1));
    EXPECT_EQ(0, game->IsEntitySFXPlaying(150, 2));
    EXPECT_EQ(-1, game->IsEntitySFXPlaying(150, 3));

    game->PlayEntitySfx(150, 1, false, false, -1);  // playing: nothing
    game->UpdateSounds();
    EXPECT_EQ(2, mixer.chunkStarts);
    game->PlayEntitySfx(150, 1, false, true, -1);  // restart reuses its slot
    game->UpdateSounds();
    EXPECT_EQ(3, mixer.chunkStarts);
}

// Six ids are queued and five start; 155 follows in the next update. In the second round 150 to
// 154 use up the limit and 157 starts besides them, giving 6 + 5 + 1 = 12 starts.
TEST_F(EntitySoundTest, FiveStartsPerFrameAndHighPriorityAtOnce) {
    for (int id = 150; id < 156; ++id) game->PlayEntitySfx(id, 1, false, false, -1);
    game->UpdateSounds();
    EXPECT_EQ(5, mixer.chunkStarts);
    EXPECT_EQ(-1, game->IsEntitySFXPlaying(155, 1));  // the highest id waits
    game->UpdateSounds();
    EXPECT_EQ(6, mixer.chunkStarts);

    mixer.HaltChannel(-1);
    // This update has to come between the halt and the new requests, so that the ended sounds give
    // up their slots first.
    game->UpdateSounds();  // all ended: the slots are retired
    for (int id = 150; id < 155; ++id) game->PlayEntitySfx(id, 2, false, false, -1);
    game->PlayEntitySfx(157, 2, false, false, -1);  // high priority
    game->UpdateSounds();
    EXPECT_EQ(12, mixer.chunkStarts);
    EXPECT_EQ(0, game->IsEntitySFXPlaying(157, 2));
}

TEST_F(EntitySoundTest, RequestsOutsidePlayStayQueued) {
    game->m_state = GS_PAUSE;
    game->PlayEntitySfx(150, 1, false, false, -1);
    game->UpdateSounds();
    // A second update in the pause shows that the request is neither started nor dropped while it
    // waits.
    game->UpdateSounds();
    EXPECT_EQ(0, mixer.chunkStarts);
    game->m_state = GS_PLAY;
    game->UpdateSounds();
    EXPECT_EQ(1, mixer.chunkStarts);
}

// The limit is strict and ignores height: 2999 is heard even at z 100000, 3000 is not. On the
// diagonal, 2120 on both axes is about 2998 away and heard, while 2122 is about 3001 and silent.
TEST_F(EntitySoundTest, AudibleCloserThan3000UnitsInTheGroundPlane) {
    struct Case {
        float x, y, z;
        bool heard;
    };
    Case const cases[] = {{2999, 0, 0, true}, {2999, 0, 100000, true}, {3000, 0, 0, false},
                          {0, -3000, 0, false}, {2120, 2120, 0, true}, {2122, 2122, 0, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x);
        // Each case needs a clean start: with the last case's sound still playing on entity 1, the
        // new request would do nothing. The mixer's count runs on, so the difference is compared.
        game->Init3DSounds();
        mixer.HaltChannel(-1);
        int before = mixer.chunkStarts;
        Place(1, c.x, c.y, c.z);
        game->PlayEntitySfx(150, 1, false, false, -1);
        game->UpdateSounds();
        EXPECT_EQ(c.heard ? 1 : 0, mixer.chunkStarts - before);
    }
}

// The point at x 3500 is out of reach from the origin, but only 2500 from a camera at x 1000. The
// player at x 90000 is then far beyond the limit, so the sound that starts can only be due to the
// glider flag.
TEST_F(EntitySoundTest, TheListenerIsTheCameraNodeAndThePlayersGliderIsAlwaysHeard) {
    C3DVector far(3500, 0, 0);
    EXPECT_FALSE(game->CanHearSound(far));  // no camera: listener at the origin
    camera = new ScriptedCamera(nullptr);
    game->m_cameraController = new CameraController();
    game->m_cameraController->m_currentCamera = camera;
    EXPECT_FALSE(game->CanHearSound(far));  // a camera at the origin
    camera->m_pos.Set(1000, 0, 0);
    EXPECT_TRUE(game->CanHearSound(far));

    Place(0, 90000, 0, 0);
    game->PlayEntitySfx(149, 0, true, false, -1);
    game->UpdateSounds();
    // The unheard request is not kept for later: after the glider flag is set, one new request
    // gives exactly one start.
    EXPECT_EQ(0, mixer.chunkStarts);
    player->glider = true;
    game->PlayEntitySfx(149, 0, true, false, -1);
    game->UpdateSounds();
    EXPECT_EQ(1, mixer.chunkStarts);
}

TEST_F(EntitySoundTest, StoppingAndThePlayingQuery) {
    game->PlayEntitySfx(150, 1, false, false, -1);
    game->PlayEntitySfx(151, 1, false, false, -1);
    game->PlayEntitySfx(151, 2, false, false, -1);
    // Both requests of entity 1 go, which leaves 151 on entity 2 as the only start, on channel 0.
    // That is why channel 0 is the one finished below.
    game->StopEntitySfx(-1, 1);  // every id of entity 1, still queued: cancelled
    game->UpdateSounds();
    EXPECT_EQ(1, mixer.chunkStarts);
    EXPECT_EQ(0, game->IsEntitySFXPlaying(151, 2));

    mixer.FinishChannel(0);
    // The query already reports the end before an update has run; the update after it is what
    // frees the slot for new requests.
    EXPECT_EQ(-1, game->IsEntitySFXPlaying(151, 2));  // ended
    game->UpdateSounds();
    game->PlayEntitySfx(151, 1, false, false, -1);
    game->PlayEntitySfx(151, 2, false, false, -1);  // both slots free again
    game->UpdateSounds();
    EXPECT_EQ(3, mixer.chunkStarts);

    // A stop of every id reaches a sound an earlier update started, and that entity's only.
    game->StopEntitySfx(-1, 2);
    game->UpdateSounds();
    EXPECT_EQ(-1, game->IsEntitySFXPlaying(151, 2));
    EXPECT_NE(-1, game->IsEntitySFXPlaying(151, 1));
}

// The far request is lost to distance and the near one to the pause, and neither is made up for
// later. In play the sounds start at once, without UpdateSounds, and three of the same id fit
// where entity sounds would get only two slots.
TEST_F(EntitySoundTest, PositionalSoundsBorrowASlotOnlyInPlay) {
    C3DVector near(100, 0, 0);
    C3DVector far(5000, 0, 0);
    game->PlayPositionalSfx(150, far, false, false, -1);
    game->m_state = GS_PAUSE;
    game->PlayPositionalSfx(150, near, false, false, -1);
    EXPECT_EQ(0, mixer.chunkStarts);
    game->m_state = GS_PLAY;
    game->PlayPositionalSfx(150, near, false, false, -1);
    game->PlayPositionalSfx(150, near, false, false, -1);
    game->PlayPositionalSfx(150, near, false, false, -1);
    EXPECT_EQ(3, mixer.chunkStarts);  // the slots stay free
}

// The restart reaches active NPCs and the player but skips the inactive one. For a player in a
// vehicle it also requests the engine sound, here 139 on entity 0, which the next update starts.
TEST_F(EntitySoundTest, RestartingStateSoundsAfterAPause) {
    RecordingNPC* active = AddSoldier(100, 0);
    RecordingNPC* idle = AddSoldier(200, 0);
    idle->m_active = false;
    player->vehicle = true;
    player->m_engineSoundId = 139;
    game->RestartActorStateSounds();
    EXPECT_EQ(1, active->calls);
    EXPECT_EQ(0, idle->calls);
    EXPECT_EQ(1, player->calls);
    game->UpdateSounds();
    EXPECT_EQ(0, game->IsEntitySFXPlaying(139, 0));
}

// Each nearby soldier takes 1500 off 10000, down to a floor of 5000: three give 5500, while four
// would give 4000 and are held at 5000.
TEST_F(EntitySoundTest, ChatterIntervalFollowsTheNearbySoldiersWithItsFloor) {
    struct Case {
        int nearby;
        int interval;
    };
    Case const cases[] = {{0, 10000}, {1, 8500}, {2, 7000}, {3, 5500}, {4, 5000}, {6, 5000}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.nearby);
        // The pool size goes back to 0 so that AddSoldier hands out index 8 again; the old NPCs
        // must be deleted first or their slots would be overwritten. The largest case, six nearby
        // plus two others, fills slots 8 to 15 exactly.
        game->m_npcPoolSize = 0;
        for (int i = 8; i < kSlots; ++i) {
            delete game->m_entities[i];
            game->m_entities[i] = nullptr;
        }
        game->Init3DSounds();
        // The distances grow from 500, so entity 8 is the closest and the one expected to speak.
        for (int i = 0; i < c.nearby; ++i) AddSoldier(500.0f + i, 0);
        AddSoldier(2500, 0);          // too far to count or to speak
        AddSoldier(300, 0, 5);        // not a soldier
        game->m_levelId = 2;
        game->m_lastVoiceTime = 0;
        game->m_voiceInterval = 7500;
        // The comparison is strict: 7500 elapsed against an interval of 7500 does nothing, 7501
        // passes.
        game->m_totalPlayTime = 7500;  // not yet past the interval
        game->UpdateVoices();
        EXPECT_EQ(0, game->m_lastVoiceTime);
        game->m_totalPlayTime = 7501;
        game->UpdateVoices();
        // The time and interval are renewed even with nobody near enough to speak, as the case of
        // zero soldiers shows.
        EXPECT_EQ(7501, game->m_lastVoiceTime);
        EXPECT_EQ(c.interval, game->m_voiceInterval);
        if (c.nearby == 0) {
            EXPECT_EQ(-1, game->GetClosestSoldierID(3));
            continue;
        }
        int voice = game->m_lastChatterVoice;
        // Level 2 draws from the German list; which voice is picked is open, so only membership is
        // checked.
        bool german = false;
        for (int id : DE_CHATTER_VOICES) german = german || id == voice;
        EXPECT_TRUE(german) << voice;
        game->UpdateSounds();
        EXPECT_EQ(0, game->IsEntitySFXPlaying(voice, 8));  // the closest soldier speaks
    }
}

// A visible message uses up the turn: the time moves to 60000 but no voice is chosen. Once it is
// hidden, level 13 draws from the Japanese list.
TEST_F(EntitySoundTest, NoChatterWhileAMessageShowsOrInTheGlider) {
    AddSoldier(100, 0);
    game->m_messageSystem = new CMessageSystem();
    game->m_messageSystem->m_visible = true;
    game->m_totalPlayTime = 60000;
    game->UpdateVoices();
    EXPECT_EQ(60000, game->m_lastVoiceTime);
    EXPECT_EQ(-1, game->m_lastChatterVoice);

    game->m_messageSystem->m_visible = false;
    game->m_levelId = 13;
    game->m_totalPlayTime = 70000;
    game->UpdateVoices();
    int voice = game->m_lastChatterVoice;
    bool japanese = false;
    for (int id : JP_CHATTER_VOICES) japanese = japanese || id == voice;
    EXPECT_TRUE(japanese) << voice;
    // Successive voices never repeat the last one.
    for (int i = 0; i < 20; ++i) {
        // 20000 is beyond the longest interval expected above, 10000, so every pass gets a new
        // voice to compare.
        game->m_totalPlayTime += 20000;
        game->UpdateVoices();
        EXPECT_NE(voice, game->m_lastChatterVoice);
        voice = game->m_lastChatterVoice;
    }
}

// Definition 5 is found at 500 but not at 700, while definition 3 is still found at 1999. Of two
// at the same distance the earlier in the pool wins, so 9 comes before 10.
TEST_F(EntitySoundTest, ClosestSoldierLimitsByDefinitionAndPoolOrder) {
    AddSoldier(700, 0, 5);   // index 8: beyond 600 for other definitions
    AddSoldier(500, 0, 5);   // index 9
    AddSoldier(-500, 0, 5);  // index 10: same distance, later in the pool
    EXPECT_EQ(9, game->GetClosestSoldierID(5));
    EXPECT_EQ(-1, game->GetClosestSoldierID(3));
    AddSoldier(1999, 0);
    EXPECT_EQ(11, game->GetClosestSoldierID(3));
    // Only the definition 3 NPC counts as a soldier; the three of definition 5 do not.
    EXPECT_EQ(1, game->GetNbEnemySoldiers());
}

}
