// The level's states: the order of the in-play update, the won level's fade and saves, the death screen's delay, the red
// overlay in play, the pause, the way from the loading page into play and the cut-scene skip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/CheckPointData.h"
#include "game/entities/MC.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/net/NetworkGame.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "platform/BufferStream.h"
#include "tests/support/MainFixture.h"
#include "tools/datakit/formats/GuiLayoutWriter.h"

namespace {

class EnteringNetworkGame : public NetworkGame {
public:
    void OnPlayerEnteredGame(int a, int b) override {
        ++calls;
        args[0] = a;
        args[1] = b;
    }
    int calls = 0;
    int args[2] = {0, 0};
};

std::vector<std::string> s_steps;

// A level entity that notes, when updated, what the in-play update has done so far.
class StepRecorder : public Entity {
public:
    explicit StepRecorder(char const* name) : m_name(name) {}
    void Update() override {
        Main& game = *Entity::m_game;
        s_steps.push_back(m_name + ": prompt " + std::to_string(game.m_player->m_actionPrompt) + ", warning " +
                          std::to_string(game.m_grenadeWarning) + ", countdown " +
                          std::to_string(game.m_countdownTime));
    }
    std::string m_name;
};

const ScriptBody kCountdownBody = {nullptr, 0, 0, 0, "countdown"};

class PlayStates : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->m_cinematicMgr = &cinematic;
    }
    void TearDown() override {
        game->m_cinematicMgr = nullptr;
        game->m_player = nullptr;
        game->m_mc = nullptr;
        game.reset();
        MainTest::TearDown();
    }
    // The state entered the way setState does it, without the previous state's EXIT.
    void Enter(int state) {
        game->m_state = state;
        game->m_stateStep = Main::STEP_INIT;
        game->Update();
        game->m_stateStep = Main::STEP_UPDATE;
    }
    void Tap() {
        game->pointerPressed(0, 240, 160);
        game->pointerReleased(0, 240, 160);
    }
    // The pages' tap areas: area 2 of the loading layout (the whole screen) and the death
    // screen's continue area 14 of the HUD layout, at the tap's point.
    void GiveTapAreas() {
        game->m_guiLevels = new GUILevel*[Main::kGuiScreens]();
        for (int n = 0; n < Main::kGuiScreens; ++n) game->m_guiLevels[n] = new GUILevel();
        std::vector<datakit::GuiItem> loading(3, datakit::GraphItem(0, 0, 0, 0));
        loading[2] = datakit::TouchArea(0, 0, 480, 320);
        std::vector<datakit::GuiItem> hud(17, datakit::GraphItem(0, 0, 0, 0));
        hud[14] = datakit::TouchArea(0, 0, 480, 320);
        Load(SCREEN_LOADING, loading);
        Load(SCREEN_HUD, hud);
    }
    void Load(int screen, std::vector<datakit::GuiItem> const& items) {
        datakit::Bytes bytes = datakit::GuiLayout(items);
        BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
        game->m_guiLevels[screen]->LoadFromFile(in, static_cast<int>(bytes.size()));
    }
    // A level whose next level is none (lastLevel) or another one.
    int LevelWithNext(bool lastLevel) {
        for (int slot = 0; slot < SaveFileFormat::kLevelFlags; ++slot) {
            int const id = Main::levelMapping[slot];
            if ((game->GetNextLevelId(id) < 0) == lastLevel) return id;
        }
        return -1;
    }

    std::unique_ptr<RecordingMain> game;
    CinematicMgr cinematic;
};

// The manned jeep, then the level's updatables, see the frame's prompt and grenade-warning
// resets done; the countdown runs after them.
TEST_F(PlayStates, InPlayUpdateOrder) {
    Main* const keptGame = Entity::m_game;
    Entity::m_game = game.get();
    MC soldier;
    StepRecorder jeep("jeep"), updatable("updatable");
    Entity* entities[1] = {&jeep};
    game->m_entities = entities;
    game->m_entityTableSize = 1;
    soldier.m_mgJeep = 0;
    soldier.m_actionPrompt = 7;
    game->m_player = &soldier;
    game->m_mc = &soldier;
    game->m_pathManager = new PathManager();
    game->m_pathManager->m_updatables = new Entity*[PathManager::kMaxUpdatables]();
    game->m_pathManager->m_updatables[0] = &updatable;
    game->m_pathManager->m_updatableCount = 1;
    const ScriptBody* const bodies[1] = {&kCountdownBody};
    RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, bodies, 1);
    game->m_countdownScript = 0;
    game->m_countdownTime = 0;
    game->m_grenadeWarning = 1;
    game->m_frameTime = 40;
    game->m_state = GS_PLAY;
    game->m_stateStep = Main::STEP_UPDATE;
    s_steps.clear();

    game->UpdatePlay();
    std::vector<std::string> const expected = {
        "jeep: prompt -1, warning 2, countdown 0",
        "updatable: prompt -1, warning 2, countdown 0",
    };
    EXPECT_EQ(expected, s_steps);
    EXPECT_EQ(-40, game->m_countdownTime);
    EXPECT_TRUE(game->m_scriptStates[0]->isFinished()) << "the countdown script ran its one pass";

    Trigger::InitLevelScripts(0);
    game->m_countdownScript = -1;
    delete game->m_pathManager;
    game->m_pathManager = nullptr;
    game->m_entities = nullptr;
    game->m_entityTableSize = 0;
    Entity::m_game = keptGame;
}

TEST_F(PlayStates, TheWonLevelFadesFor50UpdatesThenSavesAndMovesOn) {
    for (bool lastLevel : {true, false}) {
        SCOPED_TRACE(lastLevel ? "last level" : "a next level");
        int const level = LevelWithNext(lastLevel);
        ASSERT_GE(level, 0);
        int const next = game->GetNextLevelId(level);
        game->m_levelId = level;
        Enter(GS_PLAY);
        game->m_redOverlay = 0.3f;
        game->m_missionCompleted = true;
        game->Update();
        ASSERT_EQ(GS_LEVEL_WON, game->m_state);
        EXPECT_EQ(0.0f, game->m_redOverlay);

        for (int i = 1; i < 50; ++i) game->Update();
        EXPECT_EQ(GS_LEVEL_WON, game->m_state) << "49 updates";
        EXPECT_LT(game->m_redOverlay, 1.0f);
        game->Update();
        EXPECT_EQ(lastLevel ? GS_END_SCREEN : GS_STATISTICS, game->m_state) << "the 50th update changes state";
        EXPECT_EQ(next, game->m_continueLevelId);
        EXPECT_EQ(next, game->m_savedLevelId);
        EXPECT_EQ(-3, game->m_savedCheckpointId);
        if (!lastLevel) {
            EXPECT_TRUE(game->IsLevelUnlocked(game->GetLevelIndex(next)));
        }
        game->m_missionCompleted = false;
    }
}

// A mission opened by the campaigns page's hidden sequence, once an earlier win has set the
// level list's locks, goes on to the next mission in campaign order when won.
TEST_F(PlayStates, AMissionOpenedByTheHiddenSequenceGoesOnToTheNext) {
    game->UnlockLevel(0, true);
    game->UnlockLevel(1, true);
    game->UpdateMenuLevelFlags();  // as the end of level 1 leaves it
    for (int i = 0; i < Main::kCheatDigits; ++i) game->UpdateCheats(Main::_cheatCodes[i]);
    ASSERT_TRUE(game->m_cheatActive);
    int const level = Main::levelMapping[6];  // mission 5
    game->m_levelId = level;
    Enter(GS_PLAY);
    game->m_missionCompleted = true;
    for (int i = 0; i < 51 && game->m_state != GS_STATISTICS && game->m_state != GS_END_SCREEN; ++i) game->Update();
    EXPECT_EQ(GS_STATISTICS, game->m_state) << "not the campaign's end";
    EXPECT_EQ(Main::nextLevelMapping[6], game->m_continueLevelId);
    game->m_missionCompleted = false;
    for (int slot = 0; slot < SaveFileFormat::kLevelFlags; ++slot) game->UnlockLevel(slot, slot == 0);
    game->UpdateMenuLevelFlags();
    Main::ResetMenuItems();
}

TEST_F(PlayStates, EndPagesMoveOnWithATap) {
    GiveTapAreas();
    game->m_statsRow = 6;
    game->m_statsPage = 21;
    game->m_levelId = LevelWithNext(false);
    Enter(GS_END_SCREEN);
    game->Update();
    EXPECT_EQ(GS_END_SCREEN, game->m_state);
    Tap();
    game->Update();
    EXPECT_EQ(GS_STATISTICS, game->m_state);
    Tap();
    game->Update();
    EXPECT_EQ(GS_NEXT_LEVEL, game->m_state);
}

// The level's data goes a share a turn while the statistics page shows; leaving the page
// at once frees the rest, and a later full unload frees nothing twice. The level holds
// something in each of the first three shares (a share with nothing left takes no turn).
TEST_F(PlayStates, TheStatisticsPageFreesTheLevelAShareATurn) {
    GiveTapAreas();
    game->m_statsRow = 6;
    game->m_statsPage = 21;
    game->m_levelId = LevelWithNext(false);
    for (bool leaveAtOnce : {false, true}) {
        SCOPED_TRACE(leaveAtOnce ? "left at once" : "stayed");
        game->m_pathManager = new PathManager();
        game->m_actorDefinitions = new ActorData*[1]();
        game->m_actorDefinitionCount = 0;
        game->m_sceneMgr = new SceneMgr();
        Enter(GS_STATISTICS);
        EXPECT_NE(nullptr, game->m_sceneMgr) << "the scene is not freed with the first share";
        if (leaveAtOnce) {
            Tap();
            game->Update();
            EXPECT_EQ(GS_NEXT_LEVEL, game->m_state);
        } else {
            EXPECT_EQ(nullptr, game->m_pathManager);
            game->Update();
            EXPECT_EQ(nullptr, game->m_actorDefinitions);
            EXPECT_NE(nullptr, game->m_sceneMgr);
            game->Update();
            EXPECT_EQ(GS_STATISTICS, game->m_state);
        }
        EXPECT_EQ(nullptr, game->m_sceneMgr);
        game->UnloadLevelData();  // (loading the next level) nothing is freed twice
    }
    EXPECT_EQ(-1, game->m_unloadShare) << "nothing left once the page was left";
}

TEST_F(PlayStates, TheDeathScreenAnswersAfter20UpdatesAndPlayClearsTheOverlay) {
    GiveTapAreas();
    MC soldier;
    game->m_player = &soldier;
    game->m_mc = &soldier;
    Enter(GS_PLAYER_DEAD);
    game->m_redOverlay = 0.0f;
    for (int i = 1; i <= 19; ++i) {
        Tap();
        game->Update();
        ASSERT_EQ(GS_PLAYER_DEAD, game->m_state) << "update " << i;
    }
    Tap();
    game->Update();
    ASSERT_EQ(GS_PLAY, game->m_state) << "the 20th update runs the death screen";
    EXPECT_EQ(0.5f, game->m_redOverlay) << "leaving 58";

    // In play the spawned actor (state 22, alive again) takes the overlay down by 0.2 an update.
    soldier.m_state = 22;
    soldier.m_life = 100;
    float const expected[] = {0.3f, 0.1f, 0.0f};
    for (float want : expected) {
        game->Update();
        EXPECT_NEAR(want, game->m_redOverlay, 1e-5f);
    }
}

TEST_F(PlayStates, ASinglePlayerPauseFreezesTheLevel) {
    Enter(GS_PAUSE);
    game->m_missionCompleted = true;
    game->m_redOverlay = 0.3f;
    game->Update();
    EXPECT_EQ(GS_PAUSE, game->m_state) << "single player: nothing advances";
    EXPECT_EQ(0.3f, game->m_redOverlay);

    game->m_multiplayerMode = 2;  // in a match the world goes on
    game->Update();
    EXPECT_EQ(GS_LEVEL_WON, game->m_state);
    game->m_multiplayerMode = 0;
}

TEST_F(PlayStates, AClientTapEntersTheMatchWithoutASnapshot) {
    auto* network = new EnteringNetworkGame();
    delete game->m_networkGame;
    game->m_networkGame = network;
    game->m_networkComms = network;
    game->m_multiplayerMode = 2;
    Enter(GS_LEVEL_READY);
    game->UpdateSkipLoading(false);
    EXPECT_EQ(GS_PLAY, game->m_state);
    EXPECT_EQ(1, network->calls);
    EXPECT_EQ(-1, network->args[0]);
    EXPECT_EQ(-1, network->args[1]);
    EXPECT_EQ(-1, game->m_checkpointData->m_checkpointId) << "no level-start snapshot";
    EXPECT_EQ(-1, game->m_checkpointData->m_levelId);

    // The online host does neither; outside 45 without force nothing happens.
    network->m_isHost = true;
    network->m_isLocal = false;
    game->m_multiplayerMode = 1;
    game->UpdateSkipLoading(false);
    EXPECT_EQ(1, network->calls) << "state 20, not forced";
    game->UpdateSkipLoading(true);
    EXPECT_EQ(1, network->calls) << "the online host";
    game->m_multiplayerMode = 0;
}

TEST_F(PlayStates, TheBriefingTapStartsLoading) {
    Enter(GS_BRIEFING);
    game->UpdateSkipLoading(false);
    EXPECT_EQ(GS_LEVEL_LOADING, game->m_state);
}

TEST_F(PlayStates, ACutSceneWithoutEndStopsSkipping) {
    Enter(GS_PLAY);
    game->m_frameTime = 17;
    for (int skipScript : {-2, -1}) {
        cinematic.m_running = true;  // never reports its end
        cinematic.m_skipScript = skipScript;
        game->UpdateSkipCinematic();
        EXPECT_EQ(17, game->m_frameTime) << "the frame time comes back";
        EXPECT_FALSE(cinematic.m_stepping);
        EXPECT_FALSE(cinematic.m_skipping);
    }
    cinematic.m_running = false;
}

}  // namespace
