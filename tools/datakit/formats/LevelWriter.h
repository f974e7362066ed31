#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/PatchWriter.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "game/entities/EntityTemplates.h"

// A level's files: LevelBuilder collects a level's scene (terrain patches and placed objects)
// and its level-entity records and writes them as the scene and level-entity files; a set of
// levels with the scene models and textures they share is written as the archives "l",
// "clev", "obj", "objanims", "objLod" and "game_textures". The builder grows as records are
// added (no fixed capacity); it lives as long as its owner.
namespace datakit {
namespace sample {

// A scene object stores its model's resource id: kSceneResIdBase + the model index.
enum { kSceneResIdBase = 200 };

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

Bytes LevelScenesArchive(SampleLevelSet const& set);    // "l"
Bytes LevelEntitiesArchive(SampleLevelSet const& set);  // "clev"
Bytes LevelModelsArchive(SampleLevelSet const& set);    // "obj"
Bytes LevelAnimsArchive(SampleLevelSet const& set);     // "objanims"
Bytes LevelLodArchive(SampleLevelSet const& set);       // "objLod"
Bytes TexturesArchive(SampleLevelSet const& set);       // "game_textures"

}  // namespace sample
}  // namespace datakit
