#pragma once
// The autoplayer on the real game loop in this process: SDL's dummy video, the headless GL
// display, the settable clock (40 ms a turn), a program directory of its own with the sample
// data set. Its hands are SDL events pushed into the event queue; its eyes the game's view.
// The run's referee (not the player) reads the event trace the game writes, to count what
// happened: kills and their shooters, hits on the player, checkpoints, states.
#include <string>
#include <vector>

#include "tests/autoplay/AutoPlayer.h"

struct PlayRecord {
    int levelId = -1;
    bool won = false;             // the level's end (statistics page) was reached
    bool nextOpened = false;      // the next mission loaded after it
    int nextLevelId = -1;
    int kills = 0;                // enemies killed by the player's own fire
    int hurtByEnemy = 0;          // hits an enemy landed on the player
    std::vector<int> checkpoints; // entities of the checkpoints crossed, in order
    int deaths = 0;
    unsigned playMs = 0;          // game time from the first frame of play to the level's end
    int frames = 0;
    double cpuSeconds = 0.0;
    std::vector<std::string> trace;  // the game's trace lines
};

// Plays from the title to the next mission's start, or until maxFrames. dataDir holds the
// sample data set. realNapMs: real time let pass before each turn (the game's clock does not
// see it; the sound device and any other thread do), to show the game does not depend on it.
PlayRecord PlayLevel(std::string const& dataDir, int levelId, AutoPlayer::Goal goal, int maxFrames, bool verbose,
                     int realNapMs = 0);
