#pragma once
#include "engine/GLTvec2D.h"
#include "engine/GLTvec3D.h"

class Main;

// An on-screen stick of the in-game HUD (GUI screen 16), bound to one touch area. Each
// update it follows one touch slot and turns it into outputs: a move joystick gives a push
// distance, an angle and one of eight directions; a look joystick a per-update drag.
//
// Two per level (move and look), owned by the game object; allocates nothing.
class CInputJoystick {
public:
    static const float k_joy_dist_mc[3];   // dead zone, middle, maximum radius (pixels)
    static const float k_joy_dist_cam[3];
    enum { FLAG_LOOK = 1, FLAG_BLOCK_X = 2 | 4, FLAG_BLOCK_Y = 8 | 16 };

    CInputJoystick(Main* game, int, int, int area, bool visible);

    void SetProperties(int area, bool visible);
    void ResetJoystick();
    void Show();
    void Hide(int ms);  // negative: at once
    void SetPos(GLTvec3D* point, int percent);
    int GetTouchId() const { return m_touchAreaId; }
    void ProcessJoystick();
    void SetDragIfScrolling();
    void RenderJoystick(bool moveStick);
    void RenderJoystickButton(int bx, int by, int kx, int ky);
    void touchBegan(int x, int y);
    void touchMoved(int x, int y);
    void touchEnded(int, int);

    bool IsLook() const { return (m_flags & FLAG_LOOK) != 0; }
    // The direction sector of an angle (degrees, 0..360) over an angle table of n sectors
    // (n + 1 entries) and its direction table.
    static int ClassifyDirection(float angle, float const* angles, int const* directions, int n);

    GLTvec3D m_pos;        // base point the push is measured from
    GLTvec3D m_knob;
    int m_width, m_height;
    int m_direction;       // 0 right, 1 up-right, 2 up ... 7 down-right
    int m_touchIdx;        // touch slot followed, -1 none
    bool m_dragged;
    bool m_active;         // the knob is at or beyond the dead zone
    bool m_visible;        // the control layout draws this joystick
    bool m_shown;          // present; a hidden joystick takes no finger
    int m_hideTime;        // msec until it hides, -1 none pending
    float m_angle;         // degrees, 0 right, 90 up
    float m_distance;      // pixels
    float const* m_distances;
    GLTvec2D m_lastTouch;  // (-1, -1) when none
    GLTvec2D m_delta;
    GLTvec2D m_scrollSpeed;
    float m_alpha;
    int m_flags;
    int m_homeX, m_homeY;
    Main* m_game;
    int m_centerX, m_centerY;
    int m_touchAreaId;     // -1: no area, the joystick does nothing
    // Ring of touchBegan/touchMoved: start, current and previous point.
    GLTvec2D m_ringStart, m_ringCurrent, m_ringPrev;

private:
    void ReleaseFinger();
    int TakeFinger();
    int KeepFinger(int slot);
};
