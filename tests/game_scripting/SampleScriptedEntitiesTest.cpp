// The scripted entities of sample level 1: where its scripts expect them, and how its two
// triggers behave with the player at the start and at the exit.
#include <gtest/gtest.h>

#include <set>

#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/VisibilityBox.h"
#include "ScriptedEntitiesFixture.h"
#include "tests/support/ReachedScripts.h"
#include "game/entities/EntityTemplates.h"
#include "tests/support/MadeSampleLevels.h"
#include "tools/datakit/levels/Level01.h"

namespace {

using namespace datakit::sample;

class SampleScriptedEntities : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        // Every trigger slot, the start's and the exit's among them, ends in its first pass.
        static const ScriptBody* bodies[kL1ExitScript + 1];
        for (const ScriptBody*& body : bodies) body = &kEndsAtOnce;
        RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, bodies, kL1ExitScript + 1);
        Load(MadeSampleLevels().levels.at(0));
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
    EXPECT_EQ(kSampleLevel, MadeSampleLevels().levels.at(0).LevelId());
    for (int i : {kL1StartTrigger, kL1ExitTrigger}) EXPECT_EQ(TPL_TRIGGER, file->GetTemplateId(i));
    Trigger* exit = At<Trigger>(kL1ExitTrigger);
    EXPECT_EQ(0, exit->m_activator) << "the player";
    EXPECT_EQ(0, exit->m_type) << "inside the box";
    EXPECT_TRUE(exit->m_enabled);
    EXPECT_EQ(kL1StartScript, At<Trigger>(kL1StartTrigger)->m_scriptSlot);
    EXPECT_EQ(kL1ExitScript, exit->m_scriptSlot);
    // The last checkpoint stands in the exit's box, off until the exit's script switches it on.
    ASSERT_EQ(TPL_CHECKPOINT, file->GetTemplateId(kL1FinalCheckpoint));
    EXPECT_FALSE(KeldaParams::Bool(file.get(), kL1FinalCheckpoint, 4));
    EXPECT_EQ(2, KeldaParams::Int(file.get(), kL1FinalCheckpoint, 5));
    C3DVector const at = KeldaParams::Vector(file.get(), kL1FinalCheckpoint, 1);
    EXPECT_FLOAT_EQ(exit->m_pos->x, at.x);
    EXPECT_FLOAT_EQ(exit->m_pos->y, at.y);

    for (int i : {kL1Patrol1, kL1PatrolStop, kL1Patrol3, kL1Cover, kL1Spawn1, kL1Spawn2}) {
        ASSERT_TRUE(table[i] != nullptr && table[i]->IsWaypoint()) << i;
    }
    EXPECT_EQ(kL1PatrolStopScript, Waypoint::GetWaypointScriptId(kL1PatrolStop << 8));
    EXPECT_EQ(kL1CoverStopScript, Waypoint::GetWaypointScriptId(kL1Cover << 8));
    EXPECT_NE(0, Waypoint::GetWaypointFlags(kL1Cover << 8) & (0x10000 << 2)) << "low cover";
    ASSERT_EQ(5, paths->m_groupCount);  // the patrol's four and the enemy jeep's route

    TriggerShowHide* net = At<TriggerShowHide>(kL1ShowHide);
    ASSERT_EQ(1, net->m_objectCount);
    EXPECT_EQ(kL1NetObject, net->m_objects[0]);
    EXPECT_EQ(TriggerShowHide::MODE_HIDE, net->m_mode);
}

// The start trigger fires under the player and, its run over, switches itself off; the exit
// waits for the player to come inside, then fires once.
TEST_F(SampleScriptedEntities, StartTriggerFiresOnceAndTheExitWaitsForThePlayer) {
    Trigger* start = At<Trigger>(kL1StartTrigger);
    Trigger* exit = At<Trigger>(kL1ExitTrigger);
    PlacePlayer(kPlayerStartX, kPlayerStartY, start->m_pos->z);
    for (int f = 0; f < 4; ++f) Frame();
    EXPECT_EQ(1, passesBy[start]);
    EXPECT_FALSE(start->m_enabled);
    EXPECT_FALSE(exit->m_fired);
    EXPECT_TRUE(exit->m_enabled);

    // Just outside its box, then inside. (The road's own triggers on the way there may run:
    // only the start's and the exit's passes are counted.)
    PlacePlayer(exit->m_pos->x - exit->m_extent->x - 40.0f, exit->m_pos->y, exit->m_pos->z);
    for (int f = 0; f < 4; ++f) Frame();
    EXPECT_EQ(0, passesBy[exit]) << "the player outside the exit's box";
    PlacePlayer(exit->m_pos->x, exit->m_pos->y, exit->m_pos->z);
    for (int f = 0; f < 2; ++f) Frame();
    EXPECT_EQ(1, passesBy[exit]);
    EXPECT_EQ(exit, lastRunner);
    EXPECT_FALSE(exit->m_enabled);
    Frame();
    EXPECT_EQ(1, passesBy[exit]) << "once only";
    EXPECT_EQ(1, passesBy[start]);
}

// The level's compiled scripts that its records run (and the slots those scripts hand on)
// name its records by index: every entity, waypoint and scene-object argument must name a
// record of the right kind, and the slots the records run must hold scripts of their own.
TEST_F(SampleScriptedEntities, ScriptArgumentsNameRecordsOfTheRightTemplate) {
    const int records = file->GetEntityCount();
    // The slots the level's records run, and those their scripts hand to other runners.
    std::set<int> reached[2];
    int own = 0;  // the level's own records, before those the world builder adds for its scripts
    for (LevelBuilder const& l : MadeSampleLevelsBeforeScripts().levels) {
        if (l.LevelId() == kSampleLevel) own = l.RecordCount();
    }
    ASSERT_GT(own, 0);
    ReachedScriptSlots(file.get(), kLevelScriptTables[kSampleLevel], reached, own);
    const int sceneObjects = static_cast<int>(MadeSampleLevels().levels.at(0).Scene().objects.size());
    const LevelScriptTables& tables = kLevelScriptTables[kSampleLevel];
    struct Table {
        const ScriptBody* const* bodies;
        int count;
    } const all[] = {{tables.trigger, tables.triggerCount}, {tables.waypoint, tables.waypointCount}};
    int checked = 0;
    for (Table const& t : all) {
        for (int slot = 0; slot < t.count; ++slot) {
            if (reached[&t - all].count(slot) == 0) continue;
            const ScriptBody& body = *t.bodies[slot];
            for (int k = 0; k < body.count; ++k) {
                const ScriptCommand& command = body.commands[k];
                const char* kinds = kScriptCommandInfo[command.id].kinds;
                for (int a = 0; kinds[a] != '\0'; ++a) {
                    const ScriptArg& arg = command.args[a];
                    if (arg.self) continue;
                    const int i = arg.i;
                    // An objective without a waypoint (-1) is put on the nearest NPC of a category.
                    if (command.id == SCRIPT_CMD_AddObjective && a == 0 && i == -1) continue;
                    // Enable and Disable of -1 switch the running entity.
                    if ((command.id == SCRIPT_CMD_Enable || command.id == SCRIPT_CMD_Disable) && i == -1) continue;
                    SCOPED_TRACE(testing::Message() << body.label << " line " << command.line << " argument " << a);
                    if (kinds[a] == 'o') {
                        EXPECT_TRUE(i >= 0 && i < sceneObjects) << i;
                    } else if (kinds[a] == 'e' || kinds[a] == 'w') {
                        ASSERT_TRUE(i >= 0 && i < records) << i;
                        const int tpl = file->GetTemplateId(i);
                        if (kinds[a] == 'w') {
                            EXPECT_TRUE(tpl >= TPL_FIRST_WAYPOINT && tpl <= TPL_LAST_WAYPOINT) << i << " template " << tpl;
                            EXPECT_NE(nullptr, table[i]) << "a child waypoint is no entity";
                        } else if (command.id == SCRIPT_CMD_EnableKeldaTargetableObject && a == 0) {
                            // The target stands in the scene object a static object placed.
                            EXPECT_EQ(TPL_STATIC_OBJECT, tpl) << i;
                        } else {
                            EXPECT_TRUE(tpl != TPL_STATIC_OBJECT && tpl != TPL_LEVEL_SETTINGS && tpl != TPL_PLAYER_SOLDIER)
                                << i << " template " << tpl;
                        }
                    } else {
                        continue;
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_GE(checked, 3) << "the spawn points and the exit trigger";

    // The exit runs the level's own ending, which completes the mission; the start runs the
    // sample's opening, written out.
    const ScriptBody* start = tables.trigger[At<Trigger>(kL1StartTrigger)->m_scriptSlot];
    const ScriptBody* exit = tables.trigger[At<Trigger>(kL1ExitTrigger)->m_scriptSlot];
    bool completes = false;
    for (int k = 0; k < exit->count; ++k) completes = completes || exit->commands[k].id == SCRIPT_CMD_MissionCompleted;
    EXPECT_TRUE(completes) << exit->label;
    for (const ScriptBody* body : {start, exit}) {
        EXPECT_EQ(0, body->flags & (SCRIPT_BODY_ABSENT | SCRIPT_BODY_UNSPECIFIED)) << body->label;
        EXPECT_GT(body->count, 0) << body->label;
    }
}

}  // namespace
