// Level loading steps, level set-up and the multiplayer start of a loaded level.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/TextureMgr.h"
#include "game/entities/Entity.h"
#include "game/entities/LevelInitData.h"
#include "game/gui/Menu.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "game/scene/SceneMgr.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "game/scripting/PathManager.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/SampleActors.h"

namespace {

// Order log for SetupLevel, kept at file scope so that the entities can write to it without a
// pointer to the fixture; SetUp clears it, so a test compares only its own calls.
std::vector<std::string> s_calls;

// Neither override calls its base, so initialising one of these leaves nothing behind but a line
// in s_calls with its own index.
struct RecordedEntity : Entity {
    explicit RecordedEntity(int i) : index(i) {}
    void Init() override { s_calls.push_back("init " + std::to_string(index)); }
    void AttachToVisBox() override { s_calls.push_back("attach " + std::to_string(index)); }
    int index;
};

// Stands in for the session: it keeps the signal ids in the order sent and drops the other three
// arguments, and a disconnect is only counted and reported as done.
struct RecordedSession : NetworkGame {
    void SendGameSignal(int id, int, int, int) override { signals.push_back(id); }
    bool DisconnectClient() override {
        ++disconnects;
        return true;
    }
    std::vector<int> signals;
    int disconnects = 0;
};

class LevelLoadTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        s_calls.clear();
        game = new RecordingMain();
    }
    // The game goes before the base fixture is torn down. Anything a test lent it from its own
    // stack is already gone by now, so each test has to take such pointers back itself.
    void TearDown() override {
        delete game;
        MainTest::TearDown();
    }
    // Runs steps until m_loadStep reaches the given step (not run).
    void RunUntil(int step) {
        // A step may keep its number for several calls, so the loop watches m_loadStep and doesn't
        // count calls. The guard ends a load that stops advancing, and the assertions after the
        // call then fail. A step already reached runs nothing.
        for (int guard = 0; game->m_loadStep < step && guard < 2000; ++guard) game->LoadLevel(1);
    }
    void WriteDefinitions() {
        // The definitions are the archive's second entry; the first is only an empty place holder
        // that keeps them at index 1.
        m_dir.WriteBin("cdef", datakit::Archive({datakit::Bytes{}, datakit::SampleActorDefinitionsFile()}));
    }
    RecordingMain* game = nullptr;
};

// Each predicate is asked about levels 0 to 19, so a level missing from its row must give false.
// Rows may overlap: level 14 belongs to the Jp, LastJp and JpMP rows at once.
TEST(LevelRegions, PredicatesByLevelId) {
    struct Row {
        bool (*predicate)(int);
        std::vector<int> levels;
    } rows[] = {
        {Main::IsPrologueLevel, {1}},         {Main::IsSicilyLevel, {2, 3, 4}},
        {Main::IsEuropeLevel, {5, 6, 11, 12}}, {Main::IsAfricaLevel, {8, 9}},
        {Main::IsJpLevel, {1, 10, 13, 14}},   {Main::IsLastJpLevel, {10, 13, 14}},
        {Main::IsJpMPLevel, {14}},            {Main::IsAfricaMPLevel, {18}},
    };
    for (auto const& row : rows) {
        for (int level = 0; level <= 19; ++level) {
            bool expected = false;
            for (int l : row.levels) expected = expected || l == level;
            EXPECT_EQ(expected, row.predicate(level)) << "level " << level;
        }
    }
}

// Tries both sides of the range: 24 and -1 must leave the flags alone, while 23, the last valid
// index, sets its flag until UnloadCameras clears it.
TEST_F(LevelLoadTest, RequestCameraIgnoresIndicesOutsideTheFlags) {
    game->RequestCamera(24);
    game->RequestCamera(-1);
    for (bool f : game->m_requestedCameras) EXPECT_FALSE(f);
    game->RequestCamera(23);
    EXPECT_TRUE(game->m_requestedCameras[23]);
    game->UnloadCameras();
    EXPECT_FALSE(game->m_requestedCameras[23]);
}

// An empty manager has no texture left to load, so one call at step 31 jumps to 545 and doesn't
// count through the steps between.
TEST_F(LevelLoadTest, TexturesAllLoadedOnTheFirstTextureStepGoStraightTo545) {
    TextureMgr textures;
    game->m_textureMgr = &textures;
    game->m_loadStep = 31;
    EXPECT_FALSE(game->LoadLevel(1));
    EXPECT_EQ(545, game->m_loadStep);
    // The manager dies with this test's body, before TearDown deletes the game, so the game must
    // not keep the pointer.
    game->m_textureMgr = nullptr;
}

TEST_F(LevelLoadTest, LevelWithoutSceneEntryGoesBackToTheMenus) {
    // The archive can be read but holds only id 2, so loading level 1 finds no entry at step 15.
    m_dir.WriteBin("l", datakit::ArchiveWithIds({{2, datakit::Bytes{0, 0, 0, 0}}}));
    RunUntil(15);
    // Shows that the path manager was there before the failing step, so the null below means it
    // was released, not that it was never made.
    ASSERT_NE(nullptr, game->m_pathManager);
    EXPECT_FALSE(game->LoadLevel(1));
    EXPECT_EQ(nullptr, game->m_sceneMgr);
    EXPECT_EQ(nullptr, game->m_pathManager);
    EXPECT_EQ(10, game->m_nextState);
}

// Definitions the level cannot be played with are refused at their step, before any entity
// is made, with the message box over the menus the load returns to.
TEST_F(LevelLoadTest, LevelWhoseDefinitionsCannotBeReadGoesBackToTheMenusWithAMessage) {
    std::vector<datakit::ActorDefinition> const sample = datakit::SampleActorDefinitions();
    std::vector<datakit::ActorDefinition> noPlayerFirst = sample;
    noPlayerFirst[0].templateId = 1;
    std::vector<datakit::ActorDefinition> tooFew(sample.begin(), sample.begin() + 16);
    datakit::Bytes const good = datakit::ActorDefinitionsFile(sample);
    struct Case {
        char const* what;
        bool archive;
        datakit::Bytes entry;
    } const cases[] = {
        {"no archive", false, {}},
        {"empty entry", true, {}},
        {"cut short", true, datakit::Bytes(good.begin(), good.begin() + good.size() - 7)},
        {"record 0 is not the player's", true, datakit::ActorDefinitionsFile(noPlayerFirst)},
        {"16 definitions", true, datakit::ActorDefinitionsFile(tooFew)},
    };
    m_dir.WriteBin("l", datakit::ArchiveWithIds({{1, datakit::SceneBytes(datakit::SceneImage{})}}));
    if (game->m_menu == nullptr) game->m_menu = new Menu();  // as the boot makes it
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the archive the case before left on disk; otherwise a case that writes none
        // would read the old one.
        std::remove(m_dir.BinPath("cdef").c_str());
        if (c.archive) m_dir.WriteBin("cdef", datakit::Archive({datakit::Bytes{}, c.entry}));
        // The popup is closed and m_nextState set to -1 so that the message and the state 10
        // checked below can only come from this case.
        game->m_menu->ExitPopup();
        game->m_nextState = -1;
        game->m_loadStep = 0;
        // Stops with step 18 still to run: that is the step that reads the definitions, and the
        // scene is already loaded by then.
        RunUntil(18);
        ASSERT_NE(nullptr, game->m_sceneMgr);
        EXPECT_FALSE(game->LoadLevel(1));
        EXPECT_EQ(10, game->m_nextState);
        EXPECT_EQ(nullptr, game->m_sceneMgr);
        EXPECT_EQ(nullptr, game->m_definitionsFile);
        EXPECT_EQ(nullptr, game->m_entities);
        EXPECT_EQ(Menu::POPUP_FADE_IN, game->m_menu->GetPopupState());
        EXPECT_EQ(1900, game->m_menu->GetPopupTextId());
    }
    // The sample's definitions pass the step.
    m_dir.WriteBin("cdef", datakit::Archive({datakit::Bytes{}, good}));
    game->m_menu->ExitPopup();
    game->m_nextState = -1;
    game->m_loadStep = 0;
    RunUntil(19);
    EXPECT_EQ(19, game->m_loadStep);
    EXPECT_EQ(-1, game->m_nextState);
    EXPECT_EQ(static_cast<int>(sample.size()), game->m_actorDefinitionCount);
    // Still the state ExitPopup left it in: no new message was opened.
    EXPECT_EQ(Menu::POPUP_FADE_OUT, game->m_menu->GetPopupState());
}

TEST_F(LevelLoadTest, LevelWithoutSettingsGoesBackToTheMenusAfterTheEntities) {
    WriteDefinitions();
    m_dir.WriteBin("l", datakit::ArchiveWithIds({{1, datakit::SceneBytes(datakit::SceneImage{})}}));
    // An empty scene makes no entity that could bring settings, so the load gets as far as step 22
    // and gives up there, after the scene and the effect objects exist.
    RunUntil(22);
    ASSERT_NE(nullptr, game->m_sceneMgr);
    ASSERT_NE(nullptr, game->m_effectObjectMgr);
    EXPECT_FALSE(game->LoadLevel(1));
    EXPECT_EQ(nullptr, game->m_sceneMgr);
    EXPECT_EQ(nullptr, game->m_effectObjectMgr);
    EXPECT_EQ(10, game->m_nextState);
}

// The whole sequence twice: step 0 frees the first load (the leak checker sees the rest).
TEST_F(LevelLoadTest, LoadingTheSameLevelTwiceStartsClean) {
    WriteDefinitions();
    m_dir.WriteBin("l", datakit::ArchiveWithIds({{1, datakit::SceneBytes(datakit::SceneImage{})}}));
    for (int pass = 0; pass < 2; ++pass) {
        game->m_loadStep = 0;
        // Stops just before the step that refuses a level without settings, so they can be put in
        // by hand. On the second pass this also runs step 0 over the level the first pass left
        // loaded.
        RunUntil(22);
        // The level's entities own their settings; the unload at step 0 frees them.
        auto* settings = new LevelInitData(nullptr, 0);
        settings->m_fogEnabled = true;
        settings->m_fogEnd = 300;
        game->m_levelSettings = settings;
        bool done = false;
        for (int guard = 0; !done && guard < 2000; ++guard) done = game->LoadLevel(1);
        ASSERT_TRUE(done) << "pass " << pass;
        EXPECT_EQ(557, game->m_loadStep);
        EXPECT_NE(nullptr, game->m_renderList);
        EXPECT_NE(nullptr, game->m_messageSystem);
        EXPECT_EQ(nullptr, game->m_sceneMgr->m_objIdxToResId);
        EXPECT_TRUE(game->m_fogOn);  // the settings' fog, from set-up at step 553
        EXPECT_EQ(300.0f, game->m_fogEnd);
    }
    // An objective on one of the level's entities goes with the level, before the next
    // level's first update could read the freed entity through it.
    Objective::AddObjective(0, 0, 0, 5);
    ASSERT_EQ(1, Objective::s_objectivesCount);
    game->UnloadLevelData();
    EXPECT_EQ(nullptr, game->m_renderList);
    EXPECT_EQ(nullptr, game->m_levelSettings);
    EXPECT_EQ(0, Objective::s_objectivesCount);
}

TEST_F(LevelLoadTest, SetupInitialisesEntitiesLastToFirstEveryTime) {
    RecordedEntity a(0), b(1);
    // The gap in the middle must be skipped. The log shows each entity's own index, not its slot:
    // b sits in slot 2 but is logged as 1, and comes first because the table is walked from its
    // end.
    Entity* table[3] = {&a, nullptr, &b};
    game->m_entities = table;
    game->m_entityTableSize = 3;
    game->m_pendingControlSwitch = true;
    game->SetupLevel();
    game->SetupLevel();
    std::vector<std::string> once = {"init 1", "attach 1", "init 0", "attach 0"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(twice, s_calls);
    EXPECT_FALSE(game->m_pendingControlSwitch);
    EXPECT_EQ(1.0f, game->m_timeScale);
    // The table and its entities are on this test's stack, so the game has to let go of them
    // before it is deleted.
    game->m_entities = nullptr;
    game->m_entityTableSize = 0;
}

TEST_F(LevelLoadTest, ClientWaitsForTheClockThenLeavesAfter10Seconds) {
    RecordedSession session;
    NetworkGame* own = game->m_networkGame;
    game->m_networkGame = &session;
    game->m_multiplayerMode = 2;
    session.m_connected = true;
    session.m_syncRequested = true;
    // Starts at the last step, where a client waits for the host; a false return leaves the step
    // number as it is, so the next call comes back here.
    game->m_loadStep = 557;
    EXPECT_FALSE(game->LoadLevel(1));
    EXPECT_EQ(557, game->m_loadStep);  // run again next frame
    EXPECT_EQ(std::vector<int>{17}, session.signals);
    Clock::Advance(10000);
    // The limit must be passed, not just reached: at exactly 10000 ms the client still waits, and
    // at 10001 ms it disconnects and the load returns true.
    EXPECT_FALSE(game->LoadLevel(1));
    Clock::Advance(1);
    EXPECT_TRUE(game->LoadLevel(1));
    EXPECT_EQ(1, session.disconnects);
    // Three calls, one signal: the waiting calls don't send it again.
    EXPECT_EQ(std::vector<int>{17}, session.signals);

    // Clocks agree but no initial waypoint arrives: the same limit from the signal time.
    session.m_clockSynced = true;
    session.m_initialWaypointSet = false;
    // Starts the wait afresh from the present clock; with the old time the limit would already be
    // over and the first call would not wait.
    session.m_syncRequestTime = Clock::Ticks();
    EXPECT_FALSE(game->InitLevelMultiplayer());
    Clock::Advance(10001);
    EXPECT_TRUE(game->InitLevelMultiplayer());
    EXPECT_EQ(2, session.disconnects);
    game->m_networkGame = own;
    game->m_multiplayerMode = 0;
}

TEST_F(LevelLoadTest, HostStartsAndSendsItsSpawnSignal) {
    RecordedSession session;
    session.m_isHost = true;
    session.m_isHost = true;
    NetworkGame* own = game->m_networkGame;
    game->m_networkGame = &session;
    game->m_multiplayerMode = 1;
    // Unlike the client, the host doesn't wait: the first call already returns true, with signal
    // 20 as the only one sent.
    EXPECT_TRUE(game->InitLevelMultiplayer());
    EXPECT_EQ(std::vector<int>{20}, session.signals);
    EXPECT_TRUE(session.m_hostStarted);
    // Puts the game's own session back before the local one goes out of scope.
    game->m_networkGame = own;
    game->m_multiplayerMode = 0;
}

}  // namespace
