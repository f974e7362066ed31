// The infantry NPC's state change: it goes through the NPC rules (the state is entered, the
// spawn state follows its next-state word, the displacement is taken), and a soldier whose
// melee blow has landed reacts to the hit instead of changing state.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/Soldier.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/StateTableWriter.h"

namespace {

using datakit::StateRecord;

// These values index the state table, so kCount must stay above the largest of them. A state that
// SetUp does not fill, such as kMeleeHit, keeps a default record.
enum { kIdle = 0, kWalk = 8, kDying = 19, kUnspawned = 21, kSpawning = 22, kMeleeHit = 298, kCount = 362 };
const int kDefinition = 3;

class SoldierStateTest : public MainTest {
protected:
    // The order matters: the game gets the definition table before the soldier is built, because
    // the soldier finds its ActorData there by definition number, as the last assert checks.
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->SRand(1234);
        std::vector<StateRecord> s(kCount);
        s[kWalk].kind = 1;
        s[kWalk].type = 2;
        // Non-zero, so that taking the displacement shows as m_displacement above zero.
        s[kWalk].displacements = {200};
        s[kDying].kind = 8;
        s[kDying].type = 5;
        s[kUnspawned].type = 6;
        s[kSpawning].next = kWalk;
        m_dir.WriteBin("sf", datakit::Archive({datakit::StateTableBytes({s, std::nullopt})}));
        data.reset(new ActorData());
        data->m_recordIndex = 0;
        data->LoadStates(0);
        ASSERT_EQ(kCount, data->m_stateCount);
        // Only slot 3 is filled; a lookup under another number would give null.
        for (int d = 0; d <= kDefinition; ++d) table[d] = d == kDefinition ? data.get() : nullptr;
        game->m_actorDefinitions = table;
        game->m_actorDefinitionCount = kDefinition + 1;
        soldier.reset(new Soldier(kDefinition, 300));
        ASSERT_EQ(data.get(), soldier->m_actorData);
        soldier->m_state = kIdle;
    }
    void TearDown() override {
        // The soldier points to data and the game to table, so the soldier goes first and the game
        // lets go of the table before data is freed.
        soldier.reset();
        game->m_actorDefinitions = nullptr;
        game->m_actorDefinitionCount = 0;
        data.reset();
        game.reset();
        MainTest::TearDown();
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    ActorData* table[kDefinition + 1] = {};
    std::unique_ptr<Soldier> soldier;
};

TEST_F(SoldierStateTest, StateChangesGoThroughTheNpcRules) {
    soldier->SetState(kWalk, 30.0f);
    EXPECT_EQ(kWalk, soldier->m_state);
    EXPECT_FLOAT_EQ(30.0f, soldier->m_yaw);
    EXPECT_GT(soldier->m_displacement, 0.0f);

    // Back to idle first, or the walk state checked below could be left over from the earlier
    // call.
    soldier->SetState(kIdle, 0.0f);
    soldier->SetState(kSpawning, 0.0f);
    EXPECT_EQ(kWalk, soldier->m_state) << "the spawn state's next-state word";

    soldier->SetState(kDying, 0.0f);
    EXPECT_EQ(kDying, soldier->m_state);
    EXPECT_NE(0u, soldier->m_flags & NPC::FLAG_DEAD);
}

TEST_F(SoldierStateTest, ALandedMeleeBlowKeepsTheHitState) {
    soldier->m_state = kMeleeHit;
    soldier->m_meleePartner = 7;
    soldier->m_meleeStep = 5;
    // With step 5 the request for idle is dropped; with step 4 and the same partner it is taken.
    soldier->SetState(kIdle, 0.0f);
    EXPECT_EQ(kMeleeHit, soldier->m_state);

    soldier->m_meleeStep = 4;  // before the blow lands the change is taken
    soldier->SetState(kIdle, 0.0f);
    EXPECT_EQ(kIdle, soldier->m_state);
}

}  // namespace
