#pragma once

#include "game/entities/Entity.h"

// Places one object of the static scene (template 18) at its record's position and yaw. The
// entity factory deletes it right after construction; only the scene object remains.
class StaticObject : public Entity {
public:
    StaticObject(KeldaFile* file, int levelIndex);
    void LoadFromEntity(KeldaFile* file) override;
};
