// Actor: construction, loading, reset, level of detail, collision queries, checkpoint block.
#include "game/entities/Actor.h"

#include "game/entities/ActorData.h"

EXTRA_TRANSFM Actor::s_extraTransforms[Actor::kMaxExtraTransforms];
int Actor::s_extraTransformsCount = 0;
bool Actor::m_bDontLoopAnim = false;
const uint32_t Actor::m_stateKeys[Actor::kStateKeys] = {
    0x1,     0x2,     0x4,    0x8,       0x10,      0x20,      0x40,     0x80,     0x100,    0x200,    0x1000,
    0x8000,  0x2000,  0x4000, 0x10000,   0x1000,    0x8000,    0x2000,   0x4000,   0x10000,  0x400,    0x800,
    0x8f3de, 0x800000, 0x1000000, 0x2000000, 0x4000000, 0x20000, 0x40000, 0x100000, 0x200000, 0x400000};

Actor::Actor(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_stateSoundIndex(0), m_weaponImmunity(0), m_definition(0), m_corpseTime(0),
      m_animSet(0), m_updatedAnimId(0), m_models(nullptr), m_lodMeshes(nullptr), m_anchor(new C3DVector()),
      m_rootMotion(false), m_loopCount(0), m_animEnded(false), m_stateAnimId(0),
      m_scale(new C3DVector(1.0f, 1.0f, 1.0f)), m_modelVariant(0), m_lodVariant(0), m_forcedVariant(-1),
      m_animSpeed(1.2f), m_spareValue(0.0f), m_moveSpeed(0.0f), m_targetHeightOffset(0.0f), m_heightOffset(0.0f),
      m_animOffset(nullptr), m_defHeightOffset(0.0f), m_defHeightOffset2(0.0f), m_mass(0), m_weapons(nullptr),
      m_currentWeapon(0), m_secondWeapon(0), m_thirdWeapon(0), m_previousWeapon(0), m_nextWeapon(0),
      m_weaponCount(0), m_targetedBy(-1), m_state(0), m_initialState(0), m_stateSound(0), m_actorData(nullptr),
      m_life(0), m_invulnerable(false), m_loaded(false), m_alpha(0.0f), m_groundBrightness(0),
      m_shadowScaleX(0.0f), m_shadowScaleY(0.0f), m_fireRecoilPitch(0.0f), m_fireRecoilRoll(0.0f),
      m_hitRecoilPitch(0.0f), m_hitRecoilRoll(0.0f), m_basePitch(0.0f), m_baseRoll(0.0f), m_displacement(0.0f),
      m_travelled(0.0f), m_displacementFactor(0.0f), m_moveDirOffset(0.0f) {}

Actor::~Actor() {
    // STUB(actors): the animation players and level-of-detail meshes are never built, so only
    // the two owned vectors are freed
    delete m_scale;
    delete m_anchor;
}

void Actor::SaveState(BufferStream*) {
    // STUB(actors): the actor block is not written
}

void Actor::LoadState(BufferStream*) {
    // STUB(actors): the actor block is not read
}

void Actor::Load() {
    // STUB(actors): the models are not loaded
}

void Actor::Reset() {
    // STUB(actors): speed and life are not taken from the definition
}

void Actor::UpdateState() {
    // STUB(actors): the derived class's state logic
}

void Actor::UpdateAttack() {
    // STUB(actors): the derived class's attack handler
}

void Actor::UpdateMove() {
    // STUB(actors): the derived class's move handler
}

bool Actor::UpdateLife(int, int, int, bool) {
    // STUB(actors): the derived class's damage and healing
    return false;
}

bool Actor::CanTakeDamage(int, bool) {
    // STUB(actors): the derived class's damage gate
    return false;
}

void Actor::UpdateBoxId() {
    // STUB(actors): the derived class's visibility-box refresh
}

void Actor::PreProcess() {
    // STUB(actors): the derived class's input or AI step
}

bool Actor::IsObjectiveReached(C3DVector*) {
    // STUB(actors): no heading test
    return false;
}

int Actor::GetMaxLife() {
    // STUB(actors): the definition's maximum life is not read
    return 0;
}

void Actor::InitAnims() {
    // STUB(actors): no animation players are made and no models requested
}

void Actor::SetModel() {
    // STUB(actors): no level-of-detail choice
}

void Actor::SetPos(float, float, float) {
    // STUB(actors): the position is not copied
}

void Actor::SetPos(C3DVector*) {
    // STUB(actors): the position is not copied
}

void Actor::SetPosOnGround(C3DVector*) {
    // STUB(actors): the position is not copied and grounded
}

void Actor::ActivateWeapons(bool) {
    // STUB(actors): the weapons' active flags are not set
}

int Actor::IsCollidingPos(C3DVector*) {
    // STUB(actors): the collidable list is not walked
    return -1;
}

int Actor::IsCollidingGeometry(int, int) {
    // STUB(actors): the collidable list and the actor list are not walked
    return -1;
}

bool Actor::IsFacing(Actor*) {
    // STUB(actors): no facing test
    return false;
}

ActorState* Actor::CurrentState(int) {
    // STUB(actors): the state table is not consulted
    return nullptr;
}
