// The on-screen controls of a level: the two joysticks, the control layouts 0 to 3 that
// place them and the fire button on the in-game HUD (GUI screen 16), and the left-handed
// mirror image.
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"

namespace {

struct ControlLayout {
    int fireArea;
    int moveArea;
    bool moveDrawn;
    int lookArea;
    bool lookDrawn;
};
const ControlLayout kLayouts[4] = {
    {8, 20, true, 38, false},   // look by a finger drawn across the camera zone
    {8, 20, true, 38, false},   // look by pointing
    {19, 18, true, 19, false},  // floating sticks, fire by double tap
    {38, 20, true, 21, true},   // two drawn sticks
};
}  // namespace

void Main::LoadControls() {
    delete m_leftJoystick;
    delete m_rightJoystick;
    m_leftJoystick = new CInputJoystick(this, 0, 0, 20, true);
    m_rightJoystick = new CInputJoystick(this, 0, 0, 21, true);
}

void Main::InitControls() {
    if (m_leftJoystick == nullptr || m_rightJoystick == nullptr) return;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (hud) hud->ResetAllValues();
    m_leftJoystick->Show();
    m_rightJoystick->Show();

    int layout = m_controlsLayout >= 0 && m_controlsLayout < 4 ? m_controlsLayout : 0;
    ControlLayout const& l = kLayouts[layout];
    m_fireArea = l.fireArea;
    m_leftJoystick->SetProperties(l.moveArea, l.moveDrawn);
    m_rightJoystick->SetProperties(l.lookArea, l.lookDrawn);
    if (layout == 2) {
        m_leftJoystick->Hide(-1);
        m_rightJoystick->Hide(-1);
    }

    m_rightJoystick->ResetJoystick();
    SetFireButtonPosition();
    m_leftJoystick->ResetJoystick();
    InitIGNormal();
    InitPhoneGesturesInGame();
    m_leftJoystick->m_flags &= ~(CInputJoystick::FLAG_BLOCK_X | CInputJoystick::FLAG_BLOCK_Y);
}

void Main::SetFireButtonPosition() {
    if (m_controlsLayout == 2) return;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (hud == nullptr) return;
    int x = hud->GetInitialParamValue(m_fireArea, GUILevel::PARAM_X);
    int y = hud->GetInitialParamValue(m_fireArea, GUILevel::PARAM_Y);
    int w = hud->GetInitialParamValue(m_fireArea, GUILevel::PARAM_W);
    int h = hud->GetInitialParamValue(m_fireArea, GUILevel::PARAM_H);
    m_fireButtonX = x + w / 2;
    m_fireButtonY = y + h / 2;
    if (m_leftHanded) {
        m_fireButtonX = 480 - m_fireButtonX;
        hud->SetParamValue(m_fireArea, GUILevel::PARAM_X, 480 - (x + w));
    }
}

void Main::SetControlsPositionLeftHanded() {
    if (m_leftJoystick == nullptr || m_rightJoystick == nullptr) return;
    SetFireButtonPosition();
    m_leftJoystick->SetProperties(m_leftJoystick->GetTouchId(), true);
    m_rightJoystick->SetProperties(m_rightJoystick->GetTouchId(), m_controlsLayout == 3);
}
