// The level's distance fog: the on/off switch, the current values and a timed transition
// toward target values; handed to the GL state cache before the 3D scene is drawn.
#include "game/Main.h"

#include "engine/Math.h"
#include "engine/OGLWrapper.h"

// Starts a transition from the current fog values to the given ones, which UpdateFog then
// advances; a duration below 1 applies them at once. The on/off switch is left alone.
void Main::SetFogParams(unsigned int colour, int duration, int densityPercent, float start, float end, int mode,
                        bool setColour) {
    if (setColour) {
        // Colour is read as 0xRRGGBB, any higher byte ignored: 0xFF8000 gives 1.0, about 0.5 and
        // 0.
        m_fogColorTarget[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
        m_fogColorTarget[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
        m_fogColorTarget[2] = static_cast<float>(colour & 0xFF) / 255.0f;
        m_fogColorTarget[3] = 1.0f;
        for (int i = 0; i < 4; ++i) {
            m_fogColorStart[i] = m_fogColor[i];
        }
        if (duration < 1) {
            for (int i = 0; i < 4; ++i) {
                m_fogColor[i] = m_fogColorTarget[i];
            }
        }
    }
    m_fogDensityStart = m_fogDensity;
    // 50 is stored as 0.5, which RenderFog divides by 1000 to pass 0.0005.
    m_fogDensityTarget = static_cast<float>(densityPercent) * 0.01f;
    m_fogStartStart = m_fogStart;
    m_fogStartTarget = start;
    m_fogEndStart = m_fogEnd;
    m_fogEndTarget = end;
    if (duration < 1) {
        duration = 0;
        m_fogDensity = m_fogDensityTarget;
        m_fogStart = m_fogStartTarget;
        m_fogEnd = m_fogEndTarget;
    }
    m_fogDuration = duration;
    m_fogElapsed = 0;
    m_fogMode = mode;
}

void Main::UpdateFog() {
    // With fog off the elapsed time stands still, so a pending transition resumes where it
    // stopped.
    if (!m_fogOn) {
        return;
    }
    m_fogElapsed += m_frameTime;
    // The clamp keeps t at 1 or below and lets the equality test at the end succeed.
    if (m_fogElapsed >= m_fogDuration) {
        m_fogElapsed = m_fogDuration;
    }
    // Leaves before the division when no transition is running.
    if (m_fogDuration <= 0) {
        return;
    }
    float t = static_cast<float>(m_fogElapsed) / static_cast<float>(m_fogDuration);
    Math::InterpolateVect(m_fogColorStart, m_fogColorTarget, m_fogColor, t);
    m_fogColorStart[3] = 1.0f;
    m_fogColor[3] = 1.0f;
    m_fogColorTarget[3] = 1.0f;
    // Density and distances move in whole percent steps; the colour follows t.
    int percent = static_cast<int>(t * 100.0f);
    // At 335 of 1000, t is 0.335 and percent is 33.
    m_fogDensity = Math::InterpolateFloat(m_fogDensityStart, m_fogDensityTarget, percent);
    m_fogStart = Math::InterpolateFloat(m_fogStartStart, m_fogStartTarget, percent);
    m_fogEnd = Math::InterpolateFloat(m_fogEndStart, m_fogEndTarget, percent);
    if (m_fogElapsed == m_fogDuration) {
        m_fogDuration = 0;
    }
}

void Main::RenderFog() {
    if (m_fogOn) {
        SetOGLFogParameters(m_fogColor, m_fogDensity / 1000.0f, m_fogStart, m_fogEnd, m_fogMode);
    }
    // Render3DFrame and RenderDeadFrame enable fog just before calling this, so a level without
    // fog needs the 0 here.
    SetFogEnabled(m_fogOn ? 1 : 0, false);
}
