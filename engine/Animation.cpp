/*
 * Runs the millisecond clock that the animation players share. ClockStep turns speed and frame
 * time into a step, AdvanceClock moves the clock by it, and the time tests compare the previous
 * and current times to notice moments passed in the last step.
 */
#include "engine/Animation.h"

#include "engine/C3DFormat.h"
#include "engine/GameLink.h"
#include "platform/BufferStream.h"

Main* Animation::m_game = nullptr;

Animation::Animation()
    : m_animId(-1), m_speed(100), m_totalTime(0), m_invTotalTime(1.0f), m_prevTime(0), m_curTime(0), m_ended(false),
      m_loopCount(0), m_loop(true), m_pAnimPos(nullptr), m_animYaw(0.0f), m_animAngleY(0.0f), m_animAngleX(0.0f) {
    m_game = g_gameLink.game;
}

Animation::~Animation() {}

int Animation::GameFrameTime() { return C3DFrameTime(); }

void Animation::SetSpeed(int percent) {
    int v = percent < 100 ? percent : 100;
    m_speed = v > 0 ? v : 0;
}

int Animation::ClockStep(float factor) const {
    unsigned int product = static_cast<unsigned int>(m_speed) * static_cast<unsigned int>(GameFrameTime());
    // Speed 50, a 50 ms frame and factor 1 give 2500 x 0.01 = 25 ms.
    return C3DFormat::TruncInt(static_cast<float>(product) * factor * 0.01f);
}

void Animation::AdvanceClock(int step) {
    m_prevTime = m_curTime;
    m_curTime += step;
    if (m_curTime >= m_totalTime) {
        m_ended = true;
        if (m_loop) {
            ++m_loopCount;
            // The overshoot is dropped: 980 + 50 with a total of 1000 restarts at 0, not 30.
            m_curTime = 0;
        } else {
            m_curTime = m_totalTime - 1;
        }
    }
}

void Animation::SetTotalTime(int ms) {
    m_totalTime = ms;
    m_invTotalTime = ms != 0 ? 1.0f / static_cast<float>(ms) : 1.0f;
}

bool Animation::IsBeforeTime(int t) { return m_curTime < t; }
// A previous time above the current one means the clock has just wrapped.
bool Animation::IsAfterTime(int t) { return m_curTime >= t || m_prevTime > m_curTime; }
// True in the step that crosses t: from 90 to 110 for t = 100.
bool Animation::IsEqualTime(int t) { return m_curTime >= t && (m_prevTime <= t || m_prevTime > m_curTime); }

void Animation::SaveState(BufferStream* s) {
    *s << m_animId;
    *s << m_speed;
    *s << m_totalTime;
    *s << m_prevTime;
    *s << m_curTime;
    *s << m_ended;
    *s << m_loopCount;
    *s << m_loop;
    *s << m_animYaw;
}

void Animation::LoadState(BufferStream* s) {
    *s >> m_animId;
    *s >> m_speed;
    *s >> m_totalTime;
    *s >> m_prevTime;
    *s >> m_curTime;
    *s >> m_ended;
    *s >> m_loopCount;
    *s >> m_loop;
    *s >> m_animYaw;
    // Keep the stored clock inside its own range: speed 0..100, times 0..total.
    SetSpeed(m_speed);
    if (m_totalTime < 0) m_totalTime = 0;
    if (m_curTime < 0 || m_curTime > m_totalTime) m_curTime = m_curTime < 0 ? 0 : m_totalTime;
    if (m_prevTime < 0 || m_prevTime > m_totalTime) m_prevTime = m_prevTime < 0 ? 0 : m_totalTime;
    // The inverse is not in the saved block, so it is rebuilt here.
    SetTotalTime(m_totalTime);
}
