/*
 * Runs the sign-in screen as a state machine: login, register, forgotten-password and terms pages,
 * plus a wait and a message shown over a page. m_subState holds the current state and
 * m_prevSubState the page to paint beneath it and return to. A click sends a request and starts
 * the wait; OnRequestSuccess answers each step of the login chain with the next request until the
 * chat sign-in, after which OnChatConnected opens the menu screen. The pages share the name and
 * password buffers, so the order of clearing, loading and changing state matters.
 */
#include "social/screens/NuveloStateLogin.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateMenu.h"
#include "social/screens/NuveloStateProfile.h"
#include "social/screens/NuveloTrophyInfo.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

namespace {

// Requests.
const int kReqRegister = 11;
const int kReqLogin = 15;
const int kReqKeepAlive = 16;
const int kReqLogout = 17;
const int kReqRetrievePassword = 52;
const int kReqGameList = 63;
const int kReqFriendsCount = 73;
const int kReqMessageCount = 74;
const int kReqUserInfo = 81;
const int kReqAwardTrophy = 85;
const int kReqGameTrophyList = 86;
const int kReqAdvertisement = 88;
const int kReqTerms = 98;
const int kReqAttention = 99;
const int kReqDownloadAvatar = 101;

// Menu items.
enum {
    // Every menu of this screen reports to the same OnMenuItemClicked, so an id must be unique
    // across pages: login items count from 256, register and terms items from 512, the
    // forgotten-password field is 768. The confirm menu adds ids from CNuveloMessageBox, which
    // must not collide with these.
    kItemBack = 0,
    kItemGo = 1,
    kItemLogin = 256,
    kItemForget = 257,
    kItemRegister = 258,
    kItemUserName = 259,
    kItemPassword = 260,
    kItemRemember = 261,
    kItemCreate = 512,
    kItemRegName = 513,
    kItemRegEmail = 514,
    kItemRegPassword = 515,
    kItemRegConfirm = 516,
    kItemEmailFlag = 517,
    kItemAccept = 518,
    kItemContinue = 519,
    kItemForgetName = 768,
};

// Error codes found on the screen itself.
const int kErrNoName = 46;
const int kErrNoPassword = 47;
const int kErrCharacters = 1003;
const int kErrNoRegPassword = 1004;
const int kErrPasswordsDiffer = 1000;
const int kErrNoEmail = 54;
const int kErrEmailSpace = 55;

// Sprite 0's frames.
const int kFrameBackground = 0;
const int kFrameTitleBand = 14;
const int kFrameRegisterPanel = 15;
const int kFrameTicked = 16;
const int kFrameUnticked = 17;
const int kFrameTickPressed = 18;
const int kFrameLogin = 25;
const int kFrameRegister = 27;
const int kFrameForget = 29;
const int kFramePanel = 31;
const int kFrameForgetField = 83;
const int kFrameSend = 84;
const int kFrameScrollTrack = 95;
const int kFrameTermsPanel = 96;
const int kFrameThumb = 98;
const int kFrameLoginFields = 108;
const int kFrameContinueOn = 209;     // + 3 x the picture set; +1 pressed, +2 disabled
const unsigned kGroundTint = 0xFF101A28u;

// The terms page's text window and scroll bar.
const int kTextX = 30;
const int kTextY = 60;
const int kTextWidth = 415;
const int kTextWindow = NuveloStateLogin::kTextWindowHeight;
const int kInertiaBottomMargin = 188;
// Divided by the text height to give the thumb length: a text 640 pixels high gets 25600 / 640 =
// 40.
const int kThumbArea = 25600;
const int kThumbMinimum = 10;
const int kFriction = 5;

const int kItemSize = 1024;        // the advertisement's first item
const int kAdNumberSize = 10;

char const* Text(int id) {
    return nuvelo::GetString(id, -1);
}

// The result indexes LANG_FOR_SERVER, so a missing instance or a value outside the table falls
// back to entry 0.
int LanguageIndex() {
    int language = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetLanguage() : 0;
    return language >= 0 && language < kNuveloLanguageCount ? language : 0;
}

char const* ServerLanguage() {
    return LANG_FOR_SERVER[LanguageIndex()];
}

// Read through getLang, not the GetLanguage used by LanguageIndex, and not range-checked here.
// Callers multiply it by 3 to step over one set of Continue frames.
int PictureSet() {
    return g_pNuveloInstance != nullptr ? g_pNuveloInstance->getLang() : 0;
}

char const* DeviceToken() {
    return g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetDeviceToken() : nullptr;
}

char const* DeviceId() {
    return g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetDeviceId() : "";
}

int Now() {
    return static_cast<int>(nuvelo::SKN_API_GET_TIME());
}

// Cuts text that is too long and still ends it with a NUL; null text gives an empty string. The
// size must be above 0 and the buffers must not overlap.
void Copy(char* out, int size, char const* text) {
    snprintf(out, static_cast<size_t>(size), "%s", text != nullptr ? text : "");
}

// The '|'-separated tokens of the first length bytes of a reply (a NUL ends the text).
std::vector<std::string> Tokens(char const* data, int length) {
    std::vector<std::string> tokens;
    if (data == nullptr || length <= 0) {
        return tokens;
    }
    std::string text(data, strnlen(data, static_cast<size_t>(length)));
    size_t start = 0;
    for (;;) {
        // Empty tokens are kept so that positions stay fixed: "a||b" gives "a", "" and "b", and a
        // bar at the end adds an empty last token.
        size_t bar = text.find('|', start);
        tokens.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    return tokens;
}

// Lets callers read a fixed position from a short reply and get an empty string. The result is a
// temporary, so its c_str() is good only within the calling statement.
std::string Token(std::vector<std::string> const& tokens, size_t index) {
    return index < tokens.size() ? tokens[index] : std::string();
}

void AddItem(NuveloMenu* menu, nuvelo::SkarnObserver* observer, int id, int title, short x, short y, short w,
             short h) {
    nuvelo::_TouchRect rect;
    rect.Set(x, y, w, h);
    // A negative title id gives an item without text, as the terms page's picture button needs.
    menu->AddMenuItem(observer, id, title >= 0 ? Text(title) : nullptr, rect);
}

// Accepts a null menu because pages are built on first use; setters can therefore run before their
// page exists.
NuveloMenuItem* Item(NuveloMenu* menu, int id) {
    return menu != nullptr ? menu->GetItemById(id) : nullptr;
}

void TextField(NuveloMenu* menu, nuvelo::SkarnObserver* observer, int id, int title, short x, short y, short w,
               short h) {
    AddItem(menu, observer, id, title, x, y, w, h);
    if (NuveloMenuItem* item = Item(menu, id)) {
        item->SetFont(6, -1);
        item->SetTitlePos(8, 5, 20, 0);
    }
}

void CheckBox(NuveloMenu* menu, nuvelo::SkarnObserver* observer, int id, int title, short x, short y, short w) {
    AddItem(menu, observer, id, title, x, y, w, 25);
    if (NuveloMenuItem* item = Item(menu, id)) {
        item->SetFont(3, -1);
        item->SetTitlePos(30, 12, 6, 0);
        // Check box pictures are placed at screen coordinates, unlike the buttons' 0, 0. Tick
        // relies on this when it swaps the picture using the item's own rectangle.
        item->SetPic(0, kFrameUnticked, x, y);
        item->SetSelPic(0, kFrameTickPressed, x - 5, y - 5);
    }
}

void Tick(NuveloMenu* menu, int id, bool on) {
    if (NuveloMenuItem* item = Item(menu, id)) {
        nuvelo::_TouchRect rect = item->GetRect();
        item->SetPic(0, on ? kFrameTicked : kFrameUnticked, rect.x, rect.y);
    }
}

}  // namespace

// ---- helpers other screens use

void ChatSignInWait::Start() {
    m_pending = true;
    m_startMs = nuvelo::SKN_API_GET_TIME();
}

bool ChatSignInWait::RunOut() {
    // The 32-bit unsigned difference survives a clock wrap: a start of 0xFFFFFF00 and a reading of
    // 0x100 give 0x200, or 512 ms. Exactly kTimeoutMs still counts as waiting.
    if (!m_pending || static_cast<uint32_t>(nuvelo::SKN_API_GET_TIME() - m_startMs) <= kTimeoutMs) {
        return false;
    }
    // Clearing the flag makes the time-out report itself once; later calls return false until
    // Start runs again.
    m_pending = false;
    return true;
}

// Reverse lookup of LANG_FOR_SERVER. Null and unknown codes give 0, which callers cannot tell from
// a real match on the first entry.
int getLangIndexFromServer(char const* code) {
    if (code == nullptr) {
        return 0;
    }
    for (int i = 0; i < kNuveloLanguageCount; ++i) {
        if (strcmp(LANG_FOR_SERVER[i], code) == 0) {
            return i;
        }
    }
    return 0;
}

// Copies the text between the first opening tag and the next closing tag of that name. A missing
// tag leaves out empty, so old content does not survive a failed search; only an unusable buffer
// or tag name leaves out untouched.
void getXMLContent(char* out, char const* xml, char const* tag, int outSize) {
    if (out == nullptr || outSize <= 0 || tag == nullptr || tag[0] == '\0') {
        return;
    }
    out[0] = '\0';
    if (xml == nullptr) {
        return;
    }
    size_t tagLength = strlen(tag);
    char const* content = nullptr;
    for (char const* p = strchr(xml, '<'); p != nullptr; p = strchr(p + 1, '<')) {
        // Only the first letters are compared, which lets a tag with attributes match. A longer
        // name that begins the same way matches too: a search for "item" also stops at "items".
        if (strncmp(p + 1, tag, tagLength) == 0) {
            char const* close = strchr(p + 1, '>');
            if (close == nullptr) {
                return;
            }
            content = close + 1;
            break;
        }
    }
    if (content == nullptr) {
        return;
    }
    char const* end = nullptr;
    for (char const* p = strchr(content, '<'); p != nullptr; p = strchr(p + 1, '<')) {
        if (p[1] == '/' && strncmp(p + 2, tag, tagLength) == 0) {
            end = p;
            break;
        }
    }
    if (end == nullptr) {
        return;
    }
    size_t length = static_cast<size_t>(end - content);
    // Content that does not fit is cut to outSize - 1 bytes, leaving room for the NUL.
    if (length > static_cast<size_t>(outSize - 1)) {
        length = static_cast<size_t>(outSize - 1);
    }
    memcpy(out, content, length);
    out[length] = '\0';
}

// ---- life

NuveloStateLogin::NuveloStateLogin(NuveloStateHandler* handler)
    : NuveloState(handler, true), m_userName{}, m_password{}, m_confirmPassword{}, m_email{}, m_emailFlag(false),
      m_timeStamp(0), m_loginMenu(nullptr), m_registerMenu(nullptr), m_forgetMenu(nullptr), m_confirmMenu(nullptr),
      m_protocolMenu(nullptr), m_askLogin(false), m_toLogin(false), m_errorCode(0), m_subState(ONLINE_NONE),
      m_prevSubState(ONLINE_NONE), m_trophyCount(0), m_trophyList(nullptr), m_requestTime(-1),
      m_awaitingReply(false), m_termsAccepted(false), m_termsText(nullptr), m_conditionStamp(nullptr),
      m_termsAfterLogin(false), m_textHeight(0), m_thumbLength(0), m_thumbPosition(0), m_thumbHeld(false),
      m_scrollOffset(0), m_prevScrollOffset(0), m_lastTouchY(0), m_textHeld(false), m_scrollSpeed(0) {
    EnableGo(false);
    // Must come before LoadProfile: entering the login page builds its menu and clears the name
    // and password, which would wipe what the file supplied.
    SetSubState(ONLINE_LOGIN);
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    m_timeStamp = 0;
    LoadProfile();
    // The box starts ticked only for an account whose password the file remembers: a
    // typed password is kept in the file only when the player asks for it.
    SetRememberMe(m_password[0] != '\0');
    // With a remembered account the request goes out at once and the screen opens in its waiting
    // state. Otherwise the name stays filled in and the password buffer is cleared.
    if (m_bAutoLogin && m_userName[0] != '\0') {
        SendLogin();
        StartWaiting();
    } else {
        memset(m_password, 0, sizeof(m_password));
    }
    m_confirmMenu = m_messageBox->GenerateConfirmMenu(this);
    // Built now rather than on first use, because HandleEvent, UpdateAnimation and PaintProtocol
    // use m_protocolMenu without a null check.
    BuildProtocolMenu();
}

NuveloStateLogin::~NuveloStateLogin() {
    delete[] m_termsText;
    delete[] m_conditionStamp;
    delete m_protocolMenu;
    delete m_loginMenu;
    delete m_registerMenu;
    delete m_forgetMenu;
    delete m_confirmMenu;
    delete[] m_trophyList;
}

// Null for the waiting and message states, which have no page menu of their own, and for a page
// that has not been built yet.
NuveloMenu* NuveloStateLogin::GetPageMenu(OnlineSubState page) const {
    switch (page) {
        case ONLINE_LOGIN: return m_loginMenu;
        case ONLINE_REGISTER: return m_registerMenu;
        case ONLINE_FORGET: return m_forgetMenu;
        case ONLINE_PROTOCOL: return m_protocolMenu;
        default: return nullptr;
    }
}

// ---- menus

void NuveloStateLogin::BuildLoginMenu() {
    if (m_loginMenu != nullptr) {
        return;
    }
    NuveloMenu* menu = new NuveloMenu(0, 0);
    AddItem(menu, this, kItemLogin, 6, 174, 250, 163, 63);
    if (NuveloMenuItem* item = Item(menu, kItemLogin)) {
        item->SetFont(5, -1);
        item->SetTitlePos(100, 31, 3, 100);
        item->SetPic(0, kFrameLogin, 0, 0);
        item->SetSelPic(0, kFrameLogin + 1, 0, 0);
    }
    AddItem(menu, this, kItemRegister, 15, 341, 249, 62, 65);
    if (NuveloMenuItem* item = Item(menu, kItemRegister)) {
        item->SetFont(3, 0);
        item->SetTitlePos(31, -3, 33, 0);
        item->SetPic(0, kFrameRegister, -65, 0);
        item->SetSelPic(0, kFrameRegister + 1, -65, 0);
    }
    bool spanish = LanguageIndex() == 5;
    AddItem(menu, this, kItemForget, 7, spanish ? 405 : 406, 249, spanish ? 66 : 62, 65);
    if (NuveloMenuItem* item = Item(menu, kItemForget)) {
        item->SetFont(3, 0);
        item->SetTitlePos(spanish ? 33 : 31, -3, 33, 0);
        item->SetPic(0, kFrameForget, 0, 0);
        item->SetSelPic(0, kFrameForget + 1, 0, 0);
    }
    CheckBox(menu, this, kItemRemember, 46, 58, 210, 210);
    TextField(menu, this, kItemUserName, 4, 58, 92, 366, 53);
    TextField(menu, this, kItemPassword, 5, 58, 149, 366, 53);
    m_loginMenu = menu;
    // CheckBox starts with the unticked picture, so the current flag has to be shown once the menu
    // exists. BuildRegisterMenu ends the same way.
    Tick(m_loginMenu, kItemRemember, m_bAutoLogin);
}

void NuveloStateLogin::BuildRegisterMenu() {
    if (m_registerMenu != nullptr) {
        return;
    }
    NuveloMenu* menu = new NuveloMenu(0, 0);
    AddItem(menu, this, kItemCreate, 15, 406, 249, 62, 65);
    if (NuveloMenuItem* item = Item(menu, kItemCreate)) {
        item->SetFont(3, 0);
        item->SetTitlePos(31, -3, 33, 0);
        item->SetPic(0, kFrameRegister, 0, 0);
        item->SetSelPic(0, kFrameRegister + 1, 0, 0);
    }
    TextField(menu, this, kItemRegName, 10, 36, 98, 200, 48);
    TextField(menu, this, kItemRegEmail, 11, 243, 98, 200, 48);
    TextField(menu, this, kItemRegPassword, 12, 35, 155, 200, 48);
    TextField(menu, this, kItemRegConfirm, 13, 243, 155, 200, 48);
    CheckBox(menu, this, kItemEmailFlag, 14, 35, 207, 300);
    m_registerMenu = menu;
    Tick(m_registerMenu, kItemEmailFlag, m_emailFlag);
}

void NuveloStateLogin::BuildForgetMenu() {
    if (m_forgetMenu != nullptr) {
        return;
    }
    m_forgetMenu = new NuveloMenu(0, 0);
    TextField(m_forgetMenu, this, kItemForgetName, 4, 55, 120, 366, 53);
}

void NuveloStateLogin::BuildProtocolMenu() {
    m_protocolMenu = new NuveloMenu(0, 0);
    CheckBox(m_protocolMenu, this, kItemAccept, 203, 90, 240, 370);
    AddItem(m_protocolMenu, this, kItemContinue, -1, 355, 276, 113, 28);
    int set = 3 * PictureSet();
    if (NuveloMenuItem* item = Item(m_protocolMenu, kItemContinue)) {
        // Each picture set has three frames: usable, pressed, disabled. For set 2 the offset is 6,
        // so the disabled frame is 209 + 2 + 6 = 217 and the pressed one 216.
        item->SetPic(0, kFrameContinueOn + 2 + set, 0, 0);
        item->SetSelPic(0, kFrameContinueOn + 1 + set, 0, 0);
        item->SetEnable(false);
    }
}

// ---- sub-states

void NuveloStateLogin::SetSubState(OnlineSubState state) {
    // Entering the current state changes nothing; otherwise m_prevSubState would name the state
    // itself and the way back would be lost.
    if (state == m_subState) {
        return;
    }
    // Needed when a wait ends in a message. From the login page, the wait sets m_prevSubState to
    // ONLINE_LOGIN; the message would then replace it with ONLINE_PROCESS, so the saved
    // ONLINE_LOGIN is put back below.
    OnlineSubState beforeWait = m_prevSubState;
    m_prevSubState = m_subState;
    m_subState = state;
    // Go is off on every page but the forgotten-password one, which turns it on again below.
    EnableGo(false);
    switch (state) {
        case ONLINE_LOGIN:
            if (m_prevSubState == ONLINE_MESSAGE) {
                break;   // back from a message: the fields keep what was typed
            }
            BuildLoginMenu();
            memset(m_userName, 0, sizeof(m_userName));
            memset(m_password, 0, sizeof(m_password));
            break;
        case ONLINE_REGISTER:
            // Coming back from a message or a wait keeps the form, so a refused registration can
            // be corrected without typing it all again.
            if (m_prevSubState == ONLINE_MESSAGE || m_prevSubState == ONLINE_PROCESS) {
                break;
            }
            BuildRegisterMenu();
            memset(m_userName, 0, sizeof(m_userName));
            memset(m_password, 0, sizeof(m_password));
            memset(m_confirmPassword, 0, sizeof(m_confirmPassword));
            memset(m_email, 0, sizeof(m_email));
            SetEmailFlag(false);
            break;
        case ONLINE_FORGET:
            if (NuveloMenuItem* go = Item(m_menu, kItemGo)) {
                go->SetPic(0, kFrameSend, 0, 0);
                go->SetSelPic(0, kFrameSend + 1, 0, 0);
                go->SetTitle(Text(42));
            }
            EnableGo(true);
            BuildForgetMenu();
            // There is no exception for a return from a message here, so the name is cleared then
            // as well.
            memset(m_userName, 0, sizeof(m_userName));
            break;
        case ONLINE_PROTOCOL: {
            SetTermsAccepted(false);
            m_textHeight = 0;
            CNuveloFont* font = m_handler->GetFont(6);
            if (font != nullptr && m_termsText != nullptr) {
                // InitPage returns the number of lines after wrapping, so m_termsText must already
                // hold the new text when this state is entered.
                int lines = font->InitPage(m_termsText, kTextWidth);
                int64_t height = static_cast<int64_t>(font->GetLineHeight()) * lines;
                // The product is taken in 64 bits and capped at 4194303, which keeps later int
                // sums on the height and offset far from overflow.
                m_textHeight = height > INT32_MAX / 512 ? INT32_MAX / 512 : static_cast<int>(height);
            }
            // A text that fits its window neither scrolls nor shows a thumb.
            m_thumbLength = m_textHeight > kTextWindow ? kThumbArea / m_textHeight : 0;
            m_thumbPosition = 0;
            m_scrollOffset = 0;
            m_prevScrollOffset = 0;
            m_lastTouchY = 0;
            m_scrollSpeed = 0;
            m_thumbHeld = false;
            m_textHeld = false;
            break;
        }
        case ONLINE_MESSAGE:
            m_messageBox->SetTitle(Text(22));
            // Reads m_errorCode, so callers set it before entering this state. Messages that are
            // not errors set m_subState directly, because this text would replace theirs.
            m_messageBox->SetText(GetErrorString(m_errorCode));
            if (m_prevSubState == ONLINE_PROCESS) {
                m_prevSubState = beforeWait;   // dismissing returns to the page under the wait
            }
            break;
        default:
            break;
    }
}

void NuveloStateLogin::SetEmailFlag(bool on) {
    if (on == m_emailFlag) {
        return;
    }
    m_emailFlag = on;
    Tick(m_registerMenu, kItemEmailFlag, on);
}

// Has no early return for an unchanged value, so the constructor and SwitchState can use it to
// bring the tick in line with the flag.
void NuveloStateLogin::SetRememberMe(bool on) {
    m_bAutoLogin = on;
    Tick(m_loginMenu, kItemRemember, on);
}

// Acceptance also decides whether Continue can be pressed. With picture set 2, accepting shows
// frame 209 + 0 + 6 = 215 and withdrawing shows 217.
void NuveloStateLogin::SetTermsAccepted(bool on) {
    m_termsAccepted = on;
    Tick(m_protocolMenu, kItemAccept, on);
    if (NuveloMenuItem* item = Item(m_protocolMenu, kItemContinue)) {
        item->SetPic(0, kFrameContinueOn + (on ? 0 : 2) + 3 * PictureSet(), 0, 0);
        item->SetEnable(on);
    }
}

// Errors found on the page take the same route as server and chat errors: the code is stored
// first, then the message state turns it into text.
void NuveloStateLogin::ShowError(int code) {
    m_errorCode = code;
    SetSubState(ONLINE_MESSAGE);
}

// The flag must be raised for the reply to count, since OnRequestSuccess drops replies while
// m_awaitingReply is false. It stays up through the whole login chain.
void NuveloStateLogin::StartWaiting() {
    m_requestTime = Now();
    m_awaitingReply = true;
    SetSubState(ONLINE_PROCESS);
}

// ---- files

void NuveloStateLogin::SaveProfile() {
    CNuvelo::SaveUserInfo(m_bAutoLogin, m_userName, m_password, m_timeStamp);
}

// Acts only on a login page with an empty name, so it does not overwrite what the player has
// typed.
void NuveloStateLogin::RefillFromProfile() {
    if (m_subState != ONLINE_LOGIN || m_userName[0] != '\0') return;
    LoadProfile();
    SetRememberMe(m_password[0] != '\0');
}

void NuveloStateLogin::LoadProfile() {
    CNuvelo::ReadUserInfo(m_userName, kNameSize, m_password, kNameSize, &m_timeStamp);
}

// The name becomes part of a file name, so it has to pass CheckInput first. "gcTime_" takes 7
// characters; with the callers' 32-byte buffers, a name of more than 24 characters is refused
// rather than cut.
bool NuveloStateLogin::ConditionFileName(char* out, int size) const {
    size_t length = strlen(m_userName);
    if (length == 0 || length >= static_cast<size_t>(kNameSize) || !CheckInput(m_userName)) {
        return false;
    }
    int n = snprintf(out, static_cast<size_t>(size), "gcTime_%s", m_userName);
    return n > 0 && n < size;
}

// Records which terms this account accepted. Without a stamp or a usable name nothing is written,
// so ConditionAccepted will not find an acceptance later.
void NuveloStateLogin::WriteConditionFile() {
    char name[32];
    if (m_conditionStamp == nullptr || !ConditionFileName(name, sizeof(name))) {
        return;
    }
    SaveFileToLocal(name, m_conditionStamp, static_cast<int>(strnlen(m_conditionStamp, kStampSize - 1)));
}

// Compares the stamp saved for this account with the one in m_conditionStamp. A missing file
// counts as an empty stamp, so it matches only when there is no current stamp either.
bool NuveloStateLogin::ConditionAccepted() const {
    // The zero fill supplies the ending NUL, which WriteConditionFile does not save; the extra
    // byte keeps one even when kStampSize bytes are copied.
    char accepted[kStampSize + 1] = {};
    char name[32];
    if (ConditionFileName(name, sizeof(name))) {
        char* data = nullptr;
        int length = 0;
        if (LoadFileFromLocal(name, data, length)) {
            if (length > kStampSize) {
                length = kStampSize;   // longer than any stamp: differs below
            }
            memcpy(accepted, data, static_cast<size_t>(length > 0 ? length : 0));
            delete[] data;
        }
    }
    return strcmp(accepted, m_conditionStamp != nullptr ? m_conditionStamp : "") == 0;
}

// ---- requests

void NuveloStateLogin::SendLogin() {
    // m_timeStamp is the value read from the profile or taken from the last login reply.
    m_sk_login->SendLogin(m_userName, m_password, m_timeStamp, 1, false, DeviceToken(), ServerLanguage(),
                          DeviceId());
}

void NuveloStateLogin::SendCreate() {
    // The default stays in the shared nvl_country, so later users of it see "US" too.
    if (nvl_country[0] == '\0') {
        Copy(nvl_country, sizeof(nvl_country), "US");
    }
    m_sk_user->sendRegister(m_userName, m_password, m_email, nvl_country, m_emailFlag, DeviceToken(),
                            ServerLanguage(), DeviceId());
    StartWaiting();
    m_prevSubState = ONLINE_REGISTER;
}

// Sends the ids of trophies flagged in the local file and returns their summed score, or -1 when
// nothing was sent. It takes over list, frees it on every path and nulls the caller's pointer, so
// the destructor does not free it again.
int NuveloStateLogin::UploadTrophyData(TrophyInfo*& list, int count) {
    unsigned char* flags = m_sk_user != nullptr ? CNuvelo::LoadTrophyData(m_sk_user->getUserNumber()) : nullptr;
    int result = -1;
    // Flags can only be non-null when m_sk_user exists, so the send below needs no check of its
    // own.
    if (flags != nullptr && list != nullptr && count > 0) {
        const int kFlags = 1005;   // "trophy.sav" holds this many: later trophies were never earned here
        int checked = count < kFlags ? count : kFlags;
        int* ids = new int[static_cast<size_t>(checked)]();
        int found = 0;
        int64_t total = 0;
        for (int i = 0; i < checked; ++i) {
            if (flags[i] != 0) {
                ids[found++] = list[i].id;
                total += list[i].score;
            }
        }
        if (found > 0) {
            m_sk_user->sendAwardTrophy(ids, found);
            // The sum is held between 0 and INT32_MAX so that a negative total cannot be mistaken
            // for the -1 that means nothing was sent.
            result = total < 0 ? 0 : (total > INT32_MAX ? INT32_MAX : static_cast<int>(total));
        }
        delete[] ids;
    }
    delete[] flags;
    delete[] list;
    list = nullptr;
    return result;
}

void NuveloStateLogin::LoginChat() {
    char user[kNameSize];
    char password[kNameSize];
    Copy(user, sizeof(user), m_sk_user->getUserName());
    Copy(password, sizeof(password), m_sk_user->getPassword());
    m_sk_chat->Logout();   // a session left from an earlier login would refuse the new one
    bool started = m_sk_chat->Login(user, password);
    // The plain copy is wiped as soon as Login returns, before either outcome is handled.
    memset(password, 0, sizeof(password));
    if (!started) {
        // A login that does not start is handled like a dropped connection, and m_chatWait is left
        // stopped.
        OnChatDisconnect(m_sk_chat->GetLastError());
        return;
    }
    m_chatWait.Start();
}

void NuveloStateLogin::CheckChatTimeout() {
    // Once the screen has left the waiting state, for instance because a request failed, the chat
    // time-out no longer applies and must not raise a second message.
    if (m_chatWait.IsPending() && m_subState != ONLINE_PROCESS) {
        m_chatWait.Stop();
    }
    if (!m_chatWait.RunOut()) {
        return;
    }
    nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] Login chat server timed out!\n");
    // The page shows the time-out before the connection goes, so that a disconnect the
    // closing reports finds the message already up.
    OnChatDisconnect(kChatTimeoutCode);
    m_sk_chat->Logout();
}

// ---- the login chain

void NuveloStateLogin::ReadLoginTokens(char const* data, int length, char* stamp, bool& hasStamp, char* number,
                                       bool& hasNumber) {
    // stamp and number are written only when their flag comes back true; the caller leaves both
    // uninitialized, so it has to test the flags first.
    hasStamp = false;
    hasNumber = false;
    std::vector<std::string> tokens = Tokens(data, length);
    // The last token has no value after it and is not tried as a key, so i + 1 stays in range.
    // "gct|5|un|9" has 3 bars: the stamp becomes "5", then the number "9".
    size_t bars = tokens.empty() ? 0 : tokens.size() - 1;
    for (size_t i = 0; i < bars; ++i) {
        if (tokens[i] == "gct") {
            Copy(stamp, kStampSize, Token(tokens, i + 1).c_str());
            hasStamp = true;
            // Steps over the value, so a value that happens to read "un" or "gct" is not taken for
            // a key.
            ++i;
        } else if (tokens[i] == "un") {
            Copy(number, kStampSize, Token(tokens, i + 1).c_str());
            hasNumber = true;
            ++i;
        }
    }
}

// First step after a successful login. It shares the UID with the user, message and friend
// services, then either fetches the terms or carries on with the login chain.
void NuveloStateLogin::TakeLoginReply(char const* data, int length) {
    m_sk_user->setPassword(m_password);
    char const* uid = m_sk_login->GetUID();
    m_sk_user->SetUID(uid);
    m_sk_message->SetUID(uid);
    m_sk_userFriend->SetUID(uid);
    // Taken before SaveProfile so that the file receives the new time stamp.
    m_timeStamp = m_sk_login->GetTimeStamp();
    SaveProfile();

    if (data != nullptr && length > 0 && data[0] != '\0') {
        char stamp[kStampSize];
        char number[kStampSize];
        bool hasStamp = false;
        bool hasNumber = false;
        ReadLoginTokens(data, length, stamp, hasStamp, number, hasNumber);
        // A reply without "gct" leaves any earlier stamp in place, and the check below then uses
        // that one.
        if (hasStamp) {
            delete[] m_conditionStamp;
            m_conditionStamp = new char[kStampSize]();
            Copy(m_conditionStamp, kStampSize, stamp);
        }
        if (hasNumber) {
            m_sk_user->setUserNumber(number);
        }
        if (!ConditionAccepted()) {
            // Makes Continue on the terms page resume this login instead of opening the register
            // page.
            m_termsAfterLogin = true;
            m_sk_user->sendGetGeneralCondition(ServerLanguage());
            return;
        }
    }
    m_sk_user->sendGetAttention();
}

void NuveloStateLogin::TakeTerms(char const* data, int length) {
    // The player may read for as long as they like, so the wait ends here; Continue starts a new
    // one.
    m_awaitingReply = false;
    m_requestTime = -1;
    std::vector<std::string> tokens = Tokens(data, length);
    delete[] m_termsText;
    // A token cannot be longer than the reply, so length + 1 bytes hold it whole. Token 1 is the
    // text and token 3 the stamp; a shorter reply leaves them empty.
    m_termsText = new char[static_cast<size_t>(length > 0 ? length : 0) + 1]();
    Copy(m_termsText, (length > 0 ? length : 0) + 1, Token(tokens, 1).c_str());
    delete[] m_conditionStamp;
    m_conditionStamp = new char[kStampSize]();
    Copy(m_conditionStamp, kStampSize, Token(tokens, 3).c_str());
    // Comes last because entering the page measures m_termsText to set up the scroll bar.
    SetSubState(ONLINE_PROTOCOL);
}

// A picture already stored locally skips the download and goes straight to the advertisement;
// otherwise TakeAvatar sends that request later.
void NuveloStateLogin::TakeUserInfo() {
    delete g_pAvatarImage;
    g_pAvatarImage = LoadPicFromLocal(m_sk_user->getAvatarId());
    if (g_pAvatarImage == nullptr) {
        m_sk_user->sendDownloadAvatar(m_sk_user->getAvatarId());
    } else {
        m_sk_user->sendGetAdvRSS(-1);
    }
}

void NuveloStateLogin::TakeAvatar(char const* data, int length) {
    delete g_pAvatarImage;
    g_pAvatarImage = nullptr;
    if (data != nullptr && length > 1) {
        char* png = nullptr;
        int pngLength = 0;
        // The encoded picture starts at the second byte, so the length leaves out the first and
        // stops at a NUL.
        int textLength = static_cast<int>(strnlen(data + 1, static_cast<size_t>(length - 1)));
        base64_decode(data + 1, textLength, png, pngLength);
        if (png != nullptr && pngLength > 0) {
            g_pAvatarImage = new nuvelo::CGLImage(png, pngLength);
            if (g_pAvatarImage->GetWidth() > 0) {
                // The original bytes are stored once they have proved to decode, so TakeUserInfo
                // can find them at the next login.
                SavePicToLocal(m_sk_user->getAvatarId(), png, pngLength);
            } else {
                // Bytes that are no picture are neither shown nor cached: the next login
                // asks for the avatar again.
                delete g_pAvatarImage;
                g_pAvatarImage = nullptr;
            }
        }
        delete[] png;
    }
    if (g_pAvatarImage == nullptr) {
        g_pAvatarImage = LoadPicFromLocal(nullptr);
    }
    // Sent whatever became of the picture, so a bad avatar does not stop the login.
    m_sk_user->sendGetAdvRSS(-1);
}

void NuveloStateLogin::TakeAdvertisement(char const* data, int length) {
    if (data != nullptr && length > 0 && data[0] != '\0' && g_pNuveloInstance != nullptr) {
        std::string text(data, strnlen(data, static_cast<size_t>(length)));
        char item[kItemSize] = {};
        // Only the first item is read, up to 1023 characters. A field whose closing tag falls
        // beyond that comes out empty.
        getXMLContent(item, text.c_str(), "item", kItemSize);
        NuveloAdvertisement& ad = g_pNuveloInstance->GetAdvertisement();
        getXMLContent(ad.title, item, "title", sizeof(ad.title));
        getXMLContent(ad.description, item, "description", sizeof(ad.description));
        getXMLContent(ad.link, item, "link", sizeof(ad.link));
        getXMLContent(ad.fileType, item, "fileType", sizeof(ad.fileType));
        struct {
            char const* tag;
            int* value;
        } const numbers[] = {{"attachment_id", &ad.attachmentId}, {"fileSize", &ad.fileSize}, {"width", &ad.width},
                             {"height", &ad.height}, {"times", &ad.times}};
        for (auto const& number : numbers) {
            // Nine digits at most fit here, so the largest value, 999999999, stays within an int.
            char value[kAdNumberSize] = {};
            getXMLContent(value, item, number.tag, kAdNumberSize);
            *number.value = nuvelo::SKN_API_ATOI(value);
        }
        char* png = nullptr;
        int pngLength = 0;
        char name[] = "ad.png";
        if (LoadFileFromLocal(name, png, pngLength)) {
            delete ad.picture;
            ad.picture = new nuvelo::CGLImage(png, pngLength);
            delete[] png;
        }
    }
    // Runs with or without an advertisement; the chat sign-in is the last step of the chain.
    LoginChat();
}

// ---- observer

void NuveloStateLogin::OnMenuItemClicked(int id) {
    switch (id) {
        case kItemBack:
            if (m_subState == ONLINE_REGISTER || m_subState == ONLINE_FORGET) {
                SetSubState(ONLINE_LOGIN);
            } else if (m_subState == ONLINE_PROTOCOL) {
                m_termsAfterLogin = false;
                // Set directly, since SetSubState would clear the name and password. Clearing
                // m_termsAfterLogin drops the interrupted login, so a later visit to the terms
                // leads to registration.
                m_subState = ONLINE_LOGIN;
            } else {
                PaintLoading();
                NuveloState::OnMenuItemClicked(kItemBack);
            }
            break;
        case kItemGo:
            if (m_subState == ONLINE_FORGET) {
                if (m_userName[0] == '\0') {
                    ShowError(kErrNoName);
                } else {
                    m_sk_user->sendRetrievalPassword(m_userName);
                    StartWaiting();
                }
            }
            break;
        case kItemLogin:
            if (m_userName[0] == '\0') {
                ShowError(kErrNoName);
            } else if (m_password[0] == '\0') {
                ShowError(kErrNoPassword);
            } else {
                SendLogin();
                StartWaiting();
            }
            break;
        case kItemForget:
            SetSubState(ONLINE_FORGET);
            break;
        case kItemRegister:
            // Registration starts with the terms: TakeTerms opens their page, and the register
            // page follows from Continue.
            m_sk_user->sendGetGeneralCondition(ServerLanguage());
            m_requestTime = Now();
            m_awaitingReply = true;
            m_subState = ONLINE_PROCESS;
            m_prevSubState = ONLINE_LOGIN;
            break;
        case kItemUserName: PushEdit(4, m_userName, false, kNameSize - 1); break;
        case kItemPassword: PushEdit(5, m_password, true, kNameSize - 1); break;
        case kItemRemember: SetRememberMe(!m_bAutoLogin); break;
        case kItemCreate:
            // The first failed check decides the message. Characters are tested before emptiness,
            // so an invalid name is reported even when the passwords are missing.
            if (m_userName[0] == '\0') {
                ShowError(kErrNoName);
            } else if (!CheckInput(m_userName) || !CheckInput(m_password) || !CheckInput(m_confirmPassword)) {
                ShowError(kErrCharacters);
            } else if (m_password[0] == '\0' || m_confirmPassword[0] == '\0') {
                ShowError(kErrNoRegPassword);
            } else if (strcmp(m_password, m_confirmPassword) != 0) {
                ShowError(kErrPasswordsDiffer);
            } else if (m_email[0] == '\0') {
                ShowError(kErrNoEmail);
            } else if (!CheckEmail(m_email)) {
                ShowError(kErrEmailSpace);
            } else {
                SendCreate();
            }
            break;
        case kItemRegName: PushEdit(10, m_userName, false, kNameSize - 1); break;
        case kItemRegEmail: PushEdit(11, m_email, false, kEmailSize - 1); break;
        case kItemRegPassword: PushEdit(12, m_password, true, kNameSize - 1); break;
        case kItemRegConfirm: PushEdit(13, m_confirmPassword, true, kNameSize - 1); break;
        // Can be ticked only once an address is entered; UpdateAnimation removes the tick if the
        // address is emptied later.
        case kItemEmailFlag: SetEmailFlag(m_email[0] != '\0' && !m_emailFlag); break;
        case kItemAccept: SetTermsAccepted(!m_termsAccepted); break;
        case kItemContinue:
            if (m_termsAfterLogin) {
                m_termsAfterLogin = false;
                m_sk_user->sendGetAttention();
                m_requestTime = Now();
                m_awaitingReply = true;
                m_prevSubState = ONLINE_LOGIN;
                m_subState = ONLINE_PROCESS;
                // m_userName still holds the account that logged in, because entering the terms
                // page does not clear it, so the acceptance is filed under the right name.
                WriteConditionFile();
            } else {
                SetSubState(ONLINE_REGISTER);
            }
            break;
        case kItemForgetName: PushEdit(4, m_userName, false, kNameSize - 1); break;
        case CNuveloMessageBox::kConfirmAccept:
            if (m_askLogin) {
                // The register form's name and password are still in the shared buffers, so the
                // new account logs in without typing. m_prevSubState stays ONLINE_REGISTER, which
                // OnChatConnected later uses to open the profile.
                SendLogin();
                m_requestTime = Now();
                m_awaitingReply = true;
                m_subState = ONLINE_PROCESS;
                m_askLogin = false;
            }
            break;
        case CNuveloMessageBox::kConfirmDecline:
            if (m_askLogin) {
                // The state being left is ONLINE_MESSAGE, so the login page keeps the new
                // account's name and password.
                SetSubState(ONLINE_LOGIN);
                m_askLogin = false;
            }
            break;
        default:
            NuveloState::OnMenuItemClicked(id);
            break;
    }
}

bool NuveloStateLogin::BackBlocked() const {
    return m_subState == ONLINE_PROCESS || m_subState == ONLINE_MESSAGE;
}

void NuveloStateLogin::PushEdit(int title, char* text, bool masked, unsigned maximum) {
    m_handler->PushNuveloState(
        new NuveloStateEdit(m_handler, const_cast<char*>(Text(title)), text, masked, maximum, false));
}

void NuveloStateLogin::OnRequestSuccess(int id, char* data, int length) {
    // Handled before the waiting test because a keep-alive does not belong to the login chain and
    // may be answered at any time.
    if (id == kReqKeepAlive) {
        NuveloState::OnRequestSuccess(id, data, length);
        return;
    }
    if (!m_awaitingReply) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] OnRequestSuccess, fun_id = %d, but already time out!\n", id);
        return;
    }
    nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] OnRequestSuccess, fun_id = %d\n", id);
    switch (id) {
        case kReqLogin:
            TakeLoginReply(data, length);
            break;
        case kReqRegister:
            m_messageBox->SetTitle(Text(241));
            m_messageBox->SetText(Text(205));
            m_messageBox->SetButtonType(1);
            // The state is set directly: SetSubState would replace the texts above with an error
            // string.
            m_subState = ONLINE_MESSAGE;
            m_prevSubState = ONLINE_REGISTER;
            m_askLogin = true;
            m_awaitingReply = false;
            m_requestTime = -1;
            WriteConditionFile();   // the terms accepted before registering hold for the new account
            break;
        case kReqRetrievePassword:
            m_messageBox->SetTitle(Text(241));
            m_messageBox->SetText(Text(186));
            m_prevSubState = ONLINE_FORGET;
            m_subState = ONLINE_MESSAGE;
            // Tells HandleEvent that dismissing this message leads to a cleared login page rather
            // than back to the form.
            m_toLogin = true;
            m_awaitingReply = false;
            m_requestTime = -1;
            break;
        case kReqTerms: TakeTerms(data, length); break;
        case kReqAttention: m_sk_userFriend->sendGetUserFriendsCount(); break;
        case kReqFriendsCount: m_sk_message->SendGetMessageCount(-1, 1); break;
        case kReqMessageCount:
        case kReqGameList: m_sk_user->sendGetGameTrophyList(-1); break;
        case kReqGameTrophyList:
            delete[] m_trophyList;
            m_trophyList = processTrophyList(data, length, m_trophyCount);
            // When trophies were sent, the kReqAwardTrophy reply asks for the user info; otherwise
            // that request has to be made here or the chain would stop.
            if (UploadTrophyData(m_trophyList, m_trophyCount) < 0) {
                m_sk_user->sendGetUserInfo(nullptr);
            }
            break;
        case kReqAwardTrophy: m_sk_user->sendGetUserInfo(nullptr); break;
        case kReqUserInfo: TakeUserInfo(); break;
        case kReqDownloadAvatar: TakeAvatar(data, length); break;
        case kReqAdvertisement: TakeAdvertisement(data, length); break;
        case kReqLogout: SetSubState(ONLINE_LOGIN); break;
        default: break;
    }
}

void NuveloStateLogin::OnRequestFailure(int id, int code) {
    // A failed logout returns to the login page just as a successful one does.
    if (id == kReqLogout) {
        SetSubState(ONLINE_LOGIN);
        return;
    }
    if (id == kReqKeepAlive) {
        NuveloState::OnRequestFailure(id, code);
        return;
    }
    // Any other failure ends the login, even when the login itself had succeeded and a later step
    // failed.
    m_sk_login->SetLoggedIn(false);
    m_awaitingReply = false;
    m_requestTime = -1;
    m_errorCode = code;
    SetSubState(ONLINE_MESSAGE);
    nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] OnRequestFailure: %d\n", id);
    switch (id) {
        case kReqLogin: nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] Login failed!!!\n"); break;
        case kReqRegister: nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] Register failed!!!\n"); break;
        case kReqRetrievePassword: nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] Retrieval password failed!!!\n"); break;
        case kReqTerms: nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] Get general condition failed!!!\n"); break;
        default: NuveloState::OnRequestFailure(id, code); break;
    }
}

void NuveloStateLogin::OnChatConnected() {
    m_chatWait.Stop();
    m_handler->PushNuveloState(new NuveloStateMenu(m_handler));
    // Has to be read before SetSubState below overwrites it. The profile is pushed after the menu,
    // so it lies on top and closing it uncovers the menu.
    if (m_prevSubState == ONLINE_REGISTER) {
        m_handler->PushNuveloState(new NuveloStateProfile(m_handler));   // a new account fills its profile
    }
    SetSubState(ONLINE_LOGIN);
    m_awaitingReply = false;
    m_requestTime = -1;
    // SetSubState does nothing if the screen is already on the login page, so the fields are
    // cleared here in either case.
    memset(m_userName, 0, sizeof(m_userName));
    memset(m_password, 0, sizeof(m_password));
}

void NuveloStateLogin::OnChatDisconnect(int code) {
    m_chatWait.Stop();
    // Outside the wait a disconnect is only logged, so it cannot cover the current page with an
    // error.
    if (m_subState != ONLINE_PROCESS) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateLogin] Login chat server failed, e_code = %d!\n", code);
        return;
    }
    m_awaitingReply = false;
    m_requestTime = -1;
    // Set before the message state is entered, which restores it as the return page. A chat
    // failure therefore leads to the login page even after a registration.
    m_prevSubState = ONLINE_LOGIN;
    m_errorCode = code;
    SetSubState(ONLINE_MESSAGE);
}

void NuveloStateLogin::SwitchState() {
    SetRememberMe(m_bAutoLogin);
    if (m_subState == ONLINE_LOGIN) {
        SaveProfile();
    }
    // Drops the running wait, so replies that arrive afterwards are ignored by OnRequestSuccess.
    m_awaitingReply = false;
    m_requestTime = -1;
}

// ---- events

bool NuveloStateLogin::HandleEvent(nuvelo::_event event) {
    switch (m_subState) {
        case ONLINE_LOGIN:
        case ONLINE_REGISTER:
        case ONLINE_FORGET: {
            // The page's own menu goes first; what it does not use falls through to the shared
            // Back and Go items.
            NuveloMenu* page = GetPageMenu(m_subState);
            if (page != nullptr && page->HandleEvent(event)) {
                return true;
            }
            return NuveloState::HandleEvent(event);
        }
        case ONLINE_PROCESS:
            // Not even the base class sees touches during a wait, so Back and Go cannot interrupt
            // it.
            return false;
        case ONLINE_PROTOCOL:
            if (m_protocolMenu->HandleEvent(event)) {
                return true;
            }
            if (HandleProtocolScroll(event)) {
                return true;
            }
            return NuveloState::HandleEvent(event);
        case ONLINE_MESSAGE:
            // The offer to log in needs an answer: touches outside the two confirm items do not
            // dismiss it.
            if (m_askLogin) {
                return m_confirmMenu != nullptr && m_confirmMenu->HandleEvent(event);
            }
            if (event.phase != nuvelo::_event::kReleased) {
                return false;
            }
            if (m_toLogin) {
                // The password is on its way: back to an empty login page.
                m_toLogin = false;
                // Pretends the forgotten-password page is being left. Coming from ONLINE_MESSAGE,
                // SetSubState would keep the typed name.
                m_subState = ONLINE_FORGET;
                SetSubState(ONLINE_LOGIN);
                return true;
            }
            SetSubState(m_prevSubState);
            return true;
        default:
            return false;
    }
}

// Stops the glide at either end. An upper limit below 0, from a text shorter than the view, gives
// an offset of 0.
void NuveloStateLogin::ClampScroll(int upper) {
    if (m_scrollOffset < 0) {
        m_scrollOffset = 0;
        m_scrollSpeed = 0;
    } else if (m_scrollOffset > upper) {
        m_scrollOffset = upper > 0 ? upper : 0;
        m_scrollSpeed = 0;
    }
}

bool NuveloStateLogin::HandleProtocolScroll(nuvelo::_event const& event) {
    bool scrolls = m_textHeight > kTextWindow;
    nuvelo::_TouchPoint point{event.x, event.y};
    nuvelo::_TouchRect window;
    window.Set(kTextX, kTextY, kTextWidth, kTextWindow);
    switch (event.phase) {
        case nuvelo::_event::kPressed: {
            nuvelo::_TouchRect thumb;
            // Uses the position from the last paint. The touch area begins 6 pixels left of and
            // above the drawn thumb, at 436 against 442 and at 49 against 55.
            thumb.Set(436, static_cast<short>(m_thumbPosition + 49), 30, 30);
            if (scrolls && thumb.Contain(point)) {
                m_thumbHeld = true;
            } else if (window.Contain(point)) {
                m_textHeld = true;
                m_lastTouchY = event.y;
            }
            return false;
        }
        case nuvelo::_event::kHeld:
            if (!scrolls) {
                m_thumbHeld = false;
                m_textHeld = false;
                return true;
            }
            if (m_thumbHeld) {
                int track = kTextWindow - m_thumbLength;
                if (track > 0) {
                    // Maps the finger's distance below the track's top at y = 65 to the hidden
                    // part of the text. With 800 hidden pixels and a track of 160, y = 105 gives
                    // 800 * 40 / 160 = 200. The 64-bit result is limited before the cast, then
                    // clamped to the text.
                    int64_t offset = static_cast<int64_t>(m_textHeight - kTextWindow) * (event.y - 65) / track;
                    m_scrollOffset = offset < INT32_MIN / 2 ? INT32_MIN / 2 : (offset > INT32_MAX / 2 ? INT32_MAX / 2 : static_cast<int>(offset));
                }
                ClampScroll(m_textHeight - kTextWindow);
            } else if (m_textHeld) {
                if (window.Contain(point)) {
                    m_prevScrollOffset = m_scrollOffset;
                    // Moving the finger up raises the offset and brings later lines into view.
                    // Leaving the window ends the drag.
                    m_scrollOffset += m_lastTouchY - event.y;
                    m_lastTouchY = event.y;
                    ClampScroll(m_textHeight - kTextWindow);
                } else {
                    m_textHeld = false;
                }
            }
            return true;
        case nuvelo::_event::kReleased:
            m_thumbHeld = false;
            m_textHeld = false;
            return false;
        default:
            return false;
    }
}

// ---- frame

void NuveloStateLogin::UpdateAnimation() {
    NuveloMenu* pages[] = {m_loginMenu, m_registerMenu, m_forgetMenu};
    for (NuveloMenu* page : pages) {
        if (page != nullptr && page->Update()) {
            return;   // the click may have pushed a screen or changed the page
        }
    }
    // The address can come back empty from the edit screen, and the flag must not stay on without
    // one.
    if (m_subState == ONLINE_REGISTER && m_emailFlag && m_email[0] == '\0') {
        SetEmailFlag(false);
    }
    if (m_askLogin && m_confirmMenu != nullptr) {
        m_confirmMenu->Update();
    }
    CheckChatTimeout();
    if (m_subState == ONLINE_PROTOCOL) {
        if (m_textHeld) {
            // While the text is held, the speed is the movement since the last update, so a finger
            // that rests before letting go leaves no glide.
            m_scrollSpeed = m_scrollOffset - m_prevScrollOffset;
            m_prevScrollOffset = m_scrollOffset;
        } else if (m_scrollSpeed != 0) {
            // Friction takes 5 off the speed per update. A release at 12 moves the text by 7, then
            // by 2, and then stops.
            if (m_scrollSpeed >= -kFriction && m_scrollSpeed <= kFriction) {
                m_scrollSpeed = 0;
            } else {
                m_scrollSpeed += m_scrollSpeed > 0 ? -kFriction : kFriction;
            }
            m_scrollOffset += m_scrollSpeed;
            ClampScroll(m_textHeight - kInertiaBottomMargin);
        }
        m_protocolMenu->Update();
    }
    NuveloState::UpdateAnimation();
}

// ---- painting

void NuveloStateLogin::PaintField(int id, NuveloMenu* menu, char const* text, bool masked, int dy, int anchor,
                                  int cut) {
    NuveloMenuItem* item = Item(menu, id);
    CNuveloFont* font = m_handler->GetFont(3);
    if (item == nullptr || font == nullptr) {
        return;
    }
    char stars[kEmailSize] = {};
    if (masked) {
        size_t n = strnlen(text, sizeof(stars) - 1);
        memset(stars, '*', n);
        // From here text points to the local stars, which cover at most kEmailSize - 1 characters.
        text = stars;
    }
    nuvelo::_TouchRect r = item->GetRect();
    int x = r.x + 10;
    int y = r.y + r.height / 2 + dy;
    if (cut > 0) {
        font->DrawString(m_handler->GetGraphics(), text, x, y, anchor, cut);
    } else {
        font->DrawString(m_handler->GetGraphics(), text, x, y, anchor);
    }
}

// Frame 0 is one white tile over the screen: the pages tint it to their dark ground.
void NuveloStateLogin::PaintBackground() {
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (sprite == nullptr || g == nullptr) {
        return;
    }
    g->EnableTextureBlend(true);
    g->SetARGBColor(kGroundTint);
    sprite->PaintFrame(g, kFrameBackground, 0, 0, 0, 0, 0);
    g->EnableTextureBlend(false);
    // Blending and tint are settings of the shared graphics object; left on, they would colour
    // whatever is painted next.
    g->SetARGBColor(0xFFFFFFFFu);
}

void NuveloStateLogin::PaintLogin() {
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    PaintBackground();
    if (sprite != nullptr && g != nullptr) {
        for (int frame : {kFrameTitleBand, kFramePanel, kFrameLoginFields}) {
            sprite->PaintFrame(g, frame, 0, 0, 0, 0, 0);
        }
    }
    NuveloMenuItem* name = Item(m_loginMenu, kItemUserName);
    // The name is cut to the width of its field; the masked password is drawn without a cut.
    PaintField(kItemUserName, m_loginMenu, m_userName, false, 15, 2, name != nullptr ? name->GetRect().width : 0);
    PaintField(kItemPassword, m_loginMenu, m_password, true, 15, 2, 0);
    if (m_loginMenu != nullptr) {
        m_loginMenu->Repaint(m_handler);
    }
    NuveloState::Paint();
}

void NuveloStateLogin::PaintRegister() {
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    PaintBackground();
    if (sprite != nullptr && g != nullptr) {
        for (int frame : {kFrameTitleBand, kFramePanel, kFrameRegisterPanel}) {
            sprite->PaintFrame(g, frame, 0, 0, 0, 0, 0);
        }
    }
    struct {
        int id;
        char const* text;
        bool masked;
    } const fields[] = {{kItemRegName, m_userName, false},
                        {kItemRegEmail, m_email, false},
                        {kItemRegPassword, m_password, true},
                        {kItemRegConfirm, m_confirmPassword, true}};
    for (auto const& field : fields) {
        NuveloMenuItem* item = Item(m_registerMenu, field.id);
        int cut = item != nullptr ? item->GetRect().width - 10 : 0;
        PaintField(field.id, m_registerMenu, field.text, field.masked, 11, 6, cut);
    }
    if (m_registerMenu != nullptr) {
        m_registerMenu->Repaint(m_handler);
    }
    NuveloState::Paint();
}

void NuveloStateLogin::PaintForget() {
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    NuveloMenuItem* item = Item(m_forgetMenu, kItemForgetName);
    PaintBackground();
    if (sprite != nullptr && g != nullptr) {
        for (int frame : {kFrameTitleBand, kFramePanel}) {
            sprite->PaintFrame(g, frame, 0, 0, 0, 0, 0);
        }
        if (item != nullptr) {
            nuvelo::_TouchRect r = item->GetRect();
            sprite->PaintFrame(g, kFrameForgetField, r.x, r.y + 25, 0, 0, 0);
        }
    }
    PaintField(kItemForgetName, m_forgetMenu, m_userName, false, 14, 2, 0);
    CNuveloFont* font = m_handler->GetFont(3);
    if (font != nullptr && item != nullptr && g != nullptr) {
        nuvelo::_TouchRect r = item->GetRect();
        char const* hint = Text(8);
        // Wraps the hint to the field's width before DrawPage draws it.
        font->InitPage(hint, r.width);
        font->DrawPage(g, hint, r.x, r.y + r.height + 10, 4, 0);
    }
    if (m_forgetMenu != nullptr) {
        m_forgetMenu->Repaint(m_handler);
    }
    NuveloState::Paint();
}

void NuveloStateLogin::PaintProtocol() {
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    PaintBackground();
    if (sprite != nullptr && g != nullptr) {
        sprite->PaintFrame(g, kFrameTermsPanel, 0, 0, 0, 0, 0);
        g->BeginScale(0.55f, 0.55f, 295, 8);
        sprite->PaintFrame(g, kFramePanel, 211, -10, 0, 0, 0);
        g->EndScale();
    }
    CNuveloFont* font = m_handler->GetFont(6);
    if (font != nullptr && g != nullptr && m_termsText != nullptr) {
        font->InitPage(m_termsText, kTextWidth);
        g->SetClip(kTextX, kTextY, kTextWidth, kTextWindow);
        font->DrawPage(g, m_termsText, kTextX, kTextY - m_scrollOffset, 20, 0);
        // Restores the full 480 x 320 screen, or the thumb, the menu and later pages would be cut
        // to the text window.
        g->SetClip(0, 0, 480, 320);
    }
    if (m_textHeight > kTextWindow) {
        // The reverse of the thumb drag: with a track of 160 and 800 hidden pixels, an offset of
        // 200 puts the thumb at 40. The test above also rules out a division by 0.
        m_thumbPosition = static_cast<int>(static_cast<double>(kTextWindow - m_thumbLength) * m_scrollOffset /
                                           (m_textHeight - kTextWindow));
        // Very long texts give tiny values, such as 25600 / 5120 = 5, so 10 is the least. The
        // length only shortens the thumb's travel; the frame itself is painted at one size.
        if (m_thumbLength < kThumbMinimum) {
            m_thumbLength = kThumbMinimum;
        }
        if (sprite != nullptr && g != nullptr) {
            sprite->PaintFrame(g, kFrameScrollTrack, 448, 65, 0, 0, 0);
            sprite->PaintFrame(g, kFrameThumb, 442, m_thumbPosition + 55, 0, 0, 0);
        }
    }
    m_protocolMenu->Repaint(m_handler);
    NuveloState::Paint();
}

void NuveloStateLogin::PaintPage(OnlineSubState page) {
    switch (page) {
        case ONLINE_LOGIN: PaintLogin(); break;
        case ONLINE_REGISTER: PaintRegister(); break;
        case ONLINE_FORGET: PaintForget(); break;
        case ONLINE_PROTOCOL: PaintProtocol(); break;
        default: break;
    }
}

void NuveloStateLogin::Paint() {
    m_handler->ClearScreen();
    switch (m_subState) {
        case ONLINE_PROCESS:
            if (m_prevSubState != ONLINE_PROTOCOL) {
                PaintPage(m_prevSubState);
            }
            PaintLoading();
            break;
        case ONLINE_MESSAGE:
            // The page goes underneath first, then the box, then the confirm items, so each stays
            // visible on top of the one before.
            PaintPage(m_prevSubState);
            m_messageBox->Repaint(m_handler);
            if (m_askLogin && m_confirmMenu != nullptr) {
                m_confirmMenu->Repaint(m_handler);
            }
            break;
        default:
            PaintPage(m_subState);
            break;
    }
}
