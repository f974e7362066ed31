#pragma once

#include <cstdint>

#include "game/entities/Entity.h"
#include "game/scripting/VisibilityBox.h"

class Actor;
class SceneObject;
class Terrain;

// The level's solid furniture (template 2): walls, crates, walkable tops and covers, with a
// box or cylinder volume and a geometry kind. A destroyable cover shows one of three
// destruction meshes (scene objects owned by the scene manager) and loses stages with its
// life. The same class is the box that travels with each pooled vehicle (no record).
class CollisionGeometry : public Entity {
public:
    // Geometry kinds (m_geometryKind).
    enum { KIND_OBSTACLE = 0, KIND_WALKABLE = 1, KIND_HIGH_COVER = 3, KIND_LOW_COVER = 4, KIND_LOW_COVER2 = 6 };
    // m_flags bits.
    enum { FLAG_STAGES = 1, FLAG_UPDATED = 2, FLAG_DRAWN = 4, FLAG_VEHICLE_BOX = 8, FLAG_PARAM6 = 32 };
    static const int s_faces[6][4];      // corner indices of the box faces: four sides, bottom, top
    static const float k_coverLifeTrans[3];

    CollisionGeometry(KeldaFile* file, int levelIndex);
    ~CollisionGeometry() override;

    void LoadFromEntity(KeldaFile* file, int levelIndex);
    void Load3DCollisionData(KeldaFile* file);
    void InitActorCollision(int kind, C3DVector* size);

    bool IsLowCover() const { return m_geometryKind == KIND_LOW_COVER || m_geometryKind == KIND_LOW_COVER2; }
    bool IsHighCover() const { return m_geometryKind == KIND_HIGH_COVER; }
    bool IsDetroyableCover() const { return m_meshBase != 1; }
    bool IsCoverDestroyed();
    bool IsDestroyTransitionEnding();
    void GetFaceNormal(int face, C3DVector& out);
    using Entity::GetFaceNormal;

    void UpdateLife(int delta);
    float GetClosestFace(Entity* entity, C3DVector& dir, C3DVector& point, int& face);
    float SegmentCollidingClosestPoint(C3DVector& a, C3DVector& b, C3DVector& point, int& edge, bool fromInside);
    bool GetSegmentIntersectionPoint(C3DVector* a, C3DVector* b, C3DVector& point, int& face);
    bool GetSegmentIntersectionPoint2(C3DVector* a, C3DVector* b, C3DVector& point, int& face);
    void CollideWithActor(Actor* actor, int damage, bool remember);

    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    bool IsVisible() override;
    bool IsInVisibilityBox() override;
    void Init() override;
    void AttachToVisBox() override;
    void ComputeCorners(float yaw) override;
    void SetTextureGLID0() override;

    C3DVector* m_origPos;         // owned; the position at construction
    C3DVector* m_faceNormals[6];  // owned; in the order of s_faces
    VisibilityBox::sVBFlags m_visBoxes;  // visibility boxes (bit n = box n) that contain or touch it
    int m_geometryKind;
    Actor* m_lastHitActor;
    int m_contactState;           // actor state CollideWithActor sets
    int m_param9, m_param10;      // kept for other parts
    int m_hitCooldown;            // msec
    SceneObject** m_meshes;       // owned array of 3; the scene objects are the scene manager's
    int m_currentMesh;
    int m_stage;                  // 0 intact .. 3 destroyed
    bool m_stageChanging;
    int m_flags;
    bool m_cameraCandidate;       // the player camera's collision search mark within one frame
    int m_life;
    int m_fullLife;
    int m_meshBase;               // scene object index of the first destruction mesh; 1 = not destroyable
    int m_groundLight;            // 0..255

private:
    SceneObject* CurrentMesh() const;  // null when not destroyable or the mesh is missing
    static bool TerrainHasFace(Terrain* terrain, int patch, int face);
};
