#pragma once

class Main;

// The one message the on-screen message box shows: a text by string id or as UTF-16
// text (the kill-line form adds a second name and a weapon icon), a speaker portrait, a
// voice sound and its fade. Owned by the message system; made once with it.
class CMessage {
public:
    enum { kTextUnits = 512 };
    enum { FLAG_LEFT = 1, FLAG_RIGHT = 2, FLAG_LEFT_SECOND = 4, FLAG_RIGHT_SECOND = 8 };
    enum { FADE_IN = 0, FADE_SHOWN = 1, FADE_OUT = 2 };

    CMessage(int textId, int font, int time, int x, int y, int flags);

    void Start(int face);
    bool Update();
    void Render();
    void SetMsg(int textId);
    void SetMsg(unsigned short const* text);
    void SetMsg2(unsigned short const* text);
    unsigned short const* GetMsg() const { return m_text; }
    void SetFont(int font) { m_font = font; }
    void SetPos(int x, int y) {
        m_x = x;
        m_y = y;
    }
    void SetTime(int time) { m_time = time; }
    int GetTime() const { return m_time; }
    void AddTime(int ms) { m_elapsed += ms; }
    void SetFlags(int flags) { m_flags = flags; }
    void SetFace(int face) { m_face = face; }
    void SetSound(int sound) {
        m_sound = sound;
        m_soundStarted = false;
    }
    int GetSound() const { return m_sound; }
    void SetWeapon(int weapon) { m_weapon = weapon; }
    CMessage* GetNext() const { return m_next; }
    // Opacity of the box now, 0..1, from the fade phase and the elapsed time.
    float GetOpacity() const;
    // Frame of sprite slot 0 for a kill line's weapon: 516 for a head shot (51), the
    // weapon type's kill icon, 486 for none or a weapon outside 0..51.
    static int KillIcon(int weapon);

    int m_x, m_y;
    int m_time;                        // msec; negative: until the screen is touched
    int m_textId;                      // -1: the text buffer holds the text
    unsigned short m_text[kTextUnits] = {};
    unsigned short m_text2[kTextUnits] = {};
    int m_font;
    int m_flags;
    int m_face = -1;                   // portrait 0..9, -1 none
    int m_sound = -1;
    bool m_soundStarted = false;
    int m_weapon = -1;                 // 0 or more: kill-line form
    int m_elapsed = 0;                 // msec
    int m_fadePhase = FADE_IN;
    CMessage* m_next = nullptr;        // always null
    Main* m_game = nullptr;
};
