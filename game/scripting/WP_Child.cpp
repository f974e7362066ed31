/*
 * Creates and frees one waypoint slot, which gets a default-constructed position when the pointer
 * passed is null.
 */
#include "game/scripting/WP_Child.h"

#include "engine/C3DVector.h"

WP_Child::WP_Child(C3DVector* position, int script, int flags, bool occupied, bool enabled)
    : m_position(position != nullptr ? new C3DVector(*position) : new C3DVector()), m_scriptSlot(script),
      m_flags(flags), m_enabled(enabled), m_occupied(occupied) {}

WP_Child::~WP_Child() { delete m_position; }
