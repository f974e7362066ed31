#pragma once

#include "game/Main.h"
#include "game/entities/Entity.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"

// The box shared by the checkpoint and the sound trigger: read from a level record and
// tested against the controlled actor on alternate frames.
namespace PlayerBox {

// Parameter 1 the position, 2 the yaw, 3 the extent, 4 the enabled flag; the volume is a
// box with eight corners.
inline void Load(Entity& box, KeldaFile* file) {
    *box.m_pos = KeldaParams::Vector(file, box.m_levelIndex, 1);
    box.m_yaw = KeldaParams::Float(file, box.m_levelIndex, 2);
    *box.m_extent = KeldaParams::Vector(file, box.m_levelIndex, 3);
    box.InitCollisionData(Entity::COLLISION_BOX, box.m_pos, box.m_extent, box.m_yaw);
    box.m_enabled = KeldaParams::Bool(file, box.m_levelIndex, 4);
}

// Enabled, active, on a frame whose parity differs from the box's level index, and the
// controlled actor's volume overlaps the box with the height test. False without a game
// or a controlled actor.
inline bool IsPlayerInside(Entity& box) {
    Main* game = Entity::m_game;
    if (!box.m_enabled || !box.m_active || game == nullptr) return false;
    if (((game->m_frameCounter ^ box.m_levelIndex) & 1) == 0) return false;
    Entity* actor = game->m_player;
    return actor != nullptr && box.IsColliding(actor, true);
}

}  // namespace PlayerBox
