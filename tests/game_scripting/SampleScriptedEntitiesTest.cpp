// The scripted entities of sample level 1: where its scripts expect them, and how its two
// triggers behave with the player at the start and the exit switched on.
#include <gtest/gtest.h>

#include "game/scripting/VisibilityBox.h"
#include "ScriptedEntitiesFixture.h"

namespace {

using namespace datakit::sample;

class SampleScriptedEntities : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        // Both trigger slots end in their first pass.
        const ScriptBody* bodies[2] = {&kEndsAtOnce, &kEndsAtOnce};
        RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, bodies, 2);
        SampleLevelSet set = SampleLevels();
        Load(set.levels.at(0));
        // The current visibility box sees every trigger.
        box.reset(new VisibilityBox(nullptr, 1));
        box->m_enabled = true;
        paths->m_visBoxes[0] = box.get();
        paths->m_visBoxCount = 1;
        paths->m_currentVisBox = 0;
        for (Entity* e : table) if (e != nullptr) e->m_visBoxId = 0;
    }
    void TearDown() override {
        paths->m_visBoxes[0] = nullptr;
        paths->m_visBoxCount = 0;
        ScriptedLevel::TearDown();
    }
    std::unique_ptr<VisibilityBox> box;
};

TEST_F(SampleScriptedEntities, RecordsStandWhereTheScriptsNameThem) {
    EXPECT_EQ(kSampleLevel, SampleLevels().levels.at(0).LevelId());
    for (int i : {kL1StartTrigger, kL1ExitTrigger}) EXPECT_EQ(kTplTrigger, file->GetTemplateId(i));
    Trigger* exit = At<Trigger>(kL1ExitTrigger);
    EXPECT_EQ(2, exit->m_type);
    EXPECT_EQ(-1, exit->m_count);
    EXPECT_FALSE(exit->m_enabled);
    EXPECT_EQ(0, At<Trigger>(kL1StartTrigger)->m_scriptSlot);
    EXPECT_EQ(1, exit->m_scriptSlot);

    for (int i : {kL1Patrol1, kL1PatrolStop, kL1Patrol3, kL1Cover, kL1Spawn1, kL1Spawn2}) {
        ASSERT_TRUE(table[i] != nullptr && table[i]->IsWaypoint()) << i;
        EXPECT_EQ(0, At<Waypoint>(i)->m_linkGroup);
    }
    EXPECT_EQ(kL1PatrolStopScript, Waypoint::GetWaypointScriptId(kL1PatrolStop << 8));
    EXPECT_EQ(kL1CoverStopScript, Waypoint::GetWaypointScriptId(kL1Cover << 8));
    EXPECT_NE(0, Waypoint::GetWaypointFlags(kL1Cover << 8) & (0x10000 << 2)) << "low cover";
    ASSERT_EQ(1, paths->m_groupCount);
    EXPECT_EQ(6, paths->m_groups[0]->m_count);

    TriggerShowHide* net = At<TriggerShowHide>(kL1ShowHide);
    ASSERT_EQ(1, net->m_objectCount);
    EXPECT_EQ(kL1NetObject, net->m_objects[0]);
    EXPECT_EQ(TriggerShowHide::MODE_HIDE, net->m_mode);
}

// The start trigger fires under the player and, its run over, switches itself off; the exit,
// once switched on, fires at once with no enemy inside.
TEST_F(SampleScriptedEntities, StartTriggerFiresOnceAndTheExitWaitsToBeSwitchedOn) {
    Trigger* start = At<Trigger>(kL1StartTrigger);
    Trigger* exit = At<Trigger>(kL1ExitTrigger);
    PlacePlayer(kPlayerStartX, kPlayerStartY, start->m_pos->z);
    for (int f = 0; f < 4; ++f) Frame();
    EXPECT_EQ(1, passes);
    EXPECT_EQ(start, lastRunner);
    EXPECT_FALSE(start->m_enabled);
    EXPECT_FALSE(exit->m_fired);

    exit->EnableEntity(true);
    Frame();
    EXPECT_EQ(2, passes);
    EXPECT_EQ(exit, lastRunner);
    EXPECT_FALSE(exit->m_enabled);
}

}  // namespace
