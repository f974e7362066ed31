// The frame of Main::Update and the front-end states' transitions.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "game/net/NetworkGame.h"
#include "platform/Movie.h"
#include "tests/game_states/StatesFixture.h"

namespace {

class StateMachineTest : public StatesTest {
protected:
    // Boot, movie and title done: the game waits on the title.
    void ToTitle(Main& game) {
        ASSERT_TRUE(RunUntilState(game, GS_MOVIE));
        Frame(game);
        StopMovie();
        ASSERT_TRUE(RunUntilState(game, GS_TITLE));
        Frame(game);
    }
};

class CountingNetworkGame : public NetworkGame {
public:
    int Update() override {
        ++updates;
        return 0;
    }
    int updates = 0;
};

TEST_F(StateMachineTest, AStateWithoutHandlingDoesNothingAndDrawsNothing) {
    auto game = MakeGame();
    game->setState(5);
    int const framesBefore = game->m_frameCounter;
    for (int i = 0; i < 3; ++i) Frame(*game);
    EXPECT_EQ(5, game->m_state);
    EXPECT_EQ(framesBefore + 3, game->m_frameCounter);

    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    game->Render();
    glFinish();
    Rgba p = TargetPixel(160, 240);
    EXPECT_EQ(255, p.r);
    EXPECT_EQ(0, p.g);
    EXPECT_EQ(255, p.b);
}

TEST_F(StateMachineTest, MenusFadeInFromBlack) {
    auto game = MakeGame();
    ToTitle(*game);
    Tap(*game);
    Frame(*game);
    ASSERT_EQ(GS_MENUS_LOADING, game->m_state);
    int const painted = game->m_paintedFrames;
    Frame(*game);  // 10 -> 30: EXIT sets 1.0, the EXIT, INIT and UPDATE calls lower it
    ASSERT_EQ(GS_MENUS, game->m_state);
    EXPECT_NEAR(0.7f, game->m_menuFade, 1e-5f);
    EXPECT_EQ(painted, game->m_paintedFrames) << "the frame of the change is not painted";

    // The first painted menu frame draws the black layer at 0.6 over the screen (on a
    // screen without a page, so that only the layer draws).
    game->m_guiScreen = 52;
    game->m_parentGuiScreen = -1;
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame(*game);
    EXPECT_EQ(painted + 1, game->m_paintedFrames);
    EXPECT_NEAR(0.6f, game->m_menuFade, 1e-5f);
    glFinish();
    Rgba p = TargetPixel(160, 240);
    EXPECT_NEAR(102, p.r, 3);  // white under black at 0.6
    EXPECT_NEAR(102, p.g, 3);

    for (int i = 0; i < 10; ++i) Frame(*game);
    EXPECT_EQ(0.0f, game->m_menuFade);
}

TEST_F(StateMachineTest, NetworkStepsRunOnlyInUpdateCalls) {
    auto game = MakeGame();
    CountingNetworkGame* net = new CountingNetworkGame();
    delete game->m_networkGame;
    game->m_networkGame = net;
    game->m_networkComms = net;

    game->setState(5);  // an EXIT and an INIT call
    EXPECT_EQ(0, net->updates);
    Frame(*game);
    EXPECT_EQ(1, net->updates);

    // A change made inside an UPDATE: three calls, one network poll.
    game->m_menusEntered = true;
    game->setState(GS_MENUS_LOADING);
    game->m_loadStep = 3;
    net->updates = 0;
    Frame(*game);
    ASSERT_EQ(GS_MENUS, game->m_state);
    EXPECT_EQ(1, net->updates);
}

TEST_F(StateMachineTest, ATapOnTheTitleIsNotSeenByMenuLoading) {
    auto game = MakeGame();
    ToTitle(*game);
    Tap(*game);
    Frame(*game);
    ASSERT_EQ(GS_MENUS_LOADING, game->m_state);
    EXPECT_FALSE(game->IsScreenTouched()) << "setState reset the touches";
    for (int slot = 0; slot < Main::kTouchSlots; ++slot) EXPECT_EQ(-1, game->m_touchId[slot]);
}

TEST_F(StateMachineTest, PerFrameTimersCountDown) {
    auto game = MakeGame();
    game->setState(5);
    game->m_grenadeCooldown = 100;
    game->m_meleeCooldown = 30;
    Frame(*game, 40);
    EXPECT_EQ(60, game->m_grenadeCooldown);
    EXPECT_EQ(-10, game->m_meleeCooldown);
    Frame(*game, 40);
    EXPECT_EQ(-10, game->m_meleeCooldown) << "below 1 the timer rests";
}

TEST_F(StateMachineTest, OverlayAndCatalogueReturnToTheMenus) {
    auto game = MakeGame();
    // No overlay loaded: its first update reports it ended.
    game->setState(GS_SOCIAL_OVERLAY);
    Frame(*game);
    EXPECT_TRUE(game->m_overlayEnded);
    EXPECT_EQ(GS_MENUS, game->m_state);

    game->setState(GS_PROMO_CATALOGUE);
    EXPECT_FALSE(game->m_catalogueClosed);
    Frame(*game);
    EXPECT_EQ(GS_PROMO_CATALOGUE, game->m_state);
    game->Render();  // no catalogue exists: its draw reports it closed
    EXPECT_TRUE(game->m_catalogueClosed);
    Frame(*game);
    EXPECT_EQ(GS_MENUS, game->m_state);
}

}  // namespace
