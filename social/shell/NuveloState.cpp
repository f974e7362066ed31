/*
 * Gives the overlay screens their common behaviour: a Back and Go menu, callbacks from the online
 * objects, and helpers for files, text checks and painting. The first screen built creates the
 * online objects and the last one destroyed deletes them; each new screen registers itself for
 * their callbacks. UpdateAnimation drives those objects, and their failures meet in
 * OnRequestFailure, which counts them and raises the disconnect popup at the limit. Popups go to
 * the overlay instance as pending, and room traffic is passed on to its chat screen. Avatar
 * pictures are loaded and saved as local files under the data directory.
 */
#include "social/shell/NuveloState.h"

#include <gloox/gloox.h>

#include <cstdio>
#include <cstring>

#include "platform/ProgramEntry.h"
#include "social/CNuvelo.h"
#include "social/Online/NuveloAvatarKey.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateChatInvitation.h"
#include "social/screens/NuveloStateDisconnect.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

nuvelo::CGLImage* g_pAvatarImage = nullptr;
char nvl_country[3] = {};

nuvelo::SkarnLogin* NuveloState::m_sk_login = nullptr;
nuvelo::SkarnMessage* NuveloState::m_sk_message = nullptr;
nuvelo::SkarnUser* NuveloState::m_sk_user = nullptr;
nuvelo::SkarnUserFriend* NuveloState::m_sk_userFriend = nullptr;
nuvelo::SkarnChat* NuveloState::m_sk_chat = nullptr;
// Decides who creates and who deletes the five objects above: the constructor makes them at 0, the
// destructor deletes them when the count is back at 0.
int NuveloState::m_instanceCount = 0;
int NuveloState::m_frameCount = 0;
bool NuveloState::m_bAutoLogin = false;
// Shared by all screens, so failures go on adding up when the player moves from one screen to
// another. A keep-alive success sets it back to 0.
int NuveloState::m_iKeepFailedCount = 0;
bool NuveloState::m_bLoginFromOtherPlace = false;

namespace {
// The position is the country's number less one, so inserting or reordering entries changes what
// every later number means. The list must fill all kCountryCount places: a shorter one would leave
// null pointers for CountryToIndex to hand to strcmp.
const char* const kCountries[NuveloState::kCountryCount] = {
    "US", "AR", "AU", "AT", "BE", "BW", "BR", "BG", "CF", "CM", "CA", "CL", "CO", "HR", "CZ", "DK", "DO",
    "FI", "FR", "EC", "EG", "SV", "EE", "DE", "GR", "GT", "GN", "HN", "HK", "HU", "IN", "ID", "IE", "IT",
    "CI", "JM", "JP", "JO", "KE", "LV", "LI", "LT", "LU", "MO", "MK", "MG", "MY", "ML", "MT", "MU", "MX",
    "MD", "ME", "NL", "NZ", "NI", "NE", "NO", "PA", "PY", "PE", "PH", "PL", "PT", "PR", "RO", "RU", "AS",
    "SN", "SG", "ZA", "ES", "SI", "SE", "CH", "TW", "TH", "TR", "AE", "GB", "UY", "VG", "VE"};

struct ErrorText {
    int code;
    int text;
};
// Pairs of request error code and string number. Code 41, which OnRequestTimeout reports, gives
// string 137; -2, the network error, is not listed and gets the generic text.
const ErrorText kErrorTexts[] = {{41, 137},   {46, 138},   {47, 139},   {48, 141},   {49, 142},   {54, 184},
                                 {55, 18},    {60, 144},   {62, 145},   {63, 146},   {65, 147},   {67, 176},
                                 {69, 185},   {70, 207},   {93, 217},   {97, 17},    {1000, 149}, {1001, 154},
                                 {1002, 155}, {1003, 190}, {1004, 140}, {1005, 244}};
const int kGenericErrorText = 136;

const int kKeepAliveRequest = 16;
const int kNetworkErrorCode = -2;
const int kTimeoutCode = 41;
const int kKeepFailedLimit = 3;

// Gives 0 by 0 when the handler or its sprite is missing, so the constructor can still lay out its
// menu.
void FramePicture(NuveloStateHandler* handler, int frame, int& width, int& height) {
    CNuveloASprite* sprite = handler != nullptr ? handler->GetASprite(0) : nullptr;
    width = sprite != nullptr ? sprite->GetFrameWidth(frame) : 0;
    height = sprite != nullptr ? sprite->GetFrameHeight(frame) : 0;
}

void DataPath(char const* name, char* path, size_t size) {
    snprintf(path, size, "%s/%s", g_nuveloAdsolutePath != nullptr ? g_nuveloAdsolutePath : "", name);
}

// Clears the observer only while it is still this one. A newer screen may have registered since,
// and clearing blindly would cut that screen off from its callbacks.
template <typename T>
void ClearObserver(T* component, nuvelo::SkarnObserver* observer) {
    if (component != nullptr && component->GetObserver() == observer) {
        component->RegisterObserver(nullptr);
    }
}
}  // namespace

NuveloState::NuveloState(NuveloStateHandler* handler, bool cancelRequests)
    : m_handler(handler), m_menu(nullptr), m_messageBox(nullptr) {
    m_menu = new NuveloMenu(0, 0);
    int w = 0, h = 0;
    nuvelo::_TouchRect rect;
    // w is used twice: for the item's touch area and, further down, for placing its title. It
    // therefore has to be measured before each item is added.
    FramePicture(handler, 8, w, h);
    rect.Set(12, 251, static_cast<short>(w), static_cast<short>(h));
    m_menu->AddMenuItem(this, 0, nuvelo::GetString(0, -1), rect);
    if (NuveloMenuItem* back = m_menu->GetItemById(0)) {
        back->SetPic(0, 8, 0, 0);   // the frames hold their screen position
        back->SetSelPic(0, 9, 0, 0);
        back->SetFont(3, 0);
        back->SetTitlePos(w, 0, 24, 0);
    }
    FramePicture(handler, 10, w, h);
    rect.Set(406, 251, static_cast<short>(w), static_cast<short>(h));
    m_menu->AddMenuItem(this, 1, nuvelo::GetString(3, -1), rect);
    if (NuveloMenuItem* go = m_menu->GetItemById(1)) {
        go->SetPic(0, 10, 0, 0);
        go->SetSelPic(0, 11, 0, 0);
        go->SetFont(3, 0);
        go->SetTitlePos(w / 2, -3, 33, 0);
    }
    // The five are created together and deleted together, which is why other methods test only
    // m_sk_login before using the rest.
    if (m_instanceCount == 0) {
        m_sk_login = new nuvelo::SkarnLogin;
        m_sk_message = new nuvelo::SkarnMessage;
        m_sk_user = new nuvelo::SkarnUser;
        m_sk_userFriend = new nuvelo::SkarnUserFriend;
        m_sk_chat = new nuvelo::SkarnChat;
    }
    // A virtual call inside a constructor runs this class's CancelRequest, even where the derived
    // screen overrides it.
    if (cancelRequests) {
        CancelRequest();
    }
    // Takes the callbacks over from the screen that had them. Building a screen is enough for
    // this, even one that is not shown yet.
    RegisterOnlineObject();
    ++m_instanceCount;
    // The counter is shared, so a new screen starts the loading and avatar animations again from
    // their first frame.
    m_frameCount = 0;
    m_messageBox = nullptr;
}

// Frees the menu and message box, which this screen owns. The last screen also ends the chat
// session and deletes the online objects; an earlier one only withdraws itself as their observer.
NuveloState::~NuveloState() {
    delete m_menu;
    m_menu = nullptr;
    delete m_messageBox;
    m_messageBox = nullptr;
    --m_instanceCount;
    if (m_instanceCount <= 0) {
        m_instanceCount = 0;
        delete m_sk_message;
        m_sk_message = nullptr;
        delete m_sk_login;
        m_sk_login = nullptr;
        delete m_sk_user;
        m_sk_user = nullptr;
        delete m_sk_userFriend;
        m_sk_userFriend = nullptr;
        if (m_sk_chat != nullptr) {
            m_sk_chat->Logout();
        }
        delete m_sk_chat;
        m_sk_chat = nullptr;
        return;
    }
    // The objects outlive this screen: none may go on reporting to it.
    ClearObserver(m_sk_login, this);
    ClearObserver(m_sk_message, this);
    ClearObserver(m_sk_user, this);
    ClearObserver(m_sk_userFriend, this);
    if (m_sk_chat != nullptr) {
        m_sk_chat->UnregisterObserver(this);
    }
}

// Nulls the pointers without deleting anything. With no screen alive, the last destructor has
// already deleted the objects; with one alive, they would leak.
void NuveloState::ResetSharedForTests() {
    m_sk_login = nullptr;
    m_sk_message = nullptr;
    m_sk_user = nullptr;
    m_sk_userFriend = nullptr;
    m_sk_chat = nullptr;
    m_instanceCount = 0;
    m_frameCount = 0;
    m_bAutoLogin = false;
    m_iKeepFailedCount = 0;
    m_bLoginFromOtherPlace = false;
}

void NuveloState::RegisterOnlineObject() {
    if (m_sk_login == nullptr) {
        return;
    }
    m_sk_login->RegisterObserver(this);
    m_sk_message->RegisterObserver(this);
    m_sk_userFriend->RegisterObserver(this);
    m_sk_user->RegisterObserver(this);
    // The chat takes two registrations, one for chat events and one for room events; the web
    // objects take one each.
    m_sk_chat->RegisterChatObserver(this);
    m_sk_chat->RegisterChatRoomObserver(this);
}

void NuveloState::EndSessionsAtLogin() {
    while (m_handler->GetCurState() != nullptr && m_handler->GetCurState()->State() != kLogin) {
        // A refused pop ends the loop, which would otherwise spin forever on the same top screen.
        if (!m_handler->PopNuveloState(false)) {
            break;
        }
    }
    if (m_sk_login != nullptr) {
        m_sk_login->SetLoggedIn(false);
    }
    if (m_sk_chat != nullptr) {
        m_sk_chat->Logout();
    }
}

// Cancels message, user and friend requests only. A login request and the chat connection carry
// on.
void NuveloState::CancelRequest() {
    if (m_sk_login == nullptr) {
        return;
    }
    m_sk_message->Cancel();
    m_sk_user->Cancel();
    m_sk_userFriend->Cancel();
}

// Hides or shows the item rather than disabling it.
void NuveloState::EnableGo(bool enable) {
    if (NuveloMenuItem* go = m_menu != nullptr ? m_menu->GetItem(1) : nullptr) {
        go->SetVisible(enable);
    }
}

bool NuveloState::HandleEvent(nuvelo::_event event) {
    return m_menu != nullptr && m_menu->HandleEvent(event);
}

void NuveloState::Paint() {
    if (m_menu != nullptr) {
        m_menu->Repaint(m_handler);
    }
}

// Gives every online object its turn, then advances the frame counter that PaintLoading and
// PaintAvatar read. An override that leaves this call out does neither for its screen.
void NuveloState::UpdateAnimation() {
    if (m_sk_login != nullptr) {
        m_sk_login->Update();
        m_sk_message->Update();
        m_sk_userFriend->Update();
        m_sk_user->Update();
        m_sk_chat->Update();
    }
    ++m_frameCount;
    if (m_menu != nullptr) {
        m_menu->Update();
    }
}

// ---- observer defaults

void NuveloState::BackKey() {
    NuveloMenuItem* back = m_menu != nullptr ? m_menu->GetItemById(0) : nullptr;
    if (back == nullptr || !back->IsVisible() || !back->IsEnable()) return;
    if (BackBlocked()) return;
    // Goes through the same handler as a tap on Back, so a screen that overrides OnMenuItemClicked
    // treats both alike.
    OnMenuItemClicked(0);
}

// Only Back (0) is handled; Go (1) does nothing unless the screen overrides this.
void NuveloState::OnMenuItemClicked(int id) {
    if (id == 0) {
        m_handler->PopNuveloState(true);
    }
}

// Reported with the network error code, so it counts towards the disconnect limit whatever request
// was running.
void NuveloState::OnNetworkError() {
    OnRequestFailure(0, kNetworkErrorCode);
}

// A timeout counts towards the disconnect limit only for the keep-alive request, as its code is
// not the network error's.
void NuveloState::OnRequestTimeout(int request) {
    OnRequestFailure(request, kTimeoutCode);
}

void NuveloState::OnRequestSuccess(int request, char*, int) {
    if (request == kKeepAliveRequest) {
        m_iKeepFailedCount = 0;
    }
}

// Counts keep-alive failures and network errors, except on the Login screen. The first two only
// raise the count to 1 and 2; the third makes it 3 and raises the popup. Later ones stop at the
// first test, so one outage does not raise a popup per failure, until a keep-alive success resets
// the count.
void NuveloState::OnRequestFailure(int request, int code) {
    if (m_iKeepFailedCount >= kKeepFailedLimit) {
        return;
    }
    if (State() == kLogin || (request != kKeepAliveRequest && code != kNetworkErrorCode)) {
        return;
    }
    ++m_iKeepFailedCount;
    nuvelo::SKN_DEBUG_OUT("[NuveloState] Keep Alive Failed Count----------- %d\n", m_iKeepFailedCount);
    if (m_iKeepFailedCount < kKeepFailedLimit || g_pNuveloInstance == nullptr) {
        return;
    }
    NuveloState* top = m_handler->GetCurState();
    // The text editing screen is closed first, so the popup is built over the screen beneath it.
    if (top != nullptr && top->State() == kEdit) {
        m_handler->PopNuveloState(false);
        top = m_handler->GetCurState();
    }
    NuveloStateDisconnect* popup = new NuveloStateDisconnect(m_handler, top);
    if (!g_pNuveloInstance->SetPendingDisconnect(popup)) {
        delete popup;   // one is pending already: it stays, and observes again
    }
}

void NuveloState::OnChatDisconnect(int) {
    // A conflict stream error is how an XMPP server says that the same account has connected from
    // elsewhere.
    if (m_sk_chat != nullptr && m_sk_chat->GetStreamError() == gloox::StreamErrorConflict) {
        m_bLoginFromOtherPlace = true;
    }
    // One short of the limit, so the call below counts to 3 and raises the popup at once instead
    // of waiting for three failures. It also lets a disconnect through when the count had already
    // reached 3.
    m_iKeepFailedCount = 2;
    OnRequestFailure(kKeepAliveRequest, 0);
}

void NuveloState::OnChatRoomInvitation(char const* room, char const* inviter, char const* reason, char const*,
                                       char const* inviterName) {
    // Holds 64 characters and the terminator; a longer inviter name is cut.
    char name[65] = {};
    if (inviterName != nullptr && inviterName[0] != '\0') {
        snprintf(name, sizeof(name), "%s", inviterName);
    } else {
        nuvelo::SKN_API_PARSE_DATA(inviter != nullptr ? inviter : "", name, sizeof(name), 0, '@');
    }
    nuvelo::SKN_DEBUG_OUT("[NuveloState] Receive Chat Room Invitation!\n");
    nuvelo::SKN_DEBUG_OUT("[NuveloState] Room    : %s\n", room != nullptr ? room : "");
    nuvelo::SKN_DEBUG_OUT("[NuveloState] Invitor : %s\n", name);
    // Logs only the length of the reason, so the inviter's words stay out of the log.
    nuvelo::SKN_DEBUG_OUT("[NuveloState] Reason  : [%d characters]\n",
                          static_cast<int>(strlen(reason != nullptr ? reason : "")));
    NuveloState* top = m_handler->GetCurState();
    // An invitation that arrives on the Login screen is dropped.
    if (top != nullptr && top->State() == kLogin) {
        return;
    }
    if (top != nullptr && top->State() == kEdit) {
        m_handler->PopNuveloState(false);
        top = m_handler->GetCurState();
    }
    if (g_pNuveloInstance == nullptr) {
        return;
    }
    // One popup collects all invitations: while one is pending, a further invitation is pushed
    // onto it instead of opening a second.
    NuveloStateChatInvitation* popup = g_pNuveloInstance->GetPendingInvitation();
    if (popup == nullptr) {
        popup = new NuveloStateChatInvitation(m_handler, this);
        g_pNuveloInstance->SetPendingInvitation(popup);
        RegisterOnlineObject();   // this screen observes until the popup is shown
    }
    popup->PushInvitation(room, name, reason, inviter);
}

void NuveloState::OnChatRoomMessage(char const* room, char const* nick, char const* message) {
    NuveloState* chat = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetChatState() : nullptr;
    // The test against this ends the forwarding: a chat screen that runs this default itself would
    // otherwise call itself without end. The two methods below rely on the same test.
    if (chat != nullptr && chat != this) {
        chat->OnChatRoomMessage(room, nick, message);
    }
}

void NuveloState::OnChatRoomError(char const* room, int error) {
    NuveloState* chat = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetChatState() : nullptr;
    if (chat != nullptr && chat != this) {
        chat->OnChatRoomError(room, error);
    }
}

void NuveloState::OnChatRoomPresence(char const* room, char const* nick, int status) {
    NuveloState* chat = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetChatState() : nullptr;
    if (chat != nullptr && chat != this) {
        chat->OnChatRoomPresence(room, nick, status);
    }
}

// ---- helpers

char const* NuveloState::GetErrorString(int code) {
    for (ErrorText const& entry : kErrorTexts) {
        if (entry.code == code) {
            return nuvelo::GetString(entry.text, -1);
        }
    }
    return nuvelo::GetString(kGenericErrorText, -1);
}

// Accepts ASCII letters, digits and underscore. Null and empty text pass, so a required field
// needs its own check for emptiness. Bytes of 128 and up fail, which rules out accented letters in
// UTF-8.
bool NuveloState::CheckInput(char const* text) {
    if (text == nullptr) {
        return true;
    }
    for (; *text != '\0'; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool NuveloState::CheckEmail(char const* text) {
    return text == nullptr || strchr(text, ' ') == nullptr;
}

// Numbers start at 1: 1 gives "US", 83 gives "VE", while 0 and 84 give an empty string.
char const* NuveloState::IndexToCountry(int index) {
    return (index >= 1 && index <= kCountryCount) ? kCountries[index - 1] : "";
}

// Null or an unlisted code gives 1, the same as "US", so callers cannot tell the two apart. Case
// matters: "GB" gives 80, "gb" gives 1.
int NuveloState::CountryToIndex(char* code) {
    if (code != nullptr) {
        for (int i = 0; i < kCountryCount; ++i) {
            if (strcmp(kCountries[i], code) == 0) {
                return i + 1;
            }
        }
    }
    return 1;
}

// On success the caller owns data and frees it with delete[]. If the file cannot be opened, data
// and length are left untouched, so set them beforehand.
bool NuveloState::LoadFileFromLocal(char* name, char*& data, int& length) {
    char path[1024];
    DataPath(name != nullptr ? name : "", path, sizeof(path));
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        nuvelo::SKN_DEBUG_OUT("LoadFile(), Error creating file %s \n", name != nullptr ? name : "");
        return false;
    }
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    if (size < 0) {
        fclose(file);
        return false;
    }
    length = static_cast<int>(size);
    // One zeroed byte more than the file, so the contents can also be read as a C string. An empty
    // file succeeds with length 0 and a one-byte buffer.
    data = new char[static_cast<size_t>(size) + 1]();
    size_t got = fread(data, 1, static_cast<size_t>(size), file);
    fclose(file);
    if (got != static_cast<size_t>(size)) {
        delete[] data;
        data = nullptr;
        length = 0;
        return false;
    }
    return true;
}

bool NuveloState::SaveFileToLocal(char* name, char const* data, int length) {
    // Refused before the file is opened, since opening with "wb" would already have emptied an
    // existing one.
    if (data == nullptr || length <= 0) {
        nuvelo::SKN_DEBUG_OUT("[NuveloState]SaveFile(), Error data!\n");
        return false;
    }
    char path[1024];
    DataPath(name != nullptr ? name : "", path, sizeof(path));
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        nuvelo::SKN_DEBUG_OUT("[NuveloState]SaveFile(), Error creating file %s \n", name != nullptr ? name : "");
        return false;
    }
    bool ok = fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands first
    // so that the file is closed even after a failed write.
    ok = (fclose(file) == 0) && ok;
    return ok;
}

// Null means there is no usable cached picture, while an empty key yields a default-made image.
// PaintAvatar draws null as an animation. The caller owns the result.
nuvelo::CGLImage* NuveloState::LoadPicFromLocal(char const* name) {
    if (name == nullptr || name[0] == '\0') {
        return new nuvelo::CGLImage();
    }
    char file[65];
    if (!nuvelo::AvatarCacheName(name, file)) {
        return nullptr;
    }
    char fileName[80];
    snprintf(fileName, sizeof(fileName), "%s.png", file);
    char* data = nullptr;
    int length = 0;
    if (!LoadFileFromLocal(fileName, data, length)) {
        return nullptr;
    }
    nuvelo::CGLImage* image = new nuvelo::CGLImage(data, length);
    // The buffer goes as soon as the image is built, so the CGLImage constructor must be finished
    // with it when it returns.
    delete[] data;
    return image;
}

bool NuveloState::SavePicToLocal(char const* name, char const* data, int length) {
    char file[65];
    if (name == nullptr || !nuvelo::AvatarCacheName(name, file)) {
        nuvelo::SKN_DEBUG_OUT("[NuveloState] Save pic failed, for invalid data!\n");
        return false;
    }
    char fileName[80];
    snprintf(fileName, sizeof(fileName), "%s.png", file);
    return SaveFileToLocal(fileName, data, length);
}

// ---- painting

bool NuveloState::PaintDimmed() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g == nullptr || sprite == nullptr) return false;
    g->EndDraw2D();
    g->BeginDraw2D(320, 480);
    g->EnableTextureBlend(true);
    // Black with alpha 0x80, 128 of 255, so about half of the picture beneath shows through.
    g->SetARGBColor(0x80000000u);
    sprite->PaintFrame(g, 0, 0, 0, 0, 0, 0);
    g->EnableTextureBlend(false);
    g->SetARGBColor(0xFFFFFFFFu);
    return true;
}

void NuveloState::PaintLoading() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g == nullptr || sprite == nullptr) {
        return;
    }
    g->EndDraw2D();
    g->BeginDraw2D(320, 480);
    g->EnableTextureBlend(true);
    g->SetARGBColor(0x88F08008u);
    sprite->PaintFrame(g, 195, 0, 0, 0, 0, 0);
    // One orange in three strengths: the frame furthest ahead is painted last and opaque, with two
    // fainter ones trailing it.
    const unsigned colours[3] = {0x99F08008u, 0xCCF08008u, 0xFFF08008u};
    for (int i = 0; i < 3; ++i) {
        g->SetARGBColor(colours[i]);
        // Frames 196 to 207 form a ring. With m_frameCount at 11 the three passes draw 207, 196
        // and 197.
        sprite->PaintFrame(g, 196 + (m_frameCount + i) % 12, 0, 0, 0, 0, 0);
    }
    g->EnableTextureBlend(false);
}

void NuveloState::PaintAvatar(nuvelo::CGLImage* image, int x, int y, int width, int height) {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    // Avatars are 64 by 64, so a request for 32 by 32 scales by 0.5. A width or height below 1
    // means natural size.
    bool scaled = width >= 1 && height >= 1;
    if (scaled) {
        g->BeginScale(static_cast<float>(width) / 64.0f, static_cast<float>(height) / 64.0f, x, y);
    }
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (image == nullptr) {
        if (sprite != nullptr) {
            // No picture yet: cycles through frames 232 to 239; a count of 10 draws 234.
            sprite->PaintFrame(g, 232 + m_frameCount % 8, x, y, 0, 0, 0);
        }
    } else if (image->IsNull()) {
        if (sprite != nullptr) {
            sprite->PaintFrame(g, 224, x, y, 0, 0, 0);
        }
    } else {
        g->DrawRegion(image, 0, 0, 64, 64, 1, x, y, 0);
    }
    if (scaled) {
        g->EndScale();
    }
}
