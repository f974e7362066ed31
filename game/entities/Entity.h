#pragma once

#include <cstdint>

#include "engine/C3DVector.h"
#include "game/entities/EntityTemplates.h"
#include "game/scene/RenderNode.h"

class BufferStream;
class KeldaFile;
class Main;

// Base of every object placed in a level: built from one record of the level-entity file
// (its level index is the record's index and its slot in the game object's entity table),
// it holds identity, the state flags, position, extent, yaw, one collision volume, the
// visibility-box link, the cached terrain cell and its own 11-byte checkpoint block.
// Owns its four vectors and its corner array; lives from the entity factory to level unload.
class Entity : public RenderNode {
public:
    Entity() : Entity(0) {}
    explicit Entity(int levelIndex);
    Entity(KeldaFile* file, int levelIndex);  // the file is not read here
    ~Entity() override;

    void Render(bool, bool, C3DVector*) override {}
    virtual void ResetState();
    virtual void SaveState(BufferStream* out);
    virtual void LoadState(BufferStream* in);
    virtual void LoadFromEntity(KeldaFile* file);
    virtual void Update();
    virtual bool IsVisible();
    virtual bool IsInVisibilityBox();
    virtual void EnableEntity(bool enabled);
    virtual void Init();
    virtual void AttachToVisBox();
    virtual C3DVector* GetPos() { return m_pos; }
    virtual float GetYaw() { return m_yaw; }
    virtual void InitCollisionData(int kind, C3DVector* center, C3DVector* size, float yaw);
    virtual void RefreshCollisionData();
    virtual void ComputeCorners(float yaw);
    virtual float GetDistanceTo2(float x, float y);
    virtual float GetDistanceTo(float x, float y);
    virtual float GetDistanceTo2(float x, float y, float z);
    virtual float GetDistanceTo(float x, float y, float z);
    // Horizontal: the height difference is ignored.
    virtual float GetDistanceTo2(Entity* other);
    virtual float GetDistanceTo(Entity* other);
    virtual float GetTerrainHeight(float x, float y, float z, bool updateCache, bool withGeometry);
    virtual float GetNearestTerrainHeight(float x, float y, float z, bool terrainFlag, bool updateCache,
                                          bool withGeometry);
    // -1 for either: the cached cell; a cell the terrain does not have counts as flat (0, 0, 1).
    virtual C3DVector GetFaceNormal(int patch, int face);
    virtual void ResetTargetedBy() {}
    virtual void SetTextureGLID0() {}

    int GetDir();  // yaw quantised to 0, 2, 4, 6; -1 for a yaw that is not a number
    bool IsWaypoint() const { return m_templateId >= TPL_FIRST_WAYPOINT && m_templateId <= TPL_LAST_WAYPOINT; }
    void OrientTo(Entity* other);
    bool IsInRange(C3DVector* point, float range);
    bool IsInFrustum();
    void ResetHeightCache() { m_cachedPatch = -1; m_cachedFace = -1; }

    // ---- collision volume and tests (Entity_collision.cpp) ----
    void SetCollisionType(signed char kind);
    void SetSize(C3DVector* size);
    void ComputeRadiuses();
    void ExpandCollision(C3DVector* delta);  // cylinders only
    void SetCenterPoint(C3DVector* center);
    static void SetCorners(C3DVector* out, C3DVector* center, C3DVector* size, float yaw);  // 4 vectors
    bool IsColliding(Entity* other, bool withHeight);
    bool IsColliding(C3DVector* point);
    bool IsColliding(C3DVector* center, float radius);
    bool IsColliding(C3DVector* a, C3DVector* b, int unused);
    bool IsPointInsideXY(float x, float y);
    bool IsInsideCollisionBox(Entity* box);
    bool IsAxisColliding(C3DVector* point);
    bool IsCollidingFastCheck(C3DVector* point, float margin2, float unused);
    bool IsSegmentColliding(C3DVector const& a, C3DVector const& b, C3DVector& out);
    bool GetCloserPolySegIntersectedWithSeg(C3DVector const& a, C3DVector const& b, int& edge, float& x, float& y);
    bool CheckCornersAgainstCorners(C3DVector** otherCorners, bool withHeight);
    bool CheckCylinderAgainstCorners(C3DVector** boxCorners, bool withHeight);
    // (x, y) inside the base ring of corners 0..3 (edges included); false without corners.
    static bool IsInBaseRing(C3DVector** corners, float x, float y);

    // Collision kinds of m_collisionType.
    enum { COLLISION_NONE = -1, COLLISION_CYLINDER = 2, COLLISION_FLAT_BOX = 3, COLLISION_BOX = 4 };
    // The corner array always holds eight vectors, whatever kind made it, so a later change
    // of kind never reads or writes past it; tests on the top ring answer only for kind 4.
    static const int kCornerSlots = 8;

    static Main* m_game;

    int m_savePos;            // stream position of the block in the checkpoint last loaded, -1
    int m_levelIndex;
    int m_templateId;         // -1 until the derived parameter reader sets it
    bool m_visible;
    bool m_enabled;
    bool m_renderEnabled;
    bool m_active;            // actors: spawned and alive
    bool m_inVisBox;
    bool m_hasVisBox;
    int m_visBoxId;           // -2: in no visibility box
    C3DVector* m_pos;         // owned; z is the entity's bottom
    C3DVector* m_extent;      // owned; as read from the level record
    float m_yaw;              // degrees
    float m_pitch;
    float m_roll;
    C3DVector* m_size;        // owned; collision size
    signed char m_collisionType;
    C3DVector* m_center;      // owned; position at which the corners were last computed
    float m_collisionYaw;
    float m_radius2;
    float m_radius;
    C3DVector** m_corners;    // owned; allocated once, never resized
    int m_cornerCount;        // 4 for kind 3, 8 for kind 4
    int m_hitEdge;            // scratch results of the last test
    float m_hitDist2;
    float m_hitPointX, m_hitPointY;
    int m_cachedPatch;        // terrain cell cached by the height queries, -1 none
    int m_cachedFace;
    uint32_t m_textureGLID0;  // texture key the render list groups this entity's opaque part by

private:
    // height raised to the tops of the enabled walkable geometries under (x, y) that this
    // entity, stood at (x, y, z), overlaps and reaches.
    float RaiseToWalkables(float x, float y, float z, float height);
};
