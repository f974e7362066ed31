/*
 * Writes geometry, animation and camera blocks for three targets. Sample models supply the
 * ordinary cases, and small structures filled in by hand add skinning, sampled tracks with vertex
 * colour and texture tracks, and a camera with three tracks. In each case the structure is
 * completed first, and a block function then turns it into the bytes of the seed.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/SampleModels.h"

namespace {
namespace c3d = datakit::c3d;

// A skinned quad over two bones, with float colours, (u, v, w) coordinates and 32-bit
// index lists: the reader's conversions in one block.
datakit::Bytes SkinnedQuad() {
    c3d::Geometry g;
    c3d::Material m;
    m.textureId = 4;
    g.materials = {m};
    c3d::Pivot root, bone;
    root.flags = 0x11;
    bone.flags = 0x11;
    // The second pivot hangs under the first and is offset from it by one unit along x.
    bone.parent = 0;
    bone.id = 1;
    bone.position[0] = 1;
    g.pivots = {root, bone};
    c3d::Mesh q;
    q.skinned = true;
    q.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    q.indices = {0, 1, 2, 3};
    q.wideIndices = true;
    q.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    q.uvw = true;
    q.colors = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    q.floatColors = true;
    c3d::Primitive p;
    // Two triangles cover the quad and share its diagonal from corner 0 to corner 2.
    p.indices = {0, 1, 2, 0, 2, 3};
    p.wide = true;
    q.primitives = {p};
    // Each range gives a first influence and a count: {0, 1} takes influence 0, and {1, 2} takes
    // influences 1 and 2. The weights of each range add up to 1.
    q.blendRanges = {{0, 1}, {1, 2}};
    q.blendInfluences = {{0, 1.0f}, {0, 0.5f}, {1, 0.5f}};
    // One range per vertex: vertices 0 and 3 follow bone 0 alone, while vertices 1 and 2 are split
    // evenly between bones 0 and 1.
    q.skinIndices = {0, 1, 1, 0};
    g.meshes = {q};
    return c3d::GeometryBlock(g);
}
}

FUZZ_SEEDS(fuzz_c3d_geometry) {
    using namespace datakit::sample;
    WriteSeed(dir, "soldier", SoldierGeometry());
    WriteSeed(dir, "crate", CrateGeometry());
    WriteSeed(dir, "vehicle", VehicleGeometry());
    WriteSeed(dir, "skinned", SkinnedQuad());
}

FUZZ_SEEDS(fuzz_c3d_animation) {
    using namespace datakit::sample;
    WriteSeed(dir, "drive", VehicleDrive());
    WriteSeed(dir, "slide", CrateSlide());
    c3d::Animation a;
    a.flags = 0x1000007;
    a.sampleRate = 10;
    c3d::AniPivot p;
    p.id = 3000;
    p.flags = 7;
    c3d::Track samples;
    samples.samples = {0, 1, 2, 3};
    // The same four samples fill every component track: three for position, four for rotation and
    // seven for scale.
    p.position.assign(3, samples);
    p.rotation.assign(4, samples);
    p.scale.assign(7, samples);
    a.pivots = {p};
    c3d::AniMesh m;
    // The entries choose among the two colour tracks below, with -1 choosing neither. All four
    // entries of texMap share the single texture track.
    m.colorMap = {0, 1, -1, 0};
    m.colorTracks = {{{0, {0, 0, 0, 255}}, {1, {255, 255, 255, 255}}}, {{0, {9, 9, 9, 9}}}};
    m.texMap = {0, 0, 0, 0};
    m.texTracks = {{{0, 0, 0}, {1, 1, 1}}};
    a.meshes = {m};
    a.materialAlphas = {{0, {{0, 1.0f}, {1, 0.0f}}}};
    WriteSeed(dir, "sampled_with_vertex_tracks", c3d::AnimationBlock(a));
}

FUZZ_SEEDS(fuzz_c3d_camera) {
    WriteSeed(dir, "path", datakit::sample::CameraPath());
    c3d::Camera c;
    c.tracks.assign(3, c3d::Constant(1));
    WriteSeed(dir, "short", c3d::CameraBlock(c));
}
