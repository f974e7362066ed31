#pragma once

class CMessage;
class Main;

// The on-screen message box of a level: one message at a time, with defaults for new
// messages. Created by the level loader at its message-system step, deleted when the
// level data are unloaded; makes its one message at construction. m_visible is the shown
// flag (false until a message is pushed).
class CMessageSystem {
public:
    CMessageSystem();
    ~CMessageSystem();

    int PushMessage(int textId, int face, int sound, int flags, bool);
    int PushMessage(unsigned short const* text, int face, int sound, int flags, bool, int weapon,
                    unsigned short const* text2);
    CMessage* PopMessage(bool stopSound);
    void Clean() { m_visible = false; }
    void Update();
    void Render();
    bool IsVisible() { return m_visible; }
    int GetSound();
    void EndCurrentMessage();
    void SetCurrentFont(int font);
    void SetCurrentTime(int time);
    void SetPosition(int x, int y);
    void SetFlags(int flags);

    int m_font = 0;                    // index into the game object's fonts
    int m_time = 2000;                 // msec
    int m_x = 240, m_y = 40;
    int m_flags = 3;
    bool m_visible;
    CMessage* m_message = nullptr;     // owned
    Main* m_game = nullptr;
};
