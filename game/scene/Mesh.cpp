/*
 * Turns a patch record from a byte stream into collision arrays and per-material draw buffers, and
 * answers whether the patch can be seen or touches a box. LoadFromFile comes first and does the
 * allocating; BuildBoundingBox then derives the box, centre and radius from the collision
 * vertices, and IsVisible and IsBBCollidingThisBB work from those. RenderStart only sets up the
 * drawing state for the buffers. The game and texture manager pointers are static and thus shared
 * by all meshes.
 */
#include "game/scene/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "game/scene/CameraController.h"
#include "game/scene/PatchFormat.h"
#include "game/scripting/PathManager.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

Main* Mesh::m_game = nullptr;
TextureMgr* Mesh::m_textureMgr = nullptr;

namespace {

// Little-endian fields of one record, never past the stream's end: a short read or a
// count larger than the bytes left makes ok false, and every later read gives 0.
struct RecordReader {
    explicit RecordReader(BufferStream& s) : in(s) {}
    int Left() const { return in.GetSize() - in.Tell(); }
    // Checks without consuming, and is called before a vector is sized so that a bad count cannot
    // ask for a huge allocation. The product is 64-bit: 100 items of 12 bytes with 1000 left
    // clears ok.
    bool Need(int64_t count, int size) {
        if (ok && count * size > Left()) ok = false;
        return ok;
    }
    void Bytes(void* dst, int n) {
        if (!ok) {
            std::memset(dst, 0, static_cast<size_t>(n));
            return;
        }
        if (in.Read(dst, n) != n) {
            ok = false;
            std::memset(dst, 0, static_cast<size_t>(n));
        }
    }
    int16_t S16() {
        unsigned char b[2];
        Bytes(b, 2);
        // Built from single bytes, so the host's byte order does not matter: FE FF becomes 0xFFFE,
        // which is -2.
        return static_cast<int16_t>(b[0] | (b[1] << 8));
    }
    uint16_t U16() { return static_cast<uint16_t>(S16()); }
    uint32_t U32() {
        unsigned char b[4];
        Bytes(b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
               (static_cast<uint32_t>(b[3]) << 24);
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    float F32() {
        uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    uint8_t U8() {
        uint8_t b;
        Bytes(&b, 1);
        return b;
    }

    BufferStream& in;
    bool ok = true;
};

struct Triangle {
    uint16_t index[3];
    uint32_t colour[3];
};

struct DrawGroup {
    int textureId;
    std::vector<Triangle> triangles;
    std::vector<float> uv;          // R x (u, v): the last triangle's values for each drawn vertex
    std::vector<uint32_t> colours;  // R
};

int ChannelAverage(uint32_t const* c, int shift) {
    return (((c[0] >> shift) & 0xFF) + ((c[1] >> shift) & 0xFF) + ((c[2] >> shift) & 0xFF)) / 3;
}

}  // namespace

Mesh::Mesh(int index) : m_meshIndex(index) {
    m_game = GetGame();
    m_textureMgr = GetTextureMgr();
}

// Group entries that LoadFromFile left null pass through delete[] without effect. The vertex
// arrays are released as unsigned char, the type they were allocated with.
Mesh::~Mesh() {
    for (int g = 0; g < m_numGroups; ++g) {
        if (m_groupVertices != nullptr) delete[] static_cast<unsigned char*>(m_groupVertices[g]);
        if (m_groupIndices != nullptr) delete[] m_groupIndices[g];
    }
    delete[] m_groupVertices;
    delete[] m_groupIndices;
    delete[] m_groupTriCount;
    delete[] m_groupTexture;
    delete[] m_vertices;
    delete[] m_faceNormals;
    delete[] m_faces;
    delete[] m_faceFlags;
    delete[] m_faceBrightness;
    m_game = nullptr;
}

// Errors collect in r.ok and are tested once before the install step, so the parsing loops only
// need to stop where a bad value would index out of range. Members are first written after that
// test, so -1 leaves the mesh as it was. Expects a mesh that holds no arrays yet.
int Mesh::LoadFromFile(BufferStream& in, int skip) {
    using namespace patchformat;
    RecordReader r(in);
    if (skip > 0 && r.Need(skip, 1)) in.Seek(skip, 1);

    // Parse and check the whole record first; nothing is installed unless it is sound.
    int numVertices = r.U16();
    int numFaces = r.U16();
    std::vector<int> vertices;
    if (r.Need(numVertices, kVertexSize)) {
        vertices.resize(3 * static_cast<size_t>(numVertices));
        for (int& v : vertices) v = r.S32();
    }
    std::vector<uint16_t> faces;
    std::vector<uint8_t> flags;
    std::vector<C3DVector> normals;
    // One check covers three runs stored one after another: the index triples, then a flag byte
    // for each face, then the normals.
    if (r.Need(numFaces, kFaceSize + 1 + kNormalSize)) {
        faces.resize(3 * static_cast<size_t>(numFaces));
        for (int f = 0; f < numFaces && r.ok; ++f) {
            uint16_t* idx = &faces[3 * f];
            for (int k = 0; k < 3; ++k) {
                idx[k] = r.U16();
                if (idx[k] >= numVertices) r.ok = false;
            }
            // Stops before the height sort, which would read vertices through the bad index.
            if (!r.ok) break;
            // Lowest vertex first, highest last; equal heights keep their order.
            auto z = [&](int k) { return vertices[3 * idx[k] + 2]; };
            // Three compare-and-swap steps sort the three corners: heights 5, 3, 1 go to 3, 5, 1,
            // then 3, 1, 5, then 1, 3, 5. This can turn the winding round; the normal is not
            // affected because it comes from the record.
            if (z(1) < z(0)) std::swap(idx[0], idx[1]);
            if (z(2) < z(1)) std::swap(idx[1], idx[2]);
            if (z(1) < z(0)) std::swap(idx[0], idx[1]);
        }
        flags.resize(static_cast<size_t>(numFaces));
        for (uint8_t& f : flags) f = r.U8();
        normals.resize(static_cast<size_t>(numFaces));
        for (C3DVector& n : normals) {
            float x = r.F32(), y = r.F32(), z = r.F32();
            n.Set(x, y, z);
        }
    }
    int numDrawn = r.U16();
    r.S16();  // unused
    std::vector<float> drawn;
    if (r.Need(numDrawn, kDrawPositionSize)) {
        drawn.resize(3 * static_cast<size_t>(numDrawn));
        for (float& p : drawn) p = r.F32();
    }
    int numGroups = r.S16();
    // Must precede Need: a negative count gives a negative product, which would pass, and the cast
    // to size_t would then make it enormous.
    if (numGroups < 0) r.ok = false;
    std::vector<DrawGroup> groups;
    if (r.Need(numGroups, kGroupHeaderSize)) {
        groups.resize(static_cast<size_t>(numGroups));
        for (DrawGroup& g : groups) {
            g.textureId = r.S16();
            int count = r.U16();
            if (!r.Need(count, kTriangleSize)) break;
            g.triangles.resize(static_cast<size_t>(count));
            g.uv.assign(2 * static_cast<size_t>(numDrawn), 0.0f);
            g.colours.assign(static_cast<size_t>(numDrawn), 0xFFFFFFFFu);
            for (Triangle& t : g.triangles) {
                for (uint16_t& i : t.index) {
                    i = r.U16();
                    if (i >= numDrawn) r.ok = false;
                }
                float uv[6];
                for (float& c : uv) c = r.F32();
                for (uint32_t& c : t.colour) {
                    c = r.U32();
                    // A colour of exactly 0 is read as white. The forced top byte leaves the other
                    // three alone, so 0x00102030 becomes 0xFF102030 and 0xFF000000 stays black.
                    if (c == 0) c = 0xFFFFFF;
                    c |= 0xFF000000u;
                }
                if (!r.ok) break;
                for (int k = 0; k < 3; ++k) {
                    g.uv[2 * t.index[k]] = uv[2 * k];
                    g.uv[2 * t.index[k] + 1] = uv[2 * k + 1];
                    g.colours[t.index[k]] = t.colour[k];
                }
            }
            if (!r.ok) break;
        }
    }
    if (!r.ok) {
        System::Println("Mesh::LoadFromFile: patch record refused (bad count or index at byte %d)", in.Tell());
        return -1;
    }

    // Install the collision geometry.
    m_numVertices = static_cast<unsigned short>(numVertices);
    m_numFaces = static_cast<unsigned short>(numFaces);
    m_vertices = new int[vertices.size() + 1];
    std::copy(vertices.begin(), vertices.end(), m_vertices);
    m_faces = new unsigned short[faces.size() + 1];
    std::copy(faces.begin(), faces.end(), m_faces);
    m_faceFlags = new unsigned char[flags.size() + 1];
    std::copy(flags.begin(), flags.end(), m_faceFlags);
    m_faceNormals = new C3DVector[normals.size() + 1];
    std::copy(normals.begin(), normals.end(), m_faceNormals);
    m_faceBrightness = new unsigned char[static_cast<size_t>(numFaces) + 1];

    // Draw buffers: per group, each drawn vertex once, in first-use order.
    m_numRenderVertices = static_cast<unsigned short>(numDrawn);
    m_numGroups = numGroups;
    // The trailing parentheses zero the arrays, so a group skipped below keeps null buffers, which
    // the destructor relies on.
    m_groupVertices = new void*[static_cast<size_t>(numGroups) + 1]();
    m_groupIndices = new unsigned short*[static_cast<size_t>(numGroups) + 1]();
    m_groupTriCount = new unsigned short[static_cast<size_t>(numGroups) + 1]();
    m_groupTexture = new Texture*[static_cast<size_t>(numGroups) + 1]();
    std::vector<int> remap(static_cast<size_t>(numDrawn));
    for (int gi = 0; gi < numGroups; ++gi) {
        DrawGroup const& g = groups[gi];
        m_groupTexture[gi] = m_textureMgr != nullptr ? m_textureMgr->RequestTextureId(g.textureId) : nullptr;
        m_groupTriCount[gi] = static_cast<unsigned short>(g.triangles.size());
        // A skipped group still has its triangle count, so whether it is drawn must be read from
        // the null buffers and not from the count.
        if (m_groupTexture[gi] == nullptr || g.textureId == kHiddenTextureId) continue;
        size_t numIndices = 3 * g.triangles.size();
        // Room for the worst case, in which no vertex is shared. Triangles (7, 8, 9) and (9, 8, 4)
        // reserve six places, fill four and give the indices 0 1 2 2 1 3.
        unsigned char* out = new unsigned char[numIndices * kDrawVertexSize + 1];
        unsigned short* indices = new unsigned short[numIndices + 1];
        std::fill(remap.begin(), remap.end(), -1);
        int used = 0;
        for (size_t i = 0; i < numIndices; ++i) {
            int v = g.triangles[i / 3].index[i % 3];
            if (remap[v] < 0) {
                remap[v] = used;
                unsigned char* d = out + static_cast<size_t>(used) * kDrawVertexSize;
                std::memcpy(d, &drawn[3 * v], 12);
                std::memcpy(d + 12, &g.uv[2 * v], 8);
                uint32_t c = g.colours[v];
                // The low byte goes first, as red: 0xFF102030 is stored as 30 20 10 FF.
                unsigned char rgba[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                         static_cast<unsigned char>(c >> 16), 0xFF};
                std::memcpy(d + 20, rgba, 4);
                ++used;
            }
            indices[i] = static_cast<unsigned short>(remap[v]);
        }
        m_groupVertices[gi] = out;
        m_groupIndices[gi] = indices;
    }

    // Face brightness from the first drawn triangle (any group) lying on the face.
    for (int f = 0; f < numFaces; ++f) {
        m_faceBrightness[f] = 255;
        float sum[3] = {};
        for (int k = 0; k < 3; ++k) {
            for (int a = 0; a < 3; ++a) sum[a] += static_cast<float>(m_vertices[3 * m_faces[3 * f + k] + a]);
        }
        bool found = false;
        for (size_t gi = 0; gi < groups.size() && !found; ++gi) {
            for (Triangle const& t : groups[gi].triangles) {
                bool match = true;
                for (int a = 0; a < 3 && match; ++a) {
                    float s = drawn[3 * t.index[0] + a] + drawn[3 * t.index[1] + a] + drawn[3 * t.index[2] + a];
                    // A tolerance of 2 on the sum is two thirds of a unit on the centroid: sums 9
                    // and 9.5 match, 9 and 11 do not.
                    match = std::fabs(s - sum[a]) < 2.0f;
                }
                if (!match) continue;
                int total = ChannelAverage(t.colour, 16) + ChannelAverage(t.colour, 8) + ChannelAverage(t.colour, 0);
                // Mean of the three channel means, so it stays within a byte: 30, 60 and 90 give
                // 60.
                m_faceBrightness[f] = static_cast<unsigned char>(total / 3);
                found = true;
                break;
            }
        }
    }
    return 0;
}

unsigned int Mesh::GetGroupTextureName(int g) const {
    if (g < 0 || g >= m_numGroups || m_groupTexture == nullptr || m_groupTexture[g] == nullptr) return 0;
    return m_groupTexture[g]->m_glName;
}

// Returns 0 and leaves the old box in place when the patch has no groups, faces or vertices. The
// box spans the collision vertices, not the drawn ones.
int Mesh::BuildBoundingBox() {
    if (m_numGroups == 0 || m_numFaces == 0 || m_numVertices == 0) return 0;
    for (int a = 0; a < 3; ++a) m_bboxMin[a] = m_bboxMax[a] = m_vertices[a];
    for (int v = 1; v < m_numVertices; ++v) {
        for (int a = 0; a < 3; ++a) {
            int c = m_vertices[3 * v + a];
            if (c < m_bboxMin[a]) m_bboxMin[a] = c;
            if (c > m_bboxMax[a]) m_bboxMax[a] = c;
        }
    }
    float c[3];
    for (int a = 0; a < 3; ++a) {
        // The sum is taken in 64 bits because two large coordinates of the same sign could
        // overflow an int; -3 and 4 give 0.5.
        c[a] = static_cast<float>(static_cast<int64_t>(m_bboxMin[a]) + m_bboxMax[a]) / 2.0f;
    }
    m_center.Set(c[0], c[1], c[2]);
    float dx = static_cast<float>(m_bboxMin[0]) - c[0];
    float dy = static_cast<float>(m_bboxMin[1]) - c[1];
    float dz = static_cast<float>(m_bboxMin[2]) - c[2];
    // Half the box diagonal, so the sphere holds the whole box: sides 6, 8 and 0 give a radius of
    // 5.
    m_boundRadius = std::sqrt(dx * dx + dy * dy + dz * dz);
    return 1;
}

// A patch has to pass every test, and the first failure ends the check. BuildBoundingBox must have
// run, since centre, radius and box come from it. The visibility box id starts at -2, and a patch
// left there is not visible.
bool Mesh::IsVisible() {
    if (m_meshFlags & kFlagHidden) return false;
    if (m_game == nullptr || m_game->m_pathManager == nullptr || m_game->m_cameraController == nullptr) return false;
    if (m_meshVisBoxId == -2 || !m_game->m_pathManager->IsInVisibilityBox(m_meshVisBoxId)) return false;
    CameraController* camera = m_game->m_cameraController;
    int distance = m_game->m_levelSettings != nullptr
                       ? static_cast<int>(static_cast<LevelInitData*>(m_game->m_levelSettings)->m_viewDistance[0])
                       : 0;
    if (!camera->IsInViewDistance(m_center.x, m_center.y, distance)) return false;
    if (!camera->IsSphereInFrustum(m_center.x, m_center.y, m_center.z, m_boundRadius)) return false;
    return camera->IsBoundingBoxInFrustum(static_cast<float>(m_bboxMin[0]), static_cast<float>(m_bboxMin[1]),
                                          static_cast<float>(m_bboxMin[2]), static_cast<float>(m_bboxMax[0]),
                                          static_cast<float>(m_bboxMax[1]), static_cast<float>(m_bboxMax[2]));
}

bool Mesh::IsBBCollidingThisBB(C3DVector* min, C3DVector* max) {
    if (min == nullptr || max == nullptr) return false;
    float lo[3] = {min->x, min->y, min->z};
    float hi[3] = {max->x, max->y, max->z};
    for (int a = 0; a < 3; ++a) {
        if (static_cast<float>(m_bboxMax[a]) < lo[a] || static_cast<float>(m_bboxMin[a]) > hi[a]) return false;
    }
    return true;
}

void Mesh::RenderStart() {
    // These three arrays match the position, colour and texture coordinates that LoadFromFile
    // interleaves.
    OGLSetVertexClientState(true);
    OGLSetColorClientState(true);
    OGLSetTexCoordClientState(0, true);
    GameLinkSetShader(7);
}
