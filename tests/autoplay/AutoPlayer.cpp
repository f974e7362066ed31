#include "tests/autoplay/AutoPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/GameState.h"

namespace {
// Touch areas of the in-play HUD.
enum {
    kGrenade = 4, kFire = 8, kDash = 9, kCrouch = 11, kStand = 12, kDeathContinue = 14, kSkip = 22, kUse = 23,
};
// The look drag's finger: not 1, the touch the platform gives the keys' thumb on the stick.
const int kLookFinger = 4;
// The screen's pages.
enum { kLoadingScreen = 11 };

bool Shown(uint64_t areas, int area) { return area >= 0 && area < 64 && (areas >> area & 1) != 0; }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

void AutoPlayer::Note(PlayerView const& v, char const* what) {
    if (m_lastNote == what) return;
    m_lastNote = what;
    char line[256];
    snprintf(line, sizeof(line), "autoplay frame=%u ms=%u state=%d life=%d/%d arrow=%d,%.0f seen=%d did=%s", v.frame, v.ms,
             v.state, v.life, v.maxLife, v.arrow ? 1 : 0, v.arrowTurn, v.seenCount, what);
    m_log.push_back(line);
    if (logToStdout) printf("TRACE %s\n", line);
}

void AutoPlayer::Tap(int x, int y, std::vector<HandInput>& out) {
    if (m_tapUpIn >= 0 || m_wait > 0) return;
    out.push_back({HandInput::kDown, 3, x, y, 0});
    m_tapX = x;
    m_tapY = y;
    m_tapUpIn = 3;
}

void AutoPlayer::TapArea(PlayerView::Rect const& r, std::vector<HandInput>& out) { Tap(r.x + r.w / 2, r.y + r.h / 2, out); }

void AutoPlayer::Keys(char const* want, std::vector<HandInput>& out) {
    std::string const next = want;
    std::string kept;
    for (char k : m_held) {
        if (next.find(k) == std::string::npos) out.push_back({HandInput::kKeyUp, 0, 0, 0, k});
        else kept += k;
    }
    // Keys let go this frame: the new ones go down on the next (the keys' thumb on the stick
    // lifted and landing again within one frame is lost to the game).
    if (kept.size() != m_held.size()) {
        m_held = kept;
        return;
    }
    for (char k : next)
        if (m_held.find(k) == std::string::npos) out.push_back({HandInput::kKeyDown, 0, 0, 0, k});
    m_held = next;
}

// A drag of the look finger over the empty right part of the screen.
void AutoPlayer::Look(float dx, float dy, std::vector<HandInput>& out) {
    int const mx = static_cast<int>(Clamp(dx, -14.0f, 14.0f));
    int const my = static_cast<int>(Clamp(dy, -6.0f, 6.0f));
    if (mx == 0 && my == 0) return;
    if (m_lookDown && (m_lookX + mx < 200 || m_lookX + mx > 360 || m_lookY + my < 40 || m_lookY + my > 150)) {
        // At the edge of the area: lift the finger; it lands again on a later frame (a lift
        // and a landing of one finger within one frame reach the game as one lost touch).
        LiftLook(out);
        return;
    }
    if (!m_lookDown) {
        if (m_liftFrame == m_frames) return;
        m_lookX = 280;
        m_lookY = 95;
        out.push_back({HandInput::kDown, kLookFinger, m_lookX, m_lookY, 0});
        m_lookDown = true;
        return;  // the finger lands first; it moves from the next frame
    }
    m_lookX += mx;
    m_lookY += my;
    out.push_back({HandInput::kMove, kLookFinger, m_lookX, m_lookY, 0});
}

void AutoPlayer::Learn(float off, bool dragged) {
    float const a = std::fabs(off);
    if (dragged && a > 8.0f && a > m_lastOff + 0.5f) {
        if (++m_worse >= 6) {
            m_lookSign = -m_lookSign;
            m_worse = 0;
        }
    } else if (a < m_lastOff - 0.5f) {
        m_worse = 0;
    }
    m_lastOff = a;
}

void AutoPlayer::LiftLook(std::vector<HandInput>& out) {
    if (!m_lookDown) return;
    out.push_back({HandInput::kUp, kLookFinger, m_lookX, m_lookY, 0});
    m_lookDown = false;
    m_liftFrame = m_frames;
}

void AutoPlayer::Fire(bool on, PlayerView const& v, std::vector<HandInput>& out) {
    if (on && !m_fireDown && Shown(v.hudAreas, kFire)) {
        PlayerView::Rect const& r = v.hudRect[kFire];
        m_fireX = r.x + r.w / 2;
        m_fireY = r.y + r.h / 2;
        out.push_back({HandInput::kDown, 2, m_fireX, m_fireY, 0});
        m_fireDown = true;
        ++shotsHeld;
    } else if (!on && m_fireDown) {
        out.push_back({HandInput::kUp, 2, m_fireX, m_fireY, 0});
        m_fireDown = false;
    }
}

void AutoPlayer::LetGo(std::vector<HandInput>& out) {
    Keys("", out);
    LiftLook(out);
    if (m_fireDown) {
        out.push_back({HandInput::kUp, 2, m_fireX, m_fireY, 0});
        m_fireDown = false;
    }
}

void AutoPlayer::Decide(PlayerView const& v, std::vector<HandInput>& out) {
    ++m_frames;
    if (v.state != m_lastState) {
        m_lastState = v.state;
        m_stateFrames = 0;
    }
    ++m_stateFrames;
    if (m_wait > 0) --m_wait;
    if (m_tapUpIn >= 0 && m_tapUpIn-- == 0) {
        out.push_back({HandInput::kUp, 3, m_tapX, m_tapY, 0});
        m_wait = 12;
    }
    if (v.state == GS_PLAY || v.state == GS_PLAYER_DEAD) {
        Play(v, out);
        return;
    }
    LetGo(out);
    m_lastLife = -1;
    Menus(v, out);
}

void AutoPlayer::Menus(PlayerView const& v, std::vector<HandInput>& out) {
    switch (v.state) {
    case GS_MENUS: {
        if (v.pageMoving || m_stateFrames < 20) return;
        // The rows wanted, most specific first: the level, its campaign, the campaigns, the
        // difficulty, yes to a new game.
        int const wanted[] = {m_goal.levelText, m_goal.campaignText, m_goal.difficultyText, 171, 49, 1684};
        for (int text : wanted) {
            for (int k = 0; text >= 0 && k < v.rowCount; ++k) {
                PlayerView::Row const& row = v.rows[k];
                if (row.textId != text || !row.open || !Shown(v.pageAreas, row.area)) continue;
                Note(v, "tap a row");
                TapArea(v.pageRect[row.area], out);
                return;
            }
        }
        return;
    }
    case GS_LEVEL_LOADING:
        return;
    case GS_LANGUAGE:
        if (m_stateFrames < 15) return;
        Note(v, "tap the first language");
        Tap(240, 75, out);
        return;
    default:
        // Title, briefing, a page to tap through (statistics, unlocks): a tap in the middle.
        if (m_stateFrames < 15) return;
        Note(v, "tap through");
        Tap(240, 160, out);
        return;
    }
}

void AutoPlayer::Play(PlayerView const& v, std::vector<HandInput>& out) {
    if (m_lastLife >= 0 && v.life < m_lastLife && v.life > 0) ++hurts;
    m_lastLife = v.life;
    if (v.state == GS_PLAYER_DEAD || v.life <= 0) {
        LetGo(out);
        if (Shown(v.hudAreas, kDeathContinue) && m_tapUpIn < 0 && m_wait == 0) {
            ++deaths;
            Note(v, "dead: last checkpoint");
            TapArea(v.hudRect[kDeathContinue], out);
            m_wait = 60;
        }
        return;
    }
    if (v.cutScene) {
        LetGo(out);
        if (m_tapUpIn < 0 && m_wait == 0) {
            ++skips;
            Note(v, "skip the cut-scene");
            if (Shown(v.hudAreas, kSkip)) TapArea(v.hudRect[kSkip], out);
            else Tap(240, 300, out);
        }
        return;
    }
    if (m_grenadeWait > 0) --m_grenadeWait;
    // A vehicle or a gun to take: the use button.
    if (v.onFoot && Shown(v.hudAreas, kUse) && m_tapUpIn < 0 && m_wait == 0) {
        ++boardings;
        Note(v, "use");
        Keys("", out);
        TapArea(v.hudRect[kUse], out);
        m_wait = 40;
        return;
    }
    // Stuck against something while walking: a side step.
    bool const walking = m_held.find('w') != std::string::npos;
    if (walking && v.moved < 0.5f) ++m_stuck;
    else m_stuck = 0;
    if (walking && v.moved >= 0.5f) m_blocked = 0;
    if (m_stuck > 25 && m_sidestep == 0) {
        m_sidestep = 30;
        m_sideKey = m_sideKey == 'a' ? 'd' : 'a';
        m_stuck = 0;
        // Blocked again and again on the way to an enemy out of reach: the arrow's way a while.
        if (++m_blocked >= 3) {
            m_detour = 300;
            m_blocked = 0;
        }
    }
    if (m_detour > 0) --m_detour;
    // The nearest enemy drawn (none while going round by the arrow's way, unless he is in reach).
    PlayerView::Seen const* enemy = nullptr;
    for (int i = 0; i < v.seenCount && enemy == nullptr; ++i)
        if (!v.seen[i].ally && (m_detour == 0 || v.crossLocked)) enemy = &v.seen[i];
    bool const low = v.maxLife > 0 && v.life * 10 < v.maxLife * 4;
    if (enemy != nullptr && !v.driving) {
        float const dx = enemy->x - v.crossX;
        float const dy = (enemy->y - enemy->height * 0.1f) - v.crossY;
        Learn(dx, m_lookDown);
        // Small drags: a large one swings the view past him and back.
        Look(m_lookSign * dx * 0.12f, dy * 0.08f, out);
        bool const onHim = (std::fabs(dx) < 14.0f + enemy->height * 0.15f && std::fabs(dy) < 30.0f + enemy->height * 0.3f) || v.crossLocked;
        Fire(onHim, v, out);
        // On him a long while and the crosshair never turns red: he is not to be hit from
        // here; the arrow's way for a while.
        m_vainFire = onHim && !v.crossLocked ? m_vainFire + 1 : 0;
        if (m_vainFire > 150) {
            m_vainFire = 0;
            m_detour = 400;
        }
        if (onHim) Note(v, "fire at the enemy");
        else Note(v, "turn to the enemy");
        // Low on life: into cover (the crouch button shows by one); else close in on a far one.
        if (low && v.onFoot && Shown(v.hudAreas, kCrouch) && m_tapUpIn < 0 && m_wait == 0) {
            ++covers;
            Note(v, "take cover");
            Keys("", out);
            TapArea(v.hudRect[kCrouch], out);
            return;
        }
        if (v.onFoot && Shown(v.hudAreas, kGrenade) && m_grenadeWait == 0 && enemy->height > 25 && enemy->height < 70 &&
            m_tapUpIn < 0 && m_wait == 0) {
            ++grenades;
            m_grenadeWait = 400;
            Note(v, "throw a grenade");
            TapArea(v.hudRect[kGrenade], out);
            return;
        }
        // Out of his weapon's reach (the crosshair does not turn red on him): close in.
        if (low || v.crossLocked) {
            Keys("", out);
        } else if (m_sidestep > 0) {
            --m_sidestep;
            char keys[3] = {'w', static_cast<char>(m_sideKey), 0};
            Keys(keys, out);
        } else {
            Keys("w", out);
        }
        return;
    }
    Fire(false, v, out);
    if (v.onFoot && Shown(v.hudAreas, kStand) && !low && m_tapUpIn < 0 && m_wait == 0) {
        Note(v, "stand up");
        TapArea(v.hudRect[kStand], out);
        return;
    }
    // The way on: the objective arrow; without one, a slow look round while walking on.
    float turn = v.arrow ? v.arrowTurn : 20.0f;
    if (!v.arrow) ++m_sweep;
    if (v.driving) {
        LiftLook(out);
        char keys[3] = {'w', 0, 0};
        if (turn > 12.0f) keys[1] = 'a';
        else if (turn < -12.0f) keys[1] = 'd';
        if (m_sidestep > 0) {
            --m_sidestep;
            keys[0] = 's';
        }
        Note(v, "drive on");
        Keys(keys, out);
        return;
    }
    Learn(turn, m_lookDown);
    Look(-m_lookSign * turn * 0.3f, 0.0f, out);
    if (std::fabs(turn) < 4.0f) LiftLook(out);
    if (m_sidestep > 0) {
        --m_sidestep;
        char keys[3] = {'w', static_cast<char>(m_sideKey), 0};
        Note(v, "side step");
        Keys(keys, out);
        return;
    }
    Note(v, v.arrow ? "walk along the arrow" : "look for the way");
    Keys(std::fabs(turn) < 60.0f ? "w" : "", out);
}
