/*
 * Turns one finger on a HUD touch area into stick output: a push with distance, angle and
 * direction sector, or a drag for looking around. SetProperties binds the joystick to an area and
 * its home point; ProcessJoystick then picks a finger through TakeFinger or KeepFinger and
 * computes the outputs from the game's touch slots. Home is where the stick is drawn, while the
 * centre is where a new finger was first seen. RenderJoystick moves base and knob home for
 * drawing, and the next update with a finger sets both again. The touchBegan group is a separate
 * ring input that writes the same m_delta.
 */
#include "game/CInputJoystick.h"

#include "engine/Math.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"

// ProcessJoystick uses entry 0 as the dead zone and entry 2 as the cap of the push. Area 21 is a
// push stick that takes the wider camera table.
const float CInputJoystick::k_joy_dist_mc[3] = {5.0f, 24.0f, 40.0f};
const float CInputJoystick::k_joy_dist_cam[3] = {5.0f, 30.0f, 50.0f};

namespace {
// Nine angles for eight sectors, because ClassifyDirection reads the entry after the sector it
// tests.
const float k_anglesDefault[] = {0, 45, 90, 135, 180, 225, 270, 315, 360};
const int k_directions8[] = {0, 1, 2, 3, 4, 5, 6, 7};
// Uneven sectors for low cover. Under the rule in ClassifyDirection up ends at 101 degrees and
// left at 191, so 95 gives direction 2 and 120 gives 4.
const float k_anglesLowCover[] = {70, 90, 110, 270, 360};
const int k_directions4[] = {0, 2, 4, 6};
const int kCameraZoneArea = 38;
const int kEdgeScrollArea = 39;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
}  // namespace

CInputJoystick::CInputJoystick(Main* game, int, int, int area, bool visible)
    : m_width(0), m_height(0), m_direction(0), m_touchIdx(-1), m_dragged(false), m_active(false),
      m_visible(false), m_shown(true), m_hideTime(-1), m_angle(0.0f), m_distance(0.0f),
      m_distances(k_joy_dist_mc), m_alpha(1.0f), m_flags(0), m_homeX(0), m_homeY(0), m_game(game),
      m_centerX(0), m_centerY(0), m_touchAreaId(-1) {
    m_lastTouch.Set(-1, -1);
    m_delta.Set(0, 0);
    m_scrollSpeed.Set(2, 2);
    m_ringStart.Set(0, 0);
    m_ringCurrent.Set(0, 0);
    m_ringPrev.Set(0, 0);
    SetProperties(area, visible);
    ResetJoystick();
}

// A negative area leaves home, size and flags as they were and only resets the stick. The blocking
// bits of m_flags survive a new binding; only FLAG_LOOK is set or cleared here.
void CInputJoystick::SetProperties(int area, bool visible) {
    m_visible = visible;
    m_touchAreaId = area;
    if (area >= 0) {
        GUILevel* hud = m_game ? m_game->GetGuiLevel(SCREEN_HUD) : nullptr;
        int x = hud ? hud->GetInitialParamValue(area, GUILevel::PARAM_X) : 0;
        int y = hud ? hud->GetInitialParamValue(area, GUILevel::PARAM_Y) : 0;
        int w = hud ? hud->GetInitialParamValue(area, GUILevel::PARAM_W) : 0;
        int h = hud ? hud->GetInitialParamValue(area, GUILevel::PARAM_H) : 0;
        if (m_game && m_game->m_leftHanded) {
            // Mirrors the area across the 480 pixel wide screen: x 20 with width 100 becomes 360.
            // The input is the initial layout value, so repeated calls give the same place instead
            // of flipping back.
            x = 480 - (x + w);
            if (hud) hud->SetParamValue(area, GUILevel::PARAM_X, x);
        }
        m_centerX = m_homeX = x + w / 2;
        m_centerY = m_homeY = y + h / 2;
        if (area == kCameraZoneArea || area == 19) {
            m_flags |= FLAG_LOOK;
            m_distances = k_joy_dist_cam;
        } else {
            m_flags &= ~FLAG_LOOK;
            m_distances = area == 21 ? k_joy_dist_cam : k_joy_dist_mc;
        }
        m_width = w;
        m_height = h;
    }
    ResetJoystick();
}

// Drops the finger and puts base and knob on the current centre. m_direction, home and the shown
// state are kept.
void CInputJoystick::ResetJoystick() {
    m_angle = 0.0f;
    m_touchIdx = -1;
    m_active = false;
    m_distance = 0.0f;
    m_pos.Set(m_centerX, m_centerY, 0);
    m_knob.Set(m_centerX, m_centerY, 0);
    m_delta.Set(0, 0);
    m_lastTouch.Set(-1, -1);
    m_scrollSpeed.Set(2, 2);
    m_dragged = false;
}

void CInputJoystick::Show() {
    m_shown = true;
    m_hideTime = -1;
}

// Zero or more starts a countdown that ProcessJoystick runs, during which the stick still works.
// Hide(100) with frames of 33 msec leaves 67, 34 and 1, and the fourth update hides it.
void CInputJoystick::Hide(int ms) {
    m_hideTime = ms;
    if (ms < 0) m_shown = false;
}

// Moves home towards the point by the given percentage, held inside the 480 x 320 screen. Centre,
// base and knob shift by the same clamped step, so the knob keeps its offset from the base.
void CInputJoystick::SetPos(GLTvec3D* point, int percent) {
    if (point == nullptr) return;
    int x = Clamp(Math::InterpolateInt(m_homeX, point->x, percent), 0, 480);
    int y = Clamp(Math::InterpolateInt(m_homeY, point->y, percent), 0, 320);
    int dx = x - m_homeX, dy = y - m_homeY;
    m_homeX = x;
    m_homeY = y;
    m_centerX += dx;
    m_centerY += dy;
    m_pos.x += dx;
    m_pos.y += dy;
    m_knob.x += dx;
    m_knob.y += dy;
    if (m_lastTouch.x != -1 || m_lastTouch.y != -1) {  // (-1, -1) stays "no point"
        m_lastTouch.x += dx;
        m_lastTouch.y += dy;
    }
}

// Borders lie halfway between neighbouring table angles, and each sector reaches one degree past
// its upper border. With the default table sector 1 spans 22.5 to 68.5, so 60 gives 1, while 23
// lies in two sectors and the lower one wins, giving 0. The caller must bring the angle into
// 0..360 first.
int CInputJoystick::ClassifyDirection(float angle, float const* a, int const* directions, int n) {
    float h = a[0] / 2.0f;
    if (angle > a[n - 1] + h || angle <= h + 1.0f) return directions[0];
    for (int i = 0; i < n; ++i) {
        float lower = i == 0 ? a[0] - h : a[i] - (a[i] - a[i - 1]) / 2.0f;
        float upper = a[i] + (a[i + 1] - a[i]) / 2.0f + 1.0f;
        if (lower <= angle && angle <= upper) return directions[i];
    }
    return -1;
}

// Forgets the finger and lets the knob glide back, covering part of the way to the base on each
// update without a finger.
void CInputJoystick::ReleaseFinger() {
    m_touchIdx = -1;
    m_lastTouch.Set(-1, -1);
    m_scrollSpeed.Set(2, 2);
    m_dragged = false;
    m_knob.x = Math::InterpolateInt(m_knob.x, m_pos.x, 60);
    m_knob.y = Math::InterpolateInt(m_knob.y, m_pos.y, 60);
}

// The first active slot that went down on this joystick's area (a look joystick also takes
// one that went down on the fire button and now lies on its area); -1 when none.
int CInputJoystick::TakeFinger() {
    Main& g = *m_game;
    int screen = g.m_guiScreen;
    for (int slot = 0; slot < Main::kTouchSlots; ++slot) {
        // A z of 0 marks an active slot; any other value means no finger is down there.
        if (g.m_touchPos[slot].z != 0) continue;
        int downArea = g.GetTouchArea(&g.m_touchStart[slot], screen);
        if (downArea == m_touchAreaId) return slot;
        if (IsLook() && downArea == g.m_fireArea && g.GetTouchArea(&g.m_touchPos[slot], screen) == m_touchAreaId) {
            return slot;
        }
    }
    return -1;
}

// Decides by where the finger went down, so a finger that started on this area is followed
// wherever it slides until it lifts. A look joystick also keeps one that began on the fire button,
// as long as it is off that button.
int CInputJoystick::KeepFinger(int slot) {
    Main& g = *m_game;
    int screen = g.m_guiScreen;
    bool held = g.m_touchEnd[slot].z != 0 && g.m_touchPos[slot].z == 0;
    if (!held) return -1;
    int downArea = g.GetTouchArea(&g.m_touchStart[slot], screen);
    if (downArea == m_touchAreaId) return slot;
    if (IsLook() && downArea == g.m_fireArea) {
        if (g.GetTouchArea(&g.m_touchPos[slot], screen) != g.m_fireArea) return slot;
        // Back on the fire button: hand over to another finger on the look area, if any.
        for (int other = 0; other < Main::kTouchSlots; ++other) {
            if (other != slot && g.m_touchPos[other].z == 0 &&
                g.GetTouchArea(&g.m_touchPos[other], screen) == m_touchAreaId) {
                return other;
            }
        }
    }
    return -1;
}

void CInputJoystick::ProcessJoystick() {
    if (m_game == nullptr) return;
    Main& g = *m_game;
    if (m_shown && m_hideTime >= 0) {
        m_hideTime -= g.m_frameTime;
        if (m_hideTime < 1) {
            m_shown = false;
            m_hideTime = -1;
        }
    }
    if (m_touchAreaId < 0) return;
    int previous = m_touchIdx;
    // Cleared before the visibility test, so a hidden joystick reports no finger and no push.
    m_touchIdx = -1;
    m_distance = 0.0f;
    if (!m_shown) return;

    // Either a free stick looks for a finger or a busy one checks its own. After losing a finger
    // it can take another from the next update on.
    m_touchIdx = previous == -1 ? TakeFinger() : KeepFinger(previous);
    bool newFinger = m_touchIdx >= 0 && m_touchIdx != previous;
    m_delta.Set(0, 0);

    if (m_touchIdx >= 0 && newFinger && previous == -1 && m_visible) {
        GLTvec3D const& p = g.m_touchPos[m_touchIdx];
        int dx = p.x - m_homeX, dy = p.y - m_homeY;
        // The limit is 50 pixels from home: an offset of (30, 40) gives 2500 and is accepted, (31,
        // 40) is refused. A refused finger is tried again on the next update and is taken once it
        // comes close enough.
        if (dx * dx + dy * dy > 2500) m_touchIdx = -1;  // too far from where it is drawn
    }
    if (m_touchIdx < 0) {
        ReleaseFinger();
        return;
    }

    GLTvec3D const& finger = g.m_touchPos[m_touchIdx];
    if (m_lastTouch.x != -1 || m_lastTouch.y != -1) {
        m_delta.Set(finger.x - m_lastTouch.x, finger.y - m_lastTouch.y);
        if (m_delta.x != 0 || m_delta.y != 0) m_dragged = true;
    }
    m_lastTouch.Set(finger.x, finger.y);
    // Needs the delta just computed, since it acts only when the finger did not move.
    SetDragIfScrolling();

    if (newFinger) {
        // The stick floats: its centre jumps to a new finger, so the first update measures no push
        // and the finger must then travel past the dead zone.
        m_centerX = finger.x;
        m_centerY = finger.y;
    }
    m_pos.Set(m_centerX, m_centerY, 0);
    m_knob.Set(finger.x, finger.y, 0);
    // A look joystick is done here, as its output is m_delta; distance and angle belong to the
    // push.
    if (IsLook()) return;

    int dx = m_knob.x - m_pos.x;
    int dy = m_knob.y - m_pos.y;
    if (m_flags & FLAG_BLOCK_X) {
        dx = 0;
        m_knob.x = m_pos.x;
    }
    if (m_flags & FLAG_BLOCK_Y) {
        dy = 0;
        m_knob.y = m_pos.y;
    }
    m_distance = Math::Sqrt(static_cast<float>(dx * dx + dy * dy));
    // Inside the dead zone the last angle and direction stay as they were.
    m_active = m_distance >= m_distances[0];
    if (!m_active) return;

    // Screen y grows downwards, so dy is negated to make up 90 degrees.
    m_angle = Math::Atan2(static_cast<float>(dx), static_cast<float>(-dy));
    if (m_distance >= m_distances[2]) {
        // Caps the push and pulls the knob onto the outer circle: with the 40 pixel table a finger
        // 60 pixels to the right gives distance 40 and a knob 40 pixels right of the base.
        m_distance = m_distances[2];
        m_knob.x = m_pos.x + static_cast<int>(m_distance * Math::Cos(m_angle));
        m_knob.y = m_pos.y + static_cast<int>(-m_distance * Math::Sin(m_angle));
    }
    float const* angles = k_anglesDefault;
    int const* directions = k_directions8;
    int sectors = 8;
    MC* soldier = g.m_mc;
    if (soldier && g.m_player == soldier && soldier->m_inLowCover) {
        angles = k_anglesLowCover;
        directions = k_directions4;
        sectors = 4;
        // Turns the push from the view's frame into the cover's. This must follow the knob
        // placement above, which needs the angle as seen on the screen.
        m_angle = Math::AddAngle(m_angle, soldier->m_yaw - soldier->m_coverYaw);
    }
    m_angle = Math::NormAngle360(m_angle);
    int direction = ClassifyDirection(m_angle, angles, directions, sectors);
    if (direction >= 0) m_direction = direction;

    // For a push stick m_delta ends as the knob's offset from the base, replacing the movement
    // since the last update.
    m_delta.Set(m_knob.x - m_pos.x, m_knob.y - m_pos.y);
    if (m_delta.x != 0 || m_delta.y != 0) m_dragged = true;
}

// Keeps the view drag going when a finger that has already dragged rests at the left or right edge
// of the scroll area. The speed starts at 2 and grows by one per update, 3, 4 and so on up to 8,
// or 20 in zoom. It falls back to 2 when the finger is released or the stick is reset.
void CInputJoystick::SetDragIfScrolling() {
    if (m_touchAreaId != kCameraZoneArea || !m_dragged || m_delta.x != 0 || m_delta.y != 0) return;
    Main& g = *m_game;
    GUILevel* hud = g.GetGuiLevel(SCREEN_HUD);
    if (hud == nullptr || m_touchIdx < 0) return;
    int x = hud->GetParamValue(kEdgeScrollArea, GUILevel::PARAM_X);
    int w = hud->GetParamValue(kEdgeScrollArea, GUILevel::PARAM_W);
    int cap = g.m_player && g.m_player->m_inZoom ? 20 : 8;
    int fx = g.m_touchPos[m_touchIdx].x;
    if (fx <= x) {
        m_scrollSpeed.x = m_scrollSpeed.x + 1 > cap ? cap : m_scrollSpeed.x + 1;
        m_delta.x = -m_scrollSpeed.x;
    } else if (fx >= x + w) {
        m_scrollSpeed.x = m_scrollSpeed.x + 1 > cap ? cap : m_scrollSpeed.x + 1;
        m_delta.x = m_scrollSpeed.x;
    }
}

void CInputJoystick::RenderJoystick(bool moveStick) {
    if (!m_visible || !m_shown || m_game == nullptr) return;
    MCActor* player = m_game->m_player;
    bool fadeOut = (moveStick && player && !player->CanUseMoveJoystick()) ||
                   (!moveStick && player && player->IsGlider());
    // Fades by a tenth per call, so a full fade takes about ten drawn frames.
    m_alpha = fadeOut ? (m_alpha - 0.1f < 0.0f ? 0.0f : m_alpha - 0.1f)
                      : (m_alpha + 0.1f > 1.0f ? 1.0f : m_alpha + 0.1f);
    // Drawn at home: the knob keeps its offset from the base until the next update.
    m_knob.x = m_homeX + (m_knob.x - m_pos.x);
    m_knob.y = m_homeY + (m_knob.y - m_pos.y);
    m_pos.x = m_homeX;
    m_pos.y = m_homeY;
    if (moveStick || m_game->m_controlsLayout == 3) {
        RenderJoystickButton(m_pos.x, m_pos.y, m_knob.x, m_knob.y);
    }
}

void CInputJoystick::RenderJoystickButton(int bx, int by, int kx, int ky) {
    Sprite* hud = m_game->m_sprites != nullptr ? m_game->m_sprites[0] : nullptr;
    if (hud == nullptr) return;
    int offset = 0;
    if (m_game->m_guiScreen == SCREEN_HUD && m_game->GetFirstTouchArea(Main::TOUCH_HELD, SCREEN_HUD) == m_touchAreaId) {
        offset = 44;
    } else if ((m_game->m_controlsFlags & 0x20000) && !(m_flags & FLAG_LOOK)) {
        offset = 88;
    }
    MCActor* player = m_game->m_player;
    bool const jeepBlocked = player != nullptr && player->IsJeep() && (m_flags & FLAG_BLOCK_X) != 0;
    int const base = jeepBlocked ? 7 : 3;
    int const knobAnim = jeepBlocked ? 30 : 28;
    int const n = hud->GetNumberOfAnimationFrames(knobAnim);
    hud->SetAlpha(m_alpha * m_game->m_controlOpacity);
    hud->PaintFrame(base, bx, by, 0, 0, 0);
    if (n > 0 && hud->GetNumberOfAnimationFrames(knobAnim + offset) > 0) {
        // The frame comes from the base animation's timing even when a variant at offset 44 or 88
        // is drawn. With 4 ticks a frame and 3 frames, counter 30 gives 30 / 4 = 7 and 7 % 3 = 1.
        // A time of 0 counts as 1 to avoid dividing by zero.
        unsigned int t = static_cast<unsigned int>(hud->GetAFrameTime(knobAnim, 0));
        int frame = static_cast<int>((static_cast<unsigned int>(m_game->m_frameCounter) / (t ? t : 1)) %
                                     static_cast<unsigned int>(n));
        // A variant may have fewer frames than the base animation.
        if (frame >= hud->GetNumberOfAnimationFrames(knobAnim + offset)) frame = 0;
        hud->PaintAFrame(knobAnim + offset, frame, kx, ky, 0, 0, 0);
    }
    // The sprite is shared with other HUD drawing, so its opacity is restored.
    hud->SetAlpha(1.0f);
}

void CInputJoystick::touchBegan(int x, int y) {
    int dx = x - m_centerX, dy = y - m_centerY;
    int d2 = dx * dx + dy * dy;
    // Squared radii: the ring lies strictly between 96 and 196 pixels from the centre. A press
    // outside it leaves the ring points untouched.
    if (d2 > 9216 && d2 < 38416) {
        m_ringStart.Set(x, y);
        m_ringCurrent.Set(x, y);
        m_ringPrev.Set(x, y);
        m_delta.Set(0, 0);
    } else {
        m_delta.Set(0, 0);
    }
}

void CInputJoystick::touchMoved(int x, int y) {
    int dx = x - m_centerX, dy = y - m_centerY;
    int d2 = dx * dx + dy * dy;
    if (d2 > 9216 && d2 < 38416) {
        // Measured before m_ringCurrent is overwritten. That point stays at the last position
        // inside the ring, so a finger coming back in gets its movement from there.
        m_delta.Set(x - m_ringCurrent.x, y - m_ringCurrent.y);
        m_ringPrev = m_ringCurrent;
        m_ringCurrent.Set(x, y);
    } else {
        m_delta.Set(0, 0);
    }
}

void CInputJoystick::touchEnded(int, int) {
    m_delta.Set(0, 0);
}
