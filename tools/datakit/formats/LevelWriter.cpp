/*
 * Collects one level's placed objects and entity records in memory, then turns them into file
 * bytes. Each Add method for entities builds a parameter list in a fixed order and passes it to
 * AddRecord, which stores it and returns its index; the query methods read those lists back by
 * position and type. EntityFile works on a copy of the records, resolves the visibility box lists,
 * derives one template layout per template id and serializes the result. The archive functions at
 * the end gather these bytes, and the shared models and textures, under numeric ids.
 */
#include "tools/datakit/formats/LevelWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace datakit {
namespace sample {

namespace {

const uint16_t kFourBytes = 1;  // base type codes: 4 bytes (int, float, bool) and a vector
const uint16_t kVector = 16;

// The bytes are copied in the host's own order, so a file's byte order follows the machine that
// runs this. The caller must pass a pointer to at least four readable bytes.
Bytes Raw4(void const* v) {
    Bytes b(4);
    memcpy(b.data(), v, 4);
    return b;
}

}  // namespace

Param IntParam(int32_t v) { return {kFourBytes, Raw4(&v)}; }
Param FloatParam(float v) { return {kFourBytes, Raw4(&v)}; }
// A bool takes four bytes as the integer 0 or 1, so it has the same type code as an int and
// IntParamOf can read it.
Param BoolParam(bool v) { return IntParam(v ? 1 : 0); }
Param VecParam(float x, float y, float z) {
    Param p{kVector, {}};
    // Three floats of four bytes each give the 12 bytes that VectorOf requires of a vector
    // parameter.
    for (float f : {x, y, z}) {
        Bytes b = Raw4(&f);
        p.bytes.insert(p.bytes.end(), b.begin(), b.end());
    }
    return p;
}

// ---- level builder

void LevelBuilder::AddSceneObject(int modelIndex, std::array<float, 3> pos, float yawDegrees, int16_t flags,
                                  std::array<float, 3> scale) {
    SceneObjectRecord r;
    // The scene file holds a resource id, not an index: model index 3 is stored as 203. The id has
    // to fit in 16 signed bits.
    r.modelId = static_cast<int16_t>(kSceneResIdBase + modelIndex);
    r.flags = flags;
    r.position = pos;
    r.quaternion = SceneYawQuaternion(yawDegrees);
    r.scale = scale;
    m_scene.objects.push_back(r);
}

// Appends a record after checking its parameter types against the first stored record of the same
// template. One comparison is enough, since each later record had to match that first one too.
// Records are never removed or reordered here, so a returned index stays valid.
int LevelBuilder::AddRecord(int templateId, std::vector<Param> params) {
    for (Record const& r : m_records) {
        if (r.templateId != templateId) continue;
        bool same = r.params.size() == params.size();
        for (size_t i = 0; same && i < params.size(); ++i) same = r.params[i].type == params[i].type;
        // EntityFile takes a template's layout from its first record, so a differing one would be
        // described wrongly. Visibility boxes are exempt here; their lists are brought to one
        // length when the file is built. The throw comes before the record is stored, leaving the
        // builder unchanged.
        if (!same && templateId != TPL_VISIBILITY_BOX) {
            throw std::logic_error("records of one template differ in their parameters");
        }
        break;
    }
    m_records.push_back({templateId, std::move(params)});
    return static_cast<int>(m_records.size()) - 1;
}

int LevelBuilder::TemplateOf(int index) const {
    return index >= 0 && index < RecordCount() ? m_records[static_cast<size_t>(index)].templateId : -1;
}

// The size test turns away vectors, but a float passes and arrives as its raw bits: 1.0f reads as
// 0x3F800000. On failure *value is left untouched.
bool LevelBuilder::IntParamOf(int index, int param, int32_t* value) const {
    if (index < 0 || index >= RecordCount() || param < 0) return false;
    std::vector<Param> const& params = m_records[static_cast<size_t>(index)].params;
    if (static_cast<size_t>(param) >= params.size() || params[static_cast<size_t>(param)].bytes.size() != 4) return false;
    memcpy(value, params[static_cast<size_t>(param)].bytes.data(), 4);
    return true;
}

bool LevelBuilder::HasPatchAt(int x0, int y0) const {
    for (PatchImage const& p : m_scene.patches) {
        // Just the patch's first vertex is compared, so a patch that covers the point but starts
        // elsewhere does not count.
        if (!p.vertices.empty() && p.vertices[0][0] == x0 && p.vertices[0][1] == y0) return true;
    }
    return false;
}

bool LevelBuilder::VectorOf(int index, int nth, std::array<float, 3>* v) const {
    if (index < 0 || index >= RecordCount()) return false;
    for (Param const& p : m_records[static_cast<size_t>(index)].params) {
        // The countdown runs only for real vectors, because the earlier tests short-circuit. With
        // nth = 1 the first vector is skipped and nth drops to 0, so the second one is copied.
        if (p.type != kVector || p.bytes.size() != 12 || nth-- > 0) continue;
        memcpy(v->data(), p.bytes.data(), 12);
        return true;
    }
    return false;
}

// Tests the point against each patch's bounding rectangle in x and y. Vertex height and the
// patch's real outline play no part, so a gap inside the rectangle still counts as ground.
bool LevelBuilder::GroundUnder(float x, float y) const {
    for (PatchImage const& p : m_scene.patches) {
        if (p.vertices.empty()) continue;
        int32_t minX = p.vertices[0][0], maxX = minX, minY = p.vertices[0][1], maxY = minY;
        for (auto const& v : p.vertices) {
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minY = std::min(minY, v[1]);
            maxY = std::max(maxY, v[1]);
        }
        if (x >= static_cast<float>(minX) && x <= static_cast<float>(maxX) && y >= static_cast<float>(minY) &&
            y <= static_cast<float>(maxY))
            return true;
    }
    return false;
}

// Changes the first level settings record in place: a pool of 5 with an extra of 3 becomes 8. The
// settings record must therefore be added before this is called.
bool LevelBuilder::AddToLevelSettingsPool(int param, int extra) {
    for (Record& r : m_records) {
        if (r.templateId != TPL_LEVEL_SETTINGS) continue;
        // Parameters from 12 on hold sky, fog and view distance values, so the limit keeps an
        // addition from reaching them.
        if (param < 0 || param >= 12 || static_cast<size_t>(param) >= r.params.size()) return false;
        Bytes& b = r.params[static_cast<size_t>(param)].bytes;
        if (b.size() != 4) return false;
        int32_t v;
        memcpy(&v, b.data(), 4);
        v += extra;
        memcpy(b.data(), &v, 4);
        return true;
    }
    return false;
}

// A parameter's number is simply its place in the push order, so inserting or moving a push shifts
// all that follow. The arrays' fixed sizes keep the numbers steady, giving 29 parameters in total.
int LevelBuilder::AddLevelSettings(LevelSettingsSpec const& s) {
    std::vector<Param> p;
    for (int n : s.poolSizes) p.push_back(IntParam(n));            // 0-11
    for (int r : s.skyRange) p.push_back(IntParam(r));             // 12-15
    // Each pair takes two places, index then speed: the first pair fills 16 and 17, the second 18
    // and 19.
    for (auto const& spin : s.skySpin) {                           // 16-19
        p.push_back(IntParam(spin.first));
        p.push_back(FloatParam(spin.second));
    }
    p.push_back(BoolParam(s.fogEnabled));                          // 20
    p.push_back(IntParam(s.fogColor));                             // 21
    p.push_back(IntParam(s.fogStart));                             // 22
    p.push_back(IntParam(s.fogEnd));                               // 23
    p.push_back(IntParam(s.fogDensity));                           // 24
    p.push_back(IntParam(0));                                      // 25
    for (int d : s.viewDistance) p.push_back(IntParam(d));         // 26-28
    return AddRecord(TPL_LEVEL_SETTINGS, std::move(p));
}

// The 17 parameters are positional, so the zeros must stay as placeholders. The position at 4 is
// the first vector and the extent at 16 the second, which is the order PositionOf and VectorOf
// rely on.
int LevelBuilder::AddCollision(CollisionSpec const& c) {
    BoxSpec const& b = c.box;
    std::vector<Param> p = {
        IntParam(0), IntParam(0), IntParam(0),                     // 0-2 unused
        BoolParam(c.enabled),                                      // 3
        VecParam(b.pos[0], b.pos[1], b.pos[2]),                    // 4
        FloatParam(b.yaw),                                         // 5
        IntParam(0),                                               // 6
        IntParam(c.cylinder ? 1 : 0),                              // 7 shape
        IntParam(c.kind),                                          // 8
        IntParam(0), IntParam(0), IntParam(0),                     // 9-11
        IntParam(c.meshBase),                                      // 12
        IntParam(0),                                               // 13
        IntParam(c.fullLife),                                      // 14
        IntParam(0),                                               // 15
        VecParam(b.extent[0], b.extent[1], b.extent[2]),           // 16
    };
    return AddRecord(TPL_GEOMETRY, std::move(p));
}

// The model index is stored as given, without the kSceneResIdBase offset that AddSceneObject adds.
int LevelBuilder::AddStaticObject(int modelIndex, std::array<float, 3> pos, float yaw, bool autoLoop) {
    return AddRecord(TPL_STATIC_OBJECT, {IntParam(0), IntParam(modelIndex), VecParam(pos[0], pos[1], pos[2]),
                                        FloatParam(yaw), IntParam(0), BoolParam(autoLoop)});
}

namespace {
// Parameters 0-4 of the player boxes: unused, position, yaw, extent, enabled.
std::vector<Param> PlayerBoxParams(BoxSpec const& b, bool enabled) {
    // These five parameters form a common prefix, so whatever a caller pushes next becomes
    // parameter 5.
    return {IntParam(0), VecParam(b.pos[0], b.pos[1], b.pos[2]), FloatParam(b.yaw),
            VecParam(b.extent[0], b.extent[1], b.extent[2]), BoolParam(enabled)};
}
}  // namespace

int LevelBuilder::AddCheckpoint(BoxSpec const& box, int type, bool enabled) {
    std::vector<Param> p = PlayerBoxParams(box, enabled);
    p.push_back(IntParam(type));  // 5
    return AddRecord(TPL_CHECKPOINT, std::move(p));
}

// The layout is the same whatever templateId is passed, so records of different player templates
// can be read by the same parameter numbers.
int LevelBuilder::AddPlayerStart(std::array<float, 3> pos, float yaw, bool controlled, int templateId) {
    return AddRecord(templateId, {IntParam(0),                          // 0
                                  VecParam(pos[0], pos[1], pos[2]),     // 1 position
                                  FloatParam(yaw),                      // 2 level yaw
                                  IntParam(0), IntParam(0),             // 3-4
                                  IntParam(0),                          // 5 initial state
                                  BoolParam(controlled)});              // 6 starts under control
}

// The box is always written as enabled. The two zeros hold places 7 and 8, which puts continuous
// at 9 and the intervals at 10 and 11.
int LevelBuilder::AddSoundTrigger(BoxSpec const& box, int soundId, int volume, bool continuous, int interval,
                                  int intervalRandom) {
    std::vector<Param> p = PlayerBoxParams(box, true);
    for (Param const& v : {IntParam(soundId), IntParam(volume), IntParam(0), IntParam(0), BoolParam(continuous),
                           IntParam(interval), IntParam(intervalRandom)}) {
        p.push_back(v);  // 5-11
    }
    return AddRecord(TPL_SOUND_TRIGGER, std::move(p));
}

int LevelBuilder::AddVisibilityBox(BoxSpec const& b, std::vector<int> const& neighbours, bool enabled) {
    // The list is filled in when the file is written: the boxes' record indices are known then.
    int index = AddRecord(TPL_VISIBILITY_BOX, {IntParam(0), BoolParam(enabled), VecParam(b.pos[0], b.pos[1], b.pos[2]),
                                              VecParam(b.extent[0], b.extent[1], b.extent[2]), FloatParam(b.yaw)});
    // These two lists run in parallel: entry n of both belongs to the nth box added, and they must
    // grow together. Neighbours may name boxes that are added later, as they are not checked until
    // EntityFile.
    m_boxRecords.push_back(index);
    m_boxNeighbours.push_back(neighbours);
    return index;
}

// Builds the file without changing the builder, so it can be called again after more records or
// neighbours are added.
Bytes LevelBuilder::EntityFile() const {
    size_t listLength = 0;
    // The longest neighbour list sets the length for all boxes, because records of one template
    // share one layout.
    for (auto const& n : m_boxNeighbours) listLength = std::max(listLength, n.size());

    // The lists are appended to a copy; appending to m_records would add them again on each call.
    std::vector<Record> records = m_records;
    for (size_t box = 0; box < m_boxRecords.size(); ++box) {
        std::vector<Param>& p = records[m_boxRecords[box]].params;
        std::vector<int> const& seen = m_boxNeighbours[box];
        p.push_back(IntParam(static_cast<int32_t>(seen.size())));  // 5
        // With boxes at records 4 and 7 and lists {0, 1} and {1}, the first box gets 2, 4, 7 and
        // the second 1, 7, -1. The count before the list tells real entries from the -1 padding.
        for (size_t i = 0; i < listLength; ++i) {                  // 6 on: record indices
            int record = -1;
            if (i < seen.size()) {
                // Neighbours are box numbers, not record indices, so they are checked against the
                // number of boxes before being used as a subscript.
                if (seen[i] < 0 || seen[i] >= static_cast<int>(m_boxRecords.size())) {
                    throw std::logic_error("a visibility box lists a box that does not exist");
                }
                record = m_boxRecords[seen[i]];
            }
            p.push_back(IntParam(record));
        }
    }

    // Starting from -1 gives an empty template table when there are no records. Otherwise the
    // table is indexed by template id, and ids without records keep a default entry.
    int maxTemplate = -1;
    for (Record const& r : records) maxTemplate = std::max(maxTemplate, r.templateId);
    std::vector<KeldaTemplate> templates(maxTemplate + 1);
    std::vector<bool> seenTemplate(maxTemplate + 1, false);
    std::vector<KeldaRecord> out;
    for (Record const& r : records) {
        std::vector<uint16_t> types;
        Bytes values;
        for (Param const& p : r.params) {
            types.push_back(p.type);
            values.insert(values.end(), p.bytes.begin(), p.bytes.end());
        }
        // The first record's types can stand for the whole template because AddRecord rejected
        // mismatches and the box lists are padded by now.
        if (!seenTemplate[r.templateId]) {
            templates[r.templateId] = KeldaTemplate::Packed(types);
            seenTemplate[r.templateId] = true;
        }
        out.push_back({r.templateId, values});
    }
    return KeldaFileBytes(templates, out, m_groups);
}

Bytes LevelScenesArchive(SampleLevelSet const& set) {
    std::vector<std::pair<int, Bytes>> entries;
    for (LevelBuilder const& l : set.levels) entries.push_back({l.LevelId(), l.SceneFile()});
    return ArchiveWithIds(entries);
}

Bytes LevelEntitiesArchive(SampleLevelSet const& set) {
    std::vector<std::pair<int, Bytes>> entries;
    for (LevelBuilder const& l : set.levels) entries.push_back({l.LevelId(), l.EntityFile()});
    return ArchiveWithIds(entries);
}

Bytes LevelModelsArchive(SampleLevelSet const& set) {
    std::vector<std::pair<int, Bytes>> entries;
    for (SceneModel const& m : set.models) entries.push_back({m.ResId(), m.geometry});
    return c3d::ModelsArchive(entries);
}

Bytes LevelAnimsArchive(SampleLevelSet const& set) {
    std::vector<std::pair<int, Bytes>> entries;
    for (SceneModel const& m : set.models) {
        // Models without an animation get no entry, so positions here can differ from those in the
        // model archive. The resource id is what links the two.
        if (!m.animation.empty()) entries.push_back({m.ResId(), m.animation});
    }
    return c3d::AnimationsArchive(entries);
}

Bytes LevelLodArchive(SampleLevelSet const& set) {
    std::vector<std::pair<int, Bytes>> entries;
    for (SceneModel const& m : set.models) {
        if (!m.lod.empty()) entries.push_back({m.ResId(), m.lod});
    }
    return c3d::ModelsArchive(entries);
}

Bytes TexturesArchive(SampleLevelSet const& set) { return ArchiveWithIds(set.textures); }

}  // namespace sample
}  // namespace datakit
