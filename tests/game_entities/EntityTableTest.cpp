// The one door into the entity table (Main::EntityAt, Main::NpcAt) and the refusals of the
// callers that go through it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/entities/NPC.h"
#include "game/entities/StaticObject.h"
#include "game/scripting/ScriptCommands_world.h"
#include "game/scripting/ScriptMisses.h"
#include "game/weapons/Weapon.h"
#include "tests/support/MainFixture.h"

namespace {

// A table of 8 slots: an actor at 1, a non-actor entity at 2, an actor at 3 that leaves the
// level as a checkpoint is read back (a dead slot), and the rest never filled.
class EntityTable : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->m_entityTableSize = kSlots;
        game->m_entities = new Entity*[kSlots]();
        game->m_entities[1] = new NPC(1);
        game->m_entities[2] = new StaticObject(nullptr, 2);
        game->m_entities[3] = new NPC(3);
        game->DropEntityAfterSnapshot(3);
        ResetScriptMisses();
    }
    void TearDown() override {
        game->FreeLevelEntities();
        game.reset();
        MainTest::TearDown();
    }
    static const int kSlots = 8;
    std::unique_ptr<RecordingMain> game;
};

TEST_F(EntityTable, OutOfRangeFreeAndDeadSlotsAnswerNullAtTheDoorAndAtEveryCaller) {
    // Each former caller with the way it refuses an index that names no entity.
    struct Caller {
        const char* name;
        std::function<bool(Main&, int)> refuses;
    } const callers[] = {
        {"EntityAt", [](Main& g, int i) { return g.EntityAt(i) == nullptr; }},
        {"NpcAt", [](Main& g, int i) { return g.NpcAt(i) == nullptr; }},
        {"spawn waypoint", [](Main& g, int i) { return !g.IsSpawnWaypoint(i); }},
        {"hit sound", [](Main&, int i) { return !Weapon::ShouldPlayNPCHitSound(i); }},
        {"script command", [](Main&, int i) { return ScriptCommands::EntityAt(i, "Test") == nullptr; }},
    };
    struct Index {
        int index;
        const char* what;
    } const refused[] = {{-1, "none"}, {-7, "negative"}, {kSlots, "one past"}, {1000, "far past"},
                         {0, "never filled"}, {5, "never filled"}, {3, "dropped"}};
    for (auto const& c : callers) {
        for (auto const& r : refused) {
            EXPECT_TRUE(c.refuses(*game, r.index)) << c.name << " at " << r.index << " (" << r.what << ")";
        }
    }
    EXPECT_EQ(static_cast<int>(sizeof refused / sizeof refused[0]), ScriptMissCount())
        << "the script command logs and counts each refusal";

    EXPECT_EQ(game->m_entities[1], game->EntityAt(1));
    EXPECT_EQ(game->m_entities[1], game->NpcAt(1));
    EXPECT_EQ(game->m_entities[2], game->EntityAt(2));
    EXPECT_EQ(nullptr, game->NpcAt(2)) << "an entity that is no actor";
    EXPECT_TRUE(game->IsSpawnWaypoint(2));

    game->FreeLevelEntities();
    for (int i : {0, 1, 2}) EXPECT_EQ(nullptr, game->EntityAt(i)) << "no level: " << i;
}

}  // namespace
