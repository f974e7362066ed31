/*
 * Runs a stack of received invitations, draws the newest over the screen beneath, and turns the
 * player's two buttons into a decline or an accept. PushInvitation and PopInvitation move
 * m_current, the index of the shown entry; a change of the shown inviter drops the photo, and
 * UpdateAnimation then asks for the next one. A room invitation hands its room to the chat screen,
 * while a game invitation logs out first and starts the game from the reply. m_bLogoutPending and
 * m_bNotice switch events and painting to those two waiting modes. Once the stack is empty the
 * popup closes itself, or lies empty under a new chat screen until it is current again.
 */
#include "social/screens/NuveloStateChatInvitation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/NuveloGameHooks.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateChat.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

namespace {

const int kRequestLogout = 17;
const int kRequestPhoto = 70;
const int kRequestAvatar = 101;

const int kTextConfirm = 38;
const int kTextFrom = 40;
const int kTextChatInvitation = 166;
const int kTextGameInvitation = 189;
const int kTextTooManyRooms = 206;

// Compared without its NUL, so a room JID needs only to begin with it.
const char kGamePrefix[] = "-gameinv-";
const int kNameGap = 5;   // pixels between the "From" label and the inviter's name

// Null becomes an empty string, so the fields of InvitorInfo can be compared and drawn without
// null checks.
char* Copy(char const* text) {
    return nuvelo::SKN_API_STRNEW(text != nullptr ? text : "");
}

NuveloStateChat* ChatScreen() {
    NuveloState* chat = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetChatState() : nullptr;
    return static_cast<NuveloStateChat*>(chat);   // State() 6 is only ever the chat screen
}

}  // namespace

NuveloStateChatInvitation::InvitorInfo::InvitorInfo(char const* r, char const* n, char const* w, char const* a)
    : room(Copy(r)), name(Copy(n)), reason(Copy(w)), address(Copy(a)) {}

NuveloStateChatInvitation::InvitorInfo::~InvitorInfo() {
    delete[] room;
    delete[] name;
    delete[] reason;
    delete[] address;
}

// m_queue() sets all slots to null and PopInvitation nulls what it frees, so the destructor can
// delete every slot whatever m_current is.
NuveloStateChatInvitation::NuveloStateChatInvitation(NuveloStateHandler* handler, NuveloState* last)
    : NuveloState(handler, false),
      m_last(last),
      m_popupMenu(new NuveloMenu(0, 0)),
      m_queue(),
      m_current(-1),
      m_avatar(nullptr),
      m_bPhotoPending(false),
      m_bLogoutPending(false),
      m_bNotice(false),
      m_bClosed(false) {
    struct Button {
        int id;
        short x;
        int pic;
    } const buttons[] = {{CNuveloMessageBox::kConfirmDecline, 107, 104}, {CNuveloMessageBox::kConfirmAccept, 314, 106}};
    for (Button const& b : buttons) {
        nuvelo::_TouchRect rect;
        rect.Set(b.x, 223, 63, 45);
        m_popupMenu->AddMenuItem(this, b.id, nullptr, rect);
        if (NuveloMenuItem* item = m_popupMenu->GetItemById(b.id)) {
            // Each button uses two neighbouring pictures, normal and selected: 104 and 105 for
            // decline, 106 and 107 for accept.
            item->SetPic(0, b.pic, 0, 0);
            item->SetSelPic(0, b.pic + 1, 0, 0);
        }
    }
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
}

NuveloStateChatInvitation::~NuveloStateChatInvitation() {
    delete m_popupMenu;
    for (InvitorInfo*& info : m_queue) {
        delete info;
        info = nullptr;
    }
    // The instance may still name this popup as the one that takes new invitations; the pointer is
    // cleared only if it is this one, since Accept may have put a successor there.
    if (g_pNuveloInstance != nullptr && g_pNuveloInstance->GetPendingInvitation() == this) {
        g_pNuveloInstance->SetPendingInvitation(nullptr);
    }
    delete m_avatar;
}

// ---- the queue

bool NuveloStateChatInvitation::IsGameInvitation(char const* room) {
    return room != nullptr && strncmp(room, kGamePrefix, sizeof(kGamePrefix) - 1) == 0;
}

// out must hold kNameSize bytes. The test n + 1 < kNameSize keeps one byte for the NUL, so copying
// stops at 15 characters or at '@': "ann@host" gives "ann", and null gives an empty string.
void NuveloStateChatInvitation::GameFriendName(char const* name, char* out) {
    size_t n = 0;
    for (char const* p = name != nullptr ? name : ""; *p != '\0' && *p != '@' && n + 1 < kNameSize; ++p) {
        out[n++] = *p;
    }
    out[n] = '\0';
}

// Leaves m_avatar null and nothing pending, which is the state in which UpdateAnimation asks for
// the photo of the inviter now shown.
void NuveloStateChatInvitation::DropAvatar() {
    delete m_avatar;
    m_avatar = nullptr;
    // A photo under way belongs to the inviter shown before: its reply is not taken.
    m_bPhotoPending = false;
}

int NuveloStateChatInvitation::PushInvitation(char const* room, char const* name, char const* reason,
                                              char const* address) {
    // m_current + 1 is the number queued. With 50 queued m_current is 49, and 50 > 49 refuses the
    // push; with 49 queued the new entry takes slot 49.
    if (m_current + 1 > kMaxInvitations - 1) {
        return 0;
    }
    ++m_current;
    m_queue[m_current] = new InvitorInfo(room, name, reason, address);
    DropAvatar();
    return 1;
}

// Frees the shown entry, so a pointer taken earlier from GetShown() must not be used afterwards.
// Popping the last entry sets m_current to -1 and keeps the photo, as no other inviter takes its
// place.
void NuveloStateChatInvitation::PopInvitation() {
    if (m_current < 0) {
        return;
    }
    delete m_queue[m_current];
    m_queue[m_current] = nullptr;
    --m_current;
    if (m_current >= 0) {
        DropAvatar();
    }
}

void NuveloStateChatInvitation::GetTitle(char* out, int size) const {
    InvitorInfo const* shown = GetShown();
    int text = shown != nullptr && IsGameInvitation(shown->room) ? kTextGameInvitation : kTextChatInvitation;
    // The count follows the text with no space between, so a space has to come from the string
    // itself.
    snprintf(out, static_cast<size_t>(size), "%s%d", nuvelo::GetString(text, -1), GetInvitationCount());
}

void NuveloStateChatInvitation::Close() {
    // Several paths can find the stack empty; the flag lets only the first of them ask the handler
    // for a pop.
    if (!m_bClosed) {
        m_bClosed = true;
        m_handler->PopNuveloState(true);
    }
}

// ---- decline and accept

void NuveloStateChatInvitation::Decline() {
    InvitorInfo const* shown = GetShown();
    if (shown == nullptr) return;
    nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Refuse invitation!");
    char nick[kNameSize];
    snprintf(nick, sizeof(nick), "%s", m_sk_user != nullptr ? m_sk_user->getUserName() : "");
    // The rejection reads the room and address from the shown entry, so it has to come before
    // PopInvitation frees them.
    if (m_sk_chat != nullptr) m_sk_chat->RejectRoomInvitation(shown->room, shown->address, nick);
    PopInvitation();
    if (m_current < 0) Close();
}

// Reached from the logout's success and from a failure while it is pending, so the game starts
// either way. The name comes from the shown entry, which Accept leaves on the stack for this.
void NuveloStateChatInvitation::StartGame() {
    m_bLogoutPending = false;
    char name[kNameSize];
    GameFriendName(GetShown() != nullptr ? GetShown()->name : "", name);
    NuveloAutoStartGame(2, name);
    m_handler->TerminateGame();
}

void NuveloStateChatInvitation::Accept() {
    InvitorInfo const* shown = GetShown();
    if (shown == nullptr) return;
    nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Accept invitation!");
    if (IsGameInvitation(shown->room)) {
        CancelRequest();
        RegisterOnlineObject();
        // From here on events are swallowed, the loading picture is painted and no photo is asked
        // for, until a reply calls StartGame. The flag is set before the logout is sent, because
        // the reply handlers go by it.
        m_bLogoutPending = true;
        if (m_sk_login != nullptr) m_sk_login->SendLogout();
        return;
    }
    char nick[kNameSize];
    snprintf(nick, sizeof(nick), "%s", m_sk_user != nullptr ? m_sk_user->getUserName() : "");
    NuveloStateChat* chat = ChatScreen();
    if (chat != nullptr) {
        // With kMaxRooms at 8, a count of 8 is full and 7 still leaves one place. This is tested
        // before IsInRoom, so with 8 rooms even an invitation to a room already held is rejected.
        if (chat->RoomCount() > NuveloStateChat::kMaxRooms - 1) {
            nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Chat room is full!");
            if (m_sk_chat != nullptr) m_sk_chat->RejectRoomInvitation(shown->room, shown->address, nick);
            m_messageBox->SetTitle(nuvelo::GetString(kTextConfirm, -1));
            m_messageBox->SetText(nuvelo::GetString(kTextTooManyRooms, -1));
            // The invitation stays queued while the notice shows; the press that dismisses the
            // notice pops it.
            m_bNotice = true;
            return;
        }
        if (!chat->IsInRoom(shown->room)) {
            // The chat screen owns the accepted room from here on, and a null result is ignored
            // there, so the invitation is popped in either case.
            chat->AddChatRoom(m_sk_chat != nullptr ? m_sk_chat->AcceptRoomInvitation(shown->room, nick) : nullptr);
        } else {
            nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Chat room is exist!");
        }
        PopInvitation();
        if (m_current < 0) Close();
        return;
    }
    // The room is accepted before the pop, which frees the JID that shown points to.
    nuvelo::SkarnChatRoom* room = m_sk_chat != nullptr ? m_sk_chat->AcceptRoomInvitation(shown->room, nick) : nullptr;
    PopInvitation();
    if (m_current < 0) {
        // This popup stays beneath the chat screen, empty, and goes when it is current again.
        m_handler->PushNuveloState(new NuveloStateChat(m_handler, room));
        if (g_pNuveloInstance != nullptr && g_pNuveloInstance->GetPendingInvitation() == this) {
            g_pNuveloInstance->SetPendingInvitation(nullptr);
        }
        return;
    }
    // The others go on in a new popup over the new chat screen, oldest first, so the newest
    // is shown there.
    NuveloStateChatInvitation* rest = new NuveloStateChatInvitation(m_handler, m_last);
    // After the pop at most 49 entries are left, so every push into the new popup fits.
    // PushInvitation copies the four strings, which is why each old entry can be deleted right
    // after it.
    for (int i = 0; i <= m_current; ++i) {
        InvitorInfo* info = m_queue[i];
        rest->PushInvitation(info->room, info->name, info->reason, info->address);
        delete info;
        m_queue[i] = nullptr;
    }
    m_current = -1;
    DropAvatar();
    // The new popup takes over as the one later invitations join; this empty one must not
    // be shown again over the chat screen when the new one closes.
    if (g_pNuveloInstance != nullptr && g_pNuveloInstance->GetPendingInvitation() == this) {
        g_pNuveloInstance->SetPendingInvitation(rest);
    }
    // The chat screen goes on the stack first and the new popup second, so the remaining
    // invitations lie over the chat.
    m_handler->PushNuveloState(new NuveloStateChat(m_handler, room));
    m_handler->PushNuveloState(rest);
    rest->RegisterOnlineObject();
}

void NuveloStateChatInvitation::OnMenuItemClicked(int id) {
    if (id == CNuveloMessageBox::kConfirmDecline) {
        Decline();
    } else if (id == CNuveloMessageBox::kConfirmAccept) {
        Accept();
    }
}

void NuveloStateChatInvitation::SwitchState() {
    // An emptied popup that was left under a chat screen goes here.
    if (m_current < 0) Close();
}

// ---- replies

void NuveloStateChatInvitation::OnRequestSuccess(int request, char* data, int length) {
    if (request == kRequestLogout && m_bLogoutPending) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Login out OK!\n");
        StartGame();
        return;
    }
    // DropAvatar clears the flag whenever another inviter is shown, so a reply for the earlier one
    // ends here.
    if (!m_bPhotoPending || m_sk_user == nullptr) {
        return;   // no photo asked for the inviter shown: a late reply
    }
    if (request == kRequestPhoto) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Get avatar id OK!\n");
        delete m_avatar;
        m_avatar = LoadPicFromLocal(m_sk_user->getOtherUserAvatar());
        // The first reply gives only the photo's id. A local copy ends the request at once;
        // otherwise the download is sent and m_bPhotoPending stays set, so that the kRequestAvatar
        // reply is still taken.
        if (m_avatar == nullptr) {
            m_sk_user->sendDownloadAvatar(m_sk_user->getOtherUserAvatar());
        } else {
            m_bPhotoPending = false;
        }
    } else if (request == kRequestAvatar) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Get friend avatar OK!\n");
        delete m_avatar;
        m_avatar = nullptr;
        // The first byte of the reply is not part of the base64 text, so a reply of one byte holds
        // no photo.
        if (data != nullptr && length > 1) {
            char* bytes = nullptr;
            int count = 0;
            base64_decode(data + 1, length - 1, bytes, count);
            if (bytes != nullptr && count > 0) {
                m_avatar = new nuvelo::CGLImage(bytes, count);
                SavePicToLocal(m_sk_user->getOtherUserAvatar(), bytes, count);
            }
            delete[] bytes;
        }
        // An empty image stands for a photo that could not be read; with m_avatar left null,
        // UpdateAnimation would ask again at the next frame.
        if (m_avatar == nullptr) m_avatar = new nuvelo::CGLImage();
        m_bPhotoPending = false;
    }
}

void NuveloStateChatInvitation::OnRequestFailure(int request, int code) {
    // Tested before the request number, so a failure of whatever request starts the game while the
    // logout is pending.
    if (m_bLogoutPending) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateChatInvitation] Login out Failed!\n");
        StartGame();
        return;
    }
    if (request == kRequestPhoto || request == kRequestAvatar) {
        if (m_bPhotoPending) {
            delete m_avatar;
            // As with an unreadable photo, the empty image stops further requests for this
            // inviter.
            m_avatar = new nuvelo::CGLImage();
            m_bPhotoPending = false;
        }
        return;
    }
    NuveloState::OnRequestFailure(request, code);
}

// ---- frames

void NuveloStateChatInvitation::UpdateAnimation() {
    // Runs every frame, but a request goes out only when there is neither a photo nor a request
    // under way. If the call returns 0 the flag stays false and the next frame tries again.
    if (m_avatar == nullptr && !m_bPhotoPending && m_current >= 0 && !m_bLogoutPending && m_sk_user != nullptr) {
        if (m_sk_user->sendGetUserPhoto(m_queue[m_current]->name) != 0) {
            m_bPhotoPending = true;
        }
    }
    NuveloState::UpdateAnimation();
    m_popupMenu->Update();
}

bool NuveloStateChatInvitation::HandleEvent(nuvelo::_event event) {
    // A press anywhere dismisses the notice together with its rejected invitation; other phases
    // are swallowed, so the hidden buttons don't react.
    if (m_bNotice) {
        if (event.phase == nuvelo::_event::kPressed) {
            PopInvitation();
            if (m_current < 0) Close();
            m_bNotice = false;
        }
        return true;
    }
    if (m_bLogoutPending) {
        // Swallowing events here keeps a second accept or a decline from removing the entry
        // StartGame still needs.
        return true;
    }
    return m_popupMenu->HandleEvent(event);
}

void NuveloStateChatInvitation::Paint() {
    if (m_last != nullptr) {
        m_last->Paint();
    }
    if (!PaintDimmed()) return;
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (m_bLogoutPending) {
        PaintLoading();
        return;
    }
    if (m_bNotice) {
        m_messageBox->Repaint(m_handler);
        return;
    }
    InvitorInfo const* shown = GetShown();
    if (shown == nullptr) return;
    sprite->PaintFrame(g, 102, 0, 0, 0, 0, 0);
    sprite->PaintFrame(g, 103, 0, 0, 0, 0, 0);
    PaintAvatar(m_avatar, 118, 93, 45, 45);
    char title[128];
    GetTitle(title, sizeof(title));
    if (CNuveloFont* font = m_handler->GetFont(1)) font->DrawString(g, title, 280, 96, 3);
    // The name follows the label at 204, or a space after the label's end when the label
    // reaches that far (it did in the title font: "Fromzoe"); the cut keeps the row's right end.
    int nameX = 204;
    if (CNuveloFont* font = m_handler->GetFont(3)) {
        char const* from = nuvelo::GetString(kTextFrom, -1);
        font->DrawString(g, from, 170, 139, 36);
        font->UpdateStringSize(from);
        // A label 20 pixels wide ends at 190, and 190 + 5 = 195 leaves the name at 204; one 40
        // wide gives 170 + 40 + 5 = 215.
        nameX = std::max(nameX, 170 + font->GetStringSize() + kNameGap);
    }
    // The width shrinks as the name moves right, so the row ends at 369: 165 pixels from 204, 154
    // from 215.
    if (CNuveloFont* font = m_handler->GetFont(12)) font->DrawString(g, shown->name, nameX, 139, 36, 369 - nameX);
    if (CNuveloFont* font = m_handler->GetFont(6)) {
        font->InitPage(shown->reason, 254);
        font->DrawPage(g, shown->reason, 240, 177, 3, 0);
    }
    m_popupMenu->Repaint(m_handler);
}
