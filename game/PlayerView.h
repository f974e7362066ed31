#pragma once
// What the player sees of the game, filled once a frame after drawing: the page or state
// shown, his own life, the HUD buttons shown and where they are, the objective arrow and the
// task line, the crosshair, the enemies drawn on the screen, a cut-scene's bars, the rows of a
// menu page. A copy for readers that act as a player does (from the screen, never from the
// game's own objects); nothing in the program reads it back. Fixed size, no allocation.
#include <cstdint>

class Main;

struct PlayerView {
    enum { kAreas = 64, kSeen = 16, kRows = 12, kSights = 9, kFlags = 5 };
    static constexpr float kSightRange = 600.0f;  // how far the sight lines reach (world units)
    static constexpr float kSightSpread = 40.0f;  // the outer lines' turn from the view's middle (degrees)
    struct Rect {
        int16_t x, y, w, h;
    };
    struct Seen {
        int16_t x, y;      // screen point of his middle (landscape 480 x 320)
        int16_t height;    // drawn height in pixels: the nearer, the taller (a vehicle's: the
                           // drawn length of its longest side)
        bool ally;
        bool vehicle;      // drawn as a vehicle (a jeep, a half-track, a tank), not a man on foot
    };
    struct Flag {
        int16_t x, y;      // screen point of the foot of its pole (landscape 480 x 320)
        int16_t height;    // the pole's drawn height in pixels: the nearer, the taller
        int8_t owner;      // the colour it flies: 1 his side's, -1 the other side's, 0 no one's
    };
    struct Row {
        int textId;        // the row's label
        bool open;         // drawn as a choice (not greyed out)
        int16_t area;      // its touch area on the page's layout
    };

    uint32_t frame = 0;
    uint32_t ms = 0;           // the program clock
    int state = -1;            // the game state (GS_*)
    int screen = -1;           // the GUI page shown
    bool pageMoving = false;   // a menu page still sliding in or out

    // Menus: the rows of the page shown, and the touch areas of its layout.
    int rowCount = 0;
    Row rows[kRows] = {};
    uint64_t pageAreas = 0;    // bit n: touch area n of the page's layout answers
    Rect pageRect[kAreas] = {};

    // Play.
    bool inPlay = false;       // the level is on screen under the player's control or a scene
    bool cutScene = false;     // a cut-scene's bars are up
    bool onFoot = false;       // the soldier himself, not a vehicle or a gun
    bool driving = false;      // at the wheel of a vehicle
    float moved = 0.0f;        // how far the picture slid since the last frame (world units)
    float slideAhead = 0.0f;   // that slide along the view (into the screen positive) and across it
    float slideLeft = 0.0f;    // (to the left positive): the way he went, as the scenery passing shows
    float heading = 0.0f;      // the way the view faces, as the sky and the scenery show it: degrees
                               // counter-clockwise from the level's east, 0 to 360
    int life = 0, maxLife = 0;
    bool hurtArrow = false;    // the red arrow of a hit is up
    float hurtTurn = 0.0f;     // where it points, degrees from straight ahead (positive: to the left)
    // The grenade warning is up: an enemy grenade is coming down near him. Where its marker
    // points (the middle of the eighth of the circle it shows), degrees from straight ahead
    // (positive: to the left).
    bool grenadeWarning = false;
    float grenadeTurn = 0.0f;
    uint64_t hudAreas = 0;     // bit n: HUD touch area n is shown and answers
    // The picture on the dash button while it shows: 0 a plain dash, 1 into a low cover ahead,
    // 2 behind a high cover ahead, 3 over the cover he is at, 4 out of it; -1 none.
    int dashIcon = -1;
    Rect hudRect[kAreas] = {};
    bool arrow = false;        // the objective arrow is drawn
    float arrowTurn = 0.0f;    // its heading against the camera's, degrees (positive: to the left)
    int taskText = -1;         // the task line's text id, -1 none (-100 a literal line)
    bool messageBox = false;   // a speaker's message box is up
    int promptText = -1;       // the prompt blinking mid-screen (a close attack's), its text id; -1 none
    float crossX = 240.0f, crossY = 160.0f;
    bool crossLocked = false;  // the crosshair turned red on a target
    bool crossFar = false;     // the crosshair turned orange: on a target beyond the weapon's reach
    // The weapon strip of the weapon in hand: the rounds left in its clip and what a full one
    // holds, as its bar shows them (-1 and 0 where it shows no clip: a thrown weapon, one that
    // heats instead); while he reloads, how far the reload bar has filled (0 to 1), else -1.
    int clip = -1, clipSize = 0;
    float reloading = -1.0f;
    // The picture zoomed in (the aim view the zoom button gives: narrower than the plain
    // view's), and how many times nearer it shows things than the plain view (1 where it is
    // not zoomed): drawn heights grow by as much.
    bool zoomed = false;
    float zoom = 1.0f;
    // The ground ahead as the screen shows it: along kSights lines spread evenly across the
    // view (the first kSightSpread degrees to the left, the last as far to the right), how far
    // the way is open at the height of a man's knees and as wide as his shoulders, up to
    // kSightRange: the solid (a wall, a cover, a house) the line meets first, else the range.
    float sight[kSights] = {};
    // The way (a road or a track: ground drawn unlike the field round it) along the same lines,
    // as far as each is open: where the line first meets it (0 under his feet, kSightRange
    // where it shows none) and how far it runs on along the line from there.
    float wayAt[kSights] = {};
    float wayRun[kSights] = {};
    int seenCount = 0;
    Seen seen[kSeen] = {};     // the soldiers drawn this frame, nearest first
    // A match's control points: the flags drawn on the screen this frame, in the level's order.
    int flagCount = 0;
    Flag flags[kFlags] = {};
};

// The view of the frame last drawn.
PlayerView const& SeenByPlayer();

// A reader that takes the view through neither the trace nor the loop's hooks asks for it
// here once; from then on every drawn frame fills it.
void ReadPlayerView();

// Fills the view from the game after a frame was drawn (Main::Render); with the event trace
// on at level "view", writes it there too, one line a frame. Only where something reads it:
// with that trace on, or in a loop driven through its hooks; else the view stays as it was.
void FillPlayerView(Main& game);
// A new game object: nothing of an earlier game is remembered (the frame count, where the
// camera's subject stood).
void ResetPlayerView();
