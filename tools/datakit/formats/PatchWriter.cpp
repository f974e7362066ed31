/*
 * Serialises a PatchImage into one terrain patch record and builds a simple square patch to feed
 * it. PatchBytes walks the image front to back: counts, vertices, faces, flags, normals, drawn
 * points, then the groups with their triangles. Nothing is padded for alignment and no offsets are
 * stored, so a reader finds each part only from the counts before it.
 */
#include "tools/datakit/formats/PatchWriter.h"

#include <cstring>

namespace datakit {
namespace {
void Put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Shifting the value out low byte first gives little-endian output whatever the host's byte order.
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF(Bytes& b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Put32(b, u);
}
}  // namespace

Bytes PatchBytes(PatchImage const& image) {
    Bytes b;
    // A set count field replaces only the number written; the loops below still write the real
    // list. Without one, the list size has to fit a signed 16-bit value.
    Put16(b, image.vertexCountField.value_or(static_cast<int16_t>(image.vertices.size())));
    Put16(b, image.faceCountField.value_or(static_cast<int16_t>(image.faces.size())));
    for (auto const& v : image.vertices) {
        for (int32_t c : v) Put32(b, static_cast<uint32_t>(c));
    }
    for (auto const& f : image.faces) {
        for (int16_t i : f) Put16(b, i);
    }
    // Driven by the number of faces, so surplus flags or normals are ignored and the block sizes
    // stay in step with the faces.
    for (size_t f = 0; f < image.faces.size(); ++f) b.push_back(f < image.faceFlags.size() ? image.faceFlags[f] : 0x80);
    for (size_t f = 0; f < image.faces.size(); ++f) {
        std::array<float, 3> n = f < image.normals.size() ? image.normals[f] : std::array<float, 3>{0, 0, 1};
        for (float c : n) PutF(b, c);
    }
    Put16(b, image.drawnCountField.value_or(static_cast<int16_t>(image.drawn.size())));
    Put16(b, 0);
    for (auto const& p : image.drawn) {
        for (float c : p) PutF(b, c);
    }
    Put16(b, image.groupCountField.value_or(static_cast<int16_t>(image.groups.size())));
    for (PatchGroup const& g : image.groups) {
        Put16(b, g.textureId);
        Put16(b, g.triangleCountField.value_or(static_cast<int16_t>(g.triangles.size())));
        for (PatchTriangle const& t : g.triangles) {
            for (int16_t i : t.index) Put16(b, i);
            for (float c : t.uv) PutF(b, c);
            for (int32_t c : t.colour) Put32(b, static_cast<uint32_t>(c));
        }
    }
    return b;
}

// Leaves flags and normals empty, so PatchBytes fills in its defaults; the record comes to 232
// bytes.
PatchImage FlatSquarePatch(int x0, int y0, int x1, int y1, int z, int16_t textureId, int32_t colour) {
    PatchImage p;
    p.vertices = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    p.faces = {{0, 1, 2}, {0, 2, 3}};
    // Braced initialisation refuses to narrow int to float, hence the explicit cast.
    auto f = [](int v) { return static_cast<float>(v); };
    p.drawn = {{f(x0), f(y0), f(z)}, {f(x1), f(y0), f(z)}, {f(x1), f(y1), f(z)}, {f(x0), f(y1), f(z)}};
    PatchGroup g;
    g.textureId = textureId;
    // Both triangles share the diagonal from corner 0 to corner 2 and agree on its texture
    // coordinates, (0,0) and (1,1), so the texture spans the square once without a seam.
    g.triangles = {{{0, 1, 2}, {0, 0, 1, 0, 1, 1}, {colour, colour, colour}},
                   {{0, 2, 3}, {0, 0, 1, 1, 0, 1}, {colour, colour, colour}}};
    p.groups = {g};
    return p;
}

}  // namespace datakit
