// The sample level as make-sample-data writes it, read back through the program's own
// readers: the archives' id tables, the terrain patches, the scene objects and the
// level-entity file.
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <array>

#include "engine/C3DResAni.h"
#include "engine/C3DResource.h"
#include "engine/Lib.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "engine/TextureFormat.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/SoundTrigger.h"
#include "game/entities/StaticObject.h"
#include "game/scene/SceneFormat.h"
#include "game/scene/Terrain.h"
#include "platform/BufferStream.h"
#include "support/GLFixture.h"
#include "support/TempDir.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/formats/ParticleWriter.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"
#include "tests/support/MadeSampleLevels.h"

namespace {

using namespace datakit::sample;

// The archives written to a program directory, once for every test of the file.
class SampleLevelTest : public GLTest {
protected:
    static void SetUpTestSuite() {
        GLTest::SetUpTestSuite();
        s_set = &MadeSampleLevels();
        s_files = new LevelArchives{LevelScenesArchive(*s_set), LevelEntitiesArchive(*s_set), LevelModelsArchive(*s_set),
                                    LevelAnimsArchive(*s_set),  LevelLodArchive(*s_set),      TexturesArchive(*s_set)};
    }
    static void TearDownTestSuite() {
        delete s_files;
        s_files = nullptr;
        s_set = nullptr;
    }
    void SetUp() override {
        GLTest::SetUp();
        m_dir.WriteBin("l", s_files->scenes);
        m_dir.WriteBin("clev", s_files->entities);
        m_dir.WriteBin("obj", s_files->models);
        m_dir.WriteBin("objanims", s_files->anims);
        m_dir.WriteBin("objLod", s_files->lod);
        m_dir.WriteBin("game_textures", s_files->textures);
    }

    // The bytes of the entry that the archive's id table maps id to; empty when none.
    std::vector<unsigned char> Entry(char const* archive, int id) {
        Lib lib;
        if (lib.Open(archive) != 1) return {};
        int entry = lib.GetFileMappingId(id);
        std::vector<unsigned char> bytes;
        if (entry >= 1) {
            unsigned char* data = lib.GetData(entry);
            if (data != nullptr) bytes.assign(data, data + lib.GetSize(entry));
            delete[] data;
        }
        lib.Close();
        return bytes;
    }
    // The id table of an archive (entry 0), without its own slot.
    std::vector<int> Ids(char const* archive) {
        Lib lib;
        std::vector<int> ids;
        if (lib.Open(archive) != 1) return ids;
        int count = 0;
        int16_t* table = lib.ReadShortArray(0, &count);
        for (int i = 1; i < count; ++i) ids.push_back(table[i]);
        delete[] table;
        lib.Close();
        return ids;
    }

    struct LevelArchives {
        datakit::Bytes scenes, entities, models, anims, lod, textures;
    };
    static const SampleLevelSet* s_set;
    static LevelArchives* s_files;
    TempProgramDir m_dir;
};

const SampleLevelSet* SampleLevelTest::s_set = nullptr;
SampleLevelTest::LevelArchives* SampleLevelTest::s_files = nullptr;

C3DResource* LoadBlock(std::vector<unsigned char> const& b, C3DResource* geometry = nullptr) {
    char* block = new char[b.size()];
    std::memcpy(block, b.data(), b.size());
    C3DResource* r = C3DResource::Load(block, static_cast<int>(b.size()), geometry);
    if (r == nullptr) delete[] block;
    return r;
}

struct LevelFile {
    std::vector<unsigned char> bytes;
    KeldaFile file;
    // The file hands its groups on; here the test is their last owner.
    ~LevelFile() {
        for (int g = 0; g < file.m_groupCount && file.m_groups != nullptr; ++g) delete file.m_groups[g];
        delete[] file.m_groups;
    }
    int limit = -1;  // only the records before it, when set
    std::vector<int> Records(int templateId) {
        std::vector<int> out;
        const int count = limit >= 0 ? std::min(limit, file.GetEntityCount()) : file.GetEntityCount();
        for (int e = 0; e < count; ++e) {
            if (file.GetTemplateId(e) == templateId) out.push_back(e);
        }
        return out;
    }
};

// Level 1's own records and patches: those before the ones the world builder adds for its
// scripts (their records, their road and its ground).
const datakit::sample::LevelBuilder& OwnLevel1() {
    static const datakit::sample::LevelBuilder own = [] {
        for (const auto& level : MadeSampleLevelsBeforeScripts().levels) {
            if (level.LevelId() == datakit::sample::kSampleLevel) return level;
        }
        return datakit::sample::LevelBuilder(datakit::sample::kSampleLevel);
    }();
    return own;
}

}  // namespace

TEST_F(SampleLevelTest, ArchivesMapEveryModelAnimationStandInAndTexture) {
    // "obj": entry i holds model index i under resource id 200 + i; the weapon objects follow
    // at their own indexes, empty entries between.
    std::vector<int> objIds = Ids("obj");
    ASSERT_EQ(static_cast<size_t>(kObjEntryCount), objIds.size());
    Lib obj;
    ASSERT_EQ(1, obj.Open("obj"));
    for (int i = 1; i <= kObjEntryCount; ++i) EXPECT_EQ(i, obj.GetFileMappingId(kSceneResIdBase + i)) << i;
    obj.Close();

    // Animations load against their model; the radar, the two effect models and the three
    // cover stages have one.
    std::set<int> animated;
    std::set<int> textures;
    for (int index = 1; index <= kObjEntryCount; ++index) {
        if (index > kSceneModelCount && Entry("obj", kSceneResIdBase + index).empty()) continue;
        std::unique_ptr<C3DResource> geometry(LoadBlock(Entry("obj", kSceneResIdBase + index)));
        ASSERT_NE(nullptr, geometry) << "model " << index;
        C3DResGeom* g = static_cast<C3DResGeom*>(geometry.get());
        for (int m = 0; m < g->m_numMaterials; ++m) textures.insert(g->m_pMaterials[m].GetTextureId());
        std::vector<unsigned char> anim = Entry("objanims", kSceneResIdBase + index);
        if (anim.empty()) continue;
        std::unique_ptr<C3DResource> a(LoadBlock(anim, g));
        EXPECT_NE(nullptr, a) << "animation of model " << index;
        animated.insert(index);
    }
    EXPECT_EQ((std::set<int>{kObjRadar, kObjBulletMark, kObjSmokePuff, kObjCoverIntact, kObjCoverDamaged, kObjCoverWrecked}),
              animated);
    EXPECT_EQ((std::vector<int>{kSceneResIdBase + kObjCrate}), Ids("objLod"));
    EXPECT_NE(nullptr, std::unique_ptr<C3DResource>(LoadBlock(Entry("objLod", kSceneResIdBase + kObjCrate))));

    // The character models' textures come from the same archive.
    for (datakit::Bytes const& b : {SoldierGeometry(), CrateGeometry(), VehicleGeometry()}) {
        std::unique_ptr<C3DResource> geometry(LoadBlock(std::vector<unsigned char>(b.begin(), b.end())));
        ASSERT_NE(nullptr, geometry);
        C3DResGeom* g = static_cast<C3DResGeom*>(geometry.get());
        for (int m = 0; m < g->m_numMaterials; ++m) textures.insert(g->m_pMaterials[m].GetTextureId());
    }
    for (datakit::PatchImage const& p : s_set->levels[0].Scene().patches) {
        for (auto const& group : p.groups) textures.insert(group.textureId);
    }
    std::vector<int> textureIds = Ids("game_textures");
    std::set<int> available(textureIds.begin(), textureIds.end());
    EXPECT_EQ(0u, available.count(1));
    EXPECT_EQ(0u, textures.count(1));
    for (int id : textures) {
        std::vector<unsigned char> stream = Entry("game_textures", id);
        ASSERT_FALSE(stream.empty()) << "texture " << id;
        Texture t(id);
        BufferStream in(1, static_cast<int>(stream.size()), stream.data());
        t.LoadFromFile(in);
        EXPECT_TRUE(t.HasImage()) << "texture " << id;
    }
    // The cloud and net textures are see-through.
    for (int id : {kCloudTexture, kNetTexture}) {
        std::vector<unsigned char> stream = Entry("game_textures", id);
        Texture t(id);
        BufferStream in(1, static_cast<int>(stream.size()), stream.data());
        t.LoadFromFile(in);
        EXPECT_TRUE(t.m_gradedAlpha) << id;
    }
}

// The art is stored at the size and in the format it is drawn at: the particle atlas, whose
// records address a 1024-texel space, a quarter of that side (RGBA 4444), and the opaque
// textures as 8-bit channels the rasteriser reads without unpacking. The atlas keeps its
// picture: a dense puff in its cell and clear borders, so that a read at a cell's inset edge
// takes nothing from the next cell.
TEST_F(SampleLevelTest, TexturesAreStoredAtTheSizeAndInTheFormatTheyAreDrawnAt) {
    struct Stored {
        int id, side, format;
    };
    const Stored table[] = {
        {datakit::sample::kParticleAtlasTexture, 256, TEXFMT_RGBA4444}, {kGrassTexture, 16, TEXFMT_RGBA8888},
        {kDirtTexture, 16, TEXFMT_RGBA8888},   {kSkyTexture, 16, TEXFMT_RGBA8888},
        {kConcreteTexture, 16, TEXFMT_RGBA8888}, {kSoldierTexture, 16, TEXFMT_RGBA8888},
    };
    auto le = [](std::vector<unsigned char> const& b, size_t at, int bytes) {
        int v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
        return v;
    };
    for (Stored const& want : table) {
        std::vector<unsigned char> stream = Entry("game_textures", want.id);
        ASSERT_GE(stream.size(), 12u) << want.id;
        EXPECT_EQ(want.side, le(stream, 0, 2)) << want.id;
        EXPECT_EQ(want.side, le(stream, 2, 2)) << want.id;
        EXPECT_EQ(want.format, le(stream, 4, 4)) << want.id;
    }

    std::vector<unsigned char> atlas = Entry("game_textures", datakit::sample::kParticleAtlasTexture);
    const int side = 256, cell = side / 4;
    ASSERT_EQ(12u + 2u * side * side, atlas.size());
    auto alpha = [&](int x, int y) { return le(atlas, 12 + 2 * (static_cast<size_t>(y) * side + x), 2) & 0xF; };
    EXPECT_GE(alpha(cell / 2, cell / 2), 8);  // the puff's middle
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < cell; ++i) {
            EXPECT_EQ(0, alpha(c * cell + i, 0)) << "cell " << c;
            EXPECT_EQ(0, alpha(c * cell, i)) << "cell " << c;
            EXPECT_EQ(0, alpha(c * cell + cell - 1, i)) << "cell " << c;
        }
    }
}

TEST_F(SampleLevelTest, SceneReadsBackAsASlopedTerrainAndPlacedObjects) {
    std::vector<unsigned char> scene = Entry("l", kSampleLevel);
    ASSERT_FALSE(scene.empty());
    BufferStream in(1, static_cast<int>(scene.size()), scene.data());
    uint8_t patches = 0;
    ASSERT_EQ(1, in.Read(&patches, 1));
    const int own = static_cast<int>(OwnLevel1().Scene().patches.size());
    EXPECT_EQ(16, own);  // the level's four and the ring of hills round them
    EXPECT_EQ(own + 40, patches) << "and the flat ground under its scripts' road";
    unsigned char header[14];
    ASSERT_EQ(14, in.Read(header, 14));

    TextureMgr textures;
    Terrain terrain;
    terrain.m_terrainTextureMgr = &textures;
    ASSERT_EQ(0, terrain.LoadFromFile(in, patches));
    for (int p = 0; p < own; ++p) {
        Mesh* m = terrain.m_patches[p];
        ASSERT_EQ(2, m->m_numGroups);
        EXPECT_EQ(kGrassTexture, m->m_groupTexture[0]->m_textureId);
        EXPECT_EQ(kDirtTexture, m->m_groupTexture[1]->m_textureId);
    }
    // The ground follows the hillside: higher in the east, continuous over patch seams.
    struct { float x, y; } points[] = {{-900, -900}, {-300, 40}, {0, 0}, {512, -700}, {900, 900}, {1000, -5}};
    for (auto const& pt : points) {
        int patch = -1, face = -1;
        float z = terrain.GetTerrainHeight(pt.x, pt.y, &patch, &face, true, 5000.0f);
        EXPECT_NEAR(Level1Height(pt.x, pt.y), z, 6.0f) << pt.x << ", " << pt.y;
        EXPECT_GE(patch, 0);
    }
    EXPECT_GT(Level1Height(900, 0), Level1Height(-900, 0) + 100);
    // The hills round the level are drawn, not walked on: past the edges there is no ground
    // to stand on, yet a face to draw (and rest a wheel on) that rises away from the level.
    for (auto const& pt : {std::array<float, 2>{{-1100, -800}}, {{-800, -1500}}, {{1900, 1900}}, {{1500, 0}}}) {
        int patch = -1, face = -1;
        EXPECT_LT(terrain.GetTerrainHeight(pt[0], pt[1], &patch, &face, true, 5000.0f), -1000.0f) << pt[0] << ", " << pt[1];
        const float drawn = terrain.GetTerrainHeight(pt[0], pt[1], 0.0f, &patch, &face, false);
        EXPECT_GT(drawn, Level1Height(pt[0], pt[1])) << pt[0] << ", " << pt[1];
    }

    // The placed objects follow the patches: every model id is a resource id of "obj".
    int16_t count = 0;
    ASSERT_EQ(2, in.Read(&count, 2));
    ASSERT_EQ(static_cast<int>(s_set->levels[0].Scene().objects.size()), count);
    std::vector<int> objIds = Ids("obj");
    std::set<int> models;
    int translucent = 0, looping = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char record[sceneformat::kObjectRecordSize];
        ASSERT_EQ(sceneformat::kObjectRecordSize, in.Read(record, sizeof record));
        int16_t id, flags;
        std::memcpy(&id, record, 2);
        std::memcpy(&flags, record + 2, 2);
        ASSERT_GT(id, 0);
        int index = static_cast<int>(std::find(objIds.begin(), objIds.end(), id) - objIds.begin()) + 1;
        ASSERT_LE(index, kSceneModelCount) << "model id " << id;
        models.insert(index);
        if (flags != -1 && (flags & 0xF000) != 0 && (flags & 0xF000) != 0xF000) ++translucent;
        if (flags != -1 && (flags & 0x10) != 0) ++looping;
    }
    EXPECT_EQ(0, in.GetSize() - in.Tell());
    for (int index : {kObjSkyDome, kObjCloudsLow, kObjCloudsHigh, kObjHouse, kObjBunker, kObjTower, kObjRadar,
                      kObjCrate, kObjNet}) {
        EXPECT_EQ(1u, models.count(index)) << "model " << index;
    }
    EXPECT_EQ(1, translucent);
    EXPECT_EQ(1, looping);
}

TEST_F(SampleLevelTest, LevelEntitiesHoldTheSettingsBoxesCoversCheckpointsAndTrigger) {
    LevelFile level;
    level.bytes = Entry("clev", kSampleLevel);
    ASSERT_FALSE(level.bytes.empty());
    BufferStream in(1, static_cast<int>(level.bytes.size()), level.bytes.data());
    ASSERT_TRUE(level.file.Load(in));
    KeldaFile* file = &level.file;

    struct { int templateId, count; } const counts[] = {
        {TPL_LEVEL_SETTINGS, 1}, {TPL_VISIBILITY_BOX, 4}, {TPL_GEOMETRY, 17}, {TPL_STATIC_OBJECT, 10 + 2},
        {TPL_CHECKPOINT, 2},    {TPL_SOUND_TRIGGER, 1},  {TPL_PLAYER_SOLDIER, 1},
        {TPL_TRIGGER, 6},       {TPL_FIRST_WAYPOINT, 9 + 1}, {TPL_SHOW_HIDE, 1},
        // the level objects (SampleLevelObjects.h), the supply crate and the flame thrower
        // (SampleSkills2.h)
        {16, 1}, {23, 2}, {25, 4},
        {10, 2},  // the enemy jeep's route
        {TPL_PLAYER_TANK, 1},
        // the player's jeep and the second gun (SampleVehicles.h): two static objects, a station
        {TPL_PLAYER_JEEP, 1},
    };
    // The level's own records come first; the world builder's for its scripts follow them,
    // with one more visibility box (over the scripts' road) and the final checkpoint past it.
    level.limit = OwnLevel1().RecordCount();
    int total = 0;
    for (auto const& c : counts) {
        EXPECT_EQ(static_cast<size_t>(c.count), level.Records(c.templateId).size()) << "template " << c.templateId;
        total += c.count;
    }
    EXPECT_EQ(total, level.limit);
    EXPECT_EQ(5, file->GetEntityCount(TPL_VISIBILITY_BOX));
    EXPECT_EQ(3, file->GetEntityCount(TPL_CHECKPOINT));
    EXPECT_EQ(1, file->GetEntityCount(TPL_LEVEL_SETTINGS));

    // Settings: fog on, the view distances, the dome alone in layer 1, both cloud rings in
    // layer 2, each ring with its own spin.
    LevelInitData settings(file, level.Records(TPL_LEVEL_SETTINGS)[0]);
    EXPECT_TRUE(settings.m_fogEnabled);
    EXPECT_LT(settings.m_fogStart, settings.m_fogEnd);
    EXPECT_EQ(6000u, settings.m_viewDistance[0]);
    EXPECT_EQ((std::vector<int>{kObjSkyDome, kObjSkyDome, kObjCloudsLow, kObjCloudsHigh}),
              std::vector<int>(settings.m_skyRange, settings.m_skyRange + 4));
    EXPECT_EQ(kObjCloudsLow, settings.m_skySpin[0].modelId);
    EXPECT_EQ(kObjCloudsHigh, settings.m_skySpin[1].modelId);
    EXPECT_NE(0.0f, settings.m_skySpin[0].speed);

    // Each box lists itself first, then the other three quadrants.
    std::vector<int> boxes = level.Records(TPL_VISIBILITY_BOX);
    int const seen[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 0, 3, 1}, {3, 1, 2, 0}};
    for (int b = 0; b < 4; ++b) {
        int e = boxes[b];
        EXPECT_TRUE(KeldaParams::Bool(file, e, 1));
        ASSERT_EQ(4, KeldaParams::Int(file, e, 5)) << "box " << b;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(boxes[seen[b][k]], KeldaParams::Int(file, e, 6 + k)) << "box " << b;
        EXPECT_NEAR(2048.0f, KeldaParams::Vector(file, e, 3).x, 0.0f);  // a quadrant and its hills
    }

    // Collision: walkable platform, low and high covers, one destroyable cover of life 100
    // whose three meshes are animated scene models; everything else a plain obstacle.
    std::multiset<int> kinds;
    int destroyable = 0;
    for (int e : level.Records(TPL_GEOMETRY)) {
        CollisionGeometry g(file, e);
        kinds.insert(g.m_geometryKind);
        EXPECT_TRUE(g.m_enabled);
        EXPECT_GT(g.m_extent->z, 0.0f);
        if (!g.IsDetroyableCover()) continue;
        ++destroyable;
        EXPECT_TRUE(g.IsLowCover());
        EXPECT_EQ(100, g.m_fullLife);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Entry("objanims", kSceneResIdBase + g.m_meshBase + i).empty());
    }
    EXPECT_EQ(1, destroyable);
    EXPECT_EQ(1u, kinds.count(CollisionGeometry::KIND_WALKABLE));
    EXPECT_EQ(5u, kinds.count(CollisionGeometry::KIND_LOW_COVER));
    EXPECT_EQ(1u, kinds.count(CollisionGeometry::KIND_LOW_COVER2));
    EXPECT_EQ(3u, kinds.count(CollisionGeometry::KIND_HIGH_COVER));
    EXPECT_EQ(7u, kinds.count(CollisionGeometry::KIND_OBSTACLE));

    for (int e : level.Records(TPL_STATIC_OBJECT)) {
        int index = KeldaParams::Int(file, e, 1);
        EXPECT_TRUE((index >= kObjSandbags && index <= kObjWall) || index == kObjStationGun || index == kObjCrate ||
                    index == kObjMGHighDetail)
            << index;
    }

    // Two checkpoints, the last in the file of type 2 and the furthest east (the exit), off
    // until the exit's script switches it on.
    std::vector<int> checkpoints = level.Records(TPL_CHECKPOINT);
    CheckPoint first(file, checkpoints[0]), last(file, checkpoints[1]);
    EXPECT_NE(CheckPoint::TYPE_FINAL, first.m_checkpointType);
    EXPECT_EQ(CheckPoint::TYPE_FINAL, last.m_checkpointType);
    EXPECT_GT(last.m_pos->x, 800.0f);
    EXPECT_TRUE(first.m_enabled);
    EXPECT_FALSE(last.m_enabled);

    // The player starts under control on the ground in the south-west, outside both checkpoints.
    int player = level.Records(TPL_PLAYER_SOLDIER)[0];
    C3DVector start = KeldaParams::Vector(file, player, 1);
    EXPECT_LT(start.x, first.m_pos->x - 200.0f);
    EXPECT_LT(start.y, -400.0f);
    EXPECT_NEAR(Level1Height(start.x, start.y), start.z, 1.0f);
    EXPECT_TRUE(KeldaParams::Bool(file, player, 6));

    SoundTrigger trigger(file, level.Records(TPL_SOUND_TRIGGER)[0]);
    EXPECT_EQ(kRadarSound, trigger.m_soundId);
    EXPECT_EQ(75, trigger.m_volume);
    EXPECT_FALSE(trigger.m_continuous);
    EXPECT_EQ(4000, trigger.m_interval);
}
