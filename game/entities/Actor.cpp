// MINIMAL FORM — storage of the extra bone transforms; the issue that builds the actor
// replaces this file.
#include "game/entities/Actor.h"

Actor::ExtraTransform Actor::s_extraTransforms[Actor::kMaxExtraTransforms];
int Actor::s_extraTransformsCount = 0;
