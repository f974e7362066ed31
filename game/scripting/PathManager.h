#pragma once
#include "game/scripting/VisibilityBox.h"

class C3DVector;
class CollisionGeometry;
class Entity;
class Group;
class KeldaFile;
class Main;
class Waypoint;

// The level entity registry: the level's entities filed into fixed lists by role (path
// waypoints, visibility boxes, walkable and collidable geometry, renderables, control
// points, per-frame updatables) and the current visibility box. Capacities are fixed
// (below); an Add to a full list is refused (the entity is not filed). Lifetime: one
// level; the lists are filled once by Init after the entities exist.
class PathManager {
public:
    enum {
        kMaxPathWaypoints = 256, kMaxAttackables = 8, kMaxVisBoxes = 64, kMaxWalkables = 256,
        kMaxCollidables = 1024, kMaxRenderables = 100, kMaxControlPoints = 5, kMaxUpdatables = 1024,
    };

    PathManager();
    ~PathManager();

    void Init(KeldaFile* file, Entity** entities);
    void AddUpdatable(Entity* e);
    void AddWalkableCollision(CollisionGeometry* g);
    void AddPathWaypoint(Waypoint* w);
    void AddCollidable(CollisionGeometry* g);
    void AddRenderable(Entity* e);
    void AddControlPoint(Entity* e);
    void AddAttackable(Entity* e);
    void AddVisBox(Entity* e);
    Entity* GetWaypoint(int entityIndex);
    void RecalculateVisibilityBoxIds();
    void ComputeVisBoxFlags();
    void UpdateCollidables();
    void UpdateVisibilityBox(Entity* e);
    void UpdateVisibilityBox(C3DVector& point);
    bool IsInVisibilityBox(int boxId);
    bool IsInVisibilityBox(VisibilityBox::sVBFlags* boxes);

    Main* m_game = nullptr;
    Entity** m_entities = nullptr;     // not owned
    Waypoint* m_pathWaypoints[kMaxPathWaypoints] = {};
    int m_pathWaypointCount = 0;
    Entity* m_attackables[kMaxAttackables] = {};
    int m_attackableCount = 0;
    int m_groupCount = 0;
    Group** m_groups = nullptr;        // owned from Init on
    VisibilityBox* m_visBoxes[kMaxVisBoxes] = {};
    int m_visBoxCount = 0;
    int m_currentVisBox = -1;
    unsigned char* m_visBoxMarks = nullptr;  // owned
    CollisionGeometry* m_walkables[kMaxWalkables] = {};
    int m_walkableCount = 0;
    CollisionGeometry* m_collidables[kMaxCollidables] = {};
    int m_collidableCount = 0;         // before the kind-5 geometry
    int m_collidableCountAll = 0;      // kind 5 included
    Entity* m_renderables[kMaxRenderables] = {};
    int m_renderableCount = 0;
    Entity* m_controlPoints[kMaxControlPoints] = {};
    int m_controlPointCount = 0;
    Entity** m_updatables = nullptr;   // owned, kMaxUpdatables
    int m_updatableCount = 0;
    int m_unboxedCount = 0;            // scene objects in no visibility box
};
