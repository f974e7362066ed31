// Enemy glider: smooth turns and pitch toward its objective positions.
#include "game/entities/GliderNPC.h"

#include <cmath>

#include "engine/Math.h"
#include "game/entities/PoolActorSetup.h"

// Steers an enemy glider by easing its yaw and pitch toward angles derived from the latest
// objective. SetObjectivePos computes those angles and raises m_rotating, and UpdateRotation works
// them off until both have arrived.
GliderNPC::GliderNPC(int definition, int levelIndex) : NPC(levelIndex) {
    SetUpPoolActor(this, definition, COLLISION_CYLINDER);
}

GliderNPC::~GliderNPC() {}

void GliderNPC::Render(bool, bool, C3DVector*) { RenderAircraft(this, false); }

void GliderNPC::LoadState(BufferStream* in) {
    NPC::LoadState(in);
    // Drops any turn in progress; the next objective starts a new one.
    m_rotating = false;
}

bool GliderNPC::IsVisible() {
    m_visible = true;
    return true;
}

void GliderNPC::UpdateRotation() {
    if (!m_rotating) return;
    m_yaw = Math::InterpolateAngle(m_yaw, m_objectiveYaw, m_yawTurnPercent);
    m_pitch = Math::InterpolateAngle(m_pitch, m_targetPitch, m_pitchTurnPercent);
    m_rotating = false;
    // A percentage step never quite arrives: at 10 percent, 20 degrees left becomes 18, then 16.2.
    // The last degree is therefore snapped.
    if (std::fabs(m_yaw - m_objectiveYaw) < 1.0f) m_yaw = m_objectiveYaw;
    else m_rotating = true;
    if (std::fabs(m_pitch - m_targetPitch) < 1.0f) m_pitch = m_targetPitch;
    else m_rotating = true;
}

void GliderNPC::SetObjectivePos(C3DVector* p) {
    *m_prevObjectivePos = *m_objectivePos;
    *m_objectivePos = *p;
    if (p->x != m_pos->x || p->y != m_pos->y) {
        m_objectiveYaw = Math::Atan2(p->x - m_pos->x, p->y - m_pos->y);
        // Level flight by default; the height check below replaces it when the objective is higher
        // or lower.
        m_targetPitch = 0.0f;
        m_rotating = true;
    }
    if (p->z != m_pos->z) {
        const float h = Math::GetDistance(m_pos->x, m_pos->y, p->x, p->y);
        m_targetPitch = -Math::Atan2(h, p->z - m_pos->z);
        m_rotating = true;
    }
}
