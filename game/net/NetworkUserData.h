#pragma once
#include <cstddef>

#include "engine/C3DVector.h"
#include "game/net/NetworkData.h"

// The game's record factory: the 16 multiplayer record types, their wire bodies, and the
// make, copy, clone and free operations over the record pool (NetworkCache heap 1).
//
// On the wire an entry is its type (u8), its id (u16) and its body; entries follow each
// other in a frame without padding. Arrays travel as a u16 byte length and the elements
// up to the last non-zero one; a wide string is an array of u16 code units.
//
// Reading is bounded by the frame's end. An array longer than its record's capacity, or
// running past the frame's end, is capped: the record keeps what fits (the rest zero)
// and the rest of the frame is dropped. A field that cannot be read at all drops the
// record. One factory per process, made on first use (DatabaseGameData) and destroyed by
// the game's teardown (DestroyDatabaseGameData).
class NetworkUserData : public NetworkData {
public:
    enum {
        TYPE_PLAYER_STATE = 0,
        TYPE_PLAYER_FRAME_DATA = 1,
        TYPE_PLAYER_HURT_FIRE = 2,
        TYPE_PLAYER_DEAD_INFO = 3,
        TYPE_PLAYER_PICK_OBJECT = 4,
        TYPE_BULLET_COLLISION = 5,
        TYPE_GAME_SETTINGS = 6,
        TYPE_USER_SETTINGS = 7,
        TYPE_PLAYER = 8,
        TYPE_GAME_SCORES = 9,
        TYPE_SIGNAL = 10,
        TYPE_TIME = 11,
        TYPE_CONFIRMATION_REQUEST = 12,
        TYPE_GRENADE_INFO = 13,
        TYPE_INIT_DATA = 14,
        TYPE_CONFIG = 15,
        TYPE_COUNT = 16,
    };
    enum {
        NAME_UNITS = 32,
        SCORE_SLOTS = 6,
        RANK_VALUES = 12,
        WEAPON_VALUES = 51,
        CONTROL_POINTS = 3,
        CONFIG_VALUES = 32,
        MAX_ENTRY_SIZE = 3 + 4 + 2 + 4 * CONFIG_VALUES + 2 + CONFIG_VALUES,  // largest entry (Config)
    };

    // Bounded reading of one record body; see the class comment for capping.
    struct Reader {
        Reader(unsigned char const* from, unsigned char const* to) : pos(from), end(to), overrun(false), capped(false) {}
        bool Need(size_t bytes);
        unsigned char U8();
        signed char S8();
        bool Bool();
        unsigned short U16();
        short S16();
        int S32();
        float Float();
        C3DVector Vector();
        // Reads an array of `capacity` elements of `width` bytes (1, 2 or 4) into dst.
        void Array(void* dst, int capacity, int width, bool isSigned);
        unsigned char const* pos;
        unsigned char const* end;
        bool overrun;   // a field ran past the end: the record is unusable
        bool capped;    // an array was cut to its capacity or the end: the frame ends here
    };

#define NETWORK_RECORD_POOL(T)                                                          \
    static void* operator new(size_t size);                                            \
    static void operator delete(void* p, size_t size);                                 \
    static unsigned char* Serialize(unsigned char* out, T const* record);              \
    static void Deserialize(T* record, Reader& in);

    struct PlayerState : Entry {
        PlayerState() : Entry(TYPE_PLAYER_STATE) {}
        NETWORK_RECORD_POOL(PlayerState)
        int intA;
        float number;
        C3DVector vectorA;
        int intB;
        int weaponType;
        int intC;
        bool flag;
        C3DVector vectorB;
        C3DVector vectorC;
        int intD;
    };

    struct PlayerFrameData : Entry {
        PlayerFrameData() : Entry(TYPE_PLAYER_FRAME_DATA) {}
        NETWORK_RECORD_POOL(PlayerFrameData)
        short yaw;                        // degrees × 100
        short pitch;                      // degrees × 100
        unsigned char health;
        int time;                         // match time, msec
        unsigned short stateAndWeapon;    // state × 64 + weapon type (63 none)
        short targetX, targetY, targetZ;  // weapon target / 4
        short posX, posY, posZ;           // position minus the level origin
        unsigned char connectivity;       // 0 good, 1 degraded, 2 bad
    };

    struct PlayerHurtFire : Entry {
        PlayerHurtFire() : Entry(TYPE_PLAYER_HURT_FIRE) {}
        NETWORK_RECORD_POOL(PlayerHurtFire)
        short attackerId;
        short victimId;
        short damage;
        bool headShot;
        unsigned char weaponType;
    };

    struct PlayerDeadInfo : Entry {
        PlayerDeadInfo() : Entry(TYPE_PLAYER_DEAD_INFO) {}
        NETWORK_RECORD_POOL(PlayerDeadInfo)
        unsigned char killerId;
        signed char weaponCode;   // weapon type + 1, negated for a head shot
    };

    struct PlayerPickObject : Entry {
        PlayerPickObject() : Entry(TYPE_PLAYER_PICK_OBJECT) {}
        NETWORK_RECORD_POOL(PlayerPickObject)
        int value0, value1;
    };

    struct BulletCollision : Entry {
        BulletCollision() : Entry(TYPE_BULLET_COLLISION) {}
        NETWORK_RECORD_POOL(BulletCollision)
        int value0, value1, value2, value3;
    };

    struct GameSettings : Entry {
        GameSettings() : Entry(TYPE_GAME_SETTINGS) {}
        NETWORK_RECORD_POOL(GameSettings)
        unsigned short serverName[NAME_UNITS];
        unsigned char matchType;      // 0 team deathmatch, 1 domination, 2 classic deathmatch
        unsigned char map;            // level index + 14
        unsigned char alliesCount;
        unsigned char playerCount;
        unsigned char playerLimit;
        bool autoAim;
        bool lifeRegeneration;
        bool teamAutoBalance;
        int timeLimit;                // minutes, 0 none
        int scoreLimit;               // 0 none
        bool flagA;
        bool flagB;
    };

    struct UserSettings : Entry {
        UserSettings() : Entry(TYPE_USER_SETTINGS) {}
        NETWORK_RECORD_POOL(UserSettings)
        unsigned short name[NAME_UNITS];
        unsigned char faction;        // 10 Allies, 0 Axis
        signed char skin;
        bool ready;
    };

    struct Player : Entry {
        Player() : Entry(TYPE_PLAYER) {}
        NETWORK_RECORD_POOL(Player)
        unsigned char playerCount;
        unsigned short name[NAME_UNITS];
        unsigned char faction;
        signed char skin;
        unsigned char kind;           // 0 human, 1 repeated human, 2 AI
        int waypoint;                 // -1 none
        unsigned char playerId;
        unsigned char slotIndex;
        bool isYou;
    };

    struct GameScores : Entry {
        GameScores() : Entry(TYPE_GAME_SCORES) {}
        NETWORK_RECORD_POOL(GameScores)
        int timeLeft;                 // msec
        short alliesScore;
        short axisScore;
        short playerIds[SCORE_SLOTS]; // 255 empty
        unsigned short kills[SCORE_SLOTS];
        unsigned short deaths[SCORE_SLOTS];
        unsigned short dogTags[SCORE_SLOTS];
        unsigned short headShots[SCORE_SLOTS];
        int controlPointTimers[CONTROL_POINTS];
    };

    struct Signal : Entry {
        Signal() : Entry(TYPE_SIGNAL) {}
        NETWORK_RECORD_POOL(Signal)
        short code;
        unsigned char value;
    };

    struct Time : Entry {
        Time() : Entry(TYPE_TIME) {}
        NETWORK_RECORD_POOL(Time)
        int time;
        unsigned char probeIndex;     // 255 in the host's final time message
    };

    struct ConfirmationRequest : Entry {
        ConfirmationRequest() : Entry(TYPE_CONFIRMATION_REQUEST) {}
        NETWORK_RECORD_POOL(ConfirmationRequest)
    };

    struct GrenadeInfo : Entry {
        GrenadeInfo() : Entry(TYPE_GRENADE_INFO) {}
        NETWORK_RECORD_POOL(GrenadeInfo)
        C3DVector start;
        C3DVector velocity;
        float fuseTime;
        short weaponType;
    };

    struct InitData : Entry {
        InitData() : Entry(TYPE_INIT_DATA) {}
        NETWORK_RECORD_POOL(InitData)
        unsigned char rankRows;
        unsigned char rankColumns;
        unsigned short rankTable[RANK_VALUES];
        unsigned short weaponCount;
        unsigned short weaponDamage[WEAPON_VALUES];
        unsigned char marker;         // dog-tag values apply only above 32
        signed char dogTagsPerPlayerKilled;
        signed char dogTagsPerNpcKilled;
        signed char dogTagsPerFreeControlPoint;
        signed char dogTagsPerCaptureControlPoint;

        // What a receiver adopts: at most 6 rows of 2 rank values, each row's values found
        // by the received column count; at most 51 weapon damages; the four dog-tag values
        // only when the marker is above 32 (dogTags order: player, NPC, free, capture).
        // Values outside what the record holds are left as they were.
        void ApplyRanks(int ranks[6][2]) const;
        int ApplyWeaponDamage(int* damage, int count) const;   // returns how many were set
        bool ApplyDogTags(int dogTags[4]) const;
    };

    struct Config : Entry {
        Config() : Entry(TYPE_CONFIG) {}
        NETWORK_RECORD_POOL(Config)
        int values[CONFIG_VALUES];
        unsigned char masks[CONFIG_VALUES];
    };

#undef NETWORK_RECORD_POOL

    static NetworkUserData* DatabaseGameData();
    static void DestroyDatabaseGameData();

    static int SizeOf(int type);   // the record's block size; 0 outside 0..15

    Entry* Create(int type) override;
    void Free(Entry* entry) override;
    void Copy(Entry* to, Entry const* from) override;
    using NetworkData::Deserialize;
    using NetworkData::Serialize;
    Entry* Clone(Entry const* entry);

    // One entry by the layout. Serialize returns the position after the last byte written
    // (null for a null entry); the caller leaves MAX_ENTRY_SIZE bytes of room.
    unsigned char* Serialize(unsigned char* out, Entry const* entry);
    // Reads one entry from [in, end) into a new record stored in `entry`. Returns the
    // position after it; `end` when the record was capped (the frame ends with it); null
    // with `entry` null when nothing usable could be read (unknown type, cut short).
    unsigned char const* Deserialize(Entry*& entry, unsigned char const* in, unsigned char const* end);

private:
    NetworkUserData();
    ~NetworkUserData() override {}
};
