#pragma once
// The autoplayer on the real game loop in this process: SDL's dummy video, the headless GL
// display, the settable clock (40 ms a turn), a program directory of its own with the sample
// data set. Its hands are SDL events pushed into the event queue; its eyes the game's view.
// The run's referee (not the player) reads the event trace the game writes, to count what
// happened: kills and their shooters, hits on the player, checkpoints, states.
#include <set>
#include <string>
#include <vector>

#include "tests/autoplay/AutoPlayer.h"

struct PlayRecord {
    int levelId = -1;
    bool won = false;             // the level's end (statistics page) was reached
    bool nextOpened = false;      // the next mission loaded after it
    // (campaignEnded, below: after the campaign's last level, its closing page came instead.)
    int nextLevelId = -1;
    int kills = 0;                // enemies killed by the player's own fire
    int hurtByEnemy = 0;          // hits an enemy landed on the player
    std::vector<int> checkpoints; // entities of the checkpoints crossed, in order
    int deaths = 0;
    unsigned playMs = 0;          // game time from the first frame of play to the level's end
    int frames = 0;
    double cpuSeconds = 0.0;
    std::vector<std::string> trace;  // the game's trace lines
    // A whole campaign's run: each level played, in the order they came.
    struct Level {
        int levelId = -1;
        bool won = false;
        unsigned playMs = 0;      // game time from its first frame of play to its statistics
        int kills = 0, hurtByEnemy = 0, deaths = 0, checkpoints = 0;
    };
    std::vector<Level> levels;
    bool campaignEnded = false;   // the campaign's end page came
};

// Plays from the title to the next mission's start, or until maxFrames. dataDir holds the
// sample data set. realNapMs: real time let pass before each turn (the game's clock does not
// see it; the sound device and any other thread do), to show the game does not depend on it.
PlayRecord PlayLevel(std::string const& dataDir, int levelId, AutoPlayer::Goal goal, int maxFrames, bool verbose,
                     int realNapMs = 0);

// From the goal's level on (a new game from the campaigns page's first level), every level as
// it comes, to the campaign's end page; stops where a level is not won within levelFrames
// frames of its first frame of play, or after maxFrames.
PlayRecord PlayCampaign(std::string const& dataDir, AutoPlayer::Goal goal, int levelFrames, int maxFrames);

// The referee's reading of the trace's hits on the player. The soldiers of his own side, as the
// trace's "npc" lines say of each (ally=1), are kept in *allies as the lines come; a
// "player-damage" line that takes life is a hit by the enemy when its shooter is neither one of
// those nor one of `mine` (his soldier, the vehicles he took), nor no one (a blast of the level).
void ReadSides(std::string const& line, std::set<int>* allies);
bool HitByEnemy(std::string const& line, std::set<int> const& mine, std::set<int> const& allies);
