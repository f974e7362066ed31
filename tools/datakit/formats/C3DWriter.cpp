/*
 * Turns the plain structs of geometry, animations and cameras into nested, size-prefixed C3D
 * bytes. Everything is built from the inside out: a record's body is finished first, because the
 * size word in front of it has to count it, and is then appended to its parent. GeometryBlock,
 * AnimationBlock and CameraBlock gather their chunks this way and end in Block, which adds the
 * headers; the archive functions wrap finished blocks with ids. Values are written as given, so
 * flags, indices and maps that must agree with each other are up to the caller.
 */
#include "tools/datakit/formats/C3DWriter.h"

#include <cstring>

#include "engine/C3DFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {
namespace c3d {

using namespace C3DFormat;

namespace {
void Append(Bytes& to, Bytes const& b) { to.insert(to.end(), b.begin(), b.end()); }
}

// The size counts these 8 header bytes too, so an empty body gives 8. Nothing is padded here; a
// body that must stay 4-aligned has to arrive that way.
Bytes Chunk(uint32_t id, Bytes const& body) {
    ByteWriter w;
    w.U32(id).U32(static_cast<uint32_t>(8 + body.size())).Raw(body);
    return w.bytes();
}

Bytes Block(uint32_t type, uint32_t version, int durationMs, int sampleRate, uint32_t flags, Bytes const& chunks) {
    ByteWriter w;
    // Two sizes are written: this one for the whole block and a second that leaves out the 16-byte
    // file header. 100 bytes of chunks give 140 and 124.
    uint32_t total = static_cast<uint32_t>(kChunksOffset + chunks.size());
    w.U32(0x43334421).U32(total).U32(type).U32(version);
    w.U32(1).U32(static_cast<uint32_t>(kResHeaderSize + chunks.size())).U32(0).I32(durationMs).I32(sampleRate).U32(flags);
    w.Raw(chunks);
    return w.bytes();
}

Bytes MaterialRecord(Material const& m) {
    ByteWriter body;
    // Name field: its length byte, the name, a terminator, padded so records stay 4-aligned.
    int nameLength = static_cast<int>(m.name.size()) + 2;
    while ((24 + nameLength) % 4 != 0) ++nameLength;
    ByteWriter name;
    // The length byte counts itself, the terminator and the padding. "mat" needs 5 bytes and is
    // raised to 8: the length, three letters and four zeros. Since the length must fit one byte, a
    // name can have at most 250 characters.
    name.U8(nameLength).Text(m.name);
    for (int i = static_cast<int>(m.name.size()) + 1; i < nameLength; ++i) name.U8(0);
    ByteWriter params;
    for (int p = 0; p < m.params; ++p) {
        ByteWriter param;
        // 52 is the whole parameter record, these six words plus the seven zero words below. Only
        // the first parameter carries the texture id, so a material with params = 0 loses it.
        param.U32(kChunkParam).U32(52).U32(0).U32(0).U32(0).I32(p == 0 ? m.textureId : 0);
        for (int i = 0; i < 7; ++i) param.U32(0);  // name length 0, value from 50 (unused)
        params.Raw(param.bytes());
    }
    ByteWriter w;
    uint32_t size = static_cast<uint32_t>(24 + name.bytes().size() + params.bytes().size());
    w.U32(0).U32(size).I32(m.params).U32(0).I32(m.shader).U32(0).Raw(name.bytes()).Raw(params.bytes());
    return w.bytes();
}

// The parts carry no tags of their own; the flags alone tell which ones follow, in the fixed order
// position, rotation, scale, matrix. Flags 3 give 12 + 16 bytes of parts and a size of 48. The
// bone flag adds no data.
Bytes PivotRecord(Pivot const& p) {
    ByteWriter parts;
    if (p.flags & kPivotPosition) for (float f : p.position) parts.F32(f);
    if (p.flags & kPivotRotation) for (float f : p.rotation) parts.F32(f);
    if (p.flags & kPivotScale) {
        parts.I32(p.scaleSign);
        for (float f : p.scale) parts.F32(f);
        for (float f : p.scaleAxis) parts.F32(f);
    }
    if (p.flags & kPivotMatrix) for (float f : p.matrix) parts.F32(f);
    ByteWriter w;
    w.U32(0).U32(static_cast<uint32_t>(20 + parts.bytes().size())).I32(p.flags).I32(p.parent).I32(p.id).Raw(parts.bytes());
    return w.bytes();
}

namespace {
// Without wide, each index is written in 16 bits and has to be below 65536.
Bytes IndexChunk(int material, std::vector<uint32_t> const& indices, bool wide) {
    ByteWriter body;
    body.I32(static_cast<int32_t>(indices.size())).I32(material);
    for (uint32_t i : indices) {
        if (wide) body.U32(i); else body.U16(static_cast<int>(i));
    }
    // An odd 16-bit list gets one zero to keep the chunk a multiple of 4 bytes. The count word
    // still holds the real number, so three indices are written as count 3 and four halves.
    if (!wide && indices.size() % 2 != 0) body.U16(0);
    return Chunk(wide ? kChunkIndices32 : kChunkIndices16, body.bytes());
}
}

// An empty list leaves its chunk out altogether instead of writing a count of 0.
Bytes MeshRecord(Mesh const& m) {
    Bytes chunks;
    if (m.hasSphere) {
        ByteWriter s;
        s.U32(kChunkBSphere).U32(kBSphereSize);
        for (float f : m.sphere) s.F32(f);
        Append(chunks, s.bytes());
    }
    if (!m.positions.empty()) {
        ByteWriter b;
        // Counts positions, not floats: nine floats give 3.
        b.I32(static_cast<int32_t>(m.positions.size() / 3));
        for (float f : m.positions) b.F32(f);
        Append(chunks, Chunk(kChunkVertices, b.bytes()));
    }
    if (!m.colors.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(m.colors.size()));
        for (uint32_t c : m.colors) {
            if (m.floatColors) {
                // Takes the channels from the low byte up, so red comes first, and scales 0..255
                // to 0..1: a byte of 128 becomes about 0.502.
                for (int ch = 0; ch < 4; ++ch) b.F32(static_cast<float>((c >> (8 * ch)) & 255) / 255.0f);
            } else {
                b.U32(c);
            }
        }
        Append(chunks, Chunk(kChunkColors, b.bytes()));
    }
    if (!m.uvs.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(m.uvs.size() / 2)).U32(0);
        // Stops before an unpaired last float, which matches the halved count above.
        for (size_t i = 0; i + 1 < m.uvs.size(); i += 2) {
            b.F32(m.uvs[i]).F32(m.uvs[i + 1]);
            if (m.uvw) b.F32(0.0f);
        }
        Append(chunks, Chunk(kChunkTexCoords, b.bytes()));
    }
    // The mesh's own vertex list has no material and writes 0; real material numbers come with the
    // primitives.
    if (!m.indices.empty()) Append(chunks, IndexChunk(0, m.indices, m.wideIndices));
    if (!m.blendRanges.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(m.blendRanges.size()));
        for (auto const& r : m.blendRanges) b.I32(r.first).I32(r.second);
        // The influences follow the ranges without a count of their own, and the ranges address
        // them by first index and number. Influences without any range are not written.
        for (auto const& i : m.blendInfluences) b.I32(i.first).F32(i.second);
        Append(chunks, Chunk(kChunkBlend, b.bytes()));
    }
    if (!m.skinIndices.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(m.skinIndices.size()));
        for (uint32_t s : m.skinIndices) b.U32(s);
        Append(chunks, Chunk(kChunkSkin, b.bytes()));
    }
    if (!m.primitives.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(m.primitives.size()));
        for (Primitive const& p : m.primitives) {
            Bytes list = IndexChunk(p.material, p.indices, p.wide);
            ByteWriter rec;
            // 24 is the six words of this record's header; the nested index chunk brings its own
            // header and size.
            rec.U32(kChunkPrimitive).U32(static_cast<uint32_t>(24 + list.size()));
            for (int i = 0; i < 4; ++i) rec.U32(0);
            rec.Raw(list);
            b.Raw(rec.bytes());
        }
        Append(chunks, Chunk(kChunkElements, b.bytes()));
    }
    for (Bytes const& extra : m.extraChunks) Append(chunks, extra);
    ByteWriter w;
    int sets = m.uvs.empty() ? 0 : 1;
    // The 32 counts these eight words. The skinned flag is written from its own field and does not
    // follow from skinIndices being filled.
    w.U32(0).U32(static_cast<uint32_t>(32 + chunks.size())).I32(sets).I32(m.pivot).U32(0).U32(0).I32(m.skinned ? 1 : 0).U32(0);
    w.Raw(chunks);
    return w.bytes();
}

Bytes GeometryBlock(Geometry const& g) {
    Bytes chunks;
    if (g.hasSphere) {
        ByteWriter s;
        s.U32(kChunkBSphere).U32(kBSphereSize);
        for (float f : g.sphere) s.F32(f);
        Append(chunks, s.bytes());
    }
    // Materials are left out when switched off or empty, whereas the pivot and mesh chunks below
    // are written even with a count of 0.
    if (g.hasMaterials && !g.materials.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(g.materials.size()));
        for (Material const& m : g.materials) b.Raw(MaterialRecord(m));
        Append(chunks, Chunk(kChunkMaterials, b.bytes()));
    }
    ByteWriter pivots;
    pivots.I32(static_cast<int32_t>(g.pivots.size()));
    for (Pivot const& p : g.pivots) pivots.Raw(PivotRecord(p));
    Append(chunks, Chunk(1, pivots.bytes()));
    ByteWriter meshes;
    meshes.I32(static_cast<int32_t>(g.meshes.size()));
    for (Mesh const& m : g.meshes) meshes.Raw(MeshRecord(m));
    Append(chunks, Chunk(2, meshes.bytes()));
    return Block(kTypeGeometry, g.version, 0, 0, 0, chunks);
}

Track Constant(float v) {
    Track t;
    Key k;
    k.a[0] = v;
    t.keys.push_back(k);
    return t;
}

// t1 must differ from t0, as the slope divides by their difference.
Track Linear(float t0, float v0, float t1, float v1) {
    Track t;
    Key hold0;
    hold0.time = 0.0f;
    hold0.a[0] = v0;
    float slope = (v1 - v0) / (t1 - t0);
    Key ramp;
    ramp.time = t0;
    ramp.degree = 1;
    // Keys are evaluated at absolute time, so the constant term is the line's value at t = 0. From
    // (1, 10) to (3, 20) the slope is 5 and a0 is 5, which gives 10 at t = 1 and 20 at t = 3.
    ramp.a[0] = v0 - slope * t0;
    ramp.a[1] = slope;
    Key hold1;
    hold1.time = t1;
    hold1.a[0] = v1;
    // A ramp that starts at 0 needs no hold before it, and a second key at time 0 would only
    // duplicate its time.
    if (t0 > 0.0f) t.keys.push_back(hold0);
    t.keys.push_back(ramp);
    t.keys.push_back(hold1);
    return t;
}

Bytes TrackRecord(Track const& t) {
    ByteWriter w;
    bool sampled = !t.samples.empty();
    int n = static_cast<int>(sampled ? t.samples.size() : t.keys.size());
    // A sample takes 4 bytes and a key 24, since all four coefficients are written whatever the
    // degree. Three samples make a record of 36 bytes, three keys one of 96.
    w.U32(kChunkTrack).U32(static_cast<uint32_t>(24 + n * (sampled ? 4 : 24))).I32(n).U32(0).U32(0).U32(0);
    if (sampled) {
        for (float s : t.samples) w.F32(s);
    } else {
        for (Key const& k : t.keys) {
            w.F32(k.time).I32(k.degree);
            for (float a : k.a) w.F32(a);
        }
    }
    return w.bytes();
}

namespace {
Bytes TrackList(uint32_t id, std::vector<Track> const& tracks) {
    ByteWriter b;
    b.I32(static_cast<int32_t>(tracks.size()));
    for (Track const& t : tracks) b.Raw(TrackRecord(t));
    return Chunk(id, b.bytes());
}

// keySize must equal the number of bytes write adds per key, because the size word is computed
// from it before any key is written.
template <typename K, typename WriteKey>
Bytes KeyTrack(std::vector<K> const& keys, int keySize, WriteKey write) {
    ByteWriter w;
    w.U32(kChunkTrack).U32(static_cast<uint32_t>(24 + keys.size() * keySize)).I32(static_cast<int32_t>(keys.size()));
    w.U32(0).U32(0).U32(0);
    for (K const& k : keys) write(w, k);
    return w.bytes();
}

template <typename K, typename WriteKey>
Bytes MappedAni(uint32_t id, std::vector<int32_t> const& map, std::vector<std::vector<K>> const& tracks, int keySize,
                WriteKey write) {
    ByteWriter mapBody;
    // The count in the map chunk is the number of tracks, not the length of map.
    mapBody.I32(static_cast<int32_t>(tracks.size()));
    for (int32_t m : map) mapBody.I32(m);
    ByteWriter w;
    Bytes mapChunk = Chunk(kChunkTrackMap, mapBody.bytes());
    Bytes trackBytes;
    for (auto const& t : tracks) Append(trackBytes, KeyTrack(t, keySize, write));
    w.U32(id).U32(static_cast<uint32_t>(16 + mapChunk.size() + trackBytes.size())).I32(static_cast<int32_t>(tracks.size())).U32(0);
    w.Raw(mapChunk).Raw(trackBytes);
    return w.bytes();
}
}

// Pivots, meshes and material alphas each get their chunk only when the animation has some.
Bytes AnimationBlock(Animation const& a) {
    Bytes chunks;
    if (!a.pivots.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(a.pivots.size()));
        for (AniPivot const& p : a.pivots) {
            Bytes subs;
            if (!p.position.empty()) Append(subs, TrackList(kChunkPosTracks, p.position));
            if (!p.rotation.empty()) Append(subs, TrackList(kChunkRotTracks, p.rotation));
            if (!p.scale.empty()) Append(subs, TrackList(kChunkScaleTracks, p.scale));
            ByteWriter rec;
            // The flags are written as given and are not derived from the track lists, so the
            // caller sets them to match the lists that are filled.
            rec.U32(kChunkAniPivot).U32(static_cast<uint32_t>(20 + subs.size())).I32(p.flags).U32(0).I32(p.id).Raw(subs);
            b.Raw(rec.bytes());
        }
        Append(chunks, Chunk(kChunkAniPivots, b.bytes()));
    }
    if (!a.meshes.empty()) {
        ByteWriter b;
        b.I32(static_cast<int32_t>(a.meshes.size()));
        for (AniMesh const& m : a.meshes) {
            Bytes subs;
            if (!m.colorTracks.empty()) {
                Append(subs, MappedAni(kChunkColorAni, m.colorMap, m.colorTracks, kKeyColorSize, [](ByteWriter& w, ColorKey const& k) {
                    w.F32(k.time).U8(k.rgba[0]).U8(k.rgba[1]).U8(k.rgba[2]).U8(k.rgba[3]);
                }));
            }
            if (!m.texTracks.empty()) {
                Append(subs, MappedAni(kChunkTexAni, m.texMap, m.texTracks, kKeyTexSize,
                                       [](ByteWriter& w, TexKey const& k) { w.F32(k.time).F32(k.u).F32(k.v); }));
            }
            ByteWriter rec;
            // Unlike a pivot's record this one holds no id, so a mesh without tracks still writes
            // its 16 bytes and keeps its place in the list.
            rec.U32(kChunkAniMesh).U32(static_cast<uint32_t>(16 + subs.size())).U32(0).U32(0).Raw(subs);
            b.Raw(rec.bytes());
        }
        Append(chunks, Chunk(kChunkAniMeshes, b.bytes()));
    }
    if (!a.materialAlphas.empty()) {
        ByteWriter b;
        // This word is 0 where the other lists have their count, so only the chunk's size tells
        // where the records end.
        b.U32(0);
        for (MaterialAlpha const& m : a.materialAlphas) {
            Bytes track = KeyTrack(m.keys, kKeyAlphaSize, [](ByteWriter& w, AlphaKey const& k) { w.F32(k.time).F32(k.alpha); });
            ByteWriter alpha;
            // Each level adds 16 bytes around the one inside: a 40-byte track gives a 56-byte
            // alpha record and a 72-byte material record.
            alpha.U32(kChunkAlphaAni).U32(static_cast<uint32_t>(16 + track.size())).U32(0).U32(0).Raw(track);
            ByteWriter rec;
            rec.U32(kChunkMaterialAni).U32(static_cast<uint32_t>(16 + alpha.bytes().size())).U32(0).I32(m.material).Raw(alpha.bytes());
            b.Raw(rec.bytes());
        }
        Append(chunks, Chunk(kChunkMaterialAnis, b.bytes()));
    }
    return Block(kTypeAnimation, a.version, a.durationMs, a.sampleRate, a.flags, chunks);
}

Bytes CameraBlock(Camera const& c) {
    Bytes chunks = TrackList(kChunkCameraTracks, c.tracks);
    // The field of view follows the track list as a chunk of its own and is not part of the list's
    // count.
    if (c.hasFov) Append(chunks, TrackRecord(c.fov));
    return Block(kTypeCamera, 0x10001, c.durationMs, 0, 0, chunks);
}

Bytes ModelsArchive(std::vector<std::pair<int, Bytes>> const& entries) { return ArchiveWithIds(entries); }
Bytes AnimationsArchive(std::vector<std::pair<int, Bytes>> const& entries) { return ArchiveWithIds(entries); }

Bytes CamerasArchive(std::vector<Bytes> const& cameras) {
    std::vector<std::pair<int, Bytes>> entries;
    // Ids start at 1, because 0 is the id of the table in entry 0; the first camera gets id 1.
    for (size_t i = 0; i < cameras.size(); ++i) entries.push_back({static_cast<int>(i + 1), cameras[i]});
    return ArchiveWithIds(entries);
}

}
}
