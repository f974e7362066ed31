/*
 * Runs the chat screen: several rooms shown as tabs, one of them current, each with its own list
 * of lines. m_state decides what a frame updates, which touches count and what is painted. Room
 * events add lines to the entry of the room they name, while web replies fill in friend marks and
 * avatars, one awaited photo at a time. Rooms sit in m_rooms and their lines in m_entries, both
 * keyed by JID, so m_room and m_entry have to change together. Results from the edit and friend
 * screens are taken up in SwitchState.
 */
#include "social/screens/NuveloStateChat.h"

#include <cstdio>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateFriends.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

// A message carries the index into this table, not the colour itself, so a new order would
// recolour the lines received from other players.
const unsigned int g_chatColor[8] = {0xFF692500u, 0xFF00167Eu, 0xFF005483u, 0xFF006A0Eu,
                                     0xFF928000u, 0xFF810259u, 0xFF000000u, 0xFFA30001u};

// System lines are told from players' lines by this name alone, in painting, in GetPosTalker and
// in CheckShowAvatar.
const char* const NuveloStateChat::kSystemTalker = "Corvane";

namespace {

// Requests whose replies the screen reads.
const int kRequestAddFriend = 59;
const int kRequestFriends = 61;
const int kRequestPhoto = 70;
const int kRequestOnlineMessage = 77;
const int kRequestAvatar = 101;

// Texts.
const int kTextError = 22;
const int kTextConfirm = 38;
const int kTextFriendRequest = 151;
const int kTextInvitation = 159;
const int kTextLeft = 160;
const int kTextDisconnected = 162;
const int kTextInvitationSubject = 166;
const int kTextJoined = 172;
const int kTextRoomFull = 192;
const int kTextAskLeave = 199;
const int kTextAskClose = 200;
const int kTextAskFriend = 202;
const int kTextWelcome = 204;
const int kTextTooManyRooms = 206;
const int kTextJoinRefused = 245;
const int kTextColourTitle = 239;

// Layout of the room view.
const int kListTop = 72;
// The clip runs from 72 to 72 + 196 = 268. The first line starts at 77, which leaves 268 - 77 =
// 191 pixels for lines, the value of kListVisible.
const int kListHeight = 196;
const int kListVisible = 191;     // the list's height for the maximum scroll
// LineHeight, GetPosTalker and PaintChat must all wrap at this width, or the scroll range, the
// touch test and the picture would no longer agree.
const int kWrapWidth = 283;
const int kTabLeft = 136;
const int kTabWidth = 344;
const int kTabTop = 19;
const int kTabBottom = 51;
const int kTalkerLeft = 396;
const int kTalkerTop = 64;
const int kTalkerBottom = 241;
const int kThumbX = 377;
const int kThumbTop = 64;
const int kThumbTravel = 181;
const int kThumbSize = 30;
const int kSpeedStep = 5;

// Fonts.
const int kFontNames = 11;
const int kFontLines = 9;
const int kFontTab = 1;
const int kFontTabOther = 10;
const int kFontColourTitle = 2;

// The colour view's panel and swatches.
const int kPanelX = 100, kPanelY = 59, kPanelW = 283, kPanelH = 199;
const int kSwatchX = 135, kSwatchY = 132, kSwatchPitch = 56, kSwatchSize = 34;

// A selPic of -1 means the button gets no separate picture for its selected state.
struct ChatButton {
    int id;
    short x, y, w, h;
    int pic, selPic;
};
const ChatButton kChatButtons[] = {
    {NuveloStateChat::kItemInvite, 12, 88, 42, 44, 169, 170},
    {NuveloStateChat::kItemNewRoom, 12, 135, 42, 44, 171, 172},
    {NuveloStateChat::kItemLeave, 12, 182, 42, 44, 173, 174},
    {NuveloStateChat::kItemClose, 12, 228, 42, 44, 175, 176},
    {NuveloStateChat::kItemColor, 9, 275, 46, 34, 166, 167},
    {NuveloStateChat::kItemWrite, 64, 277, 336, 30, 178, -1},
};

bool SameName(char const* a, char const* b) {
    return a != nullptr && b != nullptr && nuvelo::SKN_API_STRICMP(a, b, -1) == 0;
}

// A text of the string table with its one "%s" or "%d" replaced by value, into out (cut to
// size). The table is data: it never serves as a format of its own.
void FormatOne(char* out, size_t size, char const* format, char const* value) {
    if (size == 0) return;
    size_t n = 0;
    bool used = false;
    auto put = [&](char c) {
        // One byte stays reserved for the closing zero; characters that no longer fit are dropped.
        if (n + 1 < size) out[n++] = c;
    };
    // "Code %d, 100%%" with the value "5" becomes "Code 5, 100%". A %d is filled from text as
    // well, so numbers arrive already formatted, and a second placeholder is copied as it stands.
    for (char const* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && !used) {
            for (char const* v = value != nullptr ? value : ""; *v != '\0'; ++v) put(*v);
            used = true;
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

void CopyName(char* out, size_t size, char const* name) {
    snprintf(out, size, "%.*s", static_cast<int>(size) - 1, name != nullptr ? name : "");
}

}  // namespace

// Null pointers become empty texts, because a std::string must not be built from null.
NuveloStateChat::MsgRecord::MsgRecord(char const* t, char const* x, int c, bool f)
    : talker(t != nullptr ? t : ""), text(x != nullptr ? x : ""), colour(c), friendFlag(f) {}

// With a room, the screen shows a welcome line and stays in CHAT_WAIT until the room's presence or
// configuration event arrives. Without one, UpdateAnimation closes the screen unless AddChatRoom
// has supplied a room by then.
NuveloStateChat::NuveloStateChat(NuveloStateHandler* handler, nuvelo::SkarnChatRoom* room)
    : NuveloState(handler, true),
      m_room(nullptr),
      m_rooms(new nuvelo::SkarnChatRoomList),
      m_state(CHAT_WAIT),
      m_message(),
      m_entry(nullptr),
      m_colour(0),
      m_highlight(0),
      m_chatMenu(new NuveloMenu(0, 0)),
      m_confirmMenu(nullptr),
      m_bPhotoPending(false),
      m_offset(0),
      m_prevOffset(0),
      m_lastY(0),
      m_bListHeld(false),
      m_speed(0),
      m_maxScroll(0),
      m_bThumbHeld(false),
      m_invitee(nullptr),
      m_friendName(),
      m_bFriendsLoaded(false),
      m_bFriendsRequested(false),
      m_bTabsHeld(false),
      m_bInvitePending(false),
      m_bColourHeld(false),
      m_bOutsideHeld(false),
      m_bBackToRoom(false),
      m_bClosed(false) {
    for (ChatButton const& b : kChatButtons) {
        nuvelo::_TouchRect rect;
        rect.Set(b.x, b.y, b.w, b.h);
        m_chatMenu->AddMenuItem(this, b.id, nullptr, rect);
        if (NuveloMenuItem* item = m_chatMenu->GetItemById(b.id)) {
            item->SetPic(0, b.pic, 0, 0);
            if (b.selPic >= 0) item->SetSelPic(0, b.selPic, 0, 0);
        }
    }
    if (room != nullptr) {
        ChatRoomInfo& entry = m_entries[room->GetJid()];
        m_entry = &entry;
        AppendLine(entry, kSystemTalker, nuvelo::GetString(kTextWelcome, -1), 0, true);
        m_room = room;
        m_rooms->Add(room->GetJid(), room);
    }
    // An existing box is used again, and the destructor leaves the box alone.
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    m_confirmMenu = m_messageBox->GenerateConfirmMenu(this);
}

NuveloStateChat::~NuveloStateChat() {
    delete m_confirmMenu;
    delete m_chatMenu;
    // Still set when the screen goes before InvitePicked has taken the name over.
    delete[] m_invitee;
    // The rooms are left while the list that holds them still exists.
    for (int i = 0; i < m_rooms->Count(); ++i) {
        m_rooms->Get(i)->Leave();
    }
    m_rooms.reset();
    m_entries.clear();
}

// ---- rooms

int NuveloStateChat::RoomCount() const {
    return m_rooms->Count();
}

bool NuveloStateChat::IsInRoom(char const* jid) const {
    return jid != nullptr && m_rooms->Find(jid) != nullptr;
}

// The caller gives the room away: it goes into m_rooms, or is deleted when another room with its
// JID is already held.
void NuveloStateChat::AddChatRoom(nuvelo::SkarnChatRoom* room) {
    if (room == nullptr) {
        return;
    }
    if (IsInRoom(room->GetJid())) {
        // The list keeps one room per JID: the one held already stays.
        nuvelo::SkarnChatRoom* held = m_rooms->Find(room->GetJid());
        delete room;
        SelectRoom(held);
        return;
    }
    m_rooms->Add(room->GetJid(), room);
    ChatRoomInfo& entry = m_entries[room->GetJid()];
    entry = ChatRoomInfo();
    m_entry = &entry;
    m_state = CHAT_WAIT;
    m_room = room;
    // The entry is still empty here, so the maximum scroll becomes 0; together with the offset of
    // 0 this discards the scroll position of the room shown before.
    UpdateMobileHeight();
    m_offset = 0;
    AppendLine(entry, kSystemTalker, nuvelo::GetString(kTextWelcome, -1), 0, true);
}

// Compares name with the part of each JID in front of the '@'. The name 1-ann matches 1-ann@host
// but not 1-anna@host, because the character right after the matched length must be the '@'.
bool NuveloStateChat::IsExist(char const* name) const {
    if (name == nullptr) return false;
    size_t length = strlen(name);
    for (auto const& entry : m_entries) {
        std::string const& jid = entry.first;
        if (jid.size() > length && jid[length] == '@' &&
            nuvelo::SKN_API_STRICMP(jid.c_str(), name, static_cast<int>(length)) == 0) {
            return true;
        }
    }
    return false;
}

// Only a room still in m_rooms gets an entry, so a late event for a dropped room cannot create its
// entry again through operator[].
NuveloStateChat::ChatRoomInfo* NuveloStateChat::Entry(char const* jid) {
    if (jid == nullptr || m_rooms->Find(jid) == nullptr) {
        return nullptr;
    }
    return &m_entries[jid];
}

NuveloStateChat::ChatRoomInfo const* NuveloStateChat::GetEntry(char const* jid) const {
    auto found = jid != nullptr ? m_entries.find(jid) : m_entries.end();
    return found != m_entries.end() ? &found->second : nullptr;
}

// The result -1, when there is no current room, makes TabAt treat all tabs as equally wide.
int NuveloStateChat::CurrentIndex() const {
    for (int i = 0; i < m_rooms->Count(); ++i) {
        if (m_rooms->Get(i) == m_room) return i;
    }
    return -1;
}

void NuveloStateChat::SelectRoom(nuvelo::SkarnChatRoom* room) {
    if (room == nullptr) return;
    m_room = room;
    m_entry = &m_entries[room->GetJid()];
    // Measured before scrolling, because ScrollToBottom jumps to the maximum computed here.
    UpdateMobileHeight();
    ScrollToBottom();
}

void NuveloStateChat::OpenNewRoom() {
    if (m_rooms->Count() >= kMaxRooms) {
        ShowBox(kTextError, nuvelo::GetString(kTextTooManyRooms, -1), CHAT_NOTICE, false);
        return;
    }
    char const* user = m_sk_user != nullptr ? m_sk_user->getUserName() : "";
    char name[64];
    // Takes the lowest number that is free: with 1-ann and 3-ann in the list, the new room is
    // called 2-ann.
    for (int n = 1;; ++n) {
        snprintf(name, sizeof(name), "%d-%s", n, user);
        if (!IsExist(name)) break;
    }
    char nick[kNameSize];
    CopyName(nick, sizeof(nick), user);
    nuvelo::SkarnChatRoom* room = m_sk_chat != nullptr ? m_sk_chat->CreateChatRoom(name, nick) : nullptr;
    if (room == nullptr) {
        nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] Create chat room failed!\n");
        return;
    }
    AddChatRoom(room);
    UpdateMobileHeight();
    m_offset = 0;
}

void NuveloStateChat::LeaveRoom() {
    if (m_room == nullptr) {
        m_handler->PopNuveloState(true);
        return;
    }
    // The parameter is a std::string, so the JID is copied here and can still be read after the
    // room has been removed.
    DropRoom(m_room->GetJid(), true);
    // DropRoom has made another room current if one was left; leaving the last room closes the
    // screen.
    if (m_room != nullptr) {
        m_state = CHAT_ROOM;
    } else {
        m_handler->PopNuveloState(true);
    }
}

void NuveloStateChat::DropRoom(std::string const& jid, bool leave) {
    nuvelo::SkarnChatRoom* room = m_rooms->Find(jid.c_str());
    if (room == nullptr) return;
    if (leave) room->Leave();
    // Compared before Remove, since m_room and m_entry need replacing only if the dropped room was
    // the one on display.
    bool current = room == m_room;
    if (m_awaited == jid) m_awaited.clear();
    m_entries.erase(jid);
    nuvelo::SkarnChatRoom* next = m_rooms->Remove(jid.c_str());
    if (!current) return;
    m_entry = nullptr;
    m_room = next;
    if (m_room != nullptr) {
        // The photo wait ends together with the cancelled request; otherwise m_bPhotoPending would
        // keep RequestPhoto from asking for the remaining rooms.
        CancelRequest();
        m_bPhotoPending = false;
        m_awaited.clear();
        SelectRoom(m_room);
    }
}

// A refused join: the room goes and a notice says so; with no room left the screen closes
// once the notice is dismissed. Taken after the shared objects' update, not inside the
// chat library's callback for the room being dropped.
void NuveloStateChat::TakeRefusal() {
    std::string jid;
    // The swap empties m_refused at once, so each noted refusal is handled a single time, even if
    // its room has gone meanwhile.
    jid.swap(m_refused);
    if (m_rooms->Find(jid.c_str()) == nullptr) return;
    DropRoom(jid, false);
    ShowBox(kTextError, nuvelo::GetString(kTextJoinRefused, -1), CHAT_NOTICE, false);
}

void NuveloStateChat::SendPending() {
    if (m_message[0] == '\0' || m_room == nullptr) {
        return;
    }
    // The prefix takes at most 8 bytes ("\7\" and room to spare): the message goes whole.
    char wire[kMessageSize + 8];
    // Colour 3 and the text Hi go out as \3\Hi, the form that ParseLine takes apart on arrival.
    snprintf(wire, sizeof(wire), "\\%d\\%s", m_colour, m_message);
    m_room->SendChatMessage(wire);
    // An empty m_message means nothing to send, so the next SwitchState does not send the same
    // text again.
    m_message[0] = '\0';
}

// ---- lines

int NuveloStateChat::ParseLine(char const* text, char const*& body) {
    // The body starts as the whole text and moves past the prefix only when every check has
    // passed. So \3\Hi gives colour 3 and Hi, while a text with no prefix, or with a number
    // outside the colours, is shown whole in colour 0.
    body = text != nullptr ? text : "";
    if (body[0] != '\\') {
        return 0;
    }
    char const* end = strchr(body + 1, '\\');
    // Up to 7 characters fit into number together with its closing zero.
    if (end == nullptr || end - (body + 1) > 7) {
        return 0;
    }
    char number[8] = {};
    memcpy(number, body + 1, static_cast<size_t>(end - (body + 1)));
    int colour = nuvelo::SKN_API_ATOI(number);
    if (colour < 0 || colour >= kColourCount) {
        return 0;
    }
    body = end + 1;
    return colour;
}

void NuveloStateChat::AppendLine(ChatRoomInfo& entry, char const* talker, char const* text, int colour,
                                 bool friendFlag) {
    entry.messages.emplace_back(talker, text, colour, friendFlag);
    // The oldest lines go first. The scroll range is not recomputed here; that is left to
    // UpdateMobileHeight.
    while (entry.messages.size() > static_cast<size_t>(kMaxLines)) {
        entry.messages.pop_front();
    }
}

void NuveloStateChat::AppendSystemLine(ChatRoomInfo& entry, int stringId, char const* value) {
    char text[64];
    FormatOne(text, sizeof(text), nuvelo::GetString(stringId, -1), value);
    AppendLine(entry, kSystemTalker, text, 0, true);
    UpdateMobileHeight();
    ScrollToBottom();
}

bool NuveloStateChat::IsPlayer(char const* nick) const {
    return m_sk_user != nullptr && SameName(nick, m_sk_user->getUserName());
}

bool NuveloStateChat::IsFriend(char const* nick) const {
    if (m_sk_userFriend == nullptr) return false;
    for (int i = 0; i < m_sk_userFriend->GetFriendsCount(); ++i) {
        if (SameName(nick, m_sk_userFriend->GetName(i))) return true;
    }
    return false;
}

char const* NuveloStateChat::OtherParticipant(nuvelo::SkarnChatRoom* room) const {
    // Null unless exactly two participants are present. The first one counts as the other player
    // unless it is the player.
    if (room == nullptr || room->GetParticipantCount() != 2) return nullptr;
    nuvelo::_SkarnChatRoomParticipant* first = room->GetParticipant(0);
    nuvelo::_SkarnChatRoomParticipant* other = IsPlayer(first->nick) ? room->GetParticipant(1) : first;
    return other != nullptr ? other->nick : nullptr;
}

int NuveloStateChat::LineHeight(MsgRecord const& line) {
    CNuveloFont* font = m_handler->GetFont(kFontLines);
    if (font == nullptr) return 10;
    // Three wrapped rows of 14 pixels take 3 * 14 + 10 = 52. The 10 is the 5 that PaintChat adds
    // to the box and the 5 it leaves below, so both places must change together.
    return font->InitPage(line.text.c_str(), kWrapWidth) * font->GetLineHeight() + 10;
}

void NuveloStateChat::UpdateMobileHeight() {
    int height = 0;
    if (m_entry != nullptr) {
        for (MsgRecord const& line : m_entry->messages) height += LineHeight(line);
    }
    // Lines of 250 pixels in all can scroll by 250 - 191 = 59. Lines that fit give 0, which also
    // hides the thumb and turns dragging off.
    m_maxScroll = height - kListVisible > 0 ? height - kListVisible : 0;
}

void NuveloStateChat::ScrollToBottom() {
    m_offset = m_maxScroll;
}

void NuveloStateChat::ClampScroll() {
    // Reaching either end also stops the glide, so the speed does not keep pushing against the
    // edge.
    if (m_offset < 0) {
        m_offset = 0;
        m_speed = 0;
    } else if (m_offset > m_maxScroll) {
        m_offset = m_maxScroll;
        m_speed = 0;
    }
}

void NuveloStateChat::CheckShowAvatar(char const* jid, char const*) {
    ChatRoomInfo* entry = Entry(jid);
    nuvelo::SkarnChatRoom* room = jid != nullptr ? m_rooms->Find(jid) : nullptr;
    if (entry == nullptr || room == nullptr) return;
    // The one-to-one view leaves out the talkers' names, so with two participants it is used only
    // if every line is by one of them or by the system. Three or more end it, and a single
    // participant leaves the flag as it is.
    int count = room->GetParticipantCount();
    if (count >= 3) {
        entry->oneToOne = false;
    } else if (count == 2) {
        char const* a = room->GetParticipant(0)->nick;
        char const* b = room->GetParticipant(1)->nick;
        bool others = false;
        for (MsgRecord const& line : entry->messages) {
            if (line.talker != kSystemTalker && !SameName(line.talker.c_str(), a) && !SameName(line.talker.c_str(), b)) {
                others = true;
                break;
            }
        }
        entry->oneToOne = !others;
    }
}

// ---- room events

void NuveloStateChat::OnChatRoomMessage(char const* room, char const* nick, char const* text) {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] Receive Message!\n");
    char const* body = nullptr;
    int colour = ParseLine(text, body);
    // Without a sender no line is added; the view only moves to the end.
    if (nick == nullptr || nick[0] == '\0') {
        UpdateMobileHeight();
        ScrollToBottom();
        return;
    }
    ChatRoomInfo* entry = Entry(room);
    nuvelo::SkarnChatRoom* chatRoom = room != nullptr ? m_rooms->Find(room) : nullptr;
    if (entry == nullptr || chatRoom == nullptr) {
        return;
    }
    // A sender who is not in the participant list ends the one-to-one view, because the line would
    // otherwise appear without a name.
    if (entry->oneToOne) {
        bool present = false;
        for (int i = 0; i < chatRoom->GetParticipantCount() && !present; ++i) {
            present = SameName(chatRoom->GetParticipant(i)->nick, nick);
        }
        if (!present) entry->oneToOne = false;
    }
    // Until the friend list has arrived everyone counts as a friend, so nobody is marked as a
    // stranger too early; TakeFriendList corrects the flags later.
    bool friendFlag = !m_bFriendsLoaded || IsPlayer(nick) || IsFriend(nick);
    AppendLine(*entry, nick, body, colour, friendFlag);
    UpdateMobileHeight();
    ScrollToBottom();
}

void NuveloStateChat::OnChatRoomPresence(char const* room, char const* nick, int presence) {
    nuvelo::SkarnChatRoom* chatRoom = room != nullptr ? m_rooms->Find(room) : nullptr;
    ChatRoomInfo* entry = Entry(room);
    if (chatRoom == nullptr || entry == nullptr) {
        return;
    }
    // The participant list is updated first, because CheckShowAvatar and the count below read it.
    chatRoom->OnParticipantPresence(nick, presence);
    // Value 1 is treated as joining and 5 as leaving; any other value goes no further than the
    // participant list.
    if (presence == 1) {
        AppendSystemLine(*entry, kTextJoined, nick);
        CheckShowAvatar(room, nullptr);
        // A join seen in the current room ends the wait that began when the room was added.
        if (chatRoom == m_room) {
            m_state = CHAT_ROOM;
        }
        if (m_bFriendsLoaded && chatRoom->GetParticipantCount() < 3 && !IsPlayer(nick)) {
            entry->otherIsFriend = IsFriend(nick);
        }
    } else if (presence == 5) {
        AppendSystemLine(*entry, kTextLeft, nick);
        entry->oneToOne = false;
        // Without an avatar the entry qualifies for RequestPhoto again as soon as a new partner
        // makes it one-to-one.
        entry->avatar.reset();
    }
}

void NuveloStateChat::OnChatRoomConfigResult(char const* room, bool ok) {
    if (ok) {
        if (m_room != nullptr && room != nullptr && strcmp(room, m_room->GetJid()) == 0) {
            m_state = CHAT_ROOM;
        }
    } else {
        OnRequestTimeout(0);
    }
}

void NuveloStateChat::OnChatRoomError(char const* room, int error) {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] Join refused (%d)\n", error);
    if (room != nullptr && m_rooms->Find(room) != nullptr) m_refused = room;
}

void NuveloStateChat::OnChatRoomInvitationDecline(char const*, char const*, char const*) {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] OnChatRoomInvitationDecline!");
}

void NuveloStateChat::OnChatDisconnect(int code) {
    char number[16];
    snprintf(number, sizeof(number), "%d", code);
    for (auto& entry : m_entries) {
        if (m_rooms->Find(entry.first.c_str()) == nullptr) continue;
        char text[64];
        FormatOne(text, sizeof(text), nuvelo::GetString(kTextDisconnected, -1), number);
        AppendLine(entry.second, kSystemTalker, text, 0, true);
    }
    UpdateMobileHeight();
    ScrollToBottom();
    NuveloState::OnChatDisconnect(code);
}

// ---- web replies

void NuveloStateChat::TakeFriendList() {
    // One reply serves two purposes: it sets the friend marks, but only while m_bFriendsLoaded is
    // false, and it opens the friend screen if an invitation is waiting for the list.
    if (!m_bFriendsLoaded) {
        for (auto& pair : m_entries) {
            for (MsgRecord& line : pair.second.messages) {
                // The player's own lines and system lines can turn false here without effect,
                // since PaintChat reads the flag only for other talkers.
                line.friendFlag = IsFriend(line.talker.c_str());
            }
            nuvelo::SkarnChatRoom* room = m_rooms->Find(pair.first.c_str());
            if (pair.second.oneToOne && room != nullptr && room->GetParticipantCount() == 2) {
                pair.second.otherIsFriend = IsFriend(OtherParticipant(room));
            }
        }
        m_bFriendsLoaded = true;
        m_bFriendsRequested = false;
        if (m_bBackToRoom) {
            m_bBackToRoom = false;
            m_state = CHAT_ROOM;
        }
    }
    if (m_bInvitePending) {
        m_bInvitePending = false;
        delete[] m_invitee;
        // The friend screen gets this block for the chosen name, and InvitePicked takes it over
        // later. It is zero-filled, so no choice reads as an empty name.
        m_invitee = new char[kNameSize]();
        m_state = CHAT_ROOM;
        m_handler->PushNuveloState(new NuveloStateFriends(m_handler, m_invitee));
        m_awaited.clear();
        m_bPhotoPending = false;
    }
}

void NuveloStateChat::OnRequestSuccess(int request, char* data, int length) {
    switch (request) {
        case kRequestFriends:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateChat]  Get friends list OK!\n");
            TakeFriendList();
            break;
        case kRequestAddFriend:
            // With a new friend the marks are out of date, so the list is fetched again and
            // m_bFriendsLoaded cleared to have them recomputed. m_bBackToRoom then lets
            // TakeFriendList end the CHAT_WAIT that began when the question was accepted.
            if (m_sk_userFriend != nullptr) m_sk_userFriend->sendGetUserFriends(0, 0);
            m_bFriendsLoaded = false;
            m_bFriendsRequested = true;
            m_bBackToRoom = true;
            break;
        case kRequestPhoto: {
            nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] Get friend avatar id OK!\n");
            ChatRoomInfo* entry = m_awaited.empty() ? nullptr : Entry(m_awaited.c_str());
            if (entry == nullptr) {   // the awaited room was left: a stale reply
                m_bPhotoPending = false;
                m_awaited.clear();
                break;
            }
            // A picture stored locally finishes the request at once. Otherwise a download starts,
            // and the photo stays pending until the kRequestAvatar reply.
            entry->avatar.reset(LoadPicFromLocal(m_sk_user->getOtherUserAvatar()));
            if (entry->avatar == nullptr) {
                m_sk_user->sendDownloadAvatar(m_sk_user->getOtherUserAvatar());
            } else {
                m_bPhotoPending = false;
                m_awaited.clear();
            }
            break;
        }
        case kRequestAvatar: {
            nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] Get friend avatar OK!\n");
            ChatRoomInfo* entry = m_awaited.empty() ? nullptr : Entry(m_awaited.c_str());
            // Cleared before the checks below, so every way out of this case lets RequestPhoto go
            // on with the next room. The entry has been looked up already, as that needs
            // m_awaited.
            m_bPhotoPending = false;
            m_awaited.clear();
            if (entry == nullptr) break;
            if (data == nullptr || length <= 1) {
                // An empty image marks the question as answered; with a null avatar RequestPhoto
                // would ask for the same photo again and again.
                entry->avatar.reset(new nuvelo::CGLImage());
                break;
            }
            char* bytes = nullptr;
            int count = 0;
            // The first character of the reply is not part of the Base64 text and is skipped.
            base64_decode(data + 1, length - 1, bytes, count);
            if (bytes != nullptr && count > 0) {
                entry->avatar.reset(new nuvelo::CGLImage(bytes, count));
                SavePicToLocal(m_sk_user->getOtherUserAvatar(), bytes, count);
            } else {
                entry->avatar.reset(new nuvelo::CGLImage());
            }
            delete[] bytes;
            break;
        }
        case kRequestOnlineMessage: break;
        default: NuveloState::OnRequestSuccess(request, data, length); break;
    }
}

void NuveloStateChat::PhotoFailed() {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] Get friend avatar failed!\n");
    ChatRoomInfo* entry = m_awaited.empty() ? nullptr : Entry(m_awaited.c_str());
    // The empty image keeps RequestPhoto from repeating the failed request; an avatar already
    // present is kept.
    if (entry != nullptr && entry->avatar == nullptr) {
        entry->avatar.reset(new nuvelo::CGLImage());
    }
    m_bPhotoPending = false;
    m_awaited.clear();
}

void NuveloStateChat::OnRequestFailure(int request, int code) {
    switch (request) {
        case kRequestPhoto:
        case kRequestAvatar: PhotoFailed(); break;
        case kRequestOnlineMessage: break;
        case 0:
        case kRequestAddFriend:
        case kRequestFriends:
            nuvelo::SKN_DEBUG_OUT("[NuveloStateChat]  Get friends list failed!\n");
            // Otherwise the next friend list to arrive would open the friend screen unasked.
            m_bInvitePending = false;
            ShowBox(kTextError, GetErrorString(code), CHAT_NOTICE, false);
            break;
        default: NuveloState::OnRequestFailure(request, code); break;
    }
}

// ---- friends: requests and invitations

void NuveloStateChat::StartInvitation() {
    // The list is fetched anew for every invitation. TakeFriendList opens the friend screen when
    // the reply comes, and until then CHAT_WAIT keeps the buttons from reacting.
    if (m_sk_userFriend != nullptr) m_sk_userFriend->sendGetUserFriends(0, 0);
    m_state = CHAT_WAIT;
    m_bInvitePending = true;
}

void NuveloStateChat::InvitePicked() {
    char* name = m_invitee;
    // Taken out of the member first, so the next SwitchState finds no invitation to repeat. From
    // here on name belongs to this method, and every return has to free it.
    m_invitee = nullptr;
    name[kNameSize - 1] = '\0';
    if (name[0] == '\0' || m_room == nullptr) {
        delete[] name;
        return;
    }
    // Someone already in the room is not invited again.
    for (int i = 0; i < m_room->GetParticipantCount(); ++i) {
        if (SameName(m_room->GetParticipant(i)->nick, name)) {
            nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] %s has been in the room.\n", name);
            delete[] name;
            return;
        }
    }
    int index = -1;
    for (int i = 0; i < m_sk_userFriend->GetFriendsCount() && index < 0; ++i) {
        if (strcmp(m_sk_userFriend->GetName(i), name) == 0) index = i;
    }
    // A name gone from a list fetched again meanwhile: the message in the overlay's language.
    int lang = index >= 0 ? getLangIndexFromServer(m_sk_userFriend->GetCurrentLanguage(index)) : -1;
    char lower[kNameSize];
    nuvelo::SkarnChat::ToLower(name, lower);
    // A friend in state 2 is invited directly through the room, by the lower-case name. In any
    // other state, or if the name is no longer listed, an online message goes out instead, with
    // subject and text in Base64.
    if (index >= 0 && m_sk_userFriend->GetState(index) == 2) {
        char reason[256];
        CopyName(reason, sizeof(reason), nuvelo::GetString(kTextInvitation, lang));
        char inviter[kNameSize];
        CopyName(inviter, sizeof(inviter), m_sk_user->getUserName());
        m_room->Invite(lower, reason, inviter);
    } else {
        char const* subject = nuvelo::GetString(kTextInvitationSubject, lang);
        char const* text = nuvelo::GetString(kTextInvitation, lang);
        char* encodedSubject = nullptr;
        char* encodedText = nullptr;
        int subjectLength = 0, textLength = 0;
        base64_encode(subject, static_cast<int>(strlen(subject)), encodedSubject, subjectLength);
        base64_encode(text, static_cast<int>(strlen(text)), encodedText, textLength);
        m_sk_message->SendOnlineMessage(index >= 0 ? m_sk_userFriend->GetName(index) : name, 2, encodedSubject,
                                        encodedText, textLength);
        delete[] encodedSubject;
        delete[] encodedText;
    }
    delete[] name;
}

char const* NuveloStateChat::GetPosTalker(int y) {
    if (m_entry == nullptr || m_room == nullptr) return nullptr;
    // In this view no names stand beside the lines, so the touch is tested against the height of
    // the single avatar.
    if (m_entry->oneToOne && m_room->GetParticipantCount() == 2) {
        return y >= 64 && y <= 120 ? OtherParticipant(m_room) : nullptr;
    }
    CNuveloFont* font = m_handler->GetFont(kFontLines);
    if (font == nullptr) return nullptr;
    // The touch is moved into unscrolled list positions, where the first name is at 77 - 7 = 70,
    // as PaintChat draws it, and each name reaches 10 pixels up and down. With single rows of 14
    // pixels the second name is at 94, so a touch at y 66 with an offset of 30 gives 96 and hits
    // it.
    int target = y + m_offset;
    int p = 70;
    for (MsgRecord const& line : m_entry->messages) {
        // Names run downwards, so once one begins below the target the touch has fallen between
        // two names.
        if (p - 10 >= target) return nullptr;
        if (target <= p + 10) {
            char const* talker = line.talker.c_str();
            return SameName(talker, kSystemTalker) || IsPlayer(talker) ? nullptr : talker;
        }
        p += font->InitPage(line.text.c_str(), kWrapWidth) * font->GetLineHeight() + 10;
    }
    return nullptr;
}

// ---- buttons

void NuveloStateChat::ShowBox(int title, char const* text, int subState, bool confirm) {
    m_messageBox->SetTitle(nuvelo::GetString(title, -1));
    m_messageBox->SetText(text);
    if (confirm) m_messageBox->SetButtonType(1);
    // For a question, this state later tells OnMenuItemClicked what an accept refers to.
    m_state = subState;
}

void NuveloStateChat::OnMenuItemClicked(int id) {
    switch (id) {
        case kItemClose: ShowBox(kTextConfirm, nuvelo::GetString(kTextAskClose, -1), CHAT_ASK_CLOSE, true); break;
        case kItemLeave: ShowBox(kTextConfirm, nuvelo::GetString(kTextAskLeave, -1), CHAT_ASK_LEAVE, true); break;
        case kItemColor:
            m_state = CHAT_SET_COLOR;
            // The view opens on the colour in use. Moving over swatches changes only the
            // highlight; m_colour follows on release.
            m_highlight = m_colour;
            m_bColourHeld = false;
            m_bOutsideHeld = false;
            break;
        case kItemInvite:
            // A full room is refused here, before the friend list is fetched for nothing.
            if (m_room != nullptr && m_room->GetParticipantCount() >= kMaxParticipants) {
                ShowBox(kTextError, nuvelo::GetString(kTextRoomFull, -1), CHAT_NOTICE, false);
            } else {
                StartInvitation();
            }
            break;
        case kItemNewRoom: OpenNewRoom(); break;
        case kItemWrite: {
            char title[] = "Message";
            // The edit screen works on m_message, and SwitchState sends whatever it holds
            // afterwards. The limit leaves one byte for the closing zero.
            m_handler->PushNuveloState(new NuveloStateEdit(m_handler, title, m_message, false, kMessageSize - 1, false));
            break;
        }
        case kItemSend: SendPending(); break;
        case CNuveloMessageBox::kConfirmDecline:
            m_state = CHAT_ROOM;
            m_friendName[0] = '\0';
            break;
        case CNuveloMessageBox::kConfirmAccept:
            // m_state still names the question that was asked, so it is tested before any branch
            // replaces it.
            if (m_state == CHAT_ASK_CLOSE) {
                m_handler->PopNuveloState(true);
            } else if (m_state == CHAT_ASK_LEAVE) {
                LeaveRoom();
            } else if (m_state == CHAT_ASK_ADD_FRIEND && m_friendName[0] != '\0') {
                // The wait lasts until the reply: success fetches the friend list and returns to
                // the room through TakeFriendList, failure puts up a notice.
                m_state = CHAT_WAIT;
                m_sk_userFriend->sendAddUserFriend(m_friendName, nuvelo::GetString(kTextFriendRequest, -1));
                m_friendName[0] = '\0';
            } else {
                m_state = CHAT_ROOM;
            }
            break;
        default: break;
    }
}

void NuveloStateChat::SwitchState() {
    // Forgetting the awaited photo lets RequestPhoto ask for it again if the avatar is still
    // missing.
    m_bPhotoPending = false;
    m_awaited.clear();
    if (m_message[0] != '\0') {
        OnMenuItemClicked(kItemSend);
    }
    if (m_invitee != nullptr) {
        InvitePicked();
    }
}

// ---- frames

void NuveloStateChat::RequestPhoto() {
    // Asks for the first one-to-one room without an avatar and then returns, since m_awaited can
    // name only one room. If the request does not start, nothing is pending and a later frame
    // tries again.
    for (auto& pair : m_entries) {
        nuvelo::SkarnChatRoom* room = m_rooms->Find(pair.first.c_str());
        if (!pair.second.oneToOne || pair.second.avatar != nullptr || room == nullptr ||
            room->GetParticipantCount() != 2) {
            continue;
        }
        if (m_sk_user != nullptr && m_sk_user->sendGetUserPhoto(OtherParticipant(room)) != 0) {
            m_bPhotoPending = true;
            m_awaited = pair.first;
        }
        return;
    }
}

void NuveloStateChat::UpdateAnimationChat() {
    // While the finger holds the list, the speed is the last scroll step; after release it carries
    // the list on, 5 slower each frame. Let go at 12, the list moves 7, then 2, and stops.
    if (m_bListHeld) {
        m_speed = m_offset - m_prevOffset;
        m_prevOffset = m_offset;
    } else if (m_speed != 0) {
        if (m_speed > kSpeedStep) {
            m_speed -= kSpeedStep;
        } else if (m_speed < -kSpeedStep) {
            m_speed += kSpeedStep;
        } else {
            m_speed = 0;
        }
        m_offset += m_speed;
        ClampScroll();
    }
    m_chatMenu->Update();
    // Photos are requested only while the room itself is shown and none is awaited.
    if (!m_bPhotoPending && m_state == CHAT_ROOM) {
        RequestPhoto();
    }
}

void NuveloStateChat::UpdateAnimation() {
    if (m_room == nullptr) {
        // Made without a room (the join could not start), or the last room refused: nothing
        // to show once its notice is gone.
        NuveloState::UpdateAnimation();
        // The flag, shared with BackKey, keeps the screen from being popped twice if further
        // frames run before it is gone.
        if (!m_bClosed && m_state != CHAT_NOTICE) {
            m_bClosed = true;
            m_handler->PopNuveloState(true);
        }
        return;
    }
    switch (m_state) {
        case CHAT_ROOM: UpdateAnimationChat(); break;
        case CHAT_ASK_CLOSE:
        case CHAT_ASK_LEAVE:
        case CHAT_ASK_ADD_FRIEND: m_confirmMenu->Update(); break;
        default: break;
    }
    NuveloState::UpdateAnimation();
    if (!m_refused.empty()) TakeRefusal();
    // TakeRefusal may just have removed the last room; the next frame then handles the closing.
    if (m_room == nullptr) return;
    // The first list is requested once from here. m_bFriendsRequested blocks repeats while the
    // reply is out, and a failure leaves it set, so the request is not made again in every frame.
    if (!m_bFriendsLoaded && !m_bFriendsRequested && m_sk_userFriend != nullptr) {
        m_sk_userFriend->sendGetUserFriends(0, 0);
        m_bFriendsRequested = true;
    }
}

// ---- touches

bool NuveloStateChat::HandleEvent(nuvelo::_event event) {
    switch (m_state) {
        case CHAT_ROOM: return HandleEventChat(event) != 0;
        case CHAT_SET_COLOR: return HandleEventSetColor(event) != 0;
        case CHAT_ASK_CLOSE:
        case CHAT_ASK_LEAVE:
        case CHAT_ASK_ADD_FRIEND: return m_confirmMenu->HandleEvent(event);
        case CHAT_NOTICE:
            if (event.phase == nuvelo::_event::kReleased) {
                // If no room is left, leaving CHAT_NOTICE is what allows UpdateAnimation to close
                // the screen.
                m_state = CHAT_ROOM;
                return true;
            }
            return false;
        // CHAT_WAIT ends up here: touches do nothing until a reply or the back gesture ends the
        // wait.
        default: return false;
    }
}

// The back gesture (Escape) closes a notice or declines a question; while a join or a reply
// is awaited it closes the screen, so no spinner holds the player.
void NuveloStateChat::BackKey() {
    switch (m_state) {
        case CHAT_NOTICE: m_state = CHAT_ROOM; break;
        case CHAT_ASK_CLOSE:
        case CHAT_ASK_LEAVE:
        case CHAT_ASK_ADD_FRIEND: OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline); break;
        case CHAT_WAIT:
            if (!m_bClosed) {
                m_bClosed = true;
                m_handler->PopNuveloState(true);
            }
            break;
        default: break;
    }
}

int NuveloStateChat::TabAt(int x, int rooms, int current) {
    if (rooms <= 0) return -1;
    // The current tab is 1.75 units wide and the others 1, so n tabs fill the strip as n + 0.75
    // units. With three rooms and the first current, a unit is 344 / 3.75 = 91.7 pixels; tab 0
    // runs from 136 to about 296.5 and tab 1 to about 388.3.
    float unit = static_cast<float>(kTabWidth) / (static_cast<float>(rooms) + 0.75f);
    float left = static_cast<float>(kTabLeft);
    for (int i = 0; i < rooms; ++i) {
        float width = i == current ? 1.75f * unit : unit;
        // Both edges count, so a touch exactly on a shared edge goes to the left tab.
        if (left <= static_cast<float>(x) && static_cast<float>(x) <= left + width) return i;
        left += width;
    }
    return -1;
}

int NuveloStateChat::HandleEventChat(nuvelo::_event const& event) {
    // The buttons are asked first; a touch they take does not reach the thumb, tabs or list.
    if (m_chatMenu->HandleEvent(event)) {
        return 1;
    }
    int x = event.x, y = event.y;
    switch (event.phase) {
        case nuvelo::_event::kPressed: {
            // Without a scroll range there is no thumb to grab, and the division below would be by
            // zero.
            if (m_maxScroll > 0) {
                nuvelo::_TouchRect thumb;
                // At offset 50 of 100 the touch box starts at 64 + 181 * 50 / 100 = 154. It begins
                // 5 pixels left of and 6 above the point where PaintChat places the thumb, and has
                // to move with it.
                thumb.Set(kThumbX, static_cast<short>(kThumbTop + kThumbTravel * m_offset / m_maxScroll), kThumbSize,
                          kThumbSize);
                if (thumb.Contain(nuvelo::_TouchPoint{x, y})) {
                    m_bThumbHeld = true;
                    return 1;
                }
            }
            // The press only arms the tabs; the room changes on release, if the finger is still on
            // the strip.
            if (y >= kTabTop && y <= kTabBottom && x >= kTabLeft) {
                m_bTabsHeld = true;
                return 1;
            }
            // Tested before the list, so a touch that begins in the talker column never drags it.
            if (x >= kTalkerLeft && y >= kTalkerTop && y <= kTalkerBottom) {
                char const* talker = GetPosTalker(y);
                if (talker != nullptr) {
                    nuvelo::SKN_DEBUG_OUT("[NuveloStateChat] Click user -- %s\n", talker);
                }
                if (talker != nullptr && !IsFriend(talker)) {
                    // The name is copied because the question stays open across frames, while the
                    // line it came from may be dropped.
                    CopyName(m_friendName, sizeof(m_friendName), talker);
                    char text[256];
                    FormatOne(text, sizeof(text), nuvelo::GetString(kTextAskFriend, -1), m_friendName);
                    ShowBox(kTextConfirm, text, CHAT_ASK_ADD_FRIEND, true);
                    return 1;
                }
                return 0;
            }
            if (m_maxScroll > 0) {
                m_bListHeld = true;
                m_lastY = y;
                m_prevOffset = m_offset;
                return 1;
            }
            return 0;
        }
        case nuvelo::_event::kHeld:
            if (m_bThumbHeld) {
                // Finger height 80 stands for the top of the list and 80 + 181 = 261 for the end;
                // anything beyond is clamped. With a maximum of 362, y 170 gives 362 * 90 / 181 =
                // 180.
                m_offset = m_maxScroll * (y - 80) / kThumbTravel;
                ClampScroll();
                return 1;
            }
            if (m_bListHeld) {
                // The offset before this step is kept, as UpdateAnimationChat takes the glide
                // speed from the difference. Moving the finger up from 200 to 188 scrolls on by
                // 12.
                m_prevOffset = m_offset;
                m_offset += m_lastY - y;
                ClampScroll();
                m_lastY = y;
                return 1;
            }
            // Leaving the strip gives the touch up for good; sliding back onto it does not arm it
            // again.
            if (m_bTabsHeld && (y < kTabTop || y > kTabBottom || x < kTabLeft)) {
                m_bTabsHeld = false;
            }
            return 0;
        case nuvelo::_event::kReleased:
            if (m_bThumbHeld) {
                m_bThumbHeld = false;
                return 1;
            }
            if (m_bListHeld) {
                m_bListHeld = false;
                return 1;
            }
            if (m_bTabsHeld) {
                m_bTabsHeld = false;
                if (y >= kTabTop && y <= kTabBottom && x >= kTabLeft) {
                    int tab = TabAt(x, m_rooms->Count(), CurrentIndex());
                    if (tab >= 0) SelectRoom(m_rooms->Get(tab));
                    return 1;
                }
            }
            return 0;
        default: return 0;
    }
}

int NuveloStateChat::HandleEventSetColor(nuvelo::_event const& event) {
    int x = event.x, y = event.y;
    bool inPanel = x >= kPanelX && x < kPanelX + kPanelW && y >= kPanelY && y < kPanelY + kPanelH;
    int c = (x - kSwatchX) / kSwatchPitch;
    int r = (y - kSwatchY) / kSwatchPitch;
    // The point (200, 195) gives column 65 / 56 = 1 and row 63 / 56 = 1, so index 5. The
    // remainders, 9 and 7, are within the swatch size of 34; larger ones fall into the gap between
    // swatches.
    int index = 4 * r + c;
    bool onSwatch = (x - kSwatchX) - kSwatchPitch * c <= kSwatchSize && (y - kSwatchY) - kSwatchPitch * r <= kSwatchSize &&
                    c >= 0 && c < 4 && index >= 0 && index < kColourCount;
    switch (event.phase) {
        case nuvelo::_event::kPressed:
            if (!inPanel) {
                // A touch that begins and ends outside the panel closes the view with the colour
                // unchanged.
                m_bOutsideHeld = true;
                return 0;
            }
            if (onSwatch) {
                m_highlight = index;
                m_bColourHeld = true;
                return 1;
            }
            return 0;
        case nuvelo::_event::kHeld:
            if (m_bColourHeld) {
                // Sliding out of the panel gives the choice up: the release then changes nothing
                // and the view stays open, with the highlight on the last swatch touched.
                if (!inPanel) {
                    m_bColourHeld = false;
                } else if (onSwatch) {
                    m_highlight = index;
                    return 1;
                }
            } else if (m_bOutsideHeld && inPanel) {
                // A finger that comes in from outside no longer closes the view when it is lifted.
                m_bOutsideHeld = false;
            }
            return 0;
        case nuvelo::_event::kReleased:
            if (m_bColourHeld) {
                m_bColourHeld = false;
                m_colour = m_highlight;
                m_state = CHAT_ROOM;
                return 1;
            }
            if (m_bOutsideHeld) {
                m_bOutsideHeld = false;
                m_state = CHAT_ROOM;
                return 1;
            }
            return 0;
        default: return 0;
    }
}

// ---- painting

void NuveloStateChat::Paint() {
    m_handler->ClearScreen();
    switch (m_state) {
        case CHAT_ROOM: PaintChat(); break;
        case CHAT_WAIT:
            // The room is painted first, so that the loading sign lies on top of it.
            PaintChat();
            PaintLoading();
            break;
        case CHAT_SET_COLOR: PaintSetColor(); break;
        case CHAT_ASK_CLOSE:
        case CHAT_ASK_LEAVE:
        case CHAT_ASK_ADD_FRIEND:
            PaintChat();
            m_messageBox->Repaint(m_handler);
            m_confirmMenu->Repaint(m_handler);
            break;
        case CHAT_NOTICE:
            PaintChat();
            m_messageBox->Repaint(m_handler);
            break;
        default: break;
    }
}

void NuveloStateChat::PaintMessageRect(int y, int height, bool own) {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g == nullptr || sprite == nullptr) return;
    int top = own ? 285 : 286;
    int middle = own ? 289 : 290;
    int bottom = own ? 287 : 288;
    sprite->PaintFrame(g, top, 0, y - 2, 0, 0, 0);
    // Too low for a middle part: the top and bottom pieces alone form the box.
    if (height < 24) {
        sprite->PaintFrame(g, bottom, 0, y - 2, 0, 0, 0);
        return;
    }
    // Middle pieces repeat every 9 pixels, and the bottom piece comes last, at the exact end. For
    // height 40 they start at 0 and 9, and the bottom at 40 - 23 = 17.
    for (int k = 0; k < height - 23; k += 9) {
        sprite->PaintFrame(g, middle, 0, y - 2 + k, 0, 0, 0);
    }
    sprite->PaintFrame(g, bottom, 0, y - 2 + (height - 23), 0, 0, 0);
}

void NuveloStateChat::PaintTabs() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    int n = m_rooms->Count();
    if (n == 0) return;
    // The same division as in TabAt; if the two differed, a touch would select another tab than
    // the one seen under the finger.
    float unit = static_cast<float>(kTabWidth) / (static_cast<float>(n) + 0.75f);
    float x = static_cast<float>(kTabLeft);
    for (int i = 0; i < n; ++i) {
        nuvelo::SkarnChatRoom* room = m_rooms->Get(i);
        bool current = room == m_room;
        float width = current ? 1.75f * unit : unit;
        if (CNuveloFont* font = m_handler->GetFont(current ? kFontTab : kFontTabOther)) {
            font->DrawString(g, room->GetName(), static_cast<int>(x + 16.0f + (width - 16.0f) / 2.0f), 35, 3,
                             static_cast<int>(width) - 32);
        }
        x += width;
        // A divider follows every tab but the last.
        if (i + 1 < n && sprite != nullptr) {
            sprite->PaintFrame(g, 168, static_cast<int>(x), 19, 0, 0, 0);
        }
    }
}

void NuveloStateChat::PaintChat() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    CNuveloFont* names = m_handler->GetFont(kFontNames);
    CNuveloFont* lines = m_handler->GetFont(kFontLines);
    if (g == nullptr || sprite == nullptr) return;
    sprite->PaintFrame(g, 0, 0, 0, 0, 0, 0);
    sprite->PaintFrame(g, 2, 0, 0, 0, 0, 0);
    sprite->PaintFrame(g, 181, 0, 0, 0, 0, 0);
    PaintAvatar(g_pAvatarImage, 5, 15, 50, 50);
    if (names != nullptr && m_sk_user != nullptr) {
        names->DrawString(g, m_sk_user->getUserName(), 60, 36, 20, 80);
    }
    m_chatMenu->Repaint(m_handler);
    bool oneToOne = m_entry != nullptr && m_entry->oneToOne;
    if (oneToOne) {
        if (char const* other = OtherParticipant(m_room)) {
            PaintAvatar(m_entry->avatar.get(), 413, 70, 52, 52);
            if (names != nullptr) names->DrawString(g, other, 438, 127, 17, 70);
        }
        // In the one-to-one view the mark for someone who is not a friend stands once beside the
        // avatar instead of beside each line.
        if (!m_entry->otherIsFriend) sprite->PaintFrame(g, 241, 395, 68, 0, 0, 0);
    }
    // Cuts off lines that are scrolled partly out of the list. It has to be opened again before
    // the thumb and tabs are painted.
    g->SetClip(0, kListTop, 480, kListHeight);
    if (m_entry != nullptr && lines != nullptr) {
        int y = 77 - m_offset;
        for (MsgRecord const& line : m_entry->messages) {
            // Lines run downwards, so all that follow are below the view as well.
            if (y > 270) break;
            int count = lines->InitPage(line.text.c_str(), kWrapWidth);
            // The height of the box without the gap below it; the gap of 5 is added when y moves
            // on, which makes the total equal to LineHeight.
            int h = count * lines->GetLineHeight() + 5;
            // A line wholly above the view is not drawn but still moves y on.
            if (y + h >= 65) {
                bool system = line.talker == kSystemTalker;
                if (!system && !IsPlayer(line.talker.c_str())) {
                    if (!oneToOne) {
                        if (names != nullptr) names->DrawString(g, line.talker.c_str(), 411, y - 7, 20, 70);
                        if (!line.friendFlag) sprite->PaintFrame(g, 241, 395, y - 8, 0, 0, 0);
                    }
                    PaintMessageRect(y, h, false);
                } else if (!system) {
                    PaintMessageRect(y, h, true);
                }
                int colour = line.colour >= 0 && line.colour < kColourCount ? line.colour : 0;
                lines->SetFontColor(static_cast<int>(g_chatColor[colour]));
                lines->InitPage(line.text.c_str(), kWrapWidth);
                lines->DrawPage(g, line.text.c_str(), 85, y + h / 2, 6, 0);
                // The font comes from the handler and is used elsewhere too, so its colour is set
                // back to white after each line.
                lines->SetFontColor(static_cast<int>(0xFFFFFFFFu));
            }
            y += h + 5;
        }
    }
    g->SetClip(0, 0, 480, 320);  // the whole screen again
    if (m_maxScroll > 0) {
        sprite->PaintFrame(g, 182, 388, 75, 0, 0, 0);
        sprite->PaintFrame(g, 98, 382, 70 + kThumbTravel * m_offset / m_maxScroll, 0, 0, 0);
    }
    PaintTabs();
    // Shown for 15 frames and hidden for the next 15, which makes it blink.
    if ((m_frameCount / 15) % 2 == 0) {
        sprite->PaintFrame(g, 177, 77, 281, 0, 0, 0);
    }
}

void NuveloStateChat::PaintSetColor() {
    PaintChat();
    // Nothing of the panel is painted when the dimming reports failure.
    if (!PaintDimmed()) return;
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    sprite->PaintFrame(g, 284, 0, 0, 0, 0, 0);
    if (CNuveloFont* font = m_handler->GetFont(kFontColourTitle)) {
        font->DrawString(g, nuvelo::GetString(kTextColourTitle, -1), 190, 83, 3);
    }
    for (int i = 0; i < kColourCount; ++i) {
        // The reverse of the index in HandleEventSetColor: colour 6 is in column 2 and row 1, at x
        // 135 + 112 = 247 and y 132 + 56 = 188.
        int col = i % 4, row = i / 4;
        if (i == m_highlight) {
            // Painted before its swatch, 6 pixels further left and 5 higher, so the swatch lies on
            // top of the highlight.
            sprite->PaintFrame(g, 259, 129 + kSwatchPitch * col, 127 + kSwatchPitch * row, 0, 0, 0);
        }
        sprite->PaintFrame(g, 260 + i, kSwatchX + kSwatchPitch * col, kSwatchY + kSwatchPitch * row, 0, 0, 0);
    }
}
