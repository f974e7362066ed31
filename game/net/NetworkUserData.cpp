/*
 * Turns the multiplayer records into wire bytes and back, and makes, copies and frees them in pool
 * heap 1. The one factory object dispatches on an entry's type byte to pick the block size, the
 * copy and the body reader or writer, so a new record type needs a case in each of those switches.
 * The base class handles the header codes of the layout, and this class handles the body code.
 * Reading goes through a bounded Reader whose two flags, overrun and capped, decide whether the
 * record is dropped or the frame ends with it.
 */
#include "game/net/NetworkUserData.h"

#include <cstring>
#include <new>

#include "game/net/NetworkCache.h"
#include "game/net/NetworkUtils.h"

namespace {
// The process-wide factory, null until the first DatabaseGameData call and again after
// DestroyDatabaseGameData.
NetworkUserData* s_database = nullptr;

// The layout walked by both Serialize and Deserialize. The base class works through the type and
// id codes and leaves the code pointer at CODE_BODY, where this class takes over. Changing the
// order here changes the wire format in both directions.
unsigned char const s_layout[] = {NetworkData::CODE_TYPE, NetworkData::CODE_ID, NetworkData::CODE_BODY, NetworkData::CODE_END};

// Takes a zeroed block from heap 1. Both the records' operator new and Create come through here,
// so a record made either way can be returned by Free.
void* PoolAlloc(size_t size) {
    void* block = NetworkCache::Heap(1)->Alloc(static_cast<unsigned int>(size));
    memset(block, 0, size);
    return block;
}

// The heap is told the size on release, so it must equal the size asked for at allocation. Null is
// accepted and does nothing.
void PoolFree(void* p, size_t size) {
    if (p != nullptr) {
        NetworkCache::Heap(1)->Free(p, static_cast<unsigned int>(size));
    }
}

// Array on the wire: u16 byte length, then the elements up to the last non-zero one.
template <typename T>
unsigned char* WriteArray(unsigned char* out, T const* values, int capacity) {
    // Only trailing zeros are cut; a zero in the middle is sent to keep the later elements at
    // their index. For six u16 values 5, 0, 7, 0, 0, 0 the count drops to 3, and an all-zero array
    // comes down to 0.
    int count = capacity;
    while (count > 0 && values[count - 1] == 0) {
        --count;
    }
    // The prefix counts bytes, not elements: three u16 values give 6. An empty array is just this
    // prefix with 0, and the reader's clearing restores the zeros that were cut.
    out = NetworkUtils::StreamFrom_u16(out, static_cast<unsigned short>(count * sizeof(T)));
    for (int i = 0; i < count; ++i) {
        if (sizeof(T) == 1) {
            out = NetworkUtils::StreamFrom_u8(out, static_cast<unsigned char>(values[i]));
        } else if (sizeof(T) == 2) {
            out = NetworkUtils::StreamFrom_u16(out, static_cast<unsigned short>(values[i]));
        } else {
            out = NetworkUtils::StreamFrom_u32(out, static_cast<unsigned int>(values[i]));
        }
    }
    return out;
}

// These short forms return the position after the bytes written, so the body writers can pass
// `out` from one field to the next.
unsigned char* WriteBool(unsigned char* out, bool value) { return NetworkUtils::StreamFrom_bool(out, value); }
unsigned char* WriteU8(unsigned char* out, unsigned char value) { return NetworkUtils::StreamFrom_u8(out, value); }
unsigned char* WriteS8(unsigned char* out, signed char value) { return NetworkUtils::StreamFrom_s8(out, value); }
unsigned char* WriteS16(unsigned char* out, short value) { return NetworkUtils::StreamFrom_s16(out, value); }
unsigned char* WriteU16(unsigned char* out, unsigned short value) { return NetworkUtils::StreamFrom_u16(out, value); }
unsigned char* WriteS32(unsigned char* out, int value) { return NetworkUtils::StreamFrom_s32(out, value); }
unsigned char* WriteFloat(unsigned char* out, float value) { return NetworkUtils::StreamFrom_float(out, value); }
unsigned char* WriteVector(unsigned char* out, C3DVector const& value) { return NetworkUtils::StreamFrom_C3DVector(out, value); }
}

// Reader -------------------------------------------------------------------------------

bool NetworkUserData::Reader::Need(size_t bytes) {
    // The overrun flag is sticky: after one failed read the later ones fail too, even if they
    // would fit, and the position stays put. That lets the body readers run through all their
    // fields unchecked and leaves a single test to Deserialize. The subtraction relies on pos
    // never passing end, which the readers keep by advancing only over bytes they have checked.
    if (overrun || static_cast<size_t>(end - pos) < bytes) {
        overrun = true;
        return false;
    }
    return true;
}

// On a failed read the result is 0 and pos does not move; the wider readers follow the same
// pattern. A 0 alone therefore does not show failure, only the overrun flag does.
unsigned char NetworkUserData::Reader::U8() {
    if (!Need(1)) return 0;
    unsigned char value = NetworkUtils::StreamTo_u8(pos);
    pos += 1;
    return value;
}

signed char NetworkUserData::Reader::S8() {
    // Goes through U8 for the bounds check, then reinterprets the byte, so 255 on the wire becomes
    // -1.
    return static_cast<signed char>(U8());
}

bool NetworkUserData::Reader::Bool() {
    // Any non-zero byte counts as true. A failed read gives false.
    return U8() != 0;
}

unsigned short NetworkUserData::Reader::U16() {
    if (!Need(2)) return 0;
    unsigned short value = NetworkUtils::StreamTo_u16(pos);
    pos += 2;
    return value;
}

short NetworkUserData::Reader::S16() {
    return static_cast<short>(U16());
}

int NetworkUserData::Reader::S32() {
    if (!Need(4)) return 0;
    int value = NetworkUtils::StreamTo_s32(pos);
    pos += 4;
    return value;
}

float NetworkUserData::Reader::Float() {
    if (!Need(4)) return 0.0f;
    float value = NetworkUtils::StreamTo_float(pos);
    pos += 4;
    return value;
}

C3DVector NetworkUserData::Reader::Vector() {
    // The 12 bytes are checked together, so a vector is read whole or not at all.
    if (!Need(12)) return C3DVector();
    C3DVector value = NetworkUtils::StreamTo_C3DVector(pos);
    pos += 12;
    return value;
}

// Reads what WriteArray produced. Too much data is capped rather than refused. With capacity 32
// and width 2, a length of 70 means 35 elements: the first 32 are stored, pos moves on by 70 and
// capped is set.
void NetworkUserData::Reader::Array(void* dst, int capacity, int width, bool isSigned) {
    unsigned char* out = static_cast<unsigned char*>(dst);
    // Clearing comes first because the sender cuts trailing zeros: elements that do not arrive
    // must read as 0. It also covers the early return when the length itself cannot be read.
    memset(out, 0, static_cast<size_t>(capacity) * width);
    size_t length = U16();
    if (overrun) {
        return;
    }
    size_t available = static_cast<size_t>(end - pos);
    if (length > available) {
        // An array cut by the frame's end leaves pos at end, so any field after it in the body
        // overruns and the record is dropped. The record survives only when this array is its last
        // field, as in GameScores and Config.
        length = available;
        capped = true;
    }
    // Whole elements only: 7 bytes at width 2 give 3 elements, and the odd byte is skipped by the
    // final advance.
    size_t count = length / width;
    if (count > static_cast<size_t>(capacity)) {
        count = capacity;
        capped = true;
    }
    for (size_t i = 0; i < count; ++i) {
        unsigned char const* in = pos + i * width;
        if (width == 1) {
            out[i] = in[0];
        } else if (width == 2) {
            unsigned short u = NetworkUtils::StreamTo_u16(in);
            if (isSigned) {
                short s = static_cast<short>(u);
                // Elements are stored with memcpy because dst is handled as plain bytes, with the
                // element type known only by its width.
                memcpy(out + i * 2, &s, 2);
            } else {
                memcpy(out + i * 2, &u, 2);
            }
        } else {
            int v = NetworkUtils::StreamTo_s32(in);
            memcpy(out + i * 4, &v, 4);
        }
    }
    // Advances by the wire length rather than by what was stored, so the next field is found even
    // when elements beyond the capacity were left out.
    pos += length;
}

// Pool allocation ----------------------------------------------------------------------

#define NETWORK_RECORD_ALLOC(T)                                                          \
    void* NetworkUserData::T::operator new(size_t size) { return PoolAlloc(size); }     \
    void NetworkUserData::T::operator delete(void* p, size_t size) { PoolFree(p, size); }

// Gives each record type its own new and delete over the pool. The compiler passes the object's
// size to both, which is how PoolFree gets the same figure as PoolAlloc.
NETWORK_RECORD_ALLOC(PlayerState)
NETWORK_RECORD_ALLOC(PlayerFrameData)
NETWORK_RECORD_ALLOC(PlayerHurtFire)
NETWORK_RECORD_ALLOC(PlayerDeadInfo)
NETWORK_RECORD_ALLOC(PlayerPickObject)
NETWORK_RECORD_ALLOC(BulletCollision)
NETWORK_RECORD_ALLOC(GameSettings)
NETWORK_RECORD_ALLOC(UserSettings)
NETWORK_RECORD_ALLOC(Player)
NETWORK_RECORD_ALLOC(GameScores)
NETWORK_RECORD_ALLOC(Signal)
NETWORK_RECORD_ALLOC(Time)
NETWORK_RECORD_ALLOC(ConfirmationRequest)
NETWORK_RECORD_ALLOC(GrenadeInfo)
NETWORK_RECORD_ALLOC(InitData)
NETWORK_RECORD_ALLOC(Config)

#undef NETWORK_RECORD_ALLOC

// Bodies, field by field in wire order ---------------------------------------------------

unsigned char* NetworkUserData::PlayerState::Serialize(unsigned char* out, PlayerState const* r) {
    // Bodies carry no field tags, so each Serialize must match its Deserialize in order and width;
    // swapping two fields on one side shifts or mixes up the values without any error. This body
    // is a fixed 61 bytes.
    out = WriteS32(out, r->intA);
    out = WriteFloat(out, r->number);
    out = WriteVector(out, r->vectorA);
    out = WriteS32(out, r->intB);
    out = WriteS32(out, r->weaponType);
    out = WriteS32(out, r->intC);
    out = WriteBool(out, r->flag);
    out = WriteVector(out, r->vectorB);
    out = WriteVector(out, r->vectorC);
    return WriteS32(out, r->intD);
}

void NetworkUserData::PlayerState::Deserialize(PlayerState* r, Reader& in) {
    r->intA = in.S32();
    r->number = in.Float();
    r->vectorA = in.Vector();
    r->intB = in.S32();
    r->weaponType = in.S32();
    r->intC = in.S32();
    r->flag = in.Bool();
    r->vectorB = in.Vector();
    r->vectorC = in.Vector();
    r->intD = in.S32();
}

unsigned char* NetworkUserData::PlayerFrameData::Serialize(unsigned char* out, PlayerFrameData const* r) {
    // A fixed body of 24 bytes, kept small by 16-bit angles and coordinates. The fields are sent
    // as stored; any scaling has to be done before this call and undone after reading.
    out = WriteS16(out, r->yaw);
    out = WriteS16(out, r->pitch);
    out = WriteU8(out, r->health);
    out = WriteS32(out, r->time);
    out = WriteU16(out, r->stateAndWeapon);
    out = WriteS16(out, r->targetX);
    out = WriteS16(out, r->targetY);
    out = WriteS16(out, r->targetZ);
    out = WriteS16(out, r->posX);
    out = WriteS16(out, r->posY);
    out = WriteS16(out, r->posZ);
    return WriteU8(out, r->connectivity);
}

void NetworkUserData::PlayerFrameData::Deserialize(PlayerFrameData* r, Reader& in) {
    r->yaw = in.S16();
    r->pitch = in.S16();
    r->health = in.U8();
    r->time = in.S32();
    r->stateAndWeapon = in.U16();
    r->targetX = in.S16();
    r->targetY = in.S16();
    r->targetZ = in.S16();
    r->posX = in.S16();
    r->posY = in.S16();
    r->posZ = in.S16();
    r->connectivity = in.U8();
}

unsigned char* NetworkUserData::PlayerHurtFire::Serialize(unsigned char* out, PlayerHurtFire const* r) {
    out = WriteS16(out, r->attackerId);
    out = WriteS16(out, r->victimId);
    out = WriteS16(out, r->damage);
    out = WriteBool(out, r->headShot);
    return WriteU8(out, r->weaponType);
}

void NetworkUserData::PlayerHurtFire::Deserialize(PlayerHurtFire* r, Reader& in) {
    r->attackerId = in.S16();
    r->victimId = in.S16();
    r->damage = in.S16();
    r->headShot = in.Bool();
    r->weaponType = in.U8();
}

unsigned char* NetworkUserData::PlayerDeadInfo::Serialize(unsigned char* out, PlayerDeadInfo const* r) {
    out = WriteU8(out, r->killerId);
    // Must stay signed on both sides, since the sign marks a head shot. By the encoding in the
    // header, weapon type 4 is sent as 5, or as -5 for a head shot; the added 1 lets type 0 carry
    // a sign too.
    return WriteS8(out, r->weaponCode);
}

void NetworkUserData::PlayerDeadInfo::Deserialize(PlayerDeadInfo* r, Reader& in) {
    r->killerId = in.U8();
    r->weaponCode = in.S8();
}

unsigned char* NetworkUserData::PlayerPickObject::Serialize(unsigned char* out, PlayerPickObject const* r) {
    out = WriteS32(out, r->value0);
    return WriteS32(out, r->value1);
}

void NetworkUserData::PlayerPickObject::Deserialize(PlayerPickObject* r, Reader& in) {
    r->value0 = in.S32();
    r->value1 = in.S32();
}

unsigned char* NetworkUserData::BulletCollision::Serialize(unsigned char* out, BulletCollision const* r) {
    out = WriteS32(out, r->value0);
    out = WriteS32(out, r->value1);
    out = WriteS32(out, r->value2);
    return WriteS32(out, r->value3);
}

void NetworkUserData::BulletCollision::Deserialize(BulletCollision* r, Reader& in) {
    r->value0 = in.S32();
    r->value1 = in.S32();
    r->value2 = in.S32();
    r->value3 = in.S32();
}

unsigned char* NetworkUserData::GameSettings::Serialize(unsigned char* out, GameSettings const* r) {
    // The name has a variable length, so the offsets of the fields behind it move: three units
    // take 2 + 6 bytes, an empty name only the 2 of the prefix.
    out = WriteArray(out, r->serverName, NAME_UNITS);
    out = WriteU8(out, r->matchType);
    out = WriteU8(out, r->map);
    out = WriteU8(out, r->alliesCount);
    out = WriteU8(out, r->playerCount);
    out = WriteU8(out, r->playerLimit);
    out = WriteBool(out, r->autoAim);
    out = WriteBool(out, r->lifeRegeneration);
    out = WriteBool(out, r->teamAutoBalance);
    out = WriteS32(out, r->timeLimit);
    out = WriteS32(out, r->scoreLimit);
    out = WriteBool(out, r->flagA);
    return WriteBool(out, r->flagB);
}

void NetworkUserData::GameSettings::Deserialize(GameSettings* r, Reader& in) {
    // A name of 32 non-zero units fills the array with no terminating zero, so code using it must
    // also stop at NAME_UNITS.
    in.Array(r->serverName, NAME_UNITS, 2, false);
    r->matchType = in.U8();
    r->map = in.U8();
    r->alliesCount = in.U8();
    r->playerCount = in.U8();
    r->playerLimit = in.U8();
    r->autoAim = in.Bool();
    r->lifeRegeneration = in.Bool();
    r->teamAutoBalance = in.Bool();
    r->timeLimit = in.S32();
    r->scoreLimit = in.S32();
    r->flagA = in.Bool();
    r->flagB = in.Bool();
}

unsigned char* NetworkUserData::UserSettings::Serialize(unsigned char* out, UserSettings const* r) {
    out = WriteArray(out, r->name, NAME_UNITS);
    out = WriteU8(out, r->faction);
    out = WriteS8(out, r->skin);
    return WriteBool(out, r->ready);
}

void NetworkUserData::UserSettings::Deserialize(UserSettings* r, Reader& in) {
    in.Array(r->name, NAME_UNITS, 2, false);
    r->faction = in.U8();
    r->skin = in.S8();
    r->ready = in.Bool();
}

// Takes the plain Player part, so a NetworkPlayer slot can be passed as it is; its statistics,
// queue and other local members are not sent.
unsigned char* NetworkUserData::Player::Serialize(unsigned char* out, Player const* r) {
    out = WriteU8(out, r->playerCount);
    out = WriteArray(out, r->name, NAME_UNITS);
    out = WriteU8(out, r->faction);
    out = WriteS8(out, r->skin);
    out = WriteU8(out, r->kind);
    out = WriteS32(out, r->waypoint);
    out = WriteU8(out, r->playerId);
    out = WriteU8(out, r->slotIndex);
    return WriteBool(out, r->isYou);
}

void NetworkUserData::Player::Deserialize(Player* r, Reader& in) {
    r->playerCount = in.U8();
    in.Array(r->name, NAME_UNITS, 2, false);
    r->faction = in.U8();
    r->skin = in.S8();
    r->kind = in.U8();
    r->waypoint = in.S32();
    r->playerId = in.U8();
    r->slotIndex = in.U8();
    r->isYou = in.Bool();
}

unsigned char* NetworkUserData::GameScores::Serialize(unsigned char* out, GameScores const* r) {
    out = WriteS32(out, r->timeLeft);
    out = WriteS16(out, r->alliesScore);
    out = WriteS16(out, r->axisScore);
    // Each array is trimmed on its own, so their lengths may differ, yet index i still means the
    // same slot in all of them. Empty slots hold 255 in playerIds, which is not zero and therefore
    // is sent, while their zero kills at the end are cut.
    out = WriteArray(out, r->playerIds, SCORE_SLOTS);
    out = WriteArray(out, r->kills, SCORE_SLOTS);
    out = WriteArray(out, r->deaths, SCORE_SLOTS);
    out = WriteArray(out, r->dogTags, SCORE_SLOTS);
    out = WriteArray(out, r->headShots, SCORE_SLOTS);
    return WriteArray(out, r->controlPointTimers, CONTROL_POINTS);
}

void NetworkUserData::GameScores::Deserialize(GameScores* r, Reader& in) {
    r->timeLeft = in.S32();
    r->alliesScore = in.S16();
    r->axisScore = in.S16();
    in.Array(r->playerIds, SCORE_SLOTS, 2, true);
    in.Array(r->kills, SCORE_SLOTS, 2, false);
    in.Array(r->deaths, SCORE_SLOTS, 2, false);
    in.Array(r->dogTags, SCORE_SLOTS, 2, false);
    in.Array(r->headShots, SCORE_SLOTS, 2, false);
    // The last field of the body: if the frame ends inside it, the record is kept with the missing
    // timers at 0.
    in.Array(r->controlPointTimers, CONTROL_POINTS, 4, true);
}

unsigned char* NetworkUserData::Signal::Serialize(unsigned char* out, Signal const* r) {
    out = WriteS16(out, r->code);
    return WriteU8(out, r->value);
}

void NetworkUserData::Signal::Deserialize(Signal* r, Reader& in) {
    r->code = in.S16();
    r->value = in.U8();
}

unsigned char* NetworkUserData::Time::Serialize(unsigned char* out, Time const* r) {
    out = WriteS32(out, r->time);
    return WriteU8(out, r->probeIndex);
}

void NetworkUserData::Time::Deserialize(Time* r, Reader& in) {
    r->time = in.S32();
    r->probeIndex = in.U8();
}

// This record has no body; its type and id are the whole message. The empty pair exists so that
// the type goes through the same dispatch as the others.
unsigned char* NetworkUserData::ConfirmationRequest::Serialize(unsigned char* out, ConfirmationRequest const*) {
    return out;
}

void NetworkUserData::ConfirmationRequest::Deserialize(ConfirmationRequest*, Reader&) {}

unsigned char* NetworkUserData::GrenadeInfo::Serialize(unsigned char* out, GrenadeInfo const* r) {
    out = WriteVector(out, r->start);
    out = WriteVector(out, r->velocity);
    out = WriteFloat(out, r->fuseTime);
    return WriteS16(out, r->weaponType);
}

void NetworkUserData::GrenadeInfo::Deserialize(GrenadeInfo* r, Reader& in) {
    r->start = in.Vector();
    r->velocity = in.Vector();
    r->fuseTime = in.Float();
    r->weaponType = in.S16();
}

unsigned char* NetworkUserData::InitData::Serialize(unsigned char* out, InitData const* r) {
    out = WriteU8(out, r->rankRows);
    out = WriteU8(out, r->rankColumns);
    out = WriteArray(out, r->rankTable, RANK_VALUES);
    // Sent apart from the array's own length, because trailing zero damages are cut from the
    // array. The count tells the receiver how many entries are meant, zeros included.
    out = WriteU16(out, r->weaponCount);
    out = WriteArray(out, r->weaponDamage, WEAPON_VALUES);
    out = WriteU8(out, r->marker);
    out = WriteS8(out, r->dogTagsPerPlayerKilled);
    out = WriteS8(out, r->dogTagsPerNpcKilled);
    out = WriteS8(out, r->dogTagsPerFreeControlPoint);
    return WriteS8(out, r->dogTagsPerCaptureControlPoint);
}

void NetworkUserData::InitData::Deserialize(InitData* r, Reader& in) {
    r->rankRows = in.U8();
    r->rankColumns = in.U8();
    in.Array(r->rankTable, RANK_VALUES, 2, false);
    r->weaponCount = in.U16();
    in.Array(r->weaponDamage, WEAPON_VALUES, 2, false);
    r->marker = in.U8();
    r->dogTagsPerPlayerKilled = in.S8();
    r->dogTagsPerNpcKilled = in.S8();
    r->dogTagsPerFreeControlPoint = in.S8();
    r->dogTagsPerCaptureControlPoint = in.S8();
}

// Overwrites the caller's rank table with the received values, limited to 6 rows and 2 columns.
// Zero rows or columns change nothing.
void NetworkUserData::InitData::ApplyRanks(int ranks[6][2]) const {
    int rows = rankRows < 6 ? rankRows : 6;
    int columns = rankColumns < 2 ? rankColumns : 2;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // With 3 received columns, row 1 column 1 is at 1 * 3 + 1 = 4; stepping by the local 2
            // would pick index 3, a value of row 0.. The next test is needed because rows times
            // columns may exceed the 12 values held: here row 4 starts at 12, so rows 4 and 5 keep
            // their old values.
            int at = row * rankColumns + column;   // the sender's own row width
            if (at < RANK_VALUES) {
                ranks[row][column] = rankTable[at];
            }
        }
    }
}

// Copies the smallest of the received count, the record's 51 values and the caller's `count`.
// Entries beyond that keep their old damage, while a received 0 does overwrite.
int NetworkUserData::InitData::ApplyWeaponDamage(int* damage, int count) const {
    int n = weaponCount;
    if (n > WEAPON_VALUES) n = WEAPON_VALUES;
    if (n > count) n = count;
    for (int i = 0; i < n; ++i) {
        damage[i] = weaponDamage[i];
    }
    // Only a negative `count` can make n negative; the loop then copies nothing and the result is
    // 0.
    return n < 0 ? 0 : n;
}

bool NetworkUserData::InitData::ApplyDogTags(int dogTags[4]) const {
    // A marker of 32 or less leaves the caller's array untouched, so the caller must look at the
    // result before using the values.
    if (marker <= 32) {
        return false;
    }
    dogTags[0] = dogTagsPerPlayerKilled;
    dogTags[1] = dogTagsPerNpcKilled;
    dogTags[2] = dogTagsPerFreeControlPoint;
    dogTags[3] = dogTagsPerCaptureControlPoint;
    return true;
}

unsigned char* NetworkUserData::Config::Serialize(unsigned char* out, Config const* r) {
    out = WriteArray(out, r->values, CONFIG_VALUES);
    return WriteArray(out, r->masks, CONFIG_VALUES);
}

void NetworkUserData::Config::Deserialize(Config* r, Reader& in) {
    // Values and masks are trimmed separately, and pairing by index still holds because missing
    // tails read as 0. Masks come last, so a frame ending inside them still yields a record.
    in.Array(r->values, CONFIG_VALUES, 4, true);
    in.Array(r->masks, CONFIG_VALUES, 1, false);
}

// The factory --------------------------------------------------------------------------

NetworkUserData::NetworkUserData() : NetworkData(s_layout) {}

// Creates the factory on first use. After DestroyDatabaseGameData a further call makes a new
// object, so a pointer kept from before must not be used.
NetworkUserData* NetworkUserData::DatabaseGameData() {
    if (s_database == nullptr) {
        s_database = new NetworkUserData();
    }
    return s_database;
}

void NetworkUserData::DestroyDatabaseGameData() {
    delete s_database;
    s_database = nullptr;
}

// Sizes of the blocks in memory, padding included, not wire lengths. Create, and through it Clone,
// as well as Free, treat 0 as an unknown type.
int NetworkUserData::SizeOf(int type) {
    switch (type) {
    case TYPE_PLAYER_STATE: return sizeof(PlayerState);
    case TYPE_PLAYER_FRAME_DATA: return sizeof(PlayerFrameData);
    case TYPE_PLAYER_HURT_FIRE: return sizeof(PlayerHurtFire);
    case TYPE_PLAYER_DEAD_INFO: return sizeof(PlayerDeadInfo);
    case TYPE_PLAYER_PICK_OBJECT: return sizeof(PlayerPickObject);
    case TYPE_BULLET_COLLISION: return sizeof(BulletCollision);
    case TYPE_GAME_SETTINGS: return sizeof(GameSettings);
    case TYPE_USER_SETTINGS: return sizeof(UserSettings);
    case TYPE_PLAYER: return sizeof(Player);
    case TYPE_GAME_SCORES: return sizeof(GameScores);
    case TYPE_SIGNAL: return sizeof(Signal);
    case TYPE_TIME: return sizeof(Time);
    case TYPE_CONFIRMATION_REQUEST: return sizeof(ConfirmationRequest);
    case TYPE_GRENADE_INFO: return sizeof(GrenadeInfo);
    case TYPE_INIT_DATA: return sizeof(InitData);
    case TYPE_CONFIG: return sizeof(Config);
    default: return 0;
    }
}

NetworkData::Entry* NetworkUserData::Create(int type) {
    int size = SizeOf(type);
    if (size == 0) {
        return nullptr;
    }
    // The block is cleared so that no field of a record read from the wire can hold
    // what an earlier record left; the reader then sets every field.
    void* block = PoolAlloc(static_cast<size_t>(size));
    // No constructor runs on this path, so the type must be set by hand. Copy, Free, Serialize and
    // Deserialize all choose their case by it.
    Entry* entry = static_cast<Entry*>(block);
    entry->type = static_cast<unsigned char>(type);
    return entry;
}

void NetworkUserData::Free(Entry* entry) {
    if (entry == nullptr) {
        return;
    }
    // The block size is found from the type again, so an entry's type must not change between
    // Create and Free. An entry of unknown type is left alone.
    int size = SizeOf(entry->type);
    if (size != 0) {
        PoolFree(entry, static_cast<size_t>(size));
    }
}

namespace {
// The casts are valid only because Copy has already matched both types. The assignment covers the
// Entry part as well as the record's own fields.
template <typename T>
void CopyAs(NetworkData::Entry* to, NetworkData::Entry const* from) {
    *static_cast<T*>(to) = *static_cast<T const*>(from);
}
}

void NetworkUserData::Copy(Entry* to, Entry const* from) {
    // Both records must be of one type: a record's block is sized for its own type only.
    if (to == nullptr || from == nullptr || to->type != from->type) {
        return;
    }
    switch (from->type) {
    case TYPE_PLAYER_STATE: CopyAs<PlayerState>(to, from); break;
    case TYPE_PLAYER_FRAME_DATA: CopyAs<PlayerFrameData>(to, from); break;
    case TYPE_PLAYER_HURT_FIRE: CopyAs<PlayerHurtFire>(to, from); break;
    case TYPE_PLAYER_DEAD_INFO: CopyAs<PlayerDeadInfo>(to, from); break;
    case TYPE_PLAYER_PICK_OBJECT: CopyAs<PlayerPickObject>(to, from); break;
    case TYPE_BULLET_COLLISION: CopyAs<BulletCollision>(to, from); break;
    case TYPE_GAME_SETTINGS: CopyAs<GameSettings>(to, from); break;
    case TYPE_USER_SETTINGS: CopyAs<UserSettings>(to, from); break;
    case TYPE_PLAYER: CopyAs<Player>(to, from); break;
    case TYPE_GAME_SCORES: CopyAs<GameScores>(to, from); break;
    case TYPE_SIGNAL: CopyAs<Signal>(to, from); break;
    case TYPE_TIME: CopyAs<Time>(to, from); break;
    case TYPE_CONFIRMATION_REQUEST: CopyAs<ConfirmationRequest>(to, from); break;
    case TYPE_GRENADE_INFO: CopyAs<GrenadeInfo>(to, from); break;
    case TYPE_INIT_DATA: CopyAs<InitData>(to, from); break;
    case TYPE_CONFIG: CopyAs<Config>(to, from); break;
    default: break;
    }
}

// The copy is a separate pool block that the caller owns and gives back through Free. Null or an
// unknown type gives null. Cloning a NetworkPlayer slot yields only its Player part, since the
// size and the copy both follow the type.
NetworkData::Entry* NetworkUserData::Clone(Entry const* entry) {
    if (entry == nullptr) {
        return nullptr;
    }
    Entry* copy = Create(entry->type);
    if (copy != nullptr) {
        Copy(copy, entry);
    }
    return copy;
}

namespace {
// Recovers the record's real type from the entry and calls that type's static Serialize. The
// entry's type must already have been switched on; nothing is checked here. ReadBody does the same
// for reading.
template <typename T>
unsigned char* WriteBody(unsigned char* out, NetworkData::Entry const* entry) {
    return T::Serialize(out, static_cast<T const*>(entry));
}

template <typename T>
void ReadBody(NetworkData::Entry* entry, NetworkUserData::Reader& in) {
    T::Deserialize(static_cast<T*>(entry), in);
}
}

unsigned char* NetworkUserData::Serialize(unsigned char* out, Entry const* entry) {
    if (entry == nullptr || out == nullptr) {
        return nullptr;
    }
    unsigned char const* codes = m_codes;
    // Writes the type and id and moves `codes` on to the first code the base does not handle, here
    // CODE_BODY.
    out = NetworkData::Serialize(out, entry, codes);
    while (*codes == CODE_BODY) {
        switch (entry->type) {
        case TYPE_PLAYER_STATE: out = WriteBody<PlayerState>(out, entry); break;
        case TYPE_PLAYER_FRAME_DATA: out = WriteBody<PlayerFrameData>(out, entry); break;
        case TYPE_PLAYER_HURT_FIRE: out = WriteBody<PlayerHurtFire>(out, entry); break;
        case TYPE_PLAYER_DEAD_INFO: out = WriteBody<PlayerDeadInfo>(out, entry); break;
        case TYPE_PLAYER_PICK_OBJECT: out = WriteBody<PlayerPickObject>(out, entry); break;
        case TYPE_BULLET_COLLISION: out = WriteBody<BulletCollision>(out, entry); break;
        case TYPE_GAME_SETTINGS: out = WriteBody<GameSettings>(out, entry); break;
        case TYPE_USER_SETTINGS: out = WriteBody<UserSettings>(out, entry); break;
        case TYPE_PLAYER: out = WriteBody<Player>(out, entry); break;
        case TYPE_GAME_SCORES: out = WriteBody<GameScores>(out, entry); break;
        case TYPE_SIGNAL: out = WriteBody<Signal>(out, entry); break;
        case TYPE_TIME: out = WriteBody<Time>(out, entry); break;
        case TYPE_CONFIRMATION_REQUEST: out = WriteBody<ConfirmationRequest>(out, entry); break;
        case TYPE_GRENADE_INFO: out = WriteBody<GrenadeInfo>(out, entry); break;
        case TYPE_INIT_DATA: out = WriteBody<InitData>(out, entry); break;
        case TYPE_CONFIG: out = WriteBody<Config>(out, entry); break;
        default: break;
        }
        // Steps past the body code before the base continues, now at CODE_END. Without this step
        // the loop would write the same body again and again.
        ++codes;
        out = NetworkData::Serialize(out, entry, codes);
    }
    return out;
}

unsigned char const* NetworkUserData::Deserialize(Entry*& entry, unsigned char const* in, unsigned char const* end) {
    // Cleared before any check, so a caller never sees an old pointer when the result is null.
    entry = nullptr;
    if (in == nullptr || end == nullptr || end < in) {
        return nullptr;
    }
    unsigned char const* codes = m_codes;
    Reader reader(in, end);
    for (;;) {
        // The record first appears in this call, which reads the header on the first pass. On the
        // second pass the codes stand at CODE_END and the loop is left below.
        unsigned char const* next = NetworkData::Deserialize(entry, reader.pos, end, codes);
        if (next == nullptr) {
            return nullptr;  // unknown type or header cut short; the header freed the record
        }
        // Header and body share one position: the body readers continue where the header stopped,
        // and the next pass starts where the body stopped.
        reader.pos = next;
        if (*codes != CODE_BODY || entry == nullptr) {
            break;
        }
        switch (entry->type) {
        case TYPE_PLAYER_STATE: ReadBody<PlayerState>(entry, reader); break;
        case TYPE_PLAYER_FRAME_DATA: ReadBody<PlayerFrameData>(entry, reader); break;
        case TYPE_PLAYER_HURT_FIRE: ReadBody<PlayerHurtFire>(entry, reader); break;
        case TYPE_PLAYER_DEAD_INFO: ReadBody<PlayerDeadInfo>(entry, reader); break;
        case TYPE_PLAYER_PICK_OBJECT: ReadBody<PlayerPickObject>(entry, reader); break;
        case TYPE_BULLET_COLLISION: ReadBody<BulletCollision>(entry, reader); break;
        case TYPE_GAME_SETTINGS: ReadBody<GameSettings>(entry, reader); break;
        case TYPE_USER_SETTINGS: ReadBody<UserSettings>(entry, reader); break;
        case TYPE_PLAYER: ReadBody<Player>(entry, reader); break;
        case TYPE_GAME_SCORES: ReadBody<GameScores>(entry, reader); break;
        case TYPE_SIGNAL: ReadBody<Signal>(entry, reader); break;
        case TYPE_TIME: ReadBody<Time>(entry, reader); break;
        case TYPE_CONFIRMATION_REQUEST: ReadBody<ConfirmationRequest>(entry, reader); break;
        case TYPE_GRENADE_INFO: ReadBody<GrenadeInfo>(entry, reader); break;
        case TYPE_INIT_DATA: ReadBody<InitData>(entry, reader); break;
        case TYPE_CONFIG: ReadBody<Config>(entry, reader); break;
        default: break;
        }
        // One test after the whole body is enough because overrun stays set once raised. The
        // half-read record goes back to the pool here, as the caller gets null and could not free
        // it.
        if (reader.overrun) {
            Free(entry);
            entry = nullptr;
            return nullptr;
        }
        ++codes;
    }
    if (entry == nullptr) {
        return nullptr;
    }
    // Returning end for a capped record leaves a caller that reads entry after entry with nothing
    // more to parse. The record itself is still valid and belongs to the caller.
    return reader.capped ? end : reader.pos;
}
