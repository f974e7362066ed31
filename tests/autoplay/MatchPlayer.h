#pragma once
// A player of a match (deathmatch, domination) for the tests: like the campaign's autoplayer
// it sees only the game's PlayerView and answers with what a player's hands do (touches and
// keys); it never reaches into the game. In a match there is no arrow: a player comes into
// the map (and back after each death) facing its middle, where the sides meet, walks there,
// looks round for the other side's soldiers and fights whoever he sees, by look drags and
// the fire button. In a domination round he makes for the flags he sees flying no colour or
// the other side's, and holds each a while.
#include <string>
#include <vector>

#include "game/PlayerView.h"
#include "tests/autoplay/AutoPlayer.h"

class MatchPlayer {
public:
    // One frame: what the player does after seeing v.
    void Decide(PlayerView const& v, std::vector<HandInput>& out);

    // What he did, as counts and the last thing noted.
    int deaths = 0, hurts = 0, bursts = 0, frames = 0, framesOnTarget = 0;
    int pointsHeld = 0;  // control points he stood on to take
    std::string const& LastNote() const { return m_note; }
    // Where he reckons he is and makes for, and how he has learnt the look drag to turn.
    std::string Reckoning() const;

private:
    void Keys(char const* want, std::vector<HandInput>& out);
    void Look(float dx, std::vector<HandInput>& out);
    void LiftLook(std::vector<HandInput>& out);
    void Fire(bool on, PlayerView const& v, std::vector<HandInput>& out);
    void LetGo(std::vector<HandInput>& out);
    // The look drag that turns the view by `degrees` (positive: to the left).
    void Turn(float degrees, std::vector<HandInput>& out);
    void Note(char const* what) { m_note = what; }
    void NextGoal();
    void SideStep(std::vector<HandInput>& out);

    std::string m_held;
    LookFinger m_look;
    int m_lastDrag = 0;       // the drag's pixels last frame (across), 0 none
    float m_lastHeading = -1.0f;
    // How far the view turns for a pixel of drag across (degrees, positive: to the left), as
    // he sees the view turn under his finger; 0 until he has seen it.
    float m_degreesPerPixel = 0.0f;
    bool m_fireDown = false;
    int m_fireX = 0, m_fireY = 0;
    int m_fireFrames = 0;     // frames the fire button has been held
    int m_lastLife = -1;
    bool m_alive = false;
    // Where he reckons he is, from where he came into the map (the scenery sliding past and
    // the way he faces), the middle he makes for (as far ahead as he faced on coming in)
    // and the places round it he goes to in turn, looking round at each.
    float m_x = 0.0f, m_y = 0.0f;
    float m_middleX = 0.0f, m_middleY = 0.0f;
    float m_goalX = 0.0f, m_goalY = 0.0f;
    int m_goals = 0;
    int m_lookRound = 0;      // frames left turning to look round
    int m_stuck = 0, m_sidestep = 0;
    float m_bestGap = 1e9f;   // the nearest he has come to the place he makes for
    int m_noGain = 0;         // frames without coming nearer to it
    int m_sideKey = 'a';
    int m_lostFrames = 0;     // frames since he last saw an enemy
    int m_fightFrames = 0;    // frames of the fight with the one in sight
    int m_vainFire = 0;       // frames firing at him without the crosshair taking him
    int m_passBy = 0;         // frames left going on past him, round the middle
    int m_hold = 0;           // frames left holding a control point
    int m_flagBest = 0;       // the tallest the flag he makes for has stood on the screen
    int m_flagNoGain = 0;     // frames without it standing taller
    int m_flagRest = 0;       // frames left before he makes for a flag again
    std::string m_note;
};
