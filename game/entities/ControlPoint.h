#pragma once

#include "game/entities/Entity.h"

class C3DMatrix44;
class SceneObject;
class SceneRenderList;

// A capture point of a domination match (template 33): a capture radius, a capture time T
// and a signed timer from -T (held by faction 0) to +T (held by faction 10). The host runs
// the capture rules; clients take the timers from the network game. The static operations
// walk the path manager's list of at most 5 points. No checkpoint state.
class ControlPoint : public Entity {
public:
    ControlPoint(KeldaFile* file, int levelIndex);
    void LoadFromEntity(KeldaFile* file) override;
    void Update() override;
    void Init() override;
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    void SaveState(BufferStream*) override {}
    void LoadState(BufferStream*) override {}

    int GetRemainingTime(int side);  // whole seconds to the end of faction 10 (side != 0) or 0
    static C3DVector* GetMapCenterPos();
    static void GetControlPointsTimers(int* out, int n);
    static void SetControlPointsTimers(int* in, int n);
    static void ResetControlPoints();
    static bool AllConquered();
    static bool IsInRange(int levelIndex, float x, float y);
    static void SetOwnerFaction(int levelIndex, int faction);
    static int GetOwnerFaction(int levelIndex);
    static int GetCPId(int levelIndex, int faction);
    static void PushControlPointsToRenderList(C3DMatrix44* view, SceneRenderList* list);

    float m_captureRadius;
    int m_captureTime;     // msec
    int m_ownerFaction;    // -1 none, 0 or 10
    int m_captureTimer;    // msec, -T..+T
    int m_idForFaction10;
    int m_idForFaction0;
    int m_param8;          // kept for other parts
    SceneObject* m_flag;   // the scene manager's; m_tintColor holds the flag colour
};
