#include "tests/autoplay/MatchPlayer.h"

#include <cmath>
#include <cstdio>

#include "platform/GameState.h"
#include "tests/autoplay/HeldKeys.h"

namespace {
// Touch areas of the in-play HUD.
enum { kFire = 8 };
// The look drag's finger (not 1: the platform gives that touch to the keys' thumb).
const int kFireFinger = 2;
// How far a point moves across the screen as the view turns a degree (the landscape view).
const float kPixelsPerDegree = 9.4f;
// How far ahead the middle is from where he comes in, and how far round it he goes.
const float kToMiddle = 1000.0f;
const float kRound = 450.0f;
// A flag's pole this tall on the screen: he stands within its point's capture circle. He
// holds a point longer than it takes to be taken.
const int kAtTheFlag = 1000;
const int kHoldFrames = 140;

bool Shown(uint64_t areas, int area) { return area >= 0 && area < 64 && (areas >> area & 1) != 0; }
float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
// a - b in degrees, -180 to 180.
float Between(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return d < -180.0f ? d + 360.0f : d;
}
}  // namespace

void MatchPlayer::Keys(char const* want, std::vector<HandInput>& out) { HoldKeys(m_held, want, out); }

// A drag of the look finger across the empty right part of the screen.
void MatchPlayer::Look(float dx, std::vector<HandInput>& out) {
    int const mx = static_cast<int>(std::lround(Clamp(dx, -24.0f, 24.0f)));
    if (mx == 0) return;
    if (m_look.Drag(mx, 0, {190, 370, 0, 480}, frames, out)) m_lastDrag = mx;
}

void MatchPlayer::LiftLook(std::vector<HandInput>& out) { m_look.Lift(frames, out); }

void MatchPlayer::Turn(float degrees, std::vector<HandInput>& out) {
    if (m_degreesPerPixel == 0.0f) {
        // Not yet seen how the view answers a drag: a small one to see.
        Look(8.0f, out);
        return;
    }
    if (std::fabs(degrees) < 1.0f) {
        LiftLook(out);
        return;
    }
    Look(degrees / m_degreesPerPixel, out);
}

void MatchPlayer::Fire(bool on, PlayerView const& v, std::vector<HandInput>& out) {
    if (on && !m_fireDown && Shown(v.hudAreas, kFire)) {
        PlayerView::Rect const& r = v.hudRect[kFire];
        m_fireX = r.x + r.w / 2;
        m_fireY = r.y + r.h / 2;
        out.push_back({HandInput::kDown, kFireFinger, m_fireX, m_fireY, 0});
        m_fireDown = true;
        m_fireFrames = 0;
        ++bursts;
    } else if (m_fireDown && (!on || ++m_fireFrames > 8)) {
        // A burst at a time: the finger comes off now and then, as a player's does.
        out.push_back({HandInput::kUp, kFireFinger, m_fireX, m_fireY, 0});
        m_fireDown = false;
    }
}

void MatchPlayer::LetGo(std::vector<HandInput>& out) {
    Keys("", out);
    LiftLook(out);
    if (m_fireDown) {
        out.push_back({HandInput::kUp, kFireFinger, m_fireX, m_fireY, 0});
        m_fireDown = false;
    }
}

// Past what he walked into: a step to the side, then on forward and to that side.
void MatchPlayer::SideStep(std::vector<HandInput>& out) {
    --m_sidestep;
    char keys[3] = {static_cast<char>(m_sideKey), m_sidestep < 8 ? 'w' : '\0', 0};
    Keys(keys, out);
}

void MatchPlayer::NextGoal() {
    float const a = static_cast<float>(++m_goals) * 2.2f;
    m_goalX = m_middleX + kRound * std::cos(a);
    m_goalY = m_middleY + kRound * std::sin(a);
    m_bestGap = 1e9f;
    m_noGain = 0;
}

void MatchPlayer::Decide(PlayerView const& v, std::vector<HandInput>& out) {
    ++frames;
    bool const playing = v.state == GS_PLAY && v.inPlay && !v.cutScene;
    if (!playing || v.life <= 0) {
        if (m_alive && (v.life <= 0 || v.state == GS_PLAYER_DEAD)) ++deaths;
        m_alive = false;
        m_lastLife = -1;
        m_lastHeading = -1.0f;
        m_lastDrag = 0;
        Note(v.state == GS_PLAY || v.state == GS_PLAYER_DEAD ? "dead: wait to come back" : "not in play");
        LetGo(out);
        return;
    }
    // How the view turned for the last drag: learnt, and relearnt as he goes.
    if (m_lastHeading >= 0.0f && m_lastDrag != 0 && std::abs(m_lastDrag) >= 3) {
        float const turned = Between(v.heading, m_lastHeading);
        if (std::fabs(turned) > 0.2f) {
            float const seen = turned / static_cast<float>(m_lastDrag);
            m_degreesPerPixel = m_degreesPerPixel == 0.0f ? seen : m_degreesPerPixel * 0.7f + seen * 0.3f;
        }
    }
    m_lastHeading = v.heading;
    m_lastDrag = 0;
    // Come into the map (or back after a death, or set down somewhere new): facing its middle.
    float const rad = v.heading * 3.14159265f / 180.0f;
    if (!m_alive || v.moved > 150.0f) {
        m_alive = true;
        m_x = m_y = 0.0f;
        m_middleX = m_goalX = kToMiddle * std::cos(rad);
        m_middleY = m_goalY = kToMiddle * std::sin(rad);
        m_goals = 0;
        m_lookRound = 0;
        m_bestGap = 1e9f;
        m_noGain = 0;
    } else {
        m_x += v.slideAhead * std::cos(rad) - v.slideLeft * std::sin(rad);
        m_y += v.slideAhead * std::sin(rad) + v.slideLeft * std::cos(rad);
    }
    float const gap = std::hypot(m_goalX - m_x, m_goalY - m_y);
    if (gap < m_bestGap - 20.0f) {
        m_bestGap = gap;
        m_noGain = 0;
    } else {
        ++m_noGain;
    }
    if (m_lastLife >= 0 && v.life < m_lastLife) ++hurts;
    m_lastLife = v.life;

    // The nearest of the other side's soldiers on the screen.
    // (None while he goes round after a fight that came to nothing.)
    if (m_passBy > 0) --m_passBy;
    PlayerView::Seen const* enemy = nullptr;
    for (int i = 0; i < v.seenCount && enemy == nullptr; ++i)
        if (!v.seen[i].ally && m_passBy == 0) enemy = &v.seen[i];
    if (enemy != nullptr) {
        m_lostFrames = 0;
        m_hold = 0;  // a point is held standing on it, not fighting off it
        float const dx = enemy->x - v.crossX;
        bool const onHim = v.crossLocked || std::fabs(dx) < 6.0f + enemy->height * 0.12f;
        if (onHim) ++framesOnTarget;
        // Firing at him a long while and the crosshair never takes him: something stands in
        // between. On round the middle to see him from elsewhere.
        m_vainFire = onHim && !v.crossLocked ? m_vainFire + 1 : 0;
        if (m_vainFire > 50) {
            m_vainFire = 0;
            m_passBy = 80;
            NextGoal();
        }
        Fire(onHim, v, out);
        Turn(-0.6f * dx / kPixelsPerDegree, out);
        Note(onHim ? "fire at him" : "turn to him");
        // Closer while the crosshair does not take him (out of reach, or behind something);
        // standing to fire once it does, but not for long: where he does not go down, rounds
        // are striking something between them, so closing in and round by a side.
        // A fight that goes on and on from where they stand: away round the middle, to meet
        // him again from elsewhere.
        if (++m_fightFrames > 250) {
            m_fightFrames = 0;
            m_passBy = 60;
            NextGoal();
        }
        if (v.crossLocked && m_fightFrames % 100 < 50) {
            Keys("", out);
        } else if (v.crossLocked) {
            char keys[3] = {'w', (m_fightFrames / 100) % 2 == 0 ? 'a' : 'd', 0};
            Keys(keys, out);
        } else if (m_sidestep > 0) {
            SideStep(out);
        } else {
            Keys(std::fabs(dx) < 60.0f ? "w" : "", out);
        }
    } else {
        Fire(false, v, out);
        if (++m_lostFrames > 20) m_fightFrames = 0;
        // A flag that does not fly his side's colour: there, and held till it does.
        PlayerView::Flag const* flag = nullptr;
        if (m_flagRest > 0) --m_flagRest;
        for (int i = 0; i < v.flagCount && m_flagRest == 0; ++i)
            if (v.flags[i].owner != 1 && (flag == nullptr || v.flags[i].height > flag->height)) flag = &v.flags[i];
        if (m_hold > 0) --m_hold;
        if (m_hold > 0) {
            // On the point: a slow look round while it is taken.
            Turn(5.0f, out);
            Keys("", out);
            Note("hold the point");
            if (m_hold == 1) {
                NextGoal();
                m_flagBest = 0;
            }
            return;
        }
        if (flag != nullptr && m_lookRound == 0) {
            if (flag->height >= kAtTheFlag) {
                ++pointsHeld;
                m_hold = kHoldFrames;
                Keys("", out);
                return;
            }
            // No nearer to it for a while (something in the way): round by the middle, and
            // back to it later from elsewhere.
            if (flag->height > m_flagBest + 4) {
                m_flagBest = flag->height;
                m_flagNoGain = 0;
            } else if (++m_flagNoGain > 60) {
                m_flagBest = 0;
                m_flagNoGain = 0;
                m_flagRest = 150;
                NextGoal();
            }
            float const turn = -(flag->x - v.crossX) / kPixelsPerDegree;
            Turn(turn, out);
            if (m_sidestep > 0) {
                SideStep(out);
            } else {
                Keys(std::fabs(turn) < 30.0f ? "w" : "", out);
            }
            Note("make for a flag");
            return;
        }
        if (m_lookRound > 0) {
            // Looking round where the fight should be; then on to the next place round the
            // middle.
            --m_lookRound;
            Turn(14.0f, out);
            Keys("", out);
            Note("look round");
            if (m_lookRound == 0) NextGoal();
        } else if (std::hypot(m_goalX - m_x, m_goalY - m_y) < 120.0f || m_noGain > 100) {
            // There, or no nearer for a long while (something in the way): a look round,
            // then the next place.
            m_lookRound = 26;
            Keys("", out);
        } else {
            float const way = std::atan2(m_goalY - m_y, m_goalX - m_x) * 180.0f / 3.14159265f;
            float const turn = Between(way, v.heading);
            Turn(turn, out);
            if (m_sidestep > 0) {
                SideStep(out);
                Note("side step");
            } else {
                Keys(std::fabs(turn) < 30.0f ? "w" : "", out);
                Note("walk to the middle");
            }
        }
    }
    // Walking into something: a few side steps past it.
    bool const walking = m_held.find('w') != std::string::npos;
    m_stuck = walking && v.moved < 0.5f ? m_stuck + 1 : 0;
    if (m_stuck > 8 && m_sidestep == 0) {
        m_sidestep = 20;
        m_sideKey = m_sideKey == 'a' ? 'd' : 'a';
        m_stuck = 0;
    }
}

std::string MatchPlayer::Reckoning() const {
    char text[160];
    snprintf(text, sizeof(text), "heading %.0f, at (%.0f, %.0f) for (%.0f, %.0f), %.3f degrees a pixel", m_lastHeading, m_x, m_y,
             m_goalX, m_goalY, m_degreesPerPixel);
    return text;
}
