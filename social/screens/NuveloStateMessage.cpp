/*
 * Drives the overlay's message screen as one state machine: lists of received and sent messages, a
 * reading view, a writing view, a spinner while a request runs, and a box for errors and
 * questions. A touch or click stores the current view in m_prevState, enters MESSAGE_PROCESS and
 * sends a request; the reply handler decodes the Base64 text in place and picks the next view.
 * m_prevState is painted beneath a spinner or box and is where a closed box returns, so it has to
 * be set first. Painting also measures the text, and scrolling relies on that line count.
 */
#include "social/screens/NuveloStateMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateFriends.h"
#include "social/screens/NuveloStateMenu.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

namespace {
// The six low bits set. The types this code tests, 1, 2, 4 and 32, are one bit each, so the mask
// includes them.
const int kAllTypes = 63;
const int kSentTypes = 2;
// The type SendMessage sends. Its title and body travel in Base64 and must be decoded before they
// are shown.
const int kOnlineMessageType = 2;
const int kKeepAliveRequest = 16;

// The painters bring in the scroll bar from 8 lines on, so a change here has to be matched there.
const int kVisibleLines = 7;   // text lines that fit the read and write window
// Also the divisor that turns a dragged finger position back into a text offset, so both
// directions must use the same value.
const int kBarLength = 154;    // travel of the text scroll bar's thumb
const int kTextWidth = 265;    // wrap width of bodies
const int kTextLeft = 105;
const int kTextTop = 115;
const int kTextRight = 370;    // right end of a wrapped line, for the link underline

// String ids of the overlay's table.
const int kStrTitleMessages = 39;
const int kStrTitleRead = 26;
const int kStrTitleWrite = 23;
const int kStrFrom = 40;
const int kStrTo = 41;
const int kStrSend = 42;
const int kStrNew = 225;
const int kStrDelete = 227;
const int kStrOutbox = 233;
const int kStrError = 22;
const int kStrDeleteTitle = 38;
const int kStrDeleteQuestion = 177;
const int kStrSentTitle = 241;
const int kStrSentText = 178;
const int kStrNoRecipient = 179;
const int kStrNoBody = 188;
const int kStrFriendRequest = 151;
const int kStrRecipientTitle = 150;

// Reply and request ids of the online objects.
const int kReqInbox = 75;
const int kReqRead = 76;
const int kReadDateColour = static_cast<int>(0xFFD2D8E0u);   // opaque light grey-blue
const int kReqSend = 77;
const int kReqDelete = 78;
const int kReqOutbox = 92;
const int kReqReadSent = 93;
const int kReqDeleteSent = 94;
// Sent from two places: to fill the friend picker of the writing view, and after a message body
// arrives, to decide whether Add friend is offered. m_prevState tells the two replies apart.
const int kReqFriends = 61;
const int kReqAddFriend = 59;
const int kReqConfirmFriend = 62;

// Types of received messages that open in the reading view. Any other type is shown as a question
// in a confirm box over the inbox.
bool IsReadableType(int type) {
    return type == 1 || type == 2 || type == 32;
}

int Sign(int v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

void PaintFrame(NuveloStateHandler* handler, int frame, int x, int y) {
    CNuveloASprite* sprite = handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = handler->GetGraphics();
    if (sprite != nullptr && g != nullptr) {
        sprite->PaintFrame(g, frame, x, y, 0, 0, 0);
    }
}

// At most size - 1 characters of name (null: none) and a NUL.
void CopyName(char* out, int size, char const* name) {
    // size must be at least 1, since the NUL needs a place. A null name gives length 0, and the
    // empty literal below keeps memcpy from getting a null pointer.
    size_t length = name != nullptr ? strnlen(name, static_cast<size_t>(size) - 1) : 0;
    memcpy(out, name != nullptr ? name : "", length);
    out[length] = '\0';
}

bool IsLinkBreak(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool IsDateSeparator(char c) {
    return c == '-' || c == ':' || c == ' ' || c == '/';
}

// A button of the screen's menus: picture frames normal / pressed at an offset, an optional
// title in font 3 centred just above the button.
void AddButton(NuveloMenu* menu, NuveloStateMessage* owner, int id, short x, short y, short w, short h, int pic,
               int picX, int picY, int title) {
    nuvelo::_TouchRect rect;
    rect.Set(x, y, w, h);
    menu->AddMenuItem(owner, id, title >= 0 ? nuvelo::GetString(title, -1) : nullptr, rect);
    NuveloMenuItem* item = menu->GetItemById(id);
    if (item == nullptr) {
        return;
    }
    // Frames come in pairs, the pressed picture right after the normal one: New uses 156 and 157,
    // Delete 158 and 159.
    item->SetPic(0, pic, picX, picY);
    item->SetSelPic(0, pic + 1, picX, picY);
    item->SetFont(3, 0);
    item->SetTitlePos(30, -3, 33, 0);
}
}  // namespace

// Opens in the writing view with the name filled in when recipient is given, else in the inbox
// view. No header list is requested here; the inbox shows what the message object already holds.
NuveloStateMessage::NuveloStateMessage(NuveloStateHandler* handler, char* recipient)
    : NuveloState(handler, true),
      m_state(MESSAGE_INBOX),
      m_prevState(MESSAGE_INBOX),
      m_selected(-1),
      m_recipient(),
      m_givenRecipient(recipient),
      m_title(),
      m_body(),
      m_display(),
      m_rowHeight(46),
      m_listTop(50),
      m_listHeight(184),
      m_thumbPos(0),
      m_offset(0),
      m_prevOffset(0),
      m_lastY(0),
      m_bFingerDown(false),
      m_bMoved(false),
      m_speed(0),
      m_bThumbHeld(false),
      m_bConfirm(false),
      m_inboxMenu(nullptr),
      m_readMenu(nullptr),
      m_writeMenu(nullptr),
      m_confirmMenu(nullptr),
      m_outboxMenu(nullptr),
      m_bDeletePending(false),
      m_bSentNotice(false),
      m_bReadAfterRefresh(false),
      m_bReadingSent(false),
      m_lineCount(0),
      m_linkStart(-1),
      m_linkEnd(-1),
      m_linkArea(),
      m_bLinkPressed(false) {
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    // m_recipient gets its own copy because the player can edit it. m_givenRecipient is later just
    // compared with null: it marks a screen opened for one recipient, which closes on back or
    // after sending instead of going to the inbox.
    if (recipient != nullptr) {
        CopyName(m_recipient, kRecipientSize, recipient);
        EnableGo(true);
        m_state = MESSAGE_WRITE;
    } else {
        EnableGo(false);
        m_state = MESSAGE_INBOX;
    }
    m_prevState = m_state;
    // Row 0 is selected when the object already holds messages; -1 means no selection and blocks
    // the delete question.
    m_selected = m_sk_message != nullptr && m_sk_message->getMsgListCount() >= 1 ? 0 : -1;
    if (NuveloMenuItem* go = m_menu != nullptr ? m_menu->GetItemById(1) : nullptr) {
        go->SetTitle(nuvelo::GetString(kStrSend, -1));
    }

    m_inboxMenu = new NuveloMenu(0, 0);
    AddButton(m_inboxMenu, this, kItemNew, 255, 250, 60, 60, 156, 0, 0, kStrNew);
    AddButton(m_inboxMenu, this, kItemDelete, 332, 250, 60, 60, 158, 0, 0, kStrDelete);
    AddButton(m_inboxMenu, this, kItemOutbox, 408, 250, 60, 60, 160, 0, 0, kStrOutbox);
    AddButton(m_inboxMenu, this, kItemReload, 408, 15, 60, 35, 162, 0, -5, -1);
    if (NuveloMenuItem* reload = m_inboxMenu->GetItemById(kItemReload)) {
        reload->SetTitlePos(30, 35, 17, 0);
    }

    m_readMenu = new NuveloMenu(0, 0);
    AddButton(m_readMenu, this, kItemReply, 408, 250, 60, 60, 86, 0, 0, -1);
    AddButton(m_readMenu, this, kItemReadDelete, 408, 35, 45, 60, 77, 0, 0, -1);
    AddButton(m_readMenu, this, kItemAddFriend, 408, 180, 60, 60, 88, 0, 0, -1);

    m_writeMenu = new NuveloMenu(0, 0);
    AddButton(m_writeMenu, this, kItemPickFriend, 408, 35, 60, 60, 128, 0, 0, -1);

    // Needs m_messageBox, which is why the box is created at the top when there is none yet.
    m_confirmMenu = m_messageBox->GenerateConfirmMenu(this);

    m_outboxMenu = new NuveloMenu(0, 0);
    // Shares kItemDelete with the inbox button, so both run the same click code; m_prevState later
    // decides which delete request is sent.
    AddButton(m_outboxMenu, this, kItemDelete, 408, 250, 60, 60, 77, 0, 230, -1);
}

// The menu made by GenerateConfirmMenu belongs to this screen just as the four built by the
// constructor do.
NuveloStateMessage::~NuveloStateMessage() {
    delete m_inboxMenu;
    delete m_readMenu;
    delete m_writeMenu;
    delete m_confirmMenu;
    delete m_outboxMenu;
}

// ---- helpers ----------------------------------------------------------------------------

void NuveloStateMessage::checkHttpLink(const char* text, int& start, int& end) {
    // Finds the first link by comparing with the prefix regardless of case. start is its first
    // index and end the index after its last character; both stay -1 when there is none. With the
    // prefix at index 4 and three more characters before a space, start is 4 and end is 4 + 7 + 3
    // = 14.
    start = -1;
    end = -1;
    if (text == nullptr) {
        return;
    }
    static const char kPrefix[] = "http://";
    const int prefixLength = 7;
    int length = static_cast<int>(strlen(text));
    // The bound leaves out a prefix at the very end of the text, so at least one character has to
    // follow it: 7 characters give no pass, 8 give one.
    for (int i = 0; i < length - prefixLength; ++i) {
        bool match = true;
        for (int k = 0; k < prefixLength && match; ++k) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            match = c == kPrefix[k];
        }
        if (!match) {
            continue;
        }
        start = i;
        end = length;
        for (int j = i + prefixLength; j < length; ++j) {
            if (IsLinkBreak(text[j])) {
                end = j;
                break;
            }
        }
        return;
    }
}

// Reads up to six numbers, from year down to second, and prints them in the order of the language.
// A missing date returns without touching out, so callers have to initialise it. Hour 9 and minute
// 5 come out as 09:05, because pad adds a zero below 10.
void NuveloStateMessage::GetDateTimeStrByLang(const char* date, char* out, int size, int language) {
    if (date == nullptr || date[0] == '\0' || out == nullptr || size <= 0) {
        return;
    }
    // -1 asks for the overlay's current language, or 0 when there is no instance.
    if (language == -1) {
        language = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetLanguage() : 0;
    }
    // year, month, day, hour, minute, second; missing ones are 0
    int v[6] = {0, 0, 0, 0, 0, 0};
    const char* p = date;
    for (int k = 0; k < 6; ++k) {
        while (*p == ' ') {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        char number[32];
        int n = 0;
        while (*p != '\0' && !IsDateSeparator(*p)) {
            // Characters past the 31st are dropped but still consumed, so an overlong field
            // neither overruns number nor shifts the fields after it.
            if (n < 31) {
                number[n++] = *p;
            }
            ++p;
        }
        number[n] = '\0';
        v[k] = static_cast<short>(SKN_API_ATOI(number));
        // Steps over the separator that ended the number. At the end of the text p must stay on
        // the NUL, where the next pass stops.
        if (*p != '\0') {
            ++p;
        }
    }
    auto pad = [](int x) { return x < 10 ? "0" : ""; };
    int const year = v[0], month = v[1], day = v[2], hour = v[3], minute = v[4], second = v[5];
    switch (language) {
    case 0:
    case 1:
        snprintf(out, static_cast<size_t>(size), "%s%d/%s%d/%s%d %s%d:%s%d:%s%d", pad(month), month, pad(day), day,
                 pad(year), year, pad(hour), hour, pad(minute), minute, pad(second), second);
        break;
    case 2:
        snprintf(out, static_cast<size_t>(size), "%s%d.%s%d.%s%d %s%d:%s%d:%s%d", pad(day), day, pad(month), month,
                 pad(year), year, pad(hour), hour, pad(minute), minute, pad(second), second);
        break;
    case 3:
    case 4:
    case 5:
        snprintf(out, static_cast<size_t>(size), "%s%d/%s%d/%s%d %s%d:%s%d:%s%d", pad(day), day, pad(month), month,
                 pad(year), year, pad(hour), hour, pad(minute), minute, pad(second), second);
        break;
    default:
        out[0] = '\0';
        break;
    }
}

int NuveloStateMessage::TextLineHeight() {
    CNuveloFont* font = m_handler->GetFont(6);
    return font != nullptr ? font->GetLineHeight() : 0;
}

int NuveloStateMessage::TextLineSpacing() {
    CNuveloFont* font = m_handler->GetFont(6);
    return font != nullptr ? font->GetLineSpacing() : 0;
}

// m_linkArea holds the link's first point in x1, y1 and its last in x2, y2, as screen coordinates
// for the current offset. The height between them divided by the line height gives the number of
// wraps: 0 means a single rectangle, more means separate strips.
bool NuveloStateMessage::IsTouchInLinkArea(int x, int y) {
    if (m_linkStart < 0) {
        return false;
    }
    CNuveloFont* font = m_handler->GetFont(3);
    int lh = font != nullptr ? font->GetLineHeight() : 0;
    int const x1 = m_linkArea[0], y1 = m_linkArea[1], x2 = m_linkArea[2], y2 = m_linkArea[3];
    int rows = lh > 0 ? (y2 - y1) / lh : 0;
    if (rows == 0) {
        return x1 < x && x < x2 && y1 < y && y < y1 + lh;
    }
    return (x1 < x && x < kTextRight && y1 < y && y < y1 + lh) ||
           (kTextLeft < x && x < kTextRight && y1 + lh < y && y < y2) ||
           (kTextLeft < x && x < x2 && y1 < y && y < y2 + lh);
}

int NuveloStateMessage::GetNewMsgCount() {
    if (m_sk_message == nullptr) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < m_sk_message->getMsgListCount(); ++i) {
        if (!m_sk_message->getMsgReadState(i)) {
            ++count;
        }
    }
    return count;
}

// Clamps and stores the scroll position of the view m_state names, so m_state has to be set before
// the call. The text views also get their thumb position renewed; the lists have none.
void NuveloStateMessage::ChangeOffset(int offset) {
    if (m_state == MESSAGE_READ || m_state == MESSAGE_WRITE) {
        ChangeMsgBoxOffset(offset, m_lineCount, kVisibleLines, m_handler->GetFont(6), kBarLength);
        return;
    }
    int n = m_sk_message != nullptr ? m_sk_message->getMsgListCount() : 0;
    m_offset = offset;
    // The list window is 184 high and a row 46, so 4 rows fit. Six messages give a largest offset
    // of 46 * 2 = 92; four or fewer give 0.
    if (offset < 0 || n < 4) {
        m_offset = 0;
    } else if (offset > m_rowHeight * (n - 4)) {
        m_offset = m_rowHeight * (n - 4);
    }
}

// Clamps offset to the hidden height of the text and places the thumb in proportion. With a line
// height of 20, a spacing of 2, 10 lines and 7 visible, the range is 20 * 3 - 2 = 58, and an
// offset of 29 puts the thumb at 154 * 29 / 58 = 77.
void NuveloStateMessage::ChangeMsgBoxOffset(int offset, int lines, int visible, CNuveloFont* font, int barLength) {
    int lh = font != nullptr ? font->GetLineHeight() : 0;
    int ls = font != nullptr ? font->GetLineSpacing() : 0;
    int range = lh * (lines - visible) - ls;
    m_offset = offset;
    if (offset < 0 || lines < visible) {
        m_offset = 0;
    } else if (offset > range) {
        m_offset = range;
    }
    // When exactly as many lines exist as fit, range is -ls, and the clamp above can leave the
    // offset negative.
    if (m_offset < 0) {
        m_offset = 0;
    }
    // The link area moves with the text, so it is worked out again for each new offset. The
    // underline and the touch test both read it, which is why a newly opened body needs
    // ChangeOffset after checkHttpLink.
    if (m_state == MESSAGE_READ && m_linkStart >= 0 && font != nullptr && m_sk_message != nullptr &&
        m_sk_message->getMsgBody() != nullptr) {
        font->InitLinkPosition(m_sk_message->getMsgBody(), kTextLeft, kTextTop - m_offset, kTextWidth, m_linkStart,
                               m_linkEnd, m_linkArea);
    }
    // The test on range also prevents a division by zero.
    m_thumbPos = lines > visible && range > 0 ? barLength * m_offset / range : 0;
}

// The message object's own position, which the reading view paints from. It is separate from
// m_selected, the highlighted list row.
int NuveloStateMessage::ShownMessage() {
    return m_sk_message != nullptr ? m_sk_message->getCurrentMsgPosition() : -1;
}

// Base64 text in a buffer of capacity bytes, replaced by what it decodes to and a NUL.
void NuveloStateMessage::DecodeInPlace(char* text, int capacity) {
    // Overwrites its input, so a reply must be decoded once; a second pass would take plain text
    // for Base64.
    if (text == nullptr || capacity <= 0) {
        return;
    }
    int length = static_cast<int>(strnlen(text, static_cast<size_t>(capacity)));
    char* decoded = nullptr;
    int decodedLength = 0;
    // The decoder hands back a buffer it allocated, which is freed below. A null result leaves
    // text as it was.
    base64_decode(text, length, decoded, decodedLength);
    if (decoded == nullptr) {
        return;
    }
    // One byte is kept for the NUL. Base64 turns 4 characters into at most 3 bytes, so text that
    // fitted its buffer still fits once decoded.
    if (decodedLength > capacity - 1) {
        decodedLength = capacity - 1;
    }
    if (decodedLength < 0) {
        decodedLength = 0;
    }
    memcpy(text, decoded, static_cast<size_t>(decodedLength));
    text[decodedLength] = '\0';
    delete[] decoded;
}

// Leaves m_prevState alone, so callers have to set it first. With confirm the box waits for a
// choice in m_confirmMenu; without it a touch release closes the box.
void NuveloStateMessage::ShowBox(char const* title, char const* text, bool confirm) {
    m_messageBox->SetTitle(title);
    m_messageBox->SetText(text);
    m_messageBox->SetButtonType(confirm ? 1 : 0);
    m_bConfirm = confirm;
    m_state = MESSAGE_BOX;
}

void NuveloStateMessage::ShowError(char const* text) {
    ShowBox(nuvelo::GetString(kStrError, -1), text, false);
}

// The view a box or a pending request lies over when it was raised from `m_state`: boxes and
// requests never stack, so the view under one is the previous sub-state.
void NuveloStateMessage::EnterProcess(int previous) {
    // Callers come here before they send, so that the failure handler, which raises a box without
    // naming a view, finds the right one in m_prevState.
    m_prevState = previous;
    m_state = MESSAGE_PROCESS;
}

// The reply rebuilds titles, unread count, selection and offset, so this also serves as the
// refresh after a delete, a sent message or an answered friend request.
void NuveloStateMessage::RequestInbox(int previous) {
    EnterProcess(previous);
    m_sk_message->SendGetMessageHeader(kAllTypes, 0, 0, 0);
}

void NuveloStateMessage::RequestOutbox(int previous) {
    EnterProcess(previous);
    m_sk_message->SendGetMySentMessageHeader(kSentTypes, 0, 0);
}

// Gives the view beneath a spinner or box. m_prevState must not become MESSAGE_PROCESS or
// MESSAGE_BOX itself, because PaintView draws nothing for those.
int NuveloStateMessage::CurrentView() const {
    return m_state == MESSAGE_PROCESS || m_state == MESSAGE_BOX ? m_prevState : m_state;
}

// ---- menus ------------------------------------------------------------------------------

void NuveloStateMessage::OnMenuItemClicked(int id) {
    // Cases that break go on to the base class at the end, and those that return keep it from
    // acting. This matters for back, whose base action closes the screen.
    int const shown = ShownMessage();
    switch (id) {
    case 0:
        if (m_state == MESSAGE_INBOX) {
            break;  // the base closes the screen
        }
        // Back from a sent message leads to the sent list, not to the inbox; the reply also clears
        // m_bReadingSent.
        if (m_state == MESSAGE_READ && m_bReadingSent) {
            RequestOutbox(MESSAGE_READ);
            return;
        }
        if (m_givenRecipient != nullptr) {
            m_handler->PopNuveloState(true);
            return;
        }
        EnableGo(false);
        RequestInbox(CurrentView());
        return;
    case 1:
        SendMessage();
        break;
    case kItemNew:
        m_recipient[0] = '\0';
        m_title[0] = '\0';
        m_body[0] = '\0';
        EnableGo(true);
        // Set before ChangeOffset so that its text branch runs and the thumb returns to the top
        // along with the offset.
        m_state = MESSAGE_WRITE;
        ChangeOffset(0);
        break;
    case kItemDelete:
    case kItemReadDelete:
        // Without a selected row there is no id to delete, so the click asks nothing on an empty
        // list.
        if (m_sk_message->getMsgListCount() > 0 && m_selected >= 0) {
            m_prevState = CurrentView();
            ShowBox(nuvelo::GetString(kStrDeleteTitle, -1), nuvelo::GetString(kStrDeleteQuestion, -1), true);
            // The confirm menu also answers friend requests; this flag makes the next yes or no
            // mean the delete question.
            m_bDeletePending = true;
        }
        break;
    case kItemReload:
        RequestInbox(CurrentView());
        break;
    case kItemOutbox:
        RequestOutbox(MESSAGE_INBOX);
        break;
    case kItemReply:
        CopyName(m_recipient, kRecipientSize, m_sk_message->getMsgSender(shown));
        m_title[0] = '\0';
        m_body[0] = '\0';
        EnableGo(true);
        m_state = MESSAGE_WRITE;
        ChangeOffset(0);
        break;
    case kItemAddFriend: {
        char name[kRecipientSize];
        CopyName(name, kRecipientSize, m_sk_message->getMsgSender(shown));
        EnterProcess(MESSAGE_READ);
        m_sk_userFriend->sendAddUserFriend(name, nuvelo::GetString(kStrFriendRequest, -1));
        break;
    }
    case kItemPickFriend:
        // MESSAGE_WRITE as the previous view makes the friends reply open the picker and not the
        // reading view.
        EnterProcess(MESSAGE_WRITE);
        m_sk_userFriend->sendGetUserFriends(0, 0);
        break;
    case CNuveloMessageBox::kConfirmAccept:
    case CNuveloMessageBox::kConfirmDecline: {
        bool const yes = id == CNuveloMessageBox::kConfirmAccept;
        m_bConfirm = false;
        if (m_bDeletePending) {
            m_bDeletePending = false;
            if (!yes) {
                m_state = m_prevState;
                break;
            }
            int const messageId = m_sk_message->getMsgID(m_selected);
            // Set directly and not through EnterProcess, so m_prevState keeps the view the
            // question was asked over. The inbox delete reply checks it before refreshing the
            // list.
            m_state = MESSAGE_PROCESS;
            // Sent and received messages are deleted by different requests. The flag is needed for
            // a message open in the reading view, where m_prevState is MESSAGE_READ for both
            // kinds.
            if (m_bReadingSent || m_prevState == MESSAGE_OUTBOX) {
                m_sk_message->SendDeleteMySentMessage(messageId);
            } else {
                m_sk_message->SendDeleteMessage(messageId);
            }
        } else if (m_sk_message->getMsgType(shown) == 4) {
            char name[kRecipientSize];
            CopyName(name, kRecipientSize, m_sk_message->getMsgSender(shown));
            m_state = MESSAGE_PROCESS;
            // Both answers are sent, 1 for yes and 0 for no, so declining is a request of its own
            // and not just a closed box.
            m_sk_userFriend->sendConfirmUserFriend(name, yes ? 1 : 0);
        } else {
            // For other kinds of message either button just returns to the view beneath.
            m_state = m_prevState;
        }
        break;
    }
    default:
        break;
    }
    NuveloState::OnMenuItemClicked(id);
}

// Checks the recipient, then the body, then sends. Each failed check sets m_prevState before
// raising its box, so closing the box returns to the writing view with the text kept.
void NuveloStateMessage::SendMessage() {
    if (m_recipient[0] == '\0') {
        m_prevState = MESSAGE_WRITE;
        ShowError(nuvelo::GetString(kStrNoRecipient, -1));
        return;
    }
    if (!CheckInput(m_recipient)) {
        m_prevState = MESSAGE_WRITE;
        ShowError(GetErrorString(67));
        return;
    }
    if (m_body[0] == '\0') {
        m_prevState = MESSAGE_WRITE;
        ShowError(nuvelo::GetString(kStrNoBody, -1));
        return;
    }
    // The title is the body's first line, at most 31 characters of it.
    size_t length = strnlen(m_body, kTitleSize - 1);
    memcpy(m_title, m_body, length);
    m_title[length] = '\0';
    // A body of Hello, a line break and Bob gives the title Hello; one that starts with a line
    // break gives an empty title.
    if (char* newline = strchr(m_title, '\n')) {
        *newline = '\0';
    }
    EnterProcess(MESSAGE_WRITE);
    // The encoder allocates both buffers, and they are freed here after the send. Starting from
    // null keeps delete[] harmless if one was not set.
    char* title64 = nullptr;
    char* body64 = nullptr;
    int title64Length = 0;
    int body64Length = 0;
    base64_encode(m_title, static_cast<int>(strlen(m_title)), title64, title64Length);
    base64_encode(m_body, static_cast<int>(strlen(m_body)), body64, body64Length);
    m_sk_message->SendOnlineMessage(m_recipient, kOnlineMessageType, title64, body64, body64Length);
    delete[] title64;
    delete[] body64;
}

// ---- replies ----------------------------------------------------------------------------

void NuveloStateMessage::OnRequestSuccess(int request, char* data, int length) {
    int const shown = ShownMessage();
    switch (request) {
    case kReqInbox: {
        SKN_DEBUG_OUT("[NuveloStateMessage] Get message header OK!\n");
        int const n = m_sk_message->getMsgListCount();
        for (int i = 0; i < n; ++i) {
            // Titles of other types are left as they arrived; decoding them would spoil them.
            if (m_sk_message->getMsgType(i) == kOnlineMessageType) {
                DecodeInPlace(m_sk_message->getMsgTitle(i), nuvelo::SkarnMessage::kInboxTitleSize);
            }
        }
        NotifyUnreadCount(GetNewMsgCount());
        m_state = MESSAGE_INBOX;
        EnableGo(false);
        // Second half of opening a row that is not readable: its id is looked up in the fresh
        // list. If that list no longer reaches the selected row, nothing is read and the inbox
        // stays.
        if (m_bReadAfterRefresh) {
            m_bReadAfterRefresh = false;
            if (m_selected >= 0 && m_selected < n) {
                EnterProcess(m_prevState);
                m_sk_message->SendReadMessage(m_sk_message->getMsgID(m_selected));
            }
        }
        // The notice for a sent message was held back until now, so that closing its box reveals
        // the reloaded inbox.
        if (m_bSentNotice) {
            m_bSentNotice = false;
            m_prevState = MESSAGE_INBOX;
            ShowBox(nuvelo::GetString(kStrSentTitle, -1), nuvelo::GetString(kStrSentText, -1), false);
        }
        ChangeOffset(0);
        // Must stay below the read step above, which still needs the old m_selected.
        m_selected = m_sk_message->getMsgListCount() > 0 ? 0 : -1;
        break;
    }
    case kReqRead:
        SKN_DEBUG_OUT("[NuveloStateMessage] Read message OK!\n");
        if (IsReadableType(m_sk_message->getMsgType(shown))) {
            if (m_sk_message->getMsgType(shown) == kOnlineMessageType) {
                char* body = m_sk_message->getMsgBody();
                // The body's own encoded length plus the NUL serves as the capacity, which is
                // enough because decoded text is shorter.
                DecodeInPlace(body, body != nullptr ? static_cast<int>(strlen(body)) + 1 : 0);
            }
            // The spinner stays up, as m_state is still MESSAGE_PROCESS. The reading view appears
            // with the friends reply, since its buttons depend on the friends list.
            m_sk_userFriend->sendGetUserFriends(0, 0);
        } else {
            // The body becomes the text of a yes or no question over the inbox; the answer is
            // handled by the confirm cases of OnMenuItemClicked.
            m_prevState = MESSAGE_INBOX;
            ShowBox(" ", m_sk_message->getMsgBody(), true);
        }
        // Has to follow the decoding, because the positions are indexes into the decoded text.
        checkHttpLink(m_sk_message->getMsgBody(), m_linkStart, m_linkEnd);
        break;
    case kReqFriends:
        SKN_DEBUG_OUT("[NuveloStateMessage] Get friends OK!\n");
        if (m_prevState == MESSAGE_WRITE) {
            m_state = MESSAGE_WRITE;
            ChangeOffset(0);
            OpenFriendPicker();
        } else if (m_prevState == MESSAGE_INBOX) {
            ShowReadButtons(shown);
            m_state = MESSAGE_READ;
            // Also works out the link area, now that the state is MESSAGE_READ; the body reply
            // found just the character positions.
            ChangeOffset(0);
        }
        break;
    case kReqSend:
        SKN_DEBUG_OUT("[NuveloStateMessage] Send message OK!\n");
        // A screen without a given recipient loads the inbox first and shows the notice over it.
        // Otherwise the notice lies over the writing view, and m_bSentNotice makes the release
        // that closes it leave the screen.
        if (m_givenRecipient == nullptr) {
            RequestInbox(MESSAGE_WRITE);
        } else {
            m_prevState = MESSAGE_WRITE;
            ShowBox(nuvelo::GetString(kStrSentTitle, -1), nuvelo::GetString(kStrSentText, -1), false);
        }
        m_bSentNotice = true;
        break;
    case kReqDelete:
        SKN_DEBUG_OUT("[NuveloStateMessage] Delete message OK!\n");
        if (m_prevState == MESSAGE_INBOX || m_prevState == MESSAGE_READ) {
            RequestInbox(MESSAGE_INBOX);
        }
        break;
    case kReqOutbox: {
        SKN_DEBUG_OUT("[NuveloStateMessage] Get sent message header OK!\n");
        ChangeOffset(0);
        m_bReadingSent = false;
        int const n = m_sk_message->getMsgListCount();
        for (int i = 0; i < n; ++i) {
            // Decoded without a look at the type, because the list was requested with kSentTypes,
            // which is type 2 alone.
            DecodeInPlace(m_sk_message->getMsgTitle(i), nuvelo::SkarnMessage::kSentTitleSize);
        }
        m_state = MESSAGE_OUTBOX;
        m_selected = n > 0 ? 0 : -1;
        break;
    }
    case kReqReadSent: {
        SKN_DEBUG_OUT("[NuveloStateMessage] Read sent message OK!\n");
        m_state = MESSAGE_READ;
        // Replying to one's own message or befriending its sender makes no sense, so Delete is the
        // button left.
        SetReadButtons(false, false);
        char* body = m_sk_message->getMsgBody();
        DecodeInPlace(body, body != nullptr ? static_cast<int>(strlen(body)) + 1 : 0);
        checkHttpLink(body, m_linkStart, m_linkEnd);
        ChangeOffset(0);
        break;
    }
    case kReqDeleteSent:
        SKN_DEBUG_OUT("[NuveloStateMessage] Delete sent message OK!\n");
        RequestOutbox(MESSAGE_OUTBOX);
        break;
    case kReqAddFriend:
        SKN_DEBUG_OUT("[NuveloStateMessage] Add friend OK!\n");
        m_state = MESSAGE_READ;
        ChangeOffset(0);
        break;
    case kReqConfirmFriend:
        SKN_DEBUG_OUT("[NuveloStateMessage] Confirm friend OK!\n");
        RequestInbox(MESSAGE_INBOX);
        break;
    default:
        NuveloState::OnRequestSuccess(request, data, length);
        break;
    }
}

// Raises the error over m_prevState, the view the request started from, so closing the box also
// ends the spinner. A failed keep-alive shows no box, since the player did not ask for it.
void NuveloStateMessage::OnRequestFailure(int request, int code) {
    if (request != kKeepAliveRequest) {
        SKN_DEBUG_OUT("[NuveloStateMessage] Request %d failed: %d\n", request, code);
        // For a send, code 58 shows the text of code 67, the same one SendMessage uses when
        // CheckInput rejects the recipient.
        ShowError(GetErrorString(request == kReqSend && code == 58 ? 67 : code));
    }
    // For these the box is enough. The outbox, sent message and friends list requests go on to the
    // base class as well, as does the keep-alive.
    switch (request) {
    case kReqAddFriend:
    case kReqConfirmFriend:
    case kReqInbox:
    case kReqRead:
    case kReqSend:
    case kReqDelete:
        return;
    default:
        NuveloState::OnRequestFailure(request, code);
        break;
    }
}

void NuveloStateMessage::SetReadButtons(bool reply, bool addFriend) {
    if (NuveloMenuItem* item = m_readMenu->GetItemById(kItemReply)) {
        item->SetVisible(reply);
    }
    if (NuveloMenuItem* item = m_readMenu->GetItemById(kItemAddFriend)) {
        item->SetVisible(addFriend);
    }
}

// Reply for every readable message but types 1 and 32; Add friend besides unless the sender
// is a friend already or the player.
void NuveloStateMessage::ShowReadButtons(int shown) {
    int const type = m_sk_message->getMsgType(shown);
    if (type == 1 || type == 32) {
        SetReadButtons(false, false);
        return;
    }
    char const* sender = m_sk_message->getMsgSender(shown);
    // A null sender counts as known, which hides Add friend and also keeps the loop from comparing
    // a null name.
    bool known = sender == nullptr || nuvelo::SKN_API_STRICMP(sender, m_sk_user->getUserName(), -1) == 0;
    for (int i = 0; !known && i < m_sk_userFriend->GetFriendsCount(); ++i) {
        known = nuvelo::SKN_API_STRICMP(sender, m_sk_userFriend->GetName(i), -1) == 0;
    }
    SetReadButtons(true, !known);
}

// ---- events -----------------------------------------------------------------------------

bool NuveloStateMessage::HandleListEvent(nuvelo::_event const& event, NuveloMenu* menu) {
    // Serves both lists: a press grabs, a hold scrolls, and a release either ends a drag or counts
    // as a tap. Touches that do not start in the list go to the view's menu and then to the base
    // class.
    int const n = m_sk_message->getMsgListCount();
    if (event.phase == nuvelo::_event::kPressed && event.y >= m_listTop && event.y <= m_listTop + m_listHeight) {
        m_lastY = event.y;
        m_bFingerDown = true;
        return true;
    }
    if (event.phase == nuvelo::_event::kHeld && m_bFingerDown) {
        m_prevOffset = m_offset;
        // Moving the finger up lowers event.y and so raises the offset, which brings later rows
        // into view.
        ChangeOffset(m_offset + m_lastY - event.y);
        // The limit applies to the step between two events, so a finger trembling by 1 or 2 pixels
        // still makes a tap.
        if (abs(m_lastY - event.y) > 2) {
            m_bMoved = true;
        }
        m_lastY = event.y;
        return true;
    }
    if (event.phase == nuvelo::_event::kReleased && m_bFingerDown) {
        m_bFingerDown = false;
        // After a drag m_speed keeps its value, so UpdateAnimation lets the list coast, and no row
        // is selected.
        if (m_bMoved) {
            m_bMoved = false;
            return false;
        }
        nuvelo::_TouchRect area;
        area.Set(34, static_cast<short>(m_listTop), 413, static_cast<short>(m_listHeight));
        if (area.Contain({event.x, event.y})) {
            // Adding the offset turns the screen position into one within the whole list: y 150
            // with an offset of 20 gives (150 - 50 + 20) / 46, which is row 2. The test against n
            // rejects the empty space below a short list.
            int const row = (event.y - m_listTop + m_offset) / m_rowHeight;
            if (row >= 0 && row < n) {
                // The first tap selects a row, and a tap on the selected row opens it.
                if (row == m_selected) {
                    OpenRow(row);
                } else {
                    m_selected = row;
                }
            }
            m_speed = 0;
        }
        return true;
    }
    if (menu->HandleEvent(event)) {
        return true;
    }
    return NuveloState::HandleEvent(event);
}

// m_bReadingSent is set here for as long as the message is open: back, the From or To label and
// the choice of delete request depend on it.
void NuveloStateMessage::OpenRow(int row) {
    if (m_state == MESSAGE_OUTBOX) {
        EnterProcess(MESSAGE_OUTBOX);
        m_bReadingSent = true;
        m_sk_message->SendReadMySentMessage(m_sk_message->getMsgID(row));
        return;
    }
    m_bReadingSent = false;
    EnterProcess(MESSAGE_INBOX);
    if (IsReadableType(m_sk_message->getMsgType(row))) {
        m_sk_message->SendReadMessage(m_sk_message->getMsgID(row));
    } else {
        // The inbox reply sees this flag and then reads the row in m_selected, which equals row
        // here because just a selected row is opened.
        m_bReadAfterRefresh = true;
        m_sk_message->SendGetMessageHeader(kAllTypes, 0, 0, 0);
    }
}

// Shared by the reading and writing views. Dragging the text works in both; the thumb and the link
// test belong to reading, and opening an editor by a tap belongs to writing.
bool NuveloStateMessage::HandleTextEvent(nuvelo::_event const& event, NuveloMenu* menu, bool reading) {
    bool const inText = event.x > 104 && event.x < 371 && event.y > 114 && event.y < 280;
    if (event.phase == nuvelo::_event::kPressed) {
        nuvelo::_TouchRect thumb;
        // Tested before the text area because the two overlap between x 365 and 370.
        thumb.Set(365, static_cast<short>(m_thumbPos + 103), 30, 30);
        if (reading && thumb.Contain({event.x, event.y})) {
            m_bThumbHeld = true;
            return true;
        }
        if (inText) {
            m_lastY = event.y;
            m_bFingerDown = true;
            m_bLinkPressed = reading && IsTouchInLinkArea(event.x, event.y);
            return true;
        }
    } else if (event.phase == nuvelo::_event::kHeld) {
        if (m_bThumbHeld) {
            // Reverses the thumb formula of ChangeMsgBoxOffset, which then clamps the result. With
            // a range of 58, y 197 gives 58 * (197 - 120) / 154 = 29, and that offset puts the
            // thumb at 77.
            int const range = TextLineHeight() * (m_lineCount - kVisibleLines) - TextLineSpacing();
            ChangeMsgBoxOffset(range * (event.y - 120) / kBarLength, m_lineCount, kVisibleLines, m_handler->GetFont(6),
                               kBarLength);
            return true;
        }
        if (m_bFingerDown) {
            m_prevOffset = m_offset;
            ChangeMsgBoxOffset(m_offset + m_lastY - event.y, m_lineCount, kVisibleLines, m_handler->GetFont(6),
                               kBarLength);
            if (abs(m_lastY - event.y) > 2) {
                m_bMoved = true;
            }
            m_lastY = event.y;
            return true;
        }
    } else if (event.phase == nuvelo::_event::kReleased) {
        if (m_bThumbHeld) {
            m_bThumbHeld = false;
            return true;
        }
        if (m_bFingerDown) {
            m_bFingerDown = false;
            // A release on the link after a press on it is a tap on the link: nothing
            // follows it yet.
            m_bLinkPressed = false;
            // A drag ends here, so lifting the finger after scrolling does not open the editor.
            if (m_bMoved) {
                m_bMoved = false;
                return false;
            }
            if (!reading) {
                nuvelo::_TouchRect bodyArea;
                bodyArea.Set(80, 100, 320, 160);
                if (bodyArea.Contain({event.x, event.y})) {
                    OpenEditor(nuvelo::GetString(kStrTitleRead, -1), m_body, kBodySize - 1, true);
                }
            }
            return true;
        }
        // The recipient field ends at y 90, above the text area, so a tap on it sets no
        // m_bFingerDown and arrives here.
        if (!reading) {
            nuvelo::_TouchRect recipientArea;
            recipientArea.Set(107, 65, 270, 25);
            if (recipientArea.Contain({event.x, event.y})) {
                OpenEditor(nuvelo::GetString(kStrRecipientTitle, -1), m_recipient, kRecipientSize - 1, false);
                return true;
            }
        }
    }
    bool const taken = menu->HandleEvent(event);
    if (reading && taken) {
        return true;
    }
    return NuveloState::HandleEvent(event);
}

bool NuveloStateMessage::HandleEvent(nuvelo::_event event) {
    switch (m_state) {
    case MESSAGE_INBOX:
        return HandleListEvent(event, m_inboxMenu);
    case MESSAGE_OUTBOX:
        return HandleListEvent(event, m_outboxMenu);
    case MESSAGE_READ:
        return HandleTextEvent(event, m_readMenu, true);
    case MESSAGE_WRITE:
        return HandleTextEvent(event, m_writeMenu, false);
    // Touches are swallowed while a request runs, so the player cannot start a second one before
    // the reply.
    case MESSAGE_PROCESS:
        return true;
    case MESSAGE_BOX:
        if (m_bConfirm) {
            // The question has to be answered: the menu's result is ignored, and the base class
            // gets no touch.
            m_confirmMenu->HandleEvent(event);
            return true;
        }
        if (event.phase == nuvelo::_event::kReleased) {
            m_state = m_prevState;
            m_bConfirm = false;
            // Error boxes close the same way and must leave the screen open, so the flag is tested
            // too.
            if (m_givenRecipient != nullptr && m_bSentNotice) {
                m_bSentNotice = false;
                m_handler->PopNuveloState(true);
            }
            return true;
        }
        return NuveloState::HandleEvent(event);
    default:
        return false;
    }
}

// While a finger is down, the speed follows the latest movement of the offset. After the release
// the content coasts: a speed of 12 falls to 7, then 2, then 1, and goes on by a pixel per call
// until the offset is a multiple of the row height or meets an end.
void NuveloStateMessage::UpdateAnimation() {
    if (m_bFingerDown) {
        m_speed = m_offset - m_prevOffset;
        m_prevOffset = m_offset;
    } else if (m_speed != 0) {
        int const before = m_offset;
        ChangeOffset(m_offset + m_speed);
        if (abs(m_speed) > 5) {
            m_speed -= 5 * Sign(m_speed);
        } else if (m_offset % m_rowHeight == 0 || m_offset == before) {
            // resting on a row, or held at an end of the range
            m_speed = 0;
        } else if (abs(m_speed) > 1) {
            m_speed -= Sign(m_speed);
        }
    }
    m_inboxMenu->Update();
    m_readMenu->Update();
    m_writeMenu->Update();
    m_confirmMenu->Update();
    m_outboxMenu->Update();
    NuveloState::UpdateAnimation();
}

// ---- painting ---------------------------------------------------------------------------

void NuveloStateMessage::Paint() {
    m_handler->ClearScreen();
    switch (m_state) {
    case MESSAGE_PROCESS:
        PaintView(m_prevState);
        PaintLoading();
        break;
    case MESSAGE_BOX:
        PaintView(m_prevState);
        m_messageBox->Repaint(m_handler);
        if (m_bConfirm) {
            m_confirmMenu->Repaint(m_handler);
        }
        break;
    default:
        PaintView(m_state);
        break;
    }
}

void NuveloStateMessage::PaintView(int state) {
    switch (state) {
    case MESSAGE_INBOX:
        PaintMessageBox();
        break;
    case MESSAGE_READ:
        PaintMessageRead();
        break;
    case MESSAGE_WRITE:
        PaintMessageWrite();
        break;
    case MESSAGE_OUTBOX:
        PaintMessageSendBox();
        break;
    default:
        return;  // a box or a request never lies over another one
    }
}

// Paints the inbox view, not the box in m_messageBox. The base class paints last and so lies on
// top.
void NuveloStateMessage::PaintMessageBox() {
    PaintList(false);
    m_inboxMenu->Repaint(m_handler);
    NuveloState::Paint();
}

void NuveloStateMessage::PaintMessageSendBox() {
    PaintList(true);
    m_outboxMenu->Repaint(m_handler);
    NuveloState::Paint();
}

// Paints both lists. Sent rows sit 8 pixels lower, use the unread fonts and carry no read or
// unread picture.
void NuveloStateMessage::PaintList(bool sent) {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    PaintFrame(m_handler, 0, 0, 0);
    PaintFrame(m_handler, 127, 0, 0);
    if (CNuveloFont* font = m_handler->GetFont(2)) {
        font->DrawString(g, nuvelo::GetString(kStrTitleMessages, -1), 65, 28, 20);
    }
    int const n = m_sk_message->getMsgListCount();
    int const rowShift = sent ? 8 : 0;  // the sent list sits a little lower
    // Cuts rows that are partly scrolled out at the edges of the list. The clip has to be lifted
    // again below, or the scroll marks would be cut as well.
    g->SetClip(0, m_listTop, 480, m_listHeight);
    int y = -m_offset;
    for (int i = 0; i < n && y < m_listHeight; ++i) {
        // y is relative to the top of the list. Rows wholly above it are skipped, and the loop
        // ends at the first row below the window.
        if (y + m_rowHeight >= 0) {
            if (i == m_selected) {
                PaintFrame(m_handler, 271, 0, y + m_listTop + rowShift);
            }
            bool const unread = sent || !m_sk_message->getMsgReadState(i);
            CNuveloFont* nameFont = m_handler->GetFont(unread ? 4 : 7);
            CNuveloFont* titleFont = m_handler->GetFont(unread ? 6 : 8);
            CNuveloFont* dateFont = m_handler->GetFont(unread ? 3 : 9);
            if (!unread && dateFont != nullptr) {
                // A read message's date is quieter than an unread one's white but stays legible
                // on the list's dark rows (a translucent brown vanished into them).
                dateFont->SetFontColor(kReadDateColour);
            }
            if (!sent) {
                if (unread) {
                    PaintFrame(m_handler, 151, 20, y + 62);
                } else {
                    PaintFrame(m_handler, 150, 20, y + 57);
                }
            }
            // The row starts at y + 50 on the screen, so 74 puts the text 24 pixels into its 46.
            int const b = y + 74 + rowShift;
            if (nameFont != nullptr) {
                nameFont->DrawString(g, m_sk_message->getMsgSender(i), 65, b, 6, 90);
            }
            if (titleFont != nullptr && m_sk_message->getMsgTitle(i) != nullptr) {
                titleFont->InitPage(m_sk_message->getMsgTitle(i), 200);
                titleFont->DrawPage(g, m_sk_message->getMsgTitle(i), 165, b, 6, 2);
            }
            if (dateFont != nullptr) {
                // Starts empty because a missing date leaves the buffer untouched.
                char date[kDateSize] = "";
                GetDateTimeStrByLang(m_sk_message->getMsgCreatedTime(i), date, kDateSize, -1);
                dateFont->InitPage(date, 90);
                dateFont->DrawPage(g, date, 420, b, 3, 0);
            }
        }
        y += m_rowHeight;
        PaintFrame(m_handler, 94, 0, y + 47 + rowShift);
    }
    g->SetClip(0, 0, 480, 320);  // the whole screen again
    // One mark shows while rows are hidden above, the other while rows are hidden below. With 6
    // messages the second disappears at offset 92; with fewer than 4 its limit is negative and
    // neither shows.
    if (m_offset > 0) {
        PaintFrame(m_handler, 152, 0, -3);
    }
    if (m_offset < m_rowHeight * (n - 4)) {
        PaintFrame(m_handler, 154, 0, 0);
    }
}

// Draws the scroll bar of the text views, despite the name. It resets the clip to the whole
// screen, so the clipped text has to be drawn before the call.
void NuveloStateMessage::PaintHScoreBar() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    g->SetClip(105, 120, 280, 154);
    PaintFrame(m_handler, 182, 376, 110);
    g->SetClip(0, 0, 480, 320);  // the whole screen again
    PaintFrame(m_handler, 98, 370, 110 + m_thumbPos);
}

// Besides drawing, this sets m_lineCount from the wrapped text, and scrolling works with the count
// of the last painted frame.
void NuveloStateMessage::PaintMessageRead() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloFont* font = m_handler->GetFont(6);
    CNuveloFont* attentionFont = m_handler->GetFont(8);
    if (g == nullptr || font == nullptr) {
        return;
    }
    PaintFrame(m_handler, 0, 0, 0);
    PaintFrame(m_handler, 127, 0, 0);
    if (CNuveloFont* titleFont = m_handler->GetFont(2)) {
        titleFont->DrawString(g, nuvelo::GetString(kStrTitleRead, -1), 65, 28, 20);
    }
    PaintFrame(m_handler, 94, 0, 90);
    int const shown = ShownMessage();
    font->DrawString(g, nuvelo::GetString(m_bReadingSent ? kStrTo : kStrFrom, -1), 98, 70, 10);
    font->DrawString(g, m_sk_message->getMsgSender(shown), 105, 70, 6);
    PaintFrame(m_handler, 131, 0, 0);

    char const* body = m_sk_message->getMsgBody();
    char const* attention = m_sk_user->getAttention();
    bool const withAttention = m_sk_message->getMsgType(shown) == kOnlineMessageType && attention != nullptr &&
                               attentionFont != nullptr;
    int const bodyLines = body != nullptr ? font->InitPage(body, kTextWidth) : 0;
    m_lineCount = bodyLines;
    if (withAttention) {
        // Three empty lines separate the body from the attention text. They are counted so that
        // its end can be scrolled into view, and the drawing position below uses the same 3.
        m_lineCount += 3 + attentionFont->InitPage(attention, kTextWidth);
    }
    int const lh = font->GetLineHeight();
    int const ls = font->GetLineSpacing();
    g->SetClip(105, 115, 280, 159);
    // The underline follows the wrapped link: the first part to the right end, whole lines
    // between, the last part up to x2. With rows at 2 the loop draws one line, at y1 + 2 * lh -
    // ls.
    if (m_linkStart >= 0) {
        g->SetARGBColor(0xFF000000u);
        int const x1 = m_linkArea[0], y1 = m_linkArea[1], x2 = m_linkArea[2], y2 = m_linkArea[3];
        int const rows = lh > 0 ? (y2 - y1) / lh : 0;
        if (rows == 0) {
            g->DrawLine(x1, y1 + lh - ls, x2, y2 + lh - ls);
        } else {
            g->DrawLine(x1, y1 + lh - ls, kTextRight, y1 + lh - ls);
            for (int k = 1; k < rows; ++k) {
                g->DrawLine(kTextLeft, y1 + lh * (k + 1) - ls, kTextRight, y1 + lh * (k + 1) - ls);
            }
            g->DrawLine(kTextLeft, y2 + lh - ls, x2, y2 + lh - ls);
        }
    }
    // Text that fits the window ignores the offset; 8 is one more than kVisibleLines.
    int const top = m_lineCount < 8 ? kTextTop : kTextTop - m_offset;
    if (body != nullptr) {
        font->InitPage(body, kTextWidth);
        font->DrawPage(g, body, kTextLeft, top, 20, 0);
    }
    if (withAttention) {
        attentionFont->DrawPage(g, attention, kTextLeft, top + (bodyLines + 3) * lh, 20, 0);
    }
    if (m_lineCount >= 8) {
        PaintHScoreBar();
    }
    g->SetClip(0, 0, 480, 320);  // the whole screen again
    m_readMenu->Repaint(m_handler);
    NuveloState::Paint();
}

void NuveloStateMessage::PaintMessageWrite() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloFont* font = m_handler->GetFont(6);
    if (g == nullptr || font == nullptr) {
        return;
    }
    PaintFrame(m_handler, 0, 0, 0);
    PaintFrame(m_handler, 127, 0, 0);
    if (CNuveloFont* titleFont = m_handler->GetFont(2)) {
        titleFont->DrawString(g, nuvelo::GetString(kStrTitleWrite, -1), 65, 28, 20);
    }
    PaintFrame(m_handler, 94, 0, 100);
    font->DrawString(g, nuvelo::GetString(kStrTo, -1), 98, 80, 10);
    PaintFrame(m_handler, 130, 0, 0);
    font->DrawString(g, m_recipient, 105, 80, 6, 205);
    PaintFrame(m_handler, 131, 0, 0);

    // the caret blinks every 15 frames
    snprintf(m_display, sizeof m_display, "%s%s", m_body, (m_frameCount / 15) % 2 == 0 ? "|" : "");
    // The caret is added to a copy in m_display, so it wraps with the text but cannot get into the
    // message, which is sent from m_body.
    m_lineCount = font->InitPage(m_display, kTextWidth);
    g->SetClip(105, 115, 280, 159);
    if (m_lineCount < 8) {
        font->DrawPage(g, m_display, kTextLeft, kTextTop, 20, 0);
    } else {
        font->DrawPage(g, m_display, kTextLeft, kTextTop - m_offset, 20, 0);
        PaintHScoreBar();
    }
    g->SetClip(0, 0, 480, 320);  // the whole screen again
    m_writeMenu->Repaint(m_handler);
    NuveloState::Paint();
}

// ---- other screens ----------------------------------------------------------------------

void NuveloStateMessage::NotifyUnreadCount(int count) {
    NuveloStateMenu::changeIconBadgeNumber(count);
}

// The edit screen writes the text straight into target when the player confirms it.
void NuveloStateMessage::OpenEditor(char const* title, char* target, int maxLength, bool multiLine) {
    // The title is cut to 63 characters. target has to outlive the edit screen, as m_body and
    // m_recipient do while this screen stays beneath it.
    char titleCopy[64];
    CopyName(titleCopy, sizeof titleCopy, title);
    PushOrDrop(new NuveloStateEdit(m_handler, titleCopy, target, false, static_cast<unsigned int>(maxLength),
                                   multiLine));
}

// The friends screen in pick mode writes the chosen name into the recipient field.
void NuveloStateMessage::OpenFriendPicker() {
    PushOrDrop(new NuveloStateFriends(m_handler, m_recipient));
}

// A full stack refuses the screen: it goes, and this screen observes the online objects again.
void NuveloStateMessage::PushOrDrop(NuveloState* screen) {
    // screen must come from new, because a refused one is deleted here; callers must not use it
    // after the call.
    if (!m_handler->PushNuveloState(screen)) {
        delete screen;
        RegisterOnlineObject();
    }
}
