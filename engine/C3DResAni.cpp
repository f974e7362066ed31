/*
 * Turns a loaded animation block into tracks, animated pivots, meshes, material alphas and camera
 * paths, then evaluates them at a time or frame. Init walks nested id-and-size records, checks
 * each against its container and passes it down to the type that reads it. Keys are not copied:
 * tracks keep pointers into the block, so it must stay in memory and in place for as long as
 * anything is evaluated. Pivots become matrices through MakeMatrixKFNormal for keys that carry
 * times, or MakeMatrixKFSMP for plain samples, one per frame. Init has to succeed before the
 * evaluators are used.
 */
#include "engine/C3DResAni.h"

#include <cmath>

#include "engine/C3DFormat.h"

using namespace C3DFormat;

namespace {
// Walks the sub-records of [begin, size) of a record: each must hold its id and size and
// stay inside. Calls visit(id, at, size) for each; a false from visit stops with false.
template <typename Visit>
bool WalkRecords(char* record, int begin, int size, Visit visit) {
    // A size below 8 is refused because it could not cover its own header, and a size of 0 would
    // keep the loop on the same record for ever. Fewer than 8 bytes left at the end are accepted
    // as padding: with size 40, a record ending at 32 is followed by one more header read, one
    // ending at 36 is not.
    int pos = begin;
    while (pos <= size - 8) {
        char* c = record + pos;
        uint32_t id = RdU32(c);
        int sub = RdI32(c + 4);
        if (sub < 8 || !Fits(pos, sub, size)) {
            return false;
        }
        if (!visit(id, c, sub)) {
            return false;
        }
        pos += sub;
    }
    return true;
}

// Fills up to max tracks from the id-27 records of a container (from offset 12).
bool ReadTracks(char* chunk, int size, C3DAniTrack* tracks, int max, int keySize, int* filled) {
    // More than max tracks is an error, but fewer is not: the remaining tracks keep the state they
    // had. The count includes a track whose Init failed, since n moves on before the call.
    int n = 0;
    bool ok = WalkRecords(chunk, kChunkHeaderSize, size, [&](uint32_t id, char* c, int sub) {
        if (id != kChunkTrack) return true;
        if (n >= max) return false;
        return tracks[n++].Init(c, sub, keySize);
    });
    if (filled != nullptr) *filled = n;
    return ok;
}

float KeyTime(char const* keys, int keySize, int i) { return RdF32(keys + keySize * i); }

// Scans a linear track: returns the index k of the first key with time >= t, with k = 0
// when the first key already is, and k = n when none is.
int FindLinear(char const* keys, int keySize, int n, float t) {
    // Key 0 is read before n is looked at, so callers must have at least one key. With key times
    // 0, 1 and 2, a t of 1 gives 1, 1.5 gives 2, and 3 gives 3, which is n and not a valid index.
    if (KeyTime(keys, keySize, 0) >= t) return 0;
    int i = 0;
    while (i < n && KeyTime(keys, keySize, i) < t) ++i;
    return i;
}
}

// ---- keys and tracks ----

CAniKeyNormal CAniKeyNormal::Read(char const* key) {
    // The layout is a time, a type and four coefficients, 4 bytes each, so 24 bytes are read from
    // key.
    CAniKeyNormal k;
    k.m_time = RdF32(key);
    k.m_type = RdI32(key + 4);
    for (int i = 0; i < 4; ++i) k.m_coef[i] = RdF32(key + 8 + 4 * i);
    return k;
}

// The type is the degree of a polynomial in nested form, and t is the animation time itself, not
// the time since the key. Type 2 with coefficients 1, 2, 3 at t = 2 gives 1 + (2 + 3 * 2) * 2 =
// 17. Types other than 1 to 3 hold the first coefficient.
float CAniKeyNormal::Evaluate(float t) const {
    switch (m_type) {
    case 1: return m_coef[0] + m_coef[1] * t;
    case 2: return m_coef[0] + (m_coef[1] + m_coef[2] * t) * t;
    case 3: return m_coef[0] + (m_coef[1] + (m_coef[2] + m_coef[3] * t) * t) * t;
    default: return m_coef[0];
    }
}

// The key count is cleared first, so a refused track evaluates as one without keys. The product is
// taken in 64 bits because a large count from the data could overflow an int and pass the check. A
// keySize of 0 means the keys are of no interest: the record is still checked, but the track
// reports no keys.
bool C3DAniTrack::Init(char* record, int size, int keySize) {
    m_pRecord = record;
    m_pKeys = nullptr;
    m_numKeys = 0;
    if (size < kTrackHeadSize) return false;
    int n = RdI32(record + 8);
    if (n < 0 || static_cast<int64_t>(n) * keySize > size - kTrackHeadSize) return false;
    m_pKeys = record + kTrackHeadSize;
    m_numKeys = keySize > 0 ? n : 0;
    return true;
}

// Outside the keyed range the curve is frozen at the first or last key's own time, as running its
// polynomial further could drift far away. A track without keys writes 0.
void C3DAniTrack::EvaluateNormal(float time, void* out) const {
    float r = 0.0f;
    int n = m_numKeys;
    if (n > 0) {
        CAniKeyNormal first = CAniKeyNormal::Read(m_pKeys);
        CAniKeyNormal last = CAniKeyNormal::Read(m_pKeys + kKeyNormalSize * (n - 1));
        if (first.m_time > time) {
            r = first.Evaluate(first.m_time);
        } else if (last.m_time <= time) {
            r = last.Evaluate(last.m_time);
        } else {
            // The loop stops one past the last key that has started, hence i - 1. The first key's
            // time is not after time, so i reaches at least 1. With keys at 0, 1 and 2 and a time
            // of 1.5, i ends at 2 and key 1 is evaluated.
            int i = 0;
            while (i < n && KeyTime(m_pKeys, kKeyNormalSize, i) <= time) ++i;
            r = CAniKeyNormal::Read(m_pKeys + kKeyNormalSize * (i - 1)).Evaluate(time);
        }
    }
    std::memcpy(out, &r, sizeof(r));
}

namespace {
// A sampled track's value at a frame and the fraction towards the next (the first key before
// it, the last from the one before the last on; 0 without keys). Inlined where a pose takes
// a pivot's many tracks at once.
inline float SampledAt(char const* keys, int n, int frame, float fraction) {
    // Frame 0 gives key 0 whatever the fraction. With 5 keys, frame 3 at fraction 0.25 gives key 3
    // plus a quarter of the step to key 4, and frame 4 or later gives key 4, so key n is not
    // touched.
    if (n <= 0) return 0.0f;
    if (frame < 1) return RdF32(keys);
    if (frame < n - 1) {
        float a = RdF32(keys + 4 * frame), b = RdF32(keys + 4 * (frame + 1));
        return a + (b - a) * fraction;
    }
    return RdF32(keys + 4 * (n - 1));
}
}  // namespace

// Sampled keys are bare 4-byte floats with no time, so the frame number is itself the key index.
void C3DAniTrack::EvaluateFloat(int frame, float fraction, void* out) const {
    float r = SampledAt(m_pKeys, m_numKeys, frame, fraction);
    std::memcpy(out, &r, sizeof(r));
}

// Each key is a time followed by u and v. Before the first key and after the last one the nearest
// key is held, and a track without keys writes 0, 0.
void C3DAniTrack::EvaluateTex(float time, void* out) const {
    float uv[2] = {0.0f, 0.0f};
    int n = m_numKeys;
    if (n > 0) {
        int k = FindLinear(m_pKeys, kKeyTexSize, n, time);
        char const* key = m_pKeys + kKeyTexSize * (k < n ? k : n - 1);
        uv[0] = RdF32(key + 4);
        uv[1] = RdF32(key + 8);
        // FindLinear returned the first key not before time, so the key ahead of it is strictly
        // earlier. The divisor below is therefore above 0 even when two keys share a time.
        if (k > 0 && k < n) {
            char const* p = key - kKeyTexSize;
            float f = (time - RdF32(p)) / (RdF32(key) - RdF32(p));
            uv[0] = RdF32(p + 4) + (uv[0] - RdF32(p + 4)) * f;
            uv[1] = RdF32(p + 8) + (uv[1] - RdF32(p + 8)) * f;
        }
    }
    std::memcpy(out, uv, sizeof(uv));
}

void C3DAniTrack::EvaluateColor(float time, void* out) const {
    unsigned int c = 0;
    int n = m_numKeys;
    if (n > 0) {
        int k = FindLinear(m_pKeys, kKeyColorSize, n, time);
        char const* key = m_pKeys + kKeyColorSize * (k < n ? k : n - 1);
        c = RdU32(key + 4);
        if (k > 0 && k < n) {
            char const* p = key - kKeyColorSize;
            float f = (time - RdF32(p)) / (RdF32(key) - RdF32(p));
            c = 0;
            // The four channels are blended one byte at a time, since blending the packed word
            // would carry from one channel into the next. From 100 to 200 at f = 0.25 the step is
            // 25.5, cut to 25, giving 125. The clamp keeps a result out of the neighbouring
            // channel's bits.
            for (int ch = 0; ch < 4; ++ch) {
                int a = static_cast<unsigned char>(p[4 + ch]);
                int b = static_cast<unsigned char>(key[4 + ch]);
                int v = a + TruncInt(static_cast<float>(b - a) * f + 0.5f);
                v = v < 0 ? 0 : (v > 255 ? 255 : v);
                c |= static_cast<unsigned int>(v) << (8 * ch);
            }
        }
    }
    std::memcpy(out, &c, sizeof(c));
}

// Same lookup as for texture coordinates, with one value per key. A track without keys writes an
// alpha of 0, not 1.
void C3DAniTrack::EvaluateAlpha(float time, void* out) const {
    float a = 0.0f;
    int n = m_numKeys;
    if (n > 0) {
        int k = FindLinear(m_pKeys, kKeyAlphaSize, n, time);
        char const* key = m_pKeys + kKeyAlphaSize * (k < n ? k : n - 1);
        a = RdF32(key + 4);
        if (k > 0 && k < n) {
            char const* p = key - kKeyAlphaSize;
            float f = (time - RdF32(p)) / (RdF32(key) - RdF32(p));
            a = RdF32(p + 4) + (a - RdF32(p + 4)) * f;
        }
    }
    std::memcpy(out, &a, sizeof(a));
}

// ---- animated pivots ----

C3DAniPivot::C3DAniPivot() : m_pRecord(nullptr), m_id(0), m_flags(0), m_pScale(nullptr) {}

// Position and rotation tracks are members, but the seven scale tracks are allocated only for a
// pivot that has a scale record. The pointer is null for the others, which delete[] accepts.
C3DAniPivot::~C3DAniPivot() {
    delete[] m_pScale;
}

bool C3DAniPivot::Init(char* record, int size, int keySize) {
    m_pRecord = record;
    if (size < kPivotHeadSize) return false;
    m_flags = RdI32(record + 8);
    m_id = RdI32(record + 16);
    bool ok = WalkRecords(record, kPivotHeadSize, size, [&](uint32_t id, char* c, int sub) {
        if (id == kChunkPosTracks) return ReadTracks(c, sub, m_position, 3, keySize, nullptr);
        if (id == kChunkRotTracks) return ReadTracks(c, sub, m_rotation, 4, keySize, nullptr);
        if (id == kChunkScaleTracks) {
            // A second scale record refills the same array, so nothing is leaked.
            if (m_pScale == nullptr) m_pScale = new C3DAniTrack[7];
            return ReadTracks(c, sub, m_pScale, 7, keySize, nullptr);
        }
        return true;
    });
    // The flag may be set in data that has no scale record. Clearing it here lets the matrix
    // builders index m_pScale on the flag alone, without a null check.
    if (m_pScale == nullptr) m_flags &= ~kPivotScale;
    // This ends as the key count common to all seven position and rotation tracks, or 0 if one
    // differs: counts of 30 with a single 1 among them give 0. Scale tracks are left out, as the
    // fast path that relies on this number does not handle scale.
    m_sharedKeys = m_position[0].m_numKeys;
    for (C3DAniTrack const& t : m_position) {
        if (t.m_numKeys != m_sharedKeys) m_sharedKeys = 0;
    }
    for (C3DAniTrack const& t : m_rotation) {
        if (t.m_numKeys != m_sharedKeys) m_sharedKeys = 0;
    }
    return ok;
}

void C3DAniPivot::Build(C3DMatrix44& m, float const* v, int scaleSign) const {
    // v: position 0-2, rotation 3-6, scale 7-9, scale axes 10-13.
    if ((m_flags & kPivotScale) == 0) {
        // The usual pivot, a rotation and a position: the matrix made straight from them.
        bool const moved = (m_flags & kPivotPosition) != 0;
        float const tx = moved ? v[0] : 0.0f, ty = moved ? v[1] : 0.0f, tz = moved ? v[2] : 0.0f;
        if (m_flags & kPivotRotation) {
            C3DQuat r(v[3], v[4], v[5], v[6]);
            r.Normalize();
            m.SetRotateTranslate43(r.x, r.y, r.z, r.w, tx, ty, tz);
        } else {
            m.SetTranslate(tx, ty, tz);
        }
        return;
    }
    m.SetIdentity();
    if (m_flags & kPivotScale) {
        C3DQuat q(v[10], v[11], v[12], v[13]);
        q.Normalize();
        // The same axis with w negated is the inverse rotation. Turning by it, scaling and turning
        // back by q scales along the axes q describes instead of the pivot's own axes. The pivot's
        // rotation and position must follow, or they would be scaled too.
        m.Rotate(q.x, q.y, q.z, -q.w);
        float sx = v[7], sy = v[8], sz = v[9];
        // A negative scaleSign flips all three factors, which mirrors the pivot through its
        // origin.
        if (scaleSign < 0) {
            sx = -sx;
            sy = -sy;
            sz = -sz;
        }
        m.Scale(sx, sy, sz);
        m.Rotate(q);
    }
    if (m_flags & kPivotRotation) {
        C3DQuat r(v[3], v[4], v[5], v[6]);
        r.Normalize();
        m.Rotate(r);
    }
    if (m_flags & kPivotPosition) {
        m.Translate(v[0], v[1], v[2]);
    }
}

void C3DAniPivot::MakeMatrixKFNormal(C3DMatrix44& m, float time, int scaleSign) const {
    // Values whose flag is clear stay 0 and are not read by Build, which tests the same flags.
    float v[14] = {0};
    if (m_flags & kPivotScale) for (int i = 0; i < 7; ++i) m_pScale[i].EvaluateNormal(time, &v[7 + i]);
    if (m_flags & kPivotRotation) for (int i = 0; i < 4; ++i) m_rotation[i].EvaluateNormal(time, &v[3 + i]);
    if (m_flags & kPivotPosition) for (int i = 0; i < 3; ++i) m_position[i].EvaluateNormal(time, &v[i]);
    Build(m, v, scaleSign);
}

void C3DAniPivot::MakeMatrixKFSMP(C3DMatrix44& m, int frame, float fraction, int scaleSign) const {
    int const keys = m_sharedKeys;
    // The common case. Tracks with differing key counts or a scale go to the general code at the
    // end, where each track is clamped by its own count.
    if (keys > 0 && (m_flags & kPivotScale) == 0) {
        // Every track read here holds the same keys: each value as SampledAt gives it, the
        // frame's place among the keys found once for all of them; the matrix made as Build
        // makes a pivot without scale, in the same operations, without its value array.
        bool const rotated = (m_flags & kPivotRotation) != 0, moved = (m_flags & kPivotPosition) != 0;
        float q[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float tx = 0.0f, ty = 0.0f, tz = 0.0f;
        // With 30 keys, frames 1 to 28 are blended. Frame 0 and below take the first key and frame
        // 29 and above the last, matching SampledAt, so both paths must be changed together.
        if (frame >= 1 && frame < keys - 1) {
            size_t const at = 4 * static_cast<size_t>(frame);
            auto between = [&](C3DAniTrack const& t) {
                float a = RdF32(t.m_pKeys + at), b = RdF32(t.m_pKeys + at + 4);
                return a + (b - a) * fraction;
            };
            if (rotated) {
                q[0] = between(m_rotation[0]);
                q[1] = between(m_rotation[1]);
                q[2] = between(m_rotation[2]);
                q[3] = between(m_rotation[3]);
            }
            if (moved) {
                tx = between(m_position[0]);
                ty = between(m_position[1]);
                tz = between(m_position[2]);
            }
        } else {
            size_t const at = frame < 1 ? 0 : 4 * static_cast<size_t>(keys - 1);
            if (rotated) for (int i = 0; i < 4; ++i) q[i] = RdF32(m_rotation[i].m_pKeys + at);
            if (moved) {
                tx = RdF32(m_position[0].m_pKeys + at);
                ty = RdF32(m_position[1].m_pKeys + at);
                tz = RdF32(m_position[2].m_pKeys + at);
            }
        }
        if (!rotated) {
            m.SetTranslate(tx, ty, tz);
            return;
        }
        // C3DQuat::Normalize's arithmetic (its square root is CMath::Sqrt's, through double).
        float const sum = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
        // An all-zero quaternion is left as it is to avoid dividing by 0. The entries below then
        // come out as no rotation, with 1 on the diagonal and 0 elsewhere.
        if (sum != 0.0f) {
            double const root = std::sqrt(static_cast<double>(sum));
            // root != root is true only for NaN.
            float const inv = 1.0f / (root != root ? std::sqrt(sum) : static_cast<float>(root));
            q[0] *= inv;
            q[1] *= inv;
            q[2] *= inv;
            q[3] *= inv;
        }
        float const x = q[0], y = q[1], z = q[2], w = q[3];
        // C3DMatrix44::SetRotateTranslate43's entries.
        float* const o = m.m;
        // The formulas need a unit quaternion. For a quarter turn about z, z and w are both about
        // 0.7071, so o[0] and o[5] become 0, o[1] becomes -1 and o[4] becomes 1. The translation
        // sits in entries 12 to 14.
        o[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
        o[1] = 2.0f * x * y - 2.0f * w * z;
        o[2] = 2.0f * x * z + 2.0f * w * y;
        o[3] = 0.0f;
        o[4] = 2.0f * x * y + 2.0f * w * z;
        o[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
        o[6] = 2.0f * y * z - 2.0f * w * x;
        o[7] = 0.0f;
        o[8] = 2.0f * x * z - 2.0f * w * y;
        o[9] = 2.0f * y * z + 2.0f * w * x;
        o[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
        o[11] = 0.0f;
        o[12] = tx;
        o[13] = ty;
        o[14] = tz;
        o[15] = 1.0f;
        return;
    }
    // Each track finds its own place among its keys, so a track with a single key is simply
    // constant while its neighbours move.
    float v[14] = {0};
    auto at = [&](C3DAniTrack const& t) { return SampledAt(t.m_pKeys, t.m_numKeys, frame, fraction); };
    if (m_flags & kPivotScale) for (int i = 0; i < 7; ++i) v[7 + i] = at(m_pScale[i]);
    if (m_flags & kPivotRotation) for (int i = 0; i < 4; ++i) v[3 + i] = at(m_rotation[i]);
    if (m_flags & kPivotPosition) for (int i = 0; i < 3; ++i) v[i] = at(m_position[i]);
    Build(m, v, scaleSign);
}

// ---- animated meshes ----

bool C3DAniVtx::Init(char* record, int size) {
    // At most three tracks are accepted. The key size of 0 passed to them means they are checked
    // and located but hold no keys to evaluate.
    m_pRecord = record;
    int n = 0;
    return WalkRecords(record, 16, size, [&](uint32_t id, char* c, int sub) {
        if (id != kChunkTrack) return true;
        if (n >= 3) return false;
        return m_tracks[n++].Init(c, sub, 0);
    });
}

namespace {
// The shared reader of colour and texture-coordinate animations: a track map (54) and the
// tracks that follow it.
template <typename Ani>
bool InitMappedTracks(Ani& ani, char* record, int size, int keySize) {
    // The map must come before the tracks, because its count sizes the track array. A track ahead
    // of the map, a second map or more tracks than announced fails the load.
    ani.m_pRecord = record;
    int capacity = 0;
    return WalkRecords(record, 16, size, [&](uint32_t id, char* c, int sub) {
        if (id == kChunkTrackMap) {
            if (ani.m_pTrackMap != nullptr || sub < kChunkHeaderSize) return false;
            capacity = RdI32(c + 8);
            // Each track needs at least its head, so a count that could not fit in the record is
            // refused before it is used for an allocation.
            if (capacity < 0 || static_cast<int64_t>(capacity) * kTrackHeadSize > size) return false;
            ani.m_pTrackMap = c + 12;
            // The number of entries comes from the record's size, not from a stored count: a
            // 52-byte map has (52 - 12) / 4 = 10.
            ani.m_numMapEntries = (sub - 12) / 4;
            ani.m_pTracks = new C3DAniTrack[capacity > 0 ? capacity : 1];
            return true;
        }
        if (id != kChunkTrack) return true;
        if (ani.m_pTrackMap == nullptr || ani.m_numTracks >= capacity) return false;
        return ani.m_pTracks[ani.m_numTracks++].Init(c, sub, keySize);
    });
}

// Map contents are not checked on loading, so both the vertex and the track index it yields are
// checked at each lookup. -1 means the vertex has no track.
int MapEntry(char const* map, int entries, int tracks, int vertex) {
    if (map == nullptr || vertex < 0 || vertex >= entries) return -1;
    int k = RdI32(map + 4 * vertex);
    return k >= 0 && k < tracks ? k : -1;
}
}

bool C3DAniColor::Init(char* record, int size) { return InitMappedTracks(*this, record, size, kKeyColorSize); }
bool C3DAniTex::Init(char* record, int size) { return InitMappedTracks(*this, record, size, kKeyTexSize); }

// A vertex without a track leaves colour as the caller set it, so the caller has to fill in a
// default first. The texture version below treats uv the same way.
void C3DAniColor::Evaluate(float time, int vertex, int& colour) const {
    int k = MapEntry(m_pTrackMap, m_numMapEntries, m_numTracks, vertex);
    if (k >= 0) m_pTracks[k].EvaluateColor(time, &colour);
}

void C3DAniTex::Evaluate(float time, int vertex, float* uv) const {
    int k = MapEntry(m_pTrackMap, m_numMapEntries, m_numTracks, vertex);
    if (k >= 0) m_pTracks[k].EvaluateTex(time, uv);
}

C3DAniMesh::~C3DAniMesh() {
    delete[] m_pVertexAnims;
    delete m_pColorAni;
    delete m_pTexAni;
}

bool C3DAniMesh::Init(char* record, int size) {
    if (size < 16) return false;
    int count = RdI32(record + 8);
    if (count < 0 || static_cast<int64_t>(count) * 16 > size - 16) return false;
    if (count > 0) m_pVertexAnims = new C3DAniVtx[count];
    int filled = 0;
    return WalkRecords(record, 16, size, [&](uint32_t id, char* c, int sub) {
        // Either record kind takes one vertex slot. With an announced count of 0 no array exists,
        // so such records are skipped, while more records than a non-zero count is an error.
        if (id == kChunkVertexAni || id == kChunkTrack) {
            if (count == 0) return true;
            if (filled >= count) return false;
            m_numVertexAnims = filled + 1;
            return m_pVertexAnims[filled++].Init(c, sub);
        }
        // Only the first colour and the first texture record with a non-zero word at offset 8 are
        // used; later or empty ones are passed over without failing.
        if ((id == kChunkColorAni || id == kChunkTexAni) && sub >= 12 && RdI32(c + 8) != 0) {
            if (id == kChunkColorAni && m_pColorAni == nullptr) {
                m_pColorAni = new C3DAniColor();
                return m_pColorAni->Init(c, sub);
            }
            if (id == kChunkTexAni && m_pTexAni == nullptr) {
                m_pTexAni = new C3DAniTex();
                return m_pTexAni->Init(c, sub);
            }
        }
        return true;
    });
}

// Returns 0 when a track was read, -1 when the record has none and -2 when it is malformed. Only
// the first track counts.
int C3DMaterialAlphaAni::Init(char* record, int size) {
    m_pRecord = record;
    bool found = false;
    bool ok = WalkRecords(record, 16, size, [&](uint32_t id, char* c, int sub) {
        if (id != kChunkTrack || found) return true;
        found = true;
        return m_track.Init(c, sub, kKeyAlphaSize);
    });
    if (!ok) return -2;
    m_bActive = m_bActive || found;
    return found ? 0 : -1;
}

// The keys are read as timed ones whatever the animation's flags say. m_hasPosition records that a
// position record exists, even if it contains no tracks.
bool C3DAniBone::Init(char* record, int size) {
    return WalkRecords(record, kPivotHeadSize, size, [&](uint32_t id, char* c, int sub) {
        if (id == kChunkPosTracks) {
            m_hasPosition = true;
            return ReadTracks(c, sub, m_position, 3, kKeyNormalSize, nullptr);
        }
        if (id == kChunkRotTracks) return ReadTracks(c, sub, m_rotation, 4, kKeyNormalSize, nullptr);
        return true;
    });
}

// ---- model animation ----

C3DResAni::C3DResAni()
    : m_pResHeader(nullptr), m_pPivotChunk(nullptr), m_duration(0.0f), m_numPivots(0), m_numMeshes(0),
      m_pPivots(nullptr), m_pMeshes(nullptr), m_pMaterialAlpha(nullptr), m_pPivotMap(nullptr),
      m_numMaterialAlpha(0), m_numGeomPivots(0) {
    // Numbers start at 1 and go up with each object made, so an animation created at a freed one's
    // address still gets a different number.
    static unsigned s_made = 0;
    m_serial = ++s_made;
}

C3DResAni::~C3DResAni() {
    delete[] m_pPivots;
    delete[] m_pMeshes;
    delete[] m_pPivotMap;
    delete[] m_pMaterialAlpha;
}

int C3DResAni::GetFlags() const { return RdI32(m_pResHeader + kResHdrFlags); }
int C3DResAni::GetSampleRate() const { return RdI32(m_pResHeader + kResHdrSampleRate); }
int C3DResAni::GetDurationMs() const { return RdI32(m_pResHeader + kResHdrDuration); }
// Writes into the block itself. m_duration, the same length in seconds, is computed by Init and is
// not touched here.
void C3DResAni::SetDurationMs(int ms) { WrI32(m_pResHeader + kResHdrDuration, ms); }

namespace {
// The end of a block's chunks: header + its size word, which must lie inside the block.
int ChunksEnd(char const* block, int size) {
    // The stored size covers the header and the chunks after it. It must at least hold the header
    // and end inside the block; -1 reports that it does not.
    int hdr = RdI32(block + kResHeaderOffset + kResHdrSize);
    if (hdr < kResHeaderSize || !Fits(kResHeaderOffset, hdr, size)) return -1;
    return kResHeaderOffset + hdr;
}
}

int C3DResAni::Init(C3DResGeom* geometry) {
    m_pResHeader = m_pBuffer + kResHeaderOffset;
    m_numGeomPivots = geometry->m_numPivots;
    m_numPivots = 0;
    // Blocks of an older version have their flags cleared in memory. This must happen before the
    // chunks are walked, since InitAPivots picks the key size from the flags: such blocks are thus
    // read with timed keys.
    if (RdU32(m_pBuffer + 12) < static_cast<uint32_t>(kVersionNewFlags)) {
        WrU32(m_pResHeader + kResHdrFlags, 0);
    }
    m_duration = static_cast<float>(GetDurationMs()) * 0.001f;
    int end = ChunksEnd(m_pBuffer, m_size);
    if (end < 0) {
        Fail("C3DResAni::Init", "header size outside the block");
        return -1;
    }
    // A second pivot chunk fails the load, because the first leaves m_pPivots set even for a count
    // of 0. Arrays already built when a later chunk fails stay with the object and are freed by
    // its destructor.
    bool ok = WalkRecords(m_pBuffer, kChunksOffset, end, [&](uint32_t id, char* c, int sub) {
        if (id == kChunkAniPivots) return m_pPivots == nullptr && InitAPivots(c, sub);
        if (id == kChunkAniMeshes) return m_pMeshes == nullptr && InitAMeshes(c, sub);
        if (id == kChunkMaterialAnis) return m_pMaterialAlpha == nullptr && InitAMats(c, sub, geometry);
        return true;
    });
    if (!ok) {
        Fail("C3DResAni::Init", "a chunk, record or track breaks its container");
        return -1;
    }
    // Pivot map: geometry pivot i follows the first animated pivot with its id.
    m_pPivotMap = new int[m_numPivots > 0 ? m_numPivots : 1];
    // The map has one entry per animated pivot, not per geometry pivot, so an index must be
    // checked against m_numPivots. Geometry ids 5, 7, 9 against animated ids 5, 9, 7 give 0, 2, 1;
    // an id that is not found, or an index past the geometry's pivots, gives -1.
    for (int i = 0; i < m_numPivots; ++i) {
        m_pPivotMap[i] = -1;
        if (i >= geometry->m_numPivots) continue;
        for (int j = 0; j < m_numPivots; ++j) {
            if (m_pPivots[j].m_id == geometry->m_pPivots[i].m_id) {
                m_pPivotMap[i] = j;
                break;
            }
        }
    }
    // The first pivot is tied to the first animated one whatever their ids.
    if (m_numPivots > 0) m_pPivotMap[0] = 0;
    return 0;
}

bool C3DResAni::InitAPivots(char* chunk, int size) {
    if (size < kChunkHeaderSize) return false;
    int count = RdI32(chunk + 8);
    if (count < 0 || static_cast<int64_t>(count) * kPivotHeadSize > size - kChunkHeaderSize) return false;
    m_pPivotChunk = chunk;
    m_pPivots = new C3DAniPivot[count > 0 ? count : 1];
    // The flag decides how the tracks' bounds are checked, so it must also decide how they are
    // evaluated: sampled tracks by frame, the others by time.
    int keySize = (GetFlags() & kAniFlagSampled) ? kKeySampleSize : kKeyNormalSize;
    int filled = 0;
    bool ok = WalkRecords(chunk, kChunkHeaderSize, size, [&](uint32_t id, char* c, int sub) {
        if (id != kChunkAniPivot) return true;
        if (filled >= count) return false;
        return m_pPivots[filled++].Init(c, sub, keySize);
    });
    // The number of records found replaces the announced count, so the slots left over are not
    // used.
    m_numPivots = filled;
    return ok;
}

bool C3DResAni::InitAMeshes(char* chunk, int size) {
    if (size < kChunkHeaderSize) return false;
    int count = RdI32(chunk + 8);
    if (count < 0 || static_cast<int64_t>(count) * 16 > size - kChunkHeaderSize) return false;
    // An empty list is valid and leaves m_pMeshes null.
    if (count < 1) return true;
    m_pMeshes = new C3DAniMesh[count];
    int filled = 0;
    bool ok = WalkRecords(chunk, kChunkHeaderSize, size, [&](uint32_t id, char* c, int sub) {
        if (id != kChunkAniMesh) return true;
        if (filled >= count) return false;
        return m_pMeshes[filled++].Init(c, sub);
    });
    m_numMeshes = filled;
    return ok;
}

bool C3DResAni::InitAMats(char* chunk, int size, C3DResGeom* geometry) {
    if (geometry->m_numMaterials < 1) return true;
    // One slot per material of the geometry, so a material index leads directly to its alpha
    // animation.
    m_pMaterialAlpha = new C3DMaterialAlphaAni[geometry->m_numMaterials];
    m_numMaterialAlpha = geometry->m_numMaterials;
    return WalkRecords(chunk, kChunkHeaderSize, size, [&](uint32_t id, char* c, int sub) {
        if (id != kChunkMaterialAni) return true;
        if (sub < 16) return false;
        int k = RdI32(c + 12);
        // A record for a material this geometry lacks is skipped, not treated as an error.
        if (k < 0 || k >= m_numMaterialAlpha) return true;
        C3DMaterialAlphaAni& alpha = m_pMaterialAlpha[k];
        return WalkRecords(c, 16, sub, [&](uint32_t sid, char* s, int ssub) {
            // Once a track has been read for a material, further alpha records for it are ignored.
            // A record without a track (-1) is accepted and leaves the slot open for a later one.
            if (sid != kChunkAlphaAni || alpha.m_bActive) return true;
            return alpha.Init(s, ssub) != -2;
        });
    });
}

// ---- camera animation ----

C3DResCamera::C3DResCamera() : m_pResHeader(nullptr), m_pTrackChunk(nullptr), m_pFovChunk(nullptr), m_duration(0.0f) {}

int C3DResCamera::GetDurationMs() const { return RdI32(m_pResHeader + kResHdrDuration); }

int C3DResCamera::Init() {
    m_pResHeader = m_pBuffer + kResHeaderOffset;
    m_duration = static_cast<float>(GetDurationMs()) * 0.001f;
    int end = ChunksEnd(m_pBuffer, m_size);
    if (end < 0) {
        Fail("C3DResCamera::Init", "header size outside the block");
        return -1;
    }
    bool ok = WalkRecords(m_pBuffer, kChunksOffset, end, [&](uint32_t id, char* c, int sub) {
        // The seven tracks are position x, y, z and then rotation x, y, z, w. A second chunk of
        // them fails the load, whereas a repeated field-of-view track replaces the earlier one.
        if (id == kChunkCameraTracks) {
            if (m_pTrackChunk != nullptr) return false;
            m_pTrackChunk = c;
            return ReadTracks(c, sub, m_tracks, 7, kKeyNormalSize, nullptr);
        }
        if (id == kChunkTrack) {
            m_pFovChunk = c;
            return m_fovTrack.Init(c, sub, kKeyNormalSize);
        }
        return true;
    });
    if (!ok) {
        Fail("C3DResCamera::Init", "a chunk or track breaks its container");
        return -1;
    }
    return 0;
}

void C3DResCamera::GetPosition(C3DVector& out, float time) const {
    m_tracks[0].EvaluateNormal(time, &out.x);
    m_tracks[1].EvaluateNormal(time, &out.y);
    m_tracks[2].EvaluateNormal(time, &out.z);
}

// The four components are evaluated independently and not normalized here, so the result may be
// slightly off unit length between keys.
void C3DResCamera::GetRotation(C3DQuat& out, float time) const {
    m_tracks[3].EvaluateNormal(time, &out.x);
    m_tracks[4].EvaluateNormal(time, &out.y);
    m_tracks[5].EvaluateNormal(time, &out.z);
    m_tracks[6].EvaluateNormal(time, &out.w);
}

// A camera without a field-of-view track gives 0, which the caller must be ready to handle.
float C3DResCamera::GetFov(float time) const {
    float fov = 0.0f;
    if (m_pFovChunk != nullptr) m_fovTrack.EvaluateNormal(time, &fov);
    return fov;
}

void C3DResCamera::GetPosition(C3DVector& out, int frame, float fraction) const {
    m_tracks[0].EvaluateFloat(frame, fraction, &out.x);
    m_tracks[1].EvaluateFloat(frame, fraction, &out.y);
    m_tracks[2].EvaluateFloat(frame, fraction, &out.z);
}

void C3DResCamera::GetRotation(C3DQuat& out, int frame, float fraction) const {
    m_tracks[3].EvaluateFloat(frame, fraction, &out.x);
    m_tracks[4].EvaluateFloat(frame, fraction, &out.y);
    m_tracks[5].EvaluateFloat(frame, fraction, &out.z);
    m_tracks[6].EvaluateFloat(frame, fraction, &out.w);
}

float C3DResCamera::GetFov(int frame, float fraction) const {
    float fov = 0.0f;
    if (m_pFovChunk != nullptr) m_fovTrack.EvaluateFloat(frame, fraction, &fov);
    return fov;
}
