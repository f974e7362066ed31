// What the match session asks of the game object: the player character, the level's
// waypoints and control points, the match players' characters, the HUD's texts, the
// achievements and the end of a match.
#include <cstring>

#include "game/net/CSkarnet.h"
#include "game/Main.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/MCActor.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkPlayer.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTypes.h"
#include "platform/GameState.h"

namespace {

// Gives the match session a narrow way into the game: it passes indices, ids and plain values, and
// the methods turn them into entities or forward them to the waypoint, control point, message and
// online code. Several methods first resolve an index through the entity table with a range check
// and a dynamic_cast, so a stale or foreign index ends in null, -1, 0 or no action. HUD texts are
// copied into the game object's own fixed buffers. The longest path rebuilds a remote player's
// grenade as a bullet in the shared pool.
Waypoint* WaypointEntity(Main& g, int index) {
    if (g.m_entities == nullptr || index < 0 || index >= g.m_entityTableSize) return nullptr;
    return dynamic_cast<Waypoint*>(g.m_entities[index]);
}

// The cast gives null for an empty slot and for an entity of another class alike, so a non-null
// result proves that the index names a control point.
ControlPoint* PointEntity(Main& g, int index) {
    if (g.m_entities == nullptr || index < 0 || index >= g.m_entityTableSize) return nullptr;
    return dynamic_cast<ControlPoint*>(g.m_entities[index]);
}

// The size counts the terminator: with 128, at most 127 units are copied and the rest is cut. A
// null source gives an empty text. The size must be at least 1, because the terminator is written
// in every case.
void CopyText(unsigned short* to, int size, unsigned short const* from) {
    int n = 0;
    for (; from != nullptr && from[n] != 0 && n < size - 1; ++n) to[n] = from[n];
    to[n] = 0;
}

}  // namespace

Actor* Main::MatchPlayerCharacter() {
    return m_player;
}

// A frame of 0 ms or less is reported as 1, so a caller that divides by it or counts time down
// with it still makes progress.
int Main::MatchRealFrameMs() {
    return m_realFrameTime < 1 ? 1 : m_realFrameTime;
}

int Main::MatchCappedFrameMs() {
    return m_clampedFrameTime < 1 ? 1 : m_clampedFrameTime;
}

// Unlike the real and capped times, this one has no lower limit of 1 and is passed on as it
// stands.
int Main::MatchScaledFrameMs() {
    return m_frameTime;
}

Actor* Main::MatchEntity(int index) {
    if (m_entities == nullptr || index < 0 || index >= m_entityTableSize) return nullptr;
    return dynamic_cast<Actor*>(m_entities[index]);
}

unsigned short const* Main::MatchText(int id) {
    return GetString(id);
}

MatchWorld::MenuChoices Main::MatchMenuChoices() {
    MenuChoices c;
    c.map = m_mpMap;
    c.timeLimit = m_mpTimeLimit;
    c.scoreLimit = m_mpScoreLimit;
    c.type = m_mpType;
    c.autoAim = m_mpAutoAim;
    c.lifeRegeneration = m_mpLifeRegeneration;
    c.teamAutoBalance = m_mpTeamAutoBalance;
    c.maxPlayers = m_mpPlayerLimit;
    c.maxPlayersBluetooth = m_mpPlayerLimitBluetooth;
    return c;
}

int Main::MatchRespawnWaypoint(int faction) {
    return Waypoint::GetMPRespawnWaypoint(faction);
}

int Main::MatchStartWaypoint(int faction, int kind) {
    return Waypoint::GetMPStartWaypoint(faction, kind);
}

int Main::MatchUnitTypeOfWaypoint(int faction, int waypoint) {
    return WaypointEntity(*this, waypoint) != nullptr ? Waypoint::GetMPUnitTypeFromWaypoint(faction, waypoint) : -1;
}

bool Main::MatchHasWaypoint(int waypoint) {
    return WaypointEntity(*this, waypoint) != nullptr;
}

// A result of 0 can mean no flags or no such waypoint; MatchHasWaypoint tells the two apart.
int Main::MatchWaypointFlags(int waypoint) {
    Waypoint* w = WaypointEntity(*this, waypoint);
    return w != nullptr ? static_cast<int>(w->m_flags) : 0;
}

void Main::MatchFreeWaypoint(int waypoint) {
    if (Waypoint* w = WaypointEntity(*this, waypoint)) w->ResetOccupied(0);
}

// Null is returned before any spawn is tried when the index is not a waypoint.
Actor* Main::MatchSpawnAI(int waypoint, int unitType) {
    if (WaypointEntity(*this, waypoint) == nullptr) return nullptr;
    return SpawnAINPC(waypoint, unitType);
}

Actor* Main::MatchSpawnPlayer(int faction, int waypoint) {
    if (WaypointEntity(*this, waypoint) == nullptr) return nullptr;
    return SpawnMPNPC(faction, waypoint);
}

void Main::MatchRespawnPlayerCharacter(int waypoint) {
    if (m_player != nullptr && WaypointEntity(*this, waypoint) != nullptr) m_player->Respawn(waypoint);
}

void Main::MatchResetControlPoints() {
    ControlPoint::ResetControlPoints();
}

bool Main::MatchAllConquered() {
    return ControlPoint::AllConquered();
}

int Main::MatchControlPointCount() {
    return m_pathManager != nullptr ? m_pathManager->m_controlPointCount : 0;
}

// Here n is a position in the path manager's list, while the result is the entity's level index.
// No path manager, a position out of range and an empty list slot all give -1.
int Main::MatchControlPointAt(int n) {
    if (m_pathManager == nullptr || n < 0 || n >= m_pathManager->m_controlPointCount) return -1;
    Entity* e = m_pathManager->m_controlPoints[n];
    return e != nullptr ? e->m_levelIndex : -1;
}

int Main::MatchControlPointOwner(int cp) {
    return ControlPoint::GetOwnerFaction(cp);
}

// The owner is set only after the index has proved to be a control point; otherwise the call
// changes nothing.
void Main::MatchSetControlPointOwner(int cp, int faction) {
    if (PointEntity(*this, cp) != nullptr) ControlPoint::SetOwnerFaction(cp, faction);
}

void Main::MatchGetControlPointTimers(int* out, int n) {
    ControlPoint::GetControlPointsTimers(out, n);
}

void Main::MatchSetControlPointTimers(int const* in, int n) {
    // Works on a local copy of eight entries and limits the count to match: with n = 10 the first
    // eight are passed on, with n = 3 only three.
    int timers[8] = {};
    for (int i = 0; i < n && i < 8; ++i) timers[i] = in[i];
    ControlPoint::SetControlPointsTimers(timers, n < 8 ? n : 8);
}

bool Main::MatchInControlPointRange(int cp, float x, float y) {
    return ControlPoint::IsInRange(cp, x, y);
}

int Main::MatchControlPointId(int cp, int faction) {
    return ControlPoint::GetCPId(cp, faction);
}

int Main::MatchControlPointRemaining(int cp, int faction) {
    ControlPoint* p = PointEntity(*this, cp);
    return p != nullptr ? p->GetRemainingTime(faction) : 0;
}

// Whole seconds, rounded down: a capture time of 7500 ms gives 7.
int Main::MatchControlPointCaptureSeconds(int cp) {
    ControlPoint* p = PointEntity(*this, cp);
    return p != nullptr ? p->m_captureTime / 1000 : 0;
}

void Main::MatchMessage(unsigned short const* text, int ms, int icon, unsigned short const* text2) {
    if (m_messageSystem == nullptr || text == nullptr) return;
    // The time is set before the push, so the message system already holds it when the message
    // arrives.
    m_messageSystem->SetCurrentTime(ms);
    m_messageSystem->PushMessage(text, -1, -1, 0, false, icon, text2);
}

void Main::MatchTextMessage(int textId, int ms) {
    if (m_messageSystem == nullptr) return;
    m_messageSystem->SetCurrentTime(ms);
    m_messageSystem->PushMessage(textId, -1, -1, 0, false);
}

void Main::MatchTopLeftMessage(unsigned short const* text, int ms) {
    // A null text empties the buffer, but the display time is still set below.
    CopyText(m_topLeftMessage, 128, text);
    SetTopLeftMessage(ms);
}

void Main::MatchControlPointCountdown(unsigned short const* text) {
    // Upper message slot 2 is shared, and the id -100 marks it as holding the countdown. A null
    // text frees the slot only while that mark is there, so another message in the slot is left
    // alone.
    if (text == nullptr) {
        if (m_upperMessageId[2] == -100) m_upperMessageId[2] = -1;
        return;
    }
    m_upperMessageId[2] = -100;
    CopyText(m_upperMessageText[2], 256, text);
}

void Main::MatchDeathText(unsigned short const* text) {
    CopyText(m_deathString, 256, text);
}

void Main::MatchAchievementFailed(int id, bool failed) {
    if (failed) SetAchievementFailed(id);
    else UnsetAchievementFailed(id);
}

void Main::MatchUploadScore(int kills, int deaths, int headShots, int tags, int final) {
    if (CSkarnet* online = CSkarnet::Instance()) online->UploadScore(kills, deaths, headShots, tags, final);
}

void Main::MatchLeaveLobby() {
    if (CSkarnet* online = CSkarnet::Instance()) online->LeaveFromLobby();
}

// Reading the end of the lobby consumes it: the result code goes back to 0, so one ending is
// reported once and the next call returns false.
bool Main::MatchLobbyEnded() {
    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr || online->m_resultCode != CSkarnet::kLobbyEndedMatch) return false;
    online->m_resultCode = 0;
    return true;
}

bool Main::MatchThrowGrenade(Actor* thrower) {
    NPC* npc = dynamic_cast<NPC*>(thrower);
    NetworkPlayer* slot = m_networkGame != nullptr ? m_networkGame->RemotePlayerOf(npc) : nullptr;
    if (npc == nullptr || slot == nullptr || slot->grenade == nullptr || !npc->IsActive() || npc->m_actorData == nullptr)
        return false;
    // The grenade type comes from the thrower's actor record, not from the peer's data; a negative
    // index means there is none and ends the throw.
    int const type = Weapon::GetWeaponIndex(WCLASS_GRENADE, npc->m_actorData->m_recordIndex);
    if (type < 0) return false;
    Bullet::PeerGrenade peer;
    // The slot's fields are used under other meanings here: velocity supplies the target point,
    // fuseTime the speed and weaponType the target's id.
    peer.start = slot->grenade->start;
    peer.target = slot->grenade->velocity;
    peer.speed = slot->grenade->fuseTime;
    peer.targetId = slot->grenade->weaponType;
    // Checked before a pool slot is looked up or written, so a refused grenade leaves the bullet
    // pool as it was.
    if (!Bullet::IsPeerGrenadeValid(peer, m_entityTableSize)) return false;
    int const free = Bullet::GetBulletPoolFreeSlot(Weapon::OWNER_NPC);
    if (free < 0) return false;
    // The weapon index is checked at both ends before use; without a usable current weapon, Init
    // receives null.
    Weapon* weapon = npc->m_weapons != nullptr && npc->m_currentWeapon >= 0 && npc->m_currentWeapon < npc->m_weaponCount
                         ? npc->m_weapons[npc->m_currentWeapon]
                         : nullptr;
    Bullet& b = Bullet::m_bulletPool[free];
    // Pool bullets are reused, so the angle left by an earlier shot is cleared.
    b.m_drawAngle = 0.0f;
    // The bullet takes the slot's record: the start, target, speed and target it names.
    b.Init(npc, weapon, &peer.start, &peer.target, type, Weapon::OWNER_NPC, peer.targetId,
           -Bullet::GetBulletDamage(type), false);
    b.m_poolSlot = free;
    return true;
}
