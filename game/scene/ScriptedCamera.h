#pragma once
#include "game/scene/Camera.h"

class Entity;

// The scripted camera: moves along a line, a quadratic or cubic curve, with its goal, or
// around a look point, as the level scripts ask. Entity positions are followed by pointer
// (they live as long as the level); vectors a caller passes are copied, so a temporary may
// go once the call returns. A move with no goal given now or earlier is ignored.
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

private:
    enum MoveKind { MOVE_TO, MOVE_WITH_TARGET, MOVE_AROUND };
    // A point of a move: an entity position held by pointer, or a caller's vector copied.
    struct Point {
        C3DVector* p;
        bool isEntity;
    };
    static Point Vec(C3DVector* v) { return {v, false}; }
    static Point Ent(Entity* e);
    static Entity* TableEntity(int index);
    static Entity* WaypointOrEntity(int index);
    void StartMove(MoveKind kind, Point goal, C3DVector* control1, C3DVector* control2, Point look, int durationMs,
                   int direction, C3DVector* goalOffset, C3DVector* lookOffset);

    C3DVector m_goalCopy;   // the copied vector goal m_pGoal may point at
    C3DVector m_lookCopy;   // the copied vector look target m_pLook may point at
};
