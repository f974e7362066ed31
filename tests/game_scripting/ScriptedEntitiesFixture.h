#pragma once
// A level of scripted entities built from data-kit records: the entity table is filled as
// the entity factory fills it (a child waypoint is made, joins its parent and is dropped),
// the file's link groups go to the registry, and a controlled soldier stands as a small
// cylinder. Tests register their own constant script bodies.
#include <map>
#include <memory>
#include <vector>

#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/TriggerShowHide.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "game/entities/EntityTemplates.h"

class TestSoldier : public MCActor {
public:
    TestSoldier() : MCActor(KIND_SOLDIER, 999) {}
    void RenderCrossHair(bool) override {}
};

// Constant bodies of one `Delay(ms)` command. A run of such a body ends in the first pass
// whose previous time reaches ms: at 40 ms frames Delay(0) ends in pass 1, Delay(1000) in
// pass 26, Delay(2000) in pass 51; Delay(100000) keeps its trigger fired for any test.
const ScriptCommand kDelay0[] = {{SCRIPT_CMD_Delay, 1, {{0, 0.0f, false}}}};
const ScriptCommand kDelay1000[] = {{SCRIPT_CMD_Delay, 1, {{1000, 0.0f, false}}}};
const ScriptCommand kDelay2000[] = {{SCRIPT_CMD_Delay, 1, {{2000, 0.0f, false}}}};
const ScriptCommand kDelay100000[] = {{SCRIPT_CMD_Delay, 1, {{100000, 0.0f, false}}}};
const ScriptBody kEndsAtOnce = {kDelay0, 1, 0, 0, "delay 0"};
const ScriptBody kLasts1000 = {kDelay1000, 1, 0, 0, "delay 1000"};
const ScriptBody kLasts2000 = {kDelay2000, 1, 0, 0, "delay 2000"};
const ScriptBody kRunsOn = {kDelay100000, 1, 0, 0, "delay 100000"};

// Registers `body` in slot `slot` of a table (the slots below it empty bodies), so that the
// lookup answers for slots 0..slot.
inline void UseScript(ScriptTable table, int slot, const ScriptBody* body) {
    std::vector<const ScriptBody*> bodies(slot + 1, nullptr);
    bodies[slot] = body;
    RegisterLevelScripts(table, bodies.data(), slot + 1);
}

class ScriptedLevel : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->SRand(4321);
        player.reset(new TestSoldier());
        game->m_player = player.get();
        game->m_frameTime = 40;
        game->m_realFrameTime = 40;
        paths.reset(new PathManager());
        paths->m_game = game.get();
        game->m_pathManager = paths.get();
        PlacePlayer(5000.0f, 5000.0f);
        passes = 0;
        lastRunner = nullptr;
    }
    void TearDown() override {
        // Nothing registered by the test stays answerable for the next one.
        RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, nullptr, 0);
        RegisterLevelScripts(SCRIPT_TABLE_WAYPOINT, nullptr, 0);
        ResetCurrentScript();
        for (Entity* e : table) delete e;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        game->m_player = nullptr;
        game->m_pathManager = nullptr;
        paths.reset();
        player.reset();
        file.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    void PlacePlayer(float x, float y, float z = 0.0f) {
        player->m_pos->Set(x, y, z);
        C3DVector size(10.0f, 0.0f, 180.0f);
        player->InitCollisionData(Entity::COLLISION_CYLINDER, player->m_pos, &size, 0.0f);
    }

    // Loads the builder's file and makes its entities as the factory does.
    void Load(datakit::sample::LevelBuilder const& level) {
        datakit::Bytes bytes = level.EntityFile();
        file.reset(new KeldaFile());
        BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
        ASSERT_TRUE(file->Load(s));
        int n = file->GetEntityCount();
        table.assign(n, nullptr);
        game->m_entities = table.data();
        game->m_entityTableSize = n;
        paths->m_entities = table.data();
        paths->m_groupCount = file->m_groupCount;
        paths->m_groups = file->m_groups;
        using namespace datakit::sample;
        for (int i = 0; i < n; ++i) {
            int t = file->GetTemplateId(i);
            if (t == TPL_TRIGGER) table[i] = new ::Trigger(file.get(), i);
            if (t == TPL_SHOW_HIDE) table[i] = new TriggerShowHide(file.get(), i);
            if (t >= TPL_FIRST_WAYPOINT && t <= TPL_LAST_WAYPOINT) {
                if (KeldaParams::Bool(file.get(), i, 32)) delete new ::Waypoint(file.get(), i);
                else table[i] = new ::Waypoint(file.get(), i);
            }
        }
    }

    template <typename T>
    T* At(int i) { return static_cast<T*>(table[i]); }

    // One frame of updates. A script pass sets the current-script globals, so a frame in
    // which they are set again ran a pass: it is counted, with the entity that ran it.
    void Frame() {
        ResetCurrentScript();
        for (Entity* e : table) if (e != nullptr) e->Update();
        ++game->m_frameCounter;
        if (m_currentScriptState != nullptr) {
            ++passes;
            ++passesBy[m_currentScriptEntity];
            lastRunner = m_currentScriptEntity;
        }
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<TestSoldier> player;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<KeldaFile> file;
    std::vector<Entity*> table;
    int passes = 0;                  // frames that ran a script pass
    std::map<Entity*, int> passesBy; // those frames, by the entity that ran the pass
    Entity* lastRunner = nullptr;    // the entity of the last such pass
};
