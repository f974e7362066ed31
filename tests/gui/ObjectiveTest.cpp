// The objective table over a small entity table: adding, rewriting, the full table,
// removal order, the nearest objective, NPC targets that vanish, and the checkpoint record
// with its refusals.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/entities/Entity.h"
#include "game/entities/MCGlider.h"
#include "game/gui/Objective.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/MissionRecords.h"

namespace {

// Checks adding, updating, searching and saving objectives against twelve entities built anew for
// each test. The objective table is static and outlives a test, so it is emptied in SetUp and
// again in TearDown, there while the entities still exist because entries point at entity
// positions. Tests add entries by entity slot and id, then inspect the table directly. Save and
// Load pass the checkpoint record through memory, which lets the game's bytes be compared with
// datakit's.
class Objectives : public MainTest {
protected:
    static const int kSlots = 12;
    static const int kNpcSlot = 11;

    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        // The empty parentheses null the whole array, so no slot holds garbage while the loop
        // below is still creating entities.
        game->m_entities = new Entity*[kSlots]();
        game->m_entityTableSize = kSlots;
        for (int i = 0; i < kSlots; ++i) {
            game->m_entities[i] = new Entity(i);
            game->m_entities[i]->m_templateId = i == kNpcSlot ? 17 : 1;
        }
        Objective::RemoveObjective(-1);
    }
    void TearDown() override {
        Objective::RemoveObjective(-1);
        for (int i = 0; i < kSlots; ++i) delete game->m_entities[i];
        delete[] game->m_entities;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_player = nullptr;
        game->m_mcGlider = nullptr;
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    void Place(int slot, float x, float y) { game->m_entities[slot]->m_pos->Set(x, y, 0.0f); }
    // Ids come back in table order, so comparing the list checks positions as well as contents.
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (int i = 0; i < Objective::s_objectivesCount; ++i) ids.push_back(Objective::s_objectives[i].m_id);
        return ids;
    }
    std::vector<unsigned char> Save() {
        std::vector<unsigned char> bytes(1024);
        BufferStream out(1, static_cast<int>(bytes.size()), bytes.data());
        Objective::SaveObjectives(&out);
        // Cutting the buffer to the stream position makes later comparisons cover the exact length
        // written, without trailing zeros.
        bytes.resize(out.Tell());
        return bytes;
    }
    // Taking the bytes by value gives the stream its own buffer and leaves the caller's copy
    // intact for a later comparison.
    bool Load(std::vector<unsigned char> bytes) {
        BufferStream in(0, static_cast<int>(bytes.size()), bytes.data());
        return Objective::LoadObjectives(&in);
    }
    std::unique_ptr<RecordingMain> game;
};

TEST_F(Objectives, RewriteInPlaceNinthIgnoredRemovalKeepsOrder) {
    for (int id = 1; id <= 8; ++id) Objective::AddObjective(id, 0, 0, id * 10);
    Objective::AddObjective(9, 0, 0, 90);
    EXPECT_EQ(8, Objective::s_objectivesCount);
    EXPECT_EQ(nullptr, Objective::GetObjective(90));

    // An id already present is rewritten where it stands, even in a full table; here its target
    // moves from entity 3 to entity 4.
    Objective::AddObjective(4, 200, 8, 30);  // id 30 is the third entry
    Objective* o = Objective::GetObjective(30);
    ASSERT_EQ(&Objective::s_objectives[2], o);
    EXPECT_EQ(8, o->m_type);
    EXPECT_EQ(-1, o->m_frame2D);  // type 8: a 3D marker only
    EXPECT_EQ(1, o->m_markerKind);
    EXPECT_EQ(game->m_entities[4]->m_pos, o->m_targetPos);

    // Later entries move down to close the gap, so index 2, where o still points, now holds id 40
    // instead of 30.
    Objective::RemoveObjective(20);
    EXPECT_EQ((std::vector<int>{10, 30, 40, 50, 60, 70, 80}), Ids());
    Objective::AddObjective(9, 0, 0, 90);  // room again
    EXPECT_EQ(90, Ids().back());
    Objective::AddObjective(1, 0, 10, 91);  // a type outside the table adds nothing
    EXPECT_EQ(nullptr, Objective::GetObjective(91));
    Objective::RemoveObjective(-1);
    EXPECT_TRUE(Ids().empty());
}

TEST_F(Objectives, FreshEntityObjectiveForgetsAFreedEntrysCategory) {
    // This longer form takes the id as its fifth argument and the category as its sixth; the
    // four-argument form has the id last.
    Objective::AddObjective(-1, 3, 0, 0, 1, 7);  // category target: none to be found
    EXPECT_EQ(7, Objective::GetObjective(1)->m_aiCategory);
    Objective::AddObjective(2, 0, 0, 1);  // rewritten: keeps it
    EXPECT_EQ(7, Objective::GetObjective(1)->m_aiCategory);
    // Removing the sole entry frees index 0, which the next add takes over; the stale 7 must not
    // show up there.
    Objective::RemoveObjective(1);
    Objective::AddObjective(2, 0, 0, 5);  // the same entry, fresh
    EXPECT_EQ(-1, Objective::GetObjective(5)->m_aiCategory);
}

TEST_F(Objectives, NearestIsStrictlyInRangeAndTiesKeepTheFirst) {
    // The limit is 10000 normally and 100000 when the player is the glider: 9999 and 99999 are
    // found, 10000 and 100000 are not. At 400 each, id 1 wins because it was added first.
    struct Case {
        float x1, x2;
        bool glider;
        int nearest;  // id, -1 none
    } const cases[] = {
        {500, 400, false, 2},         {400, 400, false, 1},          {9999, 20000, false, 1},
        {10000, 10001, false, -1},    {10000, 50000, true, 1},       {99999, 100000, true, 1},
        {100000, 200000, true, -1},
    };
    MCGlider glider;
    for (Case const& c : cases) {
        Objective::RemoveObjective(-1);
        Place(1, c.x1, 0);
        Place(2, 0, -c.x2);
        Objective::AddObjective(1, 0, 0, 1);
        Objective::AddObjective(2, 0, 0, 2);
        // The glider is registered in every case, so the wider range has to come from the player
        // being the glider.
        game->m_mcGlider = &glider;
        game->m_player = c.glider ? static_cast<MCActor*>(&glider) : nullptr;
        // If height counted, the target at 9999 would be about 11179 away and out of range.
        C3DVector origin(0.0f, 0.0f, 5000.0f);  // height does not count
        Objective* o = Objective::GetNearestObjectiveFromPos(&origin);
        EXPECT_EQ(c.nearest, o != nullptr ? o->m_id : -1) << c.x1 << " " << c.x2 << " " << c.glider;
    }
    game->m_player = nullptr;
}

TEST_F(Objectives, NpcTargetWithoutAMatchHides) {
    Objective::AddObjective(kNpcSlot, 0, 0, 1);
    Objective::AddObjective(3, 0, 0, 2);
    Objective* npc = Objective::GetObjective(1);
    // Switched on by hand, so that the false expected below has to come from the update.
    npc->m_visible = true;
    Objective::UpdateObjectives();
    EXPECT_EQ(-1, npc->m_targetEntity);
    EXPECT_EQ(nullptr, npc->m_targetPos);
    EXPECT_FALSE(npc->m_visible);
    // An ordinary entity updated in the same pass keeps its target.
    Objective* fixed = Objective::GetObjective(2);
    EXPECT_EQ(3, fixed->m_targetEntity);
    EXPECT_EQ(game->m_entities[3]->m_pos, fixed->m_targetPos);
}

TEST_F(Objectives, RecordRoundTripsAndRebuildsTargets) {
    Objective::AddObjective(4, 150, 1, 7);
    Objective::AddObjective(6, 0, 9, 8);
    Objective::GetObjective(8)->m_visible = true;
    std::vector<unsigned char> bytes = Save();
    ASSERT_EQ(4u + 2u * Objective::kRecordSize, bytes.size());

    Objective::RemoveObjective(-1);
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ((std::vector<int>{7, 8}), Ids());
    Objective* a = Objective::GetObjective(7);
    EXPECT_EQ(150, a->m_height);
    EXPECT_EQ(158, a->m_frame2D);
    EXPECT_EQ(game->m_entities[4]->m_pos, a->m_targetPos);
    EXPECT_TRUE(Objective::GetObjective(8)->m_visible);
    // Saving again and comparing bytes also covers the stored fields not checked one by one above.
    EXPECT_EQ(bytes, Save());
}

TEST_F(Objectives, RecordMatchesTheDataKitsWriter) {
    Objective::AddObjective(4, 150, 1, 7);
    // Marker kind and 2D frame are not passed to AddObjective, which fills them in itself; fields
    // not set here must match through datakit's defaults.
    datakit::ObjectiveRecord r;
    r.height = 150;
    r.type = 1;
    r.markerKind = 1;
    r.frame2D = 158;
    r.id = 7;
    r.targetEntity = 4;
    EXPECT_EQ(datakit::ObjectiveRecords({r}), Save());
}

TEST_F(Objectives, BadRecordIsRefusedWholeAndTheTableKept) {
    datakit::ObjectiveRecord good;
    good.targetEntity = 4;
    // The changed record follows a good one, so a loader that stored entries while reading would
    // already have altered the table before refusing.
    auto with = [&](void (*change)(datakit::ObjectiveRecord&, int), int value) {
        datakit::ObjectiveRecord r = good;
        change(r, value);
        return datakit::ObjectiveRecords({good, r});
    };
    auto type = [](datakit::ObjectiveRecord& r, int v) { r.type = v; };
    auto entity = [](datakit::ObjectiveRecord& r, int v) { r.targetEntity = v; };
    datakit::Bytes full = datakit::ObjectiveRecords({good});
    // The values sit just past the limits: nine entries for eight places, types 10 and -1, entity
    // 12 where the last slot is 11. Entity -2 is used because -1 stands for no entity.
    std::vector<datakit::Bytes> bad = {
        datakit::ObjectiveRecords(9, std::vector<datakit::ObjectiveRecord>(9, good)),
        datakit::ObjectiveRecords(-1, {}),
        datakit::ObjectiveRecords(2, {good}),  // a count the bytes do not hold
        with(type, 10),
        with(type, -1),
        with(entity, kSlots),
        with(entity, -2),
        datakit::Bytes(full.begin(), full.end() - 1),
    };
    Objective::AddObjective(2, 0, 3, 99);
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(Load(bad[i])) << i;
        EXPECT_EQ((std::vector<int>{99}), Ids()) << i;
    }
    // Two records with the same id both load, and they replace entry 99, giving a count of 2 and
    // not 3.
    EXPECT_TRUE(Load(datakit::ObjectiveRecords({good, good})));
    EXPECT_EQ(2, Objective::s_objectivesCount);
}

}  // namespace
