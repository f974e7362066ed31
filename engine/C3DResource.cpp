/*
 * Turns a loaded C3D block into a resource whose materials, pivots, meshes and primitives are
 * views into that block rather than copies. Load picks the class from the type field and calls its
 * Init; for geometry this walks the chunks in a fixed order, checking sizes and counts before it
 * stores pointers. Pivots are read before meshes because mesh records are checked against the
 * pivot count. Wide indices, float colours and three-part texture coordinates are rewritten in
 * place to a compact form, which the accessors then read. Since the views point into the block,
 * they last only as long as it does, and the Remap methods must move them when it is replaced.
 */
#include "engine/C3DResource.h"

#include "engine/C3DFormat.h"
#include "engine/C3DResAni.h"
#include "engine/GameLink.h"
#include "engine/TextureMgr.h"
#include "platform/System.h"

using namespace C3DFormat;

// Scratch marks for OrderPivots, one per pivot, cleared at the start of each call.
// C3DResGeom::Init refuses more than kMaxPivots pivots before the table is indexed.
unsigned char g_PivotFlags[1024];

// Covers just the fixed head of a pivot record; the optional parts follow it and are reached by
// offset from bytes.
struct BUFFER_PIVOT {
    char bytes[kPivotHeadSize];
};

namespace {
// Converts count 32-bit indices from chunk + 16 into 16-bit indices written from chunk + 16
// (each value modulo 65536). The writes never overtake the reads.
void ConvertIndices32(char* chunk, int count) {
    // Index 3 is read from byte 28 and written to byte 22. The chunk keeps its id and size, so it
    // still calls itself 32-bit afterwards; converting it a second time would garble it.
    for (int i = 0; i < count; ++i) {
        uint32_t v = RdU32(chunk + 16 + 4 * i);
        WrU16(chunk + 16 + 2 * i, static_cast<uint16_t>(v & 0xFFFF));
    }
}

// Checks a list of count records of at least minSize bytes each: fits in (size - 12).
bool CountFits(int count, int minSize, int chunkSize) {
    // The product is taken in 64 bits: a count of 1073741824 with 4-byte records would wrap to 0
    // in 32 bits and seem to fit.
    return count >= 0 && static_cast<int64_t>(count) * minSize <= chunkSize - kChunkHeaderSize;
}
}

// ---- C3DResource ----

C3DResource::C3DResource() : m_pBuffer(nullptr), m_pHeader(nullptr), m_size(0), m_type(-1), m_valid(true) {}

C3DResource::~C3DResource() {
    // Blocks come from the archive reader (or CleanDuplicateGeometry) as unsigned char arrays.
    delete[] reinterpret_cast<unsigned char*>(m_pBuffer);
    m_pBuffer = nullptr;
    m_pHeader = nullptr;
}

// Only the first refusal is printed, because m_valid stays false from then on. The return value is
// always false, so a caller can pass it straight on.
bool C3DResource::Fail(char const* where, char const* what) {
    if (m_valid) {
        System::Println("%s: refused C3D block (%d bytes): %s", where, m_size, what);
    }
    m_valid = false;
    return false;
}

// On success the resource owns the block and frees it in its destructor; on null the caller still
// owns it. An animation also needs the geometry it plays on, and is refused without one. As the
// readers convert data in place, a refused block may already have been changed in part.
C3DResource* C3DResource::Load(char* block, int size, C3DResource* geometry) {
    if (block == nullptr || size < kChunksOffset) {
        System::Println("C3DResource::Load: block of %d bytes is shorter than its headers", size);
        return nullptr;
    }
    uint32_t type = RdU32(block + 8);
    C3DResource* res = nullptr;
    int result = -1;
    if (type == kTypeGeometry) {
        C3DResGeom* g = new C3DResGeom();
        g->m_pBuffer = g->m_pHeader = block;
        g->m_size = size;
        g->m_type = kTypeGeometry;
        result = g->Init();
        res = g;
    } else if (type == kTypeCamera) {
        C3DResCamera* c = new C3DResCamera();
        c->m_pBuffer = c->m_pHeader = block;
        c->m_size = size;
        c->m_type = kTypeCamera;
        result = c->Init();
        res = c;
    } else if (type == kTypeAnimation && geometry != nullptr && geometry->GetType() == kTypeGeometry) {
        C3DResAni* a = new C3DResAni();
        a->m_pBuffer = a->m_pHeader = block;
        a->m_size = size;
        a->m_type = kTypeAnimation;
        result = a->Init(static_cast<C3DResGeom*>(geometry));
        res = a;
    } else {
        return nullptr;
    }
    // Both pointers are cleared before the delete, or the destructor would free a block that the
    // caller still holds.
    if (result != 0) {
        res->m_pBuffer = nullptr;  // the block stays the caller's
        res->m_pHeader = nullptr;
        delete res;
        return nullptr;
    }
    return res;
}

// ---- materials ----

int C3DMtlParam::GetIntValue() const {
    return m_pRecord != nullptr ? RdI32(m_pRecord + 20) : 0;
}

// Writes into the block itself, so the new value is carried along when CleanDuplicateGeometry
// copies the materials to a new block.
void C3DMtlParam::SetIntValue(int value) {
    if (m_pRecord != nullptr) {
        WrI32(m_pRecord + 20, value);
    }
}

C3DMaterial::~C3DMaterial() {
    delete[] m_pParams;
}

// Returns false when the head, name or parameters do not fit, or when no parameter is found.
// Parameter records are noted by address, not copied, so they follow the block through Remap.
bool C3DMaterial::Init(char* record, int size) {
    m_pRecord = record;
    if (size < kMaterialHeadSize) {
        return false;
    }
    int numParams = RdI32(record + 8);
    // Bounding the count by what the record could hold also bounds the allocation below.
    if (numParams < 1 || numParams > size / kParamHeadSize) {
        return false;
    }
    m_shaderId = RdI32(record + 16);
    // A shader id outside -1 to 34 does not refuse the material; it is replaced by -1.
    if (m_shaderId < -1 || m_shaderId > 34) {
        m_shaderId = -1;
    }
    // The length counts from byte 24, its own byte included: a length of 8 puts the first
    // parameter at byte 32. Read as signed, a byte of 128 or more comes out negative and is
    // refused.
    int nameLength = static_cast<signed char>(record[24]);
    if (nameLength < 1 || 24 + nameLength > size) {
        return false;
    }
    m_pParams = new C3DMtlParam[numParams];
    int found = 0;
    int pos = 24 + nameLength;
    while (pos <= size - 8) {
        uint32_t id = RdU32(record + pos);
        int sub = RdI32(record + pos + 4);
        // A zero size ends the list quietly, while sizes 1 to 7 are refused; without this test a
        // zero would never advance pos.
        if (sub == 0) {
            break;
        }
        if (sub < 8 || !Fits(pos, sub, size)) {
            return false;
        }
        if (id == kChunkParam && found < numParams) {
            if (sub < kParamHeadSize) {
                return false;
            }
            m_pParams[found++].m_pRecord = record + pos;
        }
        pos += sub;
    }
    // The number found may be lower than the header's, and loops over m_pParams must use this one.
    m_numParams = found;
    return found >= 1;
}

// The offsets are measured from the old m_pRecord, so it is replaced last.
void C3DMaterial::Remap(char* record) {
    for (int i = 0; i < m_numParams; ++i) {
        m_pParams[i].m_pRecord = record + (m_pParams[i].m_pRecord - m_pRecord);
    }
    m_pRecord = record;
}

// ---- pivots ----

C3DPivot::C3DPivot()
    : m_flags(0), m_scaleSign(1), m_id(0), m_parent(-1), m_position(), m_rotation(0, 0, 0, 1),
      m_scale(1, 1, 1), m_scaleAxis(0, 0, 0, 1) {
    // A record may leave out any optional part; the identity values set here then remain in its
    // fields.
    m_matrix.SetIdentity();
}

// The flags say which parts follow the head, in the fixed order position, rotation, scale, matrix.
// Position with scale, for example, needs 12 + 32 = 44 bytes beyond the head. The total is checked
// once, so the reads after it need no checks; the head itself must already be known to fit, as
// InitPivots ensures.
bool C3DPivot::Init(BUFFER_PIVOT* record, int size) {
    char* r = record->bytes;
    m_flags = RdI32(r + 8);
    m_parent = RdI32(r + 12);
    m_id = RdI32(r + 16);
    int need = kPivotHeadSize + ((m_flags & kPivotPosition) ? 12 : 0) + ((m_flags & kPivotRotation) ? 16 : 0) +
               ((m_flags & kPivotScale) ? 32 : 0) + ((m_flags & kPivotMatrix) ? 48 : 0);
    if (need > size) {
        return false;
    }
    int pos = kPivotHeadSize;
    if (m_flags & kPivotPosition) {
        m_position.Set(RdF32(r + pos), RdF32(r + pos + 4), RdF32(r + pos + 8));
        pos += 12;
    }
    if (m_flags & kPivotRotation) {
        m_rotation = C3DQuat(RdF32(r + pos), RdF32(r + pos + 4), RdF32(r + pos + 8), RdF32(r + pos + 12));
        pos += 16;
    }
    if (m_flags & kPivotScale) {
        // The 32 bytes are a sign (4), three factors (12) and the quaternion of the scale axes
        // (16).
        m_scaleSign = RdI32(r + pos);
        m_scale.Set(RdF32(r + pos + 4), RdF32(r + pos + 8), RdF32(r + pos + 12));
        m_scaleAxis = C3DQuat(RdF32(r + pos + 16), RdF32(r + pos + 20), RdF32(r + pos + 24), RdF32(r + pos + 28));
        pos += 32;
    }
    if (m_flags & kPivotMatrix) {
        float f[12];
        for (int i = 0; i < 12; ++i) {
            f[i] = RdF32(r + pos + 4 * i);
        }
        // Rows m00 m01 m02 tx / m10 m11 m12 ty / m20 m21 m22 tz into column-major form.
        m_matrix.Set43(f[0], f[4], f[8], f[1], f[5], f[9], f[2], f[6], f[10], f[3], f[7], f[11]);
    }
    return true;
}

// Builds the pivot's own transform from its parts, without the parent's and without m_matrix. The
// order matters: scale, then rotation, then position, so that the position is neither scaled nor
// turned.
void C3DPivot::MakeMatrix(C3DMatrix44& m) {
    m.SetIdentity();
    if (m_flags & kPivotScale) {
        // Negating w gives the inverse rotation of a unit quaternion. The matrix turns into the
        // scale axes, scales there, and the Rotate below turns back, so the factors may act along
        // slanted axes.
        m.FromQuat43(m_scaleAxis.x, m_scaleAxis.y, m_scaleAxis.z, -m_scaleAxis.w);
        float sx = m_scale.x, sy = m_scale.y, sz = m_scale.z;
        // A negative sign mirrors all three axes: factors (1, 2, 1) become (-1, -2, -1).
        if (m_scaleSign < 0) {
            sx = -sx;
            sy = -sy;
            sz = -sz;
        }
        m.Scale(sx, sy, sz);
        m.Rotate(m_scaleAxis);
    }
    if (m_flags & kPivotRotation) {
        m.Rotate(m_rotation);
    }
    if (m_flags & kPivotPosition) {
        m.Translate(m_position);
    }
}

// ---- primitives ----

bool C3DPrimitive::Init(void* record, int size) {
    m_pRecord = static_cast<char*>(record);
    int pos = kPrimitiveHeadSize;
    // Other sub-chunks are stepped over. If a record holds more than one index list, the last one
    // read wins.
    while (pos <= size - 8) {
        char* c = m_pRecord + pos;
        uint32_t id = RdU32(c);
        int sub = RdI32(c + 4);
        if (sub < 8 || !Fits(pos, sub, size)) {
            return false;
        }
        if (id == kChunkIndices32 || id == kChunkIndices16) {
            if (sub < 16) {
                return false;
            }
            int count = RdI32(c + 8);
            int width = id == kChunkIndices32 ? 4 : 2;
            if (count < 0 || static_cast<int64_t>(count) * width > sub - 16) {
                return false;
            }
            // The count has been checked against the chunk by now, so the conversion stays inside
            // it.
            if (id == kChunkIndices32) {
                ConvertIndices32(c, count);
            }
            m_material = RdI32(c + 12);
            m_numIndices = count;
            m_pIndices = c + 16;
            // An empty list keeps 0 and -1, a range with no members. The i == 0 test below lets
            // the first index replace the starting 0: for 5, 3, 9 the range ends as 3 to 9.
            m_minIndex = 0;
            m_maxIndex = -1;
            for (int i = 0; i < count; ++i) {
                int const k = RdU16(m_pIndices + 2 * i);
                if (i == 0 || k < m_minIndex) m_minIndex = k;
                if (k > m_maxIndex) m_maxIndex = k;
            }
        }
        pos += sub;
    }
    return true;
}

// Sizes are not checked again, because Init accepted them and the bytes are the same. Count,
// material and index range do not depend on the address and stay. Both ids are tested because a
// converted list keeps its 32-bit id.
void C3DPrimitive::Remap(void* record) {
    m_pRecord = static_cast<char*>(record);
    int size = RdI32(m_pRecord + 4);
    int pos = kPrimitiveHeadSize;
    while (pos <= size - 8) {
        char* c = m_pRecord + pos;
        uint32_t id = RdU32(c);
        if (id == kChunkIndices32 || id == kChunkIndices16) {
            m_pIndices = c + 16;
        }
        pos += RdI32(c + 4);
    }
}

// ---- meshes ----

C3DMesh::C3DMesh()
    : m_pBoundingSphere(nullptr), m_pRecord(nullptr), m_pBoneChunk(nullptr), m_pBoneRanges(nullptr),
      m_pBoneInfluences(nullptr), m_pElementChunk(nullptr), m_pPrimitives(nullptr), m_numPrimitives(0),
      m_numTexCoordSets(0), m_pSkinIndices(nullptr), m_pVertices(nullptr), m_numVertices(0), m_pIndices(nullptr),
      m_numIndices(0), m_pTexCoords(nullptr), m_pTexCoordCounts(nullptr), m_pColors(nullptr), m_numColors(0),
      m_numBones(0), m_numInfluences(0), m_numSkinIndices(0), m_numTexSetsRead(0), m_readEnd(0) {}

// The texture-coordinate array holds pointers into the block, so only the array itself is freed
// here.
C3DMesh::~C3DMesh() {
    delete[] m_pPrimitives;
    delete[] m_pTexCoords;
    delete[] m_pTexCoordCounts;
}

// Prints the detailed reason only; the geometry marks itself invalid when it sees the mesh fail.
bool C3DMesh::Fail(char const* what) {
    System::Println("C3DMesh::Init: %s", what);
    return false;
}

int C3DMesh::GetPivotIndex() const { return RdI32(m_pRecord + 12); }
bool C3DMesh::IsSkinned() const { return RdI32(m_pRecord + 24) != 0; }

// Does not check i or the pointer. The positions are gone after CleanDuplicateGeometry unless it
// was told to keep them, so test m_pVertices first, as GetTopVertex does.
C3DVector C3DMesh::GetVertex(int i) const {
    char const* p = m_pVertices + 12 * i;
    return C3DVector(RdF32(p), RdF32(p + 4), RdF32(p + 8));
}

unsigned int C3DMesh::GetColor(int i) const { return RdU32(m_pColors + 4 * i); }
int C3DMesh::GetIndex(int i) const { return RdU16(m_pIndices + 2 * i); }

void C3DMesh::GetTexCoord(int set, int i, float& u, float& v) const {
    char const* p = m_pTexCoords[set] + 8 * i;
    u = RdF32(p);
    v = RdF32(p + 4);
}

// Gives the run of influences that belongs to matrix e; first = 4 and count = 2 mean influences 4
// and 5 of GetBoneInfluence.
void C3DMesh::GetBoneRange(int e, int& first, int& count) const {
    first = RdI32(m_pBoneRanges + 8 * e);
    count = RdI32(m_pBoneRanges + 8 * e + 4);
}

void C3DMesh::GetBoneInfluence(int k, int& pivot, float& weight) const {
    pivot = RdI32(m_pBoneInfluences + 8 * k);
    weight = RdF32(m_pBoneInfluences + 8 * k + 4);
}

int C3DMesh::GetSkinIndex(int i) const { return RdI32(m_pSkinIndices + 4 * i); }

// Walks the chunks once to check them and note where their data lies, then checks the indices
// across chunks. After a false return the mesh may be partly filled and is fit only to be
// destroyed.
bool C3DMesh::Init(void* record, int size, int numPivots) {
    m_pRecord = static_cast<char*>(record);
    char* r = m_pRecord;
    if (size < kMeshHeadSize) {
        return Fail("mesh record shorter than its head");
    }
    m_numTexCoordSets = RdI32(r + 8);
    // A set takes at least its 16-byte chunk head, so a larger count cannot be true; this also
    // bounds the two allocations below.
    if (m_numTexCoordSets < 0 || m_numTexCoordSets > (size - kMeshHeadSize) / 16) {
        return Fail("texture-coordinate set count does not fit the record");
    }
    int pivot = GetPivotIndex();
    if (pivot < 0 || pivot >= numPivots) {
        return Fail("mesh pivot index outside the pivot list");
    }
    int pos = kMeshHeadSize;
    if (pos <= size - 4 && RdU32(r + pos) == kChunkBSphere) {
        if (!Fits(pos, kBSphereSize, size)) {
            return Fail("bounding sphere overruns the mesh");
        }
        m_pBoundingSphere = r + pos;
        pos += kBSphereSize;
    }
    if (m_numTexCoordSets > 0) {
        m_pTexCoords = new char*[m_numTexCoordSets];
        m_pTexCoordCounts = new int[m_numTexCoordSets];
    }
    while (pos < size) {
        if (pos > size - 8) {
            return Fail("chunk header cut short");
        }
        char* c = r + pos;
        uint32_t id = RdU32(c);
        bool known = id == kChunkVertices || id == kChunkColors || id == kChunkTexCoords || id == kChunkElements ||
                     id == kChunkMorph || id == kChunkBlend || id == kChunkSkin || id == kChunkIndices32 ||
                     id == kChunkIndices16;
        // An unknown id ends the walk without refusing the mesh. m_readEnd then marks where it
        // stopped, and compaction carries the rest along untouched.
        if (!known) {
            break;
        }
        int csize = RdI32(c + 4);
        if (csize < kChunkHeaderSize || !Fits(pos, csize, size)) {
            return Fail("chunk size outside the mesh record");
        }
        int count = RdI32(c + 8);
        switch (id) {
        case kChunkVertices:
            if (!CountFits(count, 12, csize)) return Fail("vertex count exceeds its chunk");
            m_pVertices = c + 12;
            m_numVertices = count;
            break;
        case kChunkColors:
            if (!CountFits(count, 4, csize)) return Fail("colour count exceeds its chunk");
            // A chunk longer than packed colours need is taken to hold four floats per colour: 10
            // colours take 52 bytes packed and 172 as floats.
            if (csize > 12 + 4 * count) {
                if (!CountFits(count, 16, csize)) return Fail("float colours exceed their chunk");
                for (int i = 0; i < count; ++i) {
                    unsigned int packed = 0;
                    for (int ch = 0; ch < 4; ++ch) {
                        float f = RdF32(c + 12 + 16 * i + 4 * ch) * 255.0f + 0.5f;
                        // Rounds and clamps a channel to a byte: 0.5 gives 128, 1.0 gives 255. The
                        // negated test also sends NaN to 0, which a plain f <= 0 would let through
                        // to the cast.
                        int b = !(f > 0.0f) ? 0 : (f >= 255.0f ? 255 : static_cast<int>(f));
                        packed |= static_cast<unsigned int>(b) << (8 * ch);
                    }
                    // Colour i is written at 4 * i after its floats at 16 * i were read, so no
                    // unread float is overwritten.
                    WrU32(c + 12 + 4 * i, packed);
                }
            }
            m_numColors = count;
            m_pColors = c + 12;
            break;
        case kChunkTexCoords:
            if (csize < 16 || count < 0 || static_cast<int64_t>(count) * 8 > csize - 16) {
                return Fail("texture-coordinate count exceeds its chunk");
            }
            if (m_numTexSetsRead >= m_numTexCoordSets) return Fail("more texture-coordinate sets than the mesh states");
            // Spare room means (u, v, w) triples, whose w is dropped: 10 pairs take 96 bytes, 10
            // triples 136. Each pair is read before it is written, and the writes stay at or
            // behind the reads.
            if (csize > 16 + 8 * count) {
                if (static_cast<int64_t>(count) * 12 > csize - 16) return Fail("(u, v, w) coordinates exceed their chunk");
                for (int i = 0; i < count; ++i) {
                    float u = RdF32(c + 16 + 12 * i);
                    float v = RdF32(c + 16 + 12 * i + 4);
                    WrF32(c + 16 + 8 * i, u);
                    WrF32(c + 16 + 8 * i + 4, v);
                }
            }
            m_pTexCoordCounts[m_numTexSetsRead] = count;
            m_pTexCoords[m_numTexSetsRead] = c + 16;
            ++m_numTexSetsRead;
            break;
        case kChunkElements:
            // A second list would replace m_pPrimitives and lose the first array.
            if (m_pElementChunk != nullptr) return Fail("second primitive list");
            if (!InitElements(c, csize)) return Fail("primitive list breaks its chunk");
            break;
        case kChunkMorph:
            InitMorph(c);
            break;
        case kChunkBlend: {
            if (!CountFits(count, 8, csize)) return Fail("blend matrix count exceeds its chunk");
            // The influences fill the rest of the chunk, so their number comes from its size: 100
            // bytes with 3 matrices leave (100 - 12 - 24) / 8 = 8.
            int influences = (csize - 12 - 8 * count) / 8;
            for (int e = 0; e < count; ++e) {
                int first = RdI32(c + 12 + 8 * e), n = RdI32(c + 16 + 8 * e);
                // Comparing n with influences - first avoids the sum first + n, which could
                // overflow. With 8 influences, first = 6 and n = 3 is refused, as 3 > 2.
                if (first < 0 || n < 0 || first > influences || n > influences - first) {
                    return Fail("blend influence range outside its chunk");
                }
            }
            char* infl = c + 12 + 8 * count;
            for (int k = 0; k < influences; ++k) {
                int p = RdI32(infl + 8 * k);
                if (p < 0 || p >= numPivots) return Fail("blend influence names a missing pivot");
            }
            m_pBoneChunk = c;
            m_pBoneRanges = c + 12;
            m_pBoneInfluences = infl;
            m_numBones = count;
            m_numInfluences = influences;
            break;
        }
        case kChunkSkin:
            if (!InitSkin(c, csize)) return Fail("skin indices break their chunk");
            break;
        case kChunkIndices32:
        case kChunkIndices16: {
            int width = id == kChunkIndices32 ? 4 : 2;
            if (csize < 16 || count < 0 || static_cast<int64_t>(count) * width > csize - 16) {
                return Fail("index count exceeds its chunk");
            }
            if (id == kChunkIndices32) ConvertIndices32(c, count);
            m_pIndices = c + 16;
            m_numIndices = count;
            break;
        }
        default:
            break;
        }
        pos += csize;
    }
    m_readEnd = pos;
    // Indices must stay inside what they index: positions, then the mesh's vertices.
    for (int i = 0; i < m_numIndices; ++i) {
        if (GetIndex(i) >= m_numVertices) return Fail("vertex index outside the positions");
    }
    for (int p = 0; p < m_numPrimitives; ++p) {
        C3DPrimitive& prim = m_pPrimitives[p];
        for (int i = 0; i < prim.m_numIndices; ++i) {
            // A primitive index selects an entry of the mesh's index list, which in turn names a
            // position. A mesh with no index list therefore refuses any primitive that has
            // indices.
            if (RdU16(prim.m_pIndices + 2 * i) >= m_numIndices) return Fail("primitive index outside the vertices");
        }
    }
    if (m_pSkinIndices != nullptr) {
        for (int i = 0; i < m_numSkinIndices; ++i) {
            int e = GetSkinIndex(i);
            if (e < 0 || e >= m_numBones) return Fail("skin index outside the blend matrices");
        }
    }
    return true;
}

// Allocates for the stated count, then fills in the primitive records found. More records than
// stated are refused, fewer are accepted. m_numPrimitives is set only at the end, so it stays 0 if
// a record fails.
bool C3DMesh::InitElements(char* chunk, int size) {
    m_pElementChunk = chunk;
    int count = RdI32(chunk + 8);
    if (!CountFits(count, kPrimitiveHeadSize, size)) {
        return false;
    }
    m_pPrimitives = new C3DPrimitive[count > 0 ? count : 1];
    int filled = 0;
    int pos = kChunkHeaderSize;
    while (pos <= size - 8) {
        char* c = chunk + pos;
        uint32_t id = RdU32(c);
        int sub = RdI32(c + 4);
        if (sub < 8 || !Fits(pos, sub, size)) {
            return false;
        }
        if (id == kChunkPrimitive) {
            if (filled >= count || sub < kPrimitiveHeadSize || !m_pPrimitives[filled].Init(c, sub)) {
                return false;
            }
            ++filled;
        }
        pos += sub;
    }
    m_numPrimitives = filled;
    return true;
}

bool C3DMesh::InitSkin(char* chunk, int size) {
    m_pSkinIndices = chunk + 12;
    // The number comes from the chunk's size, not its count field. The values are checked in Init,
    // once the number of blend matrices is known.
    m_numSkinIndices = (size - 12) / 4;
    return true;
}

// Finds the vertex with the greatest z, starting from the origin: a mesh with no vertex above z =
// 0, or without positions, gives (0, 0, 0). Of equally high vertices the first is kept.
void C3DMesh::GetTopVertex(C3DVector& out) {
    out.Set(0.0f, 0.0f, 0.0f);
    if (m_pVertices == nullptr) {
        return;
    }
    for (int i = 0; i < m_numVertices; ++i) {
        C3DVector v = GetVertex(i);
        if (v.z > out.z) {
            out = v;
        }
    }
}

// ---- geometry ----

C3DResGeom::C3DResGeom()
    : m_pBoundingSphere(nullptr), m_pResHeader(nullptr), m_pPivotChunk(nullptr), m_pMaterialChunk(nullptr),
      m_pMaterials(nullptr), m_numMaterials(0), m_pPivots(nullptr), m_pPivotOrder(nullptr), m_numPivots(0),
      m_pMeshChunk(nullptr), m_pMeshes(nullptr), m_numMeshes(0) {}

C3DResGeom::~C3DResGeom() {
    delete[] m_pMeshes;
    delete[] m_pPivots;
    delete[] m_pPivotOrder;
    delete[] m_pMaterials;
}

int C3DResGeom::GetNumMeshes() const { return m_numMeshes; }

// Reads an optional bounding sphere, optional materials, the pivot list and the mesh list, in that
// order, with pos moving from one to the next. Returns 0, or -1 after reporting why the block was
// refused.
int C3DResGeom::Init() {
    char* b = m_pBuffer;
    m_pResHeader = b + kResHeaderOffset;
    int pos = kChunksOffset;
    if (pos <= m_size - 4 && RdU32(b + pos) == kChunkBSphere) {
        if (!Fits(pos, kBSphereSize, m_size)) {
            Fail("C3DResGeom::Init", "bounding sphere cut short");
            return -1;
        }
        m_pBoundingSphere = b + pos;
        pos += kBSphereSize;
    }
    if (pos <= m_size - 4 && RdU32(b + pos) == kChunkMaterials) {
        // When the header itself does not fit, -1 stands in for the size, so the one test below
        // refuses both cases.
        int csize = pos <= m_size - 12 ? RdI32(b + pos + 4) : -1;
        if (csize < kChunkHeaderSize || !Fits(pos, csize, m_size)) {
            Fail("C3DResGeom::Init", "materials chunk outside the block");
            return -1;
        }
        if (!InitMaterials(b + pos, csize)) {
            Fail("C3DResGeom::Init", "a material record breaks its chunk");
            return -1;
        }
        pos += csize;
    }
    int pivotSize = pos <= m_size - 12 ? RdI32(b + pos + 4) : -1;
    if (pivotSize < kChunkHeaderSize || !Fits(pos, pivotSize, m_size)) {
        Fail("C3DResGeom::Init", "pivot list outside the block");
        return -1;
    }
    m_pPivotChunk = b + pos;
    int numPivots = RdI32(m_pPivotChunk + 8);
    if (numPivots < 1 || numPivots > kMaxPivots || !CountFits(numPivots, kPivotHeadSize, pivotSize)) {
        Fail("C3DResGeom::Init", "pivot count is 0, above 1024 or beyond its chunk");
        return -1;
    }
    if (!InitPivots(m_pPivotChunk + 12, numPivots, pivotSize - 12)) {
        Fail("C3DResGeom::Init", "pivot records break the list or their parents form no tree");
        return -1;
    }
    pos += pivotSize;
    int meshSize = pos <= m_size - 12 ? RdI32(b + pos + 4) : -1;
    if (meshSize < kChunkHeaderSize || !Fits(pos, meshSize, m_size)) {
        Fail("C3DResGeom::Init", "mesh list outside the block");
        return -1;
    }
    m_pMeshChunk = b + pos;
    int numMeshes = RdI32(m_pMeshChunk + 8);
    if (!CountFits(numMeshes, kMeshHeadSize, meshSize)) {
        Fail("C3DResGeom::Init", "mesh count beyond its chunk");
        return -1;
    }
    m_pMeshes = new C3DMesh[numMeshes > 0 ? numMeshes : 1];
    // Set before the records are read, so m_numMeshes does not show that the meshes are usable;
    // the result of Init does.
    m_numMeshes = numMeshes;
    int rec = kChunkHeaderSize;
    for (int i = 0; i < numMeshes; ++i) {
        int rsize = rec <= meshSize - 8 ? RdI32(m_pMeshChunk + rec + 4) : -1;
        if (rsize < kMeshHeadSize || !Fits(rec, rsize, meshSize)) {
            Fail("C3DResGeom::Init", "mesh record outside the mesh list");
            return -1;
        }
        if (!m_pMeshes[i].Init(m_pMeshChunk + rec, rsize, m_numPivots)) {
            Fail("C3DResGeom::Init", "a mesh record is malformed");
            return -1;
        }
        rec += rsize;
    }
    for (int i = 0; i < numMeshes; ++i) {
        C3DMesh& mesh = m_pMeshes[i];
        for (int p = 0; p < mesh.m_numPrimitives; ++p) {
            int k = mesh.m_pPrimitives[p].m_material;
            // Material indices are checked only when the block has materials; with none, whatever
            // index a primitive holds is accepted.
            if (m_numMaterials > 0 && (k < 0 || k >= m_numMaterials)) {
                Fail("C3DResGeom::Init", "a primitive names a missing material");
                return -1;
            }
        }
    }
    return 0;
}

bool C3DResGeom::InitMaterials(char* chunk, int size) {
    m_pMaterialChunk = chunk;
    int count = RdI32(chunk + 8);
    if (!CountFits(count, kMaterialHeadSize, size)) {
        return false;
    }
    m_pMaterials = new C3DMaterial[count > 0 ? count : 1];
    m_numMaterials = count;
    int pos = kChunkHeaderSize;
    for (int i = 0; i < count; ++i) {
        int rsize = pos <= size - 8 ? RdI32(chunk + pos + 4) : -1;
        if (rsize < kMaterialHeadSize || !Fits(pos, rsize, size) || !m_pMaterials[i].Init(chunk + pos, rsize)) {
            return false;
        }
        pos += rsize;
    }
    // Textures are requested only after all the records have passed, so a refused chunk requests
    // none. Without a texture manager the step is skipped.
    TextureMgr* textures = C3DTextureMgr();
    for (int i = 0; textures != nullptr && i < count; ++i) {
        textures->RequestTextureId(m_pMaterials[i].GetTextureId());
    }
    return true;
}

// The caller has already taken the 12-byte chunk header off both firstRecord and bytes, and has
// checked that count is at least 1.
bool C3DResGeom::InitPivots(char* firstRecord, int count, int bytes) {
    m_pPivots = new C3DPivot[count];
    m_pPivotOrder = new int[count];
    m_numPivots = count;
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        int rsize = pos <= bytes - kPivotHeadSize ? RdI32(firstRecord + pos + 4) : -1;
        if (rsize < kPivotHeadSize || !Fits(pos, rsize, bytes) ||
            !m_pPivots[i].Init(reinterpret_cast<BUFFER_PIVOT*>(firstRecord + pos), rsize)) {
            return false;
        }
        // A negative parent marks a root. A parent may come later in the list than its child,
        // which is why OrderPivots has to follow.
        if (m_pPivots[i].m_parent >= count) {
            return false;
        }
        pos += rsize;
    }
    return OrderPivots();
}

// Fills m_pPivotOrder so that each parent comes before its children. Roots go first, then repeated
// passes add pivots whose parent is placed. With parents 1, 2, -1 the root 2 is placed, the first
// pass adds 1, the second adds 0: the order is 2, 1, 0.
bool C3DResGeom::OrderPivots() {
    int count = m_numPivots;
    std::memset(g_PivotFlags, 0, sizeof(g_PivotFlags));
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        if (m_pPivots[i].m_parent < 0) {
            m_pPivotOrder[placed++] = i;
            g_PivotFlags[i] = 1;
        }
    }
    while (placed < count) {
        int before = placed;
        for (int i = 0; i < count; ++i) {
            // Roots are already marked, so the first test keeps their negative parent from being
            // used as an index.
            if (g_PivotFlags[i] == 0 && g_PivotFlags[m_pPivots[i].m_parent] != 0) {
                m_pPivotOrder[placed++] = i;
                g_PivotFlags[i] = 1;
            }
        }
        // A pass that places nothing means the remaining pivots hang on a loop, such as 0 under 1
        // and 1 under 0; without this exit the outer loop would never end.
        if (placed == before) {
            return false;  // a parent chain without a root
        }
    }
    return true;
}
