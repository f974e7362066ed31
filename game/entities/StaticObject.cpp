// Static scene object placement.
#include "game/entities/StaticObject.h"

StaticObject::StaticObject(KeldaFile* file, int levelIndex) : Entity(file, levelIndex) { LoadFromEntity(file); }

void StaticObject::LoadFromEntity(KeldaFile*) {
    // STUB(static-world): no scene object is requested and placed
}
