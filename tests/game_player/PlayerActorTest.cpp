// The player actor's frame: key events into state changes, the input block, the frame of an
// actor not under control, the death timer, and the checkpoint record.
#include <cstring>

#include "game/entities/NPC.h"
#include "platform/BufferStream.h"
#include "tests/game_player/PlayerFixture.h"

namespace {

// Key masks of m_stateKeys by index.
enum { kFireIndex = 14, kForwardIndex = 10, kMoveIndex = 22 };
// The masks are not the indexes shifted: fire is index 14 but mask 0x10000. Events name a key by
// its index, while the input fields hold masks.
const int kFire = 0x10000, kForward = 0x1000, kBack = 0x8000;

// Packs the mode above the low byte, so the index must stay below 256. Mode 3 with the fire key
// gives 3 * 256 + 14 = 782.
int Event(int mode, int index) { return mode * 256 + index; }

class KeyEvents : public PlayerTest {
protected:
    // Expects a row that has no event arrays yet, which is why the table test below rebuilds row 3
    // before each case. The order of the list is the order in which the events are tried.
    void SetEvents(int state, std::vector<std::pair<int, int>> const& events) {
        ActorState& s = Row(state);
        s.m_eventCount = static_cast<int>(events.size());
        s.m_eventKeys = new int32_t[events.size()];
        s.m_eventTargets = new int32_t[events.size()];
        // The trailing parentheses zero the starts and ends; keys and targets are filled in the
        // loop.
        s.m_eventStarts = new int32_t[events.size()]();
        s.m_eventEnds = new int32_t[events.size()]();
        for (size_t i = 0; i < events.size(); ++i) {
            s.m_eventKeys[i] = events[i].first;
            s.m_eventTargets[i] = events[i].second;
        }
    }
    // One model part whose animation channel can be told it has ended.
    void GiveModel() {
        player->m_models = new GLObjAnimation3D**[1];
        player->m_models[0] = new GLObjAnimation3D*[1];
        player->m_models[0][0] = new GLObjAnimation3D(nullptr, nullptr);
        player->m_models[0][0]->m_pRenderObject = new C3DRenderObject();
    }
    void FreeModel() {
        // Tests that never call GiveModel come through here as well.
        if (player->m_models == nullptr) return;
        delete player->m_models[0][0];
        delete[] player->m_models[0];
        delete[] player->m_models;
        // Cleared so that nothing finds the freed arrays through the player afterwards.
        player->m_models = nullptr;
    }
    void TearDown() override {
        // The model goes first, while the player that holds it still exists.
        FreeModel();
        PlayerTest::TearDown();
    }
};

TEST_F(KeyEvents, FirstMatchingEventOfItsModeDecides) {
    struct Case {
        char const* what;
        std::vector<std::pair<int, int>> events;
        int type;                                   // of the current state (1 attack)
        int current, pressed, twice, held, released;  // the game's key masks
        bool animEnded;
        std::vector<int> entered;
    };
    // An event that matches but is refused still ends the scan: with fire released in an attack
    // state, the forward event behind it is not tried. The last three cases show the rule for
    // targets 30 and 31: forward held together with fire does not enter, but forward pressed this
    // frame or held alone does.
    Case const cases[] = {
        {"mode 0: down now", {{Event(0, kFireIndex), 5}}, 0, kFire, 0, 0, 0, 0, false, {5}},
        {"mode 0: pressed this frame", {{Event(0, kFireIndex), 5}}, 0, 0, kFire, 0, 0, 0, false, {5}},
        {"mode 0: another key", {{Event(0, kFireIndex), 5}}, 0, kForward, 0, 0, 0, 0, false, {}},
        {"mode 1: tapped twice", {{Event(1, kFireIndex), 6}}, 0, kFire, 0, kFire, 0, 0, false, {6}},
        {"mode 1: down but not twice", {{Event(1, kFireIndex), 6}}, 0, kFire, kFire, 0, 0, 0, false, {}},
        {"mode 2: held long", {{Event(2, kForwardIndex), 7}}, 0, kForward, 0, 0, kForward, 0, false, {7}},
        {"mode 2: held briefly", {{Event(2, kForwardIndex), 7}}, 0, kForward, 0, 0, 0, 0, false, {}},
        {"mode 3: released", {{Event(3, kFireIndex), 8}}, 0, 0, 0, 0, 0, kFire, false, {8}},
        {"mode 3: ignored in attack", {{Event(3, kFireIndex), 8}}, 1, 0, 0, 0, 0, kFire, false, {}},
        {"mode 0 still taken in attack", {{Event(0, kFireIndex), 8}}, 1, kFire, 0, 0, 0, 0, false, {8}},
        {"movement mask, any direction", {{Event(3, kMoveIndex), 9}}, 0, 0, 0, 0, 0, kBack, false, {9}},
        {"only the first match", {{Event(0, kFireIndex), 5}, {Event(0, kForwardIndex), 6}}, 0, kFire | kForward, 0,
         0, 0, 0, false, {5}},
        {"first match refused, second not tried", {{Event(3, kFireIndex), 8}, {Event(0, kForwardIndex), 6}}, 1,
         kForward, 0, 0, 0, kFire, false, {}},
        {"-1 waits for the animation", {{Event(0, kFireIndex), -1}, {Event(0, kFireIndex), 5}}, 0, kFire, 0, 0, 0, 0,
         false, {}},
        {"-1 restarts after the animation", {{Event(0, kFireIndex), -1}}, 0, kFire, 0, 0, 0, 0, true, {3}},
        {"30 held with another key", {{Event(0, kForwardIndex), 30}}, 0, kForward | kFire, 0, 0, 0, 0, false, {}},
        {"30 pressed this frame", {{Event(0, kForwardIndex), 31}}, 0, kForward | kFire, kForward, 0, 0, 0, false,
         {31}},
        {"30 held alone", {{Event(0, kForwardIndex), 30}}, 0, kForward, 0, 0, 0, 0, false, {30}},
    };
    GiveModel();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new row drops the events and the type of the case before.
        delete data->m_states[3];
        data->m_states[3] = new ActorState();
        player->entered.clear();
        SetEvents(3, c.events);
        Row(3).m_type = c.type;
        // The events sit in row 3, so that is the current state. It is also why a target of -1,
        // which restarts the current state, is recorded as entering 3.
        player->m_state = 3;
        player->m_input.keysCurrent = c.current;
        player->m_input.keysPressed = c.pressed;
        player->m_input.keysDouble = c.twice;
        player->m_input.keysLong = c.held;
        player->m_input.keysReleased = c.released;
        // The end of the animation is faked through this flag, which decides whether a target of
        // -1 waits or restarts.
        player->m_models[0][0]->m_pRenderObject->m_player.m_channel.m_reachedEnd = c.animEnded ? 1 : 0;
        player->PreProcess();
        EXPECT_EQ(c.entered, player->entered);
        // The scanning mark must be down again after each frame, whether or not an event changed
        // the state.
        EXPECT_FALSE(player->m_scanningEvents);
    }
}

TEST_F(KeyEvents, InputBlockedWhileTheBlockTimeIsOneOrMore) {
    SetEvents(0, {{Event(0, kFireIndex), 5}});
    player->m_input.keysCurrent = kFire;
    // Each frame takes 40 off after the block has been tested. The second frame starts at 10 and
    // is still blocked although it ends at -30; the third starts at -30 and lets the key through.
    player->m_inputBlockTime = 50;
    player->PreProcess();  // 50 -> 10
    player->PreProcess();  // 10 -> -30
    EXPECT_TRUE(player->entered.empty());
    EXPECT_EQ(-30, player->m_inputBlockTime);
    player->PreProcess();
    EXPECT_EQ(std::vector<int>{5}, player->entered);

    player->entered.clear();
    player->m_state = 0;
    player->m_inputBlockTime = MCActor::kHeadShotInputBlock;  // the head-shot slow motion
    // A hundred frames take off 4000, and the head-shot block must outlast that.
    for (int frame = 0; frame < 100; ++frame) player->PreProcess();
    EXPECT_TRUE(player->entered.empty());
}

// The actor reads the input Main hands it, not Main's input fields; a reset of the input
// within the frame (a cut-scene, a checkpoint reload) reaches it at once.
TEST_F(KeyEvents, TheActorActsOnTheHandedInputAndAResetReachesItAtOnce) {
    SetEvents(0, {{Event(0, kFireIndex), 5}});
    game->m_keysCurrent = kFire;
    player->PreProcess();
    EXPECT_TRUE(player->entered.empty()) << "not handed yet";
    game->HandPlayerInput();
    player->PreProcess();
    EXPECT_EQ(std::vector<int>{5}, player->entered);

    player->entered.clear();
    player->m_state = 0;
    // No second hand-over follows, so the actor can only see the empty input if the reset reaches
    // his copy directly.
    game->ResetInput();
    player->PreProcess();
    EXPECT_TRUE(player->entered.empty());
}

TEST_F(PlayerTest, AnActorNotUnderControlOnlyAnimates) {
    // Adopted into the game but not made the controlled player, so its Update takes the short
    // path.
    RecordingPlayer other;
    Adopt(other);
    other.m_life = 0;  // would enter the dying state if it ran the full frame
    other.m_npcProximityTime = 1000;
    other.m_headShotWindow = 1000;
    other.m_deathTime = 500;
    // The one value expected to change: the short path still brings the alpha back to 1, which
    // shows that Update did run.
    other.m_alpha = 0.0f;
    other.Update();
    EXPECT_TRUE(other.entered.empty());
    EXPECT_TRUE(other.lifeChanges.empty());
    EXPECT_EQ(1000, other.m_npcProximityTime);
    EXPECT_EQ(1000, other.m_headShotWindow);
    EXPECT_EQ(500, other.m_deathTime);
    EXPECT_FLOAT_EQ(1.0f, other.m_alpha);

    player->m_npcProximityTime = 1000;
    player->m_headShotWindow = 1000;
    player->Update();  // the controlled one counts down
    // One frame of 40 is taken off: 1000 - 40 = 960.
    EXPECT_EQ(960, player->m_npcProximityTime);
    EXPECT_EQ(960, player->m_headShotWindow);
}

TEST_F(PlayerTest, DeathTimerKillsOnceThenTheDyingStateFollows) {
    Row(19).m_kind = ActorState::KIND_DYING;
    player->m_deathTime = 100;  // 100, 60, 20, then below 1 on the third frame
    player->Update();
    player->Update();
    EXPECT_TRUE(player->lifeChanges.empty());
    player->Update();
    EXPECT_EQ(std::vector<int>{-100}, player->lifeChanges);
    // -1 marks the timer as off, so the frames that follow cannot take the life a second time.
    EXPECT_EQ(-1, player->m_deathTime);
    EXPECT_TRUE(player->entered.empty());  // the timer runs after the dying test
    // Further frames would show a repeated kill or a dying state entered anew on each of them.
    for (int frame = 0; frame < 3; ++frame) player->Update();
    EXPECT_EQ(1u, player->lifeChanges.size());
    EXPECT_EQ(std::vector<int>{19}, player->entered);  // once: the dying row is of kind 8
}

TEST_F(PlayerTest, AKindNineStateOpensTheDeathScreenOnce) {
    Row(20).m_kind = ActorState::KIND_DEAD;
    player->m_state = 20;
    player->m_life = 0;
    player->Update();
    EXPECT_EQ(58, game->m_state);
    EXPECT_TRUE(player->entered.empty());  // already in a dead row: no dying state
}

// The record after the Actor part, byte for byte.
TEST_F(PlayerTest, CheckpointRecordBytes) {
    player->m_isControlled = true;
    player->m_npcProximityTime = 4321;
    player->m_cameraPitch = -12.5f;
    player->m_flareEnabled = true;
    player->m_inputBlockTime = 250;
    player->m_headShotEffect = false;
    game->m_controlsFlags = 0x8800;

    // The same actor is saved twice, once with the Actor part alone, so the test finds where the
    // player's own fields begin without fixing the length of that part.
    unsigned char actorOnly[512] = {}, whole[512] = {};
    BufferStream a(1, sizeof actorOnly, actorOnly);
    // The qualified call skips the player's override and writes only the base record.
    player->Actor::SaveState(&a);
    BufferStream w(1, sizeof whole, whole);
    player->SaveState(&w);
    int const base = a.Tell();
    // The player's fields take 1 + 4 + 4 + 1 + 4 + 1 + 4 = 19 bytes, with no padding between them.
    ASSERT_EQ(base + 19, w.Tell());

    unsigned char expected[19];
    int const proximity = 4321, block = 250, controls = 0x8800;
    float const pitch = -12.5f;
    expected[0] = 1;
    // Copied bytewise because the packed fields fall on odd offsets such as 1 and 5. Any change in
    // their order or size breaks the comparison below.
    std::memcpy(expected + 1, &proximity, 4);
    std::memcpy(expected + 5, &pitch, 4);
    expected[9] = 1;
    std::memcpy(expected + 10, &block, 4);
    expected[14] = 0;
    std::memcpy(expected + 15, &controls, 4);
    EXPECT_EQ(0, std::memcmp(actorOnly, whole, base));
    EXPECT_EQ(0, std::memcmp(expected, whole + base, sizeof expected));

    // Read back into a fresh actor whose unsaved state is stale.
    RecordingPlayer back;
    Adopt(back);
    // None of these values is in the record, so loading has to reset them itself; otherwise a
    // death timer or a follow target from before the load would live on.
    back.m_deathTime = 700;
    back.m_followEntity = 3;
    back.m_followTime = 900;
    back.m_cameraAccel = 0.1f;
    back.m_throwBackBullet = 4;
    back.m_throwingBack = true;
    back.m_throwBackAllowed = false;
    // The control flags are wiped, so the 0x8800 checked below can only come from the record.
    game->m_controlsFlags = 0;
    game->m_damageArrowTime = 800;
    // The stream ends exactly where the saved bytes do, and the position check after loading shows
    // that the reader takes as many as the writer put there.
    BufferStream r(0, w.Tell(), whole);
    back.LoadState(&r);
    EXPECT_EQ(w.Tell(), r.Tell());
    EXPECT_TRUE(back.m_isControlled);
    EXPECT_EQ(4321, back.m_npcProximityTime);
    EXPECT_FLOAT_EQ(-12.5f, back.m_cameraPitch);
    EXPECT_TRUE(back.m_flareEnabled);
    EXPECT_EQ(250, back.m_inputBlockTime);  // kept: not taken in the slow motion
    EXPECT_EQ(0x8800, game->m_controlsFlags);
    EXPECT_EQ(-1, game->m_damageArrowTime);
    EXPECT_EQ(-1, back.m_deathTime);
    EXPECT_EQ(-1, back.m_followEntity);
    EXPECT_EQ(0, back.m_followTime);
    EXPECT_FLOAT_EQ(0.0f, back.m_cameraAccel);
    EXPECT_EQ(-1, back.m_throwBackBullet);
    EXPECT_FALSE(back.m_throwingBack);
    EXPECT_TRUE(back.m_throwBackAllowed);
}

TEST_F(PlayerTest, ACheckpointTakenInTheSlowMotionLoadsUnblocked) {
    player->m_headShotEffect = true;
    // With the head-shot effect on, the block belongs to the slow motion, which is not resumed
    // after a load. It must come back as 0, unlike the 250 that the previous test expects to be
    // kept.
    player->m_inputBlockTime = MCActor::kHeadShotInputBlock;
    unsigned char bytes[512] = {};
    BufferStream w(1, sizeof bytes, bytes);
    player->SaveState(&w);

    RecordingPlayer back;
    Adopt(back);
    BufferStream r(0, w.Tell(), bytes);
    back.LoadState(&r);
    EXPECT_EQ(0, back.m_inputBlockTime);
    EXPECT_FALSE(back.m_headShotEffect);
}

}  // namespace
