// Touch input: the 32-event ring the pointer handlers fill, the ten touch slots it is
// drained into at the start of every update, the in-play input dispatch, the fire control
// (held button, or double tap in the floating layout) and the floating joysticks.
#include <cmath>

#include "engine/Math.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCGlider.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"

namespace {

// The ring's event kinds (Main::m_touchQueue), named apart from the platform's TouchEventType,
// whose values differ: a batched compile must never let one stand for the other.
enum { RING_PRESS = 0, RING_MOVE = 1, RING_RELEASE = 2, RING_WITHDRAWN = 3 };  // 3: the desktop keyboard finger withdrawn
// Fire travels as one more bit among the key events, so PreProcessKeys gives it the same press,
// long-press and release history as a key.
const int kFireBit = 0x10000;
// A bit of m_hudHintFlags, not of the key masks: UpdateFire clears it while fire is on.
const int kFireHintBit = 0x40000;

// Double-tap fire of the floating layout: channel 0 is the look side (the fire area),
// channel 1 the move side (area 18).
int s_fireStage[2] = {0, 0};
// Frame time at which the first tap of each channel was released; stage 1 measures the double-tap
// window from here.
int s_fireReleaseLastTimeStamp[2] = {0, 0};
// Where the latest first tap ended. Both channels share this one point, unlike the stages and time
// stamps.
int s_fireLastX = 0;
int s_fireLastY = 0;
// Channel whose finger is firing, -1 for none. It is set on entering stage 2 and must go back to
// -1 whenever that stage is left, or the other channel stays shut out.
int s_fireIdx = -1;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

// ---- the ring ----

static void AppendTouch(Main& game, int id, int x, int y, int type) {
    // The full check comes before the write, so an unread event is not overwritten. ResetTouches
    // also puts the read and write places back to 0, which is why nothing may be stored after it.
    if (game.m_touchQueueCount >= Main::kTouchQueueSize) {
        game.ResetTouches();  // overflow: every waiting event and slot is dropped, this one too
        return;
    }
    int* entry = game.m_touchQueue[game.m_touchQueueWrite];
    entry[0] = id;
    entry[1] = x;
    entry[2] = y;
    entry[3] = type;
    game.m_touchQueueCount += 1;
    game.m_touchQueueWrite = (game.m_touchQueueWrite + 1) % Main::kTouchQueueSize;
}

// The handlers only queue raw screen coordinates; turning them for the orientation and choosing a
// slot wait until PreProcessTouch, so slots do not change in the middle of an update.
void Main::pointerPressed(int id, int x, int y) {
    AppendTouch(*this, id, x, y, RING_PRESS);
}

void Main::pointerDragged(int id, int x, int y) {
    AppendTouch(*this, id, x, y, RING_MOVE);
}

void Main::pointerReleased(int id, int x, int y) {
    AppendTouch(*this, id, x, y, RING_RELEASE);
}

// The arguments are ignored: a cancel drops every finger and every waiting event, not just the one
// named.
void Main::pointerCancelled(int, int, int) {
    ResetTouches();
}

// Queued like the other kinds, so it takes effect after the events already waiting for this
// finger. The zero coordinates are not read for this kind.
void Main::WithdrawTouch(int id) {
    AppendTouch(*this, id, 0, 0, RING_WITHDRAWN);
}

// Looks in the ring as well as the slots, because a press that has not been drained yet has no
// slot. The kind of the waiting event does not matter.
bool Main::HoldsTouch(int id) const {
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchId[slot] == id) return true;
    }
    for (int k = 0; k < m_touchQueueCount; ++k) {
        if (m_touchQueue[(m_touchQueueRead + k) % kTouchQueueSize][0] == id) return true;
    }
    return false;
}

// ---- the slots ----

int Main::getTouchIdx(int id) {
    // The whole table is searched for the id before the free slot is taken; stopping at the first
    // free one could give a finger a second slot. With all slots taken the answer is -1 and
    // PreProcessTouch skips the event.
    int free = -1;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchId[slot] == id) return slot;
        if (free < 0 && m_touchId[slot] == -1) free = slot;
    }
    if (free >= 0) m_touchId[free] = id;
    return free;
}

// Turns queued events into slot state, oldest first. In m_touchStart, m_touchPos and m_touchEnd a
// z of 0 means the mark is set and -1 that it is not; x and y may be old when z is -1.
void Main::PreProcessTouch() {
    bool toFree[kTouchSlots] = {};
    while (m_touchQueueCount > 0) {
        int const* event = m_touchQueue[m_touchQueueRead];
        int slot = getTouchIdx(event[0]);
        if (slot >= 0) {
            int x = event[1], y = event[2];
            // Raw points are portrait, 320 by 480, and the game wants 480 by 320. Raw (100, 80)
            // becomes (400, 100) in orientation 2 and (80, 220) in orientation 4. The old x is
            // kept aside because x is overwritten before y needs it.
            if (m_orientation == 2) {
                int rawX = x;
                x = 480 - y;
                y = rawX;
            } else if (m_orientation == 4) {
                int rawX = x;
                x = y;
                y = 320 - rawX;
            }
            switch (event[3]) {
            // The position is set before falling into the move case, so the delta of a press comes
            // out as 0 instead of the jump from the slot's previous finger.
            case RING_PRESS:
                m_touchStart[slot].Set(x, y, 0);
                m_touchPos[slot].Set(x, y, 0);
                m_touchConsumed[slot] = 0;
                m_touchDownTime[slot] = m_lastFrameTime;
                [[fallthrough]];  // a press is also a move
            case RING_MOVE:
                // The step is taken against the old position, so it has to be worked out before
                // that position is overwritten.
                m_touchDelta[slot].x = x - m_touchPos[slot].x;
                m_touchDelta[slot].y = y - m_touchPos[slot].y;
                m_touchPos[slot].x = x;
                m_touchPos[slot].y = y;
                break;
            case RING_RELEASE:
                // A release leaves m_touchPos marked, so during this update the slot counts both
                // as down and as ended. A consumed touch gets no end mark: whoever consumed it has
                // used it up, and release tests must not see it.
                m_touchEnd[slot].x = x;
                m_touchEnd[slot].y = y;
                if (!m_touchConsumed[slot]) m_touchEnd[slot].z = 0;
                m_touchConsumed[slot] = 0;
                toFree[slot] = true;
                break;
            case RING_WITHDRAWN:  // gone without a release mark
                // All three marks go, so neither a held finger nor a release is seen; a plain
                // release would have looked like a tap.
                m_touchStart[slot].z = -1;
                m_touchEnd[slot].z = -1;
                m_touchPos[slot].z = -1;
                m_touchConsumed[slot] = 0;
                toFree[slot] = true;
                break;
            default:
                break;
            }
        }
        // Done even when no slot was found, otherwise the loop would stay on the same event.
        m_touchQueueCount -= 1;
        m_touchQueueRead = (m_touchQueueRead + 1) % kTouchQueueSize;
    }
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        // Ids are freed only after the whole ring is drained. If finger 5 lifts and finger 7 lands
        // in one batch, 7 must take another slot, or its press would write over the marks of 5's
        // release.
        if (toFree[slot]) m_touchId[slot] = -1;
    }
}

// True in the update where a touch ends, not while a finger is resting on the screen.
bool Main::IsScreenTouched() {
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchEnd[slot].z == 0) return true;
    }
    return false;
}

// A fast, long stroke: a finger whose press is at most 799 old and which is more than 250 pixels
// from its start (62500 is 250 squared). A move of 200 by 160 gives 65600 and counts; 150 by 200
// gives exactly 62500 and does not.
bool Main::IsScreenSliced() {
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchPos[slot].z != 0) continue;
        if (m_lastFrameTime - m_touchDownTime[slot] > 799) continue;
        int dx = m_touchPos[slot].x - m_touchStart[slot].x;
        int dy = m_touchPos[slot].y - m_touchStart[slot].y;
        if (dx * dx + dy * dy > 62500) return true;
    }
    return false;
}

// Finds a touch ending in this update, measured at its last pressed or dragged position, not at
// the point the release reported. The rim of the circle is outside.
int Main::GetTouchReleaseIdxInZone(int x, int y, int r) {
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchEnd[slot].z != 0) continue;
        int dx = m_touchPos[slot].x - x, dy = m_touchPos[slot].y - y;
        if (dx * dx + dy * dy < r * r) return slot;
    }
    return -1;
}

// The counterpart for touches that are down; consumed ones are passed over. A radius of 0 matches
// nothing, since the comparison is strict.
int Main::GetTouchIdxInZone(int x, int y, int radius) {
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchPos[slot].z != 0 || m_touchConsumed[slot]) continue;
        int dx = m_touchPos[slot].x - x, dy = m_touchPos[slot].y - y;
        if (dx * dx + dy * dy < radius * radius) return slot;
    }
    return -1;
}

void Main::ResetTouches() {
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        m_touchId[slot] = -1;
        m_touchStart[slot].z = -1;
        m_touchEnd[slot].z = -1;
        m_touchPos[slot].z = -1;
        m_touchDelta[slot].x = 0;
        m_touchDelta[slot].y = 0;
        m_touchConsumed[slot] = 0;
    }
    m_touchQueueCount = 0;
    m_touchQueueRead = 0;
    m_touchQueueWrite = 0;
    // These hold slot numbers. They have to go with the slots, or the next finger given the same
    // slot would inherit the old one's part.
    m_fireTouch = -1;
    m_leftTapTouch = -1;
    m_rightTapTouch = -1;
    m_dashTouch = -1;
    s_fireStage[0] = s_fireStage[1] = 0;
    s_fireIdx = -1;
    m_tiltRate = 0.0f;
    m_tiltRateTarget = 0.0f;
    m_tiltPitchRate = 0.0f;
    m_lookFlags = 0;
    m_lookActiveTime = 0;
    m_moveActiveTime = 0;
    m_firstTouchSlot = -1;
}

// HandPlayerInput comes last on purpose: ResetKeys already hands the input over once, but at that
// point m_isFiring may still be set and the actors would keep firing.
void Main::ResetInput() {
    ResetKeys();
    ResetTouches();
    if (m_leftJoystick) m_leftJoystick->ResetJoystick();
    if (m_rightJoystick) m_rightJoystick->ResetJoystick();
    m_isFiring = false;
    m_isMoving = false;
    HandPlayerInput();
}

// Makes a copy of the key and fire state, so what an actor holds stays the same until the next
// HandPlayerInput.
PlayerInput Main::ReadPlayerInput() const {
    PlayerInput in;
    in.firing = m_isFiring;
    in.keysHeld = m_keysHeld;
    in.keysCurrent = m_keysCurrent;
    in.keysLong = m_keysLong;
    in.keysDouble = m_keysDouble;
    in.keysPressed = m_keysPressedThisFrame;
    in.keysReleased = m_keysReleasedThisFrame;
    return in;
}

// Every player actor gets the value, not only the controlled one: the soldier on a jeep's
// gun and the jeep both read it in the same frame.
void Main::HandPlayerInput() {
    const PlayerInput in = ReadPlayerInput();
    MCActor* const actors[] = {m_player, m_mc, m_mcTank, m_mcJeep, m_mcGlider};
    for (MCActor* actor : actors) {
        if (actor != nullptr) actor->m_input = in;
    }
}

// Only mode 0, the unlock, touches the HUD, lifting the forced disabling of its touch areas; other
// modes just record the value for those who read it.
void Main::LockControls(int mode) {
    if (mode == 0) {
        GUILevel* hud = GetGuiLevel(SCREEN_HUD);
        if (hud) hud->SetAllTouchAreasForcedDisabledFlag(false);
    }
    m_controlsLockMode = mode;
}

// Two locks are set together: UpdateInput tests m_inputEnabled, keyRepeated tests m_inputLockTime.
// The largest int stands for a lock without an end.
void Main::EnableInput(bool on) {
    m_inputEnabled = on;
    m_inputLockTime = on ? 0 : 0x7FFFFFFF;
}

void Main::ResetZoom() {
    m_zoomTouch[0] = -1;
    m_zoomTouch[1] = -1;
}

// Follows the first two fingers down; the pinch is never turned into a zoom.
void Main::UpdateZoom() {
    for (int& finger : m_zoomTouch) {
        // If either finger is gone or ending, both are forgotten, so a pair is not kept with one
        // half missing.
        if (finger >= 0 && (m_touchPos[finger].z != 0 || m_touchEnd[finger].z == 0)) {
            ResetZoom();
            return;
        }
    }
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchPos[slot].z != 0 || slot == m_zoomTouch[0] || slot == m_zoomTouch[1]) continue;
        if (m_zoomTouch[0] < 0) {
            m_zoomTouch[0] = slot;
        } else if (m_zoomTouch[1] < 0) {
            m_zoomTouch[1] = slot;
        }
    }
}

// ---- in-play controls ----

void Main::UpdateInput() {
    // Everything below relies on a loaded, controllable actor during play; when one of these tests
    // fails, no touch control is applied in this update.
    if (m_state != GS_PLAY || !m_inputEnabled || m_player == nullptr) return;
    if (m_player->m_inputBlockTime >= 1 || !m_player->m_loaded) return;
    if (m_cinematicMgr && m_cinematicMgr->m_running) return;

    // The taps go first: they show and hide the floating joysticks, and GetFireState then looks at
    // whether those are shown.
    UpdateScreenTapInput();
    UpdateFire();
    // Jeep and tank share one handler, but only the tank has its pitch held to -14..24, after the
    // handler has had its chance to move it.
    if (m_player->IsJeep() || m_player->IsTank()) {
        UpdateMCTankInput(m_controlsLayout);
        if (m_player->IsTank()) {
            float& pitch = m_player->m_cameraPitch;
            pitch = pitch < -14.0f ? -14.0f : (pitch > 24.0f ? 24.0f : pitch);
        }
    } else if (m_player->IsGlider()) {
        UpdateMCGliderInput(m_controlsLayout);
    } else {
        UpdateMCMoveInput(m_controlsLayout);
        UpdateMCViewInput(m_controlsLayout);
        UpdateAutoLeveling();
    }
}

void Main::UpdateFire() {
    GetFireState();
    if (m_fireTouch < 0) {
        // A press still waiting must be removed, because PreProcessKeys adds presses after taking
        // releases away and the press would win. Repeating the release on idle frames does no more
        // than clear a clear bit.
        m_keysPressedEvents &= ~kFireBit;
        m_keysReleasedEvents |= kFireBit;
        m_isFiring = false;
    } else {
        m_keysPressedEvents |= kFireBit;
        m_isFiring = true;
        m_hudHintFlags &= ~kFireHintBit;
    }
}

// Sets m_fireTouch to the slot of the firing finger or -1. The floating layout (2) goes through
// three stages for each channel: 0 waits for a first tap to end, 1 for a second press nearby in
// time and place, 2 fires until that finger lifts.
void Main::GetFireState() {
    if (m_controlsLayout != 2) {
        m_fireTouch = -1;
        for (int slot = 0; slot < kTouchSlots; ++slot) {
            // The area is judged by where the finger went down, so sliding off the button keeps
            // firing and sliding onto it does not start.
            if (m_touchPos[slot].z == 0 && GetTouchArea(&m_touchStart[slot], m_guiScreen) == m_fireArea) {
                m_fireTouch = slot;
                return;
            }
        }
        return;
    }

    // In channel order: the right joystick belongs to the look side, the left one to the move
    // side. If the firing channel's joystick is missing or hidden, fire stops at once.
    CInputJoystick* owners[2] = {m_rightJoystick, m_leftJoystick};
    if (s_fireIdx >= 0 && (owners[s_fireIdx] == nullptr || !owners[s_fireIdx]->m_shown)) {
        s_fireStage[s_fireIdx] = 0;
        m_fireTouch = -1;
        s_fireIdx = -1;
        return;
    }
    int const areas[2] = {m_fireArea, 18};
    int const stages[2] = {s_fireStage[0], s_fireStage[1]};
    int const now = m_lastFrameTime;  // the clock read at the start of this frame
    for (int ch = 0; ch < 2; ++ch) {
        // While one channel fires, the other keeps its stage untouched. Channel 0 is tried first,
        // so if both could start in the same update the look side gets it.
        if (s_fireIdx >= 0 && s_fireIdx != ch) continue;
        switch (stages[ch]) {
        case 0:
            m_fireTouch = -1;
            for (int slot = 0; slot < kTouchSlots; ++slot) {
                // The first tap counts when it ends. The second is looked for from the next update
                // on, when PostProcessKeys has cleared this finger's marks and it cannot be taken
                // for its own second tap.
                if (m_touchEnd[slot].z == 0 && IsAreaTouched(&m_touchEnd[slot], m_guiScreen, areas[ch], false)) {
                    s_fireReleaseLastTimeStamp[ch] = now;
                    s_fireLastX = m_touchEnd[slot].x;
                    s_fireLastY = m_touchEnd[slot].y;
                    s_fireStage[ch] = 1;
                    break;
                }
            }
            break;
        case 1:
            // With the first tap released at 1000, a finger found at 1300 still counts; at 1301
            // the channel starts over.
            if (now - s_fireReleaseLastTimeStamp[ch] > 300) {
                s_fireStage[ch] = 0;
                break;
            }
            for (int slot = 0; slot < kTouchSlots; ++slot) {
                if (m_touchPos[slot].z == 0 && IsAreaTouched(&m_touchStart[slot], m_guiScreen, areas[ch], false)) {
                    // Each axis is tested by itself. After a release at (400, 200), a press at
                    // (439, 170) fires and one at (440, 200) sends the channel back to stage 0.
                    // Only the first touch found in the area is judged.
                    if (std::abs(m_touchStart[slot].x - s_fireLastX) <= 39 &&
                        std::abs(m_touchStart[slot].y - s_fireLastY) <= 39) {
                        m_fireTouch = slot;
                        s_fireStage[ch] = 2;
                        s_fireIdx = ch;
                    } else {
                        s_fireStage[ch] = 0;
                    }
                    break;
                }
            }
            break;
        case 2:
            // An end mark lasts for one update, so this test has to run in every update while
            // firing or the release would be missed.
            if (m_fireTouch < 0 || m_touchEnd[m_fireTouch].z == 0) {
                m_fireTouch = -1;
                s_fireIdx = -1;
                s_fireStage[ch] = 0;
            }
            break;
        }
    }
}

// Gives fingers their parts in the floating layout: m_leftTapTouch holds the slot steering the
// move joystick, m_rightTapTouch the one for looking and for the fire button that follows it.
void Main::UpdateScreenTapInput() {
    if (m_controlsLayout != 2 || m_leftJoystick == nullptr || m_rightJoystick == nullptr) return;
    CInputJoystick& move = *m_leftJoystick;
    CInputJoystick& look = *m_rightJoystick;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);

    if (m_leftTapTouch < 0) {
        int hidden = m_rightTapTouch;
        int mark = hidden >= 0 ? m_touchPos[hidden].z : 0;
        // The look finger's mark is hidden during the search so the same finger is not picked for
        // moving too, then put back as it was; left at -1 the finger would count as lifted.
        if (hidden >= 0) m_touchPos[hidden].z = -1;
        m_leftTapTouch = GetFirstAreaTouchId(SCREEN_HUD, 18, false);
        if (hidden >= 0) m_touchPos[hidden].z = mark;
        if (m_leftTapTouch >= 0) {
            move.Show();
            move.SetPos(&m_touchStart[m_leftTapTouch], 100);
            if (m_rightTapTouch < 0) look.Hide(-1);
        }
    } else if (m_touchEnd[m_leftTapTouch].z != 0) {
        GLTvec3D const& finger = m_touchPos[m_leftTapTouch];
        float fx = static_cast<float>(finger.x - move.m_pos.x);
        float fy = static_cast<float>(finger.y - move.m_pos.y);
        int d = static_cast<int>(std::sqrt(fx * fx + fy * fy));
        float maxRadius = move.m_distances[2];
        // The joystick follows a finger pulled past its rim, with 5 pixels of slack and only once
        // the knob is fully out. Take a radius of 40, centre x 100, knob 140, finger 150: the
        // distance 50 exceeds 45, and the target centre is 150 + (100 - 140) = 110, again 40 from
        // the finger.
        if (d > maxRadius + 5 && move.m_distance >= maxRadius) {
            GLTvec3D target;
            target.Set(finger.x + (move.m_pos.x - move.m_knob.x), finger.y + (move.m_pos.y - move.m_knob.y), 0);
            move.SetPos(&target, 50);
        }
    } else {
        m_leftTapTouch = -1;
        move.Hide(1000);
    }

    if (m_rightTapTouch >= 0) {
        if (m_touchEnd[m_rightTapTouch].z != 0) {
            GLTvec3D const& finger = m_touchPos[m_rightTapTouch];
            // The fire button trails the look finger and is kept within the 480 by 320 screen.
            m_fireButtonX = Clamp(Math::InterpolateInt(m_fireButtonX, finger.x, 50), 0, 480);
            m_fireButtonY = Clamp(Math::InterpolateInt(m_fireButtonY, finger.y, 50), 0, 320);
        } else {
            m_rightTapTouch = -1;
            look.Hide(1000);
            if (hud) hud->SetParamValue(38, GUILevel::PARAM_TYPE, -1);
        }
        // Also reached in the update where the look finger lifts, so a new one is picked up in the
        // next update at the earliest.
        return;
    }

    int hidden = m_leftTapTouch;
    int mark = hidden >= 0 ? m_touchPos[hidden].z : 0;
    // The same hiding as above, now for the move finger, which may have been given its part a few
    // lines earlier.
    if (hidden >= 0) m_touchPos[hidden].z = -1;
    int candidate = GetFirstAreaTouchId(SCREEN_HUD, 19, false);
    if (hidden >= 0) m_touchPos[hidden].z = mark;
    if (candidate < 0) return;

    GLTvec3D const& point = m_touchPos[candidate];
    // A touch within 30 pixels of the visible move joystick on both axes is meant for moving, even
    // inside the look area. It takes the joystick over if no finger has it, and is otherwise
    // ignored, so it does not start a look.
    bool onMoveStick = move.m_shown && std::abs(point.x - move.m_pos.x) <= 30 && std::abs(point.y - move.m_pos.y) <= 30;
    if (onMoveStick) {
        if (m_leftTapTouch < 0) {
            m_leftTapTouch = candidate;
            move.Show();
            move.SetPos(&m_touchStart[candidate], 50);
            move.m_touchIdx = candidate;
        }
        return;
    }
    m_rightTapTouch = candidate;
    // A quick tap can begin and end within one drain of the ring. It is already over here, so the
    // part is given back without showing the joystick.
    if (m_touchEnd[candidate].z != 0) {
        look.Show();
        if (hud) hud->SetParamValue(38, GUILevel::PARAM_TYPE, GUILevel::kTypeTouchArea);
        m_fireButtonX = m_touchStart[candidate].x;
        m_fireButtonY = m_touchStart[candidate].y;
    } else {
        m_rightTapTouch = -1;
    }
}

