#pragma once
// The keys a player holds, moved to the set he wants this frame.
#include <string>
#include <vector>

#include "tests/autoplay/AutoPlayer.h"

// Lets go of the held keys not wanted and presses the wanted ones not held. Keys let go this
// frame go down again only on the next (the keys' thumb lifted and landing again within one
// frame is lost to the game).
inline void HoldKeys(std::string& held, char const* want, std::vector<HandInput>& out) {
    std::string const next = want;
    std::string kept;
    for (char k : held) {
        if (next.find(k) == std::string::npos) out.push_back({HandInput::kKeyUp, 0, 0, 0, k});
        else kept += k;
    }
    if (kept.size() != held.size()) {
        held = kept;
        return;
    }
    for (char k : next)
        if (held.find(k) == std::string::npos) out.push_back({HandInput::kKeyDown, 0, 0, 0, k});
    held = next;
}
