#include "game/scripting/WP_Child.h"

#include "engine/C3DVector.h"

WP_Child::WP_Child(C3DVector*, int script, int flags, bool occupied, bool enabled)
    : m_position(nullptr), m_scriptSlot(script), m_flags(flags), m_enabled(enabled), m_occupied(occupied) {
    // STUB(scripting): copies no position.
}

WP_Child::~WP_Child() { delete m_position; }
