/*
 * Runs the friends screen as a state machine: m_state picks the event handler, the animation step
 * and the painter, while m_prevState names the view drawn beneath a pending request or a message
 * and the one to return to. Menu clicks and touches send requests through the shared user, friend,
 * chat and message objects, and OnRequestSuccess and OnRequestFailure carry each job to its next
 * step. The friend list, the common games and their trophies share one set of scrolling arrays
 * indexed by FriendScroll. A comparison is a chain of requests that must run in order: both game
 * lists, both players' trophies for each common game, then the games' full trophy lists and at
 * last the icons. Pictures load one at a time, and ResumeDownloads picks them up again whenever
 * the user object is idle.
 */
#include "social/screens/NuveloStateFriends.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
#include "social/screens/NuveloGameInfo.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/screens/NuveloStateTrophy.h"
#include "social/screens/NuveloTrophyInfo.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"


namespace {
// Request ids, compared with the request argument of OnRequestSuccess and OnRequestFailure.
// Successes with ids below 17 or above kReqAvatar go straight to the base class.
const int kReqKeepAlive = 16;
const int kReqAddFriend = 59;
const int kReqDelFriend = 60;
const int kReqFriends = 61;
const int kReqGameList = 63;
const int kReqReputation = 67;
const int kReqPointReputation = 68;
const int kReqSendMessage = 77;
const int kReqTrophyIcon = 84;
const int kReqGameTrophies = 86;
const int kReqUserTrophies = 87;
const int kReqGameIcon = 90;
const int kReqAvatar = 101;

// Compared in the avatar failure case: this code leaves the slot waiting, so the same avatar is
// asked for again, while other codes settle it with an empty image.
const int kTimeoutCode = 41;
const int kGameIconSize = 57;
const int kTrophyIconSize = 48;
// Size of the status text buffer. snprintf cuts longer texts, such as one with a long game name,
// to 63 characters and a terminator.
const int kStatusSize = 64;

// A name of at most 15 characters into a 16-byte field.
void CopyName(char* out, char const* name) {
    // strnlen stops after 15 characters, so the terminator below always lands inside a 16-byte
    // field even for an overlong name. A null name gives length 0 and so an empty string.
    size_t length = name != nullptr ? strnlen(name, NuveloStateFriends::kNameSize - 1) : 0;
    memcpy(out, name != nullptr ? name : "", length);
    out[length] = '\0';
}

// The rectangle is stored as shorts, so screen coordinates must fit that range. Whether the edges
// count as inside is decided by Contain.
bool InRect(int px, int py, int x, int y, int w, int h) {
    nuvelo::_TouchRect r;
    r.Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
    return r.Contain(nuvelo::_TouchPoint{px, py});
}

// Zero counts as positive. The glide calls this only with a speed of at least 1 in magnitude, so
// that case does not come up there.
int Sign(int v) { return v < 0 ? -1 : 1; }
}  // namespace

// A non-null pick turns the screen into a chooser: a tapped friend's name is copied to that buffer
// and the screen pops itself, and the add menu is neither painted nor fed events. The buffer
// belongs to the caller, needs kNameSize bytes and must live as long as this screen.
NuveloStateFriends::NuveloStateFriends(NuveloStateHandler* handler, char* pick)
    : NuveloState(handler, true),
      m_avatarIndex(-1),
      m_addMenu(nullptr),
      m_detailMenu(nullptr),
      m_confirmMenu(nullptr),
      m_reputationRect(),
      m_evaluateValue(0),
      m_evaluatePressed(false),
      m_addName(),
      m_count(),
      m_rows(),
      m_rowHeight(),
      m_top(),
      m_barX(),
      m_barPos(),
      m_offset(),
      m_prevOffset(),
      m_lastY(),
      m_drag(),
      m_moved(),
      m_speed(),
      m_state(FRIENDS_LIST),
      m_prevState(FRIENDS_LIST),
      m_touchIndex(-1),
      m_selFriend(-1),
      m_pickName(pick),
      m_avatars(nullptr),
      m_myGames(nullptr),
      m_myGameCount(0),
      m_friendGames(nullptr),
      m_friendGameCount(0),
      m_commonIds(nullptr),
      m_commonGames(nullptr),
      m_commonCount(0),
      m_commonTrophyTotal(nullptr),
      m_commonTrophyShown(nullptr),
      m_iconIndex(0),
      m_trophyIconIndex(0),
      m_ownTurn(false),
      m_inviteChat(false),
      m_refreshOnClose(false),
      m_inviteName(),
      m_barGrabbed(false),
      m_trophyIconGame(-1) {
    EnableGo(false);
    // The base menu or its item 0 may be absent, so the back button is restyled only when both are
    // found.
    if (NuveloMenuItem* back = m_menu != nullptr ? m_menu->GetItemById(0) : nullptr) {
        back->SetTitle("");
        back->SetPic(0, 8, 0, 2);
        back->SetSelPic(0, 9, 0, 2);
    }

    int const lang = g_pNuveloInstance != nullptr ? g_pNuveloInstance->getLang() : 0;
    m_addMenu = new NuveloMenu(0, 0);
    nuvelo::_TouchRect rect;
    rect.Set(406, 0, 62, 65);
    m_addMenu->AddMenuItem(this, kItemAdd, nullptr, rect);
    if (NuveloMenuItem* item = m_addMenu->GetItemById(kItemAdd)) {
        item->SetPic(0, 128, 0, -33);
        item->SetSelPic(0, 129, 0, -33);
    }

    m_detailMenu = new NuveloMenu(0, 0);
    rect.Set(400, 20, 69, 71);
    m_detailMenu->AddMenuItem(this, kItemDelete, nuvelo::GetString(219, -1), rect);
    if (NuveloMenuItem* item = m_detailMenu->GetItemById(kItemDelete)) {
        item->SetPic(0, 77, 0, 0);
        item->SetSelPic(0, 78, 0, 0);
        item->SetFont(3, -1);
        item->SetTitlePos(34, 71, 17, 0);
    }
    struct Button {
        int id, x, y, frame, picX;
    };
    const Button buttons[] = {
        {kItemInvite, 191, 175, 38, -86},
        {kItemCompare, 277, 242, 40, 0},
        {kItemMessage, 105, 242, 39, 0},
    };
    // Each language has a block of 8 picture frames: three normal buttons, then the pressed ones 4
    // further on. For kItemInvite with lang 1 the normal frame is 38 + 8 = 46 and the pressed one
    // 50.
    for (Button const& b : buttons) {
        rect.Set(static_cast<short>(b.x), static_cast<short>(b.y), 165, 64);
        m_detailMenu->AddMenuItem(this, b.id, nullptr, rect);
        if (NuveloMenuItem* item = m_detailMenu->GetItemById(b.id)) {
            item->SetPic(0, b.frame + 8 * lang, b.picX, 0);
            item->SetSelPic(0, b.frame + 4 + 8 * lang, b.picX, 0);
        }
    }

    // The box may already exist from the base class. It must be there before the next step, since
    // the confirm menu is generated from it. The destructor below deletes that menu but not the
    // box.
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    m_confirmMenu = m_messageBox->GenerateConfirmMenu(this);

    // One column for each FriendScroll value: friends, common games, trophies. Visible rows times
    // row height gives the window used for hit tests and clipping: 200, 120 and 144 pixels. The
    // friend list has no draggable bar, so its bar position of 0 is unused.
    static const int kRows[3] = {4, 4, 3};
    static const int kRowHeight[3] = {50, 30, 48};
    static const int kTop[3] = {58, 164, 138};
    static const int kBarX[3] = {0, 438, 438};
    for (int s = 0; s < 3; ++s) {
        m_rows[s] = kRows[s];
        m_rowHeight[s] = kRowHeight[s];
        m_top[s] = kTop[s];
        m_barX[s] = kBarX[s];
    }
    m_reputationRect.Set(145, 42, 138, 72);

    // Comes last because it reads m_rows, set just above, and may already send the first avatar
    // request. Without the friends object the count is 0, and the avatar loops then do not touch
    // that object.
    ChangeFriendCount(m_sk_userFriend != nullptr ? m_sk_userFriend->GetFriendsCount() : 0);
}

NuveloStateFriends::~NuveloStateFriends() {
    delete m_addMenu;
    delete m_detailMenu;
    delete m_confirmMenu;
    delete[] m_myGames;
    delete[] m_friendGames;
    // This leaves m_commonIds alone, because OnUserTrophies still needs the ids after calling it,
    // so they are freed separately here.
    ReleaseComparison();
    delete[] m_commonIds;
    if (m_avatars != nullptr) {
        // m_count[0] must still be the length m_avatars was allocated with, which holds because
        // ChangeFriendCount sets the two together.
        for (int i = 0; i < m_count[0]; ++i) {
            delete m_avatars[i];
        }
        delete[] m_avatars;
    }
}

void NuveloStateFriends::ShowMessage(char const* title, char const* text) {
    // Fills the box only. The caller also has to set m_state to FRIENDS_MESSAGE, and m_prevState
    // to the view that should follow when the box closes.
    m_messageBox->SetButtonType(0);
    m_messageBox->SetTitle(title);
    m_messageBox->SetText(text);
}

// ---- friend list and avatars -------------------------------------------------------------

void NuveloStateFriends::ChangeFriendCount(int count) {
    if (count < 0) {
        count = 0;
    }
    // The old pictures are freed while m_count[0] still holds the old length. Storing the new
    // count first would make this loop run over the wrong number of slots.
    if (m_avatars != nullptr) {
        for (int i = 0; i < m_count[0]; ++i) {
            delete m_avatars[i];
        }
        delete[] m_avatars;
        m_avatars = nullptr;
    }
    if (count > 0) {
        // The trailing parentheses set each slot to null, which means "still waiting for a
        // picture" to the loaders and to OnAvatar.
        m_avatars = new nuvelo::CGLImage*[count]();
    }
    m_count[0] = count;
    if (count > m_rows[0]) {
        m_barPos[0] = 0;
    }
    // Locally stored pictures are taken first for the whole list, then the first slot still empty
    // starts the chain of downloads.
    LoadAllFriendAvatar();
    UpdateFriendAvatar();
}

void NuveloStateFriends::LoadAllFriendAvatar() {
    for (int i = 0; i < m_count[0]; ++i) {
        delete m_avatars[i];
        m_avatars[i] = LoadPicFromLocal(m_sk_userFriend->GetAvatarId(i));
    }
}

// Walks to the first null slot, tries the local copy, and otherwise sends one download and stops.
// OnAvatar or the failure handler settles that slot and calls this again, so the list fills one
// request at a time. An empty image is not null, which keeps a refused avatar from being asked for
// again.
void NuveloStateFriends::UpdateFriendAvatar() {
    for (int i = 0; i < m_count[0]; ++i) {
        if (m_avatars[i] != nullptr) {
            continue;
        }
        // Replies do not say which friend they belong to, so the slot is remembered here for
        // OnAvatar and OnRequestFailure.
        m_avatarIndex = i;
        m_avatars[i] = LoadPicFromLocal(m_sk_userFriend->GetAvatarId(i));
        if (m_avatars[i] == nullptr) {
            m_sk_user->sendDownloadAvatar(m_sk_userFriend->GetAvatarId(i));
            return;
        }
    }
}

// A late reply of a list that has since been fetched again lands only in a slot of the
// current list that is still waiting for its picture.
void NuveloStateFriends::OnAvatar(char* data, int length) {
    int const index = m_avatarIndex;
    // ValidFriend must come first in this test, since the index may be -1 or lie beyond a list
    // that has become shorter.
    bool const open = ValidFriend(index) && m_avatars[index] == nullptr;
    // The picture text begins at the second byte, so a reply needs more than one byte and a
    // non-zero first one. Anything else settles the slot with an empty image so that the chain can
    // move on.
    if (data == nullptr || length <= 1 || data[0] == '\0') {
        if (open) {
            m_avatars[index] = new nuvelo::CGLImage();
        }
    } else if (open) {
        // Bytes that are no picture give the default avatar and are not cached: the next
        // visit asks again.
        char* bytes = nullptr;
        int byteCount = 0;
        // The text is not assumed to be terminated: a reply of length 10 is searched for at most 9
        // characters after the first byte.
        int const textLength = static_cast<int>(strnlen(data + 1, static_cast<size_t>(length - 1)));
        nuvelo::CGLImage* image = NuveloStateTrophy::DecodeIcon(data + 1, textLength, bytes, byteCount);
        if (image != nullptr) {
            m_avatars[index] = image;
            SavePicToLocal(m_sk_userFriend->GetAvatarId(index), bytes, byteCount);
        } else {
            m_avatars[index] = new nuvelo::CGLImage();
        }
        // Deleted whether decoding succeeded or not. The pointer starts as null, so this also
        // holds when DecodeIcon allocated nothing.
        delete[] bytes;
    }
    // Runs even when the reply found no open slot, so that a late answer does not stall the
    // remaining downloads.
    UpdateFriendAvatar();
}

int NuveloStateFriends::CheckExist(char const* name) {
    for (int i = 0; i < m_count[0]; ++i) {
        if (nuvelo::SKN_API_STRICMP(m_sk_userFriend->GetName(i), name, -1) == 0) {
            return 1;
        }
    }
    return 0;
}

// ---- scrolling lists ---------------------------------------------------------------------

void NuveloStateFriends::ChangeOffset(int offset, FriendScroll s) {
    // Keeps the offset between 0 and the height of the rows that do not fit. With 10 trophies, 3
    // visible and 48 pixels a row, the maximum is 7 * 48 = 336. A list shorter than its window is
    // held at 0.
    m_offset[s] = offset;
    if (m_offset[s] < 0 || m_count[s] < m_rows[s]) {
        m_offset[s] = 0;
    } else if (m_offset[s] > m_rowHeight[s] * (m_count[s] - m_rows[s])) {
        m_offset[s] = m_rowHeight[s] * (m_count[s] - m_rows[s]);
    }
    // The strict comparison also keeps the divisor from being zero when the rows exactly fit. In
    // the example of 10 trophies, an offset of 168 puts the bar at 168 * 3 * 48 / 336 = 72,
    // halfway down the 144-pixel window.
    if (m_count[s] > m_rows[s]) {
        m_barPos[s] = m_offset[s] * m_rows[s] * m_rowHeight[s] / (m_rowHeight[s] * (m_count[s] - m_rows[s]));
    }
}

bool NuveloStateFriends::HandleEventList(nuvelo::_event e, FriendScroll s) {
    // The base class sees the event first, so its menu, with the back button, takes precedence
    // over the list.
    if (NuveloState::HandleEvent(e)) {
        return true;
    }
    switch (e.phase) {
    case nuvelo::_event::kReleased:
        // Releasing the scroll bar is handled before the drag test, so letting go of the bar does
        // not count as a tap on a row.
        if (m_barGrabbed) {
            m_barGrabbed = false;
            return true;
        }
        if (m_drag[s]) {
            m_drag[s] = false;
            // The finger has scrolled the list, so this is no tap. m_speed is left as it is and
            // UpdateAnimationList lets the list glide on from it.
            if (m_moved[s]) {
                m_moved[s] = false;
                return false;
            }
            // Trophy rows can be scrolled but open nothing.
            if (s == SCROLL_TROPHIES) {
                return true;
            }
            if (InRect(e.x, e.y, 34, m_top[s], 413, m_rows[s] * m_rowHeight[s])) {
                // Adding the offset turns the screen position into a row of the whole list. For
                // friends, a touch at y 120 with offset 75 gives (120 - 58 + 75) / 50 = 2, the
                // third friend.
                m_touchIndex = (e.y - m_top[s] + m_offset[s]) / m_rowHeight[s];
                // A list shorter than its window leaves blank rows that can still be touched,
                // hence the upper bound.
                if (m_touchIndex >= 0 && m_touchIndex < m_count[s]) {
                    // A friend in state 4, still waiting for an answer to the request, can be
                    // neither opened nor picked.
                    if (s == SCROLL_FRIENDS && m_sk_userFriend->GetState(m_touchIndex) != 4) {
                        if (m_pickName == nullptr) {
                            m_selFriend = m_touchIndex;
                            m_state = FRIENDS_DETAIL;
                        } else {
                            CopyName(m_pickName, m_sk_userFriend->GetName(m_touchIndex));
                            // The name is copied before the pop, and the method returns at once so
                            // that nothing of this screen is used after it.
                            m_handler->PopNuveloState(true);
                            return true;
                        }
                    } else if (s == SCROLL_GAMES) {
                        SelectCommonGame(m_touchIndex);
                    }
                    // A tap that hits a row also stops a glide still running.
                    m_speed[s] = 0;
                }
            }
            return true;
        }
        break;
    case nuvelo::_event::kHeld:
        if (s != SCROLL_FRIENDS && m_barGrabbed) {
            int const window = m_rows[s] * m_rowHeight[s];
            // Maps the finger's height on the bar to an offset, multiplying before dividing to
            // keep integer precision. With 10 games the maximum is 6 * 30 = 180; a finger at y 228
            // gives 180 * (228 - 164 - 4) / 120 = 90. Positions beyond either end are clamped by
            // ChangeOffset.
            ChangeOffset(m_rowHeight[s] * (m_count[s] - m_rows[s]) * (e.y - m_top[s] - 4) / window, s);
            return true;
        }
        if (m_drag[s]) {
            // The offset before this step is kept so that UpdateAnimationList can work out the
            // speed of the drag.
            m_prevOffset[s] = m_offset[s];
            ChangeOffset(m_offset[s] + m_lastY[s] - e.y, s);
            // The distance is measured from the previous event, not from the press, so small
            // jitters of up to 2 pixels still leave the touch a tap.
            if (abs(m_lastY[s] - e.y) > 2) {
                m_moved[s] = true;
            }
            m_lastY[s] = e.y;
            return true;
        }
        break;
    case nuvelo::_event::kPressed:
        // The grab area is tested before the rows because it overlaps their right edge: it starts
        // at x 428, while rows accept touches up to 435.
        if (s != SCROLL_FRIENDS && InRect(e.x, e.y, m_barX[s] - 10, m_top[s] + m_barPos[s] - 11, 30, 30)) {
            m_barGrabbed = true;
            return true;
        }
        if (e.y >= m_top[s] && e.y <= m_top[s] + m_rows[s] * m_rowHeight[s]) {
            // Touches beside the rows of the comparison lists are swallowed: they start no drag
            // and do not reach the add menu.
            if (s != SCROLL_FRIENDS && (e.x < 25 || e.x > 435)) {
                return true;
            }
            m_lastY[s] = e.y;
            m_drag[s] = true;
            return true;
        }
        break;
    default:
        break;
    }
    if (m_pickName == nullptr) {
        return m_addMenu->HandleEvent(e);
    }
    return false;
}

void NuveloStateFriends::UpdateAnimationList(FriendScroll s) {
    if (m_drag[s]) {
        // While the finger is down the speed is the distance scrolled since the last stored
        // offset. Storing the offset again makes a finger at rest give 0, so a list held still
        // before release does not glide.
        m_speed[s] = m_offset[s] - m_prevOffset[s];
        m_prevOffset[s] = m_offset[s];
    } else {
        int const v = m_speed[s];
        int const magnitude = abs(v);
        // The number of visible rows doubles as the braking step. Friends released at speed 13
        // move 13, 9 and 5 pixels, leaving speed 1, and then creep one pixel a frame until the
        // offset is a multiple of the row height. Both ends of the range are such multiples, so
        // the glide also ends there.
        if (magnitude >= 1 && magnitude <= m_rows[s]) {
            ChangeOffset(m_offset[s] + v, s);
            if (m_offset[s] % m_rowHeight[s] == 0) {
                m_speed[s] = 0;
            } else if (magnitude >= 2) {
                m_speed[s] = (magnitude - 1) * Sign(v);
            }
        } else if (magnitude > m_rows[s]) {
            ChangeOffset(m_offset[s] + v, s);
            m_speed[s] = v - m_rows[s] * Sign(v);
        }
    }
    if (m_pickName == nullptr) {
        m_addMenu->Update();
    }
    // The edit screen writes the name straight into m_addName on confirmation, and this poll
    // notices it on the next update of a list. Clearing it afterwards makes one typed name lead to
    // one check.
    if (m_addName[0] != '\0') {
        CheckAddName();
        memset(m_addName, 0, sizeof m_addName);
    }
}

// The name typed for a new friend: not the player, made of letters, digits and '_', and not
// a friend already; otherwise the request goes out.
void NuveloStateFriends::CheckAddName() {
    char const* refusal = nullptr;
    if (nuvelo::SKN_API_STRICMP(m_addName, m_sk_user->getUserName(), -1) == 0) {
        refusal = nuvelo::GetString(175, -1);
    } else if (!CheckInput(m_addName)) {
        refusal = GetErrorString(67);
    } else if (CheckExist(m_addName) != 0) {
        refusal = GetErrorString(1005);
    }
    // A refused name sends nothing: the reason is shown and closing the box leads back to the
    // list.
    if (refusal != nullptr) {
        ShowMessage(nuvelo::GetString(22, -1), refusal);
        m_state = FRIENDS_MESSAGE;
        m_prevState = FRIENDS_LIST;
        return;
    }
    m_sk_userFriend->sendAddUserFriend(m_addName, nuvelo::GetString(151, -1));
    // The list stays painted behind the loading sign, and it is where a failure message returns
    // to. A success first fetches the friend list again.
    m_prevState = m_state;
    m_state = FRIENDS_PROCESS;
}

// ---- routing -----------------------------------------------------------------------------

bool NuveloStateFriends::HandleEvent(nuvelo::_event e) {
    // FRIENDS_PROCESS falls to the default, so touches, the back button included, are ignored
    // while a request is being waited for.
    switch (m_state) {
    case FRIENDS_LIST:
        return HandleEventList(e, SCROLL_FRIENDS);
    case FRIENDS_DETAIL:
        return HandleEventDetail(e);
    case FRIENDS_DELETE:
        return HandleEventDelete(e);
    case FRIENDS_EVALUATE:
        return HandleEventEvaluate(e);
    case FRIENDS_COMPARE:
        return HandleEventList(e, SCROLL_GAMES);
    case FRIENDS_COMPARE_DETAIL:
        return HandleEventList(e, SCROLL_TROPHIES);
    case FRIENDS_MESSAGE:
        if (e.phase == nuvelo::_event::kReleased) {
            // After a rating has been accepted, closing the box fetches the friends again to show
            // the new value. m_state is not changed here, so the message stays up until
            // OnFriendList switches to the detail view.
            if (m_refreshOnClose) {
                m_refreshOnClose = false;
                m_sk_userFriend->sendGetUserFriends(0, 0);
                m_prevState = FRIENDS_DETAIL;
            } else {
                m_state = m_prevState;
            }
        }
        return false;
    default:
        return false;
    }
}

void NuveloStateFriends::UpdateAnimation() {
    switch (m_state) {
    case FRIENDS_LIST:
        UpdateAnimationList(SCROLL_FRIENDS);
        break;
    case FRIENDS_DETAIL:
        m_detailMenu->Update();
        break;
    case FRIENDS_DELETE:
        m_confirmMenu->Update();
        break;
    case FRIENDS_COMPARE:
        UpdateAnimationList(SCROLL_GAMES);
        break;
    case FRIENDS_COMPARE_DETAIL:
        UpdateAnimationList(SCROLL_TROPHIES);
        break;
    default:
        break;
    }
    NuveloState::UpdateAnimation();
    // Called each frame in every state; it does nothing while a request is running or the screen
    // is waiting for one.
    ResumeDownloads();
}

// The user object has one request in flight: a new one (reputation, the comparison, an
// icon, the cancelling of a screen closed above) replaces the download it held. Once it is
// idle again the downloads carry on: the chosen game's trophy icons, then the common games'
// icons, then the avatars.
void NuveloStateFriends::ResumeDownloads() {
    // In FRIENDS_PROCESS a chain of requests is under way, and a background download sent now
    // could replace its next step.
    if (m_state == FRIENDS_PROCESS || m_sk_user == nullptr || m_sk_user->IsRequestInProgress()) {
        return;
    }
    bool const comparing = m_state == FRIENDS_COMPARE || m_state == FRIENDS_COMPARE_DETAIL;
    // Testing m_commonGames also covers m_commonTrophyTotal, because the two arrays are allocated
    // together and released together.
    if (comparing && m_commonGames != nullptr && m_trophyIconGame >= 0 && m_trophyIconGame < m_commonCount &&
        m_trophyIconIndex >= 0 && m_trophyIconIndex < m_commonTrophyTotal[m_trophyIconGame]) {
        LoadTrophyIcon();
    } else if (comparing && m_commonGames != nullptr && m_iconIndex >= 0 && m_iconIndex < m_commonCount) {
        LoadGameIcon();
    } else {
        UpdateFriendAvatar();
    }
}

void NuveloStateFriends::Paint() {
    m_handler->ClearScreen();
    switch (m_state) {
    case FRIENDS_LIST:
        PaintList();
        break;
    case FRIENDS_DETAIL:
        PaintDetail();
        break;
    case FRIENDS_PROCESS:
        // The waiting state has no picture of its own, so the view the request was started from is
        // painted first and the loading sign goes over it.
        if (m_prevState == FRIENDS_LIST) {
            PaintList();
        } else {
            PaintDetail();
        }
        PaintLoading();
        break;
    case FRIENDS_DELETE:
        PaintDelete();
        break;
    case FRIENDS_EVALUATE:
        PaintEvaluate();
        break;
    case FRIENDS_COMPARE:
        PaintCompare();
        break;
    case FRIENDS_COMPARE_DETAIL:
        PaintCompareDetail();
        break;
    case FRIENDS_MESSAGE:
        if (m_prevState == FRIENDS_LIST) {
            PaintList();
        } else {
            PaintDetail();
        }
        m_messageBox->Repaint(m_handler);
        break;
    default:
        break;
    }
}

// A screen above this one was closed: its requests were cancelled with it, so the avatar
// downloads start again.
void NuveloStateFriends::SwitchState() {
    UpdateFriendAvatar();
}

void NuveloStateFriends::OnMenuItemClicked(int id) {
    switch (id) {
    // Back climbs one level within this screen: trophies to games, games to detail, detail to
    // list. Other states, such as the list itself, are left to the base class. The offsets are
    // reset so that the next comparison page opens at its top.
    case 0:
        if (m_state == FRIENDS_DETAIL) {
            m_state = FRIENDS_LIST;
        } else if (m_state == FRIENDS_COMPARE) {
            m_offset[SCROLL_GAMES] = 0;
            m_state = FRIENDS_DETAIL;
        } else if (m_state == FRIENDS_COMPARE_DETAIL) {
            m_offset[SCROLL_TROPHIES] = 0;
            m_state = FRIENDS_COMPARE;
        } else {
            NuveloState::OnMenuItemClicked(id);
        }
        return;
    case kItemAdd:
        // HandleEventList offers unused touches to the add menu on the comparison pages too, so a
        // click counts only in the plain list.
        if (m_state == FRIENDS_LIST && m_pickName == nullptr) {
            // An empty buffer means "no name typed" to UpdateAnimationList, so a cancelled edit
            // must find it empty. The edit screen gets a limit of kNameSize - 1 characters, which
            // leaves room for the terminator.
            memset(m_addName, 0, sizeof m_addName);
            NuveloState* edit = new NuveloStateEdit(m_handler, const_cast<char*>(nuvelo::GetString(168, -1)),
                                                    m_addName, false, kNameSize - 1, false);
            // When the push is refused the new screen still belongs to this method and is deleted
            // here; otherwise it is left to the handler.
            if (!m_handler->PushNuveloState(edit)) {
                delete edit;
                RegisterOnlineObject();
            }
        }
        return;
    default:
        break;
    }
    // The detail view's actions name the friend it shows.
    if (!ValidFriend(m_selFriend)) {
        // If the friend has vanished, the refusing buttons of the confirm box must still work, or
        // the player could not answer no. The other actions are dropped.
        if (id == kItemNo || id == kItemNoOther) {
            m_state = FRIENDS_DETAIL;
        }
        return;
    }
    switch (id) {
    case kItemDelete:
        m_messageBox->SetTitle(nuvelo::GetString(38, -1));
        // Button type 1 goes with the confirm menu, which is painted and fed events separately.
        // ShowMessage sets the type back to 0 for plain messages.
        m_messageBox->SetText(nuvelo::GetString(37, -1));
        m_messageBox->SetButtonType(1);
        m_prevState = m_state;
        m_state = FRIENDS_DELETE;
        break;
    // The list is fetched again first, so that the choice between chat room and message rests on
    // the friend's present state. The name is kept because an index may point to someone else in
    // the new list; OnFriendList then hands over to SendInvitation.
    case kItemInvite:
        m_prevState = m_state;
        m_state = FRIENDS_PROCESS;
        m_inviteChat = true;
        CopyName(m_inviteName, m_sk_userFriend->GetName(m_selFriend));
        m_sk_userFriend->sendGetUserFriends(0, 0);
        break;
    case kItemMessage: {
        char name[kNameSize];
        CopyName(name, m_sk_userFriend->GetName(m_selFriend));
        NuveloState* message = new NuveloStateMessage(m_handler, name);
        if (!m_handler->PushNuveloState(message)) {
            delete message;
            RegisterOnlineObject();
        }
        break;
    }
    case kItemCompare:
        // The results for the previous friend go before anything new is requested, so that no icon
        // download runs on them.
        ReleaseComparison();
        m_commonCount = 0;
        m_prevState = m_state;
        m_state = FRIENDS_PROCESS;
        // The player's own games are fetched once and kept for later comparisons. The first time,
        // OnUserGameList asks for the friend's list after storing them; afterwards the friend's
        // list is requested directly.
        if (m_myGames == nullptr) {
            m_sk_user->sendGetUserGameList(nullptr, 0, 0);
        } else {
            m_sk_user->sendGetUserGameList(m_sk_userFriend->GetName(m_selFriend), 0, 0);
        }
        break;
    case kItemYes:
        // m_prevState is still the detail view, set when the confirm box opened, so a failed
        // deletion returns there.
        m_state = FRIENDS_PROCESS;
        m_sk_userFriend->sendDelUserFriend(m_sk_userFriend->GetName(m_selFriend));
        break;
    case kItemNo:
    case kItemNoOther:
        m_state = FRIENDS_DETAIL;
        break;
    default:
        break;
    }
}

// ---- replies -----------------------------------------------------------------------------

void NuveloStateFriends::OnFriendList() {
    ChangeFriendCount(m_sk_userFriend->GetFriendsCount());
    // A refresh made for an invitation does not restore the previous view: SendInvitation chooses
    // the next state itself.
    if (m_inviteChat) {
        SendInvitation();
        return;
    }
    m_state = m_prevState;
    // A shorter list may have lost the friend the detail view showed.
    if (m_state != FRIENDS_LIST && !ValidFriend(m_selFriend)) {
        m_state = FRIENDS_LIST;
        m_prevState = FRIENDS_LIST;
    }
}

void NuveloStateFriends::OnRequestSuccess(int request, char* data, int length) {
    if (request < 17 || request > kReqAvatar) {
        NuveloState::OnRequestSuccess(request, data, length);
        return;
    }
    switch (request) {
    // m_state is still FRIENDS_PROCESS here, so the loading sign stays until the refreshed list
    // arrives and m_prevState brings the list back.
    case kReqAddFriend:
        SKN_DEBUG_OUT("[NuveloStateFriends] Add friend OK!\n");
        m_sk_userFriend->sendGetUserFriends(0, 0);
        m_prevState = FRIENDS_LIST;
        break;
    case kReqDelFriend:
        SKN_DEBUG_OUT("[NuveloStateFriends] Delete friend OK!\n");
        m_sk_userFriend->sendGetUserFriends(0, 0);
        m_state = FRIENDS_PROCESS;
        m_prevState = FRIENDS_LIST;
        break;
    case kReqFriends:
        SKN_DEBUG_OUT("[NuveloStateFriends] Reget friends OK!\n");
        OnFriendList();
        break;
    case kReqGameList:
        SKN_DEBUG_OUT("[NuveloStateFriends] Get user game list OK!\n");
        OnUserGameList();
        break;
    case kReqReputation:
        SKN_DEBUG_OUT("[NuveloStateFriends] Get friend reputation OK!\n");
        // The friend is checked again because the evaluation view needs a valid selection.
        m_state = ValidFriend(m_selFriend) ? FRIENDS_EVALUATE : FRIENDS_LIST;
        break;
    case kReqPointReputation:
        SKN_DEBUG_OUT("[NuveloStateFriends] Point reputation OK!\n");
        m_state = FRIENDS_MESSAGE;
        ShowMessage("", nuvelo::GetString(198, -1));
        // HandleEvent acts on this flag when the player closes the box, so the refresh does not
        // push the thanks off the screen at once.
        m_refreshOnClose = true;
        break;
    case kReqSendMessage:
        SKN_DEBUG_OUT("[NuveloStateFriends] Send Message Successfully!\n");
        // Ends the wait begun by an invitation sent as a message. With a name being picked, or no
        // friend selected, the current state is kept.
        if (m_pickName == nullptr && m_selFriend >= 0) {
            m_state = FRIENDS_DETAIL;
        }
        break;
    case kReqTrophyIcon:
        SKN_DEBUG_OUT("[NuveloStateFriends] Get trophy icon OK!\n");
        OnTrophyIcon(data, length);
        break;
    case kReqGameTrophies:
        SKN_DEBUG_OUT("[NuveloStateFriends] Get game trophy list OK!\n");
        OnGameTrophies(data, length);
        break;
    case kReqUserTrophies:
        SKN_DEBUG_OUT("[NuveloStateFriends] Get user game trophy list OK!\n");
        OnUserTrophies(data, length);
        break;
    case kReqGameIcon:
        SKN_DEBUG_OUT("[NuveloStateFriends] Get game icon OK!\n");
        OnGameIcon(data, length);
        break;
    case kReqAvatar:
        SKN_DEBUG_OUT("[NuveloStateFriends] Get user avatar OK!\n");
        OnAvatar(data, length);
        break;
    default:
        NuveloState::OnRequestSuccess(request, data, length);
        break;
    }
}

void NuveloStateFriends::OnRequestFailure(int request, int code) {
    // Keep-alive and avatar failures happen in the background and show no message.
    if (request != kReqKeepAlive && request != kReqAvatar) {
        ShowMessage(nuvelo::GetString(22, -1), GetErrorString(code));
        // While waiting or showing a message, m_prevState already names the view to return to.
        // Storing FRIENDS_MESSAGE in it would make the box reopen itself each time it is closed.
        if (m_state != FRIENDS_PROCESS && m_state != FRIENDS_MESSAGE) {
            m_prevState = m_state;
        }
        m_state = FRIENDS_MESSAGE;
    }
    switch (request) {
    case 0:
        UpdateFriendAvatar();
        NuveloState::OnRequestFailure(request, code);
        break;
    case kReqAddFriend:
        SKN_DEBUG_OUT("[NuveloStateFriends] Add friend failed!\n");
        break;
    case kReqDelFriend:
        SKN_DEBUG_OUT("[NuveloStateFriends] Delete friend failed!\n");
        break;
    case kReqFriends:
        SKN_DEBUG_OUT("[NuveloStateFriends] Reget friends failed!\n");
        break;
    case kReqPointReputation:
        SKN_DEBUG_OUT("[NuveloStateFriends] Point reputation failed!\n");
        m_prevState = FRIENDS_DETAIL;
        break;
    case kReqTrophyIcon:
        // The message set up above is taken back for a missing icon. Moving the index on skips
        // that icon, so one failure does not hold up the rest.
        m_state = m_prevState;
        ++m_trophyIconIndex;
        LoadTrophyIcon();
        break;
    case kReqGameIcon:
        m_state = m_prevState;
        ++m_iconIndex;
        LoadGameIcon();
        break;
    case kReqAvatar:
        // After a timeout the slot stays null, so UpdateFriendAvatar below finds it first and asks
        // again. Other errors fill it with an empty image, and the download moves on to the next
        // friend.
        if (code == kTimeoutCode) {
            SKN_DEBUG_OUT("[NuveloStateFriends] Download user avatar failed!TimeOut -> Retry!\n");
        } else {
            SKN_DEBUG_OUT("[NuveloStateFriends] Download user avatar failed!Server Error -> user default avatar!\n");
            if (ValidFriend(m_avatarIndex) && m_avatars[m_avatarIndex] == nullptr) {
                m_avatars[m_avatarIndex] = new nuvelo::CGLImage();
            }
        }
        UpdateFriendAvatar();
        break;
    default:
        NuveloState::OnRequestFailure(request, code);
        break;
    }
}

// ---- detail, deletion, reputation --------------------------------------------------------

bool NuveloStateFriends::HandleEventDetail(nuvelo::_event e) {
    if (m_detailMenu->HandleEvent(e)) {
        return true;
    }
    // Pressing the reputation stars asks for the friend's ratings; the reply opens the evaluation
    // view. m_prevState is set first so that the detail view is painted during the wait and a
    // failure leads back to it.
    if (e.phase == nuvelo::_event::kPressed && ValidFriend(m_selFriend) &&
        m_reputationRect.Contain(nuvelo::_TouchPoint{e.x, e.y})) {
        m_prevState = m_state;
        m_sk_user->sendGetReputation(m_sk_userFriend->GetName(m_selFriend));
        m_state = FRIENDS_PROCESS;
        m_evaluateValue = 0;
        return true;
    }
    return NuveloState::HandleEvent(e);
}

bool NuveloStateFriends::HandleEventDelete(nuvelo::_event e) {
    if (m_confirmMenu->HandleEvent(e)) {
        return true;
    }
    return NuveloState::HandleEvent(e);
}

bool NuveloStateFriends::HandleEventEvaluate(nuvelo::_event e) {
    static const int kGood[4] = {152, 136, 58, 58};
    static const int kBad[4] = {268, 136, 58, 58};
    switch (e.phase) {
    case nuvelo::_event::kPressed:
        // A press outside the panel closes it without rating. This test comes first, and both
        // buttons lie inside the panel.
        if (!InRect(e.x, e.y, 99, 75, 280, 163)) {
            m_state = FRIENDS_DETAIL;
            return true;
        }
        if (InRect(e.x, e.y, kGood[0], kGood[1], kGood[2], kGood[3])) {
            m_evaluatePressed = true;
            // The chosen value is 5 for the good button and 1 for the bad one. It also tells the
            // kHeld case which button the finger started on.
            m_evaluateValue = 5;
            return true;
        }
        if (InRect(e.x, e.y, kBad[0], kBad[1], kBad[2], kBad[3])) {
            m_evaluatePressed = true;
            m_evaluateValue = 1;
            return true;
        }
        return false;
    case nuvelo::_event::kHeld:
        if (m_evaluatePressed) {
            int const* r = m_evaluateValue == 5 ? kGood : kBad;
            // Sliding off the button cancels the rating. Sliding back does not revive it, since
            // only a new press sets m_evaluatePressed.
            if (!InRect(e.x, e.y, r[0], r[1], r[2], r[3])) {
                m_evaluatePressed = false;
                m_evaluateValue = 0;
            }
            return true;
        }
        return false;
    case nuvelo::_event::kReleased:
        // The rating goes out on release, not on press, which gives the player the chance to slide
        // off the button first.
        if (m_evaluatePressed) {
            m_evaluatePressed = false;
            m_state = FRIENDS_PROCESS;
            if (ValidFriend(m_selFriend)) {
                m_sk_user->sendPointUserReputation(m_sk_userFriend->GetName(m_selFriend), m_evaluateValue);
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- invitation to chat ------------------------------------------------------------------

void NuveloStateFriends::SendInvitation() {
    // The friend is searched by the saved name, because the list has just been replaced and the
    // old index may no longer fit.
    int found = -1;
    for (int i = 0; i < m_count[0]; ++i) {
        if (nuvelo::SKN_API_STRICMP(m_sk_userFriend->GetName(i), m_inviteName, -1) == 0) {
            found = i;
            break;
        }
    }
    // The friend is no longer on the list: the player is told so, the pending invitation is
    // dropped and closing the box leads to the friend list.
    if (found < 0) {
        m_selFriend = 0;
        m_touchIndex = 0;
        ShowMessage(nuvelo::GetString(22, -1), nuvelo::GetString(210, -1));
        m_prevState = FRIENDS_LIST;
        m_state = FRIENDS_MESSAGE;
        m_inviteChat = false;
        return;
    }
    m_selFriend = found;
    m_touchIndex = found;
    m_inviteChat = false;
    // The invitation is worded in the friend's language, not the player's.
    int const lang = getLangIndexFromServer(m_sk_userFriend->GetCurrentLanguage(found));
    char const* text = nuvelo::GetString(159, lang);

    // A friend who is on the chat is invited to a room directly; in any other state the invitation
    // goes out as an online message further down.
    if (m_sk_userFriend->GetState(found) == 2) {
        m_state = FRIENDS_DETAIL;
        if (m_sk_chat == nullptr) {
            return;
        }
        // The room "1-<user>", the nick the user name, the friend invited by the lower-cased
        // name: each whole, whatever its length (the chat refuses a name it cannot take).
        std::string const user = m_sk_user->getUserName() != nullptr ? m_sk_user->getUserName() : "";
        // These copies exist because the chat calls take writable character pointers, which
        // c_str() would not give.
        std::string room = "1-" + user;
        std::string nick = user;
        nuvelo::SkarnChatRoom* chatRoom = m_sk_chat->CreateChatRoom(&room[0], &nick[0]);
        char const* name = m_sk_userFriend->GetName(found);
        // One character more than the name leaves room for a terminator: "Anna" gets a buffer of
        // 5. A null name gives a single zero.
        std::string lowered(name != nullptr ? strlen(name) + 1 : 1, '\0');
        nuvelo::SkarnChat::ToLower(name != nullptr ? name : "", &lowered[0]);
        if (chatRoom != nullptr) {
            chatRoom->Invite(&lowered[0], const_cast<char*>(text), &nick[0]);
        }
        // The chat screen is opened even if no room was created, in which case it receives a null
        // room and no invitation has been sent.
        NuveloState* chat = new NuveloStateChat(m_handler, chatRoom);
        if (!m_handler->PushNuveloState(chat)) {
            delete chat;
            RegisterOnlineObject();
        }
        return;
    }

    char const* subject = nuvelo::GetString(166, lang);
    char* encodedSubject = nullptr;
    int subjectLength = 0;
    char* encodedText = nullptr;
    int textLength = 0;
    // The encoder allocates its results and returns them through the references; they are deleted
    // below once the message has been handed over.
    base64_encode(subject, static_cast<int>(strlen(subject)), encodedSubject, subjectLength);
    base64_encode(text, static_cast<int>(strlen(text)), encodedText, textLength);
    // m_state stays FRIENDS_PROCESS here. The reply to this message returns to the detail view,
    // and a failure shows its message first.
    m_sk_message->SendOnlineMessage(m_sk_userFriend->GetName(found), 2, encodedSubject, encodedText, textLength);
    delete[] encodedSubject;
    delete[] encodedText;
}

// ---- comparison --------------------------------------------------------------------------

NuveloGameInfo* NuveloStateFriends::GetCommonGameInfo(NuveloGameInfo* list, int count, int pid) {
    // The null test lets callers pass a list that came back empty. The result points into the
    // array, so it must not be kept once that list has been replaced.
    for (int i = 0; list != nullptr && i < count; ++i) {
        if (list[i].pid == pid) {
            return &list[i];
        }
    }
    return nullptr;
}

int NuveloStateFriends::HasTheTrophy(TrophyInfo* list, int count, int id) {
    // The leading :: is needed: without it the name would find this method itself and the call
    // would recurse.
    return ::HasTheTrophy(list, count, id);
}

// What a comparison builds and a new one replaces; the player's own games stay.
void NuveloStateFriends::ReleaseComparison() {
    // m_commonIds and m_commonCount are left alone on purpose, as OnUserTrophies calls this in
    // mid-comparison and builds the new arrays from both. Each pointer is reset to null because
    // other methods test it to see whether a comparison exists.
    delete[] m_commonGames;
    m_commonGames = nullptr;
    delete[] m_commonTrophyTotal;
    m_commonTrophyTotal = nullptr;
    delete[] m_commonTrophyShown;
    m_commonTrophyShown = nullptr;
    m_trophyIconGame = -1;
    m_count[SCROLL_GAMES] = 0;
    m_count[SCROLL_TROPHIES] = 0;
}

NuveloGameInfo* NuveloStateFriends::ReadGameList(int& count) {
    // The caller owns the returned array. An empty list gives null and a count of 0, which callers
    // must allow for.
    count = m_sk_user->getNumberUserGameList();
    if (count <= 0) {
        count = 0;
        return nullptr;
    }
    NuveloGameInfo* games = new NuveloGameInfo[count];
    for (int i = 0; i < count; ++i) {
        games[i].SetFromUserGame(m_sk_user, i);
    }
    return games;
}

void NuveloStateFriends::OnUserGameList() {
    // Only a reply that the screen is waiting for is used, and the friend being compared must
    // still be on the list.
    if (m_state != FRIENDS_PROCESS || !ValidFriend(m_selFriend)) {
        return;
    }
    // The same request id serves both players. While m_myGames is null the reply must be the
    // player's own list; the next one is the friend's.
    if (m_myGames == nullptr) {
        m_myGames = ReadGameList(m_myGameCount);
        if (m_myGames == nullptr) {
            // An empty list is kept as an empty array: it is not asked for again.
            m_myGames = new NuveloGameInfo[1];
            m_myGameCount = 0;
        }
        m_sk_user->sendGetUserGameList(m_sk_userFriend->GetName(m_selFriend), 0, 0);
        return;
    }
    delete[] m_friendGames;
    m_friendGames = ReadGameList(m_friendGameCount);
    delete[] m_commonIds;
    // At most every one of the player's games is common, so that count is enough room. At least
    // one element is allocated, so that the pointer is not null.
    m_commonIds = new int[m_myGameCount > 0 ? m_myGameCount : 1]();
    m_commonCount = 0;
    // Keeps the player's order and drops repeats. With own games 7, 3, 7, 9 and the friend's 9, 7
    // the common ids are 7, 9.
    for (int i = 0; i < m_myGameCount; ++i) {
        int const pid = m_myGames[i].pid;
        bool listed = false;
        for (int k = 0; k < m_commonCount; ++k) {
            listed = listed || m_commonIds[k] == pid;
        }
        if (!listed && GetCommonGameInfo(m_friendGames, m_friendGameCount, pid) != nullptr) {
            m_commonIds[m_commonCount++] = pid;
        }
    }
    // Until the icons begin, this index serves as the position in the trophy list requests.
    m_iconIndex = 0;
    // Without a common game there is nothing more to request, and the comparison page opens with
    // no rows.
    if (m_commonCount == 0) {
        m_count[SCROLL_GAMES] = 0;
        m_state = FRIENDS_COMPARE;
        return;
    }
    // For each game the player's trophies are requested before the friend's. This flag tells
    // OnUserTrophies whose list the next reply holds, so it must be set along with the request.
    m_ownTurn = true;
    m_sk_user->sendGetUserGameTrophyList(m_commonIds[0], m_sk_user->getUserName());
}

void NuveloStateFriends::OnUserTrophies(char* data, int length) {
    if (m_commonIds == nullptr || m_iconIndex < 0 || m_iconIndex >= m_commonCount || !ValidFriend(m_selFriend)) {
        return;
    }
    int const pid = m_commonIds[m_iconIndex];
    int count = 0;
    TrophyInfo* list = ::processTrophyList(data, length, count);
    // With two common games the replies arrive as own 0, friend 0, own 1, friend 1. Half of the
    // pair is stored here and the other half is requested for the same game.
    if (m_ownTurn) {
        m_ownTurn = false;
        if (NuveloGameInfo* mine = GetCommonGameInfo(m_myGames, m_myGameCount, pid)) {
            // The parsed list passes to the game entry. If no entry is found it is deleted here,
            // as nothing else would hold it.
            mine->SetTrophyList(list, count);
        } else {
            delete[] list;
        }
        m_sk_user->sendGetUserGameTrophyList(pid, m_sk_userFriend->GetName(m_selFriend));
        return;
    }
    m_ownTurn = true;
    if (NuveloGameInfo* theirs = GetCommonGameInfo(m_friendGames, m_friendGameCount, pid)) {
        theirs->SetTrophyList(list, count);
    } else {
        delete[] list;
    }
    ++m_iconIndex;
    if (m_iconIndex < m_commonCount) {
        m_sk_user->sendGetUserGameTrophyList(m_commonIds[m_iconIndex], m_sk_user->getUserName());
        return;
    }
    // Both players' lists are complete. The index starts over for a second round, which fetches
    // each common game's full trophy list.
    m_iconIndex = 0;
    m_sk_user->sendGetGameTrophyList(m_commonIds[0]);
    ReleaseComparison();
    m_commonGames = new NuveloGameInfo[m_commonCount];
    m_commonTrophyTotal = new int[m_commonCount]();
    for (int i = 0; i < m_commonCount; ++i) {
        // Only the id is known at this point. OnGameTrophies adds the trophies, SortCommonGameList
        // the name, and the icons follow last.
        m_commonGames[i].pid = m_commonIds[i];
    }
}

void NuveloStateFriends::OnGameTrophies(char* data, int length) {
    if (m_commonGames == nullptr || m_iconIndex < 0 || m_iconIndex >= m_commonCount) {
        return;
    }
    int count = 0;
    TrophyInfo* list = ::processTrophyList(data, length, count);
    // The common entry's count stays 0: the total is held beside it.
    delete[] m_commonGames[m_iconIndex].trophyList;
    m_commonGames[m_iconIndex].trophyList = list;
    // A null list must count as 0 trophies, since the loops over this total read the list without
    // testing it.
    m_commonTrophyTotal[m_iconIndex] = list != nullptr ? count : 0;
    ++m_iconIndex;
    if (m_iconIndex < m_commonCount) {
        m_sk_user->sendGetGameTrophyList(m_commonIds[m_iconIndex]);
        return;
    }
    // Counting needs the trophy lists of all the common games, so it waits for the last reply. The
    // page opens before the icons arrive, and they are filled in while it is shown.
    SortCommonGameList();
    m_count[SCROLL_GAMES] = m_commonCount;
    if (m_count[SCROLL_GAMES] > m_rows[SCROLL_GAMES]) {
        m_barPos[SCROLL_GAMES] = 0;
    }
    m_state = FRIENDS_COMPARE;
    m_iconIndex = 0;
    LoadGameIcon();
}

void NuveloStateFriends::SortCommonGameList() {
    // The order of the games is not changed. This copies their names from the player's entries and
    // counts the trophies that at least one of the two has. With game trophies 1, 2, 3, 4, own 1,
    // 2 and the friend's 2, 4, the count is 3.
    delete[] m_commonTrophyShown;
    m_commonTrophyShown = new int[m_commonCount > 0 ? m_commonCount : 1]();
    for (int i = 0; i < m_commonCount; ++i) {
        NuveloGameInfo* mine = GetCommonGameInfo(m_myGames, m_myGameCount, m_commonIds[i]);
        NuveloGameInfo* theirs = GetCommonGameInfo(m_friendGames, m_friendGameCount, m_commonIds[i]);
        NuveloGameInfo& common = m_commonGames[i];
        if (mine != nullptr) {
            memcpy(common.name, mine->name, sizeof common.name);
        }
        for (int t = 0; t < m_commonTrophyTotal[i]; ++t) {
            int const id = common.trophyList[t].id;
            if ((mine != nullptr && HasTheTrophy(mine->trophyList, mine->trophyCount, id)) ||
                (theirs != nullptr && HasTheTrophy(theirs->trophyList, theirs->trophyCount, id))) {
                ++m_commonTrophyShown[i];
            }
        }
    }
}

void NuveloStateFriends::SelectCommonGame(int game) {
    if (m_commonGames == nullptr || m_commonTrophyShown == nullptr || game < 0 || game >= m_commonCount) {
        return;
    }
    // The page has a row for each trophy that either player has earned, so the scroll range uses
    // this count and not the game's total.
    m_count[SCROLL_TROPHIES] = m_commonTrophyShown[game];
    if (m_count[SCROLL_TROPHIES] > m_rows[SCROLL_TROPHIES]) {
        m_barPos[SCROLL_TROPHIES] = 0;
    }
    m_state = FRIENDS_COMPARE_DETAIL;
    // The index runs over the game's full trophy list, while the rows on the page count only the
    // listed ones. The game must be set before LoadTrophyIcon, which returns at once without it.
    m_trophyIconIndex = 0;
    m_trophyIconGame = game;
    LoadTrophyIcon();
}

void NuveloStateFriends::LoadGameIcon() {
    if (m_commonGames == nullptr) {
        return;
    }
    // Cached icons are taken in a run until one is missing. That one is requested and the loop
    // stops; the reply or the failure moves m_iconIndex on and calls this again.
    while (m_iconIndex >= 0 && m_iconIndex < m_commonCount) {
        if (!NuveloStateTrophy::LoadCachedIcon("Game", m_commonIds[m_iconIndex], m_commonGames[m_iconIndex].icon)) {
            m_sk_user->sendGetGameIcon(m_commonIds[m_iconIndex]);
            return;
        }
        ++m_iconIndex;
    }
}

void NuveloStateFriends::LoadTrophyIcon() {
    int const g = m_trophyIconGame;
    if (m_commonGames == nullptr || g < 0 || g >= m_commonCount) {
        return;
    }
    NuveloGameInfo& common = m_commonGames[g];
    NuveloGameInfo* mine = GetCommonGameInfo(m_myGames, m_myGameCount, m_commonIds[g]);
    NuveloGameInfo* theirs = GetCommonGameInfo(m_friendGames, m_friendGameCount, m_commonIds[g]);
    while (m_trophyIconIndex >= 0 && m_trophyIconIndex < m_commonTrophyTotal[g]) {
        TrophyInfo& trophy = common.trophyList[m_trophyIconIndex];
        bool const listed = (mine != nullptr && HasTheTrophy(mine->trophyList, mine->trophyCount, trophy.id)) ||
                            (theirs != nullptr && HasTheTrophy(theirs->trophyList, theirs->trophyCount, trophy.id));
        // Trophies that neither player has are not shown, so their icons are not downloaded either
        // and the index just passes them.
        if (listed) {
            if (!NuveloStateTrophy::LoadCachedIcon("Trophy", trophy.id, trophy.icon)) {
                m_sk_user->sendGetTrophyIcon(trophy.id);
                return;
            }
        }
        ++m_trophyIconIndex;
    }
}

void NuveloStateFriends::OnGameIcon(char* data, int length) {
    if (m_commonGames == nullptr || m_iconIndex < 0 || m_iconIndex >= m_commonCount) {
        return;
    }
    int start = 0;
    int iconLength = 0;
    // A reply in which no icon text is found stores nothing. The index still moves on, so the
    // entry is not requested over and over.
    if (data != nullptr && length > 0 && NuveloStateTrophy::GameIconText(data, length, start, iconLength)) {
        NuveloStateTrophy::StoreIcon(data + start, iconLength, "Game", m_commonIds[m_iconIndex],
                                     m_commonGames[m_iconIndex].icon);
    }
    ++m_iconIndex;
    LoadGameIcon();
}

void NuveloStateFriends::OnTrophyIcon(char* data, int length) {
    int const g = m_trophyIconGame;
    if (m_commonGames == nullptr || g < 0 || g >= m_commonCount || m_trophyIconIndex < 0 ||
        m_trophyIconIndex >= m_commonTrophyTotal[g]) {
        return;
    }
    // The text ends at the first zero byte or at the given length, whichever comes first. A null
    // pointer or a length of zero or less counts as empty.
    int const textLength =
        data != nullptr ? static_cast<int>(strnlen(data, static_cast<size_t>(length > 0 ? length : 0))) : 0;
    if (textLength > 0) {
        TrophyInfo& trophy = m_commonGames[g].trophyList[m_trophyIconIndex];
        NuveloStateTrophy::StoreIcon(data, textLength, "Trophy", trophy.id, trophy.icon);
    }
    ++m_trophyIconIndex;
    LoadTrophyIcon();
}

// ---- painting ----------------------------------------------------------------------------

namespace {
void Frame(NuveloStateHandler* handler, int frame, int x, int y) {
    // Draws nothing when the sprite sheet or the graphics object is not there, so the painters
    // need not test for it.
    CNuveloASprite* sprite = handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = handler->GetGraphics();
    if (sprite != nullptr && g != nullptr) {
        sprite->PaintFrame(g, frame, x, y, 0, 0, 0);
    }
}

void Flag(NuveloStateHandler* handler, int index, int x, int y) {
    CNuveloASprite* flags = handler->GetASprite(1);
    nuvelo::CNuveloGraphics* g = handler->GetGraphics();
    if (flags == nullptr || g == nullptr) {
        return;
    }
    // Flags are drawn at half size. The same point is given to the scaling and to the frame, and
    // EndScale must follow or later drawing would be scaled too.
    g->BeginScale(0.5f, 0.5f, x, y);
    flags->PaintFrame(g, index, x, y, 0, 0, 0);
    g->EndScale();
}

// The comparison pages' background, frame and title.
void ComparePage(NuveloStateHandler* handler, nuvelo::CNuveloGraphics* g) {
    Frame(handler, 0, 0, 0);
    Frame(handler, 2, 0, 0);
    if (CNuveloFont* title = handler->GetFont(2)) {
        title->DrawString(g, nuvelo::GetString(235, -1), 180, 27, 20);
    }
}

// "<earned>/<total>" of a player's trophies of a common game (none earned without its entry).
void DrawTrophyCount(CNuveloFont* font, nuvelo::CNuveloGraphics* g, NuveloGameInfo const* game, int total, int x,
                     int y, int anchor) {
    char text[20] = {};
    // A player with 3 trophies in a game of 20 gets "3/20". The earned number comes from that
    // player's entry, the total from the comparison.
    snprintf(text, sizeof text, "%d/%d", game != nullptr ? game->trophyCount : 0, total);
    font->DrawString(g, text, x, y, anchor);
}
}  // namespace

// The online state's words: 1 online, 2 on the chat, 3 in a game (named), 4 waiting for an
// answer to a friend request.
void NuveloStateFriends::PaintStateText(int state, char const* game, int x, int y, int width, int anchor) {
    CNuveloFont* font = m_handler->GetFont(3);
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (font == nullptr || g == nullptr) {
        return;
    }
    char text[kStatusSize] = {};
    switch (state) {
    case 1:
        snprintf(text, sizeof text, "%s", nuvelo::GetString(32, -1));
        break;
    case 2:
        snprintf(text, sizeof text, "%s", nuvelo::GetString(31, -1));
        break;
    case 3: {
        // The format is a text of the string tables holding one %s.
        char const* format = nuvelo::GetString(30, -1);
        char const* mark = strstr(format, "%s");
        // The translated text is split at its %s and put together by hand, not used as a format
        // string, so other percent signs in it do no harm. The part before the mark is printed by
        // length, as it has no terminator of its own.
        if (mark != nullptr) {
            snprintf(text, sizeof text, "%.*s%s%s", static_cast<int>(mark - format), format,
                     game != nullptr ? game : "", mark + 2);
        } else {
            snprintf(text, sizeof text, "%s", format);
        }
        break;
    }
    case 4:
        snprintf(text, sizeof text, "%s", nuvelo::GetString(187, -1));
        break;
    default:
        return;
    }
    // InitPage has to come first: the line count passed to DrawPage is read from the font for the
    // text just set.
    font->InitPage(text, width);
    font->DrawPage(g, text, x, y, anchor, font->GetLineCount());
}

void NuveloStateFriends::PaintList() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    CNuveloFont* title = m_handler->GetFont(1);
    CNuveloFont* nameFont = m_handler->GetFont(12);
    CNuveloFont* scoreFont = m_handler->GetFont(13);
    Frame(m_handler, 0, 0, 0);
    Frame(m_handler, 93, 1, -1);
    if (title != nullptr) {
        title->DrawString(g, nuvelo::GetString(29, -1), 65, 39, 6);
    }
    if (m_pickName == nullptr) {
        m_addMenu->Repaint(m_handler);
    }
    int const window = m_rows[0] * m_rowHeight[0];
    // Rows scrolled halfway out would otherwise be painted over the title. The clip is widened to
    // the whole 480 by 320 screen again after the loop.
    g->SetClip(0, m_top[0], 480, window);
    // The first row starts above the window by the scrolled distance. At offset 75 the rows start
    // at y -17, 33, 83 and so on.
    int y = m_top[0] - m_offset[0];
    for (int i = 0; i < m_count[0]; ++i, y += m_rowHeight[0]) {
        Frame(m_handler, 94, 0, y + m_rowHeight[0]);
        // Rows are painted from top to bottom, so the first one below the window ends the loop.
        if (y >= m_top[0] + window) {
            break;
        }
        if (y + m_rowHeight[0] < 0) {
            continue;
        }
        PaintAvatar(m_avatars[i], 100, y + 5, 46, 46);
        Flag(m_handler, CountryToIndex(const_cast<char*>(m_sk_userFriend->GetCountry(i))), 24, y + 6);
        double const reputation = m_sk_userFriend->GetReputation(i);
        for (int k = 0; k < 5; ++k) {
            // The comparison uses the fractional value, so a reputation of 2.5 lights three stars
            // here.
            Frame(m_handler, k < reputation ? 269 : 270, 5 + 15 * k, y + 35);
        }
        if (nameFont != nullptr) {
            nameFont->DrawString(g, m_sk_userFriend->GetName(i), 160, y + 40, 36, 110);
        }
        if (scoreFont != nullptr) {
            scoreFont->DrawNumber(g, m_sk_userFriend->GetTotalTrophyScore(i), 321, y + 40, 40);
        }
        Frame(m_handler, 268, 323, y + 18);
        int const state = m_sk_userFriend->GetState(i);
        if (state >= 1 && state <= 4) {
            Frame(m_handler, state == 2 || state == 3 ? 91 : 90, 437, y + 17);
            PaintStateText(state, m_sk_userFriend->GetCurrentGame(i), 390, y + 30, 88, 3);
        }
    }
    g->SetClip(0, 0, 480, 320);
    // Frame 152 shows that there are rows above and frame 154 that there are rows below. With
    // fewer friends than fit, the right-hand side of the second test is negative and nothing is
    // drawn.
    if (m_offset[0] > 0) {
        Frame(m_handler, 152, 0, 0);
    }
    if (m_offset[0] < m_rowHeight[0] * (m_count[0] - m_rows[0])) {
        Frame(m_handler, 154, 0, m_rowHeight[0] - 10);
    }
    NuveloState::Paint();
}

void NuveloStateFriends::PaintScrollBar(FriendScroll s) {
    if (m_count[s] <= m_rows[s]) {
        return;
    }
    Frame(m_handler, s == SCROLL_GAMES ? 282 : 283, 0, 0);
    // The handle is drawn 5 pixels inside the left and top edges of the square that
    // HandleEventList accepts as a grab. Moving one means moving the other.
    Frame(m_handler, 98, m_barX[s] - 5, m_top[s] + m_barPos[s] - 6);
}

void NuveloStateFriends::PaintDetail() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    Frame(m_handler, 0, 0, 0);
    Frame(m_handler, 80, 0, 0);
    if (ValidFriend(m_selFriend)) {
        int const i = m_selFriend;
        nuvelo::CGLImage* avatar = m_avatars[i];
        if (avatar != nullptr && avatar->IsNull()) {
            Frame(m_handler, 293, 22, 15);
        } else {
            PaintAvatar(avatar, 22, 15, 97, 97);
        }
        Flag(m_handler, CountryToIndex(const_cast<char*>(m_sk_userFriend->GetCountry(i))), 5, 98);
        CNuveloFont* font = m_handler->GetFont(0);
        if (font != nullptr) {
            font->DrawString(g, m_sk_userFriend->GetName(i), 134, 15, 20, 180);
        }
        // The cast cuts the fraction off, so a reputation of 2.5 lights two stars in this view.
        int const stars = static_cast<int>(m_sk_userFriend->GetReputation(i));
        for (int k = 0; k < 5; ++k) {
            Frame(m_handler, k < stars ? 81 : 82, 134 + 21 * k, 45);
        }
        if (font != nullptr) {
            font->DrawNumber(g, m_sk_userFriend->GetTotalTrophyScore(i), 134, 110, 36);
            // The symbol is placed after the number by the width the font reports, so this must
            // directly follow DrawNumber.
            Frame(m_handler, 79, font->GetStringSize() + 139, 85);
        }
        int const state = m_sk_userFriend->GetState(i);
        if (state >= 1 && state <= 4) {
            Frame(m_handler, state == 2 || state == 3 ? 91 : 90, 355, 55);
            PaintStateText(state, m_sk_userFriend->GetCurrentGame(i), 368, 90, 80, 17);
        }
    }
    m_detailMenu->Repaint(m_handler);
    NuveloState::Paint();
}

void NuveloStateFriends::PaintDelete() {
    PaintDetail();
    m_messageBox->Repaint(m_handler);
    m_confirmMenu->Repaint(m_handler);
}

void NuveloStateFriends::PaintEvaluate() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    PaintDetail();
    g->EndDraw2D();
    g->BeginDraw2D(320, 480);
    g->EnableTextureBlend(true);
    unsigned const colour = g->GetColor();
    // Black at about half opacity: the background frame painted with it dims the detail view. The
    // colour in use is saved above and restored right after, or the panel would be tinted as well.
    g->SetARGBColor(0x80000000u);
    Frame(m_handler, 0, 0, 0);
    g->SetARGBColor(colour);
    g->EnableTextureBlend(false);
    Frame(m_handler, 32, 0, 0);
    Frame(m_handler, 33, 0, 0);
    Frame(m_handler, 34, 0, 0);
    if (CNuveloFont* font = m_handler->GetFont(1)) {
        font->DrawString(g, nuvelo::GetString(167, -1), 200, 100, 3);
    }
    if (CNuveloFont* font = m_handler->GetFont(6)) {
        // These counts are read from the user object, which requested them when the stars were
        // pressed; the evaluation view opens once that request has succeeded.
        int const counts[2] = {m_sk_user->getUserGoodReputationCount(), m_sk_user->getUserBadReputationCount()};
        int const xs[2] = {182, 298};
        for (int k = 0; k < 2; ++k) {
            char text[32] = {};
            // The singular wording is for exactly 1; a count of 0 takes the plural text.
            snprintf(text, sizeof text, "%d %s", counts[k], nuvelo::GetString(counts[k] == 1 ? 170 : 171, -1));
            font->DrawString(g, text, xs[k], 220, 3);
        }
    }
}

void NuveloStateFriends::PaintCompare() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    CNuveloFont* names = m_handler->GetFont(11);
    CNuveloFont* heads = m_handler->GetFont(3);
    CNuveloFont* digits = m_handler->GetFont(6);
    ComparePage(m_handler, g);
    PaintAvatar(g_pAvatarImage, 40, 65, -1, -1);
    if (names != nullptr) {
        names->DrawString(g, m_sk_user->getUserName(), 120, 65, 20, 90);
        names->DrawNumber(g, m_sk_user->getTotalTrophy(), 120, 128, 36);
        Frame(m_handler, 268, names->GetStringSize() + 125, 105);
    }
    if (heads != nullptr) {
        heads->DrawString(g, nuvelo::GetString(156, -1), 85, 155, 33);
        heads->DrawString(g, nuvelo::GetString(157, -1), 170, 155, 33);
    }
    if (ValidFriend(m_selFriend)) {
        PaintAvatar(m_avatars[m_selFriend], 376, 65, -1, -1);
        if (names != nullptr) {
            names->DrawString(g, m_sk_userFriend->GetName(m_selFriend), 360, 65, 24, 90);
            names->DrawNumber(g, m_sk_userFriend->GetTotalTrophyScore(m_selFriend), 337, 128, 40);
        }
        Frame(m_handler, 268, 342, 105);
    }
    if (heads != nullptr) {
        heads->DrawString(g, nuvelo::GetString(157, -1), 290, 155, 33);
        heads->DrawString(g, nuvelo::GetString(156, -1), 375, 155, 33);
    }
    Frame(m_handler, 281, 0, 0);

    int const top = m_top[1];
    int const height = m_rowHeight[1];
    g->SetClip(0, top + 5, 480, 4 * height);
    // m_count[1] stays 0 until the comparison is complete, so no row is painted from half-filled
    // entries. The other two tests protect the arrays read in the loop.
    for (int i = 0; m_commonGames != nullptr && i < m_count[1] && i < m_commonCount; ++i) {
        int const y = top + 5 + i * height - m_offset[1];
        if (y + height < top || y > top + m_rows[1] * height) {
            continue;
        }
        NuveloGameInfo& common = m_commonGames[i];
        NuveloGameInfo* mine = GetCommonGameInfo(m_myGames, m_myGameCount, m_commonIds[i]);
        NuveloGameInfo* theirs = GetCommonGameInfo(m_friendGames, m_friendGameCount, m_commonIds[i]);
        if (i % 2 == 0) {
            Frame(m_handler, 191, 32, y);
        }
        if (common.icon != nullptr) {
            // Scales the 57-pixel icon down to 28 pixels, so that it fits a row 30 pixels high.
            float const scale = 28.0f / kGameIconSize;
            g->BeginScale(scale, scale, 220, y + 2);
            g->DrawRegion(common.icon, 0, 0, kGameIconSize, kGameIconSize, 1, 220, y + 2, 0);
            g->EndScale();
        } else {
            g->BeginScale(0.4375f, 0.4375f, 220, y + 2);
            // While the icon is missing, the frame counter cycles through eight pictures, 232 to
            // 239, as a waiting animation.
            Frame(m_handler, 232 + m_frameCount % 8, 220, y + 2);
            g->EndScale();
        }
        if (digits != nullptr) {
            // A player without an entry for this game is shown with 0.
            digits->DrawNumber(g, mine != nullptr ? mine->trophy : 0, 85, y + 8, 17);
            digits->DrawNumber(g, theirs != nullptr ? theirs->trophy : 0, 375, y + 8, 17);
            DrawTrophyCount(digits, g, mine, m_commonTrophyTotal[i], 170, y + 8, 17);
            DrawTrophyCount(digits, g, theirs, m_commonTrophyTotal[i], 290, y + 8, 17);
        }
    }
    g->SetClip(0, 0, 480, 320);
    PaintScrollBar(SCROLL_GAMES);
    NuveloState::Paint();
}

void NuveloStateFriends::PaintCompareDetail() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    int const gi = m_trophyIconGame;
    if (g == nullptr) {
        return;
    }
    CNuveloFont* gameFont = m_handler->GetFont(12);
    CNuveloFont* names = m_handler->GetFont(11);
    CNuveloFont* heads = m_handler->GetFont(3);
    CNuveloFont* digits = m_handler->GetFont(6);
    ComparePage(m_handler, g);
    // Without a valid game the page still gets its frame and the base class's painting, so the way
    // back stays visible.
    if (m_commonGames == nullptr || gi < 0 || gi >= m_commonCount) {
        NuveloState::Paint();
        return;
    }
    NuveloGameInfo& common = m_commonGames[gi];
    NuveloGameInfo* mine = GetCommonGameInfo(m_myGames, m_myGameCount, m_commonIds[gi]);
    NuveloGameInfo* theirs = GetCommonGameInfo(m_friendGames, m_friendGameCount, m_commonIds[gi]);
    if (common.icon != nullptr) {
        // The 57-pixel icon is enlarged to 64 pixels here.
        float const scale = 64.0f / kGameIconSize;
        g->BeginScale(scale, scale, 50, 40);
        g->EnableShadow(true);
        g->DrawRegion(common.icon, 0, 0, kGameIconSize, kGameIconSize, 1, 50, 40, 0);
        g->EnableShadow(false);
        g->EndScale();
    } else {
        Frame(m_handler, 232 + m_frameCount % 8, 57, 40);
    }
    if (gameFont != nullptr) {
        gameFont->DrawString(g, common.name, 130, 55, 20, 120);
    }
    if (names != nullptr) {
        names->DrawString(g, m_sk_user->getUserName(), 290, 55, 17, 80);
        if (ValidFriend(m_selFriend)) {
            names->DrawString(g, m_sk_userFriend->GetName(m_selFriend), 390, 55, 17, 80);
        }
    }
    if (heads != nullptr) {
        heads->DrawString(g, nuvelo::GetString(156, -1), 130, 115, 36);
        heads->DrawString(g, nuvelo::GetString(157, -1), 130, 95, 36);
    }
    int const total = m_commonTrophyTotal[gi];
    if (digits != nullptr) {
        digits->DrawNumber(g, mine != nullptr ? mine->trophy : 0, 290, 115, 33);
        digits->DrawNumber(g, theirs != nullptr ? theirs->trophy : 0, 390, 115, 33);
        DrawTrophyCount(digits, g, mine, total, 290, 95, 33);
        DrawTrophyCount(digits, g, theirs, total, 390, 95, 33);
    }
    Frame(m_handler, 280, 0, 0);

    int const top = m_top[2];
    int const height = m_rowHeight[2];
    g->SetClip(0, top, 480, 3 * height);
    // j walks the game's full trophy list, i counts the rows belonging to trophies that at least
    // one player has. If j is 0, 1, 2 and neither has trophy 1, trophy 2 becomes row 1.
    for (int j = 0, i = 0; j < total && i < m_count[2]; ++j) {
        TrophyInfo& trophy = common.trophyList[j];
        bool const a = mine != nullptr && HasTheTrophy(mine->trophyList, mine->trophyCount, trophy.id);
        bool const b = theirs != nullptr && HasTheTrophy(theirs->trophyList, theirs->trophyCount, trophy.id);
        if (!a && !b) {
            continue;
        }
        int const y = top + i * height - m_offset[2];
        // Rows outside the window are not drawn but still counted below, because the rows after
        // them take their position from i.
        if (y + height >= top && y <= top + 4 * height) {
            if (i % 2 == 0) {
                Frame(m_handler, 192, 32, y);
            }
            if (trophy.icon != nullptr) {
                // Five sixths of the 48-pixel icon is 40 pixels, which fits the row height of 48.
                float const scale = 5.0f / 6.0f;
                g->BeginScale(scale, scale, 70, y + 1);
                g->DrawRegion(trophy.icon, 0, 0, kTrophyIconSize, kTrophyIconSize, 1, 70, y + 1, 0);
                g->EndScale();
            } else {
                g->BeginScale(0.625f, 0.625f, 70, y + 1);
                Frame(m_handler, 232 + m_frameCount % 8, 70, y + 1);
                g->EndScale();
            }
            if (digits != nullptr && trophy.name != nullptr) {
                digits->DrawString(g, trophy.name, 110, y + 15, 20, 160);
            }
            // Frame 193 marks a trophy the player has and 194 one that is missing, with the own
            // column on the left and the friend's on the right.
            Frame(m_handler, a ? 193 : 194, 275, y + 5);
            Frame(m_handler, b ? 193 : 194, 370, y + 5);
        }
        ++i;
    }
    g->SetClip(0, 0, 480, 320);
    PaintScrollBar(SCROLL_TROPHIES);
    NuveloState::Paint();
}
