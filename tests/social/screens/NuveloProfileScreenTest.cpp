// The profile screen over the real overlay (sample sprites and fonts, a string pack whose
// text i reads "s<i>") against the test web services: the save chain and its replies, the
// input checks, the avatar and country pickers with the avatar pictures' cache and
// downloads, and the password form.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/display/DisplayEGL.h"
#include "social/CNuvelo.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateProfile.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/social/screens/OverlaySamples.h"
#include "tests/support/SilentListener.h"
#include "tests/support/GLFixture.h"
#include "tests/support/NuveloRecorder.h"
#include "tests/support/ProsodyFixture.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/formats/OnlineConfig.h"
#include "tools/datakit/formats/ProfileReplies.h"

namespace {

using Profile = NuveloStateProfile;

std::string Ack(int fid) {
    return datakit::WebReply('f', fid, true, {""});
}

// A small avatar picture of one colour.
datakit::Bytes AvatarPng(uint32_t rgba) {
    return datakit::Canvas(64, 64, rgba).Png();
}

std::string FieldAfter(ServedRequest const& request, std::string const& key) {
    for (size_t i = 0; i + 1 < request.fields.size(); ++i) {
        if (request.fields[i] == key) return request.fields[i + 1];
    }
    return "<none>";
}

// Stands in for the overlay's main menu below the profile: the screen the profile returns to.
class MenuStandIn : public NuveloState {
public:
    explicit MenuStandIn(NuveloStateHandler* handler) : NuveloState(handler, false) {}
    void SwitchState() override {}
    int State() override { return kMenu; }
    bool IsProcess() override { return false; }
};

class ProfileScreenTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        ASSERT_TRUE(OpenHeadlessPlatform());
        // Only the look test reads pixels: the others draw through the null GL backend.
        if (!m_readsPixels) UseNullGL();
        ASSERT_EQ(NuveloState::m_instanceCount, 0) << "screens left over from an earlier test";
        NuveloState::ResetSharedForTests();
        std::vector<char const*> packs = {"nvl_res.pak", "nvl_font.pak"};
        if (m_sampleTexts) {
            packs.push_back("nvl_str.pak");
        } else {
            ASSERT_NO_FATAL_FAILURE(WritePlaceholderTexts(SavePath("nvl_str.pak")));
        }
        ASSERT_NO_FATAL_FAILURE(LinkSamplePacks(SavePath(""), packs));
        WriteOverlayConfig({});
    }
    void TearDown() override {
        m_nuvelo.reset();
        EXPECT_EQ(NuveloState::m_instanceCount, 0);
        delete g_pAvatarImage;
        g_pAvatarImage = nullptr;
        UseRealGL();
        OnlineTest::TearDown();
    }

    void WriteOverlayConfig(datakit::ConfigPairs chat) {
        datakit::ConfigPairs pairs = {{"SkarnetURL", ServiceURL()}, {"SKNPHPVerNo", "12"}};
        pairs.insert(pairs.end(), chat.begin(), chat.end());
        ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::OconfFile(pairs)));
    }

    // The overlay with Login at the bottom and a stand-in for the main menu, the user object
    // holding the account (its 81 reply read before any screen observes it), then a new
    // profile screen on top.
    Profile* Open(datakit::NvlUserInfo const& user, char const* password) {
        server.Clear();
        m_nuvelo.reset(new CNuvelo(nullptr, nullptr, nullptr, m_language, m_token, true));
        EXPECT_EQ(m_nuvelo->Update(), 0);
        nuvelo::SkarnUser* account = NuveloState::m_sk_user;
        EXPECT_NE(account, nullptr);
        if (account == nullptr) return nullptr;
        NuveloRecorder reader;
        account->RegisterObserver(&reader);
        server.Reply("81", datakit::WebReply('f', 81, true, {datakit::NvlUserInfoFields(user)}));
        account->sendGetUserInfo(nullptr);
        EXPECT_TRUE(PumpUntil([&] { account->Update(); }, [&] { return !reader.reports.empty(); }));
        ServedRequest served;
        EXPECT_TRUE(server.Next(served));
        account->setPassword(password);
        account->RegisterObserver(nullptr);
        EXPECT_TRUE(m_nuvelo->PushNuveloState(new MenuStandIn(m_nuvelo.get())));
        Profile* profile = new Profile(m_nuvelo.get());
        EXPECT_TRUE(m_nuvelo->PushNuveloState(profile));
        m_profile = profile;
        Frame();
        return profile;
    }

    void Frame() { m_nuvelo->Update(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    bool ProfileOnTop() const { return m_nuvelo->GetCurState() == m_profile; }

    // One frame whose touch is the given event (the overlay's own event of that frame is
    // no touch).
    void Send(int phase, int x, int y) {
        NuveloState* top = m_nuvelo->GetCurState();
        Frame();
        nuvelo::_event e{phase == nuvelo::_event::kPressed, phase, x, y};
        if (m_nuvelo->GetCurState() == top && top != nullptr) top->HandleEvent(e);
    }
    void Press(int x, int y) { Send(nuvelo::_event::kPressed, x, y); }
    void Hold(int x, int y) { Send(nuvelo::_event::kHeld, x, y); }
    void Release(int x, int y) { Send(nuvelo::_event::kReleased, x, y); }
    // A finger held long enough for a menu to click, then lifted.
    void Tap(int x, int y) {
        Press(x, y);
        for (int i = 0; i < 6; ++i) Hold(x, y);
        Release(x, y);
        Frame();
    }
    void TapGo() { Tap(430, 268); }
    void TapBack() { Tap(60, 268); }
    void TapItem(int id) {
        NuveloMenuItem* item = m_profile->GetMainMenu()->GetItemById(id);
        if (item == nullptr) item = m_profile->GetPasswordMenu()->GetItemById(id);
        ASSERT_NE(item, nullptr) << id;
        nuvelo::_TouchRect r = item->GetRect();
        Tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    // A drag in the picker's grid: press, the moves (one a frame), a number of frames at
    // rest, then the release.
    void Drag(int x, int y, std::vector<int> const& moves, int restFrames) {
        Press(x, y);
        for (int dx : moves) {
            x += dx;
            Hold(x, y);
        }
        for (int i = 0; i < restFrames; ++i) Hold(x, y);
        Release(x, y);
    }
    // Frames until cond holds (real time for the network, at most 20 s).
    bool Until(std::function<bool()> const& cond) {
        return PumpUntil([&] { Frame(); }, cond, 20000);
    }
    bool Waiting() const { return m_profile->GetSubState() == Profile::PROFILE_PROCESS; }
    std::string MessageText() const {
        char const* text = m_profile->GetMessageBox()->GetText();
        return text != nullptr ? text : "";
    }
    // The next request the server saw, the overlay running meanwhile (false after timeoutMs).
    bool NextRequest(ServedRequest& r, int timeoutMs = 15000) {
        return PumpUntil([&] { Frame(); }, [&] { return server.Next(r, 5); }, timeoutMs);
    }
    std::string NextFid(int timeoutMs = 15000) {
        ServedRequest r;
        return NextRequest(r, timeoutMs) ? (r.fields.size() > 1 ? r.fields[1] : "?") : "";
    }
    std::string FileText(char const* name) const { return ReadFileText(SavePath(name)); }

    void Fill(char const* old, char const* fresh, char const* confirmation) {
        snprintf(m_profile->GetOldPassword(), Profile::kNameSize, "%s", old);
        snprintf(m_profile->GetNewPassword(), Profile::kNameSize, "%s", fresh);
        snprintf(m_profile->GetConfirmation(), Profile::kNameSize, "%s", confirmation);
    }

    // The account most tests open.
    static datakit::NvlUserInfo Alice() {
        datakit::NvlUserInfo u;
        u.number = "1234";
        u.name = "alice";
        u.email = "alice@example.org";
        u.emailFlag = 0;
        u.country = "DE";
        u.avatarId = "s3";
        u.avatarTime = "2010-01-01 10:00:00";
        return u;
    }

    std::unique_ptr<CNuvelo> m_nuvelo;
    Profile* m_profile = nullptr;
    char m_token[16] = "token";
    bool m_sampleTexts = false;   // the sample "nvl_str.pak" in place of "s<i>"
    bool m_readsPixels = false;   // drawn by the real GL (else the null backend)
    int m_language = 0;
};

TEST_F(ProfileScreenTest, BuildsFromTheUserObject) {
    Profile* p = Open(Alice(), "secret1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->State(), NuveloState::kProfile);
    EXPECT_STREQ(p->GetUserName(), "alice");
    EXPECT_STREQ(p->GetEmail(), "alice@example.org");
    EXPECT_EQ(p->GetCountry(), 24);   // DE
    EXPECT_STREQ(p->GetAvatarId(), "s3-2010-01-01 10@00@00");
    EXPECT_STREQ(p->GetPickedAvatarId(), "s3-2010-01-01 10@00@00");
    EXPECT_EQ(p->GetChosenAvatar(), -1);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_STREQ(p->GetMenu()->GetItemById(0)->GetTitle(), "");
    EXPECT_STREQ(p->GetMenu()->GetItemById(1)->GetTitle(), "");
    // An unknown country code is the first of the table.
    m_nuvelo.reset();
    datakit::NvlUserInfo other = Alice();
    other.country = "XX";
    EXPECT_EQ(Open(other, "secret1")->GetCountry(), 1);
}

TEST_F(ProfileScreenTest, GoWithNothingChangedReadsTheUserAgainAndCloses) {
    Open(Alice(), "secret1");
    server.Reply("81", datakit::WebReply('f', 81, true, {datakit::NvlUserInfoFields(Alice())}));
    TapGo();
    EXPECT_TRUE(Until([&] { return !ProfileOnTop(); }));
    EXPECT_EQ(NextFid(), "81");
    EXPECT_EQ(NextFid(300), "");
    EXPECT_EQ(m_nuvelo->GetCurState()->State(), NuveloState::kMenu);
    EXPECT_NE(s_debugText.find("[NuveloStateProfile] Reget user info OK!\n"), std::string::npos);
}

TEST_F(ProfileScreenTest, WaitingTakesNoTouchAndAFailureShowsItsTextOverTheView) {
    Profile* p = Open(Alice(), "secret1");
    server.Silent("81");
    TapGo();
    ASSERT_TRUE(Waiting());
    EXPECT_TRUE(p->IsProcess());
    TapBack();   // not even Back reacts while waiting
    m_nuvelo->handleBackKey();
    Frame();
    EXPECT_TRUE(ProfileOnTop());
    EXPECT_TRUE(Waiting());
    EXPECT_EQ(NextFid(), "81");
    Clock::Advance(18001);
    Frames(2);
    ASSERT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
    EXPECT_EQ(p->GetPrevSubState(), Profile::PROFILE_MAIN);
    EXPECT_STREQ(p->GetMessageBox()->GetTitle(), "s22");
    EXPECT_EQ(MessageText(), "s137");   // time-out
    Hold(10, 10);   // only a release closes it, wherever it is
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
    Release(470, 10);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_TRUE(ProfileOnTop());
    // Back from the keyboard leaves a picker first, then the screen.
    TapItem(Profile::kItemCountry);
    m_nuvelo->handleBackKey();
    Frame();
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    m_nuvelo->handleBackKey();
    Frames(2);
    EXPECT_FALSE(ProfileOnTop());
}

TEST_F(ProfileScreenTest, InputChecksRefuseBeforeAnythingIsSent) {
    struct Case {
        char const* name;
        char const* email;
        char const* text;
    } cases[] = {
        {"", "alice@example.org", "s138"},        // 46: no user name
        {"alice", "", "s184"},                    // 54: no e-mail
        {"", "", "s138"},                         // the name is checked first
        {"alice", "alice @example.org", "s18"},   // 55: a space in the e-mail
        {"al ice", "alice@example.org", "s190"},  // 1003: a space in the name
        {"al-ice", "alice@example.org", "s190"},
    };
    Profile* p = Open(Alice(), "secret1");
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.email);
        snprintf(p->GetUserName(), Profile::kNameSize, "%s", c.name);
        snprintf(p->GetEmail(), Profile::kEmailSize, "%s", c.email);
        TapGo();
        ASSERT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
        EXPECT_STREQ(p->GetMessageBox()->GetTitle(), "s22");
        EXPECT_EQ(MessageText(), c.text);
        Release(240, 160);
        EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    }
    EXPECT_EQ(NextFid(300), "");
}

TEST_F(ProfileScreenTest, BackDropsTheEditsAndSendsNothing) {
    Profile* p = Open(Alice(), "secret1");
    snprintf(p->GetUserName(), Profile::kNameSize, "%s", "bob");
    TapBack();
    Frame();
    EXPECT_FALSE(ProfileOnTop());
    EXPECT_EQ(NextFid(300), "");
}

TEST_F(ProfileScreenTest, TextFieldsOpenTheEditScreenOnTheirOwnBuffers) {
    Profile* p = Open(Alice(), "secret1");
    struct Case {
        int item;
        char const* title;
        bool masked;
        unsigned max;
        char const* text;
    } cases[] = {
        {Profile::kItemName, "s44", false, 15, "alice"},
        {Profile::kItemEmail, "s43", false, 127, "alice@example.org"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.item);
        TapItem(c.item);
        auto* edit = dynamic_cast<NuveloStateEdit*>(m_nuvelo->GetCurState());
        ASSERT_NE(edit, nullptr);
        EXPECT_STREQ(edit->GetTitle(), c.title);
        EXPECT_EQ(edit->IsMasked(), c.masked);
        EXPECT_EQ(edit->GetMaxLength(), c.max);
        EXPECT_STREQ(edit->GetText(), c.text);
        edit->OnMenuItemClicked(NuveloStateEdit::kBackId);
        Frame();
        EXPECT_TRUE(ProfileOnTop());
    }
    TapItem(Profile::kItemPassword);
    for (int item : {Profile::kItemOldPassword, Profile::kItemNewPassword, Profile::kItemConfirmation}) {
        SCOPED_TRACE(item);
        TapItem(item);
        auto* edit = dynamic_cast<NuveloStateEdit*>(m_nuvelo->GetCurState());
        ASSERT_NE(edit, nullptr);
        EXPECT_STREQ(edit->GetTitle(), ("s" + std::to_string(48 + item - Profile::kItemOldPassword)).c_str());
        EXPECT_TRUE(edit->IsMasked());
        EXPECT_EQ(edit->GetMaxLength(), 15u);
        edit->OnMenuItemClicked(NuveloStateEdit::kBackId);
        Frame();
        EXPECT_EQ(p->GetSubState(), Profile::PROFILE_PASSWORD);
    }
}

TEST_F(ProfileScreenTest, TheEmailFlagNeedsAnEmail) {
    Profile* p = Open(Alice(), "secret1");
    ASSERT_FALSE(p->GetEmailFlag());
    TapItem(Profile::kItemEmailFlag);
    EXPECT_TRUE(p->GetEmailFlag());
    EXPECT_EQ(p->GetMainMenu()->GetItemById(Profile::kItemEmailFlag)->GetPic()->frame, 16);
    p->GetEmail()[0] = '\0';   // as the edit screen empties it
    Frame();
    EXPECT_FALSE(p->GetEmailFlag());
    EXPECT_EQ(p->GetMainMenu()->GetItemById(Profile::kItemEmailFlag)->GetPic()->frame, 17);
    TapItem(Profile::kItemEmailFlag);
    EXPECT_FALSE(p->GetEmailFlag());
}

TEST_F(ProfileScreenTest, CountryOnlySendsTheThreeUserFields) {
    Profile* p = Open(Alice(), "secret1");
    TapItem(Profile::kItemCountry);
    ASSERT_EQ(p->GetSubState(), Profile::PROFILE_COUNTRY);
    EXPECT_EQ(p->GetSelection(), 24);
    EXPECT_EQ(p->GetPage(), 0);   // always the first page
    Press(57 + 96 + 10, 101 + 10);   // column 1, row 0: position 2, Australia
    Release(57 + 96 + 10, 101 + 10);
    EXPECT_TRUE(p->IsFlying());
    EXPECT_EQ(p->GetSelection(), 24);   // not taken before the flight ends
    Frames(10);
    EXPECT_FALSE(p->IsFlying());
    EXPECT_EQ(p->GetSelection(), 3);
    TapGo();
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_EQ(p->GetCountry(), 3);

    server.Reply("82", Ack(82));
    server.Reply("81", datakit::WebReply('f', 81, true, {datakit::NvlUserInfoFields(Alice())}));
    TapGo();
    ASSERT_TRUE(Until([&] { return !ProfileOnTop(); }));
    ServedRequest r;
    ASSERT_TRUE(NextRequest(r));
    EXPECT_EQ(r.fields[1], "82");
    EXPECT_EQ(FieldAfter(r, "email"), "alice@example.org");
    EXPECT_EQ(FieldAfter(r, "email_flag"), "0");
    EXPECT_EQ(FieldAfter(r, "country"), "AU");
    EXPECT_EQ(NextFid(), "81");
}

TEST_F(ProfileScreenTest, CountryGridPagesAndPicks) {
    Profile* p = Open(Alice(), "secret1");
    TapItem(Profile::kItemCountry);
    EXPECT_EQ(p->GetPageCount(), 11);
    for (int i = 0; i < 10; ++i) p->PageDown();
    p->PageDown();   // no page after the last
    EXPECT_EQ(p->GetPage(), 10);
    Frames(240);
    EXPECT_EQ(p->GetScrollX(), -4380);   // page width - total width
    struct Case {
        int x, y;
        int country;   // 0: nothing picked
    } cases[] = {
        {57 + 10, 101 + 10, 81},            // position 80
        {57 + 10, 101 + 78 + 10, 82},       // 81
        {57 + 96 + 10, 101 + 10, 83},       // 82, the last flag
        {57 + 96 + 10, 101 + 78 + 10, 0},   // beyond the table
        {57 + 80, 101 + 10, 81},            // the gap between two columns picks the flag to its left
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        int before = p->GetSelection();
        Press(c.x, c.y);
        Release(c.x, c.y);
        Frames(20);
        EXPECT_EQ(p->GetSelection(), c.country != 0 ? c.country : before);
    }
    TapBack();
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_EQ(p->GetCountry(), 24);   // Back drops the pick
}

class AvatarPickerTest : public ProfileScreenTest {
protected:
    // Opens the picker on a list of avatars whose pictures are all cached.
    void OpenPicker(std::vector<datakit::NvlAvatarEntry> const& avatars, bool cached = true) {
        if (cached) {
            for (auto const& a : avatars) CacheAvatar(a.id);
        }
        server.Reply("103", datakit::WebReply('f', 103, true, {datakit::AvatarListFields(avatars)}));
        TapItem(Profile::kItemAvatar);
        ASSERT_TRUE(Until([&] { return m_profile->GetSubState() != Profile::PROFILE_PROCESS; }));
        ASSERT_EQ(m_profile->GetSubState(), Profile::PROFILE_AVATAR);
        ASSERT_EQ(NextFid(), "103");
    }
    void CacheAvatar(std::string const& id, uint32_t colour = 0x3080C0FFu) {
        ASSERT_TRUE(datakit::WriteFile(SavePath((id + ".png").c_str()), AvatarPng(colour)));
    }
    static std::vector<datakit::NvlAvatarEntry> Custom(int n) {
        std::vector<datakit::NvlAvatarEntry> list;
        for (int i = 0; i < n; ++i) list.push_back({"av" + std::to_string(i), "", 0});
        return list;
    }
    // The centre of the cell at a column and row of the current page.
    static int CellX(int column) { return 60 + 76 * column + 28; }
    static int CellY(int row) { return 101 + 61 * row + 28; }
};

TEST_F(AvatarPickerTest, PagesAndArrowsFollowTheListLength) {
    struct Case {
        int avatars;
        int pages;
    } cases[] = {{9, 1}, {10, 2}, {19, 2}, {20, 3}, {0, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.avatars);
        Open(Alice(), "secret1");
        OpenPicker(Custom(c.avatars));
        EXPECT_EQ(m_profile->GetPageCount(), c.pages);
        EXPECT_EQ(m_profile->GetAvatarCount(), c.avatars);
        Press(443, 165);   // the right arrow, shown only with a page to the right
        EXPECT_EQ(m_profile->IsRightArrowHeld(), c.pages > 1);
        Release(443, 165);
        Frames(30);
        EXPECT_EQ(m_profile->GetPage(), c.pages > 1 ? 1 : 0);
        EXPECT_EQ(m_profile->GetScrollX(), c.pages > 1 ? -400 : 0);
        m_nuvelo.reset();
    }
}

TEST_F(AvatarPickerTest, ReleasedDragsSnapToAPage) {
    struct Case {
        char const* what;
        int startPage;
        std::vector<int> moves;
        int rest;
        int page;
    } cases[] = {
        {"far enough, at rest", 0, std::vector<int>(25, -10), 3, 1},
        {"not far enough, at rest", 0, std::vector<int>(17, -10), 3, 0},
        {"a short fling", 0, {-5, -5, -10}, 0, 1},
        {"a fling back", 1, {6, 6, 6}, 0, 0},
        {"a fling against its offset", 1, {-30, 10}, 0, 1},
        {"past the first page", 0, std::vector<int>(10, 20), 3, 0},
        {"past the last page", 2, std::vector<int>(20, -20), 3, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Alice(), "secret1");
        OpenPicker(Custom(25));
        for (int i = 0; i < c.startPage; ++i) m_profile->PageDown();
        Frames(60);
        ASSERT_EQ(m_profile->GetScrollX(), -400 * c.startPage);
        int bound = -400 * 2;
        Drag(240, 150, c.moves, c.rest);
        EXPECT_LE(m_profile->GetScrollX(), 0);
        EXPECT_GE(m_profile->GetScrollX(), bound);
        EXPECT_EQ(m_profile->GetPage(), c.page);
        Frames(120);
        EXPECT_EQ(m_profile->GetScrollX(), -400 * c.page);
        m_nuvelo.reset();
    }
}

TEST_F(AvatarPickerTest, ArrowsTurnOnlyFromRestAndOnlyWhenReleasedOnThem) {
    Open(Alice(), "secret1");
    OpenPicker(Custom(25));
    Press(443, 165);
    Hold(300, 165);   // slid off: released without turning
    EXPECT_FALSE(m_profile->IsRightArrowHeld());
    Release(300, 165);
    EXPECT_EQ(m_profile->GetPage(), 0);
    Press(443, 165);
    Release(443, 165);
    EXPECT_EQ(m_profile->GetPage(), 1);
    Frame();   // the strip is on its way: the arrows wait for it to rest
    ASSERT_NE(m_profile->GetScrollX() % 400, 0);
    Press(35, 165);
    EXPECT_FALSE(m_profile->IsLeftArrowHeld());
    Release(35, 165);
    Frames(40);
    Press(35, 165);
    EXPECT_TRUE(m_profile->IsLeftArrowHeld());
    Release(35, 165);
    EXPECT_EQ(m_profile->GetPage(), 0);
}

TEST_F(AvatarPickerTest, ATapFliesToThePreviewAndGoTakesIt) {
    Profile* p = Open(Alice(), "secret1");
    std::vector<datakit::NvlAvatarEntry> list = Custom(12);
    list[4].state = 1;
    list[5].state = 2;
    OpenPicker(list);
    EXPECT_EQ(p->GetSelection(), 0);   // the user's own avatar is not in the list

    Press(CellX(1), CellY(1));   // position 3
    Release(CellX(1), CellY(1));
    ASSERT_TRUE(p->IsFlying());
    EXPECT_EQ(p->GetFlyTarget(), 4);
    Press(CellX(1), CellY(1));   // the flying avatar's cell again: nothing new
    Release(CellX(1), CellY(1));
    EXPECT_EQ(p->GetFlyTarget(), 4);
    Frames(20);
    EXPECT_FALSE(p->IsFlying());
    EXPECT_FALSE(p->IsGrowing());
    EXPECT_EQ(p->GetSelection(), 4);
    EXPECT_STREQ(p->GetPickedAvatarId(), "av3");

    // A tap that starts in the gap between two columns never picks.
    Press(60 + 56 + 10, CellY(0));
    Release(60 + 56 + 10, CellY(0));
    EXPECT_FALSE(p->IsFlying());
    // Avatars that cannot be picked show why.
    struct Locked {
        int column;
        char const* text;
    } locked[] = {{2, "s212"}, {2, "s213"}};
    for (int row = 0; row < 2; ++row) {
        Press(CellX(locked[row].column), CellY(row));
        Release(CellX(locked[row].column), CellY(row));
        ASSERT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
        EXPECT_EQ(MessageText(), locked[row].text);
        Release(0, 0);
        EXPECT_EQ(p->GetSubState(), Profile::PROFILE_AVATAR);
    }
    EXPECT_EQ(p->GetSelection(), 4);

    // Go while another pick is in flight keeps the one that arrived.
    Press(CellX(0), CellY(0));
    Release(CellX(0), CellY(0));
    ASSERT_TRUE(p->IsFlying());
    p->OnMenuItemClicked(1);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_EQ(p->GetChosenAvatar(), 3);
    EXPECT_STREQ(p->GetAvatarId(), "av3");

    // The save chain sends the avatar, then reads the user again.
    server.Reply("71", Ack(71));
    server.Reply("81", datakit::WebReply('f', 81, true, {datakit::NvlUserInfoFields(Alice())}));
    TapGo();
    ASSERT_TRUE(Until([&] { return !ProfileOnTop(); }));
    ServedRequest r;
    ASSERT_TRUE(NextRequest(r));
    EXPECT_EQ(r.fields[1], "71");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(FieldAfter(r, "d"), "av3");
    EXPECT_EQ(NextFid(), "81");
    ASSERT_NE(g_pAvatarImage, nullptr);   // the cached picture of the new avatar
    EXPECT_FALSE(g_pAvatarImage->IsNull());
}

TEST_F(AvatarPickerTest, ADragEndsAFlightAndDropsItsPick) {
    Profile* p = Open(Alice(), "secret1");
    OpenPicker(Custom(12));
    Press(CellX(2), CellY(0));
    Release(CellX(2), CellY(0));
    ASSERT_TRUE(p->IsFlying());
    Drag(240, 150, {-2, -2}, 0);
    EXPECT_FALSE(p->IsFlying());
    EXPECT_EQ(p->GetFlyTarget(), -1);
    Frames(30);
    EXPECT_EQ(p->GetSelection(), 0);
}

TEST_F(AvatarPickerTest, ACaseOnlyDifferenceIsNoAvatarChange) {
    datakit::NvlUserInfo user = Alice();
    user.avatarId = "abc123";
    Profile* p = Open(user, "secret1");
    OpenPicker({{"av0", "", 0}, {"ABC123", "", 0}});
    EXPECT_EQ(p->GetChosenAvatar(), 1);
    EXPECT_EQ(p->GetSelection(), 2);
    p->OnMenuItemClicked(1);
    server.Reply("81", datakit::WebReply('f', 81, true, {datakit::NvlUserInfoFields(user)}));
    TapGo();
    ASSERT_TRUE(Until([&] { return !ProfileOnTop(); }));
    EXPECT_EQ(NextFid(), "81");
}

TEST_F(AvatarPickerTest, MissingPicturesAreDownloadedOneAtATimeAndCached) {
    Profile* p = Open(Alice(), "secret1");
    std::vector<datakit::NvlAvatarEntry> list = {
        {"s1", "2011-02-03 04:05:06", 0}, {"s2", "2011-02-03 04:05:06", 0}, {"s3", "2010-01-01 10:00:00", 0}};
    CacheAvatar("s1-2011-02-03_04-05-06");   // the cache name of stock avatar 1's key
    datakit::Bytes picture = AvatarPng(0xC04030FFu);
    server.Reply("101", datakit::WebReply('f', 101, true, {datakit::AvatarPictureField(picture)}));
    // Avatar 3's picture never comes: asked three times, then the placeholder.
    OpenPicker(list, false);
    EXPECT_EQ(p->GetChosenAvatar(), 2);   // the user's own avatar, found by its key
    ASSERT_TRUE(Until([&] { return p->GetAvatarPicture(1) != nullptr && p->GetAvatarPicture(2) != nullptr; }));
    ServedRequest r;
    ASSERT_TRUE(NextRequest(r));
    EXPECT_EQ(r.fields[1], "101");
    EXPECT_EQ(FieldAfter(r, "d"), "s2");   // a stock key is sent up to its '-'
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(NextRequest(r)) << i;
        EXPECT_EQ(FieldAfter(r, "d"), "s3");
    }
    EXPECT_EQ(NextFid(300), "");
    EXPECT_FALSE(p->GetAvatarPicture(0)->IsNull());
    EXPECT_FALSE(p->GetAvatarPicture(1)->IsNull());
    EXPECT_TRUE(p->GetAvatarPicture(2)->IsNull());
    std::string cached = FileText("s2-2011-02-03_04-05-06.png");
    EXPECT_EQ(cached, std::string(picture.begin(), picture.end()));
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_AVATAR);   // no message for a picture

    // Opening again reads the list and the pictures again: now only avatar 3 is missing.
    p->OnMenuItemClicked(0);
    server.Reply("101", datakit::WebReply('f', 101, true, {""}));
    OpenPicker(list, false);
    ASSERT_TRUE(Until([&] { return p->GetAvatarPicture(2) != nullptr; }));
    ASSERT_TRUE(NextRequest(r));
    EXPECT_EQ(FieldAfter(r, "d"), "s3");
    EXPECT_TRUE(p->GetAvatarPicture(2)->IsNull());   // a reply without data: the placeholder
}

TEST_F(AvatarPickerTest, ADownloadCancelledByTheEditScreenIsAskedAgain) {
    Profile* p = Open(Alice(), "secret1");
    server.Silent("101");
    OpenPicker({{"av0", "", 0}}, false);
    ASSERT_EQ(NextFid(), "101");
    p->OnMenuItemClicked(0);
    TapItem(Profile::kItemEmail);
    auto* edit = dynamic_cast<NuveloStateEdit*>(m_nuvelo->GetCurState());
    ASSERT_NE(edit, nullptr);
    server.Reply("101", datakit::WebReply('f', 101, true, {datakit::AvatarPictureField(AvatarPng(0xFF00FFFFu))}));
    edit->OnMenuItemClicked(NuveloStateEdit::kBackId);
    ASSERT_TRUE(Until([&] { return p->GetAvatarPicture(0) != nullptr; }));
    EXPECT_EQ(NextFid(), "101");
    EXPECT_FALSE(p->GetAvatarPicture(0)->IsNull());
}

TEST_F(AvatarPickerTest, AFailedListShowsItsErrorAndOpensNoPicker) {
    Profile* p = Open(Alice(), "secret1");
    server.Reply("103", datakit::WebReply('f', 103, false, {"63"}));
    TapItem(Profile::kItemAvatar);
    ASSERT_TRUE(Until([&] { return !Waiting(); }));
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
    EXPECT_EQ(MessageText(), "s146");
    Release(1, 1);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
}

class PasswordFormTest : public ProfileScreenTest {
protected:
    void TapOk() { TapItem(Profile::kItemPasswordOk); }
};

TEST_F(PasswordFormTest, ChecksComeBeforeTheRequest) {
    Profile* p = Open(Alice(), "secret1");
    TapItem(Profile::kItemPassword);
    ASSERT_EQ(p->GetSubState(), Profile::PROFILE_PASSWORD);
    EXPECT_FALSE(p->GetMenu()->GetItemById(1)->IsVisible());   // Go hidden, Back titled
    EXPECT_STREQ(p->GetMenu()->GetItemById(0)->GetTitle(), "s0");
    struct Case {
        char const* old;
        char const* fresh;
        char const* confirmation;
        char const* text;
    } cases[] = {
        {"", "", "", "s154"},                        // 1001
        {"Secret1", "abc", "abc", "s142"},           // letter case counts
        {"secret1", "", "", "s155"},                 // 1002
        {"secret1", "ab-c", "ab-c", "s190"},         // 1003, even with the rest right
        {"secret1", "abc", "ab c", "s190"},          // the confirmation is checked too
        {"secret1", "newpass", "newpasz", "s149"},   // 1000
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.old) + "/" + c.fresh + "/" + c.confirmation);
        Fill(c.old, c.fresh, c.confirmation);
        TapOk();
        ASSERT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
        EXPECT_STREQ(p->GetMessageBox()->GetTitle(), "s22");
        EXPECT_EQ(MessageText(), c.text);
        Release(5, 5);
        EXPECT_EQ(p->GetSubState(), Profile::PROFILE_PASSWORD);   // the fields as typed
        EXPECT_STREQ(p->GetNewPassword(), c.fresh);
    }
    // The same password again: done, nothing sent, closing returns to the main view.
    Fill("secret1", "secret1", "secret1");
    TapOk();
    EXPECT_STREQ(p->GetMessageBox()->GetTitle(), "s241");
    EXPECT_EQ(MessageText(), "s191");
    Release(5, 5);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_TRUE(p->GetMenu()->GetItemById(1)->IsVisible());
    EXPECT_EQ(NextFid(300), "");
    // Opening again clears the fields; Back returns with Go shown and Back untitled.
    TapItem(Profile::kItemPassword);
    EXPECT_STREQ(p->GetOldPassword(), "");
    EXPECT_STREQ(p->GetConfirmation(), "");
    TapBack();
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_TRUE(p->GetMenu()->GetItemById(1)->IsVisible());
    EXPECT_STREQ(p->GetMenu()->GetItemById(0)->GetTitle(), "");
}

TEST_F(PasswordFormTest, AChangedPasswordIsKeptAndStored) {
    Profile* p = Open(Alice(), "secret1");
    NuveloState::m_bAutoLogin = true;
    ASSERT_EQ(CNuvelo::SaveUserInfo(true, "alice", "secret1", 77), 1);
    TapItem(Profile::kItemPassword);
    // A failure first: its text over the form, the form again when closed.
    server.Reply("50", datakit::WebReply('f', 50, false, {"49"}));
    Fill("secret1", "newpass2", "newpass2");
    TapOk();
    ASSERT_TRUE(Until([&] { return !Waiting(); }));
    EXPECT_EQ(MessageText(), "s142");
    Release(5, 5);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_PASSWORD);
    EXPECT_EQ(NextFid(), "50");

    server.Reply("50", Ack(50));
    TapOk();
    ASSERT_TRUE(Until([&] { return !Waiting(); }));
    ServedRequest r;
    ASSERT_TRUE(NextRequest(r));
    EXPECT_EQ(FieldAfter(r, "p"), "secret1");
    EXPECT_EQ(FieldAfter(r, "np"), "newpass2");
    EXPECT_EQ(FieldAfter(r, "vp"), "newpass2");
    EXPECT_STREQ(p->GetMessageBox()->GetTitle(), "s241");
    EXPECT_EQ(MessageText(), "s191");
    EXPECT_STREQ(NuveloState::m_sk_user->getPassword(), "newpass2");
    char name[16], password[16];
    int stamp = 0;
    ASSERT_EQ(CNuvelo::ReadUserInfo(name, sizeof(name), password, sizeof(password), &stamp), 1);
    EXPECT_STREQ(name, "alice");
    EXPECT_STREQ(password, "newpass2");
    EXPECT_EQ(stamp, 77);   // the last login's stamp stays
    Release(5, 5);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_STREQ(p->GetMenu()->GetItemById(0)->GetTitle(), "s0");   // until the form is left by Back
    NuveloState::m_bAutoLogin = false;
}

TEST_F(ProfileScreenTest, ANewNameRunsTheChainMovesTheTermsRecordAndLogsTheChatInAgain) {
    ProsodyServer& prosody = TestProsody();
    if (!prosody.Running() && prosody.NotInstalled()) {
        GTEST_SKIP() << "no chat server on this machine: " << prosody.Failure();
    }
    ASSERT_TRUE(prosody.Running()) << prosody.Failure();
    // Only the new name has a chat account: the chat comes back only under it.
    ASSERT_TRUE(prosody.Register("profilenew", "profile-pw"));
    WriteOverlayConfig({{"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                        {"ChatDomian", "localhost"},
                        {"ChatRoomDomian", "conference.localhost"},
                        {"ChatCACert", prosody.CACert()}});
    ASSERT_TRUE(datakit::WriteFile(SavePath("gcTime_profileold"), datakit::Bytes{'1', '2', '3', '4', '5'}));

    datakit::NvlUserInfo user = Alice();
    user.name = "profileold";
    Profile* p = Open(user, "profile-pw");
    ASSERT_EQ(CNuvelo::SaveUserInfo(false, "profileold", "profile-pw", 0), 1);
    snprintf(p->GetUserName(), Profile::kNameSize, "%s", "profilenew");
    snprintf(p->GetEmail(), Profile::kEmailSize, "%s", "new@example.org");
    datakit::NvlUserInfo renamed = user;
    renamed.name = "profilenew";
    renamed.email = "new@example.org";
    server.Reply("14", Ack(14));
    server.Reply("82", Ack(82));
    server.Reply("81", datakit::WebReply('f', 81, true, {datakit::NvlUserInfoFields(renamed)}));
    TapGo();
    ASSERT_TRUE(Until([&] { return p->IsRelogin(); }));
    EXPECT_TRUE(ProfileOnTop());
    EXPECT_TRUE(p->IsProcess());
    ASSERT_TRUE(Until([&] { return !ProfileOnTop(); })) << s_debugText;
    EXPECT_TRUE(NuveloState::m_sk_chat->IsConnected());
    EXPECT_NE(s_debugText.find("[NuveloStateProfile] Relogin chat server OK!\n"), std::string::npos);

    ServedRequest r;
    ASSERT_TRUE(NextRequest(r));
    EXPECT_EQ(r.fields[1], "14");
    EXPECT_EQ(FieldAfter(r, "nu"), "profilenew");
    ASSERT_TRUE(NextRequest(r));
    EXPECT_EQ(r.fields[1], "82");
    EXPECT_EQ(FieldAfter(r, "email"), "new@example.org");
    EXPECT_EQ(NextFid(), "81");
    EXPECT_EQ(FileText("gcTime_profilenew"), "12345");
    EXPECT_EQ(FileText("gcTime_profileold"), "1");
    char name[16], password[16];
    ASSERT_EQ(CNuvelo::ReadUserInfo(name, sizeof(name), password, sizeof(password), nullptr), 1);
    EXPECT_STREQ(name, "profilenew");
    EXPECT_STREQ(password, "");   // not remembered
}

TEST_F(ProfileScreenTest, AFailedStepEndsTheChainAndKeepsTheEdits) {
    Profile* p = Open(Alice(), "secret1");
    snprintf(p->GetUserName(), Profile::kNameSize, "%s", "alicia");
    server.Reply("14", datakit::WebReply('f', 14, false, {"48"}));
    TapGo();
    ASSERT_TRUE(Until([&] { return !Waiting(); }));
    EXPECT_EQ(MessageText(), "s141");
    EXPECT_NE(s_debugText.find("[NuveloStateProfile] Change username failed!\n"), std::string::npos);
    Release(5, 5);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MAIN);
    EXPECT_STREQ(p->GetUserName(), "alicia");
    EXPECT_FALSE(p->IsRelogin());
    EXPECT_EQ(NextFid(), "14");
    EXPECT_EQ(NextFid(300), "");
    // No terms record of a name is touched by a failed change.
    EXPECT_EQ(access(SavePath("gcTime_alicia").c_str(), F_OK), -1);
}

// After a new name the chat signs in again; a chat server that takes the connection and never
// says a word gets the login page's wait and message, and closing it leads back to Login.
class SilentChatRenameTest : public ProfileScreenTest {
protected:
    void SetUp() override {
        ProfileScreenTest::SetUp();
        m_listener.reset(new SilentListener());
        ASSERT_TRUE(m_listener->Listening());
        m_chatServer = m_listener->Address();
    }
    void TearDown() override {
        ProfileScreenTest::TearDown();
        m_listener.reset();
    }
    // Renames alice to alicia; the chain's 81 starts the chat sign-in.
    Profile* Rename() {
        Profile* p = Open(Alice(), "secret1");
        if (p == nullptr) return nullptr;
        NuveloState::m_sk_login->SetLoggedIn(true);
        snprintf(p->GetUserName(), Profile::kNameSize, "%s", "alicia");
        datakit::NvlUserInfo renamed = Alice();
        renamed.name = "alicia";
        server.Reply("14", Ack(14));
        server.Reply("81", datakit::WebReply('f', 81, true, {datakit::NvlUserInfoFields(renamed)}));
        TapGo();
        return p;
    }
    bool LoginOnTop() const {
        return m_nuvelo->GetCurState() != nullptr && m_nuvelo->GetCurState()->State() == NuveloState::kLogin;
    }
    std::unique_ptr<SilentListener> m_listener;
    std::string m_chatServer;
};

TEST_F(SilentChatRenameTest, ASilentChatServerEndsInTheTimeOutMessageThenLogin) {
    WriteOverlayConfig({{"ChatServer", m_chatServer}, {"ChatDomian", "localhost"}});
    Profile* p = Rename();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Until([&] { return p->IsChatWaiting(); }));
    ASSERT_TRUE(NuveloState::m_sk_chat->IsConnected());
    Clock::Advance(ChatSignInWait::kTimeoutMs - 500);
    Frames(20);
    EXPECT_TRUE(Waiting());
    EXPECT_TRUE(ProfileOnTop());
    Clock::Advance(501);
    Frames(1);
    ASSERT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
    EXPECT_STREQ(p->GetMessageBox()->GetTitle(), "s22");
    EXPECT_EQ(MessageText(), "s137");   // the login page's time-out text
    EXPECT_FALSE(NuveloState::m_sk_chat->IsConnected());
    EXPECT_NE(s_debugText.find("[NuveloStateProfile] Relogin chat server timed out!\n"), std::string::npos);
    // Later frames change nothing: no late sign-in pops the screen, no second popup comes.
    Clock::Advance(60000);
    Frames(5);
    EXPECT_EQ(p->GetSubState(), Profile::PROFILE_MESSAGE);
    EXPECT_TRUE(ProfileOnTop());
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 3);   // Login, the menu, the profile
    m_nuvelo->handleBackKey();
    Frame();
    EXPECT_TRUE(ProfileOnTop());
    // A release goes back to Login, the web session counted as ended.
    Release(200, 150);
    Frame();
    EXPECT_TRUE(LoginOnTop());
    EXPECT_EQ(m_nuvelo->GetStackDepth(), 1);
    EXPECT_FALSE(NuveloState::m_sk_login->IsLoggedIn());
    EXPECT_FALSE(NuveloState::m_sk_chat->IsConnected());
}

TEST_F(SilentChatRenameTest, AChatThatRefusesToStartIsALostConnection) {
    WriteOverlayConfig({{"ChatServer", m_chatServer}});   // no chat domain: the sign-in cannot start
    Profile* p = Rename();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Until([&] {
        return m_nuvelo->GetCurState() != nullptr && m_nuvelo->GetCurState()->State() == NuveloState::kDisconnect;
    })) << s_debugText;
    EXPECT_FALSE(p->IsChatWaiting());
    EXPECT_NE(s_debugText.find("[NuveloStateProfile] Relogin chat server refused!\n"), std::string::npos);
    Release(200, 150);
    Frame();
    EXPECT_TRUE(LoginOnTop());
    EXPECT_FALSE(NuveloState::m_sk_login->IsLoggedIn());
}

// The views as the player sees them: the sample pictures and texts, drawn by the real GL
// graphics. With CORVANE_SHOTS set, each view is also written there as a PNG.
struct Rgba {
    uint8_t r, g, b, a;
};

class ProfileLookTest : public AvatarPickerTest {
protected:
    ProfileLookTest() {
        m_sampleTexts = true;
        m_readsPixels = true;
    }
    static Rgba Landscape(int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        ExpectRealGL();
        EXPECT_TRUE(DisplayEGL::ReadTargetPixel(319 - y, x, p));
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    void Shot(std::string const& name) {
        char const* dir = getenv("CORVANE_SHOTS");
        if (dir == nullptr || dir[0] == '\0') return;
        datakit::Canvas c(480, 320, 0);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                Rgba p = Landscape(x, y);
                c.Plot(x, y, (uint32_t(p.r) << 24) | (uint32_t(p.g) << 16) | (uint32_t(p.b) << 8) | 0xFFu);
            }
        EXPECT_TRUE(datakit::WriteFile(std::string(dir) + "/" + name + ".png", c.Png()));
    }
    static bool Dark(Rgba p) { return p.r < 60 && p.g < 70 && p.b < 90; }
};

TEST_F(ProfileLookTest, EveryViewIsDrawnFromTheSampleData) {
    for (int language : {0, 2}) {
        SCOPED_TRACE(language);
        m_language = language;
        std::string suffix = language == 0 ? "" : "-de";
        datakit::NvlUserInfo user = Alice();
        Profile* p = Open(user, "secret1");
        CacheAvatar("s3-2010-01-01_10-00-00", 0xE0A020FFu);
        delete g_pAvatarImage;
        g_pAvatarImage = NuveloState::LoadPicFromLocal("s3-2010-01-01 10@00@00");
        TapItem(Profile::kItemEmailFlag);
        Frame();
        Shot("profile-main" + suffix);
        EXPECT_TRUE(Dark(Landscape(300, 300)));              // the backdrop
        Rgba avatar = Landscape(60, 70);              // the player's picture, 92 x 92
        EXPECT_GT(avatar.r, 200);
        EXPECT_LT(avatar.b, 60);
        EXPECT_FALSE(Dark(Landscape(338, 92)));              // Germany's flag, half size
        EXPECT_FALSE(Dark(Landscape(183, 93)));              // an edit button
        EXPECT_GT(Landscape(122 + 11, 254 + 12).g, 200);     // the ticked e-mail box

        std::vector<datakit::NvlAvatarEntry> list = Custom(13);
        list[1].state = 1;
        list[2].state = 2;
        OpenPicker(list);
        Press(CellX(2), CellY(0));
        Release(CellX(2), CellY(0));
        Frames(20);
        Shot("profile-avatars" + suffix);
        Rgba dot = Landscape(p->GetPage() == 0 ? (486 - 30) / 2 + 4 : 0, 259);
        EXPECT_GT(dot.r, 200);   // the current page's dot
        EXPECT_LT(dot.b, 80);
        Rgba cell = Landscape(CellX(1) - 10, CellY(0));
        EXPECT_FALSE(Dark(cell));
        p->OnMenuItemClicked(0);

        TapItem(Profile::kItemCountry);
        Press(57 + 96 * 3 + 20, 101 + 78 + 20);
        Release(57 + 96 * 3 + 20, 101 + 78 + 20);
        Frames(20);
        Shot("profile-countries" + suffix);
        EXPECT_FALSE(Dark(Landscape(40, 30)));   // the picked flag in the preview
        p->OnMenuItemClicked(0);

        TapItem(Profile::kItemPassword);
        Fill("secret1", "abc", "abd");
        Frame();
        Shot("profile-password" + suffix);
        EXPECT_GT(Landscape(240, 96).b, 150);   // the first field's rim, below its label
        TapItem(Profile::kItemPasswordOk);
        Frame();
        Shot("profile-message" + suffix);
        m_nuvelo.reset();
    }
}

}  // namespace
