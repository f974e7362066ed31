#pragma once

class BufferStream;
class Entity;
class Main;

// The in-level cut-scene: started and stopped by level scripts, skipped from the HUD, with
// a fade overlay and letterbox bars. One per game object; allocates nothing.
// m_running is the "on" flag: a cut-scene runs and the player's controls are off.
class CinematicMgr {
public:
    CinematicMgr() {}

    void Start(int skipScript, Entity* entity);
    void Stop();
    void Next(bool) { Stop(); }
    void Skip();
    void FadeInOut(bool towardsBlack, int ms);
    void Update(int ms);
    void Render();
    void Reset();
    void SaveState(BufferStream* out);
    void LoadState(BufferStream* in);
    void BindVisibilityBoxToEntity(int) {}

    Main* m_game = nullptr;
    bool m_running = false;
    bool m_skipping = false;           // finishing by running the script to its end
    bool m_slowMotionResetSkipped = false;  // a ResetSlowMotion row the skip passed over
    bool m_stepping = false;           // finishing by stepping the world
    bool m_firstPerson = false;
    bool m_cameraBindFlag = false;
    int m_cameraBindEntity = -1;
    int m_skipScript = -1;             // trigger-script slot; below -1: skip by stepping
    Entity* m_entity = nullptr;        // not owned
    int m_fadeTime = 0;                // msec left
    bool m_fadeTowardsBlack = true;
    float m_fadeLevel = 0.0f;          // 0..1
    float m_fadeSpeed = 0.0f;          // per msec
};
