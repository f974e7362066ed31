#pragma once
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game/Main.h"
#include "platform/ProgramEntry.h"

// One game object for a whole fuzz run, whose program directory is a fresh temporary
// folder (named after the target); dir gets that folder, ending with '/'.
inline Main* FuzzGame(char const* target, std::string& dir) {
    static Main* game = nullptr;
    static std::string made;
    if (game == nullptr) {
        std::string pattern = std::string("/tmp/corvane-fuzz-") + target + "-XXXXXX";
        char* path = mkdtemp(&pattern[0]);
        made = std::string(path ? path : "/tmp") + "/";
        SetProgramDirectory((made + "corvane").c_str());
        game = new Main(nullptr);
    }
    dir = made;
    return game;
}
