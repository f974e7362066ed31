#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/formats/LevelWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/formats/PatchWriter.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "game/entities/EntityTemplates.h"

// The sample levels: every level's builder (formats/LevelWriter.h; each level's world is in
// levels/), plus the models and textures the levels share. make-sample-data writes the archives
// "l", "clev", "obj", "objanims", "objLod" and "game_textures" from it; tests read the same bytes
// back. Levels are gathered in one place, SampleLevels(): a later area adds its records there
// through AddRecord or a helper below.
namespace datakit {
namespace sample {

// Texture ids of the sample data set (id 1 marks never-drawn groups and is never used; 13 is
// the blob shadow, see EffectTextures.h).
enum {
    kGrassTexture = 10, kDirtTexture = 11, kConcreteTexture = 12, kSandbagTexture = 21, kWoodTexture = 14,
    kSkyTexture = 15, kCloudTexture = 16, kNetTexture = 17, kMetalTexture = 18, kRoofTexture = 19,
    kTracerTexture = 22, kFlashTexture = 23,
};

// Scene models: the entry index in "obj" is the model index; its resource id in the
// archive's id table is kSceneResIdBase + the index (formats/LevelWriter.h).
// The effect objects' models sit at the indices the game's effect table names (7 and 12),
// the flame thrower's pickup at the one the pickup table names for it (11); the sun's pivot
// 2, high above its origin, is where levels with a lens flare find the sun.
enum {
    kObjCrate = 1, kObjHouse, kObjBunker, kObjTower, kObjRadar, kObjNet, kObjBulletMark, kObjSkyDome,
    kObjCloudsLow, kObjCloudsHigh, kObjFlameThrowerPickup, kObjSmokePuff, kObjCoverIntact, kObjCoverDamaged,
    kObjCoverWrecked, kObjSandbags, kObjBarrier, kObjPlatform, kObjWall, kObjSun, kSceneModelCount = kObjSun,
    // Projectiles and muzzle flashes, at the indexes the weapon tables name (projectile
    // models and flash objects).
    kObjRifleTracer = 33, kObjGrenade = 34, kObjFlare = 35, kObjRifleFlash = 36, kObjHeavyFlash = 37,
    kObjCannonFlash = 38, kObjShell = 44, kObjMGTracer = 45, kObjRocket = 46, kObjTankShell = 48,
    kObjEntryCount = 70,  // entries in "obj", the empty ones between included (last: SampleVehicles.h)
};

// Template ids of the level-entity file: EntityTemplates.h.

SampleLevelSet SampleLevels();
// The set with levels 1 and 2 as their own builders make them, before the world builder puts
// every record their scripts name under them (levels/LevelsOnScripts.h).
SampleLevelSet SampleLevelsBeforeScripts();
// Puts levels 1 and 2 of a set made by SampleLevelsBeforeScripts() under their scripts' records:
// SampleLevels() is the two in turn.
void BuildSampleLevelsOnScripts(SampleLevelSet& set);

// How a level's terrain patches are cut: the height at (x, y), the two ground textures, which
// cells (by their centre) lie on the path and which in shade.
struct TerrainStyle {
    std::function<float(float, float)> height;
    int groundTexture = kGrassTexture;
    int pathTexture = kDirtTexture;
    std::function<bool(int, int)> onPath;
    std::function<bool(int, int)> shaded;  // may be empty
    bool walkable = true;  // false: drawn and under vehicles' wheels, but no ground to walk or drive on
};
// One 1024-unit patch from (x0, y0), 128-unit cells.
PatchImage TerrainPatch(int x0, int y0, TerrainStyle const& style);

// The builders of the shared scene models, for the other levels' models: a model of one root
// pivot whose materials are one texture each, and a box resting on z = base (full sizes).
Bytes SceneModelGeometry(int pivotId, std::vector<int> const& textures, std::vector<c3d::Mesh> const& meshes,
                         float radius, float centreZ, std::vector<c3d::Pivot> const& extraPivots = {});
c3d::Mesh SceneBlock(float cx, float cy, float sx, float sy, float sz, uint32_t colour, int material = 0,
                     float base = 0);
// A 16 x 16 opaque texture of a colour with a little repeatable speckle (0 to spread - 1).
Bytes SpeckledTexture(int r, int g, int b, int spread);

}  // namespace sample
}  // namespace datakit
