#pragma once
// A player for the tests: it looks at what the screen shows (the game's PlayerView, read
// only) and answers with what a player's hands do (touches and keys). It never reaches into
// the game. One decision a frame; a backend turns the answer into input events (SDL events
// in-process, X events against the real program).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/PlayerView.h"

struct HandInput {
    enum Kind { kDown, kMove, kUp, kKeyDown, kKeyUp } kind;
    int finger = 0;  // touches: 2 the fire button, 3 taps, 4 the look drag, 5 the dash button (1 is the keys' own)
    int x = 0, y = 0;
    int key = 0;     // keys: the character ('w', 'a', 's', 'd', ' ')
};

// The look finger: it lands on the empty right part of the screen, drags there, and lifts at
// the area's edge to land again on a later frame (a lift and a landing of one finger within
// one frame reach the game as one lost touch).
struct LookFinger {
    struct Area {
        int minX, maxX, minY, maxY;
    };
    static constexpr int kFinger = 4;

    bool down = false;
    int x = 0, y = 0;
    int liftFrame = -1;  // the frame it was last lifted

    // Moves it by (mx, my) pixels; true when it moved this frame (it lands first, and lifts
    // instead of leaving the area).
    bool Drag(int mx, int my, Area const& area, int frame, std::vector<HandInput>& out) {
        if (down && (x + mx < area.minX || x + mx > area.maxX || y + my < area.minY || y + my > area.maxY)) {
            Lift(frame, out);
            return false;
        }
        if (!down) {
            if (liftFrame == frame) return false;
            x = 280;
            y = 95;
            out.push_back({HandInput::kDown, kFinger, x, y, 0});
            down = true;
            return false;
        }
        x += mx;
        y += my;
        out.push_back({HandInput::kMove, kFinger, x, y, 0});
        return true;
    }

    void Lift(int frame, std::vector<HandInput>& out) {
        if (!down) return;
        out.push_back({HandInput::kUp, kFinger, x, y, 0});
        down = false;
        liftFrame = frame;
    }
};

class AutoPlayer {
public:
    // The level to play: its row on the campaign pages (its name's text id), the campaign
    // page that lists it (-1: the campaigns page itself) and the difficulty row's text. A new
    // game: levelText kNewGame (the main menu's "New game", which leads to the difficulty and
    // the campaign's first level) and no campaign page.
    struct Goal {
        static constexpr int kNewGame = 2;
        int levelText = 44;
        int campaignText = -1;
        int difficultyText = 237;  // Soldier
        bool openAll = false;      // first the hidden sequence on the campaigns page (every level open)
        // One pointer, as with a mouse: never the look drag and the fire button at once; he
        // aims, lets go, then fires while the crosshair stays on the enemy.
        bool onePointer = false;
        int lateFrames = 0;        // frames he lets pass before his first touch (the same game at another pace of hands)
        int lateInPlay = 0;        // frames he stands idle once the level first gives him control (another game of it)
    };
    explicit AutoPlayer(Goal goal) : m_goal(goal) {}

    // One frame: what the player does after seeing v.
    void Decide(PlayerView const& v, std::vector<HandInput>& out);

    // What it saw and did, one line a decision that changed something (for the trace).
    std::vector<std::string> const& Log() const { return m_log; }
    bool logToStdout = false;

    // Counts.
    int deaths = 0, skips = 0, boardings = 0, shotsHeld = 0, grenades = 0, covers = 0;
    int hurts = 0;  // frames on which its life fell

private:
    void Menus(PlayerView const& v, std::vector<HandInput>& out);
    void Play(PlayerView const& v, std::vector<HandInput>& out);
    bool Tap(int x, int y, std::vector<HandInput>& out);
    bool TapArea(PlayerView::Rect const& r, std::vector<HandInput>& out);
    // A tap on the zoom button, into the aim view or out of it (not again within a while).
    bool ZoomTap(PlayerView const& v, char const* why, std::vector<HandInput>& out);
    int m_zoomRest = 0;          // frames before the zoom button is taken again
    int m_zoomIdle = 0;          // frames in the aim view with no one to fight
    bool m_zoomTapping = false;  // standing for a tap into the aim view till it lifts
    void Keys(char const* want, std::vector<HandInput>& out);
    // (maxY: the most pixels up or down a frame.)
    void Look(float dx, float dy, std::vector<HandInput>& out, float maxY = 6.0f);
    // The held fire press dragged as the look (one pointer); true when it turned the view.
    bool DragFire(int mx, int my, LookFinger::Area const& area, std::vector<HandInput>& out);
    bool m_fireOff = false;      // the fire press slid off the button onto the picture
    int m_fireLiftFrame = -1;    // the frame it was last let go at the area's edge
    void Aim(float dx, float dy, bool onHim, std::vector<HandInput>& out);
    void LiftLook(std::vector<HandInput>& out);
    void Fire(bool on, PlayerView const& v, std::vector<HandInput>& out);
    void LetGo(std::vector<HandInput>& out);
    void Note(PlayerView const& v, char const* what);
    // A fight with the enemy nearest on the screen (`beside`: others drawn close by him).
    void Fight(PlayerView const& v, PlayerView::Seen const& enemy, int beside, bool low, bool grenadeReady,
               std::vector<HandInput>& out);
    void Strafe(PlayerView const& v, char const* with, std::vector<HandInput>& out);
    // Whether to hold the trigger on this enemy (onHim: the crosshair is on him).
    static bool Trigger(PlayerView const& v, PlayerView::Seen const& enemy, bool onHim);
    // A half-empty clip filled again while no one is in sight, an empty one in cover at once (a
    // tap on the weapon strip).
    // (topUp: any round short of a full clip is filled.)
    bool Reload(PlayerView const& v, std::vector<HandInput>& out, bool topUp = false);
    // Whether that tap still waits for him to stand (the stick let go, the picture still sliding).
    bool StopToReload(PlayerView const& v);
    int m_stopToReload = 0;      // frames waited so for the tap
    int m_reloadHold = 0;        // frames left standing after it, for the finger to lift
    bool Cover(PlayerView const& v, PlayerView::Seen const* enemy, bool low, std::vector<HandInput>& out);
    // Hits from one not drawn on the screen, counted; and the look for him when such a one hits
    // him again after killing him (true while it has his hands).
    void Unseen(PlayerView const& v);
    bool LookForTheUnseen(PlayerView const& v, std::vector<HandInput>& out);
    int m_enemyDrawnAgo = 100000;  // frames since an enemy was last drawn
    int m_lifeUnseenHits = 0;      // hits from one not drawn taken in this life
    int m_unseenDeaths = 0;        // lives lost in a row to one not drawn
    int m_lifeFrames = 0;          // frames of this life
    int m_unseenAgo = 100000;      // frames since the last hit from one not drawn
    float m_unseenBearing = 0.0f;  // where the hit's arrow last pointed (a heading of the level)
    int m_sweepFrame = 0;          // frames of the sweep of the view made
    int m_levelWait = 0;           // frames left standing for the view to come level
    bool m_dashDown = false;     // a finger held on the dash button
    int m_dashNext = 0;          // the stick let go for a full dash: frames left before it (1: now)
    int m_dashX = 0, m_dashY = 0;
    int m_dashFrames = 0;        // frames it has been held
    int m_dashStill = 0;         // frames of them he did not move
    float m_hurtBearing = 0.0f;  // where he was last shot at from (a heading of the level)
    int m_hurtAgo = 100000;      // frames since
    int m_still = 0;             // frames on the way without getting anywhere
    int m_pushOn = 0;            // frames left going straight on
    int m_hurtSide = 0;          // turning about to it: 1 by the left, -1 by the right
    bool m_inCover = false;
    bool m_coverHigh = false;    // the cover dashed to last is a high one
    int m_leavingCover = 0;      // frames trying to leave a cover
    int m_coverQuiet = 0;        // frames in cover with no enemy in sight
    int m_coverFiring = 0;       // frames in cover with his life back
    int m_coverVain = 0;         // of them, frames with the crosshair on no one
    int m_coverRest = 0;         // frames before the next dash into cover
    // Frames since he left a low cover to fill a dry clip (0: not so): the strip tapped as soon
    // as he stands clear of it, and back into it once the clip is full.
    int m_refill = 0;
    int m_seekFrames = 0;        // frames left running to a solid seen near, for cover
    float m_seekBearing = 0.0f;  // where it stands (a heading of the level)
    int m_reloadRest = 0;        // frames before the next reload is asked for
    int m_standToFill = 0;       // frames stood still with an empty clip, for the reload bar
    int m_standRest = 0;         // frames before he stands still for it again, where it did not come
    int m_hitAgo = 100000;       // frames since his life last fell
    // One pointer: out of the sight of one far off who is hitting him while his clip is dry,
    // before he stands to fill it (true while it has his hands).
    bool Withdraw(PlayerView const& v, std::vector<HandInput>& out);
    int m_withdraw = 0;          // frames of the withdrawal so far (0: none)
    int m_withdrawClear = 0;     // of them, frames in a row with no enemy drawn and no hit
    int m_withdrawRest = 0;      // frames before he withdraws again, where one took too long
    int m_aimedUnlocked = 0;     // frames aimed at the enemy fought without the crosshair red
    // One fired at long with the crosshair red who did not fall, where he was (a bearing of the
    // level), passed by for a while.
    struct Ignored {
        float bearing;
        int frames;
    };
    Ignored m_ignored[4] = {};
    void PassBy(float bearing);
    bool Passed(PlayerView const& v, PlayerView::Seen const& s) const;
    int m_turnedInVain = 0;      // one pointer: frames turning toward the one fought, never onto him
    int m_unlockedHeld = 0;      // one pointer: frames the press has been held since the lock was lost
    bool m_onTarget = false;     // firing at one with the crosshair red
    float m_targetBearing = 0.0f;
    char m_strafeKey = 'a';
    int m_strafeLeft = 0;        // frames left stepping to that side
    // The turn to take toward a goal (the arrow's turn): the goal itself where the screen shows
    // the way to it open, else round the solid in between.
    float Way(PlayerView const& v, float goal, bool& detouring);
    int m_roundSide = 0;         // going round a solid: 1 by its left, -1 by its right
    int m_roundFrames = 0;       // frames left walking on round it before looking at the goal
    int m_scanFrames = 0;        // frames left turning on that side to find an opening
    // Without an arrow: out to the nearest ground not yet walked, as he remembers the ground
    // he has been over (his own reckoning: the heading he saw and the scenery that slid past).
    float Explore(PlayerView const& v);
    // A way in sight (a road, a track): along it, on the way taken, and back at its end; the
    // turn to take, or false with none in sight.
    bool FollowWay(PlayerView const& v, float& turn);
    bool m_onWayHeading = false;   // a way being followed
    bool m_wayStood = false;       // he has stood on a way since he began (or came back)
    float m_wayX = 0.0f, m_wayY = 0.0f;  // where he stood on it last
    float m_wayGap = 0.0f;         // the nearest he came back to it
    int m_wayNoGain = 0;           // frames making for it without coming nearer
    bool m_arrowKnown = false;     // the objective arrow has shown
    float m_arrowBearing = 0.0f;   // where it pointed last while it held steady (a heading of the level)
    enum { kArrowSecond = 25 };
    float m_arrowPast[kArrowSecond] = {};  // its bearing on the frames before (a ring, one a frame)
    int m_arrowRun = 0;            // frames it has shown in a row
    // Its last steady bearing that led over ground he had not come over (the way on); and
    // whether it has turned to lead back over the ground he came over since, and on what bearing.
    bool m_arrowOnKnown = false;
    float m_arrowOnBearing = 0.0f;
    bool m_arrowLedBack = false;
    // The arrow went out after leading back; none since: new ground is looked for on the way on.
    bool m_wayOnAfterLedBack = false;
    float m_arrowBackBearing = 0.0f;
    float m_wayHeading = 0.0f;     // the heading it is followed on
    int m_wayEnds = 0;             // ends of a way met (turned back at)
    int m_aboutSide = 0;           // turning about: 1 by the left, -1 by the right
    int m_wideSide = 0;            // a turn too wide to walk on, taken on this side
    // Where the way seems to end and the way back along it is the ground he came over: on past
    // it for these frames, not back to where he has been (a checkpoint cleared); and where that
    // was last tried.
    int m_newGround = 0;
    float m_endTriedX = 1e9f, m_endTriedY = 1e9f;
    // The ground he came over, a point every so far walked (his own reckoning), the latest last.
    std::vector<std::pair<float, float>> m_trail;
    // Whether the ground some steps along a heading of the level from where he stands is ground
    // he came over.
    bool CameFrom(float heading) const;
    // Whether a heading of the level leads back the way he came: toward where he stood some
    // steps of walking ago, or over the ground he came over.
    bool LeadsBack(float heading) const;
    void Reckon(PlayerView const& v);
    void ForgetTheWay();
    static int64_t CellKey(int cx, int cy) {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy));
    }
    enum { kUnknown = 0, kWalked = 1, kClosed = 2 };
    std::unordered_map<int64_t, uint8_t> m_cells;
    float m_x = 0.0f, m_y = 0.0f;  // where he reckons he is, from where he began (or came back)
    // A watch on being held about one place while walking by a way: frames walked by it since
    // the anchor, where he was then, and frames left going by other ground instead.
    struct HeldWatch {
        int frames = 0;
        float anchorX = 0.0f, anchorY = 0.0f;
        int shut = 0;
        // Walking `after` frames by the way and still within 200 of the anchor: 500 frames of
        // other ground (true on the frame it finds him so).
        bool Watch(bool walking, float x, float y, int after);
    };
    HeldWatch m_arrowHeld;  // by the objective arrow
    HeldWatch m_wayHeld;    // with no arrow, by the way he reads from the screen
    bool m_hasTarget = false;
    int m_targetX = 0, m_targetY = 0;  // the cell he makes for
    float m_bestGap = 0.0f;        // the nearest he came to it
    int m_noGain = 0;              // frames without coming nearer

    Goal m_goal;
    int m_sequenceAt = 0;        // taps of the hidden sequence made
    std::vector<std::string> m_log;
    std::string m_held;          // keys held
    LookFinger m_look;
    bool m_fireDown = false;
    int m_lastClip = -1;
    bool m_roundLeft = false;     // a round has left the clip since the trigger went down (and since the last hit)
    int m_heldWithoutARound = 0;  // frames the trigger has been held with rounds in the clip and none leaving it
    int m_fireX = 0, m_fireY = 0;
    int m_tapUpIn = -1;          // frames until the pending tap is lifted
    int m_tapX = 0, m_tapY = 0;
    int m_wait = 0;              // frames to let pass before the next tap
    int m_lastState = -1, m_stateFrames = 0;
    int m_lastLife = -1;
    int m_frames = 0;
    int m_controlFrames = 0;     // frames seen with the soldier under his control
    int m_stuck = 0;             // frames the view has not moved while walking
    int m_walkSpell = 0;         // frames of the current spell of walking
    float m_spellX = 0.0f, m_spellY = 0.0f;  // where that spell began
    int m_sidestep = 0;          // frames of a side step left
    int m_sideKey = 'a';
    int m_blocked = 0;           // side steps taken in a row without getting on
    int m_vainFire = 0;          // frames on an enemy without the crosshair locking
    int m_farLockedAgo = 100000; // frames since the crosshair was last orange on anyone
    int m_detour = 0;            // frames left following the arrow past out-of-reach enemies
    int m_grenadeWait = 0;
    int m_grenadeRun = 0;        // frames left running from an enemy grenade past its warning
    char const* m_grenadeKeys = "s";  // the stick away from it
    int m_grenadeHeld = 0;       // frames of that run without moving
    int m_idleOnGun = 0;         // frames on a gun with no enemy on the screen
    int m_driveFrames = 0;       // frames at the wheel since the last look at the headway made
    float m_driveFromX = 0.0f, m_driveFromY = 0.0f;  // where he was then
    bool m_wedged = false;       // at the wheel a long while without getting anywhere
    int m_useRest = 0;           // frames before the use button is taken again
    int m_sinceLookRound = 100000;  // frames since he last looked all round where he stood
    bool m_lookingRound = false;      // looking all round before he takes one
    float m_lookRoundTurned = 0.0f;   // how far he has turned so (degrees)
    float m_lookRoundHeading = 0.0f;  // the heading a frame ago, meanwhile
    int m_longFire = 0;          // frames firing at the enemy in a row
    int m_foes = 0, m_lastFoes = 0;  // enemy soldiers drawn this frame and the frame before
    int m_lowWait = 0;           // frames waited low on life with no one in sight
    // Which way a drag turns the view (1: a drag to the right turns it right), learnt from
    // how the picture turns after a drag.
    float m_lookSign = 1.0f;
    int m_dragX = 0;               // the look finger's move last frame
    float m_dragHeading = 0.0f;    // the heading before it
    int m_worse = 0;               // turns in a row against the belief
    void Learn(PlayerView const& v);
    std::string m_lastNote;
};
