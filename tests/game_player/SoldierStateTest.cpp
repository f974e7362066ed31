// The soldier's state machine: refusals, redirections and the side effects of entering
// and leaving groups of states; the soldier's checkpoint record.
#include <gtest/gtest.h>

#include <cstring>

#include "SoldierFixture.h"
#include "platform/BufferStream.h"

namespace {

// A refusal is written with `expected` equal to `from` (19 asked for 0 stays 19), a redirection
// with a third number (0 asked for 50 gives 19).
struct Transition {
    const char* what;
    int from, requested;
    int expected;
};

TEST_F(SoldierTest, TransitionTable) {
    int const type = ThirtyRoundType();
    ASSERT_GE(type, 0);
    // The outcomes below rest on these kinds and types. Row 50 differs from row 19 only in its
    // number, so a request for it proves that the kind, not the number, sends the soldier to 19.
    Row(19).m_kind = ActorState::KIND_DYING;
    Row(20).m_kind = ActorState::KIND_DEAD;
    Row(50).m_kind = ActorState::KIND_DYING;   // another death row
    Row(23).m_kind = ActorState::KIND_RELOAD;
    Row(184).m_type = ActorState::TYPE_PATH;
    Row(16).m_type = ActorState::TYPE_PATH;
    Row(1).m_type = ActorState::TYPE_ATTACK;
    Row(241).m_type = ActorState::TYPE_ATTACK;
    // Row 30 needs a reload row for its empty-clip case: with 0 in the clip and 60 in reserve, the
    // request for 42 ends in 23. With 0 and 0 there is nothing to load and the soldier stays in
    // 30.
    Row(30).m_reloadState = 23;

    // A `pendingGrenade` of -1 means no throw is waiting. With 0, the same request for attack row
    // 1 that would give 1 gives 241 instead.
    struct Case {
        Transition t;
        int clip, reserve;
        int pendingGrenade;
        int controls;
        bool zoomed;
    } cases[] = {
        {{"plain change", 0, 8, 8}, 30, 0, -1, 0, false},
        {{"102 asked again", 102, 102, 102}, 30, 0, -1, 0, false},
        {{"102 from 103", 103, 102, 102}, 30, 0, -1, 0, false},
        {{"dying, not to a dead row", 19, 0, 19}, 30, 0, -1, 0, false},
        {{"dying to the dead row", 19, 20, 20}, 30, 0, -1, 0, false},
        {{"dead is final", 20, 19, 20}, 30, 0, -1, 0, false},
        {{"any death row becomes 19", 0, 50, 19}, 30, 0, -1, 0, false},
        {{"two carried rows", 16, 184, 16}, 30, 0, -1, 0, false},
        {{"cover shot, empty clip, reserve", 30, 42, 23}, 0, 60, -1, 0, false},
        {{"cover shot, no ammunition", 30, 42, 30}, 0, 0, -1, 0, false},
        {{"cover shot with bullets", 30, 42, 42}, 5, 0, -1, 0, false},
        {{"attack during a grenade throw", 0, 1, 241}, 30, 0, 0, 0, false},
        {{"attack without ammunition", 0, 1, 0}, 0, 0, -1, 0, false},
        {{"attack with attacks off", 0, 1, 0}, 30, 0, -1, 0x8000, false},
        {{"attack", 0, 1, 1}, 30, 0, -1, 0, false},
        {{"zoomed idle after 16", 16, 0, 257}, 30, 0, -1, 0, true},
    };
    for (auto const& c : cases) {
        GiveWeapons(type, {{c.clip, c.reserve}});
        mc->m_state = c.t.from;
        mc->m_pendingGrenade = c.pendingGrenade;
        mc->m_inZoom = c.zoomed;
        game->m_controlsFlags = c.controls;
        // The rows are shared by all the cases, and the cover shot with an empty clip writes its
        // return state here. Without the reset it would carry over into the cases after it.
        Row(23).m_nextState = -1;
        mc->SetState(c.t.requested, mc->m_yaw);
        EXPECT_EQ(c.t.expected, mc->m_state) << c.t.what;
        // The weapons are freed and the pointer and count cleared after the check, so that each
        // case starts with one weapon holding its own clip and reserve.
        for (int k = 0; k < mc->m_weaponCount; ++k) delete mc->m_weapons[k];
        delete[] mc->m_weapons;
        mc->m_weapons = nullptr;
        mc->m_weaponCount = 0;
    }
    // The reload entered from the cover row returns to it.
    GiveWeapons(type, {{0, 60}});
    // Writing `m_state` directly puts the soldier in the cover row without running any of the
    // effects of entering it.
    mc->m_state = 30;
    mc->SetState(42, mc->m_yaw);
    EXPECT_EQ(30, Row(23).m_nextState);
}

// The steps run on one soldier and build on each other. He goes back to state 0 between the
// groups, so each check sees a group entered from a plain state and then left again.
TEST_F(SoldierTest, SideEffectsOfEnteringAndLeavingStateGroups) {
    int const type = ThirtyRoundType();
    ASSERT_GE(type, 0);
    GiveWeapons(type, {{30, 60}});
    Row(1).m_type = ActorState::TYPE_ATTACK;
    Row(19).m_kind = ActorState::KIND_DYING;

    // An attack's first frame fires without the fire button.
    mc->m_forceFire = false;
    Slot(0).m_firstShot = false;
    mc->SetState(1, 0.0f);
    EXPECT_TRUE(mc->m_forceFire);
    EXPECT_TRUE(Slot(0).m_firstShot);
    // A leftover count of 7 makes the reset visible; it is leaving the attack row that clears it.
    Slot(0).m_attackShots = 7;
    mc->SetState(0, 0.0f);
    EXPECT_EQ(0, Slot(0).m_attackShots);

    // Crouching lowers the soldier to 100; standing up gives the definition's height back.
    mc->SetState(146, 0.0f);
    EXPECT_FLOAT_EQ(100.0f, mc->m_size->z);
    mc->SetState(0, 0.0f);
    EXPECT_FLOAT_EQ(180.0f, mc->m_size->z);

    // Exit-cover rows rewrite the shared display offsets and step back 30 units.
    mc->m_coverYaw = 0.0f;
    // With a cover yaw of 0 the step back runs along x alone, so 100 - 30 gives the 70 checked
    // below.
    mc->m_pos->Set(100.0f, 0.0f, 0.0f);
    Row(144).m_displayYawOffset = 0.0f;
    mc->SetState(144, 0.0f);
    EXPECT_FLOAT_EQ(180.0f, Row(144).m_displayYawOffset);
    EXPECT_NEAR(70.0f, mc->m_pos->x, 1e-3f);
    mc->SetState(0, 0.0f);
    mc->SetState(145, 0.0f);
    // Row 145 gets the opposite sign to row 144, though both turn the display by half a circle.
    EXPECT_FLOAT_EQ(-180.0f, Row(145).m_displayYawOffset);

    // Death: the camera and body follow stop and the dying overlay starts from 0. (Leaving
    // 145 forgets the cover, which starts a body follow of its own.)
    mc->SetState(0, 0.0f);
    mc->m_cameraFollowTime = mc->m_bodyFollowTime = 500;
    // Starting from a value other than 0 shows that death restarts the overlay and does not merely
    // leave it alone.
    game->m_redOverlay = 0.3f;
    mc->SetState(19, 0.0f);
    EXPECT_EQ(19, mc->m_state);
    EXPECT_EQ(0, mc->m_cameraFollowTime);
    EXPECT_EQ(0, mc->m_bodyFollowTime);
    EXPECT_FLOAT_EQ(0.0f, game->m_redOverlay);
}

// The clip is filled on leaving the reload row, not on entering it. It lacks 30 - 3 = 27 rounds,
// and the reserve pays for them: 60 - 27 = 33. The total stays 63.
TEST_F(SoldierTest, TheReloadRowEndFillsTheClip) {
    int const type = ThirtyRoundType();
    ASSERT_GE(type, 0);
    GiveWeapons(type, {{3, 60}});
    Row(23).m_kind = ActorState::KIND_RELOAD;
    Row(23).m_nextState = 0;
    // The row is set directly, so only the change from 23 to its return state 0 is under test.
    mc->m_state = 23;
    mc->SetState(0, 0.0f);
    EXPECT_EQ(0, mc->m_state);
    EXPECT_EQ(30, Slot(0).m_bulletsInClip);
    EXPECT_EQ(33, Slot(0).m_bullets);
}

TEST_F(SoldierTest, CheckpointRecordRoundTripsAndRestoresAStandingSoldier) {
    int const type = ThirtyRoundType();
    ASSERT_GE(type, 0);
    GiveWeapons(type, {{12, 40}, {7, 3}});
    // Slot 1 in hand and slot 0 pending are different numbers, so items 7 and 8 of the record
    // can't be swapped unnoticed. The body yaw and its target, 21 and 22, differ for the same
    // reason.
    mc->m_currentWeapon = 1;
    mc->m_nextWeapon = 0;
    mc->m_previousWeapon = 0;
    mc->m_yaw = 33.0f;
    mc->m_bodyYaw = 21.0f;
    mc->m_bodyYawTarget = 22.0f;
    mc->m_coverTime = 1234;
    mc->m_idleVoiceTime = 999;
    mc->m_state = 8;
    mc->m_life = 20;

    unsigned char actorOnly[1024] = {}, whole[1024] = {};
    BufferStream a(1, sizeof actorOnly, actorOnly);
    // The qualified call bypasses the soldier's override and writes the actor's part alone. Its
    // length is then the offset at which the soldier's own items begin in the whole record.
    mc->MCActor::SaveState(&a);
    BufferStream w(1, sizeof whole, whole);
    mc->SaveState(&w);
    int const base = a.Tell();
    ASSERT_EQ(0, std::memcmp(actorOnly, whole, base));
    int32_t items[22];
    std::memcpy(items, whole + base, sizeof items);
    float f;
    // Items are raw 4-byte values, so floats are read by copying their bits; converting the
    // integer would give a different number.
    std::memcpy(&f, &items[0], 4);
    EXPECT_FLOAT_EQ(33.0f, f);
    EXPECT_EQ(-1, items[2]);
    std::memcpy(&f, &items[3], 4);
    EXPECT_FLOAT_EQ(22.0f, f);
    EXPECT_EQ(0, items[5]);
    EXPECT_EQ(-1, items[6]);   // cover
    EXPECT_EQ(1, items[7]);    // current slot
    EXPECT_EQ(0, items[8]);    // pending slot
    EXPECT_EQ(1234, items[11]);
    EXPECT_EQ(999, items[13]);

    // Read back into the same soldier after play went on.
    mc->m_life = 1;
    mc->m_currentWeapon = 0;
    BufferStream r(0, w.Tell(), whole);
    mc->LoadState(&r);
    // The reader must stop exactly where the writer did, or whatever follows in the same stream
    // would be read from the wrong place.
    EXPECT_EQ(w.Tell(), r.Tell());
    EXPECT_EQ(1, mc->m_currentWeapon);
    EXPECT_EQ(0, mc->m_state);
    EXPECT_EQ(200, mc->m_life);
    EXPECT_FLOAT_EQ(33.0f, mc->m_cameraYaw);
    EXPECT_EQ(12, Slot(0).m_bulletsInClip);

    // The same record written again is the same bytes.
    unsigned char again[1024] = {};
    BufferStream w2(1, sizeof again, again);
    // The load left the soldier in state 0, so the state of the first save is put back before
    // writing. The comparison starts at `base` and leaves the actor's part out.
    mc->m_state = 8;
    mc->SaveState(&w2);
    ASSERT_EQ(w.Tell(), w2.Tell());
    EXPECT_EQ(0, std::memcmp(whole + base, again + base, w.Tell() - base));
}

// A load that meets a bad index must still read the whole record but restore none of it. Each case
// spoils one item of a good record, so the length stays right and only the index is wrong.
TEST_F(SoldierTest, ARecordNamingAMissingSlotOrEntityFailsTheLoad) {
    int const type = ThirtyRoundType();
    ASSERT_GE(type, 0);
    GiveWeapons(type, {{12, 40}});
    unsigned char whole[1024] = {};
    BufferStream w(1, sizeof whole, whole);
    mc->SaveState(&w);
    unsigned char actorOnly[1024] = {};
    BufferStream a(1, sizeof actorOnly, actorOnly);
    mc->MCActor::SaveState(&a);
    int const items = a.Tell();
    struct Case {
        const char* what;
        int item;
        int32_t value;
    } cases[] = {
        {"current slot 5 of 1", 7, 5},
        {"cover entity 6 missing", 6, 6},
        {"jeep 99 outside the table", 16, 99},
    };
    for (Case const& c : cases) {
        unsigned char bad[1024];
        std::memcpy(bad, whole, sizeof bad);
        // `item` counts 4-byte values after the actor's part: item 16 lies 64 bytes past `items`.
        // The copy is made anew for each case, so one spoiled item doesn't reach the next.
        std::memcpy(bad + items + 4 * c.item, &c.value, 4);
        BufferStream r(0, w.Tell(), bad);
        mc->LoadState(&r);
        EXPECT_EQ(w.Tell(), r.Tell()) << c.what << ": read to the end";
        EXPECT_EQ(-1, mc->m_coverEntityIdx) << c.what << ": nothing restored";
        EXPECT_EQ(-1, mc->m_mgJeep) << c.what;
        EXPECT_EQ(0, mc->m_currentWeapon) << c.what;
    }
}

}  // namespace
