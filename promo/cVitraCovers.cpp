// The cover flow of the three cover pages: resting places, easing, drawing and the touches
// that drag and tap the covers.
#include <cstdlib>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/gfx/VitraTexture.h"
#include "promo/ui/WhatsNewViewController.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraUtils.h"

namespace {
// Zero counts as positive here; GetGamePosition returns before calling this with a difference of
// zero.
int Sign(int v) { return v < 0 ? -1 : 1; }
}

// Resting place of cover i relative to the current game, which sits at 0. The first neighbour is
// 120 away and further ones add 50 apiece: a difference of 1 gives 120, 3 gives 220, and -2 gives
// -170.
CGPoint cVitra::GetGamePosition(int i) {
    int const d = i - GetGameIndex();
    if (d == 0) return CGPoint(0, 0);
    return CGPoint(Sign(d) * (120 + 50 * (abs(d) - 1)), 0);
}

// Puts the covers straight at their resting values with no easing; AnimateCovers then eases from
// these towards targets built from the same angles and scales.
void cVitra::InitCoverStartPositions() {
    if (m_coverAngle == nullptr || m_coverScale == nullptr || m_coverBright == nullptr) return;
    int const current = GetGameIndex();
    int const n = GetGameCount();
    for (int i = 0; i < n && i < kMaxGames; ++i) {
        m_coverPos[i] = GetGamePosition(i);
        m_coverAngle[i] = i == current ? 0.0f : i < current ? 55.0f : -55.0f;
        m_coverScale[i] = i == current ? 1.3f : 1.0f;
        m_coverBright[i] = parabolic(static_cast<float>(abs(m_coverPos[i].x)), 480, 1, 0);
    }
}

void cVitra::AnimateCovers() {
    if (!m_drag) m_scrollOffset = static_cast<int>(blendDif(static_cast<float>(m_scrollOffset), 0));
    int const current = GetGameIndex();
    int const n = GetGameCount();
    // Moving ends once the finger has let go and the current cover is within 9 units of the
    // centre. The position tested is the one left by the previous call, since the loop below has
    // not run yet.
    if (m_currentState == kStateMoving && !m_drag && current >= 0 && current < kMaxGames &&
        abs(m_coverPos[current].x) <= 9) {
        m_scrollOffset = 0;
        setState(kStateMain);
    }
    if (m_coverAngle == nullptr || m_coverScale == nullptr || m_coverBright == nullptr) return;
    for (int i = 0; i < n && i < kMaxGames; ++i) {
        float const w = i == current ? 120.0f : 50.0f;
        // A dragged row leans with the finger, the current cover further than the rest: at an
        // offset of 25 it shifts by 120 * 0.5 / 5 = 12 and the others by 5. A positive offset
        // moves them left.
        float const shift = w * (static_cast<float>(m_scrollOffset) / 50.0f) / 5.0f;
        float const target = static_cast<float>(GetGamePosition(i).x) - shift;
        float const x = static_cast<float>(m_coverPos[i].x);
        m_coverPos[i].x = static_cast<int>(x - blendDif(x, target));
        m_coverPos[i].y = 0;
        m_coverBright[i] = parabolic(static_cast<float>(abs(m_coverPos[i].x) - 60), 480, 1, 0);
        float const angle = i == current ? 0.0f : i < current ? 55.0f : -55.0f;
        m_coverAngle[i] -= blendDif(m_coverAngle[i], angle);
        float const scale = i == current ? 1.3f : 1.0f;
        m_coverScale[i] -= blendDif(m_coverScale[i], scale);
    }
}

void cVitra::setOrientation() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // These two calls precede the frustum, so they act on its output: the picture shrinks to 0.6
    // and moves down by 0.6 * 1.05 = 0.63 of half the viewport height, about 151 of 480 pixels.
    glScalef(0.6f, 0.6f, 0.6f);
    glTranslatef(0.0f, -1.05f, 0.0f);
    // Bottom is 240 and top is -240, so y grows downwards, as in touch coordinates.
    glFrustumf(-160.0f, 160.0f, 240.0f, -240.0f, 410.0f, 620.0f);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, 320, 480);
}

void cVitra::paintCover(int i) {
    VitraGame** games = GetGameList();
    if (games[i] == nullptr || games[i]->GetSplash() == nullptr || m_coverAngle == nullptr) return;
    float brightness = m_coverBright[i];
    // The clamped copy keeps the factor below between 0.8 and 1.0, for example 0.9 at a brightness
    // of 0.5; the unclamped value is passed on as well.
    float const limited = brightness < 0 ? 0 : brightness > 1 ? 1 : brightness;
    games[i]->GetSplash()->paint(static_cast<float>(m_coverPos[i].x + 35), static_cast<float>(m_coverPos[i].y - 90),
                                 1.0f, m_coverScale[i] * 0.9f, m_coverAngle[i], 0.8f + 0.2f * limited, brightness,
                                 true);
}

void cVitra::paintCovers() {
    setOrientation();
    if (m_gameInfo != nullptr && m_currentView == m_gameInfo) return;
    if (m_currentView == nullptr) {
        paintBusy();
        return;
    }
    if (m_selectedPage != m_whatsNew &&
        m_selectedPage != m_bestSellers &&
        m_selectedPage != m_forYou) {
        return;
    }
    int const n = GetGameCount();
    if (n == 0) {
        paintBusy();
        return;
    }
    setOrientation();
    int const current = GetGameIndex();
    // Both sides are painted from the outside in and the current cover last, so a nearer cover
    // comes after the one it overlaps. With five covers and current 2 the order is 0, 1, 4, 3, 2.
    for (int i = 0; i < current && i < n; ++i) paintCover(i);
    for (int i = n - 1; i > current; --i) paintCover(i);
    if (current >= 0 && current < n) paintCover(current);
}

// Touches reach the catalogue only from the first finger, and only while it is open.
bool cVitra::takesTouches(int finger) const {
    // The touch methods use m_touches without a check of their own and rely on this test coming
    // first.
    return m_currentState != kStateClosed && m_currentState != kStateUnloading && m_touches != nullptr && finger == 0;
}

// A move (kind 1) or a release (kind 3) of the finger pressed before, handed on from where it
// was; false when no press came first.
bool cVitra::followTouch(int kind, int x, int y) {
    TouchPoint* point = m_touches->getTouchPoint(0);
    if (point->pressX < 1) return false;
    Touch touch;
    touch.position = CGPoint(x, y);
    // The stored point still holds the position before this event, because the callers record the
    // new one after this returns. Recording first would lose the distance that dragging is
    // measured by.
    touch.previous = CGPoint(point->x, point->y);
    touch.kind = kind;
    touch.count = 1;
    handleTouch(touch);
    return true;
}

void cVitra::touchPressed(int finger, int x, int y, int count) {
    if (!takesTouches(finger)) return;
    Touch touch;
    touch.position = touch.previous = CGPoint(x, y);
    touch.kind = 0;
    touch.count = count;
    handleTouch(touch);
    m_touches->touchPress(finger, x, y);
}

void cVitra::touchMoved(int finger, int x, int y) {
    if (!takesTouches(finger) || !followTouch(1, x, y)) return;
    m_touches->touchMove(finger, x, y);
}

void cVitra::touchReleased(int finger, int x, int y) {
    if (!takesTouches(finger) || !followTouch(3, x, y)) return;
    m_touches->touchRelease(finger, x, y);
}

void cVitra::handleTouch(Touch touch) {
    if (m_popupShown || (m_currentState != kStateMain && m_currentState != kStateMoving)) return;
    UIViewController* page = m_selectedPage;
    // Past this test the page is one of the three WhatsNewViewController pages, which is what
    // makes the cast in the release case valid.
    if (page != m_whatsNew &&
        page != m_bestSellers &&
        page != m_forYou) {
        return;
    }
    int const x = touch.position.x, y = touch.position.y;
    switch (touch.kind) {
    case 0:
        // A drag starts only from a press in the lower half of the 480-high screen; moves after a
        // higher press leave the offset alone.
        if (y >= 240) m_drag = true;
        break;
    case 1: {
        if (m_currentState != kStateMoving) setState(kStateMoving);
        if (m_drag) {
            int dx = x - touch.previous.x;
            if (dx < -50) dx = -50;
            if (dx > 50) dx = 50;
            m_scrollOffset -= dx;
        }
        // One event steps by one cover at most. From offset 0, a move of 30 to the left gives 30,
        // so the index goes up by one and 5 is left over. At either end of the list the offset is
        // dropped, so it cannot build up against the edge.
        if (abs(m_scrollOffset) > 24) {
            // This is a reference, so changing it changes the page's stored selection.
            int& index = GetCoverIndex();
            if (m_scrollOffset > 0) {
                if (index < GetGameCount() - 1) {
                    ++index;
                    m_scrollOffset -= 25;
                } else {
                    m_scrollOffset = 0;
                }
            } else {
                if (index >= 1) {
                    --index;
                    m_scrollOffset += 50;
                } else {
                    m_scrollOffset = 0;
                }
            }
        }
        break;
    }
    case 2:
        m_scrollOffset = 0;
        m_drag = false;
        break;
    case 3: {
        m_drag = false;
        // Measured from the last recorded position, not from the press, and horizontally only: 14
        // units is a tap, 15 is not.
        bool const tap = abs(touch.previous.x - x) < 15;
        if (m_currentState != kStateMain || !tap) {
            m_scrollOffset = 0;
            break;
        }
        VitraGame** games = GetGameList();
        int const n = GetGameCount();
        int const current = GetGameIndex();
        if (current < 0 || current >= n || games[current] == nullptr) break;
        auto hit = [&](int i) {
            return games[i] != nullptr && games[i]->GetSplash() != nullptr &&
                   games[i]->GetSplash()->pointInRect(static_cast<float>(x), static_cast<float>(y));
        };
        // The right side is tried from the nearest cover outwards, then the current one, then the
        // left side. The first hit wins, so a point inside both the current cover and a right-hand
        // one selects the latter.
        for (int i = current + 1; i < n; ++i) {
            if (hit(i)) {
                GetCoverIndex() = i;
                setState(kStateMoving);
                return;
            }
        }
        if (hit(current)) {
            // A tap on the current cover opens its game page, while a tap on another cover just
            // brings it to the centre. With no current view the tap is used up and nothing opens.
            if (touch.count == 1 && m_currentView != nullptr) {
                static_cast<WhatsNewViewController*>(page)->openGameInformation();
            }
            return;
        }
        for (int i = current - 1; i >= 0; --i) {
            if (hit(i)) {
                GetCoverIndex() = i;
                setState(kStateMoving);
                return;
            }
        }
        m_scrollOffset = 0;
        break;
    }
    default: break;
    }
}
