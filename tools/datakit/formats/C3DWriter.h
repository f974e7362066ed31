#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of C3D blocks (geometry, model animation, camera animation; layout in
// engine/C3DFormat.h) and of the archives that hold them.
namespace datakit {
namespace c3d {

// A chunk: id, size (header included), then the body (which starts with the count word
// where the chunk kind has one).
Bytes Chunk(uint32_t id, Bytes const& body);
// The 16-byte file header and 24-byte resource header in front of chunks; the header's
// size word is 24 + the chunk bytes, the total size word the block size.
Bytes Block(uint32_t type, uint32_t version, int durationMs, int sampleRate, uint32_t flags, Bytes const& chunks);

struct Material {
    int shader = -1;
    int textureId = 0;
    std::string name = "mat";
    int params = 1;  // parameter records written (the first holds the texture id)
};

struct Pivot {
    int flags = 0;  // 1 position, 2 rotation, 4 scale, 8 matrix, 0x10 bone
    int parent = -1;
    int id = 0;
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    int scaleSign = 1;
    float scale[3] = {1, 1, 1};
    float scaleAxis[4] = {0, 0, 0, 1};
    float matrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};  // rows: m00 m01 m02 tx ...
};

struct Primitive {
    int material = 0;
    std::vector<uint32_t> indices;  // into the mesh's vertices
    bool wide = false;              // a 32-bit list (42) instead of 16-bit (60)
};

struct Mesh {
    int pivot = 0;
    bool skinned = false;
    bool hasSphere = false;
    float sphere[4] = {0, 0, 0, 0};
    std::vector<float> positions;          // x y z per position
    std::vector<uint32_t> indices;         // one position index per vertex
    bool wideIndices = false;
    std::vector<float> uvs;                // u v per vertex (set 0)
    bool uvw = false;                      // write (u, v, 0) triples
    std::vector<uint32_t> colors;          // packed, red in the low byte
    bool floatColors = false;              // write four floats per colour
    std::vector<Primitive> primitives;
    std::vector<std::pair<int, int>> blendRanges;        // first influence, count
    std::vector<std::pair<int, float>> blendInfluences;  // pivot, weight
    std::vector<uint32_t> skinIndices;
    std::vector<Bytes> extraChunks;        // appended after the others as they stand
};

struct Geometry {
    uint32_t version = 0x10001;
    bool hasSphere = false;
    float sphere[4] = {0, 0, 0, 0};  // centre x y z, radius
    bool hasMaterials = true;
    std::vector<Material> materials;
    std::vector<Pivot> pivots;
    std::vector<Mesh> meshes;
};

Bytes GeometryBlock(Geometry const& g);
Bytes PivotRecord(Pivot const& p);
Bytes MeshRecord(Mesh const& m);
Bytes MaterialRecord(Material const& m);

// Polynomial key: value a0 + a1 t + a2 t^2 + a3 t^3 of absolute time t (seconds).
struct Key {
    float time = 0;
    int degree = 0;
    float a[4] = {0, 0, 0, 0};
};
struct Track {
    std::vector<Key> keys;
    std::vector<float> samples;  // written instead of keys when not empty
};
Track Constant(float v);
// Linear from (t0, v0) to (t1, v1), held outside.
Track Linear(float t0, float v0, float t1, float v1);

struct ColorKey {
    float time;
    uint8_t rgba[4];
};
struct TexKey {
    float time, u, v;
};
struct AlphaKey {
    float time, alpha;
};

struct AniPivot {
    int id = 0;
    int flags = 0;
    std::vector<Track> position;  // 3 tracks when flag 1
    std::vector<Track> rotation;  // 4 tracks when flag 2
    std::vector<Track> scale;     // 7 tracks when flag 4
};

struct AniMesh {
    std::vector<int32_t> colorMap;
    std::vector<std::vector<ColorKey>> colorTracks;
    std::vector<int32_t> texMap;
    std::vector<std::vector<TexKey>> texTracks;
};

struct MaterialAlpha {
    int material = 0;
    std::vector<AlphaKey> keys;
};

struct Animation {
    uint32_t version = 0x10001;
    int durationMs = 1000;
    int sampleRate = 20;
    uint32_t flags = 0;
    std::vector<AniPivot> pivots;
    std::vector<AniMesh> meshes;
    std::vector<MaterialAlpha> materialAlphas;
};

Bytes AnimationBlock(Animation const& a);
Bytes TrackRecord(Track const& t);

struct Camera {
    int durationMs = 1000;
    std::vector<Track> tracks;  // position x y z, rotation x y z w
    bool hasFov = false;
    Track fov;
};

Bytes CameraBlock(Camera const& c);

// The archives of C3D blocks, addressed by id: entry k (from 1) holds entries[k - 1].
Bytes ModelsArchive(std::vector<std::pair<int, Bytes>> const& entries);       // "models", "obj", "objLod"
Bytes AnimationsArchive(std::vector<std::pair<int, Bytes>> const& entries);   // "modelsanims", "objanims"
Bytes CamerasArchive(std::vector<Bytes> const& cameras);                      // "cameras"

}
}
