#pragma once
// Real game instances in the harness's children (TwoProcessMatch.h), driven by the test
// process one frame at a time.
//
// Each child boots the real program: the sample data set linked into its own program
// directory, a fresh save, English texts, SDL's dummy video and audio, the null GL backend
// (no display), and the real event loop's turn (events, the game's frame, the swap) once per
// "frame" the parent sends. Every frame of a child runs at the clock the parent names, so
// both games see the same time.
//
// What a child answers to (one line in, one line out):
//   frame <ms>        one turn of the loop at that clock; answers the status line (below)
//   status            the status line without a frame
//   tap <x> <y>       a finger down at window point (x, y) now, lifted two frames later
//   taparea <screen> <area>
//                     the same at the centre of a touch area of a GUI screen's layout
//   area <screen> <area>
//                     that centre, "x y" in window points (nothing pressed)
//   fire <frames>     a finger on the HUD's fire button, lifted <frames> frames later
//   key <sdl key>     a key down now, let go two frames later (27: the back key)
//   host <type> <score limit> <time limit> <max players>
//                     what the creation page does for a local match on map level 17: the
//                     match settings, SetServerName, Init, StartServer, AddPlayer(host)
//   join              what the multiplayer page does to look for games: Init, StartClient
//   connect           ConnectToServer(0): the first discovered host
//   settings          what the status page does once connected: SendUserSettings and the
//                     keep-alive service towards the host
//   faction <f>       SetPlayerFaction(f) (10 Allies, 0 Axis)
//   ready             the skin page's continue: the match's level, m_localReady; the host
//                     sets multiplayer mode 1 and starts loading (state 40), a client sets 2
//   load              a client's start of loading once the host has started (state 40)
//   leave             the pause menu's quit from the match to the main menu (QuitMP2MM)
//   hurt <id> <damage> <head 0/1>
//                     a hit of this player's soldier on player <id>'s soldier, as a bullet's
//   moveto <x> <y> <z> this player's soldier set down there
//   face <id>         this player's soldier turned towards player <id>'s
//   controlpoint <k>  the position of the level's k-th control point (file order), "x y z"
//   pos <id>          where player <id>'s soldier stands in this process, "x y z"
//   yaw <id>          where that soldier faces, degrees
//   soldier <id>      that soldier's life and state (and for a soldier the network moves,
//                     whether it is active), with its weapon's clip and bullets
//   scores            the match as every peer must agree on it: the sides' scores as the HUD
//                     shows them (GetAlliesScore, GetAxisScore), control point
//                     owners, then id:kills:deaths:dogTags:headShots of each player by id
//   quit              the child ends
// Unknown verbs go to the test's own handler (GameSetup's `extra`), else answer "unknown".
// The session verbs (host to load) are the calls the multiplayer pages make; a test of the
// pages taps through them instead (tap, key) and follows the screen and menu fields.
//
// The test's side (GameMatch below):
//   GameMatch match;
//   if (!match.Boot(2, getenv("CORVANE_TEST_DATA"))) ...   // both games in the menus
//   match.Run(0, "host 2 5 0 2"); match.Run(1, "join");
//   match.StepUntil(100, [&] { return match.Field(1, "discovered") > 0; });
//   ... match.Run(1, "scores") ...
// Field() reads the last status line a child answered (every frame answers one), so a
// condition costs no extra round trip. harness().Log(i) is child i's log (its standard
// output and errors) while it runs.
//
// The status line is "key=value" pairs: state (the game state), screen (the GUI screen),
// menu (the current menu), phase (match phase),
// players, local (this player's id), connected, discovered, hostStarted, synced (clock),
// waypoint (initial waypoint known), mode (multiplayer mode), life (this player's soldier,
// -1 none), dead (1 while the soldier is dead or the death screen shows), fire (the HUD's
// fire button area), board (1 while the HUD shows the score table), faction and skin (this
// player's choice), rematch (the host has offered a rematch), blocking (the calls that
// can block the game thread made in the game's frames so far), timeleft (the match clock's
// time left, ms), countdown (the lost-host countdown, -1 idle), lost (1 once the link to the
// host was lost), and once this player is in the roster, kills and deaths.
#include <functional>
#include <vector>
#include <string>

#include "support/TwoProcessMatch.h"

namespace twoproc {

// The children's setup for Harness::Start: boots a real game on the data set in `dataDir`
// (the build folder: the sample data's .bin files and oconf.bar).
Setup GameSetup(std::string const& dataDir, Handler extra = nullptr);

// The test's side: a harness of game children and the shared clock.
class GameMatch {
public:
    static const int kStepMs = 100;   // the clock's step between frames (the game caps a frame at 100 ms)

    // Starts `count` children (index 0 the host) and steps them through the title into the
    // menus. False (with Why()) when the children could not be started or did not get there.
    bool Boot(int count, std::string const& dataDir, Handler extra = nullptr);
    // `frames` frames on every child, the clock moving kStepMs each; false when one is gone.
    bool Step(int frames);
    // `frames` frames on one child alone, the clock moving as for all: to the others it is a
    // game that has stopped answering.
    bool StepOnly(int child, int frames);
    // Frames until `done` holds (checked before each frame) or `maxFrames` have run.
    bool StepUntil(int maxFrames, std::function<bool()> const& done);
    // Frames until the child plays, its player tapping the loading page once a second while
    // the map waits for him; false when it did not within `maxFrames`.
    bool IntoPlay(int child, int maxFrames);
    // One command to one child; its answer ("" when it is gone).
    std::string Run(int child, std::string const& command);
    // A field of the child's last status line (-999 when absent).
    int Field(int child, char const* name) const;
    std::string const& Status(int child) const { return m_status[static_cast<size_t>(child)]; }

    Harness& harness() { return m_harness; }
    unsigned int Clock() const { return m_clock; }
    std::string const& Why() const { return m_why; }

    static int FieldOf(std::string const& line, char const* name);

private:
    Harness m_harness;
    unsigned int m_clock = 100000;
    std::vector<std::string> m_status;
    std::string m_why;
};

}  // namespace twoproc
