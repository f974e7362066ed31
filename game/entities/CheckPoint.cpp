// Checkpoint box.
#include "game/entities/CheckPoint.h"

#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/PlayerBox.h"
#include "platform/EventTrace.h"

namespace {

// The kind of move the controlled actor is in.
enum class Move { FREE, CARRIED, DYING };

Move PlayerMove(Main* game) {
    Actor* actor = game != nullptr ? game->m_player : nullptr;
    ActorState* s = actor != nullptr && actor->m_actorData != nullptr ? actor->m_actorData->GetState(actor->m_state)
                                                                      : nullptr;
    if (s == nullptr) return Move::FREE;
    if (s->m_kind == ActorState::KIND_DYING || s->m_kind == ActorState::KIND_DEAD) return Move::DYING;
    return s->m_type == ActorState::TYPE_PATH ? Move::CARRIED : Move::FREE;
}

}  // namespace

CheckPoint::CheckPoint(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_checkpointType(0), m_heldForMove(false) {
    LoadFromEntity(file);
}

void CheckPoint::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    PlayerBox::Load(*this, file);
    m_checkpointType = KeldaParams::Int(file, m_levelIndex, 5);
}

void CheckPoint::ResetState() {
    Entity::ResetState();
    m_heldForMove = false;
}

void CheckPoint::Update() {
    if (m_heldForMove) {
        // Waits while the move carries him; a death on the way takes no save, and the box
        // stays to be entered again.
        const Move move = PlayerMove(m_game);
        if (move == Move::CARRIED) return;
        m_heldForMove = false;
        if (move == Move::DYING || !m_enabled || !m_active) return;
    } else {
        if (!PlayerBox::IsPlayerInside(*this)) return;
        if (PlayerMove(m_game) == Move::CARRIED) {
            m_heldForMove = true;
            return;
        }
    }
    EnableEntity(false);  // fires once; the flag is part of the saved block
    EventTrace::Event("checkpoint entity=%d final=%d", m_levelIndex, m_checkpointType == TYPE_FINAL ? 1 : 0);
    m_game->SaveGameOverTurns(m_game->m_levelId, m_levelIndex);
    if (m_checkpointType == TYPE_FINAL) m_game->m_missionCompleted = true;
}
