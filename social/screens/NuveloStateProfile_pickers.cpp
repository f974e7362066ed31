// The profile's avatar and country pickers: one paged grid of two rows on a strip that the
// finger drags, snapping to a page when let go, arrows and dots, and a picked item flying to
// the preview spot. Also the avatar catalogue: the avatar list, its cached pictures and the
// downloads of missing ones, one at a time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateProfile.h"
#include "social/shell/NuveloMessageBox.h"

namespace {

const int kPreviewX = 28;
const int kPreviewY = 18;
const float kAvatarPreviewScale = 53.0f / 64.0f;
const float kFlagPreviewHeight = 53.0f;
const int kSnapStep = 20;
const int kDownloadRetries = 3;

nuvelo::_TouchRect MakeRect(int x, int y, int w, int h) {
    nuvelo::_TouchRect r;
    r.Set(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
    return r;
}

const nuvelo::_TouchRect kLeftArrow = MakeRect(25, 145, 20, 40);
const nuvelo::_TouchRect kRightArrow = MakeRect(433, 145, 20, 40);

bool Inside(nuvelo::_TouchRect const& r, nuvelo::_event const& e) {
    return r.Contain(nuvelo::_TouchPoint{e.x, e.y});
}

}  // namespace

// Both openers call this, so a picker opens without a drag, a held arrow or a flight left over
// from the last one. m_flyTarget is -1 when no item is flying or growing; otherwise it holds the
// avatar index plus one in the avatar picker but the plain index in the country picker, and
// UpdatePicker and the paint methods convert accordingly.
void NuveloStateProfile::ClearPickerAnimation() {
    m_drag = false;
    m_moved = false;
    m_flying = false;
    m_growing = false;
    m_flyTarget = -1;
    m_scale = 0.0f;
    m_leftArrowHeld = false;
    m_rightArrowHeld = false;
    m_tap = false;
    m_stillFrames = 0;
    m_velocity = 0;
}

void NuveloStateProfile::PageDown() {
    if (m_page < m_pageCount - 1) {
        ++m_page;
    }
}

void NuveloStateProfile::PageUp() {
    if (m_page > 0) {
        --m_page;
    }
}

// Items fill the strip column by column, two to a column: p / 2 is the column and p % 2 the row.
// Each page of ten adds one more spacing, which makes the distance between pages equal to
// m_pageWidth: p = 10 lies 76 * 5 + 20 = 400 right of p = 0. At m_scrollX = -400 item 13 is at 60
// - 400 + 456 + 20 = 136, the second column.
int NuveloStateProfile::AvatarItemX(int p) const {
    return m_listX + m_scrollX + (m_itemSize + m_itemSpacing) * (p / 2) + m_itemSpacing * (p / 10);
}

// The same layout with pages of eight: four columns of 96 plus three extra spacings of 18 give 384
// + 54 = 438, the m_pageWidth set by OpenCountryPicker. Change one without the other and the pages
// no longer stop flush with the grid.
int NuveloStateProfile::CountryItemX(int p) const {
    return m_listX + m_scrollX + (m_itemSize + m_itemSpacing) * (p / 2) + 3 * m_itemSpacing * (p / 8);
}

// ---- opening

void NuveloStateProfile::InitSelAvatarData() {
    // m_selection counts from one and 0 means no avatar, while m_chosenAvatar counts from zero
    // with -1 for none. m_itemCount is one above the avatar count for the same reason:
    // HandleEventSelAvatar compares the one-based number with it.
    m_selection = m_chosenAvatar + 1;
    CopyBounded(m_pickedAvatarId, sizeof(m_pickedAvatarId), m_avatarId);
    m_itemCount = m_avatarCount + 1;
    m_itemSize = 56;
    m_itemSpacing = 20;
    m_itemsPerPage = 10;
    m_pageCount = (m_itemCount + 9) / 10;
    // Five columns of 56 with 20 between them are 360 wide, so the grid starts at (480 - 360) / 2
    // = 60. m_pageWidth is 400, the visible width plus two spacings, which keeps the next page's
    // first column out of view while the strip rests.
    m_viewWidth = (m_itemSize + m_itemSpacing) * 5 - m_itemSpacing;
    m_pageWidth = (m_itemSize + m_itemSpacing) * 5 + m_itemSpacing;
    m_totalWidth = m_pageCount * m_pageWidth;
    m_listX = (480 - m_viewWidth) / 2;
    m_listY = 101;
    m_page = 0;
    m_scrollX = 0;
    m_lastScrollX = 0;
    m_touchX = 0;
    m_dotsX = (486 - 15 * m_pageCount) / 2;
    m_dotsY = 255;
    m_baseScale = static_cast<float>(m_itemSize) / 64.0f;
    ClearPickerAnimation();
    m_subState = PROFILE_AVATAR;
}

void NuveloStateProfile::OpenCountryPicker() {
    m_selection = m_country;
    m_itemCount = kCountryCount;
    m_itemSize = 78;
    m_itemSpacing = 18;
    m_itemsPerPage = 8;
    m_pageCount = (kCountryCount + 7) / 8;
    m_viewWidth = (m_itemSize + m_itemSpacing) * 4 - m_itemSpacing;
    m_pageWidth = (m_itemSize + m_itemSpacing) * 4 + 3 * m_itemSpacing;
    m_totalWidth = m_pageCount * m_pageWidth;
    m_listX = (480 - m_viewWidth) / 2;
    m_listY = 101;
    m_page = 0;
    m_scrollX = 0;
    m_lastScrollX = 0;
    m_touchX = 0;
    m_dotsX = (486 - 15 * m_pageCount) / 2;
    m_dotsY = 255;
    m_baseScale = 1.0f;
    ClearPickerAnimation();
    m_subState = PROFILE_COUNTRY;
}

void NuveloStateProfile::OnAvatarList() {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Load avatar info list OK!\n");
    auto find = [this]() {
        int found = -1;
        for (int i = 0; i < m_sk_user->getNumberAvatarList(); ++i) {
            if (nuvelo::SKN_API_STRICMP(m_sk_user->getUserAvatarId(i), m_avatarId, -1) == 0) {
                found = i;
            }
        }
        return found;
    };
    int found = find();
    // When the id held by this screen is not in the list, the one held by the user object is taken
    // over and tried instead. If that fails too, m_chosenAvatar keeps its old value unless the
    // list is now too short for it.
    if (found < 0) {
        CopyBounded(m_avatarId, sizeof(m_avatarId), m_sk_user->getAvatarId());
        found = find();
    }
    if (found >= 0) {
        m_chosenAvatar = found;
    }
    // Must come before InitSelAvatarData, which works out the pages from the m_avatarCount set
    // here, and before CheckAvatarList, which walks the new picture array.
    LoadAvatarListFromLocal();
    if (m_chosenAvatar >= m_avatarCount) {
        m_chosenAvatar = -1;   // chosen from a longer list: that entry is gone
    }
    InitSelAvatarData();
    CheckAvatarList();
}

void NuveloStateProfile::LoadAvatarListFromLocal() {
    // The old pictures are freed with the old m_avatarCount, so the count may change only after
    // this loop.
    if (m_avatarPictures != nullptr) {
        for (int i = 0; i < m_avatarCount; ++i) {
            delete m_avatarPictures[i];
        }
        delete[] m_avatarPictures;
        m_avatarPictures = nullptr;
    }
    m_avatarCount = m_sk_user->getNumberAvatarList();
    if (m_avatarCount < 0) {
        m_avatarCount = 0;
    }
    m_downloadIndex = -1;
    m_downloadFailures = 0;
    if (m_avatarCount == 0) {
        return;
    }
    // The trailing parentheses set the entries to null. A null entry means that the picture is
    // still to come: CheckAvatarList asks for it, and a tap on it is ignored.
    m_avatarPictures = new nuvelo::CGLImage*[static_cast<size_t>(m_avatarCount)]();
    for (int i = 0; i < m_avatarCount; ++i) {
        m_avatarPictures[i] = LoadPicFromLocal(m_sk_user->getUserAvatarId(i));
    }
}

// Asks for the first picture still missing and returns; OnAvatarPicture fills the entry and calls
// this again, so the downloads follow one another. True means that no gap is left. The failure
// count belongs to one index and starts afresh when another one becomes the first gap.
bool NuveloStateProfile::CheckAvatarList() {
    for (int i = 0; i < m_avatarCount; ++i) {
        if (m_avatarPictures[i] == nullptr) {
            if (i != m_downloadIndex) {
                m_downloadFailures = 0;
            }
            m_sk_user->sendDownloadAvatar(m_sk_user->getUserAvatarId(i));
            m_downloadIndex = i;
            return false;
        }
    }
    return true;
}

// A picture reply: the first character, then the PNG as Base64. No data gives the
// placeholder; bytes that are no picture give it too and are not cached.
void NuveloStateProfile::OnAvatarPicture(char* payload, int length) {
    nuvelo::SKN_DEBUG_OUT("[NuveloStateProfile] Download avatar data OK!\n");
    int index = m_downloadIndex;
    if (index >= 0 && index < m_avatarCount && m_avatarPictures[index] == nullptr) {
        nuvelo::CGLImage* picture = nullptr;
        if (payload != nullptr && length > 1) {
            char* bytes = nullptr;
            int size = 0;
            // The decoded bytes belong to this method: they build the picture, are then stored as
            // the cached file, and are freed after both.
            base64_decode(payload + 1, length - 1, bytes, size);
            if (bytes != nullptr && size > 0) {
                picture = new nuvelo::CGLImage(bytes, size);
                if (picture->GLName() == 0) {
                    delete picture;
                    picture = nullptr;
                } else {
                    SavePicToLocal(m_sk_user->getUserAvatarId(index), bytes, size);
                }
            }
            delete[] bytes;
        }
        m_avatarPictures[index] = picture != nullptr ? picture : LoadPicFromLocal(nullptr);
    }
    CheckAvatarList();
}

// A failed picture download is asked again at once; the third failure in a row of the same
// picture gives it the placeholder, so a picture the service cannot send is not asked for
// without end.
void NuveloStateProfile::OnAvatarPictureFailed() {
    int index = m_downloadIndex;
    if (index < 0 || index >= m_avatarCount || m_avatarPictures[index] != nullptr) {
        return;
    }
    // The first two failures leave the entry null, so CheckAvatarList picks the same index again
    // and keeps the count. The third fills the entry, and the next call moves on to another
    // picture.
    if (++m_downloadFailures >= kDownloadRetries) {
        m_avatarPictures[index] = LoadPicFromLocal(nullptr);
        m_downloadFailures = 0;
    }
}

// ---- per frame

void NuveloStateProfile::UpdatePicker() {
    if (m_drag) {
        // While a finger drags, each frame notes how far the strip moved as m_velocity and counts
        // the frames in a row in which it moved by 2 or less; PickerDragRelease reads both.
        m_velocity = m_scrollX - m_lastScrollX;
        m_lastScrollX = m_scrollX;
        m_stillFrames = (m_velocity >= -2 && m_velocity <= 2) ? m_stillFrames + 1 : 0;
    } else {
        // t is the way left to the current page. A strip still moving fast keeps its own speed, a
        // slow one goes 20 a frame towards the page, and when less than a step is left it lands
        // exactly. After an arrow, an avatar page of 400 takes 20 steps; a country page of 438
        // takes 21 and then the last 18. The exact landing matters, because the arrows respond
        // only while m_scrollX is a multiple of m_pageWidth.
        int t = -m_pageWidth * m_page - m_scrollX;
        int step = m_velocity;
        if (m_velocity >= -2 && m_velocity <= 2) {
            step = t > 0 ? kSnapStep : -kSnapStep;
        }
        if (abs(t) < abs(step)) {
            m_scrollX += t;
            m_velocity = 0;
        } else {
            m_scrollX += step;
            if (m_scrollX > 0) {
                m_scrollX = 0;
                m_velocity = 0;
            } else if (m_scrollX < m_pageWidth - m_totalWidth) {
                m_scrollX = m_pageWidth - m_totalWidth;
                m_velocity = 0;
            }
        }
    }
    bool avatars = m_subState == PROFILE_AVATAR;
    if (m_flying) {
        // Each frame covers a third of the way, and the flight ends once less than a third is
        // left. m_flyDx must not be 0: no distance is below 0, so the flight would not end. The
        // grids start at x 60 and 57, clear of the preview's 28.
        float third = m_flyDx / 3.0f;
        if (fabsf(m_flyX - static_cast<float>(kPreviewX)) < third) {
            m_flying = false;
            if (avatars) {
                m_selection = m_flyTarget;
                char const* id = m_sk_user->getUserAvatarId(m_selection - 1);
                CopyBounded(m_pickedAvatarId, sizeof(m_pickedAvatarId), id);
            } else {
                m_selection = m_flyTarget + 1;
            }
            // The item now grows back in its grid place, from 0 by 0.1 a frame: nine frames reach
            // an avatar's 0.875. m_flyTarget stays set until then, so the item cannot be picked
            // again meanwhile.
            m_growing = true;
            m_scale = 0.0f;
        } else {
            m_flyX += m_flyX < kPreviewX ? third : -third;
            m_flyY -= m_flyDy / 3.0f;
            float target = avatars ? kAvatarPreviewScale : kFlagPreviewHeight / static_cast<float>(m_itemSize);
            m_scale += (target - m_baseScale) / 3.0f;
        }
    }
    if (m_growing) {
        m_scale += 0.1f;
        if (m_scale - m_baseScale >= 0.0f) {
            m_growing = false;
            m_flyTarget = -1;
        }
    }
}

// ---- touches

// The page a released drag turns to: far enough off its page when the finger had come to
// rest, else the way the strip was still moving. True when the strip was moved (the release
// then picks nothing).
bool NuveloStateProfile::PickerDragRelease() {
    m_drag = false;
    // d is positive when the strip was pulled left of its page. A finger at rest must have pulled
    // it more than half the visible width, 180 for avatars and 183 for countries; a moving one
    // turns the page after any distance, if it still moves the same way.
    int d = -m_pageWidth * m_page - m_scrollX;
    if (m_stillFrames > 0) {
        if (d > m_viewWidth / 2) {
            PageDown();
        } else if (d < -(m_viewWidth / 2)) {
            PageUp();
        }
    } else if (d > 0 && m_velocity < 0) {
        PageDown();
    } else if (d < 0 && m_velocity > 0) {
        PageUp();
    }
    if (m_moved) {
        m_moved = false;
        m_tap = false;
        return true;
    }
    return false;
}

// The strip follows a dragging finger, inside its ends; a real move stops any pick in flight.
void NuveloStateProfile::PickerDragTo(int x) {
    // dx is the step since the last event, so m_touchX has to follow on every call. A step of one
    // pixel moves the strip without counting as a move, which lets a slightly trembling finger
    // still pick an item. With three avatar pages the strip stays between -800 and 0.
    int dx = x - m_touchX;
    m_scrollX += dx;
    if (m_scrollX > 0) m_scrollX = 0;
    if (m_scrollX < m_pageWidth - m_totalWidth) m_scrollX = m_pageWidth - m_totalWidth;
    if (abs(dx) > 1) {
        m_moved = true;
        m_flying = false;
        m_growing = false;
        m_stillFrames = 0;
        m_flyTarget = -1;
    }
    m_touchX = x;
}

// A held page arrow turns the page when the finger lifts.
void NuveloStateProfile::PickerArrowsReleased() {
    if (m_leftArrowHeld) {
        PageUp();
        m_leftArrowHeld = false;
    }
    if (m_rightArrowHeld) {
        PageDown();
        m_rightArrowHeld = false;
    }
}

// The picked item flies from its place in the grid (column, top y) to the preview.
void NuveloStateProfile::StartPickFlight(int target, int column, int y) {
    m_flyTarget = target;
    m_flyX = static_cast<float>(m_listX + column * (m_itemSize + m_itemSpacing));
    m_flyY = static_cast<float>(y);
    // Distances are kept without sign; UpdatePicker adds the direction, and for y it simply
    // subtracts, since the preview at 18 lies above the grid at 101.
    m_flyDx = static_cast<float>(abs(kPreviewX - static_cast<int>(m_flyX)));
    m_flyDy = static_cast<float>(abs(kPreviewY - static_cast<int>(m_flyY)));
    m_scale = m_baseScale;
    m_flying = true;
    m_growing = false;
}

bool NuveloStateProfile::HandleEventSelAvatar(nuvelo::_event event) {
    // Page arrows answer when the strip lies exactly on a page, so a press halfway through a turn
    // does not start another.
    bool resting = m_pageWidth > 0 && m_scrollX % m_pageWidth == 0;
    switch (event.phase) {
    case nuvelo::_event::kPressed:
        if (Inside(MakeRect(m_listX, m_listY - 10, m_viewWidth, 2 * (m_itemSize + 10)), event)) {
            m_touchX = event.x;
            m_drag = true;
            // A press in the gap between items still starts a drag, but m_tap stays false and its
            // release picks nothing.
            m_tap = (event.y - m_listY) % (m_itemSize + 5) <= m_itemSize &&
                    (event.x - m_listX) % (m_itemSize + m_itemSpacing) <= m_itemSize;
            return true;
        }
        if (resting && m_page > 0 && Inside(kLeftArrow, event)) {
            m_leftArrowHeld = true;
            return true;
        }
        if (resting && !m_leftArrowHeld && m_page < m_pageCount - 1 && Inside(kRightArrow, event)) {
            m_rightArrowHeld = true;
            return true;
        }
        return NuveloState::HandleEvent(event);
    case nuvelo::_event::kHeld:
        if (m_drag) {
            // Restarts the measure at each event, so the m_velocity read by the next frame is the
            // last event's step alone. The country picker leaves this out and gets the movement
            // since the previous frame.
            m_lastScrollX = m_scrollX;
            PickerDragTo(event.x);
            return true;
        }
        if (m_leftArrowHeld && !Inside(kLeftArrow, event)) {
            m_leftArrowHeld = false;
            return true;
        }
        if (m_rightArrowHeld && !Inside(kRightArrow, event)) {
            m_rightArrowHeld = false;
            return true;
        }
        return NuveloState::HandleEvent(event);
    case nuvelo::_event::kReleased: {
        if (!m_drag) {
            PickerArrowsReleased();
            return NuveloState::HandleEvent(event);
        }
        if (PickerDragRelease()) {
            return false;
        }
        if (!m_tap) {
            return true;
        }
        m_tap = false;
        int row = (event.y - m_listY) / (m_itemSize + 5);
        int column = (event.x - m_listX) / (m_itemSize + m_itemSpacing);
        // Division rounds towards zero, so a finger up to 75 pixels left of the grid would still
        // give column 0; the separate test of event.x catches it.
        if (row < 0 || row > 1 || column < 0 || column > 4 || event.x < m_listX) {
            return true;   // a finger that crept out of the grid in small steps
        }
        // Page 1, column 2, lower row gives p = 10 + 4 + 1 = 15 and s = 16. The tests below drop
        // places past the end of the list, the item already in flight and pictures not yet there.
        int p = m_page * m_itemsPerPage + 2 * column + row;
        int s = p + 1;
        if (s >= m_itemCount || s == m_flyTarget || GetAvatarPicture(p) == nullptr) {
            return true;
        }
        int state = m_sk_user->getUserAvatarState(p);
        if (state == 1 || state == 2) {
            ShowError(nuvelo::GetString(state == 1 ? 212 : 213, -1), PROFILE_AVATAR);
            return true;
        }
        StartPickFlight(s, column, m_listY + (m_itemSize + 10) * ((s - 1) % 2));
        return true;
    }
    default:
        return NuveloState::HandleEvent(event);
    }
}

bool NuveloStateProfile::HandleEventSelCountry(nuvelo::_event event) {
    bool resting = m_pageWidth > 0 && m_scrollX % m_pageWidth == 0;
    nuvelo::_TouchRect grid = MakeRect(m_listX, m_listY, m_viewWidth, 2 * m_itemSize);
    switch (event.phase) {
    case nuvelo::_event::kPressed:
        if (Inside(grid, event)) {
            m_touchX = event.x;
            m_drag = true;
            return true;
        }
        if (resting && m_page > 0 && Inside(kLeftArrow, event)) {
            m_leftArrowHeld = true;
        } else if (resting && !m_leftArrowHeld && m_page < m_pageCount - 1 && Inside(kRightArrow, event)) {
            m_rightArrowHeld = true;
        }
        return NuveloState::HandleEvent(event);
    case nuvelo::_event::kHeld:
        if (m_drag) {
            PickerDragTo(event.x);
            return true;
        }
        if (m_leftArrowHeld && !Inside(kLeftArrow, event)) {
            m_leftArrowHeld = false;
        }
        if (m_rightArrowHeld && !Inside(kRightArrow, event)) {
            m_rightArrowHeld = false;
        }
        return NuveloState::HandleEvent(event);
    case nuvelo::_event::kReleased: {
        if (!m_drag) {
            PickerArrowsReleased();
            return NuveloState::HandleEvent(event);
        }
        if (PickerDragRelease()) {
            return false;
        }
        // Gaps between flags count as part of the flag to their left here, and the finger must
        // still be inside the grid when it lifts.
        if (!Inside(grid, event)) {
            return true;
        }
        int row = (event.y - m_listY) / m_itemSize;
        int column = (event.x - m_listX) / (m_itemSize + m_itemSpacing);
        int k = m_page * m_itemsPerPage + 2 * column + row;
        if (k < kCountryCount && k != m_flyTarget) {
            StartPickFlight(k, column, m_listY + m_itemSize * (k % 2));
        }
        return true;
    }
    default:
        return NuveloState::HandleEvent(event);
    }
}

// Back and Go of the bottom menu while a picker is open. A pick still in flight is not taken.
void NuveloStateProfile::PickerMenuItem(int id) {
    if (id != 0 && id != 1) {
        return;
    }
    // Go copies the picker's choice to the profile's own fields, while Back leaves them alone. An
    // avatar selection of 0 becomes -1, no avatar, again.
    if (id == 1) {
        if (m_subState == PROFILE_AVATAR) {
            m_chosenAvatar = m_selection - 1;
            CopyBounded(m_avatarId, sizeof(m_avatarId), m_pickedAvatarId);
        } else {
            m_country = m_selection;
        }
    }
    m_subState = PROFILE_MAIN;
}

// ---- drawing

void NuveloStateProfile::PaintListAvatar(int index, int x, int y, int w, int h) {
    if (index < 0 || index >= m_avatarCount) {
        return;
    }
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    // Pictures are 64 pixels square; 56 / 64 shrinks them to the grid. Callers pass -1 where they
    // have set a scale themselves, so that a second one is not applied on top. The state mark is
    // painted inside the same scale and shrinks with its picture.
    bool scaled = w > 0 && h > 0;
    if (scaled) {
        g->BeginScale(static_cast<float>(w) / 64.0f, static_cast<float>(h) / 64.0f, x, y);
    }
    PaintAvatar(m_avatarPictures[index], x, y, -1, -1);
    int state = m_sk_user->getUserAvatarState(index);
    if (CNuveloASprite* menu = m_handler->GetASprite(0)) {
        if (state == 1) {
            menu->PaintFrame(g, 278, x, y, 0, 0, 0);
        } else if (state == 2) {
            menu->PaintFrame(g, 277, x, y, 0, 0, 0);
        }
    }
    if (scaled) {
        g->EndScale();
    }
}

void NuveloStateProfile::PaintPageDotsAndArrows() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    // Lifts the clip that the grid set; the flying item and the arrows are painted after this call
    // and reach outside the grid.
    g->SetClip(0, 0, 480, 320);
    if (menu == nullptr) {
        return;
    }
    for (int q = 0; q < m_pageCount; ++q) {
        menu->PaintFrame(g, q == m_page ? 13 : 12, m_dotsX + 15 * q, m_dotsY, 0, 0, 0);
    }
}

void NuveloStateProfile::PaintSelAvatar() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    if (g == nullptr || menu == nullptr) {
        return;
    }
    PaintPage(true, 2, 236);
    PaintAvatar(m_selection >= 1 ? GetAvatarPicture(m_selection - 1) : g_pAvatarImage, kPreviewX, kPreviewY, 53,
                53);
    if (m_selection >= 0) {
        if (CNuveloFont* font = m_handler->GetFont(6)) {
            font->DrawString(g, m_sk_user->getUserName(), 88, 60, 20);
        }
    }
    g->SetClip(m_listX - 8, m_listY - 10, m_viewWidth + 10, 170);
    for (int p = 0; p < m_avatarCount; ++p) {
        int x = AvatarItemX(p);
        int y = m_listY + (m_itemSize + 10) * (p % 2);
        if (x + m_itemSize < m_listX || x >= m_listX + m_viewWidth) {
            continue;
        }
        if (p + 1 == m_flyTarget) {
            if (m_growing) {
                g->BeginScale(m_scale, m_scale, x + m_itemSize / 2, y + m_itemSize / 2);
                // The cell's middle is at x + 28; starting 4 earlier puts the middle of a 64 pixel
                // picture on the same point, so it grows about the cell's centre.
                PaintListAvatar(p, x - 4, y - 4, -1, -1);
                g->EndScale();
            }
            continue;
        }
        PaintListAvatar(p, x, y, m_itemSize, m_itemSize);
    }
    PaintPageDotsAndArrows();
    if (m_flying) {
        int fx = static_cast<int>(m_flyX);
        int fy = static_cast<int>(m_flyY);
        g->BeginScale(m_scale, m_scale, fx, fy);
        PaintListAvatar(m_flyTarget - 1, fx, fy, -1, -1);
        g->EndScale();
    }
    if (m_page > 0) {
        menu->PaintFrame(g, m_leftArrowHeld ? 5 : 4, 0, 0, 0, 0, 0);
    }
    if (m_page < m_pageCount - 1) {
        menu->PaintFrame(g, m_rightArrowHeld ? 7 : 6, 0, 0, 0, 0, 0);
    }
    NuveloState::Paint();
}

void NuveloStateProfile::PaintSelCountry() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    if (g == nullptr || menu == nullptr) {
        return;
    }
    CNuveloASprite* flags = m_handler->GetASprite(1);
    PaintPage(true, 2, 237);
    if (flags != nullptr) {
        g->BeginScale(54.0f / 78.0f, 36.0f / 53.0f, kPreviewX, kPreviewY);
        flags->PaintFrame(g, m_selection, kPreviewX, kPreviewY, 0, 0, 0);
        g->EndScale();
    }
    if (m_selection > 0) {
        if (CNuveloFont* font = m_handler->GetFont(6)) {
            font->DrawString(g, nuvelo::GetString(m_selection + 51, -1), 28, 60, 20);
        }
    }
    g->SetClip(m_listX, m_listY, m_viewWidth, 2 * m_itemSize);
    for (int k = 0; k < kCountryCount && flags != nullptr; ++k) {
        int x = CountryItemX(k);
        int y = m_listY + m_itemSize * (k % 2);
        if (x + m_itemSize < m_listX || x > m_listX + m_viewWidth) {
            continue;
        }
        if (k == m_flyTarget) {
            if (m_growing) {
                g->BeginScale(m_scale, m_scale, x + m_itemSize / 2, y + m_itemSize / 2);
                flags->PaintFrame(g, k + 1, x, y, 0, 0, 0);
                g->EndScale();
            }
            continue;
        }
        flags->PaintFrame(g, k + 1, x, y, 0, 0, 0);
    }
    PaintPageDotsAndArrows();
    // Painted after the grid and with the clip lifted, since the flag travels over the other items
    // up to the preview.
    if (m_flying && flags != nullptr) {
        int fx = static_cast<int>(m_flyX);
        int fy = static_cast<int>(m_flyY);
        g->BeginScale(m_scale, m_scale, fx, fy);
        flags->PaintFrame(g, m_flyTarget + 1, fx, fy, 0, 0, 0);
        g->EndScale();
    }
    if (m_page > 0) {
        menu->PaintFrame(g, m_leftArrowHeld ? 5 : 4, 0, 0, 0, 0, 0);
    }
    if (m_page < m_pageCount - 1) {
        menu->PaintFrame(g, m_rightArrowHeld ? 7 : 6, 0, 0, 0, 0, 0);
    }
    NuveloState::Paint();
}
