#pragma once
#include "game/net/NetworkUserData.h"

class Actor;
class NetworkGame;

// The frame samples received for one remote player, newest first: a circular doubly
// linked ring of the queue's own 32 nodes (nothing allocated per sample), each owning a
// pool clone of one PlayerFrameData record. From the head along the next links the samples
// run from the newest to the oldest by time; the head's previous node is the oldest. At
// most 32 samples are held; the oldest goes first.
class MessageQueue {
public:
    enum { CAPACITY = 32 };

    MessageQueue();
    ~MessageQueue();
    MessageQueue& operator=(MessageQueue& other);   // takes the other's ring, leaves it empty

    void Clean();
    void Forget();   // drops the ring without freeing it (its cache is gone)
    void Push(NetworkUserData::PlayerFrameData const* sample);   // stores a clone
    NetworkUserData::PlayerFrameData* GetHead() const;
    int Count() const { return m_count; }
    // The two samples around `time` (newer, older); false with both null when fewer than
    // two samples are held or the newest is older than `time`.
    bool GetFrameDataMsgs(int time, NetworkUserData::PlayerFrameData*& newer,
                          NetworkUserData::PlayerFrameData*& older) const;
    bool GetHeadFrameDataMsgs(NetworkUserData::PlayerFrameData*& newest,
                              NetworkUserData::PlayerFrameData*& second) const;

private:
    struct Node {
        NetworkUserData::PlayerFrameData* sample;
        Node* next;
        Node* prev;
    };
    MessageQueue(MessageQueue const&) = delete;
    void ReleaseNodes();                                  // every node back to the free list
    void Link(NetworkUserData::PlayerFrameData* sample);  // in time order; a node must be free
    Node* m_head;
    int m_count;
    // The ring's nodes are the queue's own: a sample received costs no allocation.
    Node m_nodes[CAPACITY];
    Node* m_free;   // singly linked through next
};

// One player slot of a match: the announced Player record (the slot itself is what the
// host sends), the character that stands for the player in the level, statistics, rank,
// dog tags, power-up, the last death, and the queue of frame samples that places a remote
// player's character where it was a fixed delay ago.
class NetworkPlayer : public NetworkUserData::Player {
public:
    enum {
        RANKS = 6,
        POWER_UPS = 3,
        POWER_UP_TIME = 26000,   // msec an AI helper's power-up lasts
        MAX_EXTRAPOLATION_RENDER_DELAY = 50,
        CONNECTIVITY_SAMPLE_TIME = 2000,
        CONNECTIVITY_EXPECTED_FPS = 15,
    };
    static int RANKS_TABLE[RANKS][2];   // kills needed, maximum health
    static int const DOG_TAGS_NEEDED[POWER_UPS];
    static int DOG_TAGS_PER_PLAYERS_KILLED;
    static int DOG_TAGS_PER_NPC_KILLED;
    static int DOG_TAGS_PER_FREE_CONTROLPOINT;
    static int DOG_TAGS_PER_CAPTURE_CONTROLPOINT;
    static void ResetBalanceTables();   // the built-in values

    NetworkPlayer();
    ~NetworkPlayer();
    NetworkPlayer& operator=(NetworkPlayer const& other);           // takes the other's queue
    NetworkPlayer& operator=(NetworkUserData::Player const& record);

    void Clean(bool releaseCharacter);
    void ResetStats();
    void SetRank(int rank);
    void SetDeathInfo(int killerId, int weapon, bool headShot);
    void ResetDeathInfo();
    bool IsAlive() const;
    bool IsInvulnerable() const { return invulnerableTime > 0; }
    void SetInvulnerable() {}
    bool CanUsePowerUp(int powerUp) const;
    bool ApplyPowerUpCost(int powerUp);
    void SpawnNPC();
    void Update();
    bool GetFrameDataForTime(int delay, NetworkUserData::PlayerFrameData& out);
    Actor* GetNPC() const;
    void ResetWaypoint();
    void AddMsgToQueue(NetworkUserData::PlayerFrameData const* sample) { queue.Push(sample); }
    void CleanMsgQueue() { queue.Clean(); }
    // Returns the held grenade record, if any, to the pool.
    void DropGrenade();
    // Drops the slot's pooled records without freeing them (their cache is gone).
    void Forget();
    bool IsUsed() const { return playerId != 255; }
    bool IsLocal() const;

    NetworkGame* m_session = nullptr;   // the match session holding the slot

    short deviceIndex;
    Actor* character;
    bool isAI;
    bool inGame;
    signed char activePowerUp;
    signed char rank;
    int powerUpTimeLeft;
    int invulnerableTime;
    unsigned short kills, deaths, dogTags, headShots;
    unsigned short lastSeenDogTags;
    unsigned short dogTagsEarned;
    int controlPoint;
    float pitch;
    unsigned char deathKillerId;
    signed char deathWeapon;
    bool deathHeadShot;
    int extrapolatedFrames;
    int missedFrames;
    int windowStart;
    int connectivityState;
    int badSince;
    unsigned char remoteConnectivity;
    NetworkUserData::GrenadeInfo* grenade;
    MessageQueue queue;

private:
    NetworkPlayer(NetworkPlayer const&) = delete;
};
