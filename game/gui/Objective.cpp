#include "game/gui/Objective.h"

const int Objective::OBJECTIVE_PARAMS[kTypes][3] = {
    {0, 156, 3}, {1, 158, 3}, {0, 159, 3}, {0, 160, 3}, {1, 161, 3},
    {1, 162, 3}, {0, 163, 3}, {1, 164, 3}, {1, -1, 5},  {0, 157, 3},
};

Objective Objective::s_objectives[kMaxObjectives];
int Objective::s_objectivesCount = 0;

void Objective::Render(bool, bool, C3DVector*) {
    // STUB(mission-flow): draws no 3D marker.
}

Objective& Objective::operator=(Objective const& o) {
    RenderNode::operator=(o);
    m_markerKind = o.m_markerKind;
    m_frame2D = o.m_frame2D;
    m_type = o.m_type;
    m_id = o.m_id;
    m_targetEntity = o.m_targetEntity;
    m_waypoint = o.m_waypoint;
    m_categoryFilter = o.m_categoryFilter;
    m_aiCategory = o.m_aiCategory;
    m_height = o.m_height;
    m_visible = o.m_visible;
    m_targetPos = o.m_targetPos;
    m_markerObject = o.m_markerObject;
    return *this;
}

void Objective::Update() {
    // STUB(mission-flow): follows no target.
}

void Objective::Render2D() {
    // STUB(mission-flow): draws no 2D marker.
}

void Objective::SaveState(BufferStream*) {
    // STUB(mission-flow): writes no record.
}

void Objective::LoadState(BufferStream*) {
    // STUB(mission-flow): reads no record.
}

// STUB(mission-flow): the table stays empty; the operations below add, find and draw nothing.
void Objective::AddObjective(int, int, int, int, int, int) {}
void Objective::AddObjective(int, int, int, int) {}
void Objective::RemoveObjective(int) {}
Objective* Objective::GetObjective(int) { return nullptr; }
Objective* Objective::GetNearestObjectiveFromPos(C3DVector*) { return nullptr; }
void Objective::UpdateObjectives() {}
void Objective::PushObjectivesToRenderList(C3DMatrix44*, SceneRenderList*) {}
void Objective::RenderObjectives() {}
void Objective::PaintObjectives2D() {}
void Objective::SaveObjectives(BufferStream*) {}
void Objective::LoadObjectives(BufferStream*) {}
