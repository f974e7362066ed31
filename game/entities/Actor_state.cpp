// Actor state machine: the per-frame update, state changes, animation start and chaining,
// root motion, the low-cover vault, state events and state sounds.
#include "game/entities/Actor.h"

#include <cmath>

#include "engine/C3DAniPlayer.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCActor.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "platform/GameState.h"

namespace {

// Runs an actor's state machine one frame at a time. Update calls PreProcess and UpdateState,
// advances the model parts, and lets PostProcess react when part 0's animation has ended: it
// applies root motion, then counts a loop or calls SetState for the follow-up state. SetStateAnim
// starts the group of animations that m_animSet names, so ChooseAnim has to run before it. Both it
// and PostProcess use m_anchor as the starting point of a root-motion step, while m_modelVariant
// selects the row of parts they work on. Part 0 is also the clock for state sounds.
const float kNoHeight = -999999.0f;
const float kMaxRootStepDrop = 100.0f;    // a player root step may not change height by more
const float kVaultProbe = 1000.0f;        // length of the segment tested against the cover's edges
const float kVaultMaxDistance2 = 122500.0f;  // 350 units
const float kVaultReach = 100.0f;         // past the crossed edge
const float kVaultReachLow = 80.0f;       // for the vault state
const float kVaultSimulatedStep = 180.0f;
const float kStateSoundDistance2 = 360000.0f;  // 600 units
const int kPlayOnceFlag = C3DAniChannel::kFlagStayAtEnd;
const int kStartFlags = 0x11;
const int kStartOnceFlags = 0x14;
const int kGeometryKindFlag = 17;         // IsCollidingGeometry: every kind, actors included
const int kMultiplayerAltSoundState = 183;
const int kMultiplayerSoundState = 8;
const int kLowCoverKind = CollisionGeometry::KIND_LOW_COVER;

}  // namespace

// The state of an id from the definition's table; null without a definition.
static ActorState* StateOf(Actor* actor, int id) {
    return actor->m_actorData != nullptr ? actor->m_actorData->GetState(id) : nullptr;
}

// Part p of the row in use; null when the models are not built.
static GLObjAnimation3D* PartOf(Actor* actor, int row, int part) {
    // Only a negative row is refused here, so m_modelVariant must stay within the rows that
    // m_models really has.
    if (actor->m_models == nullptr || actor->m_actorData == nullptr || row < 0) return nullptr;
    if (part < 0 || part >= actor->m_actorData->m_partCount) return nullptr;
    GLObjAnimation3D** parts = actor->m_models[row];
    return parts != nullptr ? parts[part] : nullptr;
}

static int PartCount(Actor* actor) {
    return actor->m_models != nullptr && actor->m_actorData != nullptr ? actor->m_actorData->m_partCount : 0;
}

static C3DAniChannel* ChannelOf(GLObjAnimation3D* model) {
    return model != nullptr && model->m_pRenderObject != nullptr ? &model->m_pRenderObject->m_player.m_channel
                                                                 : nullptr;
}

static bool IsControlledActor(Actor* actor) {
    Main* game = Entity::m_game;
    return game != nullptr && game->m_player != nullptr && static_cast<Actor*>(game->m_player) == actor;
}

// Row 0's players take the meshes of a level-of-detail variant.
static void SwapRowMeshes(Actor* actor, int variant) {
    // A variant that is out of range or has no meshes leaves row 0 drawn with the meshes it
    // already had.
    if (actor->m_lodMeshes == nullptr || actor->m_actorData == nullptr) return;
    if (variant < 0 || variant >= actor->m_actorData->m_variantCount) return;
    C3DSimpleRenderObject* meshes = actor->m_lodMeshes[variant];
    if (meshes == nullptr) return;
    for (int p = 0; p < PartCount(actor); ++p) {
        GLObjAnimation3D* part = PartOf(actor, 0, p);
        if (part != nullptr) part->SetMeshes(meshes);
    }
}

void Actor::Update() {
    if (!m_active) return;
    m_updatedAnimId = -1;
    PreProcess();
    UpdateState();
    UpdateModelAnimation();
    PostProcess();
}

void Actor::UpdateModelAnimation() {
    GLObjAnimation3D* first = PartOf(this, m_modelVariant, 0);
    // Update resets m_updatedAnimId to -1 each frame. If PreProcess or UpdateState has since set
    // it to part 0's current animation, that part is not advanced a second time; the other parts
    // have no such check.
    if (first != nullptr && first->m_curAnimId != m_updatedAnimId) first->Update(m_animSpeed, true);
    for (int p = PartCount(this) - 1; p >= 1; --p) {
        GLObjAnimation3D* part = PartOf(this, m_modelVariant, p);
        if (part != nullptr) part->Update(m_animSpeed, true);
    }
}

// Stops the sounds of the state being left. Neither argument is used and m_state is not written
// here, so this has to run while m_state still holds the old id; after the change it would stop
// the new state's sounds instead.
void Actor::SetState(int, float) {
    ActorState* s = StateOf(this, m_state);
    if (s != nullptr && m_game != nullptr) {
        // A negative entry names no sound: it stops nothing (for the entity's sound slots
        // -1 would mean all of its sounds).
        for (int i = 0; i < s->m_weaponSoundCount; ++i) {
            if (s->m_weaponSounds[i] >= 0) m_game->StopEntitySfx(s->m_weaponSounds[i], m_levelIndex);
        }
        for (int i = 0; i < s->m_soundCount; ++i) {
            if (s->m_sounds[i] >= 0) m_game->StopEntitySfx(s->m_sounds[i], m_levelIndex);
        }
    }
    m_stateSoundIndex = 0;
}

// Picks one group of animations at random, a group being one id per model part. With 2 parts and 6
// ids there are 3 groups, starting at 0, 2 and 4, and m_animSet is that start index. A list no
// longer than the part count has a single group, so the start stays 0.
void Actor::ChooseAnim() {
    m_animSet = 0;
    ActorState* s = StateOf(this, m_state);
    int parts = m_actorData != nullptr ? m_actorData->m_partCount : 0;
    if (s == nullptr || parts <= 0 || s->m_animCount <= parts || m_game == nullptr) return;
    m_animSet = parts * m_game->Rand(0, s->m_animCount / parts);
}

// Starts the current state's animations on the parts. A state without animations returns early and
// leaves model, anchor and counters untouched.
void Actor::SetStateAnim(bool keepVariant, bool frozen, bool reverse, bool once) {
    ActorState* s = StateOf(this, m_state);
    if (s == nullptr || s->m_animCount <= 0 || s->m_anims == nullptr) return;
    m_stateAnimId = s->m_anims[0];
    // Either source turns playback round, but only the argument also triggers the ApplyAnim1 pass
    // further down.
    bool reversed = s->m_reverse || reverse;
    if (!keepVariant && !IsMCActor()) {
        SetModel();
        m_modelVariant = m_lodVariant;
    }
    // These actors play on row 0 whatever their detail level: the variant's meshes are swapped
    // into that row, and the row index goes back to 0 so that later part lookups find the players
    // that are animating.
    if (!IsMC()) {
        if (m_game != nullptr && m_game->m_state == GS_PLAY) SwapRowMeshes(this, m_modelVariant);
        m_modelVariant = 0;
    }
    m_rootMotion = s->m_rootMotion;
    *m_anchor = *m_pos;
    int parts = PartCount(this);
    for (int p = 0; p < parts; ++p) {
        GLObjAnimation3D* part = PartOf(this, m_modelVariant, p);
        // The parts hold a pointer, not a copy. Under root motion they follow m_anchor, so
        // changing m_pos does not shift the drawn body until the anchor is moved too.
        if (part != nullptr) part->m_pAnimPos = m_rootMotion ? m_anchor : m_pos;
    }
    int flags = once ? kStartOnceFlags : kStartFlags;
    for (int p = parts - 1; p >= 0; --p) {
        GLObjAnimation3D* part = PartOf(this, m_modelVariant, p);
        // Part p takes the id at group start plus p: with m_animSet 2, part 1 plays m_anims[3].
        int k = m_animSet + p;
        // A group past the end of the list (fewer ids than parts) starts nothing on that part.
        if (part != nullptr && k >= 0 && k < s->m_animCount) part->SetAnim(s->m_anims[k], frozen, reversed, flags);
    }
    if (reverse) {
        for (int p = parts - 1; p >= 0; --p) {
            GLObjAnimation3D* part = PartOf(this, m_modelVariant, p);
            if (part != nullptr) part->ApplyAnim1(true);
        }
    }
    // With keepVariant the loop count carries on, so loops counted before this restart still
    // count.
    if (!keepVariant) m_loopCount = 0;
    if (m_animOffset != nullptr) m_animOffset->Set(0.0f, 0.0f, 0.0f);
    m_travelled = 0.0f;
}

// Does nothing beyond clearing m_animEnded until part 0 reaches its end. The displacement is
// therefore added to m_pos in one piece at the end of the animation.
void Actor::PostProcess() {
    m_animEnded = false;
    ActorState* s = StateOf(this, m_state);
    int next = s != nullptr ? s->m_nextState : -1;
    GLObjAnimation3D* first = PartOf(this, m_modelVariant, 0);
    if (first == nullptr || !IsAnimEnding()) return;
    m_animEnded = true;
    if (m_rootMotion) {
        C3DVector d;
        first->GetAnimDisplacement(1, d);
        if (d.x * d.x + d.y * d.y > 0.001f) {
            float theta = GetYaw();
            bool controlled = IsControlledActor(this);
            if (controlled) theta += m_game->m_player->m_viewYawOffset;
            *m_pos = *m_anchor;
            // The step starts from m_anchor, so anything added to m_pos during the animation is
            // dropped. The extra 90 degrees turn the animation's own axes onto the actor's
            // heading.
            d.Rotate2D(theta + 90.0f);
            m_pos->x += d.x;
            m_pos->y += d.y;
            if (controlled && !IsInHighCover(-1)) {
                // A vault compares its height with itself, so the terrain check cannot refuse it;
                // the geometry check still can. Other states look up the ground at the new spot.
                float h = m_state == STATE_VAULT ? m_pos->z
                                                 : GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
                if (h == kNoHeight || std::fabs(m_pos->z - h) > kMaxRootStepDrop ||
                    IsCollidingGeometry(kGeometryKindFlag, -1) >= 0) {
                    // A refused step takes back x and y, and the anchor then stays where the
                    // animation began.
                    m_pos->x = m_anchor->x;
                    m_pos->y = m_anchor->y;
                }
            }
        }
        *m_anchor = *m_pos;
        if (m_animOffset != nullptr) m_animOffset->Set(0.0f, 0.0f, 0.0f);
    }
    // Path states get their height from the terrain once the animation ends; where there is no
    // terrain the old z is kept.
    if (s != nullptr && s->m_type == ActorState::TYPE_PATH) {
        float h = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
        if (h != kNoHeight) m_pos->z = h;
    }
    // A play-once animation holds its end: it neither counts a loop nor moves on to the next
    // state.
    if ((first->m_playFlags & kPlayOnceFlag) != 0) return;
    // Without a follow-up state the animation loops, and the wrap is the moment the detail level
    // is chosen again.
    if (next == -1) {
        if (!IsMCActor()) {
            SetModel();
            SwapRowMeshes(this, m_lodVariant);
        }
        m_travelled = 0.0f;
        m_loopCount += 1;
    } else {
        // The soldier on foot keeps his own heading: his drawn body only eases toward it.
        SetState(next, IsMC() ? m_yaw : GetYaw());
    }
}

// Looks up the state that an event leads to, or -1 if none matches. A key packs the kind above the
// low 8 bits and the code within them: 0x0305 is kind 3, code 5. The first match wins, and a code
// above 255 cannot match.
int Actor::GetActionForStateTrigger(int state, int kind, int code) {
    ActorState* s = StateOf(this, state);
    if (s == nullptr || s->m_eventKeys == nullptr || s->m_eventTargets == nullptr) return -1;
    for (int i = 0; i < s->m_eventCount; ++i) {
        int key = s->m_eventKeys[i];
        if ((key >> 8) == kind && (key & 0xFF) == code) return s->m_eventTargets[i];
    }
    return -1;
}

// Moves m_pos one step along the heading without playing anything. The length is the root
// displacement under root motion, otherwise m_displacement times m_animSpeed. No terrain or
// geometry is checked; TryJumpOverLowCover does that afterwards.
void Actor::SimulateAnimation() {
    ActorState* s = StateOf(this, m_state);
    float length;
    GLObjAnimation3D* first = PartOf(this, m_modelVariant, 0);
    if (m_rootMotion && first != nullptr) {
        C3DVector d;
        first->GetAnimDisplacement(1, d);
        float d2 = d.x * d.x + d.y * d.y;
        length = d2 > 0.001f ? std::sqrt(d2) : d2;
    } else {
        length = m_displacement * m_animSpeed;
    }
    if (length == 0.0f) return;
    float theta = (GetYaw() + (s != nullptr ? s->m_dirOffset : 0.0f)) * 0.017453292f;
    m_pos->x += std::cos(theta) * length;
    m_pos->y += std::sin(theta) * length;
}

// Tests whether a jump over the given low cover would land well and, with apply, starts it. It
// moves m_pos to try the landing and puts it back before returning. An actor already in a path
// state is refused, so a jump cannot begin inside another.
bool Actor::TryJumpOverLowCover(int geometry, int skipEdge, float yaw, int jumpState, bool apply) {
    ActorState* jump = StateOf(this, jumpState);
    ActorState* current = StateOf(this, m_state);
    if (jump == nullptr || jump->m_type != ActorState::TYPE_PATH) return false;
    if (current != nullptr && current->m_type == ActorState::TYPE_PATH) return false;
    if (m_game == nullptr) return false;
    CollisionGeometry* cover = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(geometry));
    if (cover == nullptr || cover->m_geometryKind != kLowCoverKind || cover->m_corners == nullptr) return false;

    float x0 = m_pos->x, y0 = m_pos->y;
    // The actor's own yaw, which the callers set for the test (the drawn body of the player's
    // soldier may still be turning toward it).
    float theta = m_yaw + jump->m_dirOffset;
    float rad = theta * 0.017453292f;
    float ex = x0 + std::cos(rad) * kVaultProbe, ey = y0 + std::sin(rad) * kVaultProbe;
    bool hit = false;
    int edge = -1;
    float kx = 0.0f, ky = 0.0f;
    // The first crossed edge in index order is taken, not the nearest; skipEdge leaves one out.
    // Edge 3 ends at corner 4, so this relies on corner 4 having the same x and y as corner 0.
    for (int i = 0; i < 4 && !hit; ++i) {
        if (i == skipEdge) continue;
        C3DVector* a = cover->m_corners[i];
        C3DVector* b = cover->m_corners[i + 1];
        if (Math::GetSegsIntersectingPoint(x0, y0, ex, ey, a->x, a->y, b->x, b->y, kx, ky)) {
            hit = true;
            edge = i;
        }
    }
    float jumpLength = 0.0f;
    // A landing is refused off the terrain, more than 100 units below, or inside geometry.
    auto landingRefused = [this]() {
        float h = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, false);
        if (h + 100.0f < m_pos->z || h == kNoHeight) return true;
        return IsCollidingGeometry(kGeometryKindFlag, -1) >= 0;
    };
    // A vault whose line misses the cover may still go ahead if the cover's centre lies on the
    // side of yaw that gives a negative difference.
    if (!hit && jumpState == STATE_VAULT) {
        C3DVector* c = cover->m_center != nullptr ? cover->m_center : cover->m_pos;
        float phi = Math::Atan2(c->x - x0, c->y - y0);
        if (Math::SubAngle(yaw, phi) < 0.0f) {
            float kept = m_displacement;
            // SimulateAnimation reads its length from m_displacement, so the field is borrowed for
            // the trial and restored.
            m_displacement = kVaultSimulatedStep;
            SimulateAnimation();
            m_displacement = kept;
            jumpLength = kVaultSimulatedStep;
            hit = !landingRefused();
        }
    } else if (hit) {
        C3DVector* a = cover->m_corners[edge];
        C3DVector* b = cover->m_corners[edge + 1];
        float psi = Math::Atan2(b->x - a->x, b->y - a->y);
        // Dividing by the sine keeps the landing equally far from the edge at a slant. Crossing at
        // 30 degrees, a reach of 100 becomes 200 along the heading, which is still 100 measured
        // square to the edge. A zero sine would divide by zero and leaves the reach as it is.
        float s = std::sin(Math::SubAngle(theta, psi) * 0.017453292f);
        float reach = jumpState == STATE_VAULT ? kVaultReachLow : kVaultReach;
        if (s != 0.0f) reach /= std::fabs(s);
        float lx = kx + std::cos(rad) * reach, ly = ky + std::sin(rad) * reach;
        float d2 = (lx - x0) * (lx - x0) + (ly - y0) * (ly - y0);
        // The limit covers the way to the edge plus the reach: head on, the edge may be 250 units
        // away, or 270 for the vault state.
        if (d2 <= kVaultMaxDistance2) {
            jumpLength = std::sqrt(d2);
            m_pos->x = lx;
            m_pos->y = ly;
            hit = !landingRefused();
        } else {
            hit = false;
        }
    }
    // Must come before SetState, so that the jump starts from where the actor stands and not from
    // the tested landing.
    m_pos->x = x0;
    m_pos->y = y0;
    if (hit && apply) {
        SetState(jumpState, m_yaw);
        ExitFromCover(true);
        // Written after both calls, so the measured length stands whatever they do to the field.
        m_displacement = jumpLength;
    }
    return hit;
}

void Actor::SetAnim(int id) {
    GLObjAnimation3D* first = PartOf(this, m_modelVariant, 0);
    if (first != nullptr) first->SetAnim(id);
}

void Actor::SetFrame(int frame) {
    for (int p = PartCount(this) - 1; p >= 0; --p) {
        GLObjAnimation3D* part = PartOf(this, m_modelVariant, p);
        if (part != nullptr) part->SetFrame(frame);
    }
}

void Actor::SetAnimationYaw(float yaw) {
    for (int p = PartCount(this) - 1; p >= 0; --p) {
        GLObjAnimation3D* part = PartOf(this, m_modelVariant, p);
        if (part != nullptr) part->SetYaw(yaw);
    }
}

// The channel's end flag is set by the step in which the animation reached its end (each
// wrap of a looping one, every step once a play-once one stays at its end).
bool Actor::IsAnimEnding() {
    C3DAniChannel* channel = ChannelOf(PartOf(this, m_modelVariant, 0));
    return channel != nullptr && channel->m_reachedEnd != 0;
}

// Predicts whether this step of dt milliseconds will pass the end. m_speed is a percentage: at 950
// ms of a 1000 ms animation, speed 150 and dt 40 add 60 and give 1010, so true. Landing exactly on
// the end gives false.
bool Actor::IsAnimEndingThisFrame(float dt) {
    GLObjAnimation3D* first = PartOf(this, m_modelVariant, 0);
    C3DAniChannel* channel = ChannelOf(first);
    if (channel == nullptr) return false;
    if (channel->m_reachedEnd != 0) return true;
    float nowMs = channel->m_time * 1000.0f;
    return nowMs + static_cast<float>(first->m_speed) / 100.0f * dt > channel->GetAniLength() * 1000.0f;
}

// In single player, infantry is silent here unless its definition is 4 and the camera is within
// 600 units, measured on the ground plane.
void Actor::CheckStateTriggeredEvents() {
    if (m_game == nullptr) return;
    bool play = m_game->IsMultiplayerGame() || !IsInfantry();
    if (!play && m_definition == 4) {
        Camera* camera = m_game->m_cameraController != nullptr ? m_game->m_cameraController->m_currentCamera : nullptr;
        if (camera != nullptr) {
            float dx = camera->m_pos.x - m_pos->x, dy = camera->m_pos.y - m_pos->y;
            play = dx * dx + dy * dy < kStateSoundDistance2;
        }
    }
    if (play) CheckStateSounds(false);
}

// Plays the state's sound when part 0 reaches m_soundTime. Once m_stateSound holds an id, further
// calls stay quiet unless a restart is asked for or found to be due.
void Actor::CheckStateSounds(bool restart) {
    ActorState* current = StateOf(this, m_state);
    if (current == nullptr || m_game == nullptr || current->m_kind == ActorState::KIND_DEAD) return;
    bool weaponSound = current->m_weaponSounds != nullptr && m_currentWeapon >= 0 &&
                       m_currentWeapon < current->m_weaponSoundCount &&
                       current->m_weaponSounds[m_currentWeapon] >= 0;
    // The substitute state supplies the sound list and follow-up state; the sound time and weapon
    // sounds still come from the current one.
    int soundState = m_state;
    if (m_game->IsMultiplayerGame() && IsInfantry() && m_state == kMultiplayerAltSoundState)
        soundState = kMultiplayerSoundState;
    ActorState* s = StateOf(this, soundState);
    if (s == nullptr || s->m_sounds == nullptr) return;
    // A looping state with several sounds and no weapon sound starts another as soon as the last
    // has stopped.
    if (s->m_nextState == -1 && !weaponSound && s->m_soundCount >= 2 && m_stateSound != -1 &&
        m_game->IsEntitySFXPlaying(m_stateSound, m_levelIndex) < 0)
        restart = true;
    if (s->m_soundCount < 1 || (m_stateSound != -1 && !restart)) return;
    GLObjAnimation3D* first = PartOf(this, m_modelVariant, 0);
    if (first == nullptr) return;
    int t = current->m_soundTime;
    // A restart comes at some point after the sound time, so an exact match would usually miss it;
    // a first play waits for the moment itself.
    bool fire = restart ? first->IsAfterTime(t) : first->IsEqualTime(t);
    if (!fire) return;
    if (restart && s->m_nextState != -1) return;
    int candidate = weaponSound ? current->m_weaponSounds[m_currentWeapon]
                                : s->m_sounds[m_game->Rand(0, s->m_soundCount)];
    int played;
    if ((s->m_nextState == -1 && m_definition > 4) || s->m_soundCount == 1) {
        m_game->PlayEntitySfx(candidate, m_levelIndex, true, false, -1);
        played = candidate;
    } else {
        // The list is played in order and wraps: three sounds give 0, 1, 2, 0. The index is
        // checked first because it may date from a longer list.
        if (m_stateSoundIndex < 0 || m_stateSoundIndex >= s->m_soundCount) m_stateSoundIndex = 0;
        played = s->m_sounds[m_stateSoundIndex];
        m_game->PlayEntitySfx(played, m_levelIndex, false, false, -1);
        if (++m_stateSoundIndex >= s->m_soundCount) m_stateSoundIndex = 0;
    }
    m_stateSound = played;
}
