#include "tests/autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/GameState.h"
#include "tests/autoplay/HeldKeys.h"

namespace {
// Touch areas of the in-play HUD.
enum {
    kGrenade = 4, kThrowBack = 6, kZoom = 7, kFire = 8, kDash = 9, kCrouch = 11, kStand = 12, kStrip = 13, kDeathContinue = 14, kSkip = 22, kUse = 23,
    kLeave = 24,
};
// The look drag's finger: not 1, the touch the platform gives the keys' thumb on the stick.
// The screen's pages.
enum { kLoadingScreen = 11 };
// The prompts of a close attack.
enum { kStrikeBack = 28, kWatchOut = 29 };

// The finger held on the dash button (the fire button's is 2, taps' 3, the look drag's 4).
const int kDashFinger = 5;
// Frames between letting go of the stick and a full dash (the release reaches the game a turn
// or two after the keys are let go), and how far off the view's middle the fire may come from
// for the cover ahead to stand between him and it (degrees).
const int kDashAfterLetGo = 3;
const float kFireAheadTurn = 30.0f;
// A hit whose arrow points further round than this (degrees) came from behind him.
const float kFromBehindTurn = 100.0f;
// Frames in cover with his life back, firing, after which he goes on whatever he sees.
const int kCoverFiringLongest = 1000;
// How far round from where the arrow first led back it may point and still lead back (degrees).
const float kArrowBackTurn = 60.0f;
// Frames he runs on from a grenade once its warning is down.
const int kRunPastTheWarning = 10;
// Frames he stands still with an empty clip waiting for the reload bar before he gives it up.
const int kStandToFillLongest = 15;
// Frames of a step back he takes where no reload bar came standing, before he stands again.
const int kStepToFill = 6;
// Out of a low cover to fill a dry clip: frames between taps on the strip that brought no
// reload bar, and frames after which he gives the refill up.
const int kRefillTapRest = 20;
const int kRefillLongest = 250;
// Frames he waits for the picture to stand still before the tap on the strip for a reload.
const int kStopToReloadLongest = 12;
// Frames he stands on after that tap, for its finger to lift (the tap counts then).
const int kReloadHoldFrames = 6;
// How far off the crosshair (pixels across, up or down) one not locked on is aimed at finer,
// a pixel's drag a frame: a pixel of drag turns the view by about a pixel and a half.
const float kFineAimX = 3.0f;
const float kFineAimY = 5.0f;
// Frames a look all round stands good for before he climbs into a vehicle or onto a gun.
const int kLookRoundKept = 50;
// Frames the trigger is held with rounds in the clip and none leaving it (the rifle fires one
// every 222 ms, some 6 frames) before he lets go of the stick to fire standing again.
const int kHeldWithoutARound = 10;

// Hits taken with no enemy drawn for this many frames before, the hit's arrow pointing within
// this many degrees of straight ahead, are from one he cannot see (one behind him or to a side
// is turned to as it is).
const int kUnseenAfterFrames = 25;
const float kUnseenAheadTurn = 60.0f;
// A life lost to at least this many of them is lost to one he could not see; a life longer
// than this many frames ends a run of such deaths.
const int kUnseenDeathHits = 2;
const int kLongLife = 1500;
// Frames he looks for the one he cannot see after such a hit, the first of them backing off.
const int kLookForUnseenFrames = 200;
const int kBackOffUnseenFrames = 75;
// The sweep of the view, as the look's drag: this many pixels down (or up) a frame, down for
// the first kSweepDown frames, up for twice as long, down again to where it began (some 25
// degrees either way: a view carried off level into a checkpoint comes back so after each
// death there, and a sweep of it left off level would be).
const int kSweepPixels = 14;
const int kSweepDown = 12;
// Frames he stands untouched for the view to come level (five seconds for the game to begin
// levelling it, some six more to level a view turned 30 degrees off).
const int kLevelWaitFrames = 300;

// One pointer: a hit this many frames ago still says the one who fired it is firing at him;
// this many frames in a row with no enemy drawn and no hit end a withdrawal out of his sight;
// one longer than kWithdrawLongest is given up, and none is begun for kWithdrawRest frames after.
const int kUnderFireFrames = 30;
const int kWithdrawnFrames = 25;
const int kWithdrawLongest = 250;
const int kWithdrawRest = 250;
// One pointer: frames he turns toward the enemy fought without getting the crosshair onto him
// before he passes him by (some six seconds); and frames the fire press is held still where the
// crosshair lost its lock on the one fired at while he stays by it.
const int kTurnedInVainLongest = 150;
const int kWaitForTheLock = 3;
// One pointer: frames of a life after a death (back at the checkpoint, with the clip it kept) in
// which a clip short of full is filled in a lull, before the first fight.
const int kFreshLifeFrames = 250;

bool Shown(uint64_t areas, int area) { return area >= 0 && area < 64 && (areas >> area & 1) != 0; }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The enemy soldiers drawn (not the vehicles).
int Foes(PlayerView const& v) {
    int foes = 0;
    for (int i = 0; i < v.seenCount; ++i) foes += !v.seen[i].ally && !v.seen[i].vehicle ? 1 : 0;
    return foes;
}
// The nearest enemy soldier drawn, if any.
PlayerView::Seen const* FirstFoe(PlayerView const& v) {
    for (int i = 0; i < v.seenCount; ++i)
        if (!v.seen[i].ally && !v.seen[i].vehicle) return &v.seen[i];
    return nullptr;
}
}  // namespace

namespace {
// A soldier standing drawn this tall is nearer than about 700 units (his rounds strike half as
// hard again there, and more the nearer); this short, beyond about 2000 (near the end of
// either rifle's reach); this tall, within a grenade's throw of about 800. His drawn height
// times his distance is about 78000.
const int kNearHeight = 110;
const int kFarHeight = 38;
const int kGrenadeHeight = 95;
// This tall, nearer than about 560: a grenade thrown at him bursts within its own reach of the
// thrower (about 500 round where it bursts), and one such throw cost the player his life.
const int kOwnBlastHeight = 140;
// This short, beyond about 1100 (a group that far is fought from cover).
const int kFarFightHeight = 70;
// This short, beyond about 400: a round fired there without the crosshair red goes wide, so
// the trigger waits for it to turn red.
const int kLockedOnlyHeight = 200;
// A solid the sight lines meet this near is cover to run to when hit in the open.
const float kCoverNear = 560.0f;
// Hit by one far off: frames he backs off after the hit, and frames before he closes in on
// one too far again.
const int kBackOffFrames = 60;
const int kCloseInAfterFrames = 200;
// Frames aimed at one far off without the crosshair turning red before closing in on him.
const int kAimedBeforeClosingIn = 25;
// Frames after the crosshair last held anyone orange (beyond the rifle's reach) during which one
// far off he aims at is closed in on, never gone round by the arrow's way.
const int kLostLockWhile = 250;
// Frames between taps on the zoom button; frames with no one to fight before he leaves the
// aim view; and one drawn this tall (as the plain view draws him) is near enough to be fought
// out of it (the aim view turns slowly).
const int kZoomRest = 50;
const int kZoomIdle = 25;
const int kZoomOutHeight = 100;
// A jeep drawn this large (its longest side) is within a grenade's throw (about 800 units)
// and not so near that its burst reaches him (about 500).
const int kVehicleInReach = 60;
const int kVehicleTooNear = 90;
// The turn of a screen column from the view's middle (positive to the left): the picture's
// focal length is about 433 pixels.
float ColumnTurn(int x) { return std::atan2(240.0f - x, 433.0f) * 180.0f / 3.14159265f; }
float TurnBetween(float to, float from) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }
}  // namespace

namespace {
// The sight line nearest a turn of the view, and a line's turn.
int SightAt(float turn) {
    float const step = 2.0f * PlayerView::kSightSpread / (PlayerView::kSights - 1);
    int const i = static_cast<int>(std::lround((PlayerView::kSightSpread - turn) / step));
    return i < 0 ? 0 : i >= PlayerView::kSights ? PlayerView::kSights - 1 : i;
}
float SightTurn(int i) {
    return PlayerView::kSightSpread - 2.0f * PlayerView::kSightSpread * i / (PlayerView::kSights - 1);
}
// The most the arrow's bearing turns over a second for it to count as holding (a far mark's
// bearing turns slowly as he walks; one he passes close by swings round).
const float kArrowSwing = 15.0f;
// Open far enough to walk on that way.
const float kOpenAhead = 160.0f;
// The most he turns off a way's line to edge back to its middle (degrees).
const float kWayMiddleTurn = 15.0f;
}  // namespace

void AutoPlayer::Note(PlayerView const& v, char const* what) {
    if (m_lastNote == what) return;
    m_lastNote = what;
    char sight[PlayerView::kSights * 5 + 1];
    int at = 0;
    for (int i = 0; i < PlayerView::kSights; ++i)
        at += snprintf(sight + at, sizeof(sight) - at, "%s%d", i > 0 ? "," : "", static_cast<int>(v.sight[i]));
    char line[320];
    snprintf(line, sizeof(line), "autoplay frame=%u ms=%u state=%d life=%d/%d arrow=%d,%.0f seen=%d sight=%s did=%s", v.frame,
             v.ms, v.state, v.life, v.maxLife, v.arrow ? 1 : 0, v.arrowTurn, v.seenCount, sight, what);
    m_log.push_back(line);
    if (logToStdout) printf("TRACE %s\n", line);
}

bool AutoPlayer::Tap(int x, int y, std::vector<HandInput>& out) {
    if (m_tapUpIn >= 0 || m_wait > 0) return false;
    if (m_goal.onePointer) {
        // The one pointer leaves the look and the trigger for the tap.
        LiftLook(out);
        if (m_fireDown) {
            out.push_back({HandInput::kUp, 2, m_fireX, m_fireY, 0});
            m_fireDown = false;
        }
    }
    out.push_back({HandInput::kDown, 3, x, y, 0});
    m_tapX = x;
    m_tapY = y;
    m_tapUpIn = 3;
    return true;
}

bool AutoPlayer::TapArea(PlayerView::Rect const& r, std::vector<HandInput>& out) {
    return Tap(r.x + r.w / 2, r.y + r.h / 2, out);
}

bool AutoPlayer::ZoomTap(PlayerView const& v, char const* why, std::vector<HandInput>& out) {
    if (m_zoomRest > 0 || !Shown(v.hudAreas, kZoom) || !TapArea(v.hudRect[kZoom], out)) return false;
    m_zoomRest = kZoomRest;
    Note(v, why);
    return true;
}

void AutoPlayer::Keys(char const* want, std::vector<HandInput>& out) { HoldKeys(m_held, want, out); }

// A drag of the look finger over the empty right part of the screen.
// With one pointer and the fire button held, the press itself is the drag: slid off the button
// onto the picture, the game turns the view by it as it fires (a mouse held down on the button
// and moved).
void AutoPlayer::Look(float dx, float dy, std::vector<HandInput>& out, float maxY) {
    int const mx = static_cast<int>(Clamp(dx, -14.0f, 14.0f));
    int const my = static_cast<int>(Clamp(dy, -maxY, maxY));
    if (mx == 0 && my == 0) return;
    LookFinger::Area const area{200, 360, 40, 150};
    if (m_goal.onePointer && m_tapUpIn >= 0) return;  // (the one pointer is on the tap)
    if (m_goal.onePointer && m_fireDown) {
        if (DragFire(mx, my, area, out)) m_dragX = mx;
        return;
    }
    if (m_look.Drag(mx, my, area, m_frames, out)) m_dragX = mx;
}

bool AutoPlayer::DragFire(int mx, int my, LookFinger::Area const& area, std::vector<HandInput>& out) {
    if (!m_fireOff) {
        // Off the button first, where the look finger lands: the game takes the press as the
        // look's from there on, and it turns nothing on that frame.
        m_fireX = 280;
        m_fireY = 95;
        m_fireOff = true;
        out.push_back({HandInput::kMove, 2, m_fireX, m_fireY, 0});
        return false;
    }
    if (m_fireX + mx < area.minX || m_fireX + mx > area.maxX || m_fireY + my < area.minY || m_fireY + my > area.maxY) {
        // At the area's edge: let go, pressed on the button again on a later frame.
        out.push_back({HandInput::kUp, 2, m_fireX, m_fireY, 0});
        m_fireDown = false;
        m_fireLiftFrame = m_frames;
        return false;
    }
    m_fireX += mx;
    m_fireY += my;
    out.push_back({HandInput::kMove, 2, m_fireX, m_fireY, 0});
    return true;
}

// The aim's drag toward one off the crosshair by (dx, dy) pixels: in proportion and small (a
// large one swings the view past him and back). Where that comes to less than a pixel and the
// crosshair has not turned on him, a single pixel his way, frame by frame (a far one is locked on
// only within a few pixels of him: the drag in proportion stopped 8 pixels short of a gunner
// 3,600 units off, and the crosshair never turned on him). Never so while it is on him: a drag
// ends the game's hold on the one locked on.
void AutoPlayer::Aim(float dx, float dy, bool onHim, std::vector<HandInput>& out) {
    float mx = m_lookSign * dx * 0.12f, my = dy * 0.08f;
    if (!onHim && std::fabs(mx) < 1.0f && std::fabs(dx) > kFineAimX) mx = mx < 0.0f ? -1.0f : 1.0f;
    if (!onHim && std::fabs(my) < 1.0f && std::fabs(dy) > kFineAimY) my = my < 0.0f ? -1.0f : 1.0f;
    Look(mx, my, out);
}

// Which way a drag turns the view, learnt as a player learns it: from the way the picture
// turned (the heading the sky and the scenery show) after a drag; three turns in a row the
// other way than believed turn the belief round. (Where the enemy or the arrow goes on the
// screen is no guide: stepping aside and walking on move them whatever the drag does.)
void AutoPlayer::Learn(PlayerView const& v) {
    if (m_dragX != 0) {
        float const turned = std::fmod(v.heading - m_dragHeading + 540.0f, 360.0f) - 180.0f;  // to the left positive
        if (std::fabs(turned) > 0.5f && std::fabs(turned) < 45.0f) {
            // A drag to the right that turned the view right says the sign is 1.
            float const sign = (m_dragX > 0) == (turned < 0.0f) ? 1.0f : -1.0f;
            if (sign == m_lookSign) {
                m_worse = 0;
            } else if (++m_worse >= 3) {
                m_lookSign = sign;
                m_worse = 0;
            }
        }
    }
    m_dragX = 0;
    m_dragHeading = v.heading;
}

void AutoPlayer::LiftLook(std::vector<HandInput>& out) { m_look.Lift(m_frames, out); }

void AutoPlayer::Fire(bool on, PlayerView const& v, std::vector<HandInput>& out) {
    if (on && !m_fireDown && Shown(v.hudAreas, kFire) && m_fireLiftFrame != m_frames &&
        !(m_goal.onePointer && m_tapUpIn >= 0)) {
        // One pointer: the look let go first, and the button pressed on the next frame (a lift
        // and a landing of the pointer within one frame reach the game as one lost touch: the
        // X pointer lands a frame later, where the press had slid to by then).
        if (m_goal.onePointer) {
            bool lifted = m_look.down;
            for (HandInput const& in : out) lifted = lifted || in.kind == HandInput::kUp;
            if (lifted) {
                LiftLook(out);
                return;
            }
        }
        m_fireOff = false;
        PlayerView::Rect const& r = v.hudRect[kFire];
        m_fireX = r.x + r.w / 2;
        m_fireY = r.y + r.h / 2;
        out.push_back({HandInput::kDown, 2, m_fireX, m_fireY, 0});
        m_fireDown = true;
        ++shotsHeld;
    } else if (!on && m_fireDown) {
        out.push_back({HandInput::kUp, 2, m_fireX, m_fireY, 0});
        m_fireDown = false;
    }
}

void AutoPlayer::LetGo(std::vector<HandInput>& out) {
    Keys("", out);
    LiftLook(out);
    if (m_dashDown) {
        out.push_back({HandInput::kUp, kDashFinger, m_dashX, m_dashY, 0});
        m_dashDown = false;
    }
    m_inCover = false;
    if (m_fireDown) {
        out.push_back({HandInput::kUp, 2, m_fireX, m_fireY, 0});
        m_fireDown = false;
    }
}

void AutoPlayer::Decide(PlayerView const& v, std::vector<HandInput>& out) {
    ++m_frames;
    if (m_frames <= m_goal.lateFrames) return;
    if (v.state != m_lastState) {
        m_lastState = v.state;
        m_stateFrames = 0;
    }
    ++m_stateFrames;
    if (m_wait > 0) --m_wait;
    if (m_tapUpIn >= 0 && m_tapUpIn-- == 0) {
        out.push_back({HandInput::kUp, 3, m_tapX, m_tapY, 0});
        if (m_wait < 12) m_wait = 12;
    }
    if (v.state == GS_PLAY || v.state == GS_PLAYER_DEAD) {
        if (v.state == GS_PLAY && !v.cutScene && v.life > 0 && m_controlFrames++ < m_goal.lateInPlay) return;
        if (v.zoomed && v.zoom > 1.0f) {
            // The aim view draws everyone as much taller as it brings him nearer: his height
            // read as the plain view draws it, which tells how far off he is.
            PlayerView plain = v;
            for (int i = 0; i < plain.seenCount; ++i)
                plain.seen[i].height = static_cast<int16_t>(plain.seen[i].height / v.zoom);
            Play(plain, out);
            return;
        }
        Play(v, out);
        return;
    }
    LetGo(out);
    m_lastLife = -1;
    Menus(v, out);
}

void AutoPlayer::Menus(PlayerView const& v, std::vector<HandInput>& out) {
    switch (v.state) {
    case GS_MENUS: {
        if (v.pageMoving || m_stateFrames < 20) return;
        // The hidden sequence: on the campaigns page (its rows the campaigns), the three areas
        // round the list that are no rows, in their order.
        static const int kSequence[] = {2, 0, 1, 1, 2, 0, 0, 2};
        const int kSequenceLength = static_cast<int>(sizeof(kSequence) / sizeof(kSequence[0]));
        bool campaigns = false;
        for (int k = 0; k < v.rowCount; ++k) campaigns = campaigns || v.rows[k].textId == 45;
        if (m_goal.openAll && m_sequenceAt < kSequenceLength && campaigns) {
            int const area = 7 + kSequence[m_sequenceAt];
            if (Shown(v.pageAreas, area) && TapArea(v.pageRect[area], out)) {
                Note(v, "tap the hidden sequence");
                ++m_sequenceAt;
            }
            return;
        }
        // The rows wanted, most specific first: the level, its campaign, the campaigns, the
        // difficulty, yes to a new game.
        int const wanted[] = {m_goal.levelText, m_goal.campaignText, m_goal.difficultyText, 171, 49, 1684};
        for (int text : wanted) {
            for (int k = 0; text >= 0 && k < v.rowCount; ++k) {
                PlayerView::Row const& row = v.rows[k];
                if (row.textId != text || !row.open || !Shown(v.pageAreas, row.area)) continue;
                Note(v, "tap a row");
                TapArea(v.pageRect[row.area], out);
                return;
            }
        }
        return;
    }
    case GS_LEVEL_LOADING:
        return;
    case GS_LANGUAGE:
        if (m_stateFrames < 15) return;
        Note(v, "tap the first language");
        Tap(240, 75, out);
        return;
    default:
        // Title, briefing, a page to tap through (statistics, unlocks): a tap in the middle.
        if (m_stateFrames < 15) return;
        Note(v, "tap through");
        Tap(240, 160, out);
        return;
    }
}

void AutoPlayer::Play(PlayerView const& v, std::vector<HandInput>& out) {
    if (m_lastLife >= 0 && v.life < m_lastLife && v.life > 0) {
        ++hurts;
        m_hitAgo = 0;
        m_roundLeft = false;  // a hit breaks off the attack
    } else if (m_hitAgo < 100000) {
        ++m_hitAgo;
    }
    Unseen(v);
    m_lastLife = v.life;
    if (m_zoomRest > 0) --m_zoomRest;
    if (m_tapUpIn < 0) m_zoomTapping = false;
    m_farLockedAgo = v.crossFar ? 0 : std::min(m_farLockedAgo + 1, 100000);
    m_heldWithoutARound = m_fireDown && v.onFoot && v.reloading < 0.0f && v.clip > 0 && v.clip >= m_lastClip ? m_heldWithoutARound + 1 : 0;
    if (!m_fireDown) m_roundLeft = false;
    else if (m_lastClip >= 0 && v.clip >= 0 && v.clip < m_lastClip) m_roundLeft = true;
    m_lastClip = v.clip;
    if (m_standRest > 0) --m_standRest;
    m_lastFoes = m_foes;
    m_foes = Foes(v);
    if (v.state == GS_PLAYER_DEAD || v.life <= 0) {
        LetGo(out);
        if (Shown(v.hudAreas, kDeathContinue) && m_tapUpIn < 0 && m_wait == 0) {
            ++deaths;
            ForgetTheWay();
            // A new life: the grenades held back for the last throw's sake are his again, and
            // the enemies passed by or gone round in the last one are looked at afresh (back at
            // the checkpoint, the one who killed him is the one to fight).
            m_grenadeWait = m_grenadeRun = 0;
            m_detour = 0;
            for (Ignored& i : m_ignored) i.frames = 0;
            m_vainFire = m_longFire = m_aimedUnlocked = 0;
            m_farLockedAgo = 100000;
            m_onTarget = false;
            m_seekFrames = m_coverRest = m_refill = 0;
            m_withdraw = m_withdrawRest = 0;
            // (The look for one he could not see ends with the life.)
            m_unseenAgo = std::max(m_unseenAgo, kLookForUnseenFrames);
            m_sweepFrame = 0;
            // Killed by one he could not see twice running: the view may have been off level as
            // the checkpoint was taken, and comes back so with every life; he stands a while at
            // the start for it.
            bool const unseenDeath = m_lifeUnseenHits >= kUnseenDeathHits;
            m_unseenDeaths = unseenDeath ? (m_lifeFrames > kLongLife ? 1 : m_unseenDeaths + 1) : 0;
            m_levelWait = m_unseenDeaths >= 2 ? kLevelWaitFrames : 0;
            m_lifeUnseenHits = 0;
            m_lifeFrames = 0;
            Note(v, "dead: last checkpoint");
            TapArea(v.hudRect[kDeathContinue], out);
            m_wait = 60;
        } else if (v.cutScene && Shown(v.hudAreas, kSkip) && m_tapUpIn < 0 && m_wait == 0) {
            // Killed as a scene began: the scene skipped, for the death's page to come.
            Note(v, "dead in a scene: skip it");
            TapArea(v.hudRect[kSkip], out);
            m_wait = 60;
        }
        return;
    }
    if (v.cutScene) {
        LetGo(out);
        if (m_tapUpIn < 0 && m_wait == 0) {
            ++skips;
            Note(v, "skip the cut-scene");
            if (Shown(v.hudAreas, kSkip)) TapArea(v.hudRect[kSkip], out);
            else Tap(240, 300, out);
        }
        return;
    }
    Reckon(v);
    Learn(v);
    // The way the arrow last pointed (a heading of the level): the way on, while none shows.
    // Passing close by the mark it points at, it swings round within a second before it goes
    // (on level 5 from ahead to behind him as he reached a mark beside the way, and with no arrow
    // after it he followed the way back to the start): its bearing is kept only while it holds
    // steady over a second, else the one from before the swing stands.
    if (v.arrow) {
        m_wayOnAfterLedBack = false;
        float const bearing = std::fmod(v.heading + v.arrowTurn + 720.0f, 360.0f);
        // (The ring holds the bearing a second ago; in the arrow's first second, its first one.)
        float const before = m_arrowPast[m_arrowRun < kArrowSecond ? 0 : m_arrowRun % kArrowSecond];
        if (m_arrowRun == 0 || std::fabs(TurnBetween(bearing, before)) < kArrowSwing) m_arrowBearing = bearing;
        m_arrowPast[m_arrowRun % kArrowSecond] = bearing;
        ++m_arrowRun;
        m_arrowKnown = true;
        // (Led back, it stays so while it points much the same way: walking back, he comes to
        // the end of the ground he remembers coming over.)
        bool const stillBack = m_arrowLedBack && std::fabs(TurnBetween(m_arrowBearing, m_arrowBackBearing)) < kArrowBackTurn;
        if (!stillBack && LeadsBack(m_arrowBearing)) {
            m_arrowLedBack = true;
            m_arrowBackBearing = m_arrowBearing;
        } else if (!stillBack) {
            m_arrowLedBack = false;
            m_arrowOnBearing = m_arrowBearing;
            m_arrowOnKnown = true;
        }
    } else {
        // Gone out while it led back over the ground he came over: it marked one he had left
        // behind (an enemy he went back for, who fell), not the way on. The way on is where it
        // led before it turned him back (else, with no arrow after it, he followed the way back
        // to the start).
        if (m_arrowRun > 0 && m_arrowLedBack && m_arrowOnKnown) {
            m_arrowLedBack = false;
            m_arrowBearing = m_arrowOnBearing;
            m_wayOnAfterLedBack = true;
            Note(v, "the arrow led back: on the way it led before");
        }
        m_arrowRun = 0;
    }
    // A close attack: "Strike back!" is answered with a shake (the space key), "Watch out!" by
    // waiting for it.
    if (v.promptText == kStrikeBack || v.promptText == kWatchOut) {
        Fire(false, v, out);
        LiftLook(out);
        Note(v, v.promptText == kStrikeBack ? "strike back" : "watch out");
        Keys(v.promptText == kStrikeBack ? " " : "", out);
        return;
    }
    if (m_grenadeWait > 0) --m_grenadeWait;
    // The grenade warning up: away from where its marker points, out of any cover, the trigger
    // and the look let go, till the warning is down and some steps on (it bursts where he
    // stood; its blast kills from full life).
    // Held where he runs (a wall, a ledge behind him): across instead, the other side the
    // next time.
    if (v.grenadeWarning && v.onFoot && m_grenadeRun == 0) {
        float const t = v.grenadeTurn;
        m_grenadeKeys = std::fabs(t) <= 45.0f ? "s" : std::fabs(t) >= 135.0f ? "w" : t > 0.0f ? "d" : "a";
        m_grenadeHeld = 0;
    }
    if (v.grenadeWarning && v.onFoot) m_grenadeRun = kRunPastTheWarning;
    if (m_grenadeRun > 0 && v.onFoot) {
        if (!v.grenadeWarning) --m_grenadeRun;
        m_grenadeHeld = v.moved < 0.5f ? m_grenadeHeld + 1 : 0;
        if (m_grenadeHeld > 8) {
            bool const along = m_grenadeKeys[0] == 's' || m_grenadeKeys[0] == 'w';
            m_sideKey = m_sideKey == 'a' ? 'd' : 'a';
            m_grenadeKeys = !along ? "s" : m_sideKey == 'a' ? "a" : "d";
            m_grenadeHeld = 0;
        }
        if (m_dashDown) {
            out.push_back({HandInput::kUp, kDashFinger, m_dashX, m_dashY, 0});
            m_dashDown = false;
        }
        m_inCover = false;
        m_seekFrames = 0;
        Fire(false, v, out);
        LiftLook(out);
        // Come down beside him with its fuse still long: the button throws it back.
        if (Shown(v.hudAreas, kThrowBack) && m_tapUpIn < 0 && m_wait == 0) {
            Keys("", out);
            Note(v, "throw the grenade back");
            TapArea(v.hudRect[kThrowBack], out);
            return;
        }
        Keys(m_grenadeKeys, out);
        Note(v, "run from a grenade");
        return;
    }
    m_grenadeRun = 0;
    // Back at the checkpoint after a death by one he could not see: hands off the screen and
    // the stick a while, for the view to come level (the game levels it after five seconds
    // untouched standing); till then it may show the sky above the one who shot him, or the
    // ground before him. Not with an enemy drawn or a hit taken.
    if (m_levelWait > 0) {
        if (!v.onFoot || m_enemyDrawnAgo == 0 || (m_lastLife >= 0 && m_hitAgo == 0)) {
            m_levelWait = 0;
        } else {
            --m_levelWait;
            Fire(false, v, out);
            LiftLook(out);
            Keys("", out);
            if (v.zoomed) ZoomTap(v, "out of the aim view", out);
            Note(v, "stand for the view to come level");
            return;
        }
    }
    // On a gun with no one to shoot a long while: off it again, and past it for a while.
    bool anyEnemy = false;
    for (int i = 0; i < v.seenCount; ++i) anyEnemy = anyEnemy || !v.seen[i].ally;
    m_idleOnGun = !v.onFoot && !v.driving && !anyEnemy ? m_idleOnGun + 1 : 0;
    if (m_idleOnGun > 200) {
        // The leave button.
        Note(v, "leave the gun");
        m_useRest = 1500;
        if (Shown(v.hudAreas, kLeave) && m_tapUpIn < 0 && m_wait == 0) {
            TapArea(v.hudRect[kLeave], out);
            m_idleOnGun = 0;
            m_wait = 40;
        } else if (m_idleOnGun > 260) {
            m_idleOnGun = 0;
        }
        return;
    }
    // At the wheel a long while without getting anywhere (wedged against a solid, turning to
    // and fro): out of the vehicle, and on on foot a good while.
    if (v.driving && ++m_driveFrames >= 300) {
        m_wedged = std::hypot(m_x - m_driveFromX, m_y - m_driveFromY) < 150.0f;
        m_driveFrames = 0;
        m_driveFromX = m_x;
        m_driveFromY = m_y;
    } else if (!v.driving) {
        m_driveFrames = 0;
        m_driveFromX = m_x;
        m_driveFromY = m_y;
        m_wedged = false;
    }
    if (m_wedged) {
        Note(v, "leave the vehicle");
        Keys("", out);
        m_useRest = 1500;
        if (!Shown(v.hudAreas, kLeave)) {
            // No way out shown: backed off a good stretch, and looked at anew.
            m_wedged = false;
            m_sidestep = 75;
        } else if (m_tapUpIn < 0 && m_wait == 0) {
            TapArea(v.hudRect[kLeave], out);
            m_wedged = false;
            m_wait = 40;
        }
        return;
    }
    if (m_useRest > 0) --m_useRest;
    if (m_sinceLookRound < 100000) ++m_sinceLookRound;
    // A vehicle or a gun to take: the use button. Climbing in keeps his hands off the rifle a
    // good while, so first a look all round where he stands, and one in sight is fought first
    // (on level 1 he climbed into the jeep with his back to a pair of riflemen that had come out
    // as he walked to it, and drove off under their fire, the pair never fought).
    bool const useOffered = v.onFoot && Shown(v.hudAreas, kUse) && FirstFoe(v) == nullptr;
    if (!useOffered) m_lookingRound = false;
    if (useOffered && m_useRest == 0 && m_tapUpIn < 0 && m_wait == 0) {
        if (m_sinceLookRound > kLookRoundKept) {
            if (!m_lookingRound) {
                m_lookingRound = true;
                m_lookRoundTurned = 0.0f;
                m_lookRoundHeading = v.heading;
            }
            float const step = std::fabs(TurnBetween(v.heading, m_lookRoundHeading));
            m_lookRoundTurned += step < 45.0f ? step : 0.0f;  // (a jump is no turn of his)
            m_lookRoundHeading = v.heading;
            if (m_lookRoundTurned < 360.0f) {
                Fire(false, v, out);
                Keys("", out);
                Look(14.0f, 0.0f, out);
                Note(v, "look round before climbing in");
                return;
            }
            m_lookingRound = false;
            m_sinceLookRound = 0;
        }
        LiftLook(out);
        ++boardings;
        Note(v, "use");
        Keys("", out);
        TapArea(v.hudRect[kUse], out);
        // Climbing in takes a while; a second tap meanwhile would start it over.
        m_wait = 40;
        m_useRest = 200;
        return;
    }
    // Stuck against something while walking: a side step.
    bool const walking = m_held.find('w') != std::string::npos;
    if (walking && v.moved < 0.5f) ++m_stuck;
    else m_stuck = 0;
    if (walking && v.moved >= 0.5f) m_blocked = 0;
    // Pressed against a soldier or a solid the view may still shake to and fro each frame (he
    // is pushed back out of it): the ground gained over three seconds of walking tells him too.
    if (walking && v.onFoot && ++m_walkSpell >= 75) {
        if (std::hypot(m_x - m_spellX, m_y - m_spellY) < 12.0f) m_stuck = 26;
        m_walkSpell = 0;
    }
    if (!walking || !v.onFoot || m_walkSpell == 0) {
        m_walkSpell = walking && v.onFoot ? m_walkSpell : 0;
        m_spellX = m_x;
        m_spellY = m_y;
    }
    if (m_stuck > 25 && m_sidestep == 0) {
        // Walking into what the screen does not show as solid (the edge of the ground, a
        // slope) on the way to ground not yet walked: that ground is closed.
        if (!v.arrow && m_hasTarget) {
            m_cells[CellKey(m_targetX, m_targetY)] = kClosed;
            m_hasTarget = false;
        }
        // Along a way that goes on where he cannot: its end. Not so the solid he ran to for
        // cover, which he meets on purpose, nor one that stands on a way he sees run on ahead
        // (a barrier, a soldier): the side step takes him round it.
        // (Nor one the screen shows close ahead: a barrier standing across the way hides the
        // rest of it.)
        bool runsOn = v.sight[SightAt(0.0f)] < 150.0f;
        for (int i = 0; i < PlayerView::kSights; ++i)
            runsOn = runsOn || (v.wayAt[i] < 60.0f && v.wayRun[i] >= 200.0f && std::fabs(SightTurn(i)) < 30.0f);
        if (!v.arrow && m_onWayHeading && m_seekFrames == 0 && !runsOn && std::fabs(std::fmod(m_wayHeading - v.heading + 540.0f, 360.0f) - 180.0f) < 45.0f) {
            m_wayHeading = std::fmod(v.heading + 180.0f, 360.0f);
            ++m_wayEnds;
            Note(v, "back along the way");
        }
        m_sidestep = 30;
        m_sideKey = m_sideKey == 'a' ? 'd' : 'a';
        m_stuck = 0;
        // Blocked again and again on the way to an enemy out of reach: the arrow's way a while.
        if (++m_blocked >= 3) {
            m_detour = 300;
            m_blocked = 0;
        }
    }
    if (m_detour > 0) --m_detour;
    for (Ignored& i : m_ignored)
        if (i.frames > 0) --i.frames;
    bool const low = v.maxLife > 0 && v.life * 10 < v.maxLife * 6;
    // The soldiers to fight: the nearest drawn first (none while going round by the arrow's way,
    // unless he is in reach); neither a vehicle (the rifle does not hurt it) nor one fired at
    // long since who does not fall. A group: another close beside him.
    PlayerView::Seen const* enemy = nullptr;
    PlayerView::Seen const* vehicle = nullptr;
    int beside = 0;
    for (int i = 0; i < v.seenCount; ++i) {
        PlayerView::Seen const& s = v.seen[i];
        if (s.ally) continue;
        if (s.vehicle) {
            if (vehicle == nullptr) vehicle = &s;
            continue;
        }
        if (Passed(v, s)) continue;
        if (enemy == nullptr) {
            // (Orange counts as red here: the rounds reach him, and going round by the arrow's
            // way, which led on toward him, took the player into his reach.)
            if (m_detour == 0 || v.crossLocked || v.crossFar) enemy = &s;
        } else if (std::abs(s.x - enemy->x) < 40 + enemy->height / 2 && s.height * 3 > enemy->height * 2) {
            ++beside;
        }
    }
    // Of those about as far off as the nearest (drawn within a tenth of his height), the one
    // nearest the crosshair: by height alone the aim swung from one to the other and back as a
    // pixel of it went either way (two riflemen side by side far off, turned to slowly in the
    // aim view: he came onto neither, some 10 minutes of one run).
    if (enemy != nullptr) {
        int const tallest = enemy->height;
        for (int i = 0; i < v.seenCount; ++i) {
            PlayerView::Seen const& s = v.seen[i];
            if (s.ally || s.vehicle || Passed(v, s) || s.height * 10 < tallest * 9) continue;
            if (std::fabs(s.x - v.crossX) < std::fabs(enemy->x - v.crossX)) enemy = &s;
        }
    }
    // The clip run dry in cover: a tap on the weapon strip at once, enemies in sight or not
    // (the game fills it by itself only while the screen is left alone, and the aim's drag
    // holds it; the trigger does nothing meanwhile). Asked each frame, so that the rest after a
    // tap that brought no reload bar runs out there too (it counts down only where asked: held
    // at zero, the clip stayed dry behind the cover until he left it, 40 s on).
    if (m_inCover && !m_dashDown && v.clip == 0 && Reload(v, out)) return;
    if (!v.driving && !m_inCover && !m_dashDown && m_leavingCover == 0 && LookForTheUnseen(v, out)) return;
    if (!v.driving && Cover(v, enemy, low, out)) return;
    // (Out of the sight of one far off who is hitting him first, for a dry clip's sake: the tap
    // below made there, he stood in that fire through the reload bar.)
    if (Withdraw(v, out)) return;
    // Out of a low cover for a dry clip's sake: the strip tapped as soon as he stands clear of
    // it (the tap made at the cover was refused there, and the game fills a clip by itself only
    // after two seconds standing idle, longer than a machine gunner beyond the cover leaves a
    // soldier standing up in his fire), again now and then while it brings no reload bar; the
    // clip full, the cover is dashed back into at once.
    if (m_refill > 0) {
        if (!v.onFoot || ++m_refill > kRefillLongest) {
            m_refill = 0;
        } else if (v.clip > 0 && v.reloading < 0.0f) {
            m_refill = 0;
            m_coverRest = 0;
        } else if (v.dashIcon != 3 && v.dashIcon != 4 && Reload(v, out)) {
            return;
        }
    }
    // The clip run dry in the open with no enemy drawn near: he stands still, hands off the
    // screen, until the reload bar shows (the soldier fills it only standing: walking or stepping
    // aside, he fought on with an empty rifle, and one he could not hurt was passed by and walked
    // into). Not for long where it does not come (no rounds left to fill it with); never with one
    // near, whose rounds and blows find a soldier standing still.
    PlayerView::Seen const* nearestFoe = FirstFoe(v);
    bool const noneNear = nearestFoe == nullptr || nearestFoe->height < kFarFightHeight;
    if (noneNear && v.onFoot && !m_inCover && !m_dashDown && v.clipSize > 0 && v.clip == 0 && m_standRest == 0) {
        // No bar after a while standing: first a step back and a while more (backed out of a low
        // cover, the soldier is left crouching behind it, where no clip is filled: he stood so
        // with an empty rifle till the enemy beyond shot him), then on without it.
        int const stepFrom = kStandToFillLongest, stepTo = kStandToFillLongest + kStepToFill;
        if (v.reloading < 0.0f && ++m_standToFill > stepTo + kStandToFillLongest) {
            m_standToFill = 0;
            m_standRest = 250;
        } else {
            bool const step = v.reloading < 0.0f && m_standToFill > stepFrom && m_standToFill <= stepTo;
            Fire(false, v, out);
            LiftLook(out);
            Keys(step ? "s" : "", out);
            Note(v, step ? "step to fill the clip" : "stand still to fill the clip");
            return;
        }
    } else {
        m_standToFill = 0;
    }
    bool const grenadeReady = v.onFoot && Shown(v.hudAreas, kGrenade) && m_grenadeWait == 0 && m_tapUpIn < 0 && m_wait == 0;
    // A vehicle near enough for a grenade to reach, with open ground before him, the button
    // shown: turned to and a grenade thrown at it; otherwise it is let be.
    bool const openBefore = v.sight[PlayerView::kSights / 2] >= 450.0f;
    if (vehicle != nullptr && grenadeReady && openBefore && vehicle->height > kVehicleInReach &&
        vehicle->height < kVehicleTooNear && (enemy == nullptr || !v.crossLocked)) {
        float const dx = vehicle->x - v.crossX;
        Look(m_lookSign * dx * 0.12f, (vehicle->y - v.crossY) * 0.08f, out);
        Fire(false, v, out);
        Strafe(v, "", out);
        if (std::fabs(dx) < 12.0f + vehicle->height * 0.2f) {
            ++grenades;
            m_grenadeWait = 300;
            LiftLook(out);
            Note(v, "throw a grenade at a vehicle");
            TapArea(v.hudRect[kGrenade], out);
        } else {
            Note(v, "turn to a vehicle");
        }
        return;
    }
    // Shot at from behind (his rounds strike twice as hard there) or by one not on the screen:
    // round to where the arrow of the hit points, first.
    bool const fromBehind = v.hurtArrow && std::fabs(v.hurtTurn) > kFromBehindTurn;
    if (enemy != nullptr && !v.driving && !fromBehind) {
        Fight(v, *enemy, beside, low, grenadeReady, out);
        return;
    }
    // Where he was last shot at from (a heading of the level), remembered a while after the
    // arrow fades.
    if (v.hurtArrow) {
        m_hurtBearing = v.heading + v.hurtTurn;
        m_hurtAgo = 0;
    } else if (m_hurtAgo < 100000) {
        ++m_hurtAgo;
    }
    bool const shotAt = m_hurtAgo < (low ? 300 : 25);
    // No one to fight a while: out of the aim view (it turns the view slowly, and a look round
    // for the way or for who shot at him takes long in it).
    m_zoomIdle = enemy == nullptr && v.zoomed ? m_zoomIdle + 1 : 0;
    if (m_zoomIdle > kZoomIdle && ZoomTap(v, "out of the aim view", out)) m_zoomIdle = 0;
    if (shotAt && !v.driving && v.onFoot && (enemy == nullptr || fromBehind)) {
        // Round to face him (a turn about is finished on the side begun), falling back while
        // low; never standing still.
        float turn = TurnBetween(m_hurtBearing, v.heading);
        if (std::fabs(turn) > 150.0f) {
            if (m_hurtSide == 0) m_hurtSide = turn > 0.0f ? 1 : -1;
            turn = m_hurtSide * std::fabs(turn);
        } else if (std::fabs(turn) < 120.0f) {
            m_hurtSide = 0;
        }
        Fire(false, v, out);
        if (std::fabs(turn) > 10.0f) Look(-m_lookSign * turn * 0.3f, 0.0f, out);
        else LiftLook(out);
        Strafe(v, low ? "s" : "", out);
        Note(v, low ? "fall back facing where the hits came from" : "turn to where the hit came from");
        return;
    }
    if (enemy != nullptr && !v.driving) {
        Fight(v, *enemy, beside, low, grenadeReady, out);
        return;
    }
    Fire(false, v, out);
    m_longFire = m_vainFire = m_turnedInVain = 0;
    m_onTarget = false;
    // (One pointer: back at the checkpoint, the clip the checkpoint kept is filled whole before
    // the first fight; each life began with two rounds short of the clip a pair of riflemen took,
    // and ran dry in the open against the second of them.)
    if (Reload(v, out, m_goal.onePointer && deaths > 0 && m_lifeFrames < kFreshLifeFrames)) return;
    // Low on life and no one in sight: a while for it to come back before going on.
    m_lowWait = low ? m_lowWait + 1 : 0;
    if (low && v.onFoot && m_lowWait < 300) {
        Note(v, "wait for life");
        Keys("", out);
        LiftLook(out);
        return;
    }
    if (v.onFoot && Shown(v.hudAreas, kStand) && !low && m_tapUpIn < 0 && m_wait == 0) {
        Note(v, "stand up");
        TapArea(v.hudRect[kStand], out);
        return;
    }
    // The way on: the objective arrow; without one, a slow look round while walking on. Where a
    // solid stands across it, round the solid by the open ground the screen shows.
    // Walking by the arrow a good while and still about where he was (round and round the same
    // solids): its way is shut from here; other ground a while, then the arrow again.
    if (m_arrowHeld.Watch(v.arrow && m_arrowHeld.shut == 0, m_x, m_y, 400)) Note(v, "the arrow's way is shut: other ground");
    // So too with no arrow, on foot: a long while (some 40 s) by the way read from the screen and
    // still about where he was (to and fro between that way and a wall of sandbags across it,
    // which he turned from to go round and back to again, some 800 s on one run of level 6): new
    // ground a while. (A shorter spell sent him off the way on level 2, where a few more steps
    // of going round found it on.)
    const int kWayHeldFrames = 1000;
    if (m_wayHeld.Watch(!v.arrow && v.onFoot && m_wayHeld.shut == 0, m_x, m_y, kWayHeldFrames))
        Note(v, "the way is shut here: new ground");
    float goal = 0.0f;
    if (v.arrow && m_arrowHeld.shut == 0) goal = v.arrowTurn;
    else if ((v.arrow || m_wayHeld.shut == 0) && FollowWay(v, goal)) {}
    else goal = Explore(v);
    // The way on nearly behind him: round by the side he began to turn on (it reads now left,
    // now right, as the turn passes half a circle).
    if (std::fabs(goal) > 150.0f) {
        if (m_aboutSide == 0) m_aboutSide = goal > 0.0f ? 1 : -1;
        goal = m_aboutSide * std::fabs(goal);
    } else if (std::fabs(goal) < 120.0f) {
        m_aboutSide = 0;
    }
    bool detouring = false;
    float turn = Way(v, goal, detouring);
    // A turn too wide to walk on is taken on one side until he nearly faces the way: the way
    // read from what is in sight may swing from one side to the other as he turns, and turning
    // back and forth he would stand there for good.
    if (std::fabs(turn) >= 60.0f) {
        if (m_wideSide == 0) m_wideSide = turn > 0.0f ? 1 : -1;
        turn = m_wideSide * std::fabs(turn);
    } else if (std::fabs(turn) < 45.0f) {
        m_wideSide = 0;
    }
    if (v.driving) {
        LiftLook(out);
        char keys[3] = {'w', 0, 0};
        if (turn > 12.0f) keys[1] = 'a';
        else if (turn < -12.0f) keys[1] = 'd';
        if (m_sidestep > 0) {
            --m_sidestep;
            keys[0] = 's';
        }
        Note(v, "drive on");
        Keys(keys, out);
        return;
    }
    // On foot on the way and not getting anywhere a long while (turning to and fro at the
    // edge of a wide turn, say): straight on a while, whatever the way reads.
    m_still = v.moved < 0.5f ? m_still + 1 : 0;
    if (m_still > 150) {
        m_still = 0;
        m_pushOn = 50;
    }
    if (m_pushOn > 0) {
        --m_pushOn;
        LiftLook(out);
        Note(v, "straight on");
        Keys(m_pushOn > 25 ? "w" : "wa", out);
        return;
    }
    Look(-m_lookSign * turn * 0.3f, 0.0f, out);
    if (std::fabs(turn) < 4.0f) LiftLook(out);
    if (m_sidestep > 0) {
        // First straight across (held on into a ledge or a wall he faces square, a step with it
        // is refused whole), then on with it.
        --m_sidestep;
        char keys[3] = {'w', static_cast<char>(m_sideKey), 0};
        if (m_sidestep >= 15) {
            keys[0] = static_cast<char>(m_sideKey);
            keys[1] = 0;
        }
        Note(v, "side step");
        Keys(keys, out);
        return;
    }
    Note(v, detouring ? "walk round a solid" : v.arrow ? "walk along the arrow" : "look for the way");
    Keys(std::fabs(turn) < (detouring ? 30.0f : 60.0f) ? "w" : "", out);
}


void AutoPlayer::Unseen(PlayerView const& v) {
    bool drawn = false;
    for (int i = 0; i < v.seenCount; ++i) drawn = drawn || !v.seen[i].ally;
    m_enemyDrawnAgo = drawn ? 0 : std::min(m_enemyDrawnAgo + 1, 100000);
    if (m_unseenAgo < 100000) ++m_unseenAgo;
    if (v.life > 0 && m_lifeFrames < 100000) ++m_lifeFrames;
    if (v.hurtArrow) m_unseenBearing = v.heading + v.hurtTurn;
    bool const hit = m_lastLife >= 0 && v.life < m_lastLife;
    if (!hit || drawn || m_enemyDrawnAgo <= kUnseenAfterFrames) return;
    if (v.hurtArrow && std::fabs(v.hurtTurn) > kUnseenAheadTurn) return;
    ++m_lifeUnseenHits;
    m_unseenAgo = 0;
}

// Killed by one the screen did not show, and hit so again (a gunner below the picture's foot,
// one above its top): as a player does, he gives up the way on and the run to the solid ahead
// (which led him into the same fire life after life), backs off out of the line of fire, turns
// to where the hit's arrow points and sweeps the view down and up until the shooter shows,
// who is then fought as any other.
bool AutoPlayer::LookForTheUnseen(PlayerView const& v, std::vector<HandInput>& out) {
    // (Once begun, a sweep is taken to its end, the view back where it began.)
    bool const sweepDone = m_sweepFrame % (kSweepDown * 4) == 0;
    if ((m_unseenDeaths < 1 || m_lifeUnseenHits < 1 || m_unseenAgo >= kLookForUnseenFrames) && sweepDone) {
        m_sweepFrame = 0;
        return false;
    }
    if (!v.onFoot || v.life <= 0 || m_enemyDrawnAgo == 0) {
        m_sweepFrame = 0;
        return false;
    }
    m_seekFrames = 0;
    Fire(false, v, out);
    int const phase = m_sweepFrame++ % (kSweepDown * 4);
    int const dy = phase < kSweepDown || phase >= kSweepDown * 3 ? kSweepPixels : -kSweepPixels;
    float const turn = TurnBetween(m_unseenBearing, v.heading);
    float const dx = std::fabs(turn) > 10.0f ? -m_lookSign * turn * 0.3f : 0.0f;
    Look(dx, static_cast<float>(dy), out, static_cast<float>(kSweepPixels));
    Strafe(v, m_unseenAgo < kBackOffUnseenFrames ? "s" : "", out);
    Note(v, "look for the one he cannot see");
    return true;
}

// One far off hitting him (a hit a moment ago, an enemy drawn beyond about 1,100 units) while
// his clip is dry: as a player does, he does not stand there filling it, but backs off the way he
// came, side to side, the trigger let go (the aim view left: the soldier stands in it), until no
// enemy has been drawn and no hit has come for a second; then he stands to fill it out of his
// sight, and goes on. (Two riflemen on open ground hit a soldier standing there with every round:
// stood still to fill a dry clip in their sight, he was shot down life after life.) Not so with
// rounds left, however low his life: backing off under that fire with one round more to fire,
// he was shot down before the one it would have killed. One pointer only (the fingers' course
// kept as it is).
bool AutoPlayer::Withdraw(PlayerView const& v, std::vector<HandInput>& out) {
    if (m_withdrawRest > 0) --m_withdrawRest;
    if (!m_goal.onePointer || !v.onFoot || v.driving || m_inCover || m_dashDown) {
        m_withdraw = 0;
        return false;
    }
    PlayerView::Seen const* foe = FirstFoe(v);
    if (m_withdraw == 0) {
        bool const underFire = m_hitAgo < kUnderFireFrames && !(v.hurtArrow && std::fabs(v.hurtTurn) > kFromBehindTurn);
        // (The reload bar running or not: it fills in some 30 frames standing, in which such a
        // rifleman's rounds struck him three times.)
        bool const dry = v.clipSize > 0 && v.clip == 0;
        if (foe == nullptr || foe->height >= kFarFightHeight || !underFire || !dry || m_withdrawRest > 0)
            return false;
        m_withdrawClear = 0;
    }
    ++m_withdraw;
    m_withdrawClear = foe == nullptr && m_hitAgo > 0 ? m_withdrawClear + 1 : 0;
    if (m_withdrawClear >= kWithdrawnFrames || m_withdraw > kWithdrawLongest) {
        if (m_withdraw > kWithdrawLongest) m_withdrawRest = kWithdrawRest;
        m_withdraw = 0;
        return false;
    }
    Fire(false, v, out);
    LiftLook(out);
    if (v.zoomed) ZoomTap(v, "out of the aim view", out);
    Strafe(v, "s", out);
    Note(v, "withdraw out of his sight");
    return true;
}

bool AutoPlayer::Reload(PlayerView const& v, std::vector<HandInput>& out, bool topUp) {
    if (m_reloadRest > 0) --m_reloadRest;
    // The tap on the strip counts as the finger lifts, a few frames on: he stands till then (walking
    // on at once, his tap reached a soldier walking again, and was refused).
    if (m_reloadHold > 0 && v.onFoot && v.reloading < 0.0f) {
        --m_reloadHold;
        Fire(false, v, out);
        Keys("", out);
        Note(v, "stand for the reload");
        return true;
    }
    m_reloadHold = 0;
    bool const fullEnough = topUp ? v.clip >= v.clipSize : v.clip * 2 > v.clipSize;
    if (!v.onFoot || v.clipSize <= 0 || v.reloading >= 0.0f || fullEnough || m_reloadRest > 0 ||
        !Shown(v.hudAreas, kStrip) || m_tapUpIn >= 0 || m_wait > 0)
        return false;
    Fire(false, v, out);
    Keys("", out);
    // The soldier fills his clip only standing: a tap on the strip while he still walks is
    // refused (on the way between two fights he asked in mid-stride, walked on, and came to
    // the next one with two rounds in the clip). The stick let go, the tap waits till the
    // picture stands still (a few frames at most), and he stands on till it counts.
    if (StopToReload(v)) {
        Note(v, "stop to reload");
        return true;
    }
    Note(v, "reload");
    TapArea(v.hudRect[kStrip], out);
    m_reloadHold = kReloadHoldFrames;
    // No reload bar after it (no rounds left to fill it with): not asked again for a while;
    // out of a cover for it, soon (he may still have been bent behind the cover, where a tap is
    // refused).
    m_reloadRest = m_refill > 0 ? kRefillTapRest : 250;
    return true;
}

bool AutoPlayer::StopToReload(PlayerView const& v) {
    if (v.onFoot && v.moved >= 0.5f && m_stopToReload < kStopToReloadLongest) {
        ++m_stopToReload;
        return true;
    }
    m_stopToReload = 0;
    return false;
}

bool AutoPlayer::Trigger(PlayerView const& v, PlayerView::Seen const& enemy, bool onHim) {
    // Reloading, the button does nothing; beyond a few hundred units only a red crosshair
    // says a round will tell. A mounted gun's stream of rounds tells on him wherever the
    // crosshair is on him: its bursts are long and its belt does not run dry.
    if (v.reloading >= 0.0f) return false;
    bool const onAGun = !v.onFoot && !v.driving;
    return enemy.height < kLockedOnlyHeight && !onAGun ? v.crossLocked || v.crossFar : onHim;
}

void AutoPlayer::PassBy(float bearing) {
    Ignored* slot = &m_ignored[0];
    for (Ignored& i : m_ignored)
        if (i.frames < slot->frames) slot = &i;
    *slot = Ignored{bearing, 750};
}

bool AutoPlayer::Passed(PlayerView const& v, PlayerView::Seen const& s) const {
    float const bearing = v.heading + ColumnTurn(s.x);
    for (Ignored const& i : m_ignored)
        if (i.frames > 0 && std::fabs(TurnBetween(bearing, i.bearing)) < 6.0f) return true;
    return false;
}

// Side to side, now one way, now the other, for uneven spells (a round aimed where he stood
// goes by, and the pattern of the enemy's hits falls from two in three to one in three);
// `with` the keys held besides (back off, close in).
void AutoPlayer::Strafe(PlayerView const& v, char const* with, std::vector<HandInput>& out) {
    // The trigger held and no round out of the clip yet, or none for a while: the soldier fires
    // only from a stand (a fire begun standing goes on while he steps aside, but pressed while he
    // walks it does nothing, and hurt he stands again and the stick held walks him on with the
    // trigger down: a machine-pistol man killed him so round a corner, never a round fired);
    // the stick let go till one leaves.
    if (m_fireDown && v.onFoot && v.reloading < 0.0f && v.clip > 0 && (!m_roundLeft || m_heldWithoutARound > kHeldWithoutARound)) {
        Keys("", out);
        return;
    }
    if (--m_strafeLeft <= 0 || (m_strafeLeft < 30 && v.moved < 0.3f && m_held.find(m_strafeKey) != std::string::npos)) {
        m_strafeKey = m_strafeKey == 'a' ? 'd' : 'a';
        m_strafeLeft = 36 + (m_frames * 13) % 30;
    }
    std::string keys = with;
    keys += m_strafeKey;
    Keys(keys.c_str(), out);
}

// Shot at (the arrow of a hit, or low on life) with a cover ahead, which the dash button's
// picture shows: into it by the dash, the button held until he is there. In cover the
// enemy's rounds do not reach him while he does not shoot from it long: he lies low there
// until his life is back, then fires in short bursts, and walks on once no enemy shows for a
// while. True while the cover has his hands.
bool AutoPlayer::Cover(PlayerView const& v, PlayerView::Seen const* enemy, bool low, std::vector<HandInput>& out) {
    if (m_coverRest > 0) --m_coverRest;
    bool const atCover = v.dashIcon == 3 || v.dashIcon == 4;
    if (m_dashDown) {
        Keys("", out);
        Fire(false, v, out);
        LiftLook(out);
        // The run there is slow; given up where it stops short or takes too long.
        m_dashStill = v.moved < 0.5f ? m_dashStill + 1 : 0;
        if (atCover || ++m_dashFrames > 120 || m_dashStill > 8 || !Shown(v.hudAreas, kDash)) {
            out.push_back({HandInput::kUp, kDashFinger, m_dashX, m_dashY, 0});
            m_dashDown = false;
            m_inCover = atCover;
            m_coverQuiet = m_coverFiring = m_coverVain = 0;
            if (!atCover) m_coverRest = 250;
            Note(v, atCover ? "in cover" : "no cover reached");
        } else {
            Note(v, "dash into cover");
        }
        return true;
    }
    m_leavingCover = !m_inCover && atCover && v.onFoot ? m_leavingCover + 1 : 0;
    if (m_leavingCover > 0) {
        // Still held at a cover he means to leave: from behind a high one the stick pulled
        // back, over a low one on (a vault); the other way where that does not take him out.
        // Never over a low one toward an enemy in sight: the vault lands him in the open within
        // the reach of all of them; back out of it instead.
        bool const back = (!m_coverHigh && Foes(v) > 0) || m_coverHigh == (m_leavingCover % 160 < 80);
        Keys(back ? "s" : "w", out);
        Fire(false, v, out);
        LiftLook(out);
        Note(v, "out of cover");
        return true;
    }
    if (m_inCover) {
        if (!atCover || !v.onFoot) {
            m_inCover = false;
            return false;
        }
        // From cover he fires at the nearest drawn, also one he meant to pass by in the open.
        if (enemy == nullptr) enemy = FirstFoe(v);
        m_coverQuiet = enemy == nullptr ? m_coverQuiet + 1 : 0;
        bool const lifeBack = v.life * 10 >= v.maxLife * 9;
        m_coverFiring = lifeBack ? m_coverFiring + 1 : 0;
        // Frames of it without the crosshair red or orange on anyone: no one to hit from here.
        m_coverVain = !lifeBack ? 0 : v.crossLocked || v.crossFar ? m_coverVain : m_coverVain + 1;
        Keys("", out);
        // The clip empty with his life back, the tap on the strip made and no reload bar: the
        // soldier does not fill it at a cover; out of it, to fill it standing.
        bool const dry = lifeBack && v.clip == 0 && v.clipSize > 0 && v.reloading < 0.0f && m_reloadRest > 0;
        if (m_coverQuiet > 75 || m_coverVain > 300 || m_coverFiring > kCoverFiringLongest || dry) {
            // No one in sight a while, or firing from here a long while with no one to hit, or
            // longer still and he still stands: on again. (While they are to be hit from here,
            // he stays: out of cover, he stands in the open within their reach.)
            m_inCover = false;
            m_coverRest = 300;
            if (dry) {
                m_refill = 1;
                m_reloadRest = 0;
            }
            Fire(false, v, out);
            return false;
        }
        if (enemy == nullptr) {
            LiftLook(out);
            // No one in sight from cover: with his life back he leans out past the end of a high
            // one, or rises over a low one, now and then (the fire button) to find those he took
            // it from. (Crouched behind sandbags, those he had seen ahead were hidden; walked on
            // over them, he stood in the reach of all of them at once.)
            bool const peek = lifeBack && (m_frames / 25) % 2 == 0;
            Fire(peek, v, out);
            if (!peek && !Reload(v, out)) Note(v, "in cover: watch");
            if (peek) Note(v, m_coverHigh ? "in cover: lean out" : "in cover: rise to look");
            return true;
        }
        float const dx = enemy->x - v.crossX, dy = (enemy->y - enemy->height * 0.1f) - v.crossY;
        bool const onHim = v.crossLocked || (std::fabs(dx) < 14.0f + enemy->height * 0.15f && std::fabs(dy) < 30.0f + enemy->height * 0.3f);
        // Short bursts: out of cover no longer than a moment at a time.
        bool const burst = (m_frames / 25) % 2 == 0;
        bool const fire = lifeBack && burst && Trigger(v, *enemy, onHim);
        // (One pointer: the trigger first, and the aim by its press while it is held.)
        if (m_goal.onePointer) Fire(fire, v, out);
        Aim(dx, dy, v.crossLocked || v.crossFar, out);
        Fire(fire, v, out);
        Note(v, lifeBack ? "fire from cover" : "in cover: life back");
        return true;
    }
    // Shot at, low on life, or more than one of them in sight (their rounds together kill a
    // soldier in the open in a moment): into the cover the button shows.
    // So too with an enemy in sight and a high cover (a barrier) on the button in front of him:
    // walked past, it would leave him in the open when the first rounds come. (Those in sight
    // count while he passes them by for a while: their rounds come all the same.)
    bool const coverShown = (v.dashIcon == 1 || v.dashIcon == 2) && Shown(v.hudAreas, kDash);
    bool const underFire = v.hurtArrow || low || (FirstFoe(v) != nullptr && (Foes(v) >= 2 || v.dashIcon == 2));
    bool const seeking = m_seekFrames > 0;
    if (seeking && (coverShown || !v.onFoot)) m_seekFrames = 0;
    // The fire from ahead (the one fought drawn near the view's middle, or the hit's arrow
    // pointing ahead): the cover the button shows stands between him and it, and the dash is
    // run in full, the stick let go a few frames before it (let go as the run begins, the
    // release settles the run at once, short of the cover). From elsewhere, a full run would
    // carry him along the fire's line; the stick is let go with the dash.
    PlayerView::Seen const* foe = FirstFoe(v);
    bool const fireAhead = (foe != nullptr && std::fabs(ColumnTurn(foe->x)) < kFireAheadTurn) ||
                           (v.hurtArrow && std::fabs(v.hurtTurn) < kFireAheadTurn);
    if (!coverShown) m_dashNext = 0;
    if (v.onFoot && m_coverRest == 0 && (underFire || seeking || m_dashNext > 0) && coverShown && m_tapUpIn < 0 &&
        m_wait == 0) {
        Fire(false, v, out);
        LiftLook(out);
        if (fireAhead && (!m_held.empty() || m_dashNext > 1)) {
            Keys("", out);
            m_dashNext = m_held.empty() && m_dashNext > 0 ? m_dashNext - 1 : kDashAfterLetGo;
            Note(v, "let go to dash");
            return true;
        }
        m_dashNext = 0;
        Keys("", out);
        PlayerView::Rect const& r = v.hudRect[kDash];
        m_dashX = r.x + r.w / 2;
        m_dashY = r.y + r.h / 2;
        out.push_back({HandInput::kDown, kDashFinger, m_dashX, m_dashY, 0});
        m_dashDown = true;
        m_dashFrames = m_dashStill = 0;
        m_coverHigh = v.dashIcon == 2;
        ++covers;
        Note(v, "dash into cover");
        return true;
    }
    // Hit in the open with no cover on the button and a solid seen close by (a barrier, a wall,
    // a house): up to it, the way he looks at it, till the button shows it as a cover (or he
    // stands at it, out of the fire's line behind it).
    // (Not toward one far off: the nearest enemy drawn beyond about 1,100 units is backed away from.)
    bool farEnemy = false;
    for (int i = 0; i < v.seenCount; ++i) {
        if (v.seen[i].ally) continue;
        farEnemy = v.seen[i].height < kFarFightHeight;
        break;
    }
    // (Nor with the hits coming from behind him: the solid before him is not between him and the
    // fire, and running to it, his back to the shooter, he was shot down on the way; he turns to
    // face the fire first.)
    bool const hitFromBehind = v.hurtArrow && std::fabs(v.hurtTurn) > kFromBehindTurn;
    if (v.onFoot && m_seekFrames == 0 && m_coverRest == 0 && (v.hurtArrow || low) && !coverShown && !farEnemy &&
        !hitFromBehind) {
        int nearest = -1;
        for (int i = 0; i < PlayerView::kSights; ++i)
            if (v.sight[i] < kCoverNear && v.sight[i] > 40.0f && (nearest < 0 || v.sight[i] < v.sight[nearest])) nearest = i;
        if (nearest >= 0) {
            m_seekBearing = v.heading + SightTurn(nearest);
            m_seekFrames = 120;
        }
    }
    if (m_seekFrames > 0) {
        float const turn = TurnBetween(m_seekBearing, v.heading);
        int const ahead = SightAt(turn);
        if (--m_seekFrames == 0 || hitFromBehind || (std::fabs(turn) < PlayerView::kSightSpread && v.sight[ahead] < 60.0f)) {
            // There (or too long on the way): a while before the next run for cover.
            m_seekFrames = 0;
            m_coverRest = 100;
            return false;
        }
        Fire(false, v, out);
        if (std::fabs(turn) > 3.0f) Look(-m_lookSign * turn * 0.3f, 0.0f, out);
        else LiftLook(out);
        Keys(std::fabs(turn) < 30.0f ? "w" : "", out);
        Note(v, "run to a solid for cover");
        return true;
    }
    return false;
}

void AutoPlayer::Fight(PlayerView const& v, PlayerView::Seen const& enemy, int beside, bool low, bool grenadeReady,
                       std::vector<HandInput>& out) {
    float const dx = enemy.x - v.crossX;
    float const dy = (enemy.y - enemy.height * 0.1f) - v.crossY;
    // The crosshair orange: on him beyond the rifle's reach (and his), where a round still
    // tells most times; red: within it.
    bool const locked = v.crossLocked || v.crossFar;
    bool const onHim = (std::fabs(dx) < 14.0f + enemy.height * 0.15f && std::fabs(dy) < 30.0f + enemy.height * 0.3f) || locked;
    bool const trigger = Trigger(v, enemy, onHim);
    bool const onAGun = !v.onFoot && !v.driving;
    // Aimed at him a while and the crosshair not red: he is beyond the rifle's reach, and only
    // then is he closed in on (walking in while turning to him takes the player into the
    // reach of one the crosshair would have turned red on from where he stood).
    m_aimedUnlocked = onHim && !locked ? m_aimedUnlocked + 1 : locked ? 0 : m_aimedUnlocked;
    // One far off on foot, the crosshair on him and not red (beyond the rifle's reach): fought
    // through the aim view (the zoom button), in which the rifle reaches further, beyond a
    // rifleman's own rounds (at the edge of the plain view's reach each hits the other), and
    // strikes twice as hard. The soldier takes it only from a stand: the stick and the trigger
    // let go till the button's tap is over.
    // With one pointer not so with several of them far off and a solid close before him: he goes
    // up to it (below), and in the aim view the soldier stands (taken there, he stood in their
    // fire, trying to walk, till they shot him down). (The fingers' play keeps its course: so
    // mended there too, it lost level 13, its game taking another turn past the cap.)
    int const mid = PlayerView::kSights / 2;
    bool const upToASolid = v.onFoot && Foes(v) >= 2 && enemy.height < kFarFightHeight && v.sight[mid] < 300.0f &&
                            v.dashIcon != 1 && v.dashIcon != 2;
    bool const zoomIn = v.onFoot && !v.zoomed && !v.crossLocked && enemy.height < kFarFightHeight && onHim && !low &&
                        !(m_goal.onePointer && upToASolid) && m_hitAgo > kBackOffFrames && m_zoomRest == 0 &&
                        Shown(v.hudAreas, kZoom);
    if (zoomIn || m_zoomTapping) {
        if (m_goal.onePointer) {
            // (One pointer: on him till the tap, which takes it off the look.)
            Fire(false, v, out);
            Keys("", out);
            if (!m_zoomTapping && v.moved < 0.5f && ZoomTap(v, "into the aim view for a far one", out)) {
                m_zoomTapping = true;
                return;
            }
            Aim(dx, dy, locked, out);
            Note(v, "stand for the aim view");
            return;
        }
        Aim(dx, dy, locked, out);
        Fire(false, v, out);
        Keys("", out);
        if (!m_zoomTapping && v.moved < 0.5f && ZoomTap(v, "into the aim view for a far one", out)) m_zoomTapping = true;
        else Note(v, "stand for the aim view");
        return;
    }
    if (m_goal.onePointer) {
        // The trigger first: while it is held, the aim's drag is the fire press's own. On a gun
        // (a belt, no clip) it is pressed at once and held while he fights, the press turning
        // the gun onto him: on one that rides a moving vehicle he drifts off the crosshair as it
        // fires, and let go, landed again for the aim and pressed again, it fired and turned half
        // the frames (a rifleman on the opening ride shot him first, life after life). (Not so
        // on foot: a rifle round fired without the crosshair red goes wide, and the clip ran dry
        // before a group came.)
        // (The lock lost with the press held and him still by the crosshair: the rifle's kick
        // carries the aim off him for a frame or two, and the game's aim finds him again. The
        // press is held still those frames, neither dragged, which would end that aim's hold,
        // nor let go: let go, the look landed and the press pressed again on a later frame, the
        // frames spent aiming anew with no lock in level 13's fights were twice the two fingers'.)
        m_unlockedHeld = m_fireDown && !trigger ? m_unlockedHeld + 1 : 0;
        bool const waitForTheLock = m_fireDown && !trigger && onHim && v.clip != 0 && m_unlockedHeld <= kWaitForTheLock;
        Fire(trigger || onAGun || waitForTheLock, v, out);
        if (!waitForTheLock) Aim(dx, dy, locked, out);
    } else {
        Aim(dx, dy, locked, out);
        Fire(trigger, v, out);
    }
    // On him a long while and the crosshair never turns red: he is not to be hit from here; the
    // arrow's way for a while. The frames spent turning back onto him between bursts count
    // with the bursts: only a red crosshair says he can be hit.
    // (Orange tells too: a round beyond the reach still strikes most times, and the enemy it
    // shows on is fought from where he stands, often a cover; walking on toward him took the
    // player into his reach in the open.)
    // (Not so on a mounted gun: its rounds tell without the crosshair turning, and the enemy
    // it rides up to is fought, not gone round.)
    // (Nor one far off while the crosshair held someone orange a moment ago: he drifted out of
    // the rifle's far reach stepping aside, and the one he fought from beyond that one's own
    // reach is still to be hit from about here: going on by the arrow took him into a launcher
    // man's reach.)
    // One pointer: turned toward him a long while and never onto him (in the aim view, which
    // turns slowly, one a little off the crosshair drifted off again as fast as it turned: 27,000
    // frames so on one run of level 13, at its start): passed by a while, as one who does not
    // fall.
    m_turnedInVain = m_goal.onePointer && !onHim && !locked && !onAGun ? m_turnedInVain + 1 : 0;
    if (m_turnedInVain > kTurnedInVainLongest) {
        m_turnedInVain = 0;
        PassBy(v.heading + ColumnTurn(enemy.x));
        if (v.zoomed) ZoomTap(v, "out of the aim view", out);
        Note(v, "never onto him: pass him by");
        return;
    }
    bool const heldFarLately = m_farLockedAgo < kLostLockWhile && enemy.height < kFarFightHeight;
    m_vainFire = locked || onAGun || heldFarLately ? 0 : m_vainFire + ((onHim || m_fireDown) ? 1 : 0);
    if (m_vainFire > 150) {
        m_vainFire = 0;
        m_detour = 400;
    }
    Note(v, onHim ? "fire at the enemy" : "turn to the enemy");
    // The crosshair red or orange on him a long while and he does not fall (a crest, a wall or a shield
    // takes the rounds): passed by for a while, the next one fought. On a mounted gun, on him
    // is enough (its crosshair does not turn).
    if ((locked || onAGun) && onHim) {
        float const bearing = v.heading + ColumnTurn(enemy.x);
        // Counted afresh where one of those drawn fell (the next of a group one behind another
        // stands at the same bearing: his count went on from the last one's, and he was passed
        // by after a shot or two), and only while the rifle has rounds to fire.
        if (!m_onTarget || std::fabs(TurnBetween(bearing, m_targetBearing)) > 8.0f || Foes(v) < m_lastFoes) m_longFire = 0;
        m_onTarget = true;
        m_targetBearing = bearing;
        bool const firing = v.clip != 0 && v.reloading < 0.0f;
        if ((firing ? ++m_longFire : m_longFire) > 250) {
            PassBy(bearing);
            m_longFire = 0;
            m_onTarget = false;
            Note(v, "he does not fall: pass him by");
        }
    }
    // Two or more near enough together, but not so near that the blast reaches back to him: a
    // grenade among them (only with open ground before him: one thrown at a solid close by
    // comes back).
    bool const openBefore = v.sight[PlayerView::kSights / 2] >= 450.0f;
    if (beside > 0 && grenadeReady && enemy.height > kGrenadeHeight && enemy.height < kOwnBlastHeight && openBefore &&
        onHim) {
        ++grenades;
        m_grenadeWait = 300;
        Note(v, "throw a grenade at a group");
        TapArea(v.hudRect[kGrenade], out);
        return;
    }
    // Never still: side to side while firing; back off from one too near or while low on life
    // (out of his reach the life comes back); close in on one too far for the rounds to tell.
    if (upToASolid) {
        // Several of them far off and a solid close before him: up to it, till the dash
        // button shows it as a cover to take (their rounds together kill a soldier in the
        // open before he has hit them all at that range); with one pointer, out of the aim view
        // first.
        if (m_goal.onePointer && v.zoomed) ZoomTap(v, "out of the aim view", out);
        Strafe(v, "w", out);
        return;
    }
    if (!v.crossLocked && v.sight[mid] < 250.0f) {
        // A solid between him and the enemy: round it by its more open side.
        char const open = v.sight[0] >= v.sight[PlayerView::kSights - 1] ? 'a' : 'd';
        if (m_strafeKey != open) {
            m_strafeKey = open;
            m_strafeLeft = 40;
        }
    }
    // Hit by one far off: he is at the edge of his reach, and a step back takes him out of it
    // (the crosshair turns red on him from further than his rounds reach), nor is he closed
    // in on again till a while after the last hit.
    bool const farOff = enemy.height < kFarFightHeight;
    char const* keys = "";
    if (low || enemy.height > kNearHeight || (farOff && m_hitAgo < kBackOffFrames)) {
        keys = "s";
    } else if (!locked && enemy.height < kFarHeight && m_hitAgo > kCloseInAfterFrames && m_aimedUnlocked > kAimedBeforeClosingIn) {
        keys = "w";
    }
    // In the aim view the soldier stands: out of it to step back or close in, and for one near
    // (it turns the view slowly).
    if (v.zoomed && (keys[0] != '\0' || enemy.height > kZoomOutHeight)) ZoomTap(v, "out of the aim view", out);
    Strafe(v, keys, out);
}


namespace {
// The ground he remembers, in squares of this side; a square counts as walked once he came
// within kReached of its middle.
const float kCell = 200.0f;
// How much further off a square behind the way on counts, in squares (4,000 units).
const int kBehindTheWayCells = 20;
const float kReached = 80.0f;
// A slide longer than this in one frame is no walk or drive (a new place after a death or a
// scene): the memory starts again from there.
const float kJump = 120.0f;
int CellOf(float at) { return static_cast<int>(std::floor(at / kCell + 0.5f)); }
// The ground he came over: a point of it every kTrailStep walked, the last kTrailPoints of
// them; and how far along a heading he looks for it.
const float kTrailStep = 100.0f;
const size_t kTrailPoints = 80;
const float kCameFromAhead = 400.0f;
// Frames he goes on past where the way seems to end, and how near that place a second end
// is the same.
const int kNewGroundFrames = 100;
const float kEndTried = 400.0f;
}  // namespace

bool AutoPlayer::HeldWatch::Watch(bool walking, float x, float y, int after) {
    bool held = false;
    if (walking && ++frames >= after) {
        if (std::hypot(x - anchorX, y - anchorY) < 200.0f) {
            shut = 500;
            held = true;
        }
        frames = 0;
        anchorX = x;
        anchorY = y;
    }
    if (shut > 0) --shut;
    return held;
}

void AutoPlayer::ForgetTheWay() {
    m_cells.clear();
    m_x = m_y = 0.0f;
    // The watches on being held about one place measure from where he was by this reckoning:
    // begun again with it (an anchor of the old reckoning near the new one's start, say where a
    // scene set him down just before or the checkpoint a death brought him back to, found him
    // held there a few steps on and sent him off over new ground, away from the way: on level 5
    // back to the start, 480 s of a run).
    for (HeldWatch* watch : {&m_arrowHeld, &m_wayHeld}) {
        watch->anchorX = watch->anchorY = 0.0f;
        watch->frames = 0;
    }
    m_hasTarget = false;
    m_onWayHeading = false;
    m_wayStood = false;
    m_newGround = 0;
    m_endTriedX = m_endTriedY = 1e9f;
    m_trail.clear();
}

void AutoPlayer::Reckon(PlayerView const& v) {
    if (v.moved > kJump) {
        ForgetTheWay();
        return;
    }
    float const c = std::cos(v.heading * 3.14159265f / 180.0f), s = std::sin(v.heading * 3.14159265f / 180.0f);
    m_x += v.slideAhead * c - v.slideLeft * s;
    m_y += v.slideAhead * s + v.slideLeft * c;
    int const cx = CellOf(m_x), cy = CellOf(m_y);
    if (std::hypot(m_x - cx * kCell, m_y - cy * kCell) < kReached) m_cells[CellKey(cx, cy)] = kWalked;
    if (m_trail.empty() || std::hypot(m_x - m_trail.back().first, m_y - m_trail.back().second) >= kTrailStep) {
        if (m_trail.size() >= kTrailPoints) m_trail.erase(m_trail.begin());
        m_trail.push_back({m_x, m_y});
    }
}

bool AutoPlayer::CameFrom(float heading) const {
    float const x = m_x + kCameFromAhead * std::cos(heading * 3.14159265f / 180.0f);
    float const y = m_y + kCameFromAhead * std::sin(heading * 3.14159265f / 180.0f);
    for (auto const& p : m_trail)
        if (std::hypot(p.first - x, p.second - y) < kTrailStep * 1.5f) return true;
    return false;
}

namespace {
float Turn(float to, float from) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }
// Points of the trail back he looks for where he stood a while ago, and how far round from the
// way there a heading still leads back (degrees).
const size_t kStoodBack = 8;
const float kBackTurn = 70.0f;
}  // namespace

bool AutoPlayer::LeadsBack(float heading) const {
    if (CameFrom(heading)) return true;
    if (m_trail.size() <= kStoodBack) return false;
    auto const& stood = m_trail[m_trail.size() - 1 - kStoodBack];
    if (std::hypot(stood.first - m_x, stood.second - m_y) < kTrailStep * 2.0f) return false;  // he walked about there
    float const back = std::atan2(stood.second - m_y, stood.first - m_x) * 180.0f / 3.14159265f;
    return std::fabs(Turn(heading, back)) < kBackTurn;
}

bool AutoPlayer::FollowWay(PlayerView const& v, float& turn) {
    int const mid = SightAt(0.0f);
    if (m_newGround > 0) {
        // On past where the way seemed to end, along the heading it was followed on, until it
        // shows again ahead.
        --m_newGround;
        bool again = false;
        for (int i = 0; i < PlayerView::kSights; ++i)
            again = again || (v.wayAt[i] < PlayerView::kSightRange && v.wayAt[i] > 0.0f &&
                              std::fabs(Turn(v.heading + SightTurn(i), m_wayHeading)) < 60.0f);
        if (!again) {
            turn = Turn(m_wayHeading, v.heading);
            Note(v, "on past the way's end");
            return true;
        }
        m_newGround = 0;
        m_onWayHeading = false;
    }
    bool onWay = false, seen = false;
    int nearest = -1;
    for (int i = 0; i < PlayerView::kSights; ++i) {
        onWay = onWay || v.wayAt[i] == 0.0f;
        if (v.wayAt[i] >= PlayerView::kSightRange) continue;
        seen = true;
        if (nearest < 0 || v.wayAt[i] < v.wayAt[nearest] ||
            (v.wayAt[i] == v.wayAt[nearest] && std::abs(i - mid) < std::abs(nearest - mid)))
            nearest = i;
    }
    if (onWay) {
        m_wayStood = true;
        m_wayX = m_x;
        m_wayY = m_y;
        m_wayGap = 0.0f;
        m_wayNoGain = 0;
    }
    if (!seen) {
        m_onWayHeading = false;
        // Off the way and out of sight of it (after an enemy he went for, say): back to where he
        // left it, and on along it from there, rather than out over new ground; unless that place
        // cannot be reached from here.
        float const gap = std::hypot(m_wayX - m_x, m_wayY - m_y);
        if (!m_wayStood || gap < 60.0f) return false;
        if (m_wayGap == 0.0f || gap < m_wayGap - 10.0f) {
            m_wayGap = gap;
            m_wayNoGain = 0;
        } else if (++m_wayNoGain > 250) {
            m_wayStood = false;
            return false;
        }
        float const bearing = std::atan2(m_wayY - m_y, m_wayX - m_x) * 180.0f / 3.14159265f;
        turn = std::fmod(bearing - v.heading + 540.0f, 360.0f) - 180.0f;
        Note(v, "back to the way");
        return true;
    }
    if (!onWay) {
        // To the way in sight, the nearest of it (on again, the way kept that it was followed).
        turn = SightTurn(nearest);
        Note(v, "make for the way");
        return true;
    }
    if (!m_onWayHeading) {
        // On it: along the stretch in sight nearest the way the arrow pointed last (not back
        // the way he came), or the longest while no arrow has shown; where none shows, a
        // quarter turn to look along it, to the side nearer the arrow's way (else to the side
        // not yet walked).
        int longest = -1;
        for (int i = 0; i < PlayerView::kSights; ++i) {
            if (v.wayAt[i] >= 60.0f || v.wayRun[i] < 200.0f) continue;
            if (longest < 0) {
                longest = i;
            } else if (m_arrowKnown) {
                if (std::fabs(Turn(v.heading + SightTurn(i), m_arrowBearing)) <
                    std::fabs(Turn(v.heading + SightTurn(longest), m_arrowBearing)))
                    longest = i;
            } else if (v.wayRun[i] > v.wayRun[longest]) {
                longest = i;
            }
        }
        if (longest >= 0 && m_arrowKnown && std::fabs(Turn(v.heading + SightTurn(longest), m_arrowBearing)) > 90.0f) {
            // Only the way back in sight: the other way along it.
            m_wayHeading = std::fmod(v.heading + SightTurn(longest) + 180.0f + 360.0f, 360.0f);
        } else if (longest >= 0) {
            m_wayHeading = std::fmod(v.heading + SightTurn(longest) + 360.0f, 360.0f);
        } else if (m_arrowKnown) {
            m_wayHeading = std::fmod(v.heading + (Turn(m_arrowBearing, v.heading) >= 0.0f ? 90.0f : 270.0f), 360.0f);
        } else {
            float const left = (v.heading + 90.0f) * 3.14159265f / 180.0f;
            int const lx = CellOf(m_x + 400.0f * std::cos(left)), ly = CellOf(m_y + 400.0f * std::sin(left));
            bool const leftWalked = m_cells.count(CellKey(lx, ly)) != 0;
            m_wayHeading = std::fmod(v.heading + (leftWalked ? 270.0f : 90.0f), 360.0f);
        }
        m_onWayHeading = true;
        Note(v, "along the way");
    }
    // Never along the way back from where the arrow last pointed: the heading eased stretch by
    // stretch toward the way in sight to one side, or a stretch picked as he came onto the way
    // from beside it, may swing it round; the way on lies the other way along it.
    if (m_arrowKnown && std::fabs(Turn(m_wayHeading, m_arrowBearing)) > 120.0f) {
        m_wayHeading = std::fmod(m_wayHeading + 180.0f, 360.0f);
        Note(v, "not back from the arrow's way");
    }
    // The longest stretch near the heading kept; the heading eases toward it (a bend is
    // followed as it shows, and the view's own swing does not carry the heading with it).
    int best = -1;
    float bestScore = -1e9f;
    for (int i = 0; i < PlayerView::kSights; ++i) {
        if (v.wayAt[i] >= 60.0f || v.wayRun[i] < 120.0f) continue;
        float const off = std::fabs(Turn(v.heading + SightTurn(i), m_wayHeading));
        float const score = v.wayRun[i] - 6.0f * off;
        if (off < 60.0f && score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    float const toHeading = Turn(m_wayHeading, v.heading);
    if (best >= 0) {
        float const ease = Turn(v.heading + SightTurn(best), m_wayHeading);
        m_wayHeading = std::fmod(m_wayHeading + (ease > 3.0f ? 3.0f : ease < -3.0f ? -3.0f : ease) + 360.0f, 360.0f);
        turn = Turn(m_wayHeading, v.heading);
        // Its middle kept, not its verge: where the outermost lines leave the way much sooner on
        // one side than on the other, he edges over toward the wider side as he goes.
        int const last = PlayerView::kSights - 1;
        float const left = v.wayAt[0] == 0.0f ? v.wayRun[0] : 0.0f;
        float const right = v.wayAt[last] == 0.0f ? v.wayRun[last] : 0.0f;
        turn += kWayMiddleTurn * (left - right) / PlayerView::kSightRange;
        return true;
    }
    if (std::fabs(toHeading) > PlayerView::kSightSpread) {
        turn = toHeading;  // still turning to look along it
        return true;
    }
    // Facing along it and it goes no further. The way the arrow pointed last, or a solid
    // standing on it where it stops (a barrier across the road): on still (the solid or a crest
    // hides the rest, and the way round the solid is found as it shows; where nothing goes on,
    // being stuck turns him). Else its end; back the other way.
    bool const solidOnIt = v.sight[mid] < 300.0f && v.wayAt[mid] < 60.0f && v.wayAt[mid] + v.wayRun[mid] + 80.0f >= v.sight[mid];
    if (solidOnIt || (m_arrowKnown && std::fabs(Turn(m_wayHeading, m_arrowBearing)) < 60.0f)) {
        turn = toHeading;
        return true;
    }
    // Back along it is the ground he came over (a checkpoint he cleared): not there, but on past
    // where it seems to end a while, along the heading he followed it on (a crest, or ground
    // drawn otherwise, hides the rest; if the way goes on, it shows again). Once a stretch on
    // from here has shown nothing, it is its end, and back he goes.
    if (CameFrom(m_wayHeading + 180.0f) && std::hypot(m_x - m_endTriedX, m_y - m_endTriedY) > kEndTried) {
        m_newGround = kNewGroundFrames;
        m_endTriedX = m_x;
        m_endTriedY = m_y;
        turn = toHeading;
        Note(v, "on past the way's end");
        return true;
    }
    m_wayHeading = std::fmod(m_wayHeading + 180.0f, 360.0f);
    ++m_wayEnds;
    Note(v, "back along the way");
    turn = Turn(m_wayHeading, v.heading);
    return true;
}

float AutoPlayer::Explore(PlayerView const& v) {
    auto state = [&](int x, int y) {
        auto it = m_cells.find(CellKey(x, y));
        return it == m_cells.end() ? static_cast<int>(kUnknown) : static_cast<int>(it->second);
    };
    if (m_hasTarget && state(m_targetX, m_targetY) != kUnknown) m_hasTarget = false;
    if (m_hasTarget) {
        // Not getting nearer a good while: that ground cannot be reached this way.
        float const gap = std::hypot(m_targetX * kCell - m_x, m_targetY * kCell - m_y);
        if (gap < m_bestGap - 10.0f) {
            m_bestGap = gap;
            m_noGain = 0;
        } else if (++m_noGain > 250) {
            m_cells[CellKey(m_targetX, m_targetY)] = kClosed;
            m_hasTarget = false;
        }
    }
    if (!m_hasTarget) {
        // The nearest square not yet walked, reached over squares walked (by rings of
        // neighbours); of those as near, the one most nearly ahead. The arrow gone out after it
        // led him back (to one he had passed, now fallen), the way on is where it pointed before,
        // and ground behind that way counts as much further off: else, walled off from the way
        // on, he took the next square along the edge of the ground he had come over, and the
        // next, back along the whole level (level 6: 31,000 units back to its start and on again,
        // 440 s of a run).
        bool const towardArrow = !v.arrow && m_wayOnAfterLedBack;
        int const x0 = CellOf(m_x), y0 = CellOf(m_y);
        std::unordered_map<int64_t, int> depth;
        std::vector<std::pair<int, int>> ring = {{x0, y0}}, next;
        depth[CellKey(x0, y0)] = 0;
        float bestTurn = 1e9f;
        int bestCost = 1 << 30;
        for (int d = 1; d < 200 && !ring.empty() && d <= bestCost; ++d) {
            next.clear();
            for (auto const& at : ring) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int const x = at.first + dx, y = at.second + dy;
                        if ((dx == 0 && dy == 0) || depth.count(CellKey(x, y))) continue;
                        depth[CellKey(x, y)] = d;
                        int const st = static_cast<int>(state(x, y));
                        if (st == kWalked) next.push_back({x, y});
                        if (st != kUnknown) continue;
                        float const bearing = std::atan2(y * kCell - m_y, x * kCell - m_x) * 180.0f / 3.14159265f;
                        float const turn = std::fabs(Turn(bearing, towardArrow ? m_arrowBearing : v.heading));
                        int const cost = d + (towardArrow && turn > 90.0f ? kBehindTheWayCells : 0);
                        if (cost < bestCost || (cost == bestCost && turn < bestTurn)) {
                            bestCost = cost;
                            bestTurn = turn;
                            m_targetX = x;
                            m_targetY = y;
                            m_hasTarget = true;
                        }
                    }
                }
            }
            ring.swap(next);
        }
        if (!m_hasTarget) {
            // Everything within reach walked: start over from here.
            ForgetTheWay();
            return 90.0f;
        }
        m_bestGap = std::hypot(m_targetX * kCell - m_x, m_targetY * kCell - m_y);
        m_noGain = 0;
        char line[96];
        snprintf(line, sizeof(line), "make for new ground %d,%d", m_targetX, m_targetY);
        Note(v, line);
    }
    float const bearing = std::atan2(m_targetY * kCell - m_y, m_targetX * kCell - m_x) * 180.0f / 3.14159265f;
    return std::fmod(bearing - v.heading + 540.0f, 360.0f) - 180.0f;
}

float AutoPlayer::Way(PlayerView const& v, float goal, bool& detouring) {
    int const mid = SightAt(0.0f);
    // Looking round for an opening on the side taken: turning until one shows.
    if (m_scanFrames > 0) {
        --m_scanFrames;
        detouring = true;
        for (int i = 0; i < PlayerView::kSights; ++i) {
            if (v.sight[i] < kOpenAhead || (SightTurn(i) - 0.0f) * m_roundSide < -1.0f) continue;
            m_scanFrames = 0;
            m_roundFrames = 30;
            return SightTurn(i);
        }
        return 45.0f * m_roundSide;
    }
    // Going round: straight on while the way ahead stays open, for a while; then the goal again.
    if (m_roundFrames > 0) {
        --m_roundFrames;
        detouring = true;
        if (v.sight[mid] >= kOpenAhead) return 0.0f;
        // The way ahead closed: the open line nearest the middle on the side taken.
        for (int k = 1; k < PlayerView::kSights; ++k) {
            int const i = mid - k * m_roundSide;
            if (i >= 0 && i < PlayerView::kSights && v.sight[i] >= kOpenAhead) return SightTurn(i);
        }
        // None: the solid he went round ends in another (a wall of sandbags against a house);
        // the opening between them, if any, lies round its end toward the goal: he looks that way.
        m_roundFrames = 0;
        m_scanFrames = 40;
        m_roundSide = goal >= 0.0f ? 1 : -1;
        return 45.0f * m_roundSide;
    }
    if (std::fabs(goal) > PlayerView::kSightSpread) return goal;  // not on the screen: turn to it
    if (v.sight[SightAt(goal)] >= kOpenAhead) {
        m_roundSide = 0;
        return goal;
    }
    // A solid across the way: the open line nearest the goal (on the side taken before, while
    // going round the same solid).
    detouring = true;
    int best = -1;
    float bestOff = 1e9f;
    for (int i = 0; i < PlayerView::kSights; ++i) {
        if (v.sight[i] < kOpenAhead) continue;
        float const t = SightTurn(i);
        if (m_roundSide != 0 && (t - goal) * m_roundSide < 0.0f) continue;
        float const off = std::fabs(t - goal);
        if (off < bestOff) {
            bestOff = off;
            best = i;
        }
    }
    if (best < 0) {
        if (m_roundSide == 0) m_roundSide = goal >= 0.0f ? 1 : -1;
        m_scanFrames = 40;
        return 45.0f * m_roundSide;
    }
    if (m_roundSide == 0) m_roundSide = SightTurn(best) >= goal ? 1 : -1;
    m_roundFrames = 30;
    return SightTurn(best);
}
