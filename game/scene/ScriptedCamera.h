#pragma once
#include "game/scene/Camera.h"

class Entity;

// The scripted camera: moves along a line, a quadratic or cubic curve, with its goal, or
// around a look point, as the level scripts ask. Goal and look points are referenced, not
// owned.
class ScriptedCamera : public Camera {
public:
    enum { PATH_LINEAR = 0, PATH_QUADRATIC = 1, PATH_CUBIC = 2, PATH_FOLLOW = 3, PATH_ORBIT = 4 };

    explicit ScriptedCamera(CameraController* controller);
    ~ScriptedCamera() override;

    bool Update(int dt) override;
    bool IsFinished() override { return m_finished; }
    void SetTarget() override;

    void Reset();
    void MakeCurrentCamera();
    void MoveTo(C3DVector* goal, C3DVector* control1, C3DVector* control2, C3DVector* look, int durationMs,
                C3DVector* goalOffset, C3DVector* lookOffset);
    void MoveWithTarget(C3DVector* goal, C3DVector* look, int durationMs, C3DVector* goalOffset, C3DVector* lookOffset);
    void RotateAroundTarget(C3DVector* goal, C3DVector* look, int durationMs, int direction, C3DVector* goalOffset,
                            C3DVector* lookOffset);
    void MoveTo(Entity* goal, Entity* control1, Entity* control2, Entity* look, int durationMs, C3DVector* goalOffset,
                C3DVector* lookOffset);
    void MoveWithTarget(Entity* goal, Entity* look, int durationMs, C3DVector* goalOffset, C3DVector* lookOffset);
    void RotateAroundTarget(Entity* goal, Entity* look, int durationMs, int direction, C3DVector* goalOffset,
                            C3DVector* lookOffset);
    void MoveTo(int goal, int control1, int control2, int look, int durationMs, C3DVector* goalOffset,
                C3DVector* lookOffset);
    void MoveWithTarget(int goal, int look, int durationMs, C3DVector* goalOffset, C3DVector* lookOffset);
    void RotateAroundTarget(int goal, int look, int durationMs, int direction, C3DVector* goalOffset,
                            C3DVector* lookOffset);
    void MoveToEntity(int goal, int control1, int control2, int look, int durationMs, C3DVector* goalOffset,
                      C3DVector* lookOffset);
    void MoveWithTargetEntity(int goal, int look, int durationMs, C3DVector* goalOffset, C3DVector* lookOffset);
    void RotateAroundTargetEntity(int goal, int look, int durationMs, int direction, C3DVector* goalOffset,
                                  C3DVector* lookOffset);

    int m_pathMode = 0;
    int m_orbitBackward = 0;
    bool m_finished = false;
    int m_moveTime = 0;                // msec
    unsigned int m_moveDuration = 0;   // msec
    float m_scriptFov = 0.0f;          // degrees
    C3DVector m_startPos;
    C3DVector* m_pGoal = nullptr;      // not owned
    C3DVector m_control1, m_control2;
    C3DVector m_goalOffset;
    C3DVector m_lookOffset;
    C3DVector m_lookPoint;
    C3DVector m_lookFrom;
    C3DVector* m_pLook = nullptr;      // not owned; null: look at m_lookOffset
};
