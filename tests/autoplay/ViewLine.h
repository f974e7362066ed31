#pragma once
// The view as the program writes it to its trace (CORVANE_TRACE=view, one "TRACE view" line a
// frame), read back: the autoplayer outside the program sees what the one inside sees.
#include <string>

#include "game/PlayerView.h"

// Fills v from one "TRACE view ..." line; false for any other line or one cut short.
bool ReadViewLine(std::string const& line, PlayerView& v);
