// Weapon: the table look-ups, construction, type changes and the checkpoint record.
#include <algorithm>
#include <cmath>

#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"

namespace {

// The weapon class of the fixed machine gun, whose row follows the level's side.
const int kVariantJapan = 2;
// Owner variants of the multiplayer rows, and what a multiplayer game uses instead.
const int kVariantMultiplayerA = 4;
const int kVariantMultiplayerB = 3;
const int kMaxHostDamage = 1000;
const float kCrossHairRestX = 240.0f;
const float kCrossHairRestY = 160.0f;

}  // namespace

// The camera timer and the crosshair are static: one set is shared by all weapons, not kept per
// weapon.
int Weapon::m_cameraAutoCenterTimer = 0;
float Weapon::m_crossHairPos2dX = kCrossHairRestX;
float Weapon::m_crossHairPos2dY = kCrossHairRestY;
C3DVector Weapon::s_normalCrossPos;
bool Weapon::s_normalCrossSet = false;

// The owner, its kind and the slot are set in the initializer list because SetType reads owner and
// kind to work out ranges and clip. The flame and the grenade's impact column come after SetType,
// as they depend on the type.
Weapon::Weapon(Actor* owner, int type, unsigned char ownerKind, int slot)
    : m_owner(owner), m_ownerKind(ownerKind), m_slot(slot) {
    m_burstEndSoundPlayed = true;
    m_targetState = TARGETING_NONE;
    m_isTargetFar = false;
    m_targetIdx = -1;
    m_pitch = 0.0f;
    m_lockTimer = 0;
    m_firstShot = true;
    m_heat = 0.0f;
    m_heatPercent = 0;
    m_isOverheated = false;
    m_hasTargetPos = false;
    m_flashTimer = 0;
    m_isActive = true;
    m_impactColumn = WCOL_IMPACT_ACTOR;
    SetType(type);
    if (m_ownerKind == OWNER_PLAYER) {
        Main* game = GetGame();
        if (game != nullptr && game->m_player != nullptr) m_yaw = game->m_player->m_cameraYaw;
    } else {
        if (m_owner != nullptr) m_yaw = m_owner->GetYaw();
        m_bulletsInClip = -1;
    }
    if (IsFlameThrower()) m_flameThrower = new FlameThrower(this, 0);
    if (IsGrenade()) m_impactColumn = WCOL_IMPACT_TERRAIN;
    m_aimOrigin = C3DVector(0.0f, 0.0f, 0.0f);
}

Weapon::~Weapon() {
    delete m_flameThrower;
    m_flameThrower = nullptr;
}

int32_t const* Weapon::TypeRow() const {
    if (m_type < 0 || m_type >= kWeaponTypes) return nullptr;
    return WEAPON_TYPE[m_type];
}

// Turns a class and an owner variant into a table row, after adjusting the variant to the level
// and game mode. Returns -1 when no row fits, which SetType takes as no type.
int Weapon::GetWeaponIndex(int weaponClass, int variant) {
    Main* game = GetGame();
    const bool japan = game != nullptr && Main::IsJpLevel(game->m_levelId);
    // Done before the multiplayer mapping, which leaves this value alone since it only replaces
    // variants 4 and 3.
    if (weaponClass == WCLASS_FIXED_MG && japan) variant = kVariantJapan;
    if (game != nullptr && game->IsMultiplayerGame()) {
        // In multiplayer, variant 4 becomes 0, and variant 3 becomes 2 on a Japanese level and 1
        // elsewhere; single-player look-ups keep both as they are.
        if (variant == kVariantMultiplayerA) {
            variant = 0;
        } else if (variant == kVariantMultiplayerB) {
            variant = japan ? 2 : 1;
        }
    }
    for (int row = 0; row < kWeaponTypes; ++row) {
        // The first fitting row wins. A row with variant -1 fits any variant, so it hides a more
        // exact row of the same class placed after it.
        if (WEAPON_TYPE[row][WCOL_CLASS] == weaponClass && (WEAPON_TYPE[row][WCOL_VARIANT] == variant || WEAPON_TYPE[row][WCOL_VARIANT] == -1))
            return row;
    }
    return -1;
}

int Weapon::GetWeaponKeldaType(int type) { return WeaponClassOf(type); }

int Weapon::ClassOf(Weapon const* w) { return w != nullptr ? WeaponClassOf(w->m_type) : WCLASS_NONE; }

int Weapon::SetHostDamageColumn(int16_t const* values, int count) {
    if (values == nullptr || count <= 0) return 0;
    if (count > kWeaponTypes) count = kWeaponTypes;
    int written = 0;
    for (int row = 0; row < count; ++row) {
        // A skipped row keeps its present damage and is not counted: the values 50, -3, 1000 write
        // rows 0 and 2 and return 2.
        if (values[row] < 0 || values[row] > kMaxHostDamage) continue;
        WEAPON_TYPE[row][WCOL_DAMAGE_MP] = values[row];
        ++written;
    }
    return written;
}

// Head shots are for the player's weapons only, not while the player is in MG mode, and not for
// the classes listed in the switch.
bool Weapon::CanDoHeadShot(int ownerKind, int type) {
    if (ownerKind != OWNER_PLAYER) return false;
    Main* g = GetGame();
    if (g != nullptr && g->m_player != nullptr && g->m_player->IsInMGMode(-1)) return false;
    switch ((type >= 0 && type < kWeaponTypes ? WEAPON_TYPE[type][WCOL_CLASS] : -1)) {
        case WCLASS_BAZOOKA: case WCLASS_FLAME_THROWER: case WCLASS_LAUNCHER: case WCLASS_GRENADE: case WCLASS_FLARE: return false;
        default: return true;
    }
}

// Looks the entity up in the NPC pool by address, so m_definition is read only from something
// known to be an NPC. Entities that are not in the pool give false.
bool Weapon::ShouldPlayNPCHitSound(int entityIdx) {
    Main* game = GetGame();
    if (game == nullptr) return false;
    Entity* entity = game->EntityAt(entityIdx);
    if (entity == nullptr || game->m_npcPool == nullptr) return false;
    for (int i = 0; i < game->m_npcPoolSize; ++i) {
        NPC* npc = game->m_npcPool[i];
        if (npc == nullptr || static_cast<Entity*>(npc) != entity) continue;
        return npc->m_definition >= 7 && npc->m_definition <= 9;
    }
    return false;
}

// Resets burst, timers, aim and the shared crosshair, but leaves ammunition, heat and ranges
// alone. A weapon of no type gets a burst of 0.
void Weapon::Init() {
    int32_t const* row = TypeRow();
    m_burstShots = row != nullptr ? row[WCOL_BURST] : 0;
    m_cooldown = 0;
    m_spread = 0;
    m_nextShotTimer = 0;
    m_lockTimer = 0;
    m_isFiring = true;
    m_hasTargetPos = false;
    m_autoAimStep = 0;
    m_targetIdx = -1;
    m_targetState = TARGETING_NONE;
    m_crossHairPos2dX = kCrossHairRestX;
    m_crossHairPos2dY = kCrossHairRestY;
}

// Unlike SetType, this keeps the type and the ranges and does not call ReloadWeapon.
void Weapon::Reset() {
    Init();
    ResetBullets();
}

// The order matters: the type must be set before the range, burst and ammunition steps that
// follow. A type outside the table becomes -1.
void Weapon::SetType(int type) {
    m_type = type >= 0 && type < kWeaponTypes ? type : -1;
    SetAutoTargetRange();
    m_aimRange = m_autoTargetRange;
    Init();
    ResetBullets();
    ReloadWeapon();
    if (m_ownerKind == OWNER_PLAYER) {
        // Only the aim range is doubled: a player's weapon with a table range of 300 gets an
        // auto-target range of 300 and an aim range of 600.
        m_aimRange *= 2.0f;
    } else {
        // Set after ReloadWeapon, so that the clip ends as unlimited for every other owner
        // whatever the reload left in it.
        m_bulletsInClip = -1;
    }
}

// Starts from the table value each time, so repeated calls do not pile up the factors. For a
// player in multiplayer with zoom, 300 becomes 300 * 2 * 1.25 = 750. It must be called again when
// the zoom changes, and it does not touch m_aimRange.
void Weapon::SetAutoTargetRange() {
    int32_t const* row = TypeRow();
    m_autoTargetRange = row != nullptr ? static_cast<float>(row[WCOL_RANGE]) : 0.0f;
    if (m_ownerKind != OWNER_PLAYER) return;
    Main* game = GetGame();
    if (game != nullptr && game->IsMultiplayerGame()) m_autoTargetRange *= 2.0f;
    if (m_owner != nullptr && m_owner->IsZoomState(-1)) m_autoTargetRange *= 1.25f;
}

// Hands the aim over from one weapon to another, so that the new one points where the old one did.
// Ammunition, heat and timers stay each weapon's own.
void Weapon::SetParametersFromWeapon(Weapon* other) {
    if (other == nullptr || other == this) return;
    m_targetPos = other->m_targetPos;
    m_muzzlePos = other->m_muzzlePos;
    m_aimOrigin = other->m_aimOrigin;
    m_yaw = other->m_yaw;
    m_pitch = other->m_pitch;
    m_aimRange = other->m_aimRange;
    m_targetState = other->m_targetState;
    m_targetIdx = other->m_targetIdx;
    m_impactColumn = other->m_impactColumn;
    Main* game = GetGame();
    // The stored crosshair position is shared by all weapons, so only a weapon of the player may
    // declare it unset.
    if (game != nullptr && game->m_player != nullptr && m_owner == static_cast<Actor*>(game->m_player))
        s_normalCrossSet = false;
}

// The record has no field names or type, so LoadState must read the same fields in the same order
// and widths.
void Weapon::SaveState(BufferStream* out) {
    *out << m_burstShots;
    *out << m_nextShotTimer;
    *out << m_cooldown;
    *out << m_bulletsInClip;
    *out << m_slot;
    *out << m_bullets;
    *out << m_heat;
}

// The weapon needs its type before this call: the type is not in the record, and the heat limit
// comes from its table row. SetType afterwards would reset the burst and the timers read here.
void Weapon::LoadState(BufferStream* in) {
    *in >> m_burstShots;
    *in >> m_nextShotTimer;
    *in >> m_cooldown;
    *in >> m_bulletsInClip;
    *in >> m_slot;
    *in >> m_bullets;
    *in >> m_heat;
    // The heat feeds the HUD's integer percent: a saved value that is not a number or lies
    // outside 0..capacity would make that conversion undefined.
    int32_t const* row = TypeRow();
    // Without a row or a positive capacity the limit is 0, which clears the heat altogether.
    const float capacity = row != nullptr && row[WCOL_HEAT_CAPACITY] > 0 ? static_cast<float>(row[WCOL_HEAT_CAPACITY]) : 0.0f;
    // The test for a finite number is needed because NaN fails every comparison and would slip
    // through both limits. Infinity becomes 0 here, not the capacity.
    if (!std::isfinite(m_heat) || m_heat < 0.0f) m_heat = 0.0f;
    if (m_heat > capacity) m_heat = capacity;
    // Counters and timers from a damaged record are kept where the frame arithmetic on them
    // (a shot spent, a frame's time taken off) cannot overflow: -1 still means unlimited.
    const int kMaxCount = 1000000, kMaxTime = 1000000;
    m_burstShots = std::clamp(m_burstShots, 0, kMaxCount);
    // Only an exact -1 stays unlimited. A value such as -7 becomes 0, so a damaged record gives an
    // empty clip and not endless shots; 5000000 is cut to 1000000.
    m_bulletsInClip = m_bulletsInClip < -1 ? 0 : std::min(m_bulletsInClip, kMaxCount);
    m_bullets = m_bullets < -1 ? 0 : std::min(m_bullets, kMaxCount);
    // The timers may be negative, so they are limited on both sides and not raised to 0.
    m_nextShotTimer = std::clamp(m_nextShotTimer, -kMaxTime, kMaxTime);
    m_cooldown = std::clamp(m_cooldown, -kMaxTime, kMaxTime);
}
