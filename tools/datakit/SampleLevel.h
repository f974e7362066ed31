#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/formats/PatchWriter.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "game/entities/EntityTemplates.h"

// The sample levels: one builder per level that collects the scene (terrain patches and
// placed objects) and the level-entity records, plus the models and textures the levels
// share. make-sample-data writes the archives "l", "clev", "obj", "objanims", "objLod" and
// "game_textures" from it; tests read the same bytes back. Records are added in one place,
// SampleLevels(): a later area adds its records there through AddRecord or a helper below.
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
// archive's id table is kSceneResIdBase + the index.
// The effect objects' models sit at the indices the game's effect table names (7 and 12),
// the flame thrower's pickup at the one the pickup table names for it (11); the sun's pivot
// 2, high above its origin, is where levels with a lens flare find the sun.
enum {
    kObjCrate = 1, kObjHouse, kObjBunker, kObjTower, kObjRadar, kObjNet, kObjBulletMark, kObjSkyDome,
    kObjCloudsLow, kObjCloudsHigh, kObjFlameThrowerPickup, kObjSmokePuff, kObjCoverIntact, kObjCoverDamaged,
    kObjCoverWrecked, kObjSandbags, kObjBarrier, kObjPlatform, kObjWall, kObjSun, kSceneModelCount = kObjSun,
    kSceneResIdBase = 200,
    // Projectiles and muzzle flashes, at the indexes the weapon tables name (projectile
    // models and flash objects).
    kObjRifleTracer = 33, kObjGrenade = 34, kObjFlare = 35, kObjRifleFlash = 36, kObjHeavyFlash = 37,
    kObjCannonFlash = 38, kObjShell = 44, kObjMGTracer = 45, kObjRocket = 46, kObjTankShell = 48,
    kObjEntryCount = 70,  // entries in "obj", the empty ones between included (last: SampleVehicles.h)
};

// Template ids of the level-entity file: EntityTemplates.h.

// Geometry kinds of collision records.
enum { kKindObstacle = 0, kKindWalkable = 1, kKindHighCover = 3, kKindLowCover = 4 };

// One parameter of a level record: its base type code and its bytes.
struct Param {
    uint16_t type = 1;
    Bytes bytes;
};
Param IntParam(int32_t v);
Param FloatParam(float v);
Param BoolParam(bool v);
Param VecParam(float x, float y, float z);

// A box volume as the level records store it: bottom centre, yaw, extent (x, y, height).
struct BoxSpec {
    std::array<float, 3> pos{};
    float yaw = 0;
    std::array<float, 3> extent{};
};

struct CollisionSpec {
    BoxSpec box;
    bool cylinder = false;
    int kind = kKindObstacle;
    bool enabled = true;
    int meshBase = 1;  // 1: not destroyable; else the model index of the first of three meshes
    int fullLife = 0;
};

struct LevelSettingsSpec {
    bool fogEnabled = true;
    int32_t fogColor = 0xB4BEC8;  // 0xRRGGBB
    int fogStart = 1200, fogEnd = 3600, fogDensity = 100;
    std::array<int, 3> viewDistance{{6000, 4000, 3000}};  // far plane, box frustum, entities
    std::array<int, 4> skyRange{{0, -1, 0, -1}};          // [layer 1], [layer 2] model indices
    std::array<std::pair<int, float>, 2> skySpin{};       // {model index, speed}
    std::array<int, 12> poolSizes{};                      // parameters 0-11
};

// One scene model of "obj" with its optional animation ("objanims") and level-of-detail
// stand-in ("objLod"), both keyed by the model's resource id.
struct SceneModel {
    int index = 0;
    Bytes geometry;
    Bytes animation;
    Bytes lod;
    int ResId() const { return kSceneResIdBase + index; }
};

class LevelBuilder {
public:
    explicit LevelBuilder(int levelId) : m_levelId(levelId) {}
    int LevelId() const { return m_levelId; }

    // Scene.
    void AddPatch(PatchImage const& patch) { m_scene.patches.push_back(patch); }
    // A scene-file object of a model index: its resource id is what the file stores.
    void AddSceneObject(int modelIndex, std::array<float, 3> pos, float yawDegrees, int16_t flags,
                        std::array<float, 3> scale = {{1, 1, 1}});
    SceneImage const& Scene() const { return m_scene; }

    // Level entities; each returns the record's index in the file.
    int AddRecord(int templateId, std::vector<Param> params);
    int AddLevelSettings(LevelSettingsSpec const& s);
    int AddCollision(CollisionSpec const& c);
    int AddStaticObject(int modelIndex, std::array<float, 3> pos, float yaw, bool autoLoop);
    int AddCheckpoint(BoxSpec const& box, int type, bool enabled = true);
    // The soldier's start record: position, level yaw (degrees) and whether it starts
    // under the player's control. The other player actors' records (the allied and
    // Japanese soldiers, the glider, the tank, the jeep) share its parameters.
    int AddPlayerStart(std::array<float, 3> pos, float yaw, bool controlled = true, int templateId = TPL_PLAYER_SOLDIER);
    int AddSoundTrigger(BoxSpec const& box, int soundId, int volume, bool continuous, int interval, int intervalRandom);
    // neighbours: the visibility boxes seen from this one, by their order of addition
    // (0 = the first box added), the box itself included where it sees itself.
    int AddVisibilityBox(BoxSpec const& box, std::vector<int> const& neighbours, bool enabled = true);
    void AddGroup(std::vector<uint16_t> const& members) { m_groups.push_back(members); }
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    // The records of link group `group` (empty for no such group).
    std::vector<uint16_t> GroupMembers(int group) const {
        return group >= 0 && group < GroupCount() ? m_groups[static_cast<size_t>(group)] : std::vector<uint16_t>();
    }

    // What is there so far: records, the template of one (-1 outside), visibility boxes, and
    // whether a terrain patch starts at (x0, y0).
    int RecordCount() const { return static_cast<int>(m_records.size()); }
    int TemplateOf(int index) const;
    // A 4-byte parameter of a record; false when there is none.
    bool IntParamOf(int index, int param, int32_t* value) const;
    int BoxCount() const { return static_cast<int>(m_boxRecords.size()); }
    // Box `box` (0 the first added) also sees box `seen`.
    void AddBoxNeighbour(int box, int seen) { m_boxNeighbours.at(static_cast<size_t>(box)).push_back(seen); }
    bool HasPatchAt(int x0, int y0) const;
    // Where a record stands: its first vector parameter (every placed record's position comes
    // first); false for a record with none (the level settings, a filler).
    bool PositionOf(int index, std::array<float, 3>* pos) const { return VectorOf(index, 0, pos); }
    // The record's nth vector parameter (a box's extent is its second); false where it has none.
    bool VectorOf(int index, int nth, std::array<float, 3>* v) const;
    // Whether a terrain patch lies under (x, y), its edges included.
    bool GroundUnder(float x, float y) const;
    // Adds `extra` to a pool-size parameter (0-11) of the level settings record; false when
    // there is no such record or parameter.
    bool AddToLevelSettingsPool(int param, int extra);

    // The level-entity file: a template table up to the highest template id used (unused
    // ids parameterless), box lists resolved to record indices and padded to one length.
    Bytes EntityFile() const;
    Bytes SceneFile() const { return SceneBytes(m_scene); }

private:
    struct Record {
        int templateId;
        std::vector<Param> params;
    };
    int m_levelId;
    SceneImage m_scene;
    std::vector<Record> m_records;
    std::vector<int> m_boxRecords;                 // record index of each box, in order
    std::vector<std::vector<int>> m_boxNeighbours;  // per box, box numbers
    std::vector<std::vector<uint16_t>> m_groups;
};

// The whole set: shared models and textures, and every level.
struct SampleLevelSet {
    std::vector<SceneModel> models;                 // "obj" entry order
    std::vector<std::pair<int, Bytes>> textures;    // id, texture stream
    std::vector<LevelBuilder> levels;
};

SampleLevelSet SampleLevels();
// The set with levels 1 and 2 as their own builders make them, before the world builder puts
// every record their scripts name under them (levels/LevelsOnScripts.h).
SampleLevelSet SampleLevelsBeforeScripts();
// Puts levels 1 and 2 of a set made by SampleLevelsBeforeScripts() under their scripts' records:
// SampleLevels() is the two in turn.
void BuildSampleLevelsOnScripts(SampleLevelSet& set);
// The size of level 1's rifleman pool (6 in the shipped set). A larger pool is a variant for
// measuring heavy fights (make-sample-data --riflemen N), never shipped.
void SetLevel1RiflemanPool(int riflemen);
int Level1RiflemanPool();

// Level 1: a hillside outpost; kRadarSound is the sound id of its sound trigger; the
// player starts on the ground at kPlayerStartX, kPlayerStartY.
enum { kSampleLevel = 1, kRadarSound = 240, kPlayerStartX = -800, kPlayerStartY = -800 };

// Scripted entities of level 1 by record index (the level's scripts name them), the
// waypoint-script slots of the patrol and cover stops, and the scene object (the net) that
// the show-hide volume hides.
enum {
    kL1StartTrigger = 27, kL1ExitTrigger, kL1Patrol1, kL1PatrolStop, kL1Patrol3, kL1Cover, kL1Spawn1, kL1Spawn2,
    kL1ShowHide,
    kL1PatrolStopScript = 0, kL1CoverStopScript = 1, kL1NetObject = 9,
};
// The trigger-script slots the start and exit triggers run (slots 0 and 1 hold the level's
// own opening and its skip script, which this level's records do not stage).
enum { kL1StartScript = 45, kL1ExitScript = 203 };
// Level 1's last checkpoint (off: the exit's script completes the mission) and where it and the exit
// trigger stand (boxes of one size): the east end of the road, a drive from the player's jeep.
enum { kL1FinalCheckpoint = 24 };
const float kL1ExitX = 900.0f, kL1ExitY = 0.0f;
// Link groups of level 1's patrol route, each the one waypoint that comes next.
enum { kL1ToPatrol1 = 0, kL1ToPatrolStop, kL1ToPatrol3, kL1ToCover };

Bytes LevelScenesArchive(SampleLevelSet const& set);    // "l"
Bytes LevelEntitiesArchive(SampleLevelSet const& set);  // "clev"
Bytes LevelModelsArchive(SampleLevelSet const& set);    // "obj"
Bytes LevelAnimsArchive(SampleLevelSet const& set);     // "objanims"
Bytes LevelLodArchive(SampleLevelSet const& set);       // "objLod"
Bytes TexturesArchive(SampleLevelSet const& set);       // "game_textures"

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

// The terrain height of level 1 at (x, y): the hillside the patches are cut from.
float Level1Height(float x, float y);
// Level 1's shaded ground: the cells west of this x on and beside the road (|y| < 256) lie in
// the shade of the wood at the level's west edge, their faces a little under half as bright.
const float kLevel1ShadeWestOf = -768.0f;

}  // namespace sample
}  // namespace datakit
