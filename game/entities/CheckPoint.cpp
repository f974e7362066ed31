// Checkpoint box.
#include "game/entities/CheckPoint.h"

#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/PlayerBox.h"
#include "platform/EventTrace.h"

CheckPoint::CheckPoint(KeldaFile* file, int levelIndex) : Entity(file, levelIndex), m_checkpointType(0) {
    LoadFromEntity(file);
}

void CheckPoint::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    PlayerBox::Load(*this, file);
    m_checkpointType = KeldaParams::Int(file, m_levelIndex, 5);
}

void CheckPoint::Update() {
    if (!PlayerBox::IsPlayerInside(*this)) return;
    EnableEntity(false);  // fires once; the flag is part of the saved block
    EventTrace::Event("checkpoint entity=%d final=%d", m_levelIndex, m_checkpointType == TYPE_FINAL ? 1 : 0);
    m_game->SaveGameOverTurns(m_game->m_levelId, m_levelIndex);
    if (m_checkpointType == TYPE_FINAL) m_game->m_missionCompleted = true;
}
