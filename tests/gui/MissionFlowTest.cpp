// The loading page's tap and pulsing prompt, the cut-scene skip, the death screen's choices
// and multiplayer respawn, the online pages' lost-connection check and the HUD indicators.
#include <gtest/gtest.h>

#include "game/net/CSkarnet.h"
#include "engine/Math.h"
#include "game/entities/MC.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "platform/Clock.h"
#include "tests/gui/GuiFixture.h"

using datakit::GraphItem;
using datakit::TouchArea;

namespace {

// Runs the game's per-frame update functions on a small HUD and loading layout, with touches
// injected for one frame at a time, and checks the state, menus and timers they leave behind.
// Where a test needs a network session, it puts a counting one of its own into the game; that
// object lives on the stack, so the game's own session must be back in place before it goes. Each
// TapFrame or IdleFrame is one update, which lets a test tell what a single update does. The last
// tests step the HUD timers directly through the two frame times, real and scaled.
class CountingNetworkGame : public NetworkGame {
public:
    bool DisconnectClient() override {
        ++disconnects;
        return true;
    }
    void SendGameSignal(int a, int b, int c, int d) override {
        signal[0] = a, signal[1] = b, signal[2] = c, signal[3] = d;
    }
    void InvertNPCAllyFlag() override { ++inversions; }
    int disconnects = 0;
    int inversions = 0;
    int signal[4] = {0, 0, 0, 0};
};

// A body of the other side for a faction change.
class Body : public MC {
public:
    // The template id is what the faction change looks for when it picks a body.
    explicit Body(int type) { m_templateId = type; }
};

class MissionFlow : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        std::vector<datakit::GuiItem> loading(7, GraphItem(0, 0, 0, 0));
        loading[2] = TouchArea(0, 0, 480, 320);
        loading[4] = datakit::TextBox(20, 270, 440, 30);
        SetLayout(SCREEN_LOADING, loading);
        std::vector<datakit::GuiItem> hud(23, GraphItem(0, 0, 0, 0));
        // The three areas lie one below the other: a tap at y 120 hits item 14 (continue), y 170
        // hits item 15 (restart) and y 220 hits item 16 (quit).
        hud[14] = TouchArea(0, 100, 100, 40);
        hud[15] = TouchArea(0, 150, 100, 40);
        hud[16] = TouchArea(0, 200, 100, 40);
        hud[22] = TouchArea(400, 0, 80, 40);
        SetLayout(SCREEN_HUD, hud);
        game->m_guiScreen = SCREEN_HUD;
        own = game->m_networkGame;
    }
    void TearDown() override {
        // A test that leaves early through a failed ASSERT skips its own restore, so it is done
        // here again before the game is torn down.
        game->m_networkGame = own;  // the game object's own session, which it deletes
        GuiTest::TearDown();
    }
    NetworkGame* own = nullptr;
    // One frame in which a finger lands and lifts at (x, y), running f in between.
    template <typename F>
    void TapFrame(int x, int y, F f) {
        // Both events are queued before Begin, so f sees the whole tap within a single frame.
        Press(0, x, y);
        Release(0, x, y);
        Begin();
        f();
        End();
    }
    template <typename F>
    void IdleFrame(F f) {
        Begin();
        f();
        End();
    }
};

TEST_F(MissionFlow, TheLoadingTextPulsesOverTwoSeconds) {
    MakeFonts();
    // The prompt is dark at odd seconds and full at even ones, so a cycle lasts 2000 ms; 1500 lies
    // halfway up, at 0.5.
    struct Case {
        int time;
        float alpha;
    } const cases[] = {{1000, 0.0f}, {3000, 0.0f}, {5000, 0.0f}, {2000, 1.0f}, {4000, 1.0f}, {1500, 0.5f}};
    for (Case const& c : cases) {
        ClearDrawn();
        game->m_gameTime = c.time;
        game->PaintIGLoading();
        ASSERT_FALSE(glyphSprites[0].drawn.empty());
        EXPECT_FLOAT_EQ(c.alpha, glyphSprites[0].drawn[0].alpha) << c.time;
        EXPECT_EQ("T170", Text(0));
        EXPECT_FLOAT_EQ(1.0f, glyphSprites[0].GetAlpha()) << "the font's opacity is put back";
    }
}

TEST_F(MissionFlow, TheLoadingTapStartsPlayUnlessAClientNeverReachedItsHost) {
    // Mode 0 is single player, 1 the host and 2 a client. A tap starts play in every case but the
    // last: a client without a connection closes its session once and goes back to loading the
    // menus.
    struct Case {
        char const* name;
        int mode;
        bool host, connected;
        int state, disconnects;
    } const cases[] = {
        {"single player", 0, false, false, GS_PLAY, 0},
        {"host", 1, true, false, GS_PLAY, 0},
        {"connected client", 2, false, true, GS_PLAY, 0},
        {"unconnected client", 2, false, false, GS_MENUS_LOADING, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CountingNetworkGame net;
        net.m_isHost = c.host;
        net.m_connected = c.connected;
        game->m_networkGame = &net;
        game->m_multiplayerMode = c.mode;
        game->m_state = GS_LEVEL_READY;
        // Item 2 is the tap area that covers the screen. It starts switched off, so the tap can
        // only count if the update turns it on before reading touches.
        L(SCREEN_LOADING)->SetParamValue(2, GUILevel::PARAM_KIND, GUILevel::KIND_OFF);  // switched on again
        TapFrame(240, 160, [&] { game->UpdateIGLoading(); });
        EXPECT_EQ(c.state, game->m_state);
        EXPECT_EQ(c.disconnects, net.disconnects);
        // net ends with this pass of the loop, so the game must stop pointing at it first.
        game->m_networkGame = own;
        game->m_multiplayerMode = 0;
    }
}

// A local match's client, loaded, waits on its loading page for the host to start: the page
// says so ("Waiting for the host to start the match"), not that the host has left (text 112,
// which it drew all through the wait while the host stood on its own loading page); once the
// connection is lost, that.
TEST_F(MissionFlow, AWaitingClientsLoadingPageSaysItWaitsForTheHost) {
    // Either flag alone is enough for text 115. In the last case the connection itself is still
    // up, and leftOnline decides.
    struct Case {
        char const* name;
        bool lost, leftOnline;
        int text;
    } const cases[] = {
        {"connected, waiting", false, false, 70},
        {"connection lost", true, false, 115},
        {"the lobby ended the game", false, true, 115},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CountingNetworkGame net;
        net.m_connected = !c.lost;
        net.m_connectionLost = c.lost;
        net.m_leftOnline = c.leftOnline;
        game->m_networkGame = &net;
        EXPECT_EQ(c.text, game->LanClientWaitText());
        game->m_networkGame = own;
    }
}

TEST_F(MissionFlow, DeathScreenChoices) {
    game->m_menu->ResetMenu();
    game->m_state = GS_PLAYER_DEAD;
    // Restart and quit open their confirmations and set the one flag that keeps the
    // checkpoint from being reloaded; continue plays on.
    TapFrame(50, 170, [&] { game->UpdateIGDead(); });
    EXPECT_EQ(1, game->m_deathRestartPending);
    // Menu 21 is the restart confirmation; quit opens menu 31 further down.
    EXPECT_EQ(21, game->m_menu->GetCurrentMenu());
    EXPECT_EQ(SCREEN_CONFIRM, game->m_guiScreen);
    EXPECT_EQ(1, SoundStarts());

    // While the confirmation is shown, the death screen only runs it (flag kept).
    IdleFrame([&] { game->UpdateIGDead(); });
    EXPECT_EQ(1, game->m_deathRestartPending);

    // Stands for a closed confirmation: with the HUD back and nothing tapped, the next update has
    // to drop the flag by itself.
    game->m_menu->ResetMenu();
    game->m_guiScreen = SCREEN_HUD;
    IdleFrame([&] { game->UpdateIGDead(); });
    EXPECT_EQ(0, game->m_deathRestartPending) << "cleared at every death-screen update";

    TapFrame(50, 220, [&] { game->UpdateIGDead(); });
    EXPECT_EQ(1, game->m_deathRestartPending);
    EXPECT_EQ(31, game->m_menu->GetCurrentMenu());

    game->m_menu->ResetMenu();
    game->m_guiScreen = SCREEN_HUD;
    TapFrame(50, 120, [&] { game->UpdateIGDead(); });
    EXPECT_EQ(0, game->m_deathRestartPending);
    EXPECT_EQ(GS_PLAY, game->m_state);
}

TEST_F(MissionFlow, AMultiplayerDeathScreenTakesNoButtonAndRespawnsAfter3001Ms) {
    CountingNetworkGame net;
    net.m_isHost = true;
    net.AddPlayer(nullptr, nullptr);   // this machine's player
    game->m_networkGame = &net;
    game->m_multiplayerMode = 1;
    game->m_state = GS_PLAYER_DEAD;
    // The respawn wait is counted from this stamp. 3000 ms later the player is still dead, and one
    // more millisecond ends the wait.
    net.m_deathTime = Clock::Ticks();
    Clock::Advance(3000);
    TapFrame(50, 120, [&] { game->UpdateIGDead(); });
    EXPECT_EQ(GS_PLAYER_DEAD, game->m_state) << "no button in multiplayer, and 3000 ms is not enough";
    // The update switches the continue button off, so the tap at (50, 120), which would continue
    // in single player, finds nothing.
    EXPECT_EQ(GUILevel::KIND_OFF, L(SCREEN_HUD)->GetParamValue(14, GUILevel::PARAM_KIND));
    Clock::Advance(1);
    IdleFrame([&] { game->UpdateIGDead(); });
    EXPECT_EQ(GS_PLAY, game->m_state);
    // Zero marks that no death is being timed any more.
    EXPECT_EQ(0u, net.m_deathTime);
    EXPECT_EQ(5, net.signal[0]);
    EXPECT_EQ(33792, net.signal[3]);

    // The respawn flag respawns at once; from the music player the music player comes back.
    game->m_state = GS_PLAYER_DEAD;
    game->m_guiScreen = SCREEN_MUSIC_PLAYER;
    // No time has passed since the last respawn, so only the request can bring the player back
    // here. The screen shown at that moment decides the state returned to.
    net.m_respawnRequest = true;
    IdleFrame([&] { game->UpdateIGDead(); });
    EXPECT_EQ(GS_MUSIC_PLAYER, game->m_state);
    EXPECT_FALSE(net.m_respawnRequest);
    game->m_networkGame = own;
    game->m_multiplayerMode = 0;
}

TEST_F(MissionFlow, AFactionChangeRespawnsInTheOtherSidesLastBody) {
    // Faction 0 takes a body of type 34, or 35 on level 1; faction 10 takes type 0. Without a
    // matching body the change still goes through, but the player is left with no character.
    struct Case {
        char const* name;
        int level, from, to;
        bool withBody;
        int bodyType;
    } const cases[] = {
        {"10 to 0", 2, 10, 0, true, 34},
        {"10 to 0 on a Japan level", 1, 10, 0, true, 35},
        {"0 to 10", 2, 0, 10, true, 0},
        {"0 to 10 without a body", 2, 0, 10, false, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CountingNetworkGame net;
        // wrong has a type that does not fit the new side. It stands last in the table, so taking
        // simply the last entity would fail; first and last both fit, and the later one must win.
        Body wrong(c.bodyType == 0 ? 34 : 0), first(c.bodyType), last(c.bodyType);
        Entity* entities[3] = {&first, &last, &wrong};
        if (!c.withBody) entities[0] = entities[1] = &wrong;
        game->m_entities = entities;
        game->m_entityTableSize = 3;
        game->m_levelId = c.level;
        game->m_networkGame = &net;
        game->m_multiplayerMode = 1;
        game->m_state = GS_PLAYER_DEAD;
        if (net.GetThisPlayer() == nullptr) {
            // The host flag is on just while this machine's player is added; the case itself runs
            // with it off.
            net.m_isHost = true;
            net.AddPlayer(nullptr, nullptr);   // this machine's player
            net.m_isHost = false;
        }
        net.SetPlayerFaction(c.from, true);
        net.m_factionChangePending = true;
        net.m_respawnRequest = true;
        IdleFrame([&] { game->UpdateIGDead(); });
        EXPECT_EQ(c.to, net.GetPlayerFaction(-1));
        EXPECT_EQ(1, net.inversions);
        EXPECT_FALSE(net.m_factionChangePending);
        EXPECT_EQ(c.withBody ? static_cast<Actor*>(&last) : nullptr, net.GetThisPlayer()->character);
        net.GetThisPlayer()->character = nullptr;   // the bodies end with this case
        EXPECT_EQ(c.to, net.signal[1]) << "the signal names the new side";
        // The table and the bodies in it are locals of this pass, and the respawn may have pointed
        // m_player and m_mc at one of them, so all of these are cleared.
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_networkGame = own;
        game->m_multiplayerMode = 0;
        game->m_player = nullptr;
        game->m_mc = nullptr;
    }
}

TEST_F(MissionFlow, ALostConnectionLeavesOnlinePlayAndCutsTheStack) {
    // Four pages are open beforehand. With the login page (64) among them, the stack is cut down
    // to it and the status page goes on top: 0, 64, status, which is 3. Without it the cut goes to
    // the bottom page, giving 2. Code 7 is no loss and leaves all 4.
    struct Case {
        int code;
        bool loginBelow;
        bool lost;
        int statusMenu;
        int depthAfter;  // the login page (or the bottom level) and the status page
    } const cases[] = {
        {16464, true, true, 29, 3}, {41, true, true, 24, 3}, {40, false, true, 24, 2},
        {50, true, true, 24, 3},    {-2, true, true, 24, 3}, {7, true, false, 0, 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.code);
        CSkarnet online;
        CSkarnet::SetInstance(&online);
        CountingNetworkGame net;
        net.m_isLocal = false;
        net.m_connected = true;
        net.m_connectionType = 4;
        game->m_networkGame = &net;
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(0, SCREEN_MAIN_MENU, -1);
        game->m_menu->PushMenu(c.loginBelow ? 64 : 60, SCREEN_ONLINE_LOGIN, -1);
        game->m_menu->PushMenu(61, SCREEN_ONLINE_MENU, -1);
        game->m_menu->PushMenu(62, SCREEN_SERVER_LIST, -1);
        online.m_resultCode = c.code;   // the login page clears it as it opens
        EXPECT_EQ(c.lost ? 0 : 1, game->UpdateLobbyConnectionStatus());
        EXPECT_EQ(c.depthAfter, game->m_menu->GetDepth());
        if (c.lost) {
            EXPECT_EQ(c.statusMenu, game->m_menu->GetCurrentMenu());
            EXPECT_EQ(SCREEN_STATUS, game->m_guiScreen);
            // m_top is the index of the page shown, so m_top - 1 is the page that back would
            // return to.
            EXPECT_EQ(c.loginBelow ? 64 : 0, game->m_menu->m_menuIds[game->m_menu->m_top - 1]);
            // The code is used up, so the same loss is not reported again on the next check.
            EXPECT_EQ(0, online.m_resultCode);
            EXPECT_EQ(0, net.m_connectionType);
            EXPECT_EQ(1, net.disconnects);
        } else {
            EXPECT_EQ(0, net.disconnects);
        }
        game->m_networkGame = own;
    }
    // A local match never reads the online result.
    CSkarnet online;
    CSkarnet::SetInstance(&online);
    online.m_resultCode = 41;
    EXPECT_EQ(1, game->UpdateLobbyConnectionStatus());
    // The instance must not outlive the local object it points at.
    CSkarnet::SetInstance(nullptr);
}

TEST_F(MissionFlow, TheDamageArrowTakesOnlyAHitFromElsewhere) {
    game->InitDamageArrow(10, 20, 275);
    game->m_realFrameTime = 400;
    // Takes 400 ms off the arrow's 1000, so that a hit that replaces it (back to 1000) can be told
    // from one that is ignored.
    game->UpdateDamageArrow();
    // The cases run in order and share one arrow. The third one replaces frame 275 with 274, which
    // is why the fourth meets a 274 already showing.
    struct Case {
        char const* name;
        float x, y;
        int frame;
        bool replaces;
    } const cases[] = {
        {"275 over 275", 50, 50, 275, false},
        {"274 from the same place", 10, 20, 274, false},
        {"274 from elsewhere", 50, 50, 274, true},
        {"274 over 274", 90, 90, 274, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int const time = game->m_damageArrowTime;
        game->InitDamageArrow(c.x, c.y, c.frame);
        EXPECT_EQ(c.replaces ? 1000 : time, game->m_damageArrowTime);
        if (c.replaces) {
            EXPECT_EQ(274, game->m_damageArrowFrame);
        }
    }
    // Real time runs it out below 0, and a new hit then always shows.
    game->m_realFrameTime = 1015;
    game->UpdateDamageArrow();
    // 1000 - 1015 = -15. A timer below 0 is left alone by later updates.
    EXPECT_EQ(-15, game->m_damageArrowTime);
    game->UpdateDamageArrow();
    EXPECT_EQ(-15, game->m_damageArrowTime);
    game->InitDamageArrow(1, 2, 275);
    EXPECT_EQ(1000, game->m_damageArrowTime);
}

TEST_F(MissionFlow, SlowMotionStretchesTheTopLeftMessageButNotTheArrowOrTheBlink) {
    game->SetTopLeftMessage(1500);
    game->InitDamageArrow(0, 0, 274);
    game->m_upperMessageBlink[1] = 1500;
    int frames = 0;
    // At time scale 0.5 a 40 ms frame steps the scaled clock by 20 ms.
    game->m_realFrameTime = 40;
    game->m_frameTime = 20;
    // The loop ends by the scaled clock: 1500 / 20 = 75 frames. The arrow uses the real 40 ms and
    // reaches 0 after 1000 / 40 = 25 frames; to end below 0, as expected, it must still take a
    // step from exactly 0.
    while (game->HasTopLeftMessage()) {
        game->UpdateTopLeftMessage();
        game->UpdateDamageArrow();
        game->UpdateUpperMessages();
        ++frames;
    }
    EXPECT_EQ(75, frames) << "1500 ms of scaled time: 3000 ms of real time";
    EXPECT_LT(game->m_damageArrowTime, 0) << "the arrow ran out after 1000 ms of real time";
    EXPECT_LE(game->m_upperMessageBlink[1], 0);

    game->m_multiplayerMode = 1;
    game->m_upperMessageBlink[0] = 900;
    game->UpdateUpperMessages();
    EXPECT_EQ(900, game->m_upperMessageBlink[0]) << "multiplayer keeps the blink";
    game->m_multiplayerMode = 0;

    game->m_upperMessageId[2] = 7;
    game->m_upperMessageText[2][0] = 'a';
    game->ResetUpperMessages();
    game->ResetTopLeftMessage();
    EXPECT_EQ(-1, game->m_upperMessageId[2]);
    EXPECT_EQ(0, game->m_upperMessageText[2][0]);
    // The reset empties ids and texts but leaves the blink time running.
    EXPECT_EQ(900, game->m_upperMessageBlink[0]);
    EXPECT_FALSE(game->HasTopLeftMessage());
}

TEST_F(MissionFlow, TheObjectiveArrowSnapsOnceThenTurnsAt180DegreesASecond) {
    MC player;
    game->m_player = &player;
    *player.m_pos = C3DVector(0, 0, 0);
    // The objective points at entity 0 of a one-entity table, standing a quarter turn from
    // the actor's y axis.
    Entity target(0);
    target.m_pos->Set(1000, 0, 0);
    Entity* table[1] = {&target};
    Entity** const ownEntities = game->m_entities;
    int const ownSize = game->m_entityTableSize;
    game->m_entities = table;
    game->m_entityTableSize = 1;
    Objective::RemoveObjective(-1);
    Objective::AddObjective(0, 0, 0, 1);
    Objective* objective = Objective::GetObjective(1);
    ASSERT_NE(nullptr, objective);
    // The objective holds the entity's own position and no copy, so moving the target further down
    // moves the goal too.
    ASSERT_EQ(target.m_pos, objective->m_targetPos);
    ASSERT_EQ(objective, Objective::GetNearestObjectiveFromPos(player.m_pos));
    float const goal = Math::Atan2(1000, 0);
    // Starts 170 degrees off. A normal turn in one 100 ms frame covers 18 degrees, so landing
    // exactly on the goal proves the snap.
    game->m_objectiveArrowHeading = goal + 170.0f;
    game->m_objectiveArrowSnap = 1;
    game->m_realFrameTime = 100;
    game->UpdateObjectiveArrow();
    EXPECT_FLOAT_EQ(goal, game->m_objectiveArrowHeading);
    EXPECT_EQ(0, game->m_objectiveArrowSnap);
    target.m_pos->Set(-1000, 0, 0);  // half a turn away
    game->UpdateObjectiveArrow();
    // The arrow was on the old goal, so its distance from there is the turn made in this frame:
    // 0.18 * 100 = 18 degrees.
    EXPECT_NEAR(18.0f, Math::SubAngleDistance(game->m_objectiveArrowHeading, goal), 1e-3f) << "0.18 degrees per ms";
    // The objective points into target, which ends with this test.
    Objective::RemoveObjective(-1);
    game->m_entities = ownEntities;
    game->m_entityTableSize = ownSize;
    game->m_player = nullptr;
}

}  // namespace
