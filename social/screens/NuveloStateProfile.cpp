// The profile screen: construction, the main view, the save chain and the message box.
#include "social/screens/NuveloStateProfile.h"

#include <cstdio>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

namespace {

// These ids arrive as the request argument of OnRequestSuccess and OnRequestFailure. Ids 16 and
// 101 are the two whose failure raises no error box in this class.
const int kRequestChangeName = 14;
const int kRequestKeepAlive = 16;
const int kRequestChangePassword = 50;
const int kRequestUploadPhoto = 71;
const int kRequestGetUserInfo = 81;
const int kRequestUpdateUserInfo = 82;
const int kRequestDownloadAvatar = 101;
const int kRequestAvatarList = 103;

const int kStringError = 22;

// The values are narrowed to short, so coordinates and sizes must fit that type.
nuvelo::_TouchRect MakeRect(int x, int y, int w, int h) {
    nuvelo::_TouchRect r;
    r.Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
    return r;
}

// strcmp must not get a null pointer. A null value from the user object counts as empty text, so
// it equals an empty field and is no change.
char const* Str(char const* text) {
    return text != nullptr ? text : "";
}

// The language number is added to the first picture number of a button set. For language 1 the
// plain picture is 137 + 1 = 138 and the selected one 142 + 1 = 143. A number of 5 would already
// run the plain pictures into the selected ones. Without an instance the first set is used.
int PictureSet() {
    return g_pNuveloInstance != nullptr ? g_pNuveloInstance->getLang() : 0;
}

}  // namespace

// Copies the account into the screen's own fields; the SendChange methods later compare these with
// m_sk_user to find what was edited. The base constructor must have made m_menu, which is used
// below without a check.
NuveloStateProfile::NuveloStateProfile(NuveloStateHandler* handler)
    : NuveloState(handler, true),
      m_mainMenu(nullptr),
      m_passwordMenu(nullptr),
      m_country(1),
      m_chosenAvatar(-1),
      m_emailFlag(false),
      m_passwordDone(false),
      m_relogin(false),
      m_chatTimedOut(false),
      m_subState(PROFILE_MAIN),
      m_prevSubState(PROFILE_MAIN),
      m_avatarPictures(nullptr),
      m_avatarCount(0),
      m_downloadIndex(-1),
      m_downloadFailures(0) {
    // The texts must be terminated here, because without a user nothing is copied into them below.
    // The country then stays at 1.
    m_avatarId[0] = '\0';
    m_email[0] = '\0';
    m_userName[0] = '\0';
    memset(m_oldPassword, 0, sizeof(m_oldPassword));
    memset(m_newPassword, 0, sizeof(m_newPassword));
    memset(m_confirmation, 0, sizeof(m_confirmation));
    m_pickedAvatarId[0] = '\0';
    if (m_sk_user != nullptr) {
        CopyBounded(m_email, sizeof(m_email), m_sk_user->getEmail());
        CopyBounded(m_userName, sizeof(m_userName), m_sk_user->getUserName());
        CopyBounded(m_avatarId, sizeof(m_avatarId), m_sk_user->getAvatarId());
        m_country = CountryToIndex(const_cast<char*>(m_sk_user->getCountry()));
    }
    m_avatarPreview = MakeRect(28, 18, 0, 0);
    m_flagPreview = m_avatarPreview;

    m_mainMenu = new NuveloMenu(0, 0);
    struct Button {
        int id;
        int x, y, w, h;
    };
    const Button buttons[] = {{kItemAvatar, 144, 80, 79, 26},   {kItemCountry, 382, 80, 79, 26},
                              {kItemName, 382, 139, 79, 26},    {kItemPassword, 382, 173, 79, 26},
                              {kItemEmail, 382, 207, 79, 26}};
    int set = PictureSet();
    for (Button const& b : buttons) {
        m_mainMenu->AddMenuItem(this, b.id, nullptr, MakeRect(b.x, b.y, b.w, b.h));
        if (NuveloMenuItem* item = m_mainMenu->GetItemById(b.id)) {
            // The selected picture starts 7 pixels further left and up than the plain one: for the
            // avatar button at 144, 80 it lies at 137, 73. The touch rectangle does not move.
            item->SetPic(0, 137 + set, b.x, b.y);
            item->SetSelPic(0, 142 + set, b.x - 7, b.y - 7);
            item->SetFont(5, -1);
            item->SetTitlePos(25, b.h / 2, 6, 0);
        }
    }
    m_mainMenu->AddMenuItem(this, kItemEmailFlag, nuvelo::GetString(14, -1), MakeRect(120, 250, 280, 32));
    if (NuveloMenuItem* item = m_mainMenu->GetItemById(kItemEmailFlag)) {
        // Picture 17 is the one SetEmailFlag uses for false, and it must match the initial
        // m_emailFlag: a call with an unchanged flag returns before touching the picture.
        item->SetPic(0, 17, 120, 250);
        item->SetSelPic(0, 18, 115, 245);
        item->SetFont(3, -1);
        item->SetTitlePos(30, 32 / 2 - 3, 6, 250);
    }
    // Must follow the creation of the item. Set earlier, a true flag would be stored without its
    // picture, and a second call with the same value would not repair it.
    SetEmailFlag(m_sk_user != nullptr && m_sk_user->getEmailFlag());
    BuildPasswordMenu();

    // Items 0 and 1 of the base menu are Back and Go, handled in OnMenuItemClicked. They keep
    // working here without a text.
    if (NuveloMenuItem* back = m_menu->GetItemById(0)) {
        back->SetTitle("");
    }
    if (NuveloMenuItem* go = m_menu->GetItemById(1)) {
        go->SetTitle("");
    }
    // ShowMessage and Paint use the box without a null check, so one must exist from here on.
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    ClearPickerAnimation();
    if (m_sk_user != nullptr) {
        CopyBounded(m_pickedAvatarId, sizeof(m_pickedAvatarId), m_sk_user->getAvatarId());
    }
}

NuveloStateProfile::~NuveloStateProfile() {
    delete m_passwordMenu;
    m_passwordMenu = nullptr;
    delete m_mainMenu;
    m_mainMenu = nullptr;
    // The entries go before the array that holds them. Null entries, pictures not loaded yet, need
    // no test because delete accepts null.
    if (m_avatarPictures != nullptr) {
        for (int i = 0; i < m_avatarCount; ++i) {
            delete m_avatarPictures[i];
        }
        delete[] m_avatarPictures;
        m_avatarPictures = nullptr;
    }
}

void NuveloStateProfile::SetEmailFlag(bool flag) {
    // Stopping here for an equal value makes the call cheap enough for UpdateAnimation to repeat
    // it while the e-mail is empty.
    if (flag == m_emailFlag) {
        return;
    }
    if (NuveloMenuItem* item = m_mainMenu != nullptr ? m_mainMenu->GetItemById(kItemEmailFlag) : nullptr) {
        // SetPic wants a position with the picture, so the item's own rectangle supplies it and
        // the check box stays where the constructor put it.
        nuvelo::_TouchRect r = item->GetRect();
        item->SetPic(0, flag ? 16 : 17, r.x, r.y);
    }
    m_emailFlag = flag;
}

// The previous argument is the view painted under the box and the one shown again when it closes.
// It should be a real view: with the waiting state here, closing the box would leave the screen
// waiting and swallowing touches.
void NuveloStateProfile::ShowMessage(int titleString, char const* text, int previous) {
    m_messageBox->SetTitle(nuvelo::GetString(titleString, -1));
    m_messageBox->SetText(text);
    m_prevSubState = previous;
    m_subState = PROFILE_MESSAGE;
}

// At most size - 1 characters of src (none for null) and the terminating NUL.
void NuveloStateProfile::CopyBounded(char* dst, size_t size, char const* src) {
    if (dst == nullptr || size == 0) {
        return;
    }
    // One byte is kept for the terminator. With a size of 16 and a source of 20 characters, n is
    // 15 and the NUL goes to index 15.
    size_t n = src != nullptr ? strnlen(src, size - 1) : 0;
    // Even for zero bytes memcpy must not be given a null pointer, hence the empty string in its
    // place.
    memcpy(dst, src != nullptr ? src : "", n);
    dst[n] = '\0';
}

void NuveloStateProfile::ShowError(char const* text, int previous) {
    ShowMessage(kStringError, text, previous);
}

// The edit screen gets the address of the target, so the target must outlive it; callers here pass
// fields of this object. maxLength is the buffer size less one, leaving room for the NUL.
void NuveloStateProfile::PushEdit(int titleString, char* target, bool masked, unsigned maxLength) {
    char title[128];
    CopyBounded(title, sizeof(title), nuvelo::GetString(titleString, -1));
    NuveloStateEdit* edit = new NuveloStateEdit(m_handler, title, target, masked, maxLength, false);
    // A refused push leaves the new screen with this method, which has to delete it.
    if (!m_handler->PushNuveloState(edit)) {
        delete edit;
    }
}

// "profile.sav" with the remember-me flag, the account's name and password. The stamp the
// last login stored stays: the account it belongs to is the same.
void NuveloStateProfile::SaveProfile(char const* name, char const* password) {
    char oldName[kNameSize];
    char oldPassword[kNameSize];
    int stamp = 0;
    // The old file is read for its stamp alone; the name and password read with it are not used.
    // If the read fails, the stamp is set back to 0 whatever it holds by then.
    if (!CNuvelo::ReadUserInfo(oldName, sizeof(oldName), oldPassword, sizeof(oldPassword), &stamp)) {
        stamp = 0;
    }
    memset(oldPassword, 0, sizeof(oldPassword));
    CNuvelo::SaveUserInfo(m_bAutoLogin, name, password, stamp);
}

// ---- the main view

void NuveloStateProfile::OnMenuItemClicked(int id) {
    // The sub-state is tested before the id, because the views share one handler and each gives
    // the ids its own meaning.
    switch (m_subState) {
    case PROFILE_MAIN:
        break;
    case PROFILE_AVATAR:
    case PROFILE_COUNTRY:
        PickerMenuItem(id);
        return;
    case PROFILE_PASSWORD:
        PasswordMenuItem(id);
        return;
    default:
        return;   // waiting or a message: nothing reacts
    }
    switch (id) {
    case 0:
        m_handler->PopNuveloState(true);
        break;
    case 1:
        // A failed check has already switched to the message sub-state, which the lines below
        // would overwrite.
        if (!CheckProfile()) {
            break;
        }
        // The main view is noted before sending, as OnRequestFailure returns to m_prevSubState
        // when a request fails during the wait.
        m_prevSubState = PROFILE_MAIN;
        m_subState = PROFILE_PROCESS;
        // Each call returns true when it sent something, and the || chain stops there, so one
        // request is under way and its success handler sends the next. If only the e-mail changed,
        // the first call gives false and the second sends 82. If nothing changed, 81 goes out at
        // once.
        if (!SendChangeUsername() && !SendChangeUserInfo() && !SendChangeAvatar()) {
            m_sk_user->sendGetUserInfo(nullptr);
        }
        break;
    case kItemAvatar:
        // The screen waits until request 103 is answered and OnAvatarList takes over. A failure
        // leads back to the main view.
        m_prevSubState = PROFILE_MAIN;
        m_subState = PROFILE_PROCESS;
        m_sk_user->sendGetAvatarList();
        break;
    case kItemCountry:
        OpenCountryPicker();
        break;
    case kItemName:
        PushEdit(44, m_userName, false, kNameSize - 1);
        break;
    case kItemPassword:
        OpenPasswordForm();
        break;
    case kItemEmail:
        PushEdit(43, m_email, false, kEmailSize - 1);
        break;
    case kItemEmailFlag:
        // The flag can be turned on only while there is an e-mail address; with an empty one a
        // click always gives false.
        SetEmailFlag(m_email[0] != '\0' ? !m_emailFlag : false);
        break;
    default:
        break;
    }
}

bool NuveloStateProfile::BackBlocked() const {
    return m_subState == PROFILE_PROCESS || m_subState == PROFILE_MESSAGE;
}

bool NuveloStateProfile::CheckProfile() {
    int code = 0;
    // The first match wins, so an empty name together with a malformed e-mail reports 46 and
    // nothing about the e-mail. Code 0 means that all four checks passed.
    if (m_userName[0] == '\0') {
        code = 46;
    } else if (m_email[0] == '\0') {
        code = 54;
    } else if (!CheckEmail(m_email)) {
        code = 55;
    } else if (!CheckInput(m_userName)) {
        code = 1003;
    }
    if (code == 0) {
        return true;
    }
    ShowError(GetErrorString(code), m_subState);
    return false;
}

bool NuveloStateProfile::SendChangeUsername() {
    // The comparison is exact, so a change of case alone, such as "ann" to "Ann", is sent as a new
    // name.
    if (strcmp(m_userName, Str(m_sk_user->getUserName())) == 0) {
        return false;
    }
    m_sk_user->sendChangeUserName(m_sk_user->getUserName(), m_sk_user->getPassword(), m_userName);
    return true;
}

bool NuveloStateProfile::SendChangeUserInfo() {
    // Countries are compared by index, the form the picker works with, and turned back into a code
    // only for sending. One difference among the three values sends all three.
    bool changed = strcmp(m_email, Str(m_sk_user->getEmail())) != 0 || m_emailFlag != m_sk_user->getEmailFlag() ||
                   m_country != CountryToIndex(const_cast<char*>(m_sk_user->getCountry()));
    if (!changed) {
        return false;
    }
    m_sk_user->sendUpdateUserInfo(m_email, m_emailFlag ? 1 : 0, IndexToCountry(m_country), nullptr, nullptr, -1,
                                  nullptr);
    return true;
}

bool NuveloStateProfile::SendChangeAvatar() {
    if (m_chosenAvatar < 0) {
        return false;
    }
    char const* id = m_sk_user->getUserAvatarId(m_chosenAvatar);
    // No request is made for an index without an id, or for the avatar the account already has.
    if (id == nullptr || nuvelo::SKN_API_STRICMP(id, m_sk_user->getAvatarId(), -1) == 0) {
        return false;
    }
    m_sk_user->sendUploadUserPhoto(id);
    return true;
}

void NuveloStateProfile::SendNextAfterUserInfo() {
    // Exactly one request leaves here either way, which keeps the chain from stopping with the
    // screen still waiting.
    if (!SendChangeAvatar()) {
        m_sk_user->sendGetUserInfo(nullptr);
    }
}

// The per-user terms record follows the account to its new name: the new file gets the old
// bytes and the old one keeps its first byte only. Names that fail the input check name no
// file (they could leave the data folder).
void NuveloStateProfile::MoveTermsRecord(char const* oldName, char const* newName) {
    // The length limit also guards the file name buffers: "gcTime_" has 7 characters and a name at
    // most 15, which with the NUL makes 23 of the 32 bytes.
    if (!CheckInput(oldName) || !CheckInput(newName) || oldName[0] == '\0' || newName[0] == '\0' ||
        strlen(oldName) >= kNameSize || strlen(newName) >= kNameSize) {
        return;
    }
    char oldFile[32];
    char newFile[32];
    snprintf(oldFile, sizeof(oldFile), "gcTime_%s", oldName);
    snprintf(newFile, sizeof(newFile), "gcTime_%s", newName);
    char* data = nullptr;
    int length = 0;
    if (!LoadFileFromLocal(oldFile, data, length)) {
        return;
    }
    // The old record is cut down only after the new file was saved, so a failed write leaves it
    // whole. The loaded buffer belongs to this method and is freed in both cases.
    if (SaveFileToLocal(newFile, data, length)) {
        SaveFileToLocal(oldFile, data, 1);
    }
    delete[] data;
}

void NuveloStateProfile::OnRequestSuccess(int request, char* payload, int length) {
    switch (request) {
    case kRequestChangeName: {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change username OK!\n");
        // The new name is taken from m_userName, while m_sk_user is still read for the old one.
        // The record must therefore be moved before request 81 refreshes the user.
        SaveProfile(m_userName, m_sk_user->getPassword());
        char oldName[kNameSize];
        CopyBounded(oldName, sizeof(oldName), m_sk_user->getUserName());
        MoveTermsRecord(oldName, m_userName);
        m_relogin = true;
        if (!SendChangeUserInfo()) {
            SendNextAfterUserInfo();
        }
        break;
    }
    case kRequestUpdateUserInfo:
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change user info OK!\n");
        SendNextAfterUserInfo();
        break;
    case kRequestUploadPhoto: {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change avatar OK!\n");
        char const* id = m_sk_user->getUserAvatarId(m_chosenAvatar);
        // PaintMain draws this global picture when no avatar is chosen, so the deleted pointer is
        // replaced straight away with the new avatar's cached picture.
        delete g_pAvatarImage;
        g_pAvatarImage = LoadPicFromLocal(id);
        if (id != nullptr) {
            // Writes the new id into the user object's own buffer, so a further SendChangeAvatar
            // finds it equal and sends nothing.
            CopyBounded(m_sk_user->getAvatarId(), nuvelo::SkarnUser::kAvatarIdSize, id);
        }
        m_sk_user->sendGetUserInfo(nullptr);
        break;
    }
    case kRequestGetUserInfo:
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Reget user info OK!\n");
        // After a name change the screen stays in the waiting state, and OnChatConnected pops it.
        // Otherwise the chain ends here.
        if (m_relogin) {
            LoginChatAgain();
        } else {
            m_handler->PopNuveloState(true);
        }
        break;
    case kRequestDownloadAvatar:
        OnAvatarPicture(payload, length);
        break;
    case kRequestAvatarList:
        OnAvatarList();
        break;
    case kRequestChangePassword:
        OnPasswordChanged();
        break;
    default:
        NuveloState::OnRequestSuccess(request, payload, length);
        break;
    }
}

void NuveloStateProfile::OnRequestFailure(int request, int code) {
    if (request != kRequestKeepAlive && request != kRequestDownloadAvatar) {
        // A failure that arrives over a view returns to that view. One that arrives during the
        // wait or under another message uses m_prevSubState instead: from sub-state 7 with
        // previous 1 the box closes to the main view, from sub-state 2 it closes to the avatar
        // picker.
        bool overView = m_subState != PROFILE_PROCESS && m_subState != PROFILE_MESSAGE;
        ShowError(GetErrorString(code), overView ? m_subState : m_prevSubState);
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] OnRequestFailure.\n");
    }
    // The failed picture is dealt with before CheckAvatarList looks for the first missing one, so
    // that it works on the updated download state.
    if (request == kRequestDownloadAvatar) {
        OnAvatarPictureFailed();
    }
    CheckAvatarList();
    switch (request) {
    case kRequestUploadPhoto:
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change avatar failed!\n");
        break;
    case kRequestUpdateUserInfo:
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change user info failed!\n");
        break;
    case kRequestChangeName:
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change username failed!\n");
        break;
    case kRequestChangePassword:
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Change password failed!\n");
        break;
    // Already handled above. Like the other cases listed here, it is not passed on to the base
    // class.
    case kRequestDownloadAvatar:
        break;
    default:
        NuveloState::OnRequestFailure(request, code);
        break;
    }
}

// The chat session under the new name; the screen waits for it (bounded) and pops once it is
// there. A sign-in the chat refuses to start is a lost chat connection.
void NuveloStateProfile::LoginChatAgain() {
    // The session under the old name is closed before the new sign-in starts.
    m_sk_chat->Logout();
    if (!m_sk_chat->Login(const_cast<char*>(m_sk_user->getUserName()), const_cast<char*>(m_sk_user->getPassword()))) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Relogin chat server refused!\n");
        NuveloState::OnChatDisconnect(m_sk_chat->GetLastError());
        return;
    }
    // Started only after Login accepted the attempt. From here UpdateAnimation watches the wait,
    // until a connect or disconnect stops it.
    m_chatWait.Start();
}

void NuveloStateProfile::OnChatLoginTimedOut() {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Relogin chat server timed out!\n");
    // The message is up before the connection goes, so that a disconnect the closing
    // reports finds it there (and raises no second popup).
    m_chatTimedOut = true;
    // The main view only serves as the background here: on release HandleEvent tests
    // m_chatTimedOut first and goes to Login instead.
    ShowError(GetErrorString(ChatSignInWait::kTimeoutCode), PROFILE_MAIN);
    m_sk_chat->Logout();
}

// As after a lost session: every screen above Login goes (this one too, deleted by the
// overlay at its next frame) and both sessions count as ended, so the player signs in again
// under the new name.
void NuveloStateProfile::ReturnToLogin() {
    m_chatTimedOut = false;
    EndSessionsAtLogin();
}

void NuveloStateProfile::OnChatConnected() {
    // Stopped before anything else, so that the wait cannot run out for a sign-in that has already
    // been answered.
    m_chatWait.Stop();
    if (m_chatTimedOut) {
        return;   // too late: the time-out's message is up and leads to Login
    }
    nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Relogin chat server OK!\n");
    m_handler->PopNuveloState(true);
}

void NuveloStateProfile::OnChatDisconnect(int code) {
    m_chatWait.Stop();
    if (m_chatTimedOut) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Relogin chat server closed, e_code = %d\n", code);
        return;
    }
    NuveloState::OnChatDisconnect(code);
}

void NuveloStateProfile::SwitchState() {
    // Resumes loading the avatar pictures by asking for the first one still missing.
    CheckAvatarList();
}

bool NuveloStateProfile::HandleEventMain(nuvelo::_event event) {
    return m_mainMenu->HandleEvent(event);
}

bool NuveloStateProfile::HandleEvent(nuvelo::_event event) {
    switch (m_subState) {
    case PROFILE_MAIN:
        // The view's own menu is asked first; the base class sees only events that it did not
        // take.
        return HandleEventMain(event) || NuveloState::HandleEvent(event);
    case PROFILE_AVATAR:
        return HandleEventSelAvatar(event);
    case PROFILE_COUNTRY:
        return HandleEventSelCountry(event);
    case PROFILE_PASSWORD:
        return HandleEventChangePwd(event) || NuveloState::HandleEvent(event);
    case PROFILE_MESSAGE:
        // The box closes on release, while the press and any drag before it are swallowed. The
        // order of the tests matters: a chat time-out leads to Login, a finished password change
        // to the main view rather than back to its form, and anything else to the view beneath.
        if (event.phase == nuvelo::_event::kReleased) {
            if (m_chatTimedOut) {
                ReturnToLogin();
            } else if (m_passwordDone) {
                m_passwordDone = false;
                EnableGo(true);
                m_subState = PROFILE_MAIN;
            } else {
                m_subState = m_prevSubState;
            }
        }
        return true;
    default:
        return true;   // waiting: every touch is swallowed
    }
}

void NuveloStateProfile::UpdateAnimation() {
    // The wait is polled here, so a time-out is noticed at the next animation update and not at
    // the exact moment it falls due.
    if (m_chatWait.RunOut()) {
        OnChatLoginTimedOut();
    }
    // The edit screen writes straight into m_email and this class gets no call about it. An
    // address that was emptied is therefore noticed here, and the flag is cleared with it.
    if (m_subState == PROFILE_AVATAR || m_subState == PROFILE_COUNTRY) {
        UpdatePicker();
    } else if (m_subState == PROFILE_MAIN && m_email[0] == '\0') {
        SetEmailFlag(false);
    }
    // Both menus are updated whichever view is shown and without a null check, so the constructor
    // must have built both.
    m_mainMenu->Update();
    m_passwordMenu->Update();
    NuveloState::UpdateAnimation();
}

// A view's page; the main page for any state that is no view of its own.
void NuveloStateProfile::PaintView(int view) {
    switch (view) {
    case PROFILE_AVATAR:
        PaintSelAvatar();
        break;
    case PROFILE_COUNTRY:
        PaintSelCountry();
        break;
    case PROFILE_PASSWORD:
        PaintChangePwd();
        break;
    default:
        PaintMain();
        break;
    }
}

void NuveloStateProfile::Paint() {
    m_handler->ClearScreen();
    switch (m_subState) {
    case PROFILE_MAIN:
    case PROFILE_AVATAR:
    case PROFILE_COUNTRY:
    case PROFILE_PASSWORD:
        PaintView(m_subState);
        break;
    case PROFILE_PROCESS:
        // The view left behind is drawn first, with the loading sign or the message box on top.
        // m_prevSubState must therefore be set whenever either state is entered.
        PaintView(m_prevSubState);
        PaintLoading();
        break;
    case PROFILE_MESSAGE:
        PaintView(m_prevSubState);
        m_messageBox->Repaint(m_handler);
        break;
    default:
        break;
    }
}

void NuveloStateProfile::PaintPage(bool picker, int font, int title) {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    // Later frames cover earlier ones, so the background comes first and the title last. A missing
    // font costs only the title.
    menu->PaintFrame(g, 0, 0, 0, 0, 0, 0);
    menu->PaintFrame(g, 2, 0, 0, 0, 0, 0);
    if (picker) {
        menu->PaintFrame(g, 1, 0, 0, 0, 0, 0);
    }
    if (CNuveloFont* text = m_handler->GetFont(font)) {
        text->DrawString(g, nuvelo::GetString(title, -1), 180, 35, 6);
    }
}

void NuveloStateProfile::PaintMain() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    // PaintPage uses both pointers unchecked, so this test has to come first. If either is
    // missing, the menus are not painted either.
    if (g == nullptr || menu == nullptr) {
        return;
    }
    PaintPage(false, 1, 135);
    // A newly picked avatar is shown before it is uploaded; until one is chosen, the account's
    // current picture is drawn.
    PaintAvatar(m_chosenAvatar >= 0 ? GetAvatarPicture(m_chosenAvatar) : g_pAvatarImage, 23, 28, 92, 92);
    if (CNuveloASprite* flags = m_handler->GetASprite(1)) {
        // The factor 26/53 brings a height of 53 down to 26, the height of the country button on
        // the same line. m_country is used directly as the frame number. The scale must end before
        // the rows below are drawn, or they would shrink too.
        g->BeginScale(0.5f, 26.0f / 53.0f, 320, 80);
        flags->PaintFrame(g, m_country, 320, 80, 0, 0, 0);
        g->EndScale();
    }
    // The rows start at y 135, 169, 203 and 237. The first three carry the texts at 154, 188 and
    // 222, each 19 lower; the last lies behind the e-mail flag item at 250.
    for (int i = 0; i < 4; ++i) {
        menu->PaintFrame(g, 94, 0, 135 + 34 * i, 0, 0, 0);
    }
    CNuveloFont* label = m_handler->GetFont(6);
    CNuveloFont* nameFont = m_handler->GetFont(0);
    if (label != nullptr) {
        label->DrawString(g, nuvelo::GetString(44, -1), 23, 154, 6);
        label->DrawString(g, nuvelo::GetString(45, -1), 23, 188, 6);
        label->DrawString(g, nuvelo::GetString(43, -1), 23, 222, 6);
        char stars[kNameSize] = {};
        // No password is kept while none was typed (a sign-in with a stored login).
        char const* password = m_sk_user != nullptr ? m_sk_user->getPassword() : nullptr;
        size_t n = password != nullptr ? strlen(password) : 0;
        // The buffer starts zeroed and at most 15 stars go in, so its last byte stays the
        // terminator. A password of 20 characters shows as 15 stars.
        if (n >= sizeof(stars)) n = sizeof(stars) - 1;
        memset(stars, '*', n);
        label->DrawString(g, stars, 120, 188, 6, 255);
        label->DrawString(g, m_email, 120, 222, 6, 255);
    }
    if (nameFont != nullptr) {
        // Shows the edited name, not the account's, so a change is visible before it is sent.
        nameFont->DrawString(g, m_userName, 120, 154, 6, 255);
    }
    m_mainMenu->Repaint(m_handler);
    NuveloState::Paint();
}
