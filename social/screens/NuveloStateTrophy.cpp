/*
 * Shows the player's games as a row of 3D pages, each with icon, score and a scrolling grid of
 * trophies. The first UpdateAnimation with a game to show starts a chain of requests: game icons,
 * the player's trophy lists, the games' full lists, then the icons of earned trophies. Send notes
 * the request that is out; its reply moves a saved index on and sends the next. HandleEventView
 * turns touches into changes of m_offset and of each game's scroll and selection, which PaintCover
 * reads when it draws a page.
 */
#include "social/screens/NuveloStateTrophy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/GLDispatch.h"
#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloGameInfo.h"
#include "social/screens/NuveloTrophyInfo.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

namespace {
const int kReqGameIcon = 90;
const int kReqUserTrophies = 87;
const int kReqGameTrophies = 86;
const int kReqTrophyIcon = 84;

const int kMaxTrophyValue = 2000;  // what a game's trophies are worth at most
const int kGameIconSize = 57;
const int kTrophyIconSize = 48;
const int kCacheNameSize = 32;

void PaintFrame(NuveloStateHandler* handler, int frame, int x, int y) {
    CNuveloASprite* sprite = handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = handler->GetGraphics();
    if (sprite != nullptr && g != nullptr) {
        sprite->PaintFrame(g, frame, x, y, 0, 0, 0);
    }
}

TrophyInfo* FindTrophy(TrophyInfo* list, int count, int id) {
    for (int i = 0; list != nullptr && i < count; ++i) {
        if (list[i].id == id) {
            return &list[i];
        }
    }
    return nullptr;
}
}  // namespace

NuveloStateTrophy::NuveloStateTrophy(NuveloStateHandler* handler)
    : NuveloState(handler, true),
      m_pressX(0),
      m_bSideways(false),
      m_dragX(0),
      m_offset(0),
      m_bThumbDrag(false),
      m_lastY(0),
      m_bGridDrag(false),
      m_gridScroll(nullptr),
      m_currentGame(0),
      m_selectedTrophy(nullptr),
      m_bTapPending(false),
      m_playerGames(nullptr),
      m_gameTrophies(nullptr),
      m_listIndex(0),
      m_iconIndex(0),
      m_trophyIconIndex(0),
      m_bLoadingStarted(false),
      m_gameCount(0),
      m_pendingRequest(0),
      m_pendingArgument(0) {
    EnableGo(false);
    if (NuveloMenuItem* back = m_menu != nullptr ? m_menu->GetItemById(0) : nullptr) {
        back->SetTitle("");
    }
    // The arrays are sized once from this count, and one index means the same game in all four.
    // Without a user the count is 0, the arrays stay null and UpdateAnimation does not start the
    // chain, so Send can count on m_sk_user.
    m_gameCount = m_sk_user != nullptr ? m_sk_user->getNumberUserGameList() : 0;
    if (m_gameCount < 0) {
        m_gameCount = 0;
    }
    if (m_gameCount > 0) {
        m_gridScroll = new int[m_gameCount]();
        m_selectedTrophy = new int[m_gameCount]();
        m_playerGames = new NuveloGameInfo[m_gameCount];
        m_gameTrophies = new NuveloGameInfo[m_gameCount];
    }
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    for (int i = 0; i < m_gameCount; ++i) {
        m_playerGames[i].SetFromUserGame(m_sk_user, i);
    }
}

NuveloStateTrophy::~NuveloStateTrophy() {
    delete[] m_gridScroll;
    delete[] m_selectedTrophy;
    delete[] m_playerGames;
    delete[] m_gameTrophies;
}

TrophyInfo* NuveloStateTrophy::processTrophyList(char* text, int length, int& count) {
    return ::processTrophyList(text, length, count);
}

bool NuveloStateTrophy::HasTheTrophy(TrophyInfo* list, int count, int id) {
    return ::HasTheTrophy(list, count, id) != 0;
}

// On success the caller owns both the picture and the decoded bytes, which StoreIcon writes to the
// cache and then frees. On failure both are already freed, bytes is null and byteCount 0, so a
// delete[] by the caller does no harm.
nuvelo::CGLImage* NuveloStateTrophy::DecodeIcon(char const* text, int length, char*& bytes, int& byteCount) {
    bytes = nullptr;
    byteCount = 0;
    if (text == nullptr || length <= 0) {
        return nullptr;
    }
    base64_decode(text, length, bytes, byteCount);
    if (bytes == nullptr || byteCount <= 0) {
        delete[] bytes;
        bytes = nullptr;
        byteCount = 0;
        return nullptr;
    }
    // Bytes that are no picture are neither shown nor cached: the icon is asked for again on
    // the next visit.
    nuvelo::CGLImage* image = new nuvelo::CGLImage(bytes, byteCount);
    if (image->GetWidth() == 0) {
        delete image;
        delete[] bytes;
        bytes = nullptr;
        byteCount = 0;
        return nullptr;
    }
    return image;
}

bool NuveloStateTrophy::GameIconText(char const* reply, int length, int& start, int& iconLength) {
    start = 2;
    iconLength = 0;
    if (reply == nullptr || length <= 2) {
        return false;
    }
    int field = 0;
    int fourthLength = 0;
    for (int i = 0; i < length && reply[i] != '\0'; ++i) {
        if (reply[i] == '|') {
            ++field;
        } else if (field == 3) {
            ++fourthLength;
        }
    }
    // The 5 stands for three separators and the two one-character fields. Of "1|QUJD|5|ab", 11
    // characters long, the fourth field takes 2, which leaves 11 - 5 - 2 = 4 for the icon,
    // starting at 2. A result that is not positive, or would run past the end of the reply, is
    // refused.
    iconLength = length - 5 - fourthLength;
    if (iconLength <= 0 || iconLength > length - start) {
        iconLength = 0;
        return false;
    }
    return true;
}

int NuveloStateTrophy::GetPageLines(int game) {
    if (!ValidGame(game)) {
        return 0;
    }
    return (m_gameTrophies[game].trophyCount + kGridColumns - 1) / kGridColumns;
}

int NuveloStateTrophy::GetGridScroll(int game) const {
    return ValidGame(game) ? m_gridScroll[game] : 0;
}

int NuveloStateTrophy::GetSelectedTrophy(int game) const {
    return ValidGame(game) ? m_selectedTrophy[game] : -1;
}

// Game 0 in the middle, odd games at negative positions, even ones at positive positions.
int NuveloStateTrophy::GameAtPosition(int position) const {
    // Positions -2 to 2 give games 3, 1, 0, 2 and 4, so the row grows on both sides in turn.
    // HandleEventView repeats this formula when a page comes to rest; the two must agree, or
    // touches would act on another game than the one in the middle.
    int game = position >= 0 ? 2 * position : -2 * position - 1;
    return ValidGame(game) ? game : -1;
}

// ---- loading chain ----------------------------------------------------------------------

void NuveloStateTrophy::Send(int request, int argument) {
    // Noted before the request goes out: OnRequestSuccess takes a reply as the chain's own only
    // when its number equals m_pendingRequest, and SwitchState sends the same pair again.
    m_pendingRequest = request;
    m_pendingArgument = argument;
    switch (request) {
    case kReqGameIcon:
        m_sk_user->sendGetGameIcon(argument);
        break;
    case kReqUserTrophies:
        m_sk_user->sendGetUserGameTrophyList(argument, m_sk_user->getUserName());
        break;
    case kReqGameTrophies:
        m_sk_user->sendGetGameTrophyList(argument);
        break;
    case kReqTrophyIcon:
        m_sk_user->sendGetTrophyIcon(argument);
        break;
    default:
        m_pendingRequest = 0;
        break;
    }
}

bool NuveloStateTrophy::LoadCachedIcon(char const* kind, int id, nuvelo::CGLImage*& icon) {
    char name[kCacheNameSize];
    // StoreIcon builds the same name, such as Game-12.png, and both formats must change together
    // or cached icons are not found. The longest name, Trophy- with an eleven-character number and
    // .png, is 22 characters and fits kCacheNameSize.
    snprintf(name, sizeof name, "%s-%d.png", kind, id);
    char* data = nullptr;
    int length = 0;
    if (!LoadFileFromLocal(name, data, length)) {
        return false;
    }
    delete icon;
    icon = new nuvelo::CGLImage(data, length);
    delete[] data;
    return true;
}

void NuveloStateTrophy::StoreIcon(char const* text, int length, char const* kind, int id, nuvelo::CGLImage*& icon) {
    char* bytes = nullptr;
    int byteCount = 0;
    nuvelo::CGLImage* decoded = DecodeIcon(text, length, bytes, byteCount);
    if (decoded != nullptr) {
        delete icon;
        icon = decoded;
        char name[kCacheNameSize];
        snprintf(name, sizeof name, "%s-%d.png", kind, id);
        SaveFileToLocal(name, bytes, byteCount);
    }
    delete[] bytes;
}

void NuveloStateTrophy::LoadGameIcon() {
    if (m_gameCount <= 0) {
        return;
    }
    while (m_iconIndex < m_gameCount) {
        NuveloGameInfo& game = m_playerGames[m_iconIndex];
        if (!LoadCachedIcon("Game", game.pid, game.icon)) {
            Send(kReqGameIcon, game.pid);
            return;
        }
        ++m_iconIndex;
    }
    // m_iconIndex serves twice, for the game icons here and later for the trophy icons, so it must
    // return to 0 before the chain goes on to the lists.
    m_iconIndex = 0;
    m_listIndex = 0;
    Send(kReqUserTrophies, m_playerGames[0].pid);
}

void NuveloStateTrophy::LoadCurTrophyIcon() {
    // Walks the trophies the player has earned, game by game, and resumes at the two saved indices
    // after each reply. Icons found in the cache are passed without waiting, and so is a game
    // without trophies. Raising m_iconIndex also lets PaintCover show the grid on that game's page
    // when it is at the side.
    while (m_iconIndex < m_gameCount) {
        NuveloGameInfo& game = m_playerGames[m_iconIndex];
        while (m_trophyIconIndex < game.trophyCount) {
            TrophyInfo& trophy = game.trophyList[m_trophyIconIndex];
            if (!LoadCachedIcon("Trophy", trophy.id, trophy.icon)) {
                Send(kReqTrophyIcon, trophy.id);
                return;
            }
            ++m_trophyIconIndex;
        }
        ++m_iconIndex;
        m_trophyIconIndex = 0;
    }
    m_pendingRequest = 0;  // every icon is in
}

void NuveloStateTrophy::RequestTrophyLists(int request) {
    // Called when the list for m_listIndex is in. Two games give requests 87, 87, 86, 86 and then
    // the trophy icons; those come last because LoadCurTrophyIcon walks the stored user lists.
    ++m_listIndex;
    if (m_listIndex < m_gameCount) {
        Send(request, m_playerGames[m_listIndex].pid);
        return;
    }
    m_listIndex = 0;
    if (request == kReqUserTrophies) {
        Send(kReqGameTrophies, m_playerGames[0].pid);
    } else {
        m_pendingRequest = 0;
        LoadCurTrophyIcon();
    }
}

// Reply 90: "a|<Base64>|c|d": the icon is the second field when the first and third are
// one character long; its length is what the other fields leave of the reply.
void NuveloStateTrophy::OnGameIcon(char* data, int length) {
    if (!ValidGame(m_iconIndex)) {
        return;
    }
    NuveloGameInfo& game = m_playerGames[m_iconIndex];
    int start = 0;
    int iconLength = 0;
    if (GameIconText(data, length, start, iconLength)) {
        StoreIcon(data + start, iconLength, "Game", game.pid, game.icon);
    }
    ++m_iconIndex;
    LoadGameIcon();
}

void NuveloStateTrophy::OnTrophyIcon(char* data, int length) {
    if (!ValidGame(m_iconIndex)) {
        return;
    }
    NuveloGameInfo& game = m_playerGames[m_iconIndex];
    if (m_trophyIconIndex < game.trophyCount) {
        TrophyInfo& trophy = game.trophyList[m_trophyIconIndex];
        int const textLength = data != nullptr ? static_cast<int>(strnlen(data, static_cast<size_t>(length > 0 ? length : 0))) : 0;
        StoreIcon(data, textLength, "Trophy", trophy.id, trophy.icon);
    }
    ++m_trophyIconIndex;
    LoadCurTrophyIcon();
}

void NuveloStateTrophy::OnRequestSuccess(int request, char* data, int length) {
    if (request == 0 || request != m_pendingRequest) {
        NuveloState::OnRequestSuccess(request, data, length);
        return;
    }
    // Cleared before the handler runs, since the handler may send the next request and set it
    // again; clearing it afterwards would make that request's reply look foreign.
    m_pendingRequest = 0;
    switch (request) {
    case kReqGameIcon:
        SKN_DEBUG_OUT("[NuveloStateTrophy] Get game icon OK!\n");
        OnGameIcon(data, length);
        break;
    case kReqUserTrophies: {
        SKN_DEBUG_OUT("[NuveloStateTrophy] Get user game trophy list OK!\n");
        int count = 0;
        TrophyInfo* list = processTrophyList(data, length, count);
        m_playerGames[m_listIndex].SetTrophyList(list, count);
        RequestTrophyLists(kReqUserTrophies);
        break;
    }
    case kReqGameTrophies: {
        SKN_DEBUG_OUT("[NuveloStateTrophy] Get game trophy list OK!\n");
        int count = 0;
        TrophyInfo* list = processTrophyList(data, length, count);
        m_gameTrophies[m_listIndex].SetTrophyList(list, count);
        RequestTrophyLists(kReqGameTrophies);
        break;
    }
    case kReqTrophyIcon:
        SKN_DEBUG_OUT("[NuveloStateTrophy] Get trophy icon OK!\n");
        OnTrophyIcon(data, length);
        break;
    default:
        break;
    }
}

void NuveloStateTrophy::OnRequestFailure(int request, int code) {
    // A lost connection reports request 0: it ends the request the chain waits for.
    int const failed = request == 0 ? m_pendingRequest : request;
    if (failed == 0 || failed != m_pendingRequest) {
        NuveloState::OnRequestFailure(request, code);
        return;
    }
    m_pendingRequest = 0;
    SKN_DEBUG_OUT("[NuveloStateTrophy] Request %d failed: %d\n", failed, code);
    // A lost icon costs just that icon: the index moves on as it would after a reply. A lost user
    // list ends the chain, and since m_pendingRequest is 0 by now, SwitchState does not revive it.
    switch (failed) {
    case kReqGameIcon:
        ++m_iconIndex;
        LoadGameIcon();
        break;
    case kReqTrophyIcon:
        ++m_trophyIconIndex;
        LoadCurTrophyIcon();
        break;
    case kReqUserTrophies:
        break;  // the chain ends: the pages show what has arrived
    default:
        NuveloState::OnRequestFailure(request, code);
        return;
    }
    // The chain has used request 0 to step on, but the base class still has to hear of it; the
    // default case has told it already and returns before this.
    if (request == 0) {
        NuveloState::OnRequestFailure(request, code);
    }
}

// A popup pushed over the screen cancels the request the chain waits for: ask again.
void NuveloStateTrophy::SwitchState() {
    if (m_pendingRequest != 0) {
        // The indices have not moved, so the reply to the repeated request lands in the place the
        // cancelled one was meant for.
        Send(m_pendingRequest, m_pendingArgument);
    }
}

void NuveloStateTrophy::UpdateAnimation() {
    if (m_gameCount >= 1 && !m_bLoadingStarted) {
        m_bLoadingStarted = true;
        LoadGameIcon();
    }
    NuveloState::UpdateAnimation();
}

// ---- touches ----------------------------------------------------------------------------

bool NuveloStateTrophy::HandleEvent(nuvelo::_event event) {
    return HandleEventView(event);
}

int NuveloStateTrophy::ThumbOffset(int game) {
    // span is the height of the rows beyond the visible part. The scroll is 0 or negative, so a
    // scroll of -span gives 134 and half of that 67. A grid that fits gives 0, which also keeps
    // span from being a zero divisor.
    int const span = kCellSize * GetPageLines(game) - kGridHeight;
    return span > 0 ? (GetGridScroll(game) * -134) / span : 0;
}

void NuveloStateTrophy::ClampGridScroll(int game) {
    if (!ValidGame(game)) {
        return;
    }
    // Two rows stay in view, so five rows may scroll up by three cells. With fewer than two rows
    // lowest is positive and the first test raises scroll too far; the second brings it back to 0,
    // so their order matters.
    int const lowest = (2 - GetPageLines(game)) * kCellSize;
    int& scroll = m_gridScroll[game];
    if (scroll < lowest) {
        scroll = lowest;
    }
    if (scroll > 0) {
        scroll = 0;
    }
}

bool NuveloStateTrophy::HandleEventView(nuvelo::_event event) {
    nuvelo::_TouchPoint const point = {event.x, event.y};
    int const game = m_currentGame;
    if (event.phase == nuvelo::_event::kPressed) {
        nuvelo::_TouchRect upper, lowerRight;
        upper.Set(0, 0, 480, 250);
        lowerRight.Set(70, 250, 410, 70);
        if (upper.Contain(point) || lowerRight.Contain(point)) {
            m_pressX = event.x;
            m_lastY = event.y;
            m_bTapPending = true;
            return true;
        }
        return NuveloState::HandleEvent(event);
    }
    if (event.phase == nuvelo::_event::kHeld) {
        if (m_bTapPending) {
            int const dx = event.x - m_pressX;
            int const dy = event.y - m_lastY;
            // The first movement of 3 pixels or more fixes the gesture until the finger lifts.
            // More sideways than up or down turns pages; otherwise the point pressed, not the
            // point reached, decides between thumb and grid, and a grid of two rows or fewer does
            // not scroll.
            if (abs(dx) >= 3 || abs(dy) >= 3) {
                m_bTapPending = false;
                int const rows = GetPageLines(game);
                if (abs(dy) < abs(dx)) {
                    m_bSideways = true;
                } else if (rows > 2) {
                    nuvelo::_TouchRect thumb, grid;
                    thumb.Set(375, static_cast<short>(121 + ThumbOffset(game)), 30, 30);
                    grid.Set(80, 130, 300, 150);
                    nuvelo::_TouchPoint const press = {m_pressX, m_lastY};
                    if (thumb.Contain(press)) {
                        m_bThumbDrag = true;
                    } else if (grid.Contain(press)) {
                        m_bGridDrag = true;
                    }
                }
            }
        }
        if (m_bSideways) {
            m_dragX = event.x - m_pressX;
        } else if (m_bThumbDrag && ValidGame(game)) {
            int const span = kCellSize * GetPageLines(game) - kGridHeight;
            // The thumb follows the finger's absolute place: y 136 gives 0 and y 270 gives -span,
            // the reverse of ThumbOffset. The grid drag below adds steps instead and so has to
            // update m_lastY.
            m_gridScroll[game] = static_cast<int>(((136 - event.y) * span) / 134.0);
            ClampGridScroll(game);
        } else if (m_bGridDrag && ValidGame(game)) {
            m_gridScroll[game] += event.y - m_lastY;
            m_lastY = event.y;
            ClampGridScroll(game);
        }
        return NuveloState::HandleEvent(event);
    }
    if (event.phase == nuvelo::_event::kReleased) {
        if (m_bTapPending) {
            m_bTapPending = false;
            if (ValidGame(game)) {
                bool const inGrid = event.x >= 91 && event.x <= 399 && event.y >= 131 && event.y <= 279;
                // The scroll is 0 or negative, so subtracting it finds the row under the finger in
                // the scrolled grid. A tap outside the grid stores -1, no selection. The number
                // may lie past the last trophy; PaintCover checks it before use. The 4 has to
                // equal kGridColumns, by which the cells are painted.
                m_selectedTrophy[game] =
                    inGrid ? 4 * ((event.y - m_gridScroll[game] - 130) / kCellSize) + (event.x - 90) / kCellSize : -1;
            }
        } else if (m_bGridDrag || m_bThumbDrag) {
            m_bGridDrag = false;
            m_bThumbDrag = false;
        } else if (m_bSideways) {
            m_bSideways = false;
            int const moved = m_offset + m_dragX;
            // Rounds to the nearest whole page. Integer division cuts towards zero, so the
            // rounding is done on the absolute value and the sign is put back; a pull of -0.6
            // pages thus becomes -1, as 0.6 becomes 1.
            int const magnitude = (abs(moved) + kPageSpacing / 2) / kPageSpacing * kPageSpacing;
            m_offset = moved < 0 ? -magnitude : magnitude;
            // The ends follow from the numbering in GameAtPosition: four games occupy positions -2
            // to 1, five games -2 to 2.
            int const lowest = -(m_gameCount / 2) * kPageSpacing;
            int const highest = ((m_gameCount - 1) / 2) * kPageSpacing;
            if (m_offset < lowest) {
                m_offset = lowest;
            }
            if (m_offset > highest) {
                m_offset = highest;
            }
            m_dragX = 0;
            m_pressX = event.x;
            int const k = m_offset / kPageSpacing;
            m_currentGame = k >= 0 ? 2 * k : -2 * k - 1;
            return true;
        }
        return NuveloState::HandleEvent(event);
    }
    return NuveloState::HandleEvent(event);
}

// ---- painting ---------------------------------------------------------------------------

void NuveloStateTrophy::Paint() {
    m_handler->ClearScreen();
    PaintFrame(m_handler, 0, 0, 0);
    // far pages first, the centre page on top
    static const int kSlots[] = {-3, 3, -2, 2, -1, 1, 0};
    for (int slot : kSlots) {
        PaintCover(slot);
    }
    if (nuvelo::CNuveloGraphics* g = m_handler->GetGraphics()) {
        g->SetClip(0, 0, 480, 320);
    }
    NuveloState::Paint();
}

void NuveloStateTrophy::PaintWaiting(int x, int y, float scale) {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    g->BeginScaleIn3D(scale, scale, x, y);
    PaintFrame(m_handler, 232 + m_frameCount % 8, x, y);
    g->EndScaleIn3D();
}

void NuveloStateTrophy::PaintCover(int slot) {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    int const p = m_offset + m_dragX;
    // Splits the offset into the nearest page c and a remainder r of at most half a page: three
    // quarters of a page becomes page 1 and minus a quarter. / and % cut towards zero, so both
    // signs need their own correction.
    int c = p / kPageSpacing;
    int r = p % kPageSpacing;
    if (r < -kPageSpacing / 2) {
        c -= 1;
        r += kPageSpacing;
    } else if (r > kPageSpacing / 2) {
        c += 1;
        r -= kPageSpacing;
    }
    int const game = GameAtPosition(c + slot);
    if (game < 0) {
        return;
    }
    NuveloGameInfo& info = m_playerGames[game];
    NuveloGameInfo& all = m_gameTrophies[game];
    // r shifts all slots alike. A higher slot has a smaller x, so a drag to the right, which
    // raises x, brings higher positions to the centre.
    int const x = r - kPageSpacing * slot;
    // The page's contents are placed from b, which slides against x: -163 at the centre, -326 at x
    // = 400 and 0 at x = -400.
    int const b = static_cast<int>((163 * x) / -400.0 - 163.0);

    // From here to EndDraw3D there is no return, so the two calls stay paired; an early exit added
    // between them would break that.
    g->BeginDraw3D();
    g_gl.Translatef(static_cast<float>(x), static_cast<float>(-160 - abs(x) / 20),
                    static_cast<float>(abs(x) / 1.5 + 415.68));
    g->SetClip(b, 0, 480, 320);
    PaintFrame(m_handler, 147, b, 20);

    if (info.icon == nullptr) {
        PaintWaiting(b + 8, 30, 0.890625f);
    } else {
        g->DrawRegion(info.icon, 0, 0, kGameIconSize, kGameIconSize, 0, b + 8, 30, 0);
    }
    if (CNuveloFont* font = m_handler->GetFont(1)) {
        font->DrawString(g, info.name, b + 95, 35, 20, 100);
    }
    if (CNuveloFont* font = m_handler->GetFont(13)) {
        int const x0 = b + 298;
        // Built from the right edge: the maximum, then the slash, then the score. Each width is
        // read from the font before the next text replaces it, so the calls must keep this order.
        font->DrawNumber(g, kMaxTrophyValue, x0, 37, 24);
        int const totalWidth = font->GetStringSize();
        font->DrawString(g, "/", x0 - totalWidth, 37, 24);
        font->UpdateStringSize("/");
        int const slashWidth = font->GetStringSize();
        font->DrawNumber(g, info.trophy, x0 - totalWidth - slashWidth, 37, 24);
    }
    PaintFrame(m_handler, 268, b + 301, 29);

    int const selected = m_selectedTrophy[game];
    // Covers a list that has not arrived, no selection, and a tap on a place past the last trophy.
    if (all.trophyList != nullptr && selected >= 0 && selected < all.trophyCount) {
        TrophyInfo& trophy = all.trophyList[selected];
        if (CNuveloFont* font = m_handler->GetFont(5)) {
            font->UpdateStringSize(trophy.name);
            if (font->GetStringSize() < 191) {
                font->DrawString(g, trophy.name, b + 72, 70, 20);
            } else {
                font->DrawScrollString(g, trophy.name, b + 72, 70, 190);
            }
        }
        if (CNuveloFont* font = m_handler->GetFont(13)) {
            font->DrawNumber(g, trophy.score, b + 298, 72, 24);
        }
        PaintFrame(m_handler, 268, b + 301, 64);
        if (CNuveloFont* font = m_handler->GetFont(3)) {
            font->InitPage(trophy.desc, 315);
            font->DrawPage(g, trophy.desc, b + 10, 106, 6, 2);
        }
        g->SetClip(b, 130, 480, kGridHeight);
        PaintFrame(m_handler, 148, b + 14 + kCellSize * (selected % kGridColumns),
                   kCellSize * (selected / kGridColumns) + m_gridScroll[game] + 138);
    }

    // Side pages get their grid once the chain has loaded their icons.
    if (slot == 0 || game < m_iconIndex) {
        g->SetClip(b, 130, 480, kGridHeight);
        for (int t = 0; t < all.trophyCount; ++t) {
            int const cellX = b + 8 + kCellSize * (t % kGridColumns);
            int const cellY = kCellSize * (t / kGridColumns) + m_gridScroll[game];
            // The cells come from the game's full list, their look from the player's: a trophy not
            // earned shows frame 258, an earned one its icon, or the waiting picture while it has
            // none.
            TrophyInfo* earned = FindTrophy(info.trophyList, info.trophyCount, all.trophyList[t].id);
            if (earned == nullptr) {
                PaintFrame(m_handler, 258, cellX + 10, cellY + 143);
            } else if (earned->icon != nullptr) {
                g->DrawRegion(earned->icon, 0, 0, kTrophyIconSize, kTrophyIconSize, 0, cellX + 13, cellY + 143, 0);
            } else {
                PaintWaiting(cellX + 13, cellY + 143, 0.75f);
            }
        }
        // More than two full rows is the same case as rows > 2 in HandleEventView, so the thumb is
        // drawn when it can be dragged.
        if (all.trophyCount > 2 * kGridColumns) {
            PaintFrame(m_handler, 149, b + 308, 132);
            PaintFrame(m_handler, 98, b + 302, 126 + ThumbOffset(game));
        }
        g->SetClip(0, 0, 480, 320);  // the whole screen again
    }
    g->EndDraw3D();
}
