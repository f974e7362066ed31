// Checkpoint box.
#include "game/entities/CheckPoint.h"

CheckPoint::CheckPoint(KeldaFile* file, int levelIndex) : Entity(file, levelIndex), m_checkpointType(0) {
    LoadFromEntity(file);
}

void CheckPoint::LoadFromEntity(KeldaFile*) {
    // STUB(static-world): the box and type are not read
}

void CheckPoint::Update() {
    // STUB(static-world): the player is not tested and nothing is saved
}
