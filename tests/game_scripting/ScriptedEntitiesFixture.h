#pragma once
// A level of scripted entities built from data-kit records: the entity table is filled as
// the entity factory fills it (a child waypoint is made, joins its parent and is dropped),
// the file's link groups go to the registry, and a controlled soldier stands as a small
// cylinder. Trigger and waypoint bodies are the test's own.
#include <memory>
#include <vector>

#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/TriggerShowHide.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/ScriptRecords.h"

class TestSoldier : public MCActor {
public:
    TestSoldier() : MCActor(KIND_SOLDIER, 999) {}
    void RenderCrossHair(bool) override {}
};

// A body of a given length that keeps its own time, so its runs do not depend on the
// timeline's pass rules: it finishes in the pass in which its time reaches `length`.
struct TimedBody {
    static int length;   // msec
    static int frameMs;  // msec added per pass
    static int passes;
    static Entity* lastEntity;
    static void Pass(ScriptState* s) {
        ++passes;
        if (s->m_state != ScriptState::STATE_RUNNING) {
            s->m_state = ScriptState::STATE_RUNNING;
            s->m_time = 0;
        } else {
            s->m_time += frameMs;
        }
        if (s->m_time >= length) s->m_state = ScriptState::STATE_FINISHED;
    }
    static void Trigger(Entity* e, ScriptState* s) {
        lastEntity = e;
        Pass(s);
    }
    static void Waypoint(Entity* e, Actor*, ScriptState* s) {
        lastEntity = e;
        Pass(s);
    }
};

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
        TimedBody::length = 0;
        TimedBody::frameMs = 40;
        TimedBody::passes = 0;
        TimedBody::lastEntity = nullptr;
    }
    void TearDown() override {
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
            if (t == kTplTrigger) table[i] = new ::Trigger(file.get(), i);
            if (t == kTplShowHide) table[i] = new TriggerShowHide(file.get(), i);
            if (t >= kTplWaypointFirst && t <= kTplWaypointLast) {
                if (KeldaParams::Bool(file.get(), i, 32)) delete new ::Waypoint(file.get(), i);
                else table[i] = new ::Waypoint(file.get(), i);
            }
        }
    }

    template <typename T>
    T* At(int i) { return static_cast<T*>(table[i]); }

    void Frame() {
        for (Entity* e : table) if (e != nullptr) e->Update();
        ++game->m_frameCounter;
    }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<TestSoldier> player;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<KeldaFile> file;
    std::vector<Entity*> table;
};
