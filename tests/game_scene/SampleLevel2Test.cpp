// Sample level 2 (the hill village) loaded through every load step: its records where its
// compiled scripts name them, its own ground, uniform and mounted-gun close-up, and one Mesa
// frame of the village from the player's start.
#include <cmath>

#include <gtest/gtest.h>

#include <set>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/TextureMgr.h"
#include "game/entities/KeldaFile.h"
#include "platform/BufferStream.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/Waypoint.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tests/support/ReachedScripts.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/SampleSoldier.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "game/entities/EntityTemplates.h"
#include "tests/support/MadeSampleLevels.h"

namespace {

using namespace datakit::sample;

class SampleLevel2Test : public SampleLevelFrame {
protected:
    void SetUp() override {
        MainTest::SetUp();
        LoadSampleLevel(true, true, kSampleLevel2);
    }
};

TEST_F(SampleLevel2Test, LoadsWithItsGroundItsUniformAndTheMountedGunCloseUp) {
    TextureMgr* textures = game->m_textureMgr;
    for (int id : {kL2DustTexture, kL2ScrubTexture, kL2StoneTexture, kL2LeafTexture}) {
        EXPECT_NE(nullptr, textures->GetTexture(id)) << "texture " << id;
    }
    // The level's table dresses definition 4 in the village's uniform, and the pool holds six
    // of them for the scripts.
    const int n = game->m_actorDefinitionCount;
    EXPECT_EQ(kFieldClothTexture, game->m_defaultActorTextures[4]);
    EXPECT_EQ(kL2UniformTexture, game->m_levelActorTextures[4]);
    EXPECT_EQ(110, game->m_levelActorTextures[0]);
    EXPECT_EQ(110, game->m_levelActorTextures[n]);
    EXPECT_NE(nullptr, textures->GetTexture(kL2UniformTexture)) << "the swapped-in uniform is loaded";
    // (The riflemen of the other definitions are the pool the level's scripts spawn on their
    // own road.)
    int village = -1;
    for (int k = 0; k < game->m_poolKindCount; ++k) {
        if (game->m_poolKinds[k].definition == 4) village = k;
    }
    ASSERT_GE(village, 0);
    EXPECT_EQ(6, game->m_poolKinds[village].end - (village > 0 ? game->m_poolKinds[village - 1].end : 0));

    // The mounted gun's station found the close-up (resource 251) and hid it until used.
    ASSERT_GE(Waypoint::m_MGHighPolyObjectIdx, 0);
    SceneObject* closeUp = game->m_sceneMgr->m_objects[Waypoint::m_MGHighPolyObjectIdx];
    EXPECT_EQ(251, std::abs(closeUp->m_rawModelId));
    EXPECT_FALSE(closeUp->IsVisible());

    // The player stands at his start on the village's ground.
    ASSERT_NE(nullptr, game->m_player);
    EXPECT_NEAR(kL2StartX, game->m_player->m_pos->x, 1.0f);
    EXPECT_NEAR(Level2Height(kL2StartX, kL2StartY), game->m_player->m_pos->z, 2.0f);
}

// The compiled scripts of level 2 name its records by index: every entity and waypoint
// argument names a record of the right template, and the records run scripts of their own.
TEST_F(SampleLevel2Test, ScriptArgumentsNameRecordsOfTheRightTemplate) {
    LevelBuilder const* level = nullptr;
    SampleLevelSet set = MadeSampleLevels();
    for (LevelBuilder const& l : set.levels) {
        if (l.LevelId() == kSampleLevel2) level = &l;
    }
    ASSERT_NE(nullptr, level);
    datakit::Bytes file = level->EntityFile();
    BufferStream stream(1, static_cast<int>(file.size()), file.data());
    KeldaFile records;
    ASSERT_TRUE(records.Load(stream));
    struct GroupsFreed {  // the file hands its groups on; here nobody takes them
        KeldaFile& f;
        ~GroupsFreed() {
            for (int g = 0; g < f.m_groupCount; ++g) delete f.m_groups[g];
            delete[] f.m_groups;
        }
    } freed{records};

    const LevelScriptTables& tables = kLevelScriptTables[kSampleLevel2];
    // The scripts the sample level runs: its own records' slots (before those the world
    // builder adds for the level's scripts) and the slots those hand on.
    int own = 0;
    for (LevelBuilder const& l : MadeSampleLevelsBeforeScripts().levels) {
        if (l.LevelId() == kSampleLevel2) own = l.RecordCount();
    }
    ASSERT_GT(own, 0);
    std::set<int> reached[2];
    ReachedScriptSlots(&records, tables, reached, own);
    int checked = 0;
    for (int table = 0; table < 2; ++table) {
        const int count = table == 0 ? tables.triggerCount : tables.waypointCount;
        for (int slot = 0; slot < count; ++slot) {
            if (reached[table].count(slot) == 0) continue;
            const ScriptBody& body = *(table == 0 ? tables.trigger : tables.waypoint)[slot];
            for (int k = 0; k < body.count; ++k) {
                const ScriptCommand& command = body.commands[k];
                const char* kinds = kScriptCommandInfo[command.id].kinds;
                for (int a = 0; kinds[a] != '\0'; ++a) {
                    const int i = command.args[a].i;
                    if (kinds[a] != 'e' && kinds[a] != 'w') continue;
                    if (command.id == SCRIPT_CMD_AddObjective && a == 0 && i == -1) continue;  // nearest enemy
                    // Enable and Disable of -1 switch the running entity.
                    if ((command.id == SCRIPT_CMD_Enable || command.id == SCRIPT_CMD_Disable) && i == -1) continue;
                    SCOPED_TRACE(testing::Message() << body.label << " line " << command.line);
                    ASSERT_TRUE(i >= 0 && i < records.GetEntityCount()) << i;
                    const int tpl = records.GetTemplateId(i);
                    if (kinds[a] == 'w') {
                        EXPECT_TRUE(tpl >= TPL_FIRST_WAYPOINT && tpl <= TPL_LAST_WAYPOINT) << i << " template " << tpl;
                    } else {
                        EXPECT_EQ(TPL_TRIGGER, tpl) << i;
                    }
                    ++checked;
                }
            }
        }
    }
    EXPECT_GE(checked, 4) << "three spawn points and the exit trigger";
    EXPECT_EQ(TPL_TRIGGER, records.GetTemplateId(kL2StartTrigger));
    EXPECT_EQ(TPL_STATIC_OBJECT, records.GetTemplateId(kL2GunObject));
    for (int w : {kL2PatrolA, kL2PatrolStop, kL2PatrolB, kL2Cover, kL2WellCover, kL2GunStation}) {
        EXPECT_EQ(TPL_FIRST_WAYPOINT, records.GetTemplateId(w)) << w;
    }
    for (int slot : {0, 1, 2}) EXPECT_GT(tables.trigger[slot]->count, 0) << "trigger script " << slot;
    for (int slot : {kL2PatrolStopScript, kL2CoverScript}) EXPECT_GT(tables.waypoint[slot]->count, 0);
}

// From above the player's start, looking up at the square: sky above, the dusty ground
// below, whitewashed walls and terracotta roofs between.
TEST_F(SampleLevel2Test, TheVillageFromThePlayersStart) {
    const float h = Level2Height(kL2StartX, kL2StartY);
    DrawFrom(C3DVector(kL2StartX, kL2StartY, h + 260), C3DVector(0, 250, Level2Height(0, 250) + 120));
    int sky = 0, plaster = 0, roof = 0, ground = 0, black = 0;
    for (int y = 0; y < 320; y += 4) {
        for (int x = 0; x < 480; x += 4) {
            Rgba p = View(x, y);
            if (p.r < 8 && p.g < 8 && p.b < 8) ++black;
            if (y < 60 && p.b > p.r + 10) ++sky;
            if (p.r > 170 && p.g > 160 && p.b > 130 && p.r - p.b < 60) ++plaster;
            if (p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b) ++roof;
            if (y > 260 && p.r > p.b + 20 && p.g > p.b) ++ground;  // dust and dry scrub
        }
    }
    EXPECT_EQ(0, black) << "nothing left at the cleared colour";
    EXPECT_GT(sky, 200);
    EXPECT_GT(plaster, 40) << "the houses' whitewash";
    EXPECT_GT(roof, 5) << "terracotta roofs";
    EXPECT_GT(ground, 300);
}

}  // namespace
