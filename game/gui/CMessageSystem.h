#pragma once

// MINIMAL FORM — the on-screen message box as far as the sound code asks it (whether a
// message is shown). The issue that builds the GUI and mission flow replaces this file.
class CMessageSystem {
public:
    CMessageSystem() : m_visible(false) {}
    bool IsVisible() { return m_visible; }

    bool m_visible;
};
