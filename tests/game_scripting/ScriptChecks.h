#pragma once
// Checks of the level script files against an expectation file: what the level data is
// known to hold, script by script. Each failure names the script file and line it is about
// and the expectation line that asked for it.
//
// Expectation lines (# starts a comment; T the trigger table, W the waypoint table):
//   count  <level> <T|W> <slot> <n>            the script holds n commands
//   row    <level> <T|W> <slot> <k> <Name(args)>  command k (from 1) is exactly this
//   fire   <level> <T|W> <slot> <k> <time>     command k fires at this timeline position:
//                                               ms, "ms+n anim" or "+n anim" (n animation
//                                               lengths, from ActorSetState...(…, -1, …))
//   end    <level> <T|W> <slot> <time>         the timeline's end: the cursor after the last
//                                               command, in the form of fire
//   label  <level> <T|W> <slot> <id>           the script's label
//   has    <level> <T|W> <slot> <Command> [n]  the script holds the command (n times, when
//                                               given); <Command> may be Name(args) with *
//                                               for an argument not known, and then some
//                                               command of the script matches it
//   group  <name> <level> <T|W> <slot>...      names a set of scripts (may repeat to extend)
//   total  <name> <Command> <n>                the group's scripts hold n such commands
//   open-cinematic <level> <T|W> <slot>        a StartCinematic without a later
//                                               StopCinematic in the same script is meant
// count and has pass over a script listed as unspecified (its rows are not written out).
// Every script written out must also close each StartCinematic with a later StopCinematic,
// unless listed.
#include <string>
#include <vector>

#include "game/scripting/ScriptParser.h"

struct ScriptCheckFailure {
    std::string where;    // "file:line" of the script or command
    std::string message;  // what is wrong, with the expectation's file:line
    std::string Format() const { return where + ": " + message; }
};

// The timeline position of each command of a script: ms plus a count of animation lengths.
struct FireTime {
    long long ms = 0;
    int anims = 0;
    bool operator==(const FireTime& o) const { return ms == o.ms && anims == o.anims; }
    std::string Format() const;
};
std::vector<FireTime> FireTimes(const ParsedScript& script);
FireTime EndTime(const ParsedScript& script);

// Runs every check of the expectation texts over the parsed files (groups and open cinematics
// hold across the texts). A malformed expectation line is a failure too.
struct Expectations {
    std::string name, text;
};
std::vector<ScriptCheckFailure> CheckScripts(const std::vector<ParsedScriptFile>& files,
                                             const std::vector<Expectations>& expectations);
