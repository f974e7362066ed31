// Weapon: the type table, construction, type changes and the checkpoint block.
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

// STUB(weapons): the 51 rows of the weapon-type table
const int32_t WEAPON_TYPE[kWeaponTypes][kWeaponTypeColumns] = {};
const int WEAPON_BULLET_OBJECT[kWeaponBulletObjects][2] = {{33, 0}, {44, 0}, {48, 0}, {46, 0},
                                                           {34, 0}, {35, 0}, {45, 0}};

int Weapon::m_cameraAutoCenterTimer = 0;
// STUB(player): the auto-aim tuning values
const int Weapon::m_kCameraAutoCenterTimer = 0;
const float Weapon::m_kCameraSpeedAutoAim = 0.0f;
const float Weapon::m_kCrossHairSpeedAutoAim = 0.0f;
const float Weapon::m_kWeaponSpeedAutoAim = 0.0f;
const float Weapon::m_kSnapIdleDistanceAutoAim = 0.0f;
const float Weapon::m_kSnapIdleDistanceAutoAimMP = 0.0f;
const float Weapon::m_kSnapRunDistanceAutoAim = 0.0f;
const float Weapon::m_kSnapRunDistanceAutoAimMP = 0.0f;
float Weapon::m_crossHairPos2dX = 0.0f;
float Weapon::m_crossHairPos2dY = 0.0f;
C3DVector Weapon::s_normalCrossPos;
bool Weapon::s_normalCrossSet = false;

Weapon::Weapon(Actor* owner, int, unsigned char ownerKind, int slot) : m_owner(owner), m_ownerKind(ownerKind), m_slot(slot) {
    // STUB(weapons): the type row is not applied
}

Weapon::~Weapon() { delete m_flameThrower; }

int Weapon::GetWeaponIndex(int, int) {
    // STUB(weapons): the table is not searched
    return -1;
}

int Weapon::GetWeaponKeldaType(int) {
    // STUB(weapons): the table is not read
    return 0;
}

bool Weapon::CanDoHeadShot(int, int) {
    // STUB(weapons): the table is not read
    return false;
}

bool Weapon::ShouldPlayNPCHitSound(int) {
    // STUB(weapons): the entity definition is not read
    return false;
}

void Weapon::Init() {
    // STUB(weapons): nothing is set up
}

void Weapon::Reset() {
    // STUB(weapons): nothing is reset
}

void Weapon::SetType(int) {
    // STUB(weapons): the type is not switched
}

void Weapon::SetAutoTargetRange() {
    // STUB(weapons): the range is not set
}

void Weapon::SetParametersFromWeapon(Weapon*) {
    // STUB(weapons): nothing is copied
}

void Weapon::SaveState(BufferStream*) {
    // STUB(weapons): the block is not written
}

void Weapon::LoadState(BufferStream*) {
    // STUB(weapons): the block is not read
}
