/*
 * Keeps one multiplayer participant's state and replays his actor from timestamped frames. Frames
 * go into a MessageQueue, a ring ordered newest to oldest whose samples are cloned from and freed
 * to one shared factory. Each Update runs the timers and rank, scores the connection, then for a
 * remote player asks GetFrameDataForTime for a frame slightly in the past and writes it onto the
 * actor. SpawnNPC must have attached an actor before frames can be shown. Assignment moves the
 * queue out of the source, and Forget drops factory records without freeing them.
 */
#include "game/net/NetworkPlayer.h"

#include <cmath>
#include <cstring>

#include "engine/Math.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/net/LogDbg.h"
#include "game/net/NetworkGame.h"
#include "game/weapons/Weapon.h"
#include "platform/System.h"

namespace {

// Fetched on each use instead of being cached. Samples and grenade records are cloned and freed
// through it, so it must still be usable when a queue or player holding any is destroyed, unless
// Forget ran first.
NetworkUserData* Factory() {
    return NetworkUserData::DatabaseGameData();
}

// Null covers a missing actor, a missing weapon list and an index outside 0..m_weaponCount-1, so
// callers need just one check.
Weapon* CurrentWeapon(Actor* a) {
    if (a == nullptr || a->m_weapons == nullptr || a->m_currentWeapon < 0 || a->m_currentWeapon >= a->m_weaponCount)
        return nullptr;
    return a->m_weapons[a->m_currentWeapon];
}

// Gives -1 when the actor, its data or the state is missing, so callers can compare kinds without
// null checks.
int StateKind(Actor* a, int state) {
    if (a == nullptr || a->m_actorData == nullptr) return -1;
    ActorState* s = a->m_actorData->GetState(state);
    return s != nullptr ? s->m_kind : -1;
}

// The angle (hundredths of a degree) moved from `from` toward `to` by `percent`, along the
// shorter arc.
int InterpolateAngle100(int from, int to, int percent) {
    // Bringing the difference into (-18000, 18000] selects the shorter arc; an exact half turn
    // goes the positive way. From 17900 to -17900 the raw difference is -35800, which becomes 200.
    int diff = (to - from) % 36000;
    if (diff > 18000) diff -= 36000;
    if (diff <= -18000) diff += 36000;
    int v = from + diff * percent / 100;
    // The result is wrapped back to the same range, which also lets callers store it in a short.
    // Continuing the example at 75 percent: 17900 + 150 = 18050, which becomes -17950.
    if (v > 18000) v -= 36000;
    if (v <= -18000) v += 36000;
    return v;
}

}  // namespace

// ---- MessageQueue ----------------------------------------------------------------------

MessageQueue::MessageQueue() : m_head(nullptr), m_count(0), m_nodes(), m_free(nullptr) {
    ReleaseNodes();
}

// Returns the remaining samples to the factory; after Forget there are none, so the factory is not
// called.
MessageQueue::~MessageQueue() {
    Clean();
}

// Rebuilds the free list over the whole node array, back to front so that m_nodes[0] is handed out
// first. Samples are not freed here: the caller must already have freed them, moved them or know
// them to be gone.
void MessageQueue::ReleaseNodes() {
    m_free = nullptr;
    for (int i = CAPACITY - 1; i >= 0; --i) {
        m_nodes[i].sample = nullptr;
        m_nodes[i].prev = nullptr;
        m_nodes[i].next = m_free;
        m_free = &m_nodes[i];
    }
    m_head = nullptr;
    m_count = 0;
}

void MessageQueue::Forget() {
    // Only the samples went with the cache; the nodes are the queue's own.
    ReleaseNodes();
}

// Moves rather than copies: the sample pointers change owner and the source ends up empty, which
// is why it is taken by non-const reference.
MessageQueue& MessageQueue::operator=(MessageQueue& other) {
    if (&other == this) return *this;
    Clean();
    // The other's samples, oldest first, into this queue's own nodes: the same order.
    Node* node = other.m_head != nullptr ? other.m_head->prev : nullptr;
    // Going from oldest to newest matters for equal times, because Link puts a later arrival in
    // front of an equal one. Linking the newest first would reverse such pairs.
    for (int i = 0; i < other.m_count && node != nullptr; ++i) {
        Link(node->sample);
        node = node->prev;
    }
    // Drops the source's pointers without freeing the samples, since this queue owns them now.
    other.ReleaseNodes();
    return *this;
}

void MessageQueue::Clean() {
    Node* node = m_head;
    for (int i = 0; i < m_count && node != nullptr; ++i) {
        Factory()->Free(node->sample);
        node = node->next;
    }
    ReleaseNodes();
}

// Stores a clone, so the caller keeps ownership of its sample. A failed clone leaves the queue as
// it was, because the clone is made before anything is evicted.
void MessageQueue::Push(NetworkUserData::PlayerFrameData const* sample) {
    if (sample == nullptr) return;
    auto* clone = static_cast<NetworkUserData::PlayerFrameData*>(Factory()->Clone(sample));
    if (clone == nullptr) return;
    // When full, the tail (m_head->prev) is evicted before linking, so Link finds a free node.
    // This happens even if the incoming sample is older than everything held.
    if (m_count >= CAPACITY) {
        Node* oldest = m_head->prev;
        oldest->prev->next = m_head;
        m_head->prev = oldest->prev;
        Factory()->Free(oldest->sample);
        oldest->sample = nullptr;
        oldest->next = m_free;
        m_free = oldest;
        --m_count;
    }
    Link(clone);
}

// Takes ownership of the sample and inserts it by time, so frames arriving out of order still end
// up sorted. In the ring, next leads to older samples and m_head->prev is the oldest.
void MessageQueue::Link(NetworkUserData::PlayerFrameData* sample) {
    Node* node = m_free;
    if (node == nullptr) return;   // cannot happen: at most CAPACITY samples are held
    m_free = node->next;
    node->sample = sample;
    if (m_head == nullptr) {
        // A lone node points at itself both ways, so the insertion below needs no null checks.
        node->next = node->prev = node;
        m_head = node;
        m_count = 1;
        return;
    }
    // Before the first node not newer than the sample; after the oldest when all are newer.
    Node* at = m_head;
    // Needed because after a full lap `at` is the head again, just as when the head itself
    // matched. With times 300, 200, a sample of 100 finds nothing and goes in before the head,
    // which in the ring is the tail.
    bool found = false;
    for (int i = 0; i < m_count; ++i) {
        if (at->sample->time <= sample->time) {
            found = true;
            break;
        }
        at = at->next;
    }
    node->next = at;
    node->prev = at->prev;
    at->prev->next = node;
    at->prev = node;
    ++m_count;
    // Only a sample at least as new as the head becomes the head; one added at the tail leaves it
    // alone.
    if (found && at == m_head) m_head = node;
}

// The sample stays the queue's property and is valid only until it is evicted, cleaned or moved
// away.
NetworkUserData::PlayerFrameData* MessageQueue::GetHead() const {
    return m_head != nullptr ? m_head->sample : nullptr;
}

// Finds the neighbours around a time. With samples 300, 200, 100 and time 250 the walk stops at
// 200, giving older 200 and newer 300. A time before every sample yields the two oldest, so the
// caller must check that it really lies between them.
bool MessageQueue::GetFrameDataMsgs(int time, NetworkUserData::PlayerFrameData*& newer,
                                    NetworkUserData::PlayerFrameData*& older) const {
    newer = older = nullptr;
    if (m_count < 2 || m_head == nullptr || m_head->sample->time < time) return false;
    Node* node = m_head;
    Node* last = m_head->prev;
    while (node != last && node->sample->time > time) node = node->next;
    older = node->sample;
    // Stepping back from the head would wrap round to the oldest sample. GetFrameDataForTime asks
    // for times strictly below the head's, so the walk has moved at least once by here.
    newer = node->prev->sample;
    return true;
}

// Needs two samples, as with a single one the head's next is the head itself. On failure both
// outputs are null.
bool MessageQueue::GetHeadFrameDataMsgs(NetworkUserData::PlayerFrameData*& newest,
                                        NetworkUserData::PlayerFrameData*& second) const {
    newest = second = nullptr;
    if (m_count < 2 || m_head == nullptr) return false;
    newest = m_head->sample;
    second = m_head->next->sample;
    return true;
}

// ---- NetworkPlayer ---------------------------------------------------------------------

int NetworkPlayer::RANKS_TABLE[RANKS][2];
// Dog tag price of each power-up, indexed by power-up number.
int const NetworkPlayer::DOG_TAGS_NEEDED[POWER_UPS] = {6, 8, 10};
int NetworkPlayer::DOG_TAGS_PER_PLAYERS_KILLED = 2;
int NetworkPlayer::DOG_TAGS_PER_NPC_KILLED = 1;
int NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT = 2;
int NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT = 3;

namespace {
// Each row holds the kills needed and the maximum life for that rank. Update searches from the top
// row down, so the kill counts must rise with the rank.
int const kRanks[NetworkPlayer::RANKS][2] = {{0, 130}, {2, 130}, {5, 130}, {9, 130}, {14, 130}, {20, 130}};
struct RanksInit {
    // Fills RANKS_TABLE during static initialisation; until then it is all zeroes.
    RanksInit() { NetworkPlayer::ResetBalanceTables(); }
} s_ranksInit;
}  // namespace

// Puts the tunable values back to their defaults. The dog tag numbers appear both here and in the
// definitions above, so a changed default has to be changed in both places.
void NetworkPlayer::ResetBalanceTables() {
    memcpy(RANKS_TABLE, kRanks, sizeof(RANKS_TABLE));
    DOG_TAGS_PER_PLAYERS_KILLED = 2;
    DOG_TAGS_PER_NPC_KILLED = 1;
    DOG_TAGS_PER_FREE_CONTROLPOINT = 2;
    DOG_TAGS_PER_CAPTURE_CONTROLPOINT = 3;
}

NetworkPlayer::NetworkPlayer() : grenade(nullptr) {
    time = 0;
    id = 0;
    playerCount = 0;
    memset(name, 0, sizeof(name));
    faction = 0;
    skin = 0;
    kind = 255;
    waypoint = -1;
    playerId = 255;
    slotIndex = 255;
    isYou = false;
    // Must be null before Clean, which reads it to find an actor to unlink.
    character = nullptr;
    Clean(true);
}

NetworkPlayer::~NetworkPlayer() {
    // Cleared first so that Clean does not reach into an actor that may already be gone.
    character = nullptr;
    // Freed here because Clean only drops the grenade pointer.
    if (grenade != nullptr) Factory()->Free(grenade);
    grenade = nullptr;
    Clean(true);
}

void NetworkPlayer::DropGrenade() {
    if (grenade != nullptr) Factory()->Free(grenade);
    grenade = nullptr;
}

// For when the factory's records have already gone: the pointers are dropped with no call to Free.
// The actor is not touched either, so its m_netSlot keeps its value.
void NetworkPlayer::Forget() {
    queue.Forget();
    grenade = nullptr;
    character = nullptr;
}

bool NetworkPlayer::IsLocal() const {
    // 255 marks a slot without a player, so an empty slot cannot match a local id that is itself
    // 255.
    return m_session != nullptr && playerId != 255 && playerId == m_session->m_localPlayerId;
}

// Empties the slot but keeps name, faction, skin, slotIndex, time and id. With releaseCharacter
// false the actor keeps its m_netSlot, which suits an actor that lives on under another slot.
void NetworkPlayer::Clean(bool releaseCharacter) {
    queue.Clean();
    if (releaseCharacter && character != nullptr && character->IsInfantry()) {
        if (NPC* npc = dynamic_cast<NPC*>(character)) npc->m_netSlot = -1;
    }
    deviceIndex = -1;
    character = nullptr;
    isAI = false;
    inGame = false;
    activePowerUp = -1;
    rank = -1;
    powerUpTimeLeft = 0;
    invulnerableTime = 0;
    controlPoint = -1;
    pitch = 0.0f;
    extrapolatedFrames = 0;
    missedFrames = 0;
    windowStart = 0;
    connectivityState = 0;
    badSince = 0;
    remoteConnectivity = 0;
    grenade = nullptr;   // a slot copy may share it; the owner frees it
    waypoint = -1;
    playerId = 255;
    kind = 255;
    isYou = false;
    ResetStats();
    ResetDeathInfo();
}

// Takes over the whole slot, after which both players point to the same actor and the same grenade
// record. Clean drops a grenade pointer without freeing it, while DropGrenade and the destructor
// do free it.
NetworkPlayer& NetworkPlayer::operator=(NetworkPlayer const& other) {
    if (&other == this) return *this;
    time = other.time;
    id = other.id;
    type = other.type;
    playerCount = other.playerCount;
    memcpy(name, other.name, sizeof(name));
    faction = other.faction;
    skin = other.skin;
    kind = other.kind;
    waypoint = other.waypoint;
    playerId = other.playerId;
    slotIndex = other.slotIndex;
    isYou = other.isYou;
    deviceIndex = other.deviceIndex;
    character = other.character;
    isAI = other.isAI;
    inGame = other.inGame;
    activePowerUp = other.activePowerUp;
    rank = other.rank;
    powerUpTimeLeft = other.powerUpTimeLeft;
    invulnerableTime = other.invulnerableTime;
    kills = other.kills;
    deaths = other.deaths;
    dogTags = other.dogTags;
    headShots = other.headShots;
    lastSeenDogTags = other.lastSeenDogTags;
    dogTagsEarned = other.dogTagsEarned;
    controlPoint = other.controlPoint;
    pitch = other.pitch;
    deathKillerId = other.deathKillerId;
    deathWeapon = other.deathWeapon;
    deathHeadShot = other.deathHeadShot;
    extrapolatedFrames = other.extrapolatedFrames;
    missedFrames = other.missedFrames;
    windowStart = other.windowStart;
    connectivityState = other.connectivityState;
    badSince = other.badSince;
    remoteConnectivity = other.remoteConnectivity;
    grenade = other.grenade;
    // The queue assignment moves the samples, so the source loses its frames despite being const
    // here.
    queue = const_cast<NetworkPlayer&>(other).queue;
    return *this;
}

// Takes over just the identity fields of a received record; kind, stats, actor and queued frames
// stay, so it can refresh a player in mid-match.
NetworkPlayer& NetworkPlayer::operator=(NetworkUserData::Player const& record) {
    playerCount = record.playerCount;
    memset(name, 0, sizeof(name));
    // Stops one unit short of the buffer, so the zero fill leaves a terminator even after a name
    // of full length.
    for (int i = 0; i < NetworkUserData::NAME_UNITS - 1 && record.name[i] != 0; ++i) name[i] = record.name[i];
    faction = record.faction;
    skin = record.skin;
    waypoint = record.waypoint;
    slotIndex = record.slotIndex;
    playerId = record.playerId;
    isYou = record.isYou;
    return *this;
}

void NetworkPlayer::ResetStats() {
    kills = deaths = dogTags = headShots = 0;
    lastSeenDogTags = 0;
    dogTagsEarned = 0;
    // A rank of -1 skips the life and message effects in SetRank, and makes the next Update of a
    // human player pick his rank afresh.
    SetRank(-1);
}

void NetworkPlayer::SetDeathInfo(int killerId, int weapon, bool headShot) {
    // The id is narrowed to one byte, so a killer of -1 is stored as 255, the same value that
    // ResetDeathInfo uses for no killer.
    deathKillerId = static_cast<unsigned char>(killerId);
    deathWeapon = static_cast<signed char>(weapon);
    deathHeadShot = headShot;
}

void NetworkPlayer::ResetDeathInfo() {
    deathKillerId = 255;
    deathWeapon = -1;
    deathHeadShot = false;
}

bool NetworkPlayer::IsAlive() const {
    return character != nullptr && character->m_life >= 1;
}

bool NetworkPlayer::CanUsePowerUp(int powerUp) const {
    if (powerUp < 0 || powerUp >= POWER_UPS || m_session == nullptr) return false;
    return m_session->World()->MatchStartWaypoint(faction, powerUp) >= 0 && dogTags >= DOG_TAGS_NEEDED[powerUp];
}

// Checks the price but not the waypoint that CanUsePowerUp also asks for. The check keeps the
// unsigned count from wrapping: 9 tags less power-up 1's price of 8 leaves 1.
bool NetworkPlayer::ApplyPowerUpCost(int powerUp) {
    if (powerUp < 0 || powerUp >= POWER_UPS || dogTags < DOG_TAGS_NEEDED[powerUp]) return false;
    dogTags = static_cast<unsigned short>(dogTags - DOG_TAGS_NEEDED[powerUp]);
    return true;
}

Actor* NetworkPlayer::GetNPC() const {
    if (character == nullptr || character->IsMCActor()) return nullptr;
    return character;
}

// Frees the waypoint in the world but leaves the field set, so the number can still be read
// afterwards.
void NetworkPlayer::ResetWaypoint() {
    if (waypoint >= 0 && m_session != nullptr && m_session->World()->MatchHasWaypoint(waypoint))
        m_session->World()->MatchFreeWaypoint(waypoint);
}

// Without an actor the rank is merely stored. With one, the maximum life follows the table, but
// current life is filled only at rank 0, so a promotion does not heal.
void NetworkPlayer::SetRank(int newRank) {
    if (character != nullptr && newRank >= 0 && newRank < RANKS) {
        int const maxLife = RANKS_TABLE[newRank][1];
        if (character->m_actorData != nullptr) character->m_actorData->m_maxLife = maxLife;
        if (newRank == 0) character->m_life = maxLife;
        if (newRank > rank && newRank >= 1 && IsLocal()) {
            // Ranks 1 to 5 map to text ids 137 to 141.
            m_session->World()->MatchTextMessage(136 + newRank, 3000);
            if (newRank == 5) m_session->World()->MatchAchievement(25, 1);
        }
    }
    // Stored last, because the promotion test above compares against the previous rank.
    rank = static_cast<signed char>(newRank);
}

// Does nothing while an actor is attached or no waypoint is set. If the world returns no actor,
// character stays null and a later call can try again.
void NetworkPlayer::SpawnNPC() {
    if (character != nullptr || waypoint < 0 || m_session == nullptr) return;
    MatchWorld* world = m_session->World();
    activePowerUp = -1;
    if (isAI) {
        int unit = world->MatchUnitTypeOfWaypoint(faction, waypoint);
        if (unit < 0) return;
        Actor* a = world->MatchSpawnAI(waypoint, unit);
        if (a == nullptr) return;
        NPC* npc = dynamic_cast<NPC*>(a);
        if (npc != nullptr) {
            // Links the actor back to this player; Clean resets it to -1.
            npc->m_netSlot = playerId;
            if (faction == m_session->GetPlayerFaction(-1)) npc->m_flags |= NPC::FLAG_PLAYER_SIDE;
            else npc->m_flags &= ~static_cast<uint32_t>(NPC::FLAG_PLAYER_SIDE);
            npc->m_fireEnabled = false;
        }
        character = a;
        int flags = world->MatchWaypointFlags(waypoint);
        // The first set bit wins, in the order 23, 25, 24, giving power-ups 0, 1 and 2. With bits
        // 24 and 25 both set the result is 1.
        activePowerUp = (flags & (1 << 23)) ? 0 : (flags & (1 << 25)) ? 1 : (flags & (1 << 24)) ? 2 : -1;
        powerUpTimeLeft = POWER_UP_TIME;
        if (Weapon* w = CurrentWeapon(a)) w->m_bullets = -1;
        // Fills the life from the table. Update skips rank changes for AI, so they stay at rank 0.
        SetRank(0);
    } else if (inGame) {
        Actor* a = world->MatchSpawnPlayer(faction, waypoint);
        if (a == nullptr) return;
        if (NPC* npc = dynamic_cast<NPC*>(a)) {
            npc->m_netSlot = playerId;
            // The skin picks the body and face variant (2..7); a skin outside 0..5 from the
            // wire keeps the first of them.
            npc->m_bodyVariant = skin >= 0 && skin < 6 ? skin + 2 : 2;
            // In classic death match no player spawned here is marked as being on the player's
            // side, even when the factions are equal.
            bool friendly = !m_session->IsClassicDeathMatch() && faction == m_session->GetPlayerFaction(-1);
            if (friendly) npc->m_flags |= NPC::FLAG_PLAYER_SIDE;
            else npc->m_flags &= ~static_cast<uint32_t>(NPC::FLAG_PLAYER_SIDE);
        }
        character = a;
    }
}

// Builds the frame to show for now minus delay on the session clock. Between samples it blends,
// past the newest it extrapolates for a limited time, and otherwise it returns false. Misses and
// extrapolations are counted for Update's connection score.
bool NetworkPlayer::GetFrameDataForTime(int delay, NetworkUserData::PlayerFrameData& out) {
    int const base = m_session != nullptr ? m_session->TimeBase() : 0;
    int const t = System::CurrentTimeMillis() - base - delay;
    NetworkUserData::PlayerFrameData* newest = queue.GetHead();
    if (queue.Count() < 2 || t < 0 || newest == nullptr) return false;
    if (m_session != nullptr) {
        // Adds up how far the newest sample is ahead of the render time; it is negative when
        // frames arrive too late.
        m_session->m_leadSum += newest->time - t;
        ++m_session->m_leadSamples;
    }
    NetworkUserData* factory = Factory();
    if (t < newest->time) {
        NetworkUserData::PlayerFrameData* newer = nullptr;
        NetworkUserData::PlayerFrameData* older = nullptr;
        if (!queue.GetFrameDataMsgs(t, newer, older)) {
            ++missedFrames;
            return false;
        }
        factory->Copy(&out, older);
        // Strict bounds keep the divisor above zero. At or before the older sample, its copy is
        // used unblended.
        if (t > older->time && t < newer->time) {
            // Blending runs from newer back to older, hence `back`. With samples at 1000 and 1100
            // and t = 1075, ratio is 75 and back is 25.
            int ratio = static_cast<int>(static_cast<float>(t - older->time) * 100.0f /
                                         static_cast<float>(newer->time - older->time));
            int back = 100 - ratio;
            out.posX = static_cast<short>(Math::InterpolateInt(newer->posX, older->posX, back));
            out.posY = static_cast<short>(Math::InterpolateInt(newer->posY, older->posY, back));
            out.posZ = static_cast<short>(Math::InterpolateInt(newer->posZ, older->posZ, back));
            out.yaw = static_cast<short>(InterpolateAngle100(newer->yaw, older->yaw, back));
            out.pitch = static_cast<short>(InterpolateAngle100(newer->pitch, older->pitch, back));
            // State and weapon cannot be blended, so they switch past the halfway point. Fields
            // not set here, such as health and target, stay those of the older sample.
            if (ratio > 50) out.stateAndWeapon = newer->stateAndWeapon;
        }
        return true;
    }
    if (t - newest->time >= MAX_EXTRAPOLATION_RENDER_DELAY) {
        ++missedFrames;
        return false;
    }
    ++extrapolatedFrames;
    NetworkUserData::PlayerFrameData* head = nullptr;
    NetworkUserData::PlayerFrameData* second = nullptr;
    queue.GetHeadFrameDataMsgs(head, second);
    float speed = 0.0f;
    // Two samples with the same time would divide by zero; speed then stays 0 and the newest pose
    // is held.
    if (head != nullptr && second != nullptr && head->time != second->time) {
        speed = Math::GetDistance(head->posX, head->posY, second->posX, second->posY) /
                static_cast<float>(head->time - second->time);
        if (speed < 1.0f) speed = 0.0f;
    }
    factory->Copy(&out, newest);
    if (speed != 0.0f) {
        float s = 0.0f, c = 0.0f;
        Math::SinCos(static_cast<float>(out.yaw) / 100.0f, s, c);
        out.posX = static_cast<short>(out.posX + static_cast<int>(c * speed));
        out.posY = static_cast<short>(out.posY + static_cast<int>(s * speed));
        if (character != nullptr) {
            out.posZ = static_cast<short>(static_cast<int>(
                character->GetTerrainHeight(out.posX, out.posY, out.posZ, false, true)));
        }
    }
    return true;
}

// The order matters: timers and rank run even without an actor, the connection score needs one,
// and the local player leaves before any frame is applied, since his own input drives his actor.
void NetworkPlayer::Update() {
    if (m_session == nullptr) return;
    MatchWorld* world = m_session->World();
    int const frame = world->MatchRealFrameMs();
    int const now = System::CurrentTimeMillis();
    if (invulnerableTime <= 0) {
        if (character != nullptr && character->m_invulnerable) character->m_invulnerable = false;
    } else {
        invulnerableTime -= frame;
        if (invulnerableTime <= 0) {
            invulnerableTime = 0;
            if (character != nullptr) character->m_invulnerable = false;
        }
    }
    if (powerUpTimeLeft > 0) {
        powerUpTimeLeft -= frame;
        if (powerUpTimeLeft < 0) powerUpTimeLeft = 0;
    }
    if (!isAI) {
        // Looks from the highest rank down to just above the current one, so several ranks can be
        // gained at once and none is lost. 7 kills fail 20, 14 and 9 but meet 5, giving rank 2.
        for (int r = RANKS - 1; r > rank; --r) {
            if (kills >= RANKS_TABLE[r][0]) {
                SetRank(r);
                break;
            }
        }
    }
    if (character == nullptr) return;
    if (now - windowStart > CONNECTIVITY_SAMPLE_TIME) {
        // Counts are judged against the frames expected in one window: over half extrapolated
        // gives state 1, over half missed gives state 2, which overrides it.
        int const expected = CONNECTIVITY_SAMPLE_TIME * CONNECTIVITY_EXPECTED_FPS / 1000;
        int const half = expected / 2;
        connectivityState = 0;
        if (extrapolatedFrames > half) connectivityState = 1;
        if (missedFrames > half) {
            LogDbg::LogDebug("NetworkPlayer::Update() bad conectivity detected player %d\n", playerId);
            connectivityState = 2;
            // Set only on the first bad window, so it keeps the start of an unbroken bad spell; 0
            // means there is none.
            if (badSince == 0) badSince = now;
        } else if (badSince != 0) {
            LogDbg::LogDebug("NetworkPlayer::Update() bad conectivity reset player %d\n", playerId);
            badSince = 0;
        }
        windowStart = now;
        extrapolatedFrames = 0;
        missedFrames = 0;
    }
    if (IsLocal()) {
        DropGrenade();  // the host's relay of this station's own throw: that grenade flies already
        if (!(m_session->m_isHost && m_session->m_isLocal)) {
            int others = m_session->GetActivePlayers(true) - (inGame ? 1 : 0);
            // The local player never reaches GetFrameDataForTime, so his misses are counted here:
            // nothing received while others are present, once 7 seconds have passed since entry.
            if (inGame && others > 0 && m_session->m_receptionPercent <= 0 && now - m_session->m_localEntryTime > 7000)
                ++missedFrames;
        }
        return;
    }
    if (grenade != nullptr) {
        // The player threw on his station: his soldier here throws the same grenade, once.
        int const kind = StateKind(character, character->m_state);
        // A dying or dead soldier does not throw, yet the record is dropped either way so it
        // cannot fire later.
        if (kind != ActorState::KIND_DYING && kind != ActorState::KIND_DEAD) world->MatchThrowGrenade(character);
        DropGrenade();
    }
    int const delay = m_session->m_isLocal ? NetworkGame::LOCAL_RENDER_TIME_DELAY : NetworkGame::ONLINE_RENDER_TIME_DELAY;
    NetworkUserData::PlayerFrameData sample;
    // Without a usable frame the actor keeps its pose, except that a dying or dead one is put back
    // to state 0.
    if (!GetFrameDataForTime(delay, sample)) {
        int kind = StateKind(character, character->m_state);
        if (kind == ActorState::KIND_DYING || kind == ActorState::KIND_DEAD) character->SetState(0, character->m_yaw);
        return;
    }
    C3DVector const& origin = m_session->m_levelOrigin;
    if (character->m_pos != nullptr) {
        // Positions travel as shorts relative to the level origin, so the origin is added back
        // here; z is raised by one unit.
        character->m_pos->x = static_cast<float>(sample.posX) + origin.x;
        character->m_pos->y = static_cast<float>(sample.posY) + origin.y;
        character->m_pos->z = static_cast<float>(sample.posZ) + origin.z + 1.0f;
    }
    // The low six bits are the weapon and the rest is the state: 1346 is 21 * 64 + 2, so state 21
    // and weapon 2.
    int const state = sample.stateAndWeapon / 64;
    int const weapon = sample.stateAndWeapon & 63;
    int const current = character->m_state;
    int const currentKind = StateKind(character, current);
    // States 21 and 22 are not taken from frames, and 20 is refused during invulnerability. An
    // actor in state 21, dying or dead keeps its state, and a state already running is not set
    // again.
    if (state != 22 && state != 21 && state != current && current != 21 && currentKind != ActorState::KIND_DYING &&
        currentKind != ActorState::KIND_DEAD && (invulnerableTime <= 0 || (state != 21 && state != 20))) {
        character->SetState(state, static_cast<float>(sample.yaw) / 100.0f);
    }
    Weapon* w = CurrentWeapon(character);
    // Six bits can hold numbers beyond the known types, hence the upper bound. Class 0 and
    // grenades are not swapped in, and a held grenade is not swapped out.
    if (w != nullptr && weapon != NetworkGame::WEAPON_NONE && weapon != w->m_type && weapon < NetworkGame::WEAPON_TYPES) {
        int const cls = Weapon::GetWeaponKeldaType(weapon);
        int const currentCls = w->m_type >= 0 ? Weapon::GetWeaponKeldaType(w->m_type) : -1;
        if (cls != 0 && cls != NetworkGame::GRENADE_CLASS && currentCls != NetworkGame::GRENADE_CLASS) {
            w->SetType(weapon);
            if (NPC* npc = dynamic_cast<NPC*>(GetNPC())) npc->SetCurrentWeaponMesh();
        }
    }
    // Targets are sent at a quarter of their scale: 250 becomes 1000.
    if (w != nullptr) w->m_targetPos = C3DVector(sample.targetX * 4.0f, sample.targetY * 4.0f, sample.targetZ * 4.0f);
    // The frame's health overwrites the actor's life, so a local change lasts only until the next
    // applied frame.
    character->m_life = sample.health;
    character->m_yaw = static_cast<float>(sample.yaw) / 100.0f;
    pitch = static_cast<float>(sample.pitch) / 100.0f;
    if (character->IsInfantry() && character->IsInFixedMGMode(-1)) {
        if (Soldier* soldier = dynamic_cast<Soldier*>(character)) soldier->UpdateAI_MG();
    }
}
