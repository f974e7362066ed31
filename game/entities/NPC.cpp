// NPC: construction, Init, weapons and the per-frame update; the NPC tables.
#include "game/entities/NPC.h"

#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/scripting/ScriptState.h"
#include "game/weapons/Weapon.h"
#include "game/entities/EntityTemplates.h"

// Builds pooled non-player actors, resets them for each spawn and updates them per frame. The
// constructor makes the objects an actor owns for its whole life, and Init puts the fields back to
// their starting values, loads the definition and sets up weapons, meshes and particles. Update
// does nothing until Init has made the actor active; a living actor goes through script, base
// update and target in that order, while a dead one has a short path for its corpse. The tables
// give looks and gear by row number.
int NPC::s_hurtStateProbaPercent = 50;

// The named persons: name text id, texture id that replaces the level texture (-1 none;
// 110 the level texture of definition 0), body variant, head variant.
const int32_t NPC::PERSON[NPC::kPersons][4] = {
    {329, -1, 1, 5},
    {330, -1, 0, 7},
    {331, -1, 1, 9},
    {331, -1, 1, 9},
    {328, -1, 1, 5},
    {332, -1, 1, 5},
    {333, 110, 0, 23},
    {-1, -1, 0, 24},
    {334, -1, 1, 11},
    {335, -1, 1, 12},
    {336, -1, 0, 10},
    {337, -1, 1, 11},
    {338, -1, 1, 10},
    {339, -1, 1, 12},
    {333, 110, 0, 25},
    {-1, 106, 0, 25}};

const float NPC::FACE_UV_RELATIVE_ORIGIN[NPC::kFaceVariants][2] = {
    {0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.75f}, {0.0f, 0.5f}, {0.0f, 0.25f}, {0.5f, 0.5f}, {0.5f, 0.25f}};

const float NPC::LIGHT_US_RELATIVE_ORIGIN[1][2] = {{0.5f, -0.25f}};

// Gear meshes 10..16 shown per head variant, for definitions 3 and 4.
const int NPC::DE_GEAR_CONFIG[NPC::kDeGearRows][NPC::kGearColumns] = {
    {0, 0, 0, 0, 0, 1, 0},
    {0, 0, 0, 0, 1, 1, 0},
    {0, 0, 0, 1, 0, 1, 0},
    {0, 0, 1, 0, 0, 1, 0},
    {0, 1, 0, 0, 0, 1, 0},
    {0, 0, 1, 0, 1, 1, 0},
    {0, 1, 0, 0, 1, 1, 0},
    {0, 0, 1, 1, 0, 1, 0},
    {0, 1, 0, 1, 0, 1, 0},
    {0, 1, 1, 0, 0, 1, 0},
    {1, 0, 0, 0, 0, 1, 0},
    {1, 0, 0, 0, 1, 1, 0},
    {1, 0, 0, 1, 0, 1, 0},
    {1, 0, 1, 0, 0, 1, 0},
    {1, 1, 0, 0, 0, 1, 0},
    {0, 1, 1, 0, 1, 1, 0},
    {1, 0, 1, 0, 1, 1, 0},
    {1, 1, 0, 0, 1, 1, 0},
    {0, 1, 1, 1, 0, 1, 0},
    {1, 0, 1, 1, 0, 1, 0},
    {1, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 0, 0, 1, 0},
    {1, 1, 1, 0, 1, 1, 0},
    {1, 1, 1, 1, 0, 1, 0},
    {1, 1, 1, 1, 1, 0, 0}};

// Rows are found by position, so equal ones such as 0 and 7 must both stay; removing one would
// shift the gear of the rows after it. The columns follow the same order as in the table above.
const int NPC::US_GEAR_CONFIG[NPC::kUsGearRows][NPC::kGearColumns] = {
    {1, 0, 0, 0, 1, 1, 0},
    {1, 0, 0, 1, 0, 1, 0},
    {1, 0, 1, 0, 0, 1, 0},
    {1, 1, 0, 0, 0, 1, 0},
    {1, 0, 0, 0, 0, 1, 0},
    {1, 0, 1, 0, 1, 1, 0},
    {1, 1, 0, 0, 1, 1, 0},
    {1, 0, 0, 0, 1, 1, 0},
    {1, 0, 1, 1, 0, 1, 0},
    {1, 1, 0, 1, 0, 1, 0},
    {1, 0, 0, 1, 0, 1, 0},
    {1, 1, 1, 0, 0, 1, 0},
    {1, 0, 1, 0, 0, 1, 0},
    {1, 1, 0, 0, 0, 1, 0},
    {1, 1, 1, 0, 1, 1, 0},
    {1, 0, 1, 0, 1, 1, 0},
    {1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 1, 0, 1, 0},
    {1, 0, 1, 1, 0, 1, 0},
    {1, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 0, 0, 1, 0},
    {1, 1, 1, 0, 1, 1, 0},
    {1, 1, 1, 1, 0, 1, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 1, 1},
    {1, 1, 1, 1, 1, 1, 0}};

// Allocates the vectors and the script state once; Init later writes into some of them and does
// not allocate them again, so they must exist before the first spawn. The shoot sequence given
// here is repeated in Init, and the two lists have to stay equal.
NPC::NPC(int levelIndex)
    : Actor(nullptr, levelIndex), m_aiEnabled(false), m_aiState(0), m_definitionWord(0), m_aiCategory(0),
      m_category(-1), m_moveMode(1), m_nameTextId(0), m_bodyVariant(0), m_person(0), m_headVariant(0),
      m_invulnerable(false), m_flags(0), m_avoiding(false), m_moveBlocked(false), m_startWaypoint(-1),
      m_currentWaypoint(-1), m_previousWaypoint(-1), m_pathMode(-1), m_actorScriptWaypoint(-1), m_actorScriptSlot(0),
      m_prevObjectivePos(new C3DVector()), m_objectivePos(new C3DVector()), m_weaponKind(0), m_renderYaw(0.0f),
      m_objectiveYaw(0.0f), m_burnTime(-1), m_burnDuration(0), m_frameStartPos(new C3DVector()),
      m_deathPos(new C3DVector()), m_particleIds{-1, -1, -1}, m_particlePivots(), m_aiScript(-1),
      m_aiScriptState(new ScriptState()), m_stationWaypoint(nullptr), m_meleePartner(-1), m_target(-1),
      m_staticTarget(-1), m_retarget(false), m_shootBit(0), m_shootSequence{1, 10, 4, 4, 4, 5, 2, 2},
      m_shotsToNextBit(0), m_aimPoint(new C3DVector()), m_hasAimPoint(false), m_lastState(-1), m_lastYaw(0.0f),
      m_lastPos(new C3DVector()), m_lastTargetPos(new C3DVector()), m_lastTargetState(0), m_idleState(0),
      m_moveState(8), m_savedMoveState(-1), m_coverYaw(0.0f), m_coverLeft(false), m_fireEnabled(true),
      m_parachuteObject(-1), m_parachuteSwing(0.0f), m_attachedCollision(-1), m_moveStateChanged(0), m_netSlot(-1),
      m_forcedYaw(-1000.0f) {
    m_animOffset = new C3DVector();
    m_templateId = TPL_NPC;
    m_weaponImmunity = 0;
    m_active = false;  // a pooled actor is not in play until it is spawned
}

NPC::~NPC() {
    // Runs first, while the members it may need still exist.
    StopNPCParticles();
    delete m_frameStartPos;
    // The Actor destructor runs after this body, so an inherited pointer freed here must not go on
    // pointing at the freed object.
    m_frameStartPos = nullptr;
    delete m_objectivePos;
    m_objectivePos = nullptr;
    delete m_prevObjectivePos;
    m_prevObjectivePos = nullptr;
    delete m_deathPos;
    m_deathPos = nullptr;
    if (m_weapons != nullptr) {
        // The array holds pointers, so the weapons are deleted one by one before the array itself.
        for (int i = 0; i < m_weaponCount; ++i) delete m_weapons[i];
        delete[] m_weapons;
        m_weapons = nullptr;
    }
    delete m_aiScriptState;
    delete m_aimPoint;
    delete m_lastPos;
    delete m_lastTargetPos;
    delete m_animOffset;
    m_animOffset = nullptr;
}

// Can run again on the same object, so a field that may change in play needs its starting value
// here and not just in the constructor; otherwise a new spawn inherits it from the last one.
void NPC::Init() {
    m_currentWeapon = m_secondWeapon = m_thirdWeapon = -1;
    m_moveMode = 1;
    m_target = m_staticTarget = -1;
    m_retarget = false;
    m_lineOfFireTarget = -1;
    m_lineOfFireWeapon = nullptr;
    m_currentWaypoint = m_previousWaypoint = m_startWaypoint = m_actorScriptWaypoint = m_pathMode = -1;
    static const int kShootSequence0[kShootSequence] = {1, 10, 4, 4, 4, 5, 2, 2};
    for (int i = 0; i < kShootSequence; ++i) m_shootSequence[i] = kShootSequence0[i];

    m_flags = 0;
    m_roll = m_pitch = m_yaw = 0.0f;
    m_fireRecoilPitch = m_fireRecoilRoll = 0.0f;
    m_hitRecoilPitch = m_hitRecoilRoll = 0.0f;
    m_basePitch = m_baseRoll = 0.0f;
    ResetHeightCache();
    m_state = 0;

    // Values set above this call are defaults that loading may replace, and values set below win
    // over it. The state, mass and weapons that follow depend on loaded data, so they cannot move
    // up.
    Load();
    SetState(m_initialState, m_yaw);
    Reset();

    m_active = true;
    m_definitionWord = m_actorData != nullptr ? m_actorData->m_npcInitValue : 0;
    m_aiEnabled = false;
    // Added to the flags rather than assigned, so flags set since they were cleared above are
    // kept.
    m_flags |= FLAG_NOT_PUSHED;
    m_visBoxId = -2;
    m_burnTime = -1;
    m_alpha = 1.0f;
    m_aiScript = -1;
    m_stationWaypoint = nullptr;
    m_idleState = 0;
    m_moveState = 8;
    m_savedMoveState = -1;
    if (m_actorData != nullptr) m_mass = m_actorData->m_mass;
    m_shadowScaleX = m_shadowScaleY = 1.0f;
    m_meleePartner = -1;

    *m_animOffset = C3DVector(0.0f, 0.0f, 0.0f);
    *m_frameStartPos = C3DVector(-999999.0f, -999999.0f, -999999.0f);
    *m_deathPos = *m_pos;

    m_fireEnabled = true;
    m_hasAimPoint = false;
    // This is the NPC's own flag. Actor has another with the same name, set by category just below
    // through the qualified name; the two must not be mixed up.
    m_invulnerable = false;
    m_parachuteObject = -1;

    // Only forced damage hurts these categories.
    Actor::m_invulnerable = m_category == 9 || m_category == 14 || m_category == 15 || m_category == 16 ||
                            m_category == 20;
    m_groundBrightness = 255;

    // Needs m_actorData for the weapon list, and the class-wide reset of the weapon slots to -1 at
    // the top must come before it, because it selects slot 0.
    InitWeapons();
    InitMeshVisibility();
    InitParticleEffects();

    m_lastState = -1;
    m_moveStateChanged = 0;
    m_avoiding = false;
    m_moveBlocked = false;
    m_netSlot = -1;
    m_forcedYaw = -1000.0f;
}

void NPC::InitWeapons() {
    // The weapons are built once and reused by later calls. While the definition yields no weapon
    // the pointer stays null, so the next Init looks again.
    if (m_weapons == nullptr) {
        int count = 0;
        if (m_actorData != nullptr && m_actorData->m_weaponParams != nullptr) {
            for (int i = 0; i < m_actorData->m_weaponParamCount; ++i)
                if (m_actorData->m_weaponParams[i] > 0) ++count;
        }
        if (count > 0) {
            m_weapons = new Weapon*[count];
            int slot = 0;
            for (int i = 0; i < m_actorData->m_weaponParamCount; ++i) {
                int weaponClass = m_actorData->m_weaponParams[i];
                if (weaponClass <= 0) continue;
                m_weapons[slot] =
                    new Weapon(this, Weapon::GetWeaponIndex(weaponClass, m_actorData->m_recordIndex), 1, slot);
                ++slot;
            }
        }
        m_weaponCount = count;
    }
    // An unarmed actor leaves here with m_currentWeapon still at the -1 from Init.
    if (m_weaponCount < 1 || m_weapons == nullptr) return;
    m_currentWeapon = 0;
    // Only the first weapon is reset and shown; the others stay as they are.
    m_weapons[0]->Reset();
    SetCurrentWeaponMesh();
}

void NPC::Update() {
    if (!m_active || m_state == STATE_UNSPAWNED) return;
    // Counts actors that pass the test above, corpses included, so it is not a count of living
    // ones.
    ++Main::s_nEnemiesUpdated;
    // Once a death has been counted, both marks go together on the next update, which leaves no
    // trace of it in the flags.
    if (m_flags & FLAG_DEATH_COUNTED) m_flags &= ~(FLAG_DEATH_UNCOUNTED | FLAG_DEATH_COUNTED);

    if (m_state == STATE_DEAD) {
        if (!KeepNPCCorpse()) {
            SetState(STATE_UNSPAWNED);
            // Has to happen now: after the change to STATE_UNSPAWNED, the next Update returns at
            // the top and would not get to the attached collision.
            UpdateAttachedCollision();
        } else {
            UpdateNPCCorpse();
            UpdateNPCParticles();
        }
        UpdateModelAnimation();
        return;
    }

    UpdateBoxId();
    *m_frameStartPos = *m_pos;
    // Actors with the multiplayer flag skip script and waypoints but still get the base update and
    // the target search.
    if (!(m_flags & FLAG_MP_SOLDIER)) {
        UpdateActorScript();
        UpdateWaypoint();
    }
    Actor::Update();
    UpdateTarget();
    UpdateParashutist();
    // Category 14 keeps a render yaw of its own; for the others it follows the yaw as it stands
    // after the base update.
    if (m_category != 14) m_renderYaw = m_yaw;
    UpdateNPCParticles();
    // Particles and the attached collision come last, so they work with this frame's position and
    // not the previous one.
    UpdateAttachedCollision();
}
