#pragma once

class BufferStream;
class C3DVector;
class Main;

// Base of the time-driven players (model instances, camera paths): a millisecond time
// line with speed, looping and end detection, the drawing orientation, the time tests
// and a 30-byte checkpoint block. Allocates nothing.
class Animation {
public:
    enum { kStateSize = 30, kFrameMs = 50 };
    Animation();
    virtual ~Animation();
    virtual void Update(float factor, bool apply) = 0;
    virtual int Render(bool alpha, bool gradedAlpha, C3DVector* scale, bool flag) = 0;
    virtual int Load(int id) = 0;
    virtual void SetYaw(float degrees) { m_animYaw = degrees; }
    virtual float GetYaw() { return m_animYaw; }
    virtual void SetAnim(int id) = 0;
    virtual void SetFrame(int frame) = 0;
    virtual void SetTime(int ms) = 0;
    virtual void SetSpeed(int percent);
    // Checkpoint block: animation id, speed, total, previous and current time, ended,
    // loop count, looping, yaw (little-endian; 30 bytes). Anything added here MUST be
    // dealt with in both SaveState and LoadState.
    virtual void SaveState(BufferStream* stream);
    virtual void LoadState(BufferStream* stream);
    virtual bool IsAnimEnded() { return m_ended; }
    virtual bool IsBeforeTime(int t);
    virtual bool IsAfterTime(int t);
    virtual bool IsEqualTime(int t);
    virtual int GetTotalTime() { return m_totalTime; }
    virtual int GetCurrentTime() { return m_curTime; }

    // The game frame time in ms that the clocks advance by (Main::m_frameTime).
    static int GameFrameTime();
    // One clock step: speed percent x frame time x factor x 0.01, truncated.
    int ClockStep(float factor) const;
    // Advances the clock by step: wraps (looping) or holds at total - 1.
    void AdvanceClock(int step);
    void SetTotalTime(int ms);

    static Main* m_game;  // the game object (GameLink::game); not used by the engine

    int m_animId;
    int m_speed;
    int m_totalTime;
    float m_invTotalTime;
    int m_prevTime;
    int m_curTime;
    bool m_ended;
    int m_loopCount;
    bool m_loop;
    C3DVector* m_pAnimPos;
    float m_animYaw;
    float m_animAngleY;
    float m_animAngleX;
};
