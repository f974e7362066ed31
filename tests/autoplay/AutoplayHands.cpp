// The autoplayer outside the program: reads the program's trace on standard input and, for
// each "TRACE view" line, writes what its hands do, one line each ("hand KIND FINGER X Y KEY",
// KIND down, move, up, keydown or keyup), then "done FRAME". Its own notes go out as
// "TRACE autoplay ..." lines. The player's suite turns the hands into X events.
// usage: autoplay_hands LEVEL_TEXT CAMPAIGN_TEXT DIFFICULTY_TEXT OPEN_ALL
// (the fields of AutoPlayer::Goal; LEVEL_TEXT 2 with CAMPAIGN_TEXT -1: a new game, whose
// missions he plays one after another as the game brings them)
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tests/autoplay/AutoPlayer.h"
#include "tests/autoplay/ViewLine.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: autoplay_hands LEVEL_TEXT CAMPAIGN_TEXT DIFFICULTY_TEXT OPEN_ALL\n");
        return 2;
    }
    AutoPlayer::Goal goal;
    goal.levelText = atoi(argv[1]);
    goal.campaignText = atoi(argv[2]);
    goal.difficultyText = atoi(argv[3]);
    goal.openAll = atoi(argv[4]) != 0;
    goal.onePointer = true;  // every finger is the one X pointer
    AutoPlayer player(goal);
    player.logToStdout = true;
    static char const* const kKinds[] = {"down", "move", "up", "keydown", "keyup"};
    std::string line;
    PlayerView v;
    std::vector<HandInput> hands;
    while (std::getline(std::cin, line)) {
        if (!ReadViewLine(line, v)) continue;
        hands.clear();
        player.Decide(v, hands);
        for (HandInput const& h : hands) printf("hand %s %d %d %d %d\n", kKinds[h.kind], h.finger, h.x, h.y, h.key);
        printf("done %u deaths=%d\n", v.frame, player.deaths);
        fflush(stdout);
    }
    return 0;
}
