#include "tools/datakit/SampleSoldier.h"

#include <cmath>
#include <functional>

#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleModels.h"

namespace datakit {
namespace sample {

namespace c3d = datakit::c3d;

namespace {

const float kPi = 3.14159265f;
const uint32_t kSampledFlag = 0x1000000;
const int kRate = 20;  // samples per second

// Materials of the figures, in the order of their material lists.
enum Material { kCloth, kSkinMat, kMetal, kLeather, kHelmet, kMaterials };

std::vector<c3d::Material> Materials(int uniform) {
    std::vector<c3d::Material> m(kMaterials);
    m[kCloth] = Skin(uniform == 0 ? kOliveClothTexture : uniform == 1 ? kGreyClothTexture : kFieldClothTexture);
    m[kSkinMat] = Skin(kFaceTexture);
    m[kMetal] = Skin(kGunMetalTexture);
    m[kLeather] = Skin(kLeatherTexture);
    m[kHelmet] = Skin(uniform == 0 ? kOliveHelmetTexture : kGreyHelmetTexture);
    if (uniform == 2) {
        // The cloths the levels swap in, listed so that loading the model requests them; no
        // face is drawn with them until a swap.
        m.push_back(Skin(kLevel1FieldClothTexture));
        m.push_back(Skin(kSouthFieldClothTexture));
    }
    return m;
}

// A box on a pivot in one material; the vertex colours only shade the faces.
c3d::Mesh Part(int pivot, float cx, float cy, float cz, float hx, float hy, float hz, int material, int tone = 255) {
    c3d::Mesh m = Box(pivot, cx, cy, cz, hx, hy, hz, Rgba(tone, tone, tone));
    for (c3d::Primitive& p : m.primitives) p.material = material;
    return m;
}

// The figure is laid out below facing +x, then turned a quarter to face -y: the way every
// actor model faces, its draw turning it by the actor's yaw + 90 onto its heading.
void TurnToFront(float& x, float& y) {
    float was = x;
    x = y;
    y = -was;
}

std::vector<c3d::Pivot> BodyPivots() {
    std::vector<c3d::Pivot> p(kBodyPivots);
    for (int i = 0; i < kBodyPivots; ++i) p[i] = At(0, 4000 + i, 0, 0, static_cast<float>(i));
    p[kPivotRoot] = At(-1, 4000, 0, 0, 0);
    p[kPivotHips] = At(kPivotRoot, 4001, 0, 0, 95);
    p[kPivotLeftLeg] = At(kPivotHips, 4002, 0, 11, 0);
    p[kPivotRightLeg] = At(kPivotHips, 4003, 0, -11, 0);
    p[kPivotChest] = At(kPivotHips, 4004, 0, 0, 8);
    p[kPivotLeftShoulder] = At(kPivotChest, 4005, 0, 23, 48);
    p[kPivotRightShoulder] = At(kPivotChest, 4006, 0, -23, 48);
    p[kPivotNeck] = At(kPivotChest, 4007, 0, 0, 56);
    p[kPivotHead] = At(kPivotNeck, 4008, 0, 0, 4);
    p[kPivotHand] = At(kPivotChest, 4000 + kPivotHand, 16, -8, 22);
    for (c3d::Pivot& q : p) TurnToFront(q.position[0], q.position[1]);
    return p;
}

// The rifle along +x on its pivot, held at the chest.
void AddRifle(std::vector<c3d::Mesh>& meshes, int pivot, int detail) {
    meshes.push_back(Part(pivot, 16, 0, 0, 30, 2.5f, 3.5f, kMetal));
    if (detail < 2) meshes.push_back(Part(pivot, -16, 0, -3, 9, 3, 6, kLeather));
    if (detail == 0) meshes.push_back(Part(pivot, 10, 0, -8, 3, 2, 5, kMetal));
}

// A parameter of animation time, as samples at the sample rate, one spare at the end.
c3d::Track Sampled(int durationMs, std::function<float(float)> const& value) {
    c3d::Track t;
    int n = durationMs * kRate / 1000 + 2;
    for (int i = 0; i < n; ++i) t.samples.push_back(value(static_cast<float>(i) / kRate));
    return t;
}

// The motion of one pivot: an offset from its rest position and a rotation (degrees)
// about one axis (0 x, 1 y, 2 z), both functions of time in seconds.
struct Motion {
    int pivot;
    int axis;
    std::function<float(float)> angle;
    std::function<float(float)> dz;
};

c3d::AniPivot Pose(c3d::Pivot const& rest, Motion const* m, int durationMs) {
    c3d::AniPivot a;
    a.id = rest.id;
    a.flags = 3;
    float x = rest.position[0], y = rest.position[1], z = rest.position[2];
    a.position = {Sampled(durationMs, [=](float) { return x; }), Sampled(durationMs, [=](float) { return y; }),
                  Sampled(durationMs, [=](float t) { return z + (m != nullptr && m->dz ? m->dz(t) : 0.0f); })};
    auto half = [=](float t) { return (m != nullptr && m->angle ? m->angle(t) : 0.0f) * kPi / 360.0f; };
    int axis = m != nullptr ? m->axis : 2;
    for (int c = 0; c < 3; ++c) {
        a.rotation.push_back(c == axis ? Sampled(durationMs, [=](float t) { return std::sin(half(t)); })
                                       : Sampled(durationMs, [](float) { return 0.0f; }));
    }
    a.rotation.push_back(Sampled(durationMs, [=](float t) { return std::cos(half(t)); }));
    return a;
}

// Motions of the figure laid out facing +x, for the figure turned to face -y: a turn about x
// becomes the opposite turn about y, a turn about y the same turn about x.
std::vector<Motion> TurnToFront(std::vector<Motion> motions) {
    for (Motion& m : motions) {
        if (m.axis == 2) continue;
        if (m.axis == 0 && m.angle) {
            std::function<float(float)> a = m.angle;
            m.angle = [a](float t) { return -a(t); };
        }
        m.axis = 1 - m.axis;
    }
    return motions;
}

Bytes Animate(std::vector<c3d::Pivot> const& pivots, int durationMs, std::vector<Motion> const& motions) {
    c3d::Animation a;
    a.durationMs = durationMs;
    a.sampleRate = kRate;
    a.flags = kSampledFlag;
    for (size_t i = 0; i < pivots.size(); ++i) {
        Motion const* m = nullptr;
        for (Motion const& candidate : motions) {
            if (candidate.pivot == static_cast<int>(i)) m = &candidate;
        }
        a.pivots.push_back(Pose(pivots[i], m, durationMs));
    }
    return c3d::AnimationBlock(a);
}

// A wave of period p seconds and amplitude a degrees, shifted by phase (turns).
std::function<float(float)> Wave(float a, float p, float phase = 0.0f) {
    return [=](float t) { return a * std::sin(2.0f * kPi * (t / p + phase)); };
}
std::function<float(float)> Hold(float a) {
    return [=](float) { return a; };
}
// From a0 to a1 over [t0, t1] seconds, smoothed, held outside.
std::function<float(float)> Ease(float a0, float a1, float t0, float t1) {
    return [=](float t) {
        float u = t <= t0 ? 0.0f : (t >= t1 ? 1.0f : (t - t0) / (t1 - t0));
        u = u * u * (3.0f - 2.0f * u);
        return a0 + (a1 - a0) * u;
    };
}

Bytes Body(std::vector<c3d::Pivot> const& pivots, int durationMs, std::vector<Motion> const& motions) {
    return Animate(pivots, durationMs, TurnToFront(motions));
}

// Laid out facing +x: rotations about y tip a limb forward (negative) or back (positive) in the walking
// direction +x; about x they lift it sideways.
Bytes BodyAnimation(int anim) {
    using namespace sampleactors;
    std::vector<c3d::Pivot> const p = BodyPivots();
    switch (anim) {
    case kIdle:
        return Body(p, 2000, {{kPivotChest, 1, Wave(2, 2), nullptr},
                                 {kPivotHead, 2, Wave(8, 2, 0.25f), nullptr},
                                 {kPivotHips, 1, nullptr, Wave(1, 2)}});
    case kWalk:
        return Body(p, 1000, {{kPivotLeftLeg, 1, Wave(28, 1), nullptr},
                                 {kPivotRightLeg, 1, Wave(28, 1, 0.5f), nullptr},
                                 {kPivotLeftShoulder, 1, Wave(22, 1, 0.5f), nullptr},
                                 {kPivotChest, 2, Wave(5, 1), nullptr},
                                 {kPivotHips, 1, nullptr, [](float t) { return 3.0f * std::fabs(std::sin(2.0f * kPi * t)); }}});
    case kVault:
        return Body(p, 800, {{kPivotHips, 1, Ease(0, -40, 0, 0.4f), [](float t) { return 40.0f * std::sin(kPi * t / 0.8f); }},
                                {kPivotLeftLeg, 1, Ease(0, -60, 0, 0.4f), nullptr},
                                {kPivotRightLeg, 1, Ease(-60, 0, 0.4f, 0.8f), nullptr}});
    case kDeath:
        return Body(p, 900, {{kPivotHips, 1, Ease(0, 85, 0.1f, 0.8f), Ease(0, -80, 0.1f, 0.8f)},
                                {kPivotLeftShoulder, 0, Ease(0, -70, 0, 0.5f), nullptr},
                                {kPivotRightShoulder, 0, Ease(0, 70, 0, 0.5f), nullptr},
                                {kPivotHead, 1, Ease(0, 30, 0.3f, 0.9f), nullptr}});
    case kDead:
        return Body(p, 1000, {{kPivotHips, 1, Hold(85), Hold(-80)},
                                 {kPivotLeftShoulder, 0, Hold(-70), nullptr},
                                 {kPivotRightShoulder, 0, Hold(70), nullptr},
                                 {kPivotHead, 1, Hold(30), nullptr}});
    case kReload:
        return Body(p, 1500, {{kPivotHand, 1, [](float t) { return 35.0f * std::sin(kPi * t / 1.5f); }, nullptr},
                                 {kPivotLeftShoulder, 1, [](float t) { return -50.0f * std::sin(kPi * t / 1.5f); }, nullptr},
                                 {kPivotHead, 1, Hold(15), nullptr}});
    case kHurt:
        return Body(p, 500, {{kPivotChest, 1, [](float t) { return 20.0f * std::sin(kPi * t / 0.5f); }, nullptr},
                                {kPivotHead, 1, [](float t) { return 25.0f * std::sin(kPi * t / 0.5f); }, nullptr}});
    case kLowCover:
    case kCrouch:
        return Body(p, 2000, {{kPivotHips, 1, Hold(-10), Hold(-40)},
                                 {kPivotLeftLeg, 1, Hold(-80), nullptr},
                                 {kPivotRightLeg, 1, Hold(-20), nullptr},
                                 {kPivotChest, 1, Wave(2, 2, 0.0f), nullptr}});
    case kHighCover:
        return Body(p, 2000, {{kPivotChest, 2, Hold(-30), nullptr}, {kPivotHead, 2, Wave(15, 2), nullptr}});
    case kGrenade:
        return Body(p, 1000, {{kPivotLeftShoulder, 1, Ease(0, 160, 0, 0.5f), nullptr},
                                 {kPivotChest, 1, Ease(15, -20, 0.4f, 0.7f), nullptr}});
    case kMountedGun:
        return Body(p, 1000, {{kPivotChest, 1, Hold(-15), nullptr}, {kPivotLeftShoulder, 1, Hold(-60), nullptr}});
    case kParachute:
        return Body(p, 2000, {{kPivotLeftShoulder, 0, Hold(-150), nullptr},
                                 {kPivotRightShoulder, 0, Hold(150), nullptr},
                                 {kPivotLeftLeg, 1, Wave(10, 2), nullptr},
                                 {kPivotRightLeg, 1, Wave(10, 2, 0.5f), nullptr}});
    case kMelee:
        return Body(p, 700, {{kPivotHand, 1, [](float t) { return -45.0f * std::sin(kPi * t / 0.7f); }, nullptr},
                                {kPivotChest, 1, [](float t) { return -20.0f * std::sin(kPi * t / 0.7f); }, nullptr}});
    default:
        return Body(p, 1000, {});
    }
}

std::vector<c3d::Pivot> ArmsPivots() {
    return {At(-1, 5000, 0, 0, 0), At(0, 5001, 0, 0, 0), At(1, 5002, 0, -14, -12), At(1, 5003, 0, 14, -14)};
}

Bytes ArmsAnimation(bool firing) {
    std::vector<c3d::Pivot> const p = ArmsPivots();
    if (firing) {
        // A short kick back and up, then settling.
        return Animate(p, 200, {{1, 1, [](float t) { return 6.0f * std::exp(-t * 20.0f); }, [](float t) { return 2.0f * std::exp(-t * 20.0f); }}});
    }
    return Animate(p, 2000, {{1, 1, Wave(1.5f, 2), Wave(0.8f, 2, 0.25f)}});
}

// Mesh b appended to mesh a, both on the same pivot; b's primitives keep their materials.
void Append(c3d::Mesh& a, c3d::Mesh const& b) {
    uint32_t const positions = static_cast<uint32_t>(a.positions.size() / 3);
    uint32_t const vertices = static_cast<uint32_t>(a.indices.size());
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    for (uint32_t i : b.indices) a.indices.push_back(i + positions);
    a.uvs.insert(a.uvs.end(), b.uvs.begin(), b.uvs.end());
    a.colors.insert(a.colors.end(), b.colors.begin(), b.colors.end());
    for (c3d::Primitive p : b.primitives) {
        for (uint32_t& i : p.indices) i += vertices;
        a.primitives.push_back(p);
    }
}

}  // namespace

Bytes TrooperGeometry(int detail, int uniform) {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[2] = 90;
    g.sphere[3] = 100;
    g.materials = Materials(uniform);
    g.pivots = BodyPivots();
    // The infantry mesh layout the game relies on: mesh 0 the body, meshes 1 to 9 the carried
    // weapons (a weapon shows its one mesh, the others stay hidden; every gun of the weapon
    // table uses mesh 3), meshes 10 to 16 the gear the soldier's variant shows or hides (all
    // on the back and of the uniform's cloth, so the views keep their colours), from 17 on
    // the rest.
    c3d::Mesh chest = Part(kPivotChest, 0, 0, 28, 11, 21, 26, kCloth);
    std::vector<c3d::Mesh> rest;
    for (int leg : {kPivotLeftLeg, kPivotRightLeg}) {
        rest.push_back(Part(leg, 0, 0, -44, 8, 8, 44, kCloth, 200));  // trousers a shade darker
        if (detail < 2) rest.push_back(Part(leg, 4, 0, -89, 11, 8, 5, kLeather, 120));
    }
    rest.push_back(Part(kPivotHips, 0, 0, 2, 10, 19, 8, kCloth, 200));
    if (detail == 0) {
        rest.push_back(Part(kPivotChest, 0, 0, 3, 12, 22, 3, kLeather));
        rest.push_back(Part(kPivotChest, -16, 0, 30, 6, 14, 17, kHelmet));  // the pack
    }
    for (int side : {kPivotLeftShoulder, kPivotRightShoulder}) {
        rest.push_back(Part(side, 6, 0, -20, 6, 6, 22, kCloth));
        if (detail < 2) rest.push_back(Part(side, 12, 0, -42, 5, 5, 5, kSkinMat));
    }
    rest.push_back(Part(kPivotHead, 0, 0, 11, 8, 8, 11, kSkinMat));
    rest.push_back(Part(kPivotHead, 0, 0, 22, 11, 11, 5, kHelmet));
    if (detail == 0) rest.push_back(Part(kPivotHead, 0, 0, 18, 13, 13, 1.5f, kHelmet));
    std::vector<c3d::Mesh> rifleParts;
    AddRifle(rifleParts, kPivotHand, detail);
    c3d::Mesh rifle = rifleParts[0];
    for (size_t i = 1; i < rifleParts.size(); ++i) Append(rifle, rifleParts[i]);
    c3d::Mesh const noWeapon = Part(kPivotHand, 0, 0, 0, 0, 0, 0, kMetal);  // a weapon slot left empty

    std::vector<c3d::Mesh>& m = g.meshes;
    m.push_back(chest);
    for (int i = 1; i <= 9; ++i) m.push_back(i == 3 ? rifle : noWeapon);
    // Gear pieces small enough to stay inside the hips and the pack, so no variant changes
    // the figure's outline.
    m.push_back(Part(kPivotHips, -6, -12, 2, 3, 3, 4, kCloth));    // 10, 11 hip pouches
    m.push_back(Part(kPivotHips, -6, 12, 2, 3, 3, 4, kCloth));
    m.push_back(Part(kPivotHips, -6, 0, 2, 3, 4, 4, kCloth));      // 12 canteen
    m.push_back(Part(kPivotChest, -16, 0, 24, 4, 8, 4, kCloth));   // 13 ammunition pouch
    m.push_back(Part(kPivotChest, -16, 0, 40, 4, 10, 3, kCloth));  // 14 bedroll
    m.push_back(Part(kPivotChest, -16, 0, 32, 3, 12, 2, kCloth));  // 15 straps
    m.push_back(Part(kPivotChest, -16, 8, 18, 3, 3, 3, kCloth));   // 16 entrenching tool
    for (c3d::Mesh const& r : rest) m.push_back(r);
    for (c3d::Mesh& mesh : m) {
        for (size_t i = 0; i + 2 < mesh.positions.size(); i += 3) TurnToFront(mesh.positions[i], mesh.positions[i + 1]);
    }
    return c3d::GeometryBlock(g);
}

Bytes ArmsGeometry() {
    c3d::Geometry g;
    g.hasSphere = true;
    g.sphere[3] = 60;
    g.materials = Materials(0);
    g.pivots = ArmsPivots();
    g.meshes = {Part(2, 18, 0, 0, 18, 5, 5, kCloth), Part(2, 38, 0, 0, 5, 5, 5, kSkinMat),
                Part(3, 22, 0, 0, 22, 5, 5, kCloth), Part(3, 46, 0, 2, 5, 5, 5, kSkinMat)};
    AddRifle(g.meshes, 1, 0);
    return c3d::GeometryBlock(g);
}

std::vector<std::pair<int, TextureColour>> SoldierTextureColours() {
    return {{kOliveClothTexture, {112, 128, 72}}, {kGreyClothTexture, {128, 132, 124}}, {kFaceTexture, {226, 184, 150}},
            {kGunMetalTexture, {56, 58, 60}},     {kLeatherTexture, {110, 76, 44}},     {kOliveHelmetTexture, {76, 92, 54}},
            {kGreyHelmetTexture, {86, 90, 88}},  {kFieldClothTexture, {128, 132, 124}},
            {kLevel1FieldClothTexture, {128, 132, 124}}, {kSouthFieldClothTexture, {176, 150, 98}}};
}

std::vector<std::pair<int, Bytes>> SoldierModels() {
    namespace sa = sampleactors;  // (this namespace has test models of the same names)
    return {{sa::kSoldierModel, TrooperGeometry(0, 0)},
            {sa::kSoldierMediumModel, TrooperGeometry(1, 1)},
            {sa::kSoldierLowModel, TrooperGeometry(2, 1)},
            {sa::kArmsModel, ArmsGeometry()},
            {sa::kStandInModel, TrooperGeometry(1, 1)},
            {sa::kEnemyModel, TrooperGeometry(0, 1)},
            {sa::kLevelUniformModel, TrooperGeometry(0, 2)}};
}

std::vector<std::pair<int, Bytes>> SoldierAnimations() {
    using namespace sampleactors;
    std::vector<std::pair<int, Bytes>> out;
    for (int anim = kIdle; anim <= kMelee; ++anim) out.push_back({anim, BodyAnimation(anim)});
    out.push_back({kArmsIdle, ArmsAnimation(false)});
    out.push_back({kArmsFire, ArmsAnimation(true)});
    return out;
}

}  // namespace sample
}  // namespace datakit
