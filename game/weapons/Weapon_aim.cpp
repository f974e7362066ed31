// Weapon targeting, auto-aim and crosshair: the player's aim and target lock, a
// computer-controlled owner's aim, the screen-space hit test, the line-of-fire tests, the
// aim pivot on a target, head shots and the crosshair drawing.
#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/entities/Actor.h"
#include "game/entities/HalfTruckNPC.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCJeep.h"
#include "game/entities/NPC.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

namespace {

// UpdateCrossHairPlayer eases the crosshair back to the same spot through its own literals 240 and
// 160, so a new rest position must be changed there too.
const float kRestX = 240.0f;
const float kRestY = 160.0f;
// Targets of this definition get zero snap margins in ComputeTargetBoundary and never start
// auto-aim step 1, though they can still be locked by a direct hit.
const int kNoAutoAimDefinition = 17;
// Degrees either side of the owner's yaw within which SearchClosestEnemy considers a target.
const float kSearchHalfAngle = 35.0f;
// Degrees either side of the camera's yaw; isEnemyHit drops a target outside this before building
// or projecting its boxes.
const float kScreenHalfAngle = 60.0f;
const int kZoomLockTime = 5000;       // msec of zoom during which the target stays locked
const int kHoldTime = 1000;           // msec the auto-aim hold lasts after a lost target
const int kDragReleaseTime = 600;     // a dragged view ends the hold below this many msec
const int kCrossHairSprite = 0;       // the first HUD sprite holds the crosshair frames
// The crosshair frame that reacts to movement and firing: single player swaps it for frames 141 to
// 144, multiplayer draws four separate marks instead.
const int kScalableFrame = 140;

// Aim target state: a target pivot offset from the locked target's position.
C3DVector s_targetPivotPos;

// The collision volume of the vehicle whose gun (or wheel) the actor mans: a half-track's
// gunner, a jeep's gunner or driver stand within its box. Null when he mans none.
Entity* CrewVehicleBox(Main* g, NPC* crew) {
    // Vehicles refer to their crew by level index, so the pool is scanned for one that names this
    // actor. Vehicles without an attached volume are passed over, since there would be no box to
    // return.
    for (int i = 0; i < g->m_npcPoolSize; ++i) {
        NPC* v = g->m_npcPool[i];
        if (v == nullptr || v == crew || v->m_attachedCollision < 0) continue;
        bool mans = false;
        if (HalfTruckNPC* truck = dynamic_cast<HalfTruckNPC*>(v)) mans = truck->m_gunnerIndex == crew->m_levelIndex;
        else if (JeepNPC* jeep = dynamic_cast<JeepNPC*>(v))
            mans = jeep->m_gunnerIndex == crew->m_levelIndex || jeep->m_driverIndex == crew->m_levelIndex;
        if (mans) return g->EntityAt(v->m_attachedCollision);
    }
    return nullptr;
}

// Gives part 0 of the active model variant, or null when the models, the variant or its parts are
// absent; callers rely on that null to fall back to the entity's own data.
GLObjAnimation3D* CurrentModel(Actor* a) {
    if (a == nullptr || a->m_models == nullptr || a->m_modelVariant < 0) return nullptr;
    GLObjAnimation3D** parts = a->m_models[a->m_modelVariant];
    return parts != nullptr ? parts[0] : nullptr;
}

// Prefers the position the animation is drawn at over the entity's own, so pivots and aim points
// match the visible model. The actor itself must not be null, because the fallback reads its
// m_pos.
C3DVector ModelPos(Actor* a) {
    GLObjAnimation3D* m = CurrentModel(a);
    if (m != nullptr && m->m_pAnimPos != nullptr) return *m->m_pAnimPos;
    return a->m_pos != nullptr ? *a->m_pos : C3DVector();
}

// A pivot of the current model in world space; false without a model.
bool WorldPivot(Actor* a, int pivot, C3DVector& out) {
    GLObjAnimation3D* m = CurrentModel(a);
    if (m == nullptr || m->m_pRenderObject == nullptr) return false;
    C3DVector local;
    // The model's yaw goes into the pivot query, so adding the model's position is the one step
    // left to reach world space.
    m->m_pRenderObject->GetPivotPositionWithUpdateRotZ(pivot, local, m->m_animYaw);
    out = ModelPos(a) + local;
    return true;
}

float Horizontal(C3DVector const& a, C3DVector const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// Squared ground distance, which saves the root; compare it with squared ranges only.
float Horizontal2(C3DVector const& a, C3DVector const& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Math::Atan2 takes the cosine leg first, the reverse of std::atan2: here x before y, and for
// pitches the horizontal distance before the height difference. Swapping them mirrors the angle.
float DirectionTo(C3DVector const& from, C3DVector const& to) { return Math::Atan2(to.x - from.x, to.y - from.y); }

bool IsAlly(Actor* a) {
    NPC* n = dynamic_cast<NPC*>(a);
    return n != nullptr && (n->m_flags & NPC::FLAG_PLAYER_SIDE) != 0;
}

// Also true for actors flagged as never to be targeted, so callers use it as the general exclusion
// from targeting.
bool IsDyingOrDead(Actor* a) {
    NPC* n = dynamic_cast<NPC*>(a);
    return n != nullptr && (n->m_flags & (NPC::FLAG_NEVER_TARGET | NPC::FLAG_DEAD)) != 0;
}

// m_weaponImmunity holds one bit per weapon class. The range test keeps the shift defined and
// makes class -1, a weapon without a type, count as not immune.
bool IsImmune(Actor* a, int weaponClass) {
    return weaponClass >= 0 && weaponClass < 32 && (a->m_weaponImmunity & (1u << weaponClass)) != 0;
}

// The current camera preset's distance (column 0) and pitch term (column 1).
float PresetValue(Main* g, int column) {
    // Without a controller or a valid preset the value is 0, which leaves the aim ray undisplaced
    // and untilted. The column is not checked, so callers must pass one that exists.
    if (g == nullptr || g->m_cameraController == nullptr) return 0.0f;
    int p = g->m_cameraController->m_preset;
    if (p < 0 || p >= ManualCamera::kPresets) return 0.0f;
    return ManualCamera::CAMERA_PARAMS[p][column];
}

C3DVector CameraPos(Main* g) {
    if (g == nullptr || g->m_cameraController == nullptr || g->m_cameraController->m_currentCamera == nullptr)
        return C3DVector();
    return g->m_cameraController->m_currentCamera->m_pos;
}

Terrain* GameTerrain(Main* g) { return g != nullptr && g->m_sceneMgr != nullptr ? g->m_sceneMgr->m_terrain : nullptr; }

// The range is the horizontal distance, not the length of the ray. With range 100 and pitch 45 the
// point is 100 away on the ground and 100 higher, about 141 in a straight line. Pitches near 90
// degrees send the height towards infinity.
C3DVector Along(C3DVector const& from, float yaw, float pitch, float range) {
    return C3DVector(from.x + range * Math::Cos(yaw), from.y + range * Math::Sin(yaw),
                     from.z + range * Math::Tan(pitch));
}

// Turns an auto-aim step into an index of the per-step timing and speed tables: steps 0 and 1
// share entry 0, step 2 takes entry 1 and step 3 entry 2.
int StepIndex(int step) {
    int i = step - 1;
    if (i < 0) i = 0;
    if (i > 2) i = 2;
    return i;
}

// The screen rectangle of eight corners; false when none projects.
bool ScreenRect(C3DVector const* corners, int count, float& x0, float& y0, float& x1, float& y1) {
    bool any = false;
    ScreenCamera const camera = CurrentScreenCamera();
    for (int i = 0; i < count; ++i) {
        C3DVector s;
        // A corner that does not project is left out, so the rectangle spans just the remaining
        // ones. When none projects, the four outputs stay unset and the caller must not read them.
        if (!ProjectWith(camera, corners[i], &s)) continue;
        if (!any) {
            x0 = x1 = s.x;
            y0 = y1 = s.y;
            any = true;
        } else {
            x0 = std::fmin(x0, s.x);
            x1 = std::fmax(x1, s.x);
            y0 = std::fmin(y0, s.y);
            y1 = std::fmax(y1, s.y);
        }
    }
    return any;
}

// Eight corners of an upright box of footprint size x size centred at (cx, cy), from z0 to
// z1, turned by yaw.
void UprightBox(C3DVector* out, float cx, float cy, float size, float z0, float z1, float yaw) {
    const float h = size * 0.5f;
    const float c = Math::Cos(yaw), s = Math::Sin(yaw);
    const float dx[4] = {-h, h, h, -h}, dy[4] = {-h, -h, h, h};
    for (int i = 0; i < 4; ++i) {
        // Rotates each footprint corner about the centre. Corners 0 to 3 form the bottom and 4 to
        // 7 the top. For size 20 at yaw 90, the offset (-10, -10) becomes (10, -10).
        float x = cx + dx[i] * c - dy[i] * s, y = cy + dx[i] * s + dy[i] * c;
        out[i].Set(x, y, z0);
        out[i + 4].Set(x, y, z1);
    }
}

// The spread settles five times faster while the player stands outside an attack state and
// grows, up to 3600, while he moves.
void UpdateSpread(int& spread, bool moving, bool attacking, int dt) {
    const float k = !moving && spread > 0 && !attacking ? 5.0f : 1.0f;
    if (spread > 0) {
        // Settling runs before growth, so while moving the two combine to a net gain of about 4000
        // per second. With 33 ms and a spread of 1000, moving gives 1000 - 198 + 330 = 1132;
        // standing still outside an attack state gives 1000 - 990 = 10.
        spread -= static_cast<int>(k * 6000.0f * static_cast<float>(dt) / 1000.0f);
        if (spread < 0) spread = 0;
    }
    if (moving && spread < 3600) {
        spread += dt * 10000 / 1000;
        if (spread > 3600) spread = 3600;
    }
}

}  // namespace

// Decides each frame whether the aim may snap to a target. A refusal zeroes the snap margins,
// restarts the camera-centring wait and prevents a new step 1, but an enemy directly under the ray
// can still be locked.
bool Weapon::CanAutoAim() {
    Main* g = GetGame();
    if (g == nullptr || g->m_player == nullptr) return false;
    MCActor* p = g->m_player;
    if (g->m_difficulty == 2) return false;
    if (g->IsMultiplayerGame()) {
        // In multiplayer the help ends once a zoom has lasted 600 ms, and it also needs the
        // match's own auto-aim mode.
        if (p->m_inZoom && p->m_zoomTime > 599) return false;
        if (g->m_networkGame == nullptr || !g->m_networkGame->GetAutoAimMode()) return false;
    }
    if (!g->m_autoAim) return false;
    const int cls = WeaponTypeValue(m_type, WCOL_CLASS);
    if (cls == WCLASS_SNIPER_RIFLE || cls == WCLASS_FLAME_THROWER) return false;
    // Uses the far flag left by the previous frame's targeting, because this runs before the new
    // search. Beyond the auto-target range the zoom is needed.
    if (m_isTargetFar && !p->m_inZoom) return false;
    if (p->IsInMGMode(-1) || p->IsInFlakMode(-1) || p->IsJeep() || p->IsTank()) return false;
    // A fast camera turn suspends auto-aim, which lets the player pull away from a target. With a
    // speed factor of 2, a yaw change of 3 or more does it.
    return std::fabs(p->m_yawChange) < 1.5f * p->GetCameraSpeedFactor();
}

// Succeeds only when the first shot would kill a locked, damageable target and the aim point lies
// in one of its critical zones. The zone test comes last, after the cheaper refusals.
bool Weapon::CheckHeadShot() {
    if (!CanDoHeadShot(m_ownerKind, m_type) || !m_firstShot) return false;
    if (m_targetState != TARGETING_LOCKED) return false;
    Main* g = GetGame();
    NPC* target = g != nullptr ? g->NpcAt(m_targetIdx) : nullptr;
    if (target == nullptr) return false;
    if (g->m_player != nullptr && g->m_player->IsInHeadShotSpecialEffect()) return false;
    if (IsDyingOrDead(target)) return false;
    if (!target->CanTakeDamage(m_owner != nullptr ? m_owner->m_levelIndex : -1, false)) return false;
    // A head shot must be lethal: 80 life against 100 damage leaves -20 and passes, while 120 life
    // leaves 20 and fails.
    if (target->m_life - Bullet::GetHeadShotDamage(m_owner, m_type) > 0) return false;
    return Bullet::CheckCriticalHitZones(m_targetPos, target);
}

// The step is cleared before the centring timer is reset, because the timer's length is looked up
// by step. Dropping the held point keeps the next frame from aiming at a place remembered from the
// old target.
void Weapon::ResetTargeting() {
    m_autoAimStep = 0;
    m_targetState = TARGETING_NONE;
    m_targetIdx = -1;
    m_lockTimer = 0;
    m_crossHairPos2dX = kRestX;
    m_crossHairPos2dY = kRestY;
    ResetCameraAutoCenterTimer();
    s_normalCrossSet = false;
}

void Weapon::ResetCameraAutoCenterTimer() { m_cameraAutoCenterTimer = m_kCameraAutoCenterTimer[StepIndex(m_autoAimStep)]; }

// ---- target search ----

void Weapon::SearchClosestEnemy(C3DVector& rayPoint, bool canAutoAim) {
    // Closest means closest on screen: the ray point is projected once and each candidate is
    // scored by its squared pixel distance from it. The state is cleared before the first early
    // return, so a point that does not project leaves no target, and UpdateCrossHairPlayer then
    // decides whether to restore the previous one.
    Main* g = GetGame();
    const int previous = m_targetIdx;
    const int previousStep = m_autoAimStep;
    m_targetIdx = -1;
    m_targetState = TARGETING_NONE;
    C3DVector screen;
    if (g == nullptr || m_owner == nullptr || !Projectf(&rayPoint, &screen)) return;
    MCActor* player = g->m_player;

    float best = 99980000.0f;
    // Targets are accepted up to twice the auto-target range, compared as squares: a range of 1000
    // gives a limit of 4,000,000. Those in the outer half are marked as far.
    const float range2 = (2.0f * m_autoTargetRange) * (2.0f * m_autoTargetRange);
    const bool alliesCount = player == nullptr || !(player->IsOnTankMG() || player->IsOnJeepMG());
    // Without look input the previous target may replace a better-scored candidate met earlier in
    // the loop, and it also skips the range limit. This damps flicker between neighbouring
    // enemies.
    const bool sticky = g->m_lookActiveTime == 0;
    const bool mp = g->IsMultiplayerGame();
    const int cls = WeaponTypeValue(m_type, WCOL_CLASS);
    const float ownerYaw = m_owner->GetYaw();
    const C3DVector ownerPos = *m_owner->m_pos;

    for (int i = g->m_npcPoolSize - 1; i >= 0; --i) {
        NPC* a = g->m_npcPool[i];
        if (a == nullptr || a->m_pos == nullptr) continue;
        if (a->m_state == Actor::STATE_UNSPAWNED || !a->m_visible) continue;
        const bool ally = IsAlly(a);
        // An ally stays a candidate even when immune to this weapon, because the crosshair must
        // still show the ally colour.
        if (IsImmune(a, cls) && !ally) continue;
        if (IsDyingOrDead(a)) continue;
        if (ally && !alliesCount) continue;
        if (std::fabs(Math::SubAngle(DirectionTo(ownerPos, *a->m_pos), ownerYaw)) > kSearchHalfAngle) continue;

        const float d2 = Horizontal2(ownerPos, *a->m_pos);
        const bool isFar = m_autoTargetRange * m_autoTargetRange < d2;
        const bool moving = a->IsMoving();
        // Running and idle targets have separate snap margins, and multiplayer has its own pair of
        // tables. ComputeTargetBoundary then shrinks, widens or zeroes the value.
        int mx = moving ? (mp ? m_kSnapRunDistanceAutoAimMP[0] : m_kSnapRunDistanceAutoAim[0])
                        : (mp ? m_kSnapIdleDistanceAutoAimMP[0] : m_kSnapIdleDistanceAutoAim[0]);
        int my = mx;
        const float d = std::sqrt(d2);
        ComputeTargetBoundary(mx, my, a, d, canAutoAim, isFar);
        int unused = 0;
        const float score = isEnemyHit(screen.x, screen.y, a, d, mx, my, unused);
        if (score < 0.0f) continue;
        const bool keep = a->m_levelIndex == previous && sticky;
        if ((score > best || d2 > range2) && !keep) continue;

        best = score;
        // The index must be set before the line-of-fire test: UpdateTargetZOffset works on
        // m_targetIdx and fills the range and pivot that canTargetEnemy reads. The saved index is
        // put back if the candidate turns out to be blocked.
        const int savedIdx = m_targetIdx;
        m_targetIdx = a->m_levelIndex;
        UpdateTargetZOffset(-1);
        if (canTargetEnemy(a, ownerYaw)) {
            m_targetState = ally ? TARGETING_ALLY : TARGETING_LOCKED;
            m_isTargetFar = isFar;
            const bool dashing = player != nullptr && player->IsInDashMode();
            // A target that auto-aim was already turning to or holding keeps its step. Restarting
            // at 1 every frame would make the camera acquire it again and again.
            const bool wasLocked = a->m_levelIndex == previous && (previousStep == 1 || previousStep == 2);
            if (canAutoAim && !dashing && a->m_definition != kNoAutoAimDefinition && cls != WCLASS_FLAME_THROWER && !ally && !wasLocked)
                m_autoAimStep = 1;
        } else {
            m_targetIdx = savedIdx;
        }
    }
}

// The jeep ignores the ray and takes the nearest active enemy that CanShootEnemy accepts, within
// 8000 units (64,000,000 squared). It does not start an auto-aim step itself.
void Weapon::SearchClosestEnemyJeep(C3DVector&) {
    Main* g = GetGame();
    m_targetIdx = -1;
    m_targetState = TARGETING_NONE;
    MCJeep* jeep = g != nullptr ? dynamic_cast<MCJeep*>(g->m_player) : nullptr;
    if (jeep == nullptr || m_owner == nullptr) return;
    float best = 64000000.0f;
    for (int i = g->m_npcPoolSize - 1; i >= 0; --i) {
        NPC* a = g->m_npcPool[i];
        if (a == nullptr || !a->IsActive()) continue;
        const float d2 = a->GetDistanceTo2(m_owner);
        if (d2 >= best || !jeep->CanShootEnemy(a)) continue;
        m_targetIdx = a->m_levelIndex;
        best = d2;
        m_isTargetFar = m_autoTargetRange * m_autoTargetRange < d2;
    }
    if (m_targetIdx >= 0) m_targetState = TARGETING_LOCKED;
}

// Tells whether the target in m_targetIdx may be kept after a search found nothing. The caller
// puts the old index back first. Visibility, death and immunity are tested before the zoom
// shortcut, so a zoom cannot hold a dead enemy.
bool Weapon::CheckCurrentEnemyOnTarget(C3DVector& rayPoint) {
    Main* g = GetGame();
    NPC* target = g != nullptr ? g->NpcAt(m_targetIdx) : nullptr;
    if (target == nullptr || m_owner == nullptr) return false;
    if (!target->m_visible || IsDyingOrDead(target)) return false;
    if (IsImmune(target, WeaponTypeValue(m_type, WCOL_CLASS)) && !IsAlly(target)) return false;
    MCActor* player = g->m_player;
    const bool mp = g->IsMultiplayerGame();
    // Early in a single-player zoom the target is held without a ray or line-of-fire test.
    // UpdateCrossHairPlayer ends this window by raising m_zoomTime to the limit once the camera is
    // on target.
    if (!mp && player != nullptr && player->m_inZoom && player->m_zoomTime < kZoomLockTime) return true;
    if (m_aimRange > 2.0f * m_autoTargetRange) return false;
    // The flag is only cleared here, never set: a target that comes into range stops being far,
    // while one beyond it keeps the value from the search.
    if (m_aimRange <= m_autoTargetRange) m_isTargetFar = false;
    if (MCJeep* jeep = dynamic_cast<MCJeep*>(player); jeep != nullptr && player->IsJeep()) {
        if (jeep->CanShootEnemy(target)) return true;
        m_targetIdx = -1;
        return false;
    }
    // Idle targets use table entry 2 here against entry 0 in the search, so keeping a standing
    // target has its own tolerance, apart from that for acquiring it.
    int mx = target->IsMoving() ? (mp ? m_kSnapRunDistanceAutoAimMP[0] : m_kSnapRunDistanceAutoAim[0])
                                : (mp ? m_kSnapIdleDistanceAutoAimMP[2] : m_kSnapIdleDistanceAutoAim[2]);
    int my = mx;
    ComputeTargetBoundary(mx, my, target, m_aimRange, CanAutoAim(), m_isTargetFar);
    int unused = 0;
    if (!isEnemyHit(rayPoint, target, m_aimRange, mx, my, unused)) return false;
    // Refreshes the pivot and range for this target, since the search may have left those of a
    // rejected candidate behind.
    UpdateTargetZOffset(-1);
    if (!canTargetEnemy(target, m_owner->GetYaw())) return false;
    // A hold returns to step 1 when the target is under the ray again and no look drag is going
    // on, so the camera turns to it afresh.
    if (g->m_lookFlags == 0 && m_autoAimStep == 3) m_autoAimStep = 1;
    return true;
}

// The order of the rules matters, as later ones override earlier ones: the far reduction, then the
// wide zoom margins, then zero for allies, for the excluded definition and when auto-aim is off.
// An ally thus gets zero even during a zoom.
void Weapon::ComputeTargetBoundary(int& marginX, int& marginY, NPC* target, float, bool canAutoAim, bool isFar) {
    Main* g = GetGame();
    if (isFar) {
        // A far target keeps a fifth of its margin, cut to whole pixels: 60 becomes 12 and 4
        // becomes 0.
        marginX = static_cast<int>(marginX * 0.2f);
        marginY = static_cast<int>(marginY * 0.2f);
    }
    MCActor* player = g != nullptr ? g->m_player : nullptr;
    if (g != nullptr && !g->IsMultiplayerGame() && player != nullptr && player->m_inZoom &&
        player->m_zoomTime < kZoomLockTime) {
        marginX = 300;
        marginY = 200;
    }
    if (target != nullptr && IsAlly(target)) marginX = marginY = 0;
    if (!canAutoAim || (target != nullptr && target->m_definition == kNoAutoAimDefinition)) marginX = marginY = 0;
}

// ---- hit tests ----

float Weapon::isEnemyHit(float x, float y, Actor* target, float, int marginX, int marginY, int&) {
    // Returns the squared pixel distance from the point to the middle of the first screen box that
    // contains it, or -1 for a miss. Zero is a perfect hit, so callers must test the sign and not
    // treat the result as a boolean.
    Main* g = GetGame();
    if (target == nullptr || target->m_pos == nullptr) return -1.0f;
    MCActor* player = g != nullptr ? g->m_player : nullptr;
    if (player != nullptr && player->m_pos != nullptr &&
        std::fabs(Math::SubAngle(DirectionTo(*player->m_pos, *target->m_pos), player->m_cameraYaw)) > kScreenHalfAngle)
        return -1.0f;
    const float camYaw = player != nullptr ? player->m_cameraYaw : 0.0f;
    const bool single = g == nullptr || !g->IsMultiplayerGame();

    C3DVector boxes[3][8];
    int count = 0;
    C3DVector p8, p6, p4;
    // A soldier is split into three stacked boxes between pivots 8, 6, 4 and the model's origin,
    // 20, 50 and 40 wide. They follow the animated pose, which one collision volume would not, and
    // face the camera through its yaw.
    if (target->IsInfantry() && WorldPivot(target, 8, p8) && WorldPivot(target, 6, p6) && WorldPivot(target, 4, p4)) {
        {
            const C3DVector origin = ModelPos(target);
            const float hd = Horizontal(p8, p6);
            // Adjusts the top box for a lean. With pivot 8 straight above pivot 6 it is 0. Lying
            // level, 20 apart, the angle is 0 and the term is 10 * cos 45, about 7, so the box is
            // 14 high instead of flat.
            const float e = hd * 0.5f * Math::Cos(Math::Atan2(hd, p8.z - p6.z) + 45.0f);
            UprightBox(boxes[0], (p8.x + p6.x) * 0.5f, (p8.y + p6.y) * 0.5f, 20.0f, p6.z - e, p8.z + e, camYaw);
            UprightBox(boxes[1], (p6.x + p4.x) * 0.5f, (p6.y + p4.y) * 0.5f, 50.0f, p4.z, p6.z, camYaw);
            UprightBox(boxes[2], (p4.x + origin.x) * 0.5f, (p4.y + origin.y) * 0.5f, 40.0f, origin.z, p4.z, camYaw);
            count = 3;
        }
    } else {
        // Other targets, and a soldier whose model is not built: the collision volume; a
        // cylinder stands in for its upright bounding box.
        target->RefreshCollisionData();
        if (target->m_collisionType == Entity::COLLISION_BOX && target->m_corners != nullptr &&
            target->m_cornerCount == Entity::kCornerSlots) {
            for (int i = 0; i < Entity::kCornerSlots; ++i) boxes[0][i] = *target->m_corners[i];
            count = 1;
        } else if (target->m_collisionType == Entity::COLLISION_CYLINDER && target->m_size != nullptr) {
            const C3DVector& c = *target->m_pos;
            // The cylinder becomes a box as wide as its diameter, standing on the target's
            // position. A target with neither a box nor a cylinder leaves the count at 0 and ends
            // as a miss.
            UprightBox(boxes[0], c.x, c.y, 2.0f * target->m_radius, c.z, c.z + target->m_size->z, camYaw);
            count = 1;
        }
    }
    // Each rectangle below grows by its margin (in a single-player game to at least 10 either
    // side of its middle).
    // A point beyond the screen box of the world box round them all by more than that is in
    // none of them (the three boxes of a soldier, without projecting each).
    if (count > 1) {
        // The larger margin is used for both axes, so this quick rejection never refuses a point
        // that the exact test below would accept. Margins 12 and 6 give 12; with both at 0, single
        // player still uses 10.
        float grow = static_cast<float>(marginX > marginY ? marginX : marginY);
        if (single && grow < 10.0f) grow = 10.0f;
        if (grow < 0.0f) grow = 0.0f;
        C3DVector lo = boxes[0][0], hi = lo;
        for (int b = 0; b < count; ++b) {
            for (C3DVector const& c : boxes[b]) {
                lo.Set(c.x < lo.x ? c.x : lo.x, c.y < lo.y ? c.y : lo.y, c.z < lo.z ? c.z : lo.z);
                hi.Set(c.x > hi.x ? c.x : hi.x, c.y > hi.y ? c.y : hi.y, c.z > hi.z ? c.z : hi.z);
            }
        }
        if (ScreenPointBeyondBox(CurrentScreenCamera(), lo, hi, x, y, grow)) return -1.0f;
    }
    for (int b = 0; b < count; ++b) {
        float x0, y0, x1, y1;
        if (!ScreenRect(boxes[b], 8, x0, y0, x1, y1)) continue;
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        float hw = (x1 - x0) * 0.5f + static_cast<float>(marginX);
        float hh = (y1 - y0) * 0.5f + static_cast<float>(marginY);
        // The floor of 10 pixels keeps small, distant targets hittable in single player: a box
        // from 100 to 108 has a half-width of 4, raised to 10, and accepts x from 94 to 114.
        // Multiplayer keeps the exact size plus margin.
        if (single) {
            hw = std::fmax(hw, 10.0f);
            hh = std::fmax(hh, 10.0f);
        }
        // Boxes are tried in the order they were built and the first match ends the search, so
        // where a soldier's boxes overlap the upper one sets the score.
        if (x >= cx - hw && x <= cx + hw && y >= cy - hh && y <= cy + hh) return (x - cx) * (x - cx) + (y - cy) * (y - cy);
    }
    return -1.0f;
}

bool Weapon::isEnemyHit(C3DVector& point, Actor* target, float distance, int marginX, int marginY, int& step) {
    if (target == nullptr || target->m_pos == nullptr) return false;
    C3DVector screen;
    // 250000 is 500 squared: a point that does not project counts as a miss outright only when it
    // is more than 500 units from the target on the ground.
    if (!Projectf(&point, &screen) && Horizontal2(point, *target->m_pos) > 250000.0f) return false;
    return isEnemyHit(screen.x, screen.y, target, distance, marginX, marginY, step) >= 0.0f;
}

// Tests for a clear line of fire to the target's pivot. UpdateTargetZOffset must have run for this
// same target, because the pivot offset and m_aimRange come from it.
bool Weapon::canTargetEnemy(Actor* target, float) {
    Main* g = GetGame();
    if (g == nullptr || target == nullptr || target->m_pos == nullptr || m_owner == nullptr) return false;
    MCActor* player = g->m_player;
    const bool firstPerson = player != nullptr && m_owner == player && player->IsMCOnFoot() && player->InFirstPersonView();

    float offset = s_targetPivotPos.z;
    // A target behind low cover is aimed at 20 units lower, so the cover itself can block the
    // line.
    if (target->IsInLowCover(-1)) offset -= 20.0f;
    // In third person the line starts at the aim origin on the ground plan but at the muzzle's
    // height. First person and fixed machine guns start at the muzzle itself.
    C3DVector start = firstPerson ? m_muzzlePos : C3DVector(m_aimOrigin.x, m_aimOrigin.y, m_muzzlePos.z);
    if (WeaponTypeValue(m_type, WCOL_CLASS) == WCLASS_FIXED_MG) start = m_muzzlePos;
    C3DVector aimAt(target->m_pos->x + s_targetPivotPos.x, target->m_pos->y + s_targetPivotPos.y, 0.0f);
    const float yaw = DirectionTo(start, aimAt);
    const float elevation = Math::Atan2(m_aimRange, target->m_pos->z + offset - start.z) + WeaponTypeValue(m_type, WCOL_AIM_PITCH_OFFSET);
    const C3DVector& from = firstPerson ? m_muzzlePos : m_aimOrigin;
    C3DVector end(from.x + m_aimRange * Math::Cos(yaw), from.y + m_aimRange * Math::Sin(yaw),
                  from.z + m_aimRange * Math::Tan(elevation));

    const int mask = m_ownerKind == OWNER_PLAYER ? 61 : 28;
    // A computer-controlled actor riding a collision volume does not hide behind it, nor the
    // crew of a vehicle behind the vehicle's own box (a half-track's gunner stands within it).
    Entity* mounts[2] = {nullptr, nullptr};
    if (NPC* n = dynamic_cast<NPC*>(target)) {
        mounts[0] = g->EntityAt(n->m_attachedCollision);
        mounts[1] = CrewVehicleBox(g, n);
    }
    for (Entity*& mount : mounts) {
        // A volume that was already disabled is forgotten, so the loop after the tests does not
        // switch it on. This also covers both entries naming the same volume: the second sees it
        // disabled and drops out.
        if (mount != nullptr && !mount->m_enabled) mount = nullptr;
        // The volume is off only for the two segment tests below. A return added before the
        // restoring loop would leave it without collision.
        if (mount != nullptr) mount->m_enabled = false;
    }
    bool hit = g->isSegmentColliding(start, end, mask, m_owner->m_visBoxId, target->m_visBoxId, 50) >= 0;
    // The line from the current aim point must be clear as well, not just the one from the
    // shooter.
    if (!hit) hit = g->isSegmentColliding(m_targetPos, end, mask, m_owner->m_visBoxId, target->m_visBoxId, 50) >= 0;
    for (Entity* mount : mounts)
        if (mount != nullptr) mount->m_enabled = true;
    if (!hit) {
        // The terrain is tested last, against the middle of the target's height, and only when no
        // volume has blocked the line.
        if (Terrain* t = GameTerrain(g)) {
            C3DVector middle(target->m_pos->x, target->m_pos->y, target->m_pos->z + target->m_size->z * 0.5f);
            hit = t->IsIntersectingWithSegment(&m_aimOrigin, &middle);
        }
    }
    return !hit;
}

// Tests whether a bare position can be fired at. The position is also an output: once volumes and
// tanks have let the line through, it is lowered by drop for the terrain test and stays lowered
// for the caller.
bool Weapon::canTargetPos(C3DVector* pos, float drop) {
    Main* g = GetGame();
    if (g == nullptr || pos == nullptr || m_owner == nullptr) return false;
    // An aim origin of exactly zero is taken as not yet set and replaced by the muzzle position.
    if (m_aimOrigin.x == 0.0f && m_aimOrigin.y == 0.0f && m_aimOrigin.z == 0.0f) m_aimOrigin = m_muzzlePos;
    const int mask = m_ownerKind == OWNER_PLAYER ? 29 : 28;
    const int id = m_owner->m_visBoxId;
    bool hit = g->isSegmentColliding(m_aimOrigin, *pos, mask, id, id, 50) >= 0;
    if (!hit) hit = isBigNPCHit(m_aimOrigin, *pos, m_owner);
    if (!hit) {
        pos->z -= drop;
        if (Terrain* t = GameTerrain(g)) hit = t->IsIntersectingWithSegment(&m_aimOrigin, pos);
    }
    // A fixed machine gun manned by the computer covers 30 degrees either side of its owner's yaw:
    // facing 90, a position at 125 is refused and one at 115 is allowed.
    if (!hit && WeaponTypeValue(m_type, WCOL_CLASS) == WCLASS_FIXED_MG && (m_ownerKind == OWNER_NPC || m_ownerKind == OWNER_GENERATOR) &&
        m_owner->m_pos != nullptr &&
        std::fabs(Math::SubAngle(DirectionTo(*m_owner->m_pos, *pos), m_owner->GetYaw())) > 30.0f)
        hit = true;
    return !hit;
}

// Active tanks are tested as entities in their own right, leaving out the given actor. A tank
// flagged as manned by the player is ignored while the player is on foot.
bool Weapon::isBigNPCHit(C3DVector from, C3DVector to, Actor* exclude) {
    Main* g = GetGame();
    if (g == nullptr) return false;
    MCActor* player = g->m_player;
    const bool soldier = player != nullptr && player->IsMCOnFoot();
    for (int i = 0; i < g->m_npcPoolSize; ++i) {
        NPC* a = g->m_npcPool[i];
        if (a == nullptr || !a->IsActive() || !a->IsTank() || a == exclude) continue;
        if (soldier && (a->m_flags & NPC::FLAG_MANNED_BY_PLAYER) != 0) continue;
        if (g->isSegmentCollidingEntity(from, to, a)) return true;
    }
    return false;
}

// Computes the range to the current target and the offset of the pivot to aim at, shared through
// s_targetPivotPos. With no target it returns -1 and leaves the earlier range and pivot as they
// were.
int Weapon::UpdateTargetZOffset(int area) {
    Main* g = GetGame();
    NPC* target = g != nullptr ? g->NpcAt(m_targetIdx) : nullptr;
    if (target == nullptr || target->m_pos == nullptr) return -1;
    MCActor* player = g->m_player;
    const bool firstPerson = player != nullptr && m_owner == player && player->IsMCOnFoot() && player->InFirstPersonView();
    m_aimRange = Horizontal(firstPerson ? m_muzzlePos : m_aimOrigin, *target->m_pos);
    // The height above the target's position at which the aim line passes it. From an origin at
    // 150, range 200 and pitch -10 give 150 - 35 = 115 over a target standing at 0.
    const float height = m_aimOrigin.z + m_aimRange * Math::Tan(m_pitch) - target->m_pos->z;
    // A zoomed player aiming at infantry gets area 1, whatever the caller asked for, until the
    // camera has reached the target.
    if (target->IsInfantry() && player != nullptr && m_owner == player && player->m_inZoom &&
        (m_autoAimStep == 1 || !m_cameraOnTarget))
        area = 1;
    C3DVector pivot, other;
    const int result = target->GetTargetArea(height, pivot, other, area);
    s_targetPivotPos = pivot;
    return result;
}

// Fixes the aim on a given point: while the flag is set, UpdateCrossHairNPC refreshes the aim
// origin and muzzle but does not choose a target.
void Weapon::SetTargetPos(C3DVector& pos) {
    m_targetPos = pos;
    m_hasTargetPos = true;
}

// ---- the aim, every frame ----

void Weapon::UpdateCrossHair() {
    // The auto-target range is set first because both branches measure against it. The player's
    // grenades skip the aim update altogether, while a computer-controlled owner's grenades are
    // handled within its branch.
    if (m_ownerKind == OWNER_GENERATOR) return;
    SetAutoTargetRange();
    if (m_ownerKind == OWNER_NPC) {
        UpdateCrossHairNPC();
    } else if (!Bullet::IsGrenadeType(m_type)) {
        UpdateCrossHairPlayer();
    }
}

// Runs the player's aim through m_autoAimStep: 0 is free aim, 1 turns the camera to a new target,
// 2 holds it there and 3 is the short hold after a loss. Each frame builds a ray from the camera,
// finds or keeps a target, chooses the aim point, then turns camera, body, weapon and crosshair
// towards it. The order matters, as each stage reads what the one before has set.
void Weapon::UpdateCrossHairPlayer() {
    Main* g = GetGame();
    if (g == nullptr || g->m_player == nullptr || m_owner != static_cast<Actor*>(g->m_player)) return;
    MCActor* p = g->m_player;
    const int dt = g->m_frameTime;

    // The spread, by moving and firing
    UpdateSpread(m_spread, p->IsMoving(), p->IsInAttackState(-1), dt);
    // Only the weapon in his hands while the cross-hair shows.
    if (!p->ShowCrossHair() || p->m_weapons == nullptr || p->m_currentWeapon < 0 ||
        p->m_currentWeapon >= p->m_weaponCount || p->m_weapons[p->m_currentWeapon] != this)
        return;

    // The aim direction
    const C3DVector oldTarget = m_targetPos;
    ComputeMuzzlePos(m_muzzlePos);
    // The preset's pitch offset, as the player camera tilts its view by it. (Its height,
    // the value before, taken as degrees would aim the free ray 30 degrees into the sky.)
    const float presetPitch = PresetValue(g, 2);
    m_yaw = p->m_cameraYaw;
    // Camera pitch runs opposite to elevation, hence the 360 minus. A camera pitch of 350 with a
    // preset pitch of 5 and no weapon offset gives an elevation of 5 degrees.
    m_pitch = Math::NormAngle360(360.0f - (p->m_cameraPitch + presetPitch) + static_cast<float>(WeaponTypeValue(m_type, WCOL_AIM_PITCH_OFFSET)));
    // The aim reaches the target, or twice the auto-aim range without one.
    NPC* target = g != nullptr ? g->NpcAt(m_targetIdx) : nullptr;
    // The target here is still the previous frame's. Its distance sets how far the new ray
    // reaches, so the point projected by the search lies at the target's depth.
    if (m_targetState == TARGETING_NONE || target == nullptr || target->m_pos == nullptr || m_owner->m_pos == nullptr)
        m_aimRange = 2.0f * m_autoTargetRange;
    else
        m_aimRange = Horizontal(*m_owner->m_pos, *target->m_pos);
    // The ray from the camera.
    m_aimOrigin = Along(CameraPos(g), m_yaw, m_pitch, PresetValue(g, 0));
    C3DVector ray = Along(m_aimOrigin, m_yaw, m_pitch, m_aimRange);
    // Auto-aim, or the camera stops centring.
    bool canAutoAim = CanAutoAim();
    // Refilling the timer while auto-aim is unavailable makes the full wait start again once it
    // returns.
    if (!canAutoAim) ResetCameraAutoCenterTimer();
    // A look drag during a lock ends it (touch layout).
    const bool dragged = g->m_lookFlags != 0;
    if (dragged && m_autoAimStep == 2 && g->m_controlsLayout == 1) m_autoAimStep = 3;
    // The closest enemy under the ray
    const int prevState = m_targetState, prevTarget = m_targetIdx, prevStep = m_autoAimStep;
    if (p->IsJeep())
        SearchClosestEnemyJeep(ray);
    else
        SearchClosestEnemy(ray, canAutoAim);
    // A lost target: the previous one kept while still under the ray.
    if (prevState == TARGETING_NONE) {
        m_cameraOnTarget = false;
    } else if (m_targetIdx < 0 || m_targetState == TARGETING_NONE) {
        // The search has cleared both fields, so the previous target is put back for the check to
        // examine. If it fails, the index may go on naming the lost target; readers must look at
        // m_targetState before trusting it.
        m_targetIdx = prevTarget;
        m_targetState = static_cast<uint8_t>(prevState);
        if (!CheckCurrentEnemyOnTarget(ray)) {
            m_targetState = TARGETING_NONE;
            // A target lost during auto-aim starts the hold. The next frame sees no previous
            // target, so the hold is not restarted, and a zero centring timer lets the camera
            // finish its turn without a wait.
            if (m_autoAimStep != 0) {
                m_autoAimStep = 3;
                m_lockTimer = kHoldTime;
                m_cameraAutoCenterTimer = 0;
            }
        }
    }
    // An ally is never auto-aimed at.
    if (m_targetState == TARGETING_ALLY) canAutoAim = false;
    m_impactColumn = WCOL_IMPACT_ACTOR;
    // Fetched again, since the search or the fallback may have changed the index.
    target = g->NpcAt(m_targetIdx);
    bool raySet = false;
    // The held aim point on the target
    if (canAutoAim && m_targetState == TARGETING_LOCKED && (m_autoAimStep == 1 || m_autoAimStep == 2) &&
        target != nullptr) {
        // The search may have ended on a rejected candidate whose pivot is still stored, so it is
        // computed again for the chosen target.
        UpdateTargetZOffset(-1);
        ray = ModelPos(target) + s_targetPivotPos;
        // Remembering the point lets the aim stay on it during the hold, when there is no locked
        // target to compute it from.
        s_normalCrossPos = ray;
        s_normalCrossSet = true;
        raySet = true;
    }
    const bool firstPerson = p->IsMCOnFoot() && p->InFirstPersonView();
    if (m_targetState == TARGETING_NONE) {
        // What the free aim meets
        m_impactColumn = WCOL_IMPACT_NONE;
        C3DVector from = firstPerson ? m_muzzlePos : m_aimOrigin;
        const int box = m_owner->m_visBoxId;
        if (g->isSegmentCollidingClosestPoint(from, ray, 9, box, box, -1) >= 0) {
            ray = g->m_hitPoint;
            // Only the distance of the hit lasts: raySet stays false, so unless a held point
            // replaces it the ray is rebuilt along the aim direction with this range.
            m_aimRange = Horizontal(m_aimOrigin, ray);
            m_impactColumn = WCOL_IMPACT_GEOMETRY;
        } else {
            C3DVector point;
            Terrain* t = GameTerrain(g);
            // Terrain counts only within the auto-target range. Farther hits and empty sky both
            // end at that range with the impact column for nothing.
            if (t != nullptr && t->GetCloserPointIntersectingWithSegment(&from, &ray, &point) &&
                Horizontal(m_aimOrigin, point) < m_autoTargetRange) {
                m_aimRange = Horizontal(m_aimOrigin, point);
                m_impactColumn = WCOL_IMPACT_TERRAIN;
            } else {
                m_aimRange = m_autoTargetRange;
            }
        }
    } else if (!raySet && p->IsJeep() && target != nullptr) {
        // The jeep aims at the target's pivot.
        UpdateTargetZOffset(-1);
        ray = ModelPos(target) + s_targetPivotPos;
        raySet = true;
    }
    // The look drag's cross-hair position wins.
    if (s_normalCrossSet)
        ray = s_normalCrossPos;
    else if (!raySet)
        ray = Along(m_aimOrigin, m_yaw, m_pitch, m_aimRange);
    // The hold runs out
    m_lockTimer -= dt;
    // Frames of 33 ms end the hold after 31 steps, at 1000 - 1023. A look drag ends it sooner,
    // once less than 600 remains, which is after 13 steps at 571.
    if (m_targetState != TARGETING_LOCKED && (m_lockTimer <= 0 || (m_lockTimer < kDragReleaseTime && dragged))) {
        m_autoAimStep = 0;
        m_lockTimer = 0;
        s_normalCrossSet = false;
    }
    // The yaw and pitch toward the aim point
    const float goalYaw = DirectionTo(m_aimOrigin, ray);
    // The inverse of the pitch formula above: an elevation of 5 with a preset pitch of 5 gives a
    // camera pitch of 350.
    const float goalPitch = 360.0f - (presetPitch + Math::Atan2(Horizontal(m_aimOrigin, ray), ray.z - m_aimOrigin.z));
    // The camera and weapon turn speeds of the auto-aim step
    const int si = StepIndex(m_autoAimStep);
    float yawSpeed = m_kCameraSpeedAutoAim[si], pitchSpeed = yawSpeed;
    const float weaponSpeed = m_kWeaponSpeedAutoAim[si];
    if (m_autoAimStep != 0) {
        // Look input restarts the centring wait and gives up the held point, so the camera does
        // not fight the player. Movement gives up the point alone.
        if (g->m_lookActiveTime != 0) {
            ResetCameraAutoCenterTimer();
            s_normalCrossSet = false;
        }
        if (g->m_moveActiveTime != 0) s_normalCrossSet = false;
    }
    m_cameraAutoCenterTimer -= dt;
    if (m_cameraAutoCenterTimer < 0) m_cameraAutoCenterTimer = 0;
    // A fresh zoom turns in one go
    if (m_autoAimStep == 1 && p->m_inZoom && p->m_zoomTime <= kZoomLockTime && !m_cameraOnTarget) {
        // The speed is 200 times the angle per second, so a frame of 5 ms or more covers the whole
        // turn: 10 degrees give 2000 per second, or 66 in 33 ms.
        yawSpeed = std::fabs(Math::SubAngle(goalYaw, p->m_zoomStartYaw)) * 200.0f;
        pitchSpeed = std::fabs(Math::SubAngle(goalPitch, p->m_zoomStartPitch)) * 200.0f;
    }
    // The aim point
    const int percent = m_kCrossHairSpeedAutoAim[si];
    // Blending starts from last frame's aim point, so a change of target glides at the step's rate
    // instead of jumping.
    m_targetPos.x = Math::InterpolateFloat(oldTarget.x, ray.x, percent);
    m_targetPos.y = Math::InterpolateFloat(oldTarget.y, ray.y, percent);
    m_targetPos.z = Math::InterpolateFloat(oldTarget.z, ray.z, percent);
    // Outside a zoom the point is also drawn towards straight ahead by the remaining percentage,
    // which keeps the crosshair near the view's centre while the camera catches up. During the
    // hold this needs look or move input.
    if (m_autoAimStep != 0 && !p->m_inZoom &&
        (m_autoAimStep != 3 || g->m_lookActiveTime != 0 || g->m_moveActiveTime != 0)) {
        const C3DVector ahead = Along(m_aimOrigin, m_yaw, m_pitch, m_aimRange);
        m_targetPos.x = Math::InterpolateFloat(m_targetPos.x, ahead.x, 100 - percent);
        m_targetPos.y = Math::InterpolateFloat(m_targetPos.y, ahead.y, 100 - percent);
        m_targetPos.z = Math::InterpolateFloat(m_targetPos.z, ahead.z, 100 - percent);
    }
    // The camera turn
    bool snapped = false;
    bool turned = false;
    // The camera waits for the centring timer. Holding a target in step 2 also needs auto-aim to
    // be allowed, while steps 1 and 3 may finish their turn without it.
    if (m_cameraAutoCenterTimer == 0 && m_autoAimStep != 0 && !(m_autoAimStep == 2 && !canAutoAim)) {
        MC* mc = dynamic_cast<MC*>(p);
        const bool unchanged = m_targetState == prevState && m_targetIdx == prevTarget && m_autoAimStep == prevStep;
        // When a soldier with an unchanged lock switches between a first-person animation and
        // another, the camera is set to the goal at once. The weapon offsets are zeroed because
        // the view already points at the target.
        if (m_autoAimStep == 2 && m_targetState == TARGETING_LOCKED && unchanged && mc != nullptr && p->IsMCOnFoot() &&
            mc->HasFirstPersonAnimation(p->m_prevState) != mc->HasFirstPersonAnimation(p->m_state)) {
            p->m_cameraYaw = goalYaw;
            p->m_cameraPitch = goalPitch;
            p->m_weaponAimYaw = p->m_weaponAimPitch = 0.0f;
            snapped = true;
        } else {
            const bool yawDone = Math::InterpolateAngleWithSpeed(p->m_cameraYaw, goalYaw, yawSpeed * dt / 1000.0f);
            const bool pitchDone = Math::InterpolateAngleWithSpeed(p->m_cameraPitch, goalPitch, pitchSpeed * dt / 1000.0f);
            // Within 0.1 degree on both axes the turn counts as complete and step 1 becomes the
            // hold of step 2.
            if (std::fabs(Math::SubAngle(p->m_cameraYaw, goalYaw)) <= 0.1f &&
                std::fabs(Math::SubAngle(p->m_cameraPitch, goalPitch)) <= 0.1f && m_autoAimStep == 1) {
                m_autoAimStep = 2;
                // Raising the zoom time to the limit ends the opening phase, so the wide zoom
                // margins and the unconditional lock stop applying.
                p->m_zoomTime = kZoomLockTime;
                m_cameraOnTarget = true;
            }
            if (yawDone && pitchDone) s_normalCrossSet = false;
        }
        turned = true;
    }
    // The body follows the camera unless the player is in a vehicle, or in cover without the
    // first-person view, where the cover pose keeps its own yaw.
    if (turned && !p->IsVehicle() && !(p->IsInCover(-1) && !p->InFirstPersonView())) p->SetYaw(p->m_cameraYaw);
    // A look drag with the lock bit keeps the camera on the target.
    if ((g->m_lookFlags & 4) != 0) m_cameraOnTarget = true;
    // The held weapon's aim offsets
    const float wstep = weaponSpeed * dt / 1000.0f;
    if (m_autoAimStep == 0 || snapped) {
        Math::InterpolateAngleWithSpeed(p->m_weaponAimYaw, 0.0f, wstep);
        Math::InterpolateAngleWithSpeed(p->m_weaponAimPitch, 0.0f, wstep);
    } else {
        // The offsets are the angles still missing between the body's yaw or the camera's pitch
        // and the aim point, so the weapon can lead while the camera is still turning.
        float yawGoal = Math::SubAngle(DirectionTo(m_aimOrigin, m_targetPos), p->GetYaw());
        float pitchGoal = Math::SubAngle(
            360.0f - (presetPitch + Math::Atan2(Horizontal(m_aimOrigin, m_targetPos), m_targetPos.z - m_aimOrigin.z)),
            p->m_cameraPitch);
        // Errors of half a degree or less are treated as zero, which keeps the weapon from
        // trembling around the target.
        if (std::fabs(yawGoal) <= 0.5f) yawGoal = 0.0f;
        if (std::fabs(pitchGoal) <= 0.5f) pitchGoal = 0.0f;
        Math::InterpolateAngleWithSpeed(p->m_weaponAimYaw, yawGoal, wstep);
        Math::InterpolateAngleWithSpeed(p->m_weaponAimPitch, pitchGoal, wstep);
        // The weapon may stray 10 degrees to either side. Camera pitch grows downwards, so the
        // other limits allow 2.8 up and 4 down; a goal 14 degrees to the side stops at 10.
        p->m_weaponAimYaw = std::fmax(-10.0f, std::fmin(10.0f, p->m_weaponAimYaw));
        p->m_weaponAimPitch = std::fmax(-2.8f, std::fmin(4.0f, p->m_weaponAimPitch));
    }
    // The screen crosshair
    if (m_autoAimStep == 0) {
        // Free aim eases the crosshair back to rest; in any other step it sits on the projected
        // aim point, cut to whole pixels.
        m_crossHairPos2dX = static_cast<float>(Math::InterpolateInt(static_cast<int>(m_crossHairPos2dX), 240, 50));
        m_crossHairPos2dY = static_cast<float>(Math::InterpolateInt(static_cast<int>(m_crossHairPos2dY), 160, 50));
    } else {
        C3DVector screen;
        Projectf(&m_targetPos, &screen);
        m_crossHairPos2dX = static_cast<float>(static_cast<int>(screen.x));
        m_crossHairPos2dY = static_cast<float>(static_cast<int>(screen.y + 0.5f));
    }
    // A locked target out of range shows as far.
    m_crossHairState = m_targetState == TARGETING_LOCKED && m_isTargetFar ? static_cast<uint8_t>(TARGETING_FAR) : m_targetState;
}

// Aims for a computer-controlled owner straight from its chosen enemy, with no screen test or
// smoothing. The origin and muzzle are refreshed before the early returns, so they stay current
// for a fixed aim point and for remote players too.
void Weapon::UpdateCrossHairNPC() {
    Main* g = GetGame();
    if (m_owner == nullptr || m_owner->m_pos == nullptr) return;
    m_aimOrigin = *m_owner->m_pos + C3DVector(0.0f, 0.0f, 130.0f);
    ComputeMuzzlePos(m_muzzlePos);
    if (m_hasTargetPos) return;
    if (g != nullptr && g->IsMultiplayerGame() && g->m_networkGame != nullptr &&
        g->m_networkGame->RemotePlayerOf(m_owner) != nullptr) {
        // A remote player aims by its own station's target: only the pitch follows it.
        m_pitch = Math::Atan2(m_aimRange, m_targetPos.z - m_muzzlePos.z);
        return;
    }
    NPC* owner = dynamic_cast<NPC*>(m_owner);
    Entity* enemy = owner != nullptr ? g->EntityAt(owner->m_target) : nullptr;
    // An enemy without a position is treated as no enemy, so the branches below can read its
    // position freely.
    if (enemy != nullptr && enemy->m_pos == nullptr) enemy = nullptr;
    m_targetIdx = enemy != nullptr ? enemy->m_levelIndex : -1;
    m_targetState = enemy != nullptr ? TARGETING_LOCKED : TARGETING_NONE;
    if (m_type == 50) {
        m_aimRange = m_autoTargetRange;
        m_yaw = m_owner->GetYaw();
        m_pitch = -80.0f;
        const float horizontal = m_aimRange * Math::Cos(m_pitch);
        m_targetPos = m_muzzlePos + C3DVector(horizontal * Math::Cos(m_yaw), horizontal * Math::Sin(m_yaw),
                                              m_aimRange * Math::Sin(m_pitch));
        // For this type the range was first used as the slanted length: 1000 at -80 degrees
        // reaches about 174 along the ground and 985 down. The horizontal part is then stored, as
        // the other uses of m_aimRange expect a ground distance.
        m_aimRange = horizontal;
    } else if (!Bullet::IsGrenadeType(m_type)) {
        // The target update marks whether the enemy's position is known.
        if (enemy == nullptr || owner == nullptr || !owner->m_hasAimPoint) {
            // Without a known enemy position the shot follows the owner's facing. The owner's
            // pitch is negated because it runs opposite to the weapon's.
            m_aimRange = m_autoTargetRange;
            m_yaw = m_owner->GetYaw();
            m_pitch = -m_owner->m_pitch;
        } else {
            m_aimRange = Horizontal(*m_owner->m_pos, *enemy->m_pos);
            m_yaw = DirectionTo(m_muzzlePos, *enemy->m_pos);
            // The shot goes to 60 percent of the enemy's height: 108 above its position for a
            // height of 180. An enemy without a size is aimed at its position.
            const float h = enemy->m_size != nullptr ? enemy->m_size->z : 0.0f;
            m_pitch = Math::Atan2(m_aimRange, enemy->m_pos->z + 0.6f * h - m_muzzlePos.z);
        }
        m_targetPos = Along(m_muzzlePos, m_yaw, m_pitch, m_aimRange);
    } else {
        if (enemy == nullptr) {
            m_aimRange = m_autoTargetRange * 0.5f;
            const float ground = m_owner->GetNearestTerrainHeight(m_targetPos.x, m_targetPos.y, m_targetPos.z, true,
                                                                  false, true);
            // -999999 is the answer for no ground found; the old height is kept then, instead of
            // sending the throw far below the map.
            if (ground != -999999.0f) m_targetPos.z = ground;
        } else {
            m_aimRange = Horizontal(*m_owner->m_pos, *enemy->m_pos);
            m_yaw = DirectionTo(m_muzzlePos, *enemy->m_pos);
            m_targetPos.z = enemy->m_pos->z;
        }
        m_targetPos.x = m_owner->m_pos->x + m_aimRange * Math::Cos(m_yaw);
        m_targetPos.y = m_owner->m_pos->y + m_aimRange * Math::Sin(m_yaw);
    }
}

// ---- crosshair drawing ----

void Weapon::RenderCrossHair(bool mainPass) {
    // Grenades draw in the pass where mainPass is false and the other classes in the main pass, so
    // calling this for both passes draws a crosshair once.
    Main* g = GetGame();
    if (g == nullptr || m_ownerKind != OWNER_PLAYER || g->m_player == nullptr ||
        m_owner != static_cast<Actor*>(g->m_player) || !g->m_player->ShowCrossHair())
        return;
    const int cls = WeaponTypeValue(m_type, WCOL_CLASS);
    if (cls == WCLASS_SNIPER_RIFLE) {
        if (mainPass) RenderSniperCrossHair();
    } else if (cls == WCLASS_GRENADE) {
        if (!mainPass) RenderMGCrossHair();
    } else if (mainPass) {
        RenderMGCrossHair();
    }
}

// Picks the colour by target state and the frame by how unsteady the aim is. A weapon without a
// valid crosshair row, or a missing sprite, draws nothing.
void Weapon::RenderMGCrossHair() {
    Main* g = GetGame();
    const int k = WeaponTypeValue(m_type, WCOL_CROSSHAIR);
    if (g == nullptr || m_type < 0 || k < 0 || k >= kTargetTypes) return;
    Sprite* sprite = g->m_sprites != nullptr ? g->m_sprites[kCrossHairSprite] : nullptr;
    if (sprite == nullptr) return;
    int frame = TARGET_TYPE[k][1];
    // The largest scale is stored in tenths, so 15 means 1.5.
    const float largest = static_cast<float>(TARGET_TYPE[k][11]) / 10.0f;
    const int span = TARGET_TYPE[k][12];
    int colour = 0xFFC324;
    if (m_crossHairState == TARGETING_LOCKED) colour = 0xFF0000;
    else if (m_crossHairState == TARGETING_ALLY) colour = 0x00E900;
    else if (m_crossHairState == TARGETING_FAR) colour = 0xF7700E;

    MCActor* p = g->m_player;
    int movement = 0;
    // At a speed of 1.2 movement fills the whole span; at 0.6 it fills half. The larger of
    // movement and remaining cooldown widens the crosshair, so the two do not add up.
    if (p != nullptr && p->IsMoving()) movement = static_cast<int>(static_cast<float>(span) * p->m_moveSpeed / 1.2f);
    const int v = movement > m_cooldown ? movement : m_cooldown;

    if (g->IsMultiplayerGame() && frame == kScalableFrame) {
        if (WeaponTypeValue(m_type, WCOL_CLASS) != WCLASS_SNIPER_RIFLE) RenderMGCustomCrossHair(colour, GetCustomCrossHairRadius());
        return;
    }
    float scale = largest;
    // Grows in a line from 1 to the largest scale: 200 of a span of 400 with a largest of 1.5
    // gives 1.25. The division is reached only with v between 1 and the span, so a span of 0
    // cannot divide by zero.
    if (v <= span) scale = v < 1 ? 1.0f : static_cast<float>(v) * (largest - 1.0f) / static_cast<float>(span) + 1.0f;
    if (frame == kScalableFrame) {
        // The scale is not passed to the drawing; it only selects a wider frame. A scale of 1.08
        // picks 142 and 1.25 picks 144, while at 1.034 or less frame 140 stays.
        if (scale > 1.138f) frame = 144;
        else if (scale > 1.103f) frame = 143;
        else if (scale > 1.068f) frame = 142;
        else if (scale > 1.034f) frame = 141;
    }
    sprite->SetConstColor(colour);
    sprite->PaintFrame(frame, static_cast<int>(m_crossHairPos2dX), static_cast<int>(m_crossHairPos2dY), 0x80, 0, 0);
    // The sprite is shared with the rest of the HUD, so the tint must be removed after painting.
    sprite->ResetConstColor();
}

// Places four marks at the given distance from the crosshair position, so a larger radius shows a
// wider spread, and adds a centre mark while the player is in cover.
void Weapon::RenderMGCustomCrossHair(int colour, int radius) {
    Main* g = GetGame();
    Sprite* sprite = g != nullptr && g->m_sprites != nullptr ? g->m_sprites[kCrossHairSprite] : nullptr;
    if (sprite == nullptr) return;
    const int x = static_cast<int>(m_crossHairPos2dX), y = static_cast<int>(m_crossHairPos2dY);
    sprite->SetConstColor(colour);
    sprite->PaintFrame(494, x + radius, y, 0, 0, 0);
    sprite->PaintFrame(494, x - radius, y, 16, 0, 0);
    sprite->PaintFrame(495, x, y + radius, 0, 0, 0);
    sprite->PaintFrame(495, x, y - radius, 32, 0, 0);
    if (g->m_player != nullptr && g->m_player->IsInCover(-1)) sprite->PaintFrame(515, x, y, 0, 0, 0);
    sprite->ResetConstColor();
}

void Weapon::RenderSniperCrossHair() {
    // The sniper view draws its own scope; nothing is drawn here.
}

// Turns the current spread into pixels. Rows that do not use the scalable frame give 0.
int Weapon::GetCustomCrossHairRadius() {
    const int k = WeaponTypeValue(m_type, WCOL_CROSSHAIR);
    if (m_type < 0 || k < 0 || k >= kTargetTypes || TARGET_TYPE[k][1] != kScalableFrame) return 0;
    float factor = 1.0f;
    // The factor rises in a line from 1 to the row's limit, stored in tenths, at a spread of 4000.
    // A limit of 20 and a spread of 2000 give 1.5, so a base radius of 10 becomes 15, and in cover
    // 15 * 0.66 is cut to 9.
    if (m_spread >= 1)
        factor = static_cast<float>(m_spread) / 4000.0f * (static_cast<float>(TARGET_TYPE[k][14]) / 10.0f - 1.0f) + 1.0f;
    Main* g = GetGame();
    if (g != nullptr && g->m_player != nullptr && g->m_player->IsInCover(-1)) factor *= 0.66f;
    return static_cast<int>(static_cast<float>(TARGET_TYPE[k][13]) * factor);
}
