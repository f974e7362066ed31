// Every screen of the social overlay a player meets in an evening reads against whatever is
// drawn behind its texts (tests/support/TextContrast.h): the overlay on the sample packs
// against the test web services, each screen drawn twice in the same frame, with and without
// the draws of the overlay's fonts.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateDisconnect.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateFriends.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/screens/NuveloStateMenu.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/screens/NuveloStateProfile.h"
#include "social/screens/NuveloStateTrophy.h"
#include "tests/social/screens/OverlaySamples.h"
#include "tests/support/TextContrast.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"
#include "tools/datakit/formats/NuveloReplies.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {

// The login page's "Log in".
const int kLogIn = 256;
// The question box of the overlay's menu.
const contrast::Box kQuestionBox = {98, 74, 282, 168};

class OverlayPagesReadable : public SampleOnTargetTest {
protected:
    // Frames until the overlay's web requests are answered, then a few more (fades, lists).
    void Settle(CNuvelo& overlay) {
        ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [] {
            for (nuvelo::SkarnWebComponent* c :
                 {static_cast<nuvelo::SkarnWebComponent*>(NuveloState::m_sk_user),
                  static_cast<nuvelo::SkarnWebComponent*>(NuveloState::m_sk_userFriend),
                  static_cast<nuvelo::SkarnWebComponent*>(NuveloState::m_sk_message)}) {
                if (c != nullptr && c->IsRequestInProgress()) return false;
            }
            return true;
        }));
        for (int i = 0; i < 30; ++i) overlay.Update();
    }
    // What the overlay paints at the end of a frame: the screen on top.
    static void PaintTop(CNuvelo& overlay) {
        nuvelo::CNuveloGraphics* g = overlay.GetGraphics();
        g->BeginDraw2D(320, 480);
        g->ResetClip();
        if (NuveloState* top = overlay.GetCurState()) top->Paint();
        g->EndDraw2D();
    }
    // The screen on top drawn twice in the same frame (paint: the overlay's own painting,
    // unless given), every line of its texts read against its backing.
    void Look(CNuvelo& overlay, std::string const& page, std::function<void()> paint = nullptr,
              std::vector<contrast::Box> const& inactive = {}) {
        std::set<GLuint> fonts;
        for (int i = 0; i < kNuveloFontCount; ++i) {
            CNuveloFont* font = overlay.GetFont(i);
            auto* image = font != nullptr ? static_cast<nuvelo::CGLImage*>(font->GetImage()) : nullptr;
            if (image != nullptr && image->GLName() != 0) fonts.insert(image->GLName());
        }
        ASSERT_FALSE(fonts.empty());
        auto draw = [&] {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            if (paint) {
                paint();
            } else {
                PaintTop(overlay);
            }
        };
        contrast::DrawWatched(fonts, true, draw);
        contrast::Picture const shown = contrast::LandscapeTarget();
        contrast::DrawWatched(fonts, false, draw);
        contrast::Picture const bare = contrast::LandscapeTarget();
        contrast::ExpectEveryLineReadable(page, shown, bare, {}, inactive);
    }
    // A tap on the middle of an item of a page's menu, through the screen's touch handling.
    static void TapItem(CNuvelo& overlay, NuveloMenu* page, int id) {
        ASSERT_NE(page, nullptr);
        NuveloMenuItem* item = page->GetItemById(id);
        ASSERT_NE(item, nullptr) << id;
        nuvelo::_TouchRect const r = item->GetRect();
        NuveloState* screen = overlay.GetCurState();
        screen->HandleEvent(nuvelo::_event{true, nuvelo::_event::kPressed, r.x + r.width / 2, r.y + r.height / 2});
        for (int i = 0; i < 6; ++i) overlay.Update();
        screen->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, r.x + r.width / 2, r.y + r.height / 2});
        overlay.Update();
    }
    static void Tap(NuveloState* screen, int x, int y) {
        screen->HandleEvent(nuvelo::_event{true, nuvelo::_event::kPressed, x, y});
        screen->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, x, y});
    }
    static datakit::NvlFriend Pal(std::string const& name, int state, std::string const& country) {
        datakit::NvlFriend f;
        f.number = "7";
        f.name = name;
        f.country = country;
        f.reputation = "3";
        f.score = 120;
        f.state = state;
        return f;
    }
};

}  // namespace

// The login, the terms page of a first sign-in, the editor with its keyboard, the main menu
// with its notice and reputation panels and the trophy account question, the friends list and
// a friend's detail, the messages and one opened, the profile, the trophies, a chat room with
// its closing question and the lost connection's message box.
// (A box's texts are read, not those of the dimmed screen behind it.)
TEST_F(OverlayPagesReadable, EveryOverlayScreenReadsAgainstItsBacking) {
    char token[] = "t";
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, token, true);
    ASSERT_EQ(overlay.Update(), 0);
    ASSERT_NE(overlay.GetCurState(), nullptr);
    Look(overlay, "login");

    // The terms page: the first sign-in of an account that has not accepted the conditions.
    auto* login = dynamic_cast<NuveloStateLogin*>(overlay.GetCurState());
    ASSERT_NE(login, nullptr);
    snprintf(login->GetUserName(), NuveloStateLogin::kNameSize, "pilot_7");
    snprintf(login->GetPassword(), NuveloStateLogin::kNameSize, "secret");
    Reply(15, datakit::NvlLoginPayload("u1", 10, "2026-01", ""));
    Reply(98, datakit::NvlConditionsPayload(
                  "Play fair and be kind in the chat rooms. Accounts that cheat or insult other players "
                  "are closed. Your scores and trophies are kept on our servers; your password never is.",
                  "2026-01"));
    TapItem(overlay, login->GetPageMenu(NuveloStateLogin::ONLINE_LOGIN), kLogIn);
    ASSERT_TRUE(PumpUntil([&] { overlay.Update(); },
                          [&] { return login->GetSubState() == NuveloStateLogin::ONLINE_PROTOCOL; }));
    overlay.Update();
    Look(overlay, "terms");
    overlay.handleBackKey();
    overlay.Update();
    ASSERT_EQ(login->GetSubState(), NuveloStateLogin::ONLINE_LOGIN);

    char name[16] = "pilot_7";
    char title[] = "User name";
    ASSERT_TRUE(overlay.PushNuveloState(new NuveloStateEdit(&overlay, title, name, false, 15, false)));
    overlay.Update();
    Look(overlay, "edit with its keyboard");
    overlay.PopNuveloState(false);
    overlay.Update();

    AnswerAsCorporal({NuveloState::m_sk_user, NuveloState::m_sk_userFriend, NuveloState::m_sk_message});
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));

    auto* menu = new NuveloStateMenu(&overlay);
    ASSERT_TRUE(overlay.PushNuveloState(menu));
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));
    Look(overlay, "menu");
    nuvelo::CNuveloGraphics* g = overlay.GetGraphics();
    // (the panels stand over the dimmed menu, whose texts are its backdrop)
    for (auto panel : {std::make_pair("menu: new message notice", &NuveloStateMenu::PaintNotify),
                       std::make_pair("menu: reputation", &NuveloStateMenu::PaintReputationDetail)}) {
        Look(overlay, panel.first, [&] {
            PaintTop(overlay);
            g->BeginDraw2D(320, 480);
            g->ResetClip();
            (menu->*panel.second)();
            g->EndDraw2D();
        }, contrast::Around({98, 64, 280, 196}));
    }
    // The trophies asked for while the game's trophies are bound to no account: the question.
    Reply(63, datakit::NvlGameListFields({{11, "Corvane", 640}}));
    TapItem(overlay, menu->GetMainMenu(), NuveloStateMenu::kItemTrophies);
    ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [&] { return menu->GetView() == NuveloStateMenu::MENU_CONFIRM; }));
    Look(overlay, "trophy question", nullptr, contrast::Around(kQuestionBox));
    TapItem(overlay, menu->GetConfirmMenu(), CNuveloMessageBox::kConfirmDecline);
    ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [&] { return menu->GetView() == NuveloStateMenu::MENU_MAIN; }));

    NuveloState::m_sk_userFriend->sendGetUserFriends(0, 0);
    Reply(61, datakit::NvlFriendListFields({Pal("Ann_Marsh", 2, "GB"), Pal("Bertrand", 3, "FR"), Pal("Chiara", 1, "IT")}));
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));
    auto* friends = new NuveloStateFriends(&overlay, nullptr);
    ASSERT_TRUE(overlay.PushNuveloState(friends));
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));
    Look(overlay, "friends");
    Tap(friends, 200, 80);
    ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_DETAIL);
    overlay.Update();
    Look(overlay, "friend's detail");
    overlay.PopNuveloState(false);
    overlay.Update();

    auto* messages = new NuveloStateMessage(&overlay, nullptr);
    ASSERT_TRUE(overlay.PushNuveloState(messages));
    Reply(75, datakit::NvlMessageHeaderFields({{5, 2, "Hello", "ann", "7", "2010-03-05 07:08:09", 1},
                                               {6, 1, "Match tonight?", "cid", "8", "2010-03-06 20:00:00", 0}}));
    messages->OnMenuItemClicked(NuveloStateMessage::kItemReload);
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));
    Look(overlay, "messages");
    Reply(76, datakit::NvlMessageBodyFields("See you on the coast map at nine, bring the tanks.", true));
    Reply(61, datakit::NvlFriendListFields({}));
    Tap(messages, 200, 60);  // the selected row opens at once
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));
    ASSERT_EQ(messages->GetSubState(), NuveloStateMessage::MESSAGE_READ);
    Look(overlay, "message read");
    overlay.PopNuveloState(false);
    overlay.Update();

    ASSERT_TRUE(overlay.PushNuveloState(new NuveloStateProfile(&overlay)));
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));
    Look(overlay, "profile");
    overlay.PopNuveloState(false);
    overlay.Update();

    // One game with its trophies, their pictures already kept: only the lists are asked.
    NuveloState::m_sk_user->sendGetUserGameList(nullptr, 0, 0);
    Reply(63, datakit::NvlGameListFields({{11, "Corvane", 640}}));
    ASSERT_NO_FATAL_FAILURE(Settle(overlay));
    ASSERT_TRUE(datakit::WriteFile(SavePath("Game-11.png"), datakit::NvlIconPng(57, 0xCC2020)));
    for (int t = 1; t <= 3; ++t) {
        ASSERT_TRUE(datakit::WriteFile(SavePath(("Trophy-" + std::to_string(t) + ".png").c_str()),
                                       datakit::NvlIconPng(48, 0xE0B030)));
    }
    std::vector<datakit::NvlTrophy> const all = {{1, "First Blood", "Win a match", 10},
                                                 {2, "Tank Buster", "Destroy ten tanks", 20},
                                                 {3, "Sharpshooter", "Hit from far away", 30}};
    Reply(87, datakit::NvlTrophyListFields({all[0], all[1]}));
    Reply(86, datakit::NvlTrophyListFields(all));
    auto* trophies = new NuveloStateTrophy(&overlay);
    ASSERT_TRUE(overlay.PushNuveloState(trophies));
    ASSERT_TRUE(PumpUntil([&] { overlay.Update(); }, [&] { return trophies->GetPendingRequest() == 0; }));
    for (int i = 0; i < 60; ++i) overlay.Update();
    Look(overlay, "trophies");
    overlay.PopNuveloState(false);
    overlay.Update();

    char const jid[] = "1-pilot@conference.localhost";
    auto* chat =
        new NuveloStateChat(&overlay, new nuvelo::SkarnChatRoom(NuveloState::m_sk_chat, jid, "1-pilot", "pilot"));
    ASSERT_TRUE(overlay.PushNuveloState(chat));
    for (char const* nick : {"pilot", "bob", "carol"}) chat->OnChatRoomPresence(jid, nick, 1);
    chat->OnChatRoomMessage(jid, "bob", "\\3\\hello");
    chat->OnChatRoomMessage(jid, "carol", "\\5\\Anyone up for a match on the coast map tonight? Bring the tanks.");
    chat->OnChatRoomMessage(jid, "bob", "\\1\\Count me in");
    for (int i = 0; i < 10; ++i) {
        overlay.Update();
        if (chat->GetSubState() == NuveloStateChat::CHAT_NOTICE) {
            chat->HandleEvent(nuvelo::_event{false, nuvelo::_event::kReleased, 0, 0});
        }
    }
    Look(overlay, "chat room");
    chat->OnMenuItemClicked(NuveloStateChat::kItemClose);
    overlay.Update();
    Look(overlay, "chat: close question", nullptr, contrast::Around({98, 74, 282, 168}));
    chat->HandleEvent(nuvelo::_event{true, nuvelo::_event::kPressed, 1, 1});
    overlay.Update();

    // The service keeps failing under the chat: the lost connection's message over it.
    for (int i = 0; i < 3; ++i) chat->OnRequestFailure(16, 41);
    overlay.Update();
    ASSERT_NE(dynamic_cast<NuveloStateDisconnect*>(overlay.GetCurState()), nullptr);
    // (the box stands over the dimmed room, whose texts are its backdrop)
    Look(overlay, "connection lost", nullptr, contrast::Around({98, 84, 282, 152}));
}
