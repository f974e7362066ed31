/*
 * Plays animations on a render object. The player holds a table of animations it does not own and
 * a single channel, which keeps the clock and does the work. Each frame, SetNextFrame moves the
 * clock, Apply1 turns the tracks into pivot matrices, and Apply2 uses those matrices to skin the
 * meshes and then animates texture coordinates, colours and material alpha, so Apply1 must come
 * first. Channels showing the same animation at the same time share work through a static table of
 * pose sources.
 */
#include "engine/C3DAniPlayer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/C3DFormat.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DResAni.h"
#include "engine/C3DResource.h"

using namespace C3DFormat;

// ---- channel ----

namespace {
// The channels that last made a pose, by animation and time: a channel with the same ones
// copies the local pivots instead of evaluating every track again. The slot is found from
// the animation's serial, not its address: which poses share a slot (and so how much is
// evaluated again) is the same in every run and build.
const int kPoseSources = 64;
// Plain pointers, not owned. The channel's destructor has to take itself out, or PoseSource would
// read a dead object.
C3DAniChannel const* s_poseSources[kPoseSources];

int PoseSlot(C3DResAni const* anim, float t) {
    uint32_t bits;
    // The bits of the time are hashed, matching the bitwise comparison in PoseSource.
    std::memcpy(&bits, &t, sizeof bits);
    uint64_t const key = uint64_t{anim->m_serial} * 0x9E3779B97F4A7C15ull ^ bits * 0xC2B2AE3D27D4EB4Full;
    // The upper half of the product is used, where the multiplications have mixed the bits best;
    // the remainder gives a slot from 0 to 63.
    return static_cast<int>((key >> 32) % kPoseSources);
}
}

// Starts stopped, so the player skips the channel until SetAnim gives it something to play.
C3DAniChannel::C3DAniChannel(int number, C3DRenderObject* owner)
    : m_pOwner(owner), m_pAnim(nullptr), m_number(number), m_time(0.0f), m_flags(0), m_playing(0), m_reachedEnd(1) {}

C3DAniChannel::~C3DAniChannel() {
    for (C3DAniChannel const*& source : s_poseSources) {
        if (source == this) source = nullptr;
    }
}

// Starts from time 0 and forgets the kept pose, so the next Apply1 builds the matrices anew. A
// null animation is allowed: its length is 0 and both Apply passes return early.
void C3DAniChannel::SetAnim(C3DResAni* anim, int flags) {
    m_pAnim = anim;
    m_flags = flags;
    m_time = 0.0f;
    m_posed = false;
    m_playing = 1;
    m_reachedEnd = 0;
}

float C3DAniChannel::GetAniLength() const { return m_pAnim != nullptr ? m_pAnim->m_duration : 0.0f; }
// The end begins at 90 percent: an animation of 2 seconds counts as at its end after 1.8.
bool C3DAniChannel::IsPlayAtEnd() const { return m_time > 0.9f * GetAniLength(); }
bool C3DAniChannel::IsPlayAtHalf() const { return m_time > 0.5f * GetAniLength(); }

// Multiplies the current local matrix of pivot 0 into the object matrix, so movement made by the
// root during one cycle is kept when the next begins. Restricted to channel number 1.
void C3DAniChannel::FoldRoot() {
    if (m_number == 1 && m_pOwner != nullptr && m_pOwner->m_pLocal != nullptr) {
        m_pOwner->m_objectMatrix.Mul43(m_pOwner->m_objectMatrix, m_pOwner->m_pLocal[0]);
    }
}

void C3DAniChannel::SetNextFrame(float dt) {
    if (m_playing == 0) return;
    // The mark tells about this step alone, so it is cleared before the clock moves.
    m_reachedEnd = 0;
    m_time += dt;
    float length = GetAniLength();
    if (m_flags & kFlagLoop) {
        if (!(length > 0.0f)) {
            // A looping animation without length would never leave the wrap loop.
            if (m_time > 0.0f) m_reachedEnd = 1;
            m_time = 0.0f;
            return;
        }
        int wraps = 0;
        // Exactly at the length the last moment is still shown. With length 2, a time of 1.9 and a
        // step of 0.3, the clock goes to 2.2, wraps once and continues at 0.2.
        while (m_time > length) {
            m_time -= length;
            FoldRoot();
            m_reachedEnd = 1;
            if (++wraps == kMaxWrapsPerStep && m_time > length) {
                // A step of many lengths (a restored clock) keeps its phase without
                // folding the root once per cycle.
                m_time = std::fmod(m_time, length);
            }
        }
    } else if (m_time > length) {
        m_time = length;
        FoldRoot();
        m_reachedEnd = 1;
        // Without the stay flag the channel stops. The player then skips its Apply calls, and the
        // object keeps the matrices of the last applied pose.
        if ((m_flags & kFlagStayAtEnd) == 0) m_playing = 0;
    }
}

void C3DAniChannel::HalfMarkRule() {
    // The 0.5 is compared with the clock itself, not with a share of the length as in
    // IsPlayAtHalf.
    if ((m_flags & (kFlagHalfMark | kFlagObjectLoop)) != 0 && m_time > 0.5f) m_flags &= ~kFlagHalfMark;
}

// Reverse play mirrors the time just for evaluation: length 2 and clock 0.5 read the tracks at
// 1.5. The clock still runs forward, so the end tests need no special case.
float C3DAniChannel::EvalTime() const { return (m_flags & kFlagReverse) ? GetAniLength() - m_time : m_time; }

namespace {
// The local transform of geometry pivot i at time t, as the pose pass computes it.
void PivotAt(C3DResAni const* anim, C3DResGeom* geom, int i, float t, C3DMatrix44& out) {
    // The map leads from a geometry pivot to its track. A pivot beyond the map or with a negative
    // entry has no track and takes its rest transform from the geometry.
    int k = i < anim->m_numPivots ? anim->m_pPivotMap[i] : -1;
    if (k < 0) {
        geom->m_pPivots[i].MakeMatrix(out);
        return;
    }
    int s = k < geom->m_numPivots ? geom->m_pPivots[k].m_scaleSign : 1;
    if (anim->GetFlags() & kAniFlagSampled) {
        // Sampled tracks take a frame and a fraction to blend with: 30 samples a second at t =
        // 0.35 give 10.5, so frame 10 and fraction 0.5.
        float f = static_cast<float>(anim->GetSampleRate()) * t;
        int frame = TruncInt(f);
        anim->m_pPivots[k].MakeMatrixKFSMP(out, frame, f - static_cast<float>(frame), s);
    } else {
        anim->m_pPivots[k].MakeMatrixKFNormal(out, t, s);
    }
}
}

// True when the matrices already in the owner came from these same inputs. The edit counter
// catches geometry changed behind an unchanged pointer, and a new bone pose buffer counts as a
// change because it has yet to be filled.
bool C3DAniChannel::SamePose(float t, int n, C3DExtraTransform const* extra, int count) const {
    C3DRenderObject const* o = m_pOwner;
    if (!m_posed || m_posedAnim != m_pAnim || m_posedGeometry != o->m_pGeometry || m_posedBonePose != o->m_pBonePose ||
        m_posedPivotEdits != o->m_pGeometry->m_pivotEdits || m_posedPivots != n || std::memcmp(&m_posedTime, &t, sizeof t) != 0) {
        return false;
    }
    // A null list means no extra transforms whatever count says; KeepPose and Apply1 treat it the
    // same way.
    if (extra == nullptr) count = 0;
    if (count != m_posedExtraCount) return false;
    for (int r = 0; r < count; ++r) {
        if (extra[r].pivot != m_posedExtras[r].pivot ||
            std::memcmp(extra[r].matrix.m, m_posedExtras[r].matrix.m, sizeof extra[r].matrix.m) != 0) {
            return false;
        }
    }
    return true;
}

// Records the inputs of the pose for SamePose and PoseSource. With more extra transforms than the
// array holds, the pose is marked as not kept, so it is evaluated again next time and not lent to
// other channels.
void C3DAniChannel::KeepPose(float t, int n, C3DExtraTransform const* extra, int count) {
    if (extra == nullptr) count = 0;
    m_posed = count <= kMaxPosedExtras;
    if (!m_posed) return;
    m_posedAnim = m_pAnim;
    m_posedGeometry = m_pOwner->m_pGeometry;
    m_posedBonePose = m_pOwner->m_pBonePose;
    m_posedPivotEdits = m_pOwner->m_pGeometry->m_pivotEdits;
    m_posedPivots = n;
    m_posedTime = t;
    m_posedExtraCount = count;
    for (int r = 0; r < count; ++r) m_posedExtras[r] = extra[r];
}

// A slot is just a hint, since different poses can hash to it, so all the inputs are compared
// before use. The bone pose buffer is left out because the local matrices alone are copied.
C3DAniChannel const* C3DAniChannel::PoseSource(float t, int n) const {
    C3DAniChannel const* c = s_poseSources[PoseSlot(m_pAnim, t)];
    if (c == nullptr || c == this || !c->m_posed || c->m_posedAnim != m_pAnim || c->m_posedPivots != n ||
        c->m_posedGeometry != m_pOwner->m_pGeometry || c->m_posedPivotEdits != m_pOwner->m_pGeometry->m_pivotEdits ||
        std::memcmp(&c->m_posedTime, &t, sizeof t) != 0 || c->m_pOwner == nullptr || c->m_pOwner->m_pLocal == nullptr) {
        return nullptr;
    }
    return c;
}

// Fills the owner's local matrices by the cheapest route open, applies the extra transforms, then
// chains them down the hierarchy into m_pAnimated.
void C3DAniChannel::Apply1(C3DExtraTransform const* extra, int count) {
    C3DRenderObject* o = m_pOwner;
    if (m_pAnim == nullptr || o == nullptr || o->m_pLocal == nullptr) return;
    HalfMarkRule();
    float t = EvalTime();
    C3DResGeom* geom = o->m_pGeometry;
    // The smaller count keeps both the animation's and the object's arrays in bounds.
    int n = m_pAnim->m_numPivots < o->m_numPivots ? m_pAnim->m_numPivots : o->m_numPivots;
    // The matrices are a function of these inputs alone: the same ones give the same pose.
    if (SamePose(t, n, extra, count)) return;
    if (C3DAniChannel const* source = PoseSource(t, n)) {
        // The source's pivots as the tracks make them, but for those its extra transforms
        // turned, made again here.
        std::memcpy(static_cast<void*>(o->m_pLocal), source->m_pOwner->m_pLocal, sizeof(C3DMatrix44) * n);
        for (int r = 0; r < source->m_posedExtraCount; ++r) {
            int const p = source->m_posedExtras[r].pivot;
            // The copied matrix still carries the source's extra transform, so it is rebuilt from
            // the track. This channel's own extras follow further down.
            if (p >= 0 && p < n) PivotAt(m_pAnim, geom, p, t, o->m_pLocal[p]);
        }
    } else if (m_pAnim->GetFlags() & kAniFlagSampled) {
        // PivotAt for every pivot, the frame and its fraction found once.
        C3DResAni const* anim = m_pAnim;
        float const f = static_cast<float>(anim->GetSampleRate()) * t;
        int const frame = TruncInt(f);
        float const fraction = f - static_cast<float>(frame);
        int const mapped = anim->m_numPivots;
        for (int i = 0; i < n; ++i) {
            int const k = i < mapped ? anim->m_pPivotMap[i] : -1;
            if (k < 0) {
                geom->m_pPivots[i].MakeMatrix(o->m_pLocal[i]);
                continue;
            }
            int const s = k < geom->m_numPivots ? geom->m_pPivots[k].m_scaleSign : 1;
            anim->m_pPivots[k].MakeMatrixKFSMP(o->m_pLocal[i], frame, fraction, s);
        }
    } else {
        for (int i = 0; i < n; ++i) PivotAt(m_pAnim, geom, i, t, o->m_pLocal[i]);
    }
    KeepPose(t, n, extra, count);
    // KeepPose must have run first, as it sets m_posed. The newest channel replaces whichever one
    // held the slot.
    if (m_posed) s_poseSources[PoseSlot(m_pAnim, t)] = this;
    for (int r = 0; extra != nullptr && r < count; ++r) {
        int p = extra[r].pivot;
        if (p >= 0 && p < o->m_numPivots) o->m_pLocal[p].PreMul43(extra[r].matrix);
    }
    // C3DRenderObject::IsBone, read here without a call a pivot.
    auto bone = [&](int p) {
        return p >= 0 && p < o->m_numPivots && (geom->m_pPivots[p].m_flags & kPivotBone) != 0;
    };
    // The order has to list parents before children, because a child reads its parent's finished
    // matrix.
    for (int k = 0; k < n; ++k) {
        int p = geom->m_pPivotOrder[k];
        int q = geom->m_pPivots[p].m_parent;
        // Children of pivot 0 do not inherit its matrix, which FoldRoot moves into the object
        // matrix instead. A bone chains only to another bone; other pivots chain to any parent
        // above 0.
        bool chain = q > 0 && (!bone(p) || bone(q));
        if (chain) {
            o->m_pAnimated[p].Mul43(o->m_pAnimated[q], o->m_pLocal[p]);
        } else {
            o->m_pAnimated[p] = o->m_pLocal[p];
        }
    }
    // A separate pass, because multiplying in the bone's geometry matrix during the loop above
    // would pass it on to the children. The bone pose is copied before that step and holds the
    // plain chained matrix.
    for (int i = 0; i < n; ++i) {
        if (!bone(i)) continue;
        if (o->m_pBonePose != nullptr) o->m_pBonePose[i] = o->m_pAnimated[i];
        o->m_pAnimated[i].PreMul43(geom->m_pPivots[i].m_matrix);
    }
}

// Writes into the render meshes' vertex arrays. Skinning comes first and reads the matrices Apply1
// left; the vertex animations then run if the animation has any.
void C3DAniChannel::Apply2() {
    C3DRenderObject* o = m_pOwner;
    if (m_pAnim == nullptr || o == nullptr || o->m_pMeshes == nullptr) return;
    HalfMarkRule();
    float t = EvalTime();
    if (o->m_bHasSkinning) {
        for (int i = 0; i < o->m_numMeshes; ++i) {
            C3DRenderMesh& rm = o->m_pMeshes[i];
            C3DMesh* mesh = rm.m_pMesh;
            if (o->m_pHidden[i] != 0 || !mesh->IsSkinned() || rm.m_pBlendMatrices == nullptr ||
                rm.m_ppVertexLists == nullptr || mesh->m_pVertices == nullptr) {
                continue;
            }
            rm.ComputeMeshMtx(o->m_pAnimated, o->m_numPivots);
            // m_ppVertexLists is one flat array of runs, one run per position, each closed by a
            // null. With a, b, null, c, null, position 0 starts at entry 0 and position 1 at entry
            // 3.
            int list = 0, nextBlend = 0, nextSkin = 0;
            for (int p = 0; p < rm.m_numPositions; ++p) {
                // A position with an empty run uses up neither a skin index nor a blend matrix, so
                // the counters follow the used positions and not p.
                if (rm.m_ppVertexLists[list] != nullptr) {
                    int e;
                    if (mesh->m_pSkinIndices != nullptr) {
                        // When the index table runs out, -1 leaves the position unwritten instead
                        // of reading past its end.
                        e = nextSkin < mesh->m_numSkinIndices ? mesh->GetSkinIndex(nextSkin) : -1;
                        ++nextSkin;
                    } else {
                        e = nextBlend++;
                    }
                    if (e >= 0 && e < mesh->m_numBones) {
                        C3DVector out;
                        rm.m_pBlendMatrices[e].Mul(mesh->GetVertex(p), out);
                        rm.WritePosition(list, out);
                    }
                }
                while (rm.m_ppVertexLists[list] != nullptr) ++list;
                // Steps over the closing null to the next run.
                ++list;
            }
        }
    }
    if ((m_pAnim->GetFlags() & kAniFlagVertexMask) == 0) return;
    for (int m = 0; m < m_pAnim->m_numMeshes && m < o->m_numMeshes; ++m) {
        C3DAniMesh& am = m_pAnim->m_pMeshes[m];
        C3DRenderMesh& rm = o->m_pMeshes[m];
        if (rm.m_pArray == nullptr) continue;
        if (am.m_pTexAni != nullptr) {
            for (int j = 0; j < rm.m_numVertices; ++j) {
                unsigned char* v = rm.GetVertex(j);
                // A vertex keeps its texture coordinates as floats at bytes 12 and 16 and its
                // colour at byte 20. The present values go in, so Evaluate starts from them.
                float uv[2] = {RdF32(v + 12), RdF32(v + 16)};
                am.m_pTexAni->Evaluate(t, j, uv);
                WrF32(v + 12, uv[0]);
                WrF32(v + 16, uv[1]);
            }
        }
        if (am.m_pColorAni != nullptr && rm.HasColors()) {
            for (int j = 0; j < rm.m_numVertices; ++j) {
                unsigned char* v = rm.GetVertex(j);
                int c = static_cast<int>(RdU32(v + 20));
                am.m_pColorAni->Evaluate(t, j, c);
                WrU32(v + 20, static_cast<uint32_t>(c));
            }
        }
        if (m_pAnim->m_pMaterialAlpha == nullptr || !rm.HasColors()) continue;
        C3DMesh* mesh = rm.m_pMesh;
        for (int pi = 0; pi < mesh->m_numPrimitives; ++pi) {
            C3DPrimitive& prim = mesh->m_pPrimitives[pi];
            int k = prim.m_material;
            // Primitives without a material, or whose material has no active alpha track, keep
            // their colours.
            if (k < 0 || k >= m_pAnim->m_numMaterialAlpha || !m_pAnim->m_pMaterialAlpha[k].m_bActive) continue;
            float a = 0.0f;
            m_pAnim->m_pMaterialAlpha[k].Evaluate(t, a);
            for (int x = 0; x < prim.m_numIndices; ++x) {
                // Indices are 16 bits wide, two bytes each; those beyond the vertex array are
                // passed over.
                int vi = RdU16(prim.m_pIndices + 2 * x);
                if (vi >= rm.m_numVertices) continue;
                unsigned char* v = rm.GetVertex(vi);
                // The source is the resource colour (the array's when the resource dropped
                // it), through the colour animation when there is one, so a vertex listed
                // several times, or drawn in several frames, is scaled once.
                unsigned int c = mesh->m_pColors != nullptr && vi < mesh->m_numColors ? mesh->GetColor(vi) : RdU32(v + 20);
                unsigned int alpha;
                if (am.m_pColorAni != nullptr) {
                    int animated = static_cast<int>(c);
                    am.m_pColorAni->Evaluate(t, vi, animated);
                    c = static_cast<unsigned int>(animated);
                    // Truncates, where the branch without a colour animation rounds: 255 at 0.5
                    // gives 127 here and 128 there.
                    alpha = static_cast<unsigned int>(TruncInt(static_cast<float>(c >> 24) * a)) & 255u;
                } else {
                    alpha = static_cast<unsigned int>(TruncInt(static_cast<float>(c >> 24) * a + 0.5f)) & 255u;
                }
                WrU32(v + 20, (c & 0x00FFFFFFu) | (alpha << 24));
            }
        }
    }
}

// Finds the translation of one pivot at any time without touching the clock or the pose. It is the
// pivot's own local transform, with no parents applied. With bad arguments out is left as it was.
void C3DAniChannel::UpdatePosition(int pivot, float time, C3DVector& out) const {
    if (m_pAnim == nullptr || m_pOwner == nullptr || pivot < 0 || pivot >= m_pOwner->m_numPivots) return;
    float t = (m_flags & kFlagReverse) ? GetAniLength() - time : time;
    C3DMatrix44 m;
    PivotAt(m_pAnim, m_pOwner->m_pGeometry, pivot, t, m);
    m.GetTranslationOnly(out);
}

// ---- player ----

C3DAniPlayer::C3DAniPlayer(C3DRenderObject* owner)
    : m_pOwner(owner), m_pAnims(nullptr), m_numAnims(0), m_channel(1, owner), m_pOwner2(owner) {}

C3DAniPlayer::~C3DAniPlayer() {
    delete[] m_pAnims;
}

int C3DAniPlayer::Init(int count, int) {
    // Frees the table, not the animations in it. The channel goes on with the animation it already
    // has until SetAnim.
    delete[] m_pAnims;
    m_numAnims = count > 0 ? count : 0;
    // The brackets zero the entries, so a slot that was not filled reads as null.
    m_pAnims = new C3DResAni*[m_numAnims > 0 ? m_numAnims : 1]();
    return 0;
}

int C3DAniPlayer::AddAni(C3DResAni* anim, int index, int) {
    if (index < 0 || index >= m_numAnims) return -1;
    // Replacing an entry does not change what is playing; the channel picks it up at the next
    // SetAnim.
    m_pAnims[index] = anim;
    return 0;
}

void C3DAniPlayer::SetAnim(int index, int, int flags) {
    if (m_pOwner != nullptr && m_pOwner->m_pLocal != nullptr) {
        // Folds the root movement of the present pose into the object matrix first, so the new
        // animation carries on from where the old one left the object.
        m_pOwner->m_objectMatrix.Mul43(m_pOwner->m_objectMatrix, m_pOwner->m_pLocal[0]);
    }
    if (index >= 0 && index < m_numAnims) m_channel.SetAnim(m_pAnims[index], flags);
}

int C3DAniPlayer::SetNextFrame(float seconds) {
    if (m_channel.m_playing != 0) m_channel.SetNextFrame(seconds);
    return 0;
}

void C3DAniPlayer::Apply1(C3DExtraTransform const* extra, int count) {
    if (m_channel.m_playing != 0) m_channel.Apply1(extra, count);
}

void C3DAniPlayer::Apply2() {
    if (m_channel.m_playing != 0) m_channel.Apply2();
}

// Both passes in the order they need. Callers using Apply1 and Apply2 apart can change m_pAnimated
// in between, and the skinning will follow.
void C3DAniPlayer::Apply(C3DExtraTransform const* extra, int count) {
    if (m_channel.m_playing != 0) {
        m_channel.Apply1(extra, count);
        m_channel.Apply2();
    }
}
