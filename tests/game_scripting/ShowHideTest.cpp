// Show-hide volumes: the list is applied when the player enters, never on leaving.
#include <gtest/gtest.h>

#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "ScriptedEntitiesFixture.h"
#include "game/entities/EntityTemplates.h"

namespace {

using datakit::sample::LevelBuilder;
using datakit::sample::ShowHideParams;
using datakit::sample::ShowHideSpec;

// Checks a volume that writes a hide byte into listed scene objects on the update where the player
// comes inside. Each test builds a one-record level through Make, sets the bytes by hand, moves
// the player and calls Update directly, so no frame loop is involved. The scene holds three
// objects, and the trigger reaches them through the game object, so the scene has to be attached
// before the first update.
class ShowHideTest : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        scene.reset(new SceneMgr());
        scene->m_objIdxToResId = ids;
        for (int k = 0; k < 3; ++k) ASSERT_NE(nullptr, scene->RequestObjectIdx(1));
        game->m_sceneMgr = scene.get();
    }
    void TearDown() override {
        game->m_sceneMgr = nullptr;
        scene->m_objIdxToResId = nullptr;  // the test's own table
        scene.reset();                     // its objects use the game object
        ScriptedLevel::TearDown();
    }
    TriggerShowHide* Make(ShowHideSpec s) {
        // The extent puts a player at the origin inside, while x = 900 and the fixture's starting
        // 5000, 5000 are outside.
        s.box.extent = {{200, 200, 300}};
        LevelBuilder level(1);
        level.AddRecord(TPL_SHOW_HIDE, ShowHideParams(s));
        Load(level);
        return At<TriggerShowHide>(0);
    }
    unsigned char Byte(int k) { return scene->m_objects[k]->m_triggerHide; }
    void SetBytes(unsigned char v) {
        for (int k = 0; k < 3; ++k) scene->m_objects[k]->m_triggerHide = v;
    }

    short ids[SceneMgr::kSceneModels] = {};
    std::unique_ptr<SceneMgr> scene;
};

// Show writes 0; hide 1, or 3 with the keep flag; indices the scene lacks are skipped.
TEST_F(ShowHideTest, EntryWritesTheListsByteOnce) {
    // Each start value differs from the written one, so a missed write shows. Mode 7 expects 0,
    // the same as show.
    struct Case { int mode; bool flag; unsigned char start, written; } const cases[] = {
        {0, false, 1, 0}, {0, true, 3, 0}, {1, false, 0, 1}, {1, true, 0, 3}, {7, false, 1, 0},
    };
    for (Case const& c : cases) {
        ShowHideSpec s;
        s.mode = c.mode;
        s.keepFlag = c.flag;
        s.objects = {0, 2, -1, 5000};
        TriggerShowHide* v = Make(s);
        SetBytes(c.start);
        PlacePlayer(0, 0);  // standing inside at level start
        v->Update();
        EXPECT_EQ(c.written, Byte(0)) << c.mode << c.flag;
        EXPECT_EQ(c.written, Byte(2));
        EXPECT_EQ(c.start, Byte(1)) << "not listed";

        // Putting the start value back makes a second write visible, whether it came from staying
        // inside or from leaving.
        SetBytes(c.start);
        v->Update();  // still inside
        PlacePlayer(900, 0);
        v->Update();  // leaving
        EXPECT_EQ(c.start, Byte(0));
        PlacePlayer(0, 0);
        v->Update();  // entering again
        EXPECT_EQ(c.written, Byte(0));
        // Load overwrites the table's pointers without deleting them, so the old trigger goes
        // first. Nulling the slot keeps TearDown from deleting it twice.
        for (Entity*& e : table) { delete e; e = nullptr; }
    }
}

TEST_F(ShowHideTest, CountIsKeptWithinTheRecord) {
    ShowHideSpec s;
    s.objects = {1};
    s.countField = 1000;
    TriggerShowHide* v = Make(s);
    EXPECT_EQ(datakit::sample::kShowHideSlots, v->m_objectCount);
    // A negative count must come out as 0, and the entry below then runs with an empty list.
    s.countField = -4;
    for (Entity*& e : table) { delete e; e = nullptr; }
    v = Make(s);
    EXPECT_EQ(0, v->m_objectCount);
    PlacePlayer(0, 0);
    v->Update();
}

// Saved while inside: after loading, standing still applies nothing.
TEST_F(ShowHideTest, NotAppliedAgainAfterACheckpointInside) {
    ShowHideSpec s;
    s.mode = 1;
    s.objects = {0};
    TriggerShowHide* v = Make(s);
    PlacePlayer(0, 0);
    v->Update();
    unsigned char buffer[64] = {};
    BufferStream out(2, sizeof buffer, buffer);
    v->SaveState(&out);
    EXPECT_EQ(12, out.Tell());  // entity block and the inside flag

    // Built from the same record but kept out of the table, so TearDown does not delete this
    // local.
    TriggerShowHide loaded(file.get(), 0);
    BufferStream in(1, out.Tell(), buffer);
    loaded.LoadState(&in);
    EXPECT_TRUE(loaded.m_inside);
    // A repeated hide would turn this 0 into 1.
    SetBytes(0);
    loaded.Update();
    EXPECT_EQ(0, Byte(0));
}

}  // namespace
