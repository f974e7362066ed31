// Signals, frame records, the hurt, death and grenade relays, power-ups.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game/entities/Actor.h"
#include "game/entities/NPC.h"
#include "game/net/LogDbg.h"
#include "game/net/NetworkGame.h"
#include "game/weapons/Weapon.h"
#include "platform/System.h"

namespace {

// Carries match events between stations as small records: signals, per-frame player state, damage,
// deaths, grenades and expired power-ups. Clients report to the host, which ties a report to the
// sending device's player slot, applies it and relays it where the others need it; clients take
// these relayed records from the host alone. Frame data is queued on the player's slot, while the
// other records act at once or leave flags and data for later. Handlers for frames, damage and
// deaths ignore records outside the playing state.
Weapon* CurrentWeapon(Actor* a) {
    if (a == nullptr || a->m_weapons == nullptr || a->m_currentWeapon < 0 || a->m_currentWeapon >= a->m_weaponCount)
        return nullptr;
    return a->m_weapons[a->m_currentWeapon];
}

int CurrentWeaponType(Actor* a) {
    Weapon* w = CurrentWeapon(a);
    return w != nullptr ? w->m_type : -1;
}

// The range is symmetric, so -32768 is never produced: 40000 gives 32767 and -40000 gives -32767.
short Clamp16(int v) {
    return static_cast<short>(v > 32767 ? 32767 : v < -32767 ? -32767 : v);
}

// Degrees to hundredths in (-18000, 18000].
short Angle100(float degrees) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough.
    // 270 becomes -90 and is sent as -9000; -180 becomes 180 and is sent as 18000.
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return Clamp16(static_cast<int>(d * 100.0));
}

// OnReceiveSignal drops these codes unless they come from the host. A new signal that only the
// host may send must be added here, because the default lets a code through.
bool IsHostOnly(int code) {
    switch (code) {
    case NetworkGame::SIGNAL_START_MATCH:
    case NetworkGame::SIGNAL_END_MATCH:
    case NetworkGame::SIGNAL_PLAYER_DISCONNECTED:
    case NetworkGame::SIGNAL_RESPAWN_WAYPOINT:
    case NetworkGame::SIGNAL_RESPAWN_WAYPOINT_WITH_CHANGE:
    case NetworkGame::SIGNAL_CP_CONQUERED_BY_ALLIES:
    case NetworkGame::SIGNAL_CP_CONQUERED_BY_AXIS:
    case NetworkGame::SIGNAL_CP_ATTACKED_BY_ALLIES:
    case NetworkGame::SIGNAL_CP_ATTACKED_BY_AXIS:
    case NetworkGame::SIGNAL_CP_FREED:
    case NetworkGame::SIGNAL_POWERUP_EXPIRED:
    case NetworkGame::SIGNAL_SERVER_FINISHED_LOADING:
    case NetworkGame::SIGNAL_REQUEST_TIME:
    case NetworkGame::SIGNAL_INITIAL_WAYPOINT:
        return true;
    default:
        return false;
    }
}

}  // namespace

void NetworkGame::SendGameSignal(int signal, int value, int playerId, int device) {
    // The range test protects the index into the name table. Time requests are left out of the
    // log.
    if (signal != SIGNAL_REQUEST_TIME && signal >= 0 && signal < SIGNAL_COUNT)
        LogDbg::LogDebug("SendGameSignal(%s, value %d, playerId %d)\n", signalNames__[signal], value, playerId);
    NetworkUserData::Signal record;
    record.id = static_cast<unsigned short>((playerId == -1 ? m_localPlayerId : playerId) & 0xFFFF);
    record.code = static_cast<short>(signal);
    // Only the low byte travels: -1 arrives as 255 and 300 as 44. Anything larger than a byte
    // needs a record of its own.
    record.value = static_cast<unsigned char>(value & 0xFF);
    Send(&record, false, 1, device);
}

void NetworkGame::OnReceiveSignal(CommDevice* device, NetworkUserData::Signal const& record) {
    int const code = record.code;
    // Codes from 1 to SIGNAL_COUNT - 1 are handled; the rest are dropped before the switch.
    if (code <= 0 || code >= SIGNAL_COUNT || device == nullptr) return;
    if (IsHostOnly(code) && !FromHost(device)) return;
    MatchWorld* world = World();
    int const value = record.value;
    int id = record.id;
    NetworkPlayer* sender = nullptr;
    // The host ignores the id in the record and uses the player who owns the device, so a station
    // can act only for itself. A client keeps the id, which names the player the host is speaking
    // about.
    if (m_isHost) {
        sender = SlotOfDevice(device);
        id = sender != nullptr ? sender->playerId : -1;
    }
    switch (code) {
    case SIGNAL_PLAYER_ENTERED_GAME:
        // sender is always null on a client, so a missing sender is a reason to drop the signal
        // only on the host.
        if (m_isHost && sender == nullptr) break;
        OnPlayerEnteredGame(id, value);
        break;
    case SIGNAL_PLAYER_DISCONNECTED:
        RemovePlayer(value);
        break;
    case SIGNAL_PLAYER_RESPAWN: {
        if (m_isHost && sender == nullptr) break;
        // The record is const, so the id worked out above goes into a copy.
        NetworkUserData::Signal copy = record;
        copy.id = static_cast<unsigned short>(id);
        OnOtherPlayerRespawn(copy);
        break;
    }
    case SIGNAL_REQUEST_SPAWN_AI:
        if (m_isHost && sender != nullptr && value <= 2) world->MatchRequestSpawnAI(sender->playerId, sender->faction, value);
        break;
    case SIGNAL_POWERUP_EXPIRED:
        OnPlayerPowerUpExpired(value);
        break;
    case SIGNAL_CP_CONQUERED_BY_ALLIES:
        OnControlPointConquered(value, FACTION_ALLIES);
        break;
    case SIGNAL_CP_CONQUERED_BY_AXIS:
        OnControlPointConquered(value, FACTION_AXIS);
        break;
    case SIGNAL_CP_ATTACKED_BY_ALLIES:
        OnControlPointAttacked(value, FACTION_ALLIES);
        break;
    case SIGNAL_CP_ATTACKED_BY_AXIS:
        OnControlPointAttacked(value, FACTION_AXIS);
        break;
    case SIGNAL_START_MATCH:
        StartMatch();
        break;
    case SIGNAL_REMATCH:
        m_rematchAllowed = true;
        world->MatchEnableRematch();
        break;
    case SIGNAL_END_MATCH:
        EndMatch(false);
        break;
    case SIGNAL_REQUEST_PLAYERS_INFO:
        if (m_isHost) SendPlayersInfo(device->m_index);
        break;
    case SIGNAL_CHANGED_FACTION:
        // The host changes its own table first and then sends the whole table out, so the stations
        // learn of the change from one source. Values other than the two factions are ignored.
        if (m_isHost && sender != nullptr && (value == FACTION_ALLIES || value == FACTION_AXIS)) {
            sender->faction = static_cast<unsigned char>(value);
            SendGamePlayers();
        }
        break;
    case SIGNAL_CHANGED_SKIN:
        if (m_isHost && sender != nullptr && value < 6) {
            sender->skin = static_cast<signed char>(value);
            SendGamePlayers();
        }
        break;
    case SIGNAL_REQUEST_SYNC: {
        if (!m_isHost) break;
        LogDbg::LogDebug("Received REQUEST_SYNC from %d", id);
        int d = device->m_index;
        // A sync request restarts the device's clock probes from index 0.
        if (d >= 0 && d < DEVICE_COUNT) m_probeIndex[d] = 0;
        if (sender != nullptr) {
            // Classic death match has no sides, so the waypoint is asked for with -1 instead of a
            // faction. It is stored in the slot before it is sent, so both ends start from the
            // same choice.
            int wp = world->MatchRespawnWaypoint(IsClassicDeathMatch() ? -1 : sender->faction);
            sender->waypoint = wp;
            SendGameSignal(SIGNAL_INITIAL_WAYPOINT, wp & 0xFF, 0, d);
        }
        break;
    }
    case SIGNAL_REQUEST_TIME: {
        NetworkUserData::Time answer;
        answer.id = 0;
        // The value of the request is echoed as the probe index, so the answer can be matched with
        // the probe it belongs to.
        answer.probeIndex = static_cast<unsigned char>(value);
        answer.time = ClockDiff(System::CurrentTimeMillis(), m_timeBase);
        Send(&answer, true, 0, ALL_CONNECTED);
        break;
    }
    case SIGNAL_INITIAL_WAYPOINT:
        if (NetworkPlayer* me = GetThisPlayer()) {
            me->waypoint = value;
            m_initialWaypointSet = true;
        }
        break;
    case SIGNAL_SERVER_FINISHED_LOADING:
        m_hostStarted = true;
        break;
    case SIGNAL_RESPAWN_WAYPOINT:
    case SIGNAL_RESPAWN_WAYPOINT_WITH_CHANGE:
        // Nothing is respawned here. The waypoint and the flags are only stored for the code that
        // carries out the respawn.
        m_respawnRequest = true;
        if (NetworkPlayer* me = GetThisPlayer()) me->waypoint = value;
        if (code == SIGNAL_RESPAWN_WAYPOINT_WITH_CHANGE) m_factionChangePending = true;
        break;
    case SIGNAL_I_AM_DEAD:
        if (m_isHost && sender != nullptr) OnPlayerDead(sender->playerId);
        break;
    case SIGNAL_CP_FREED:
        OnControlPointFreed(value, -1);
        break;
    case SIGNAL_CLIENT_REMATCH:
        if (m_isHost && sender != nullptr) {
            // A client that wants a rematch goes through the same entry path as a new arrival,
            // with -1 in place of the value such a player sends.
            OnPlayerEnteredGame(sender->playerId, -1);
            m_scoresChanged = true;
        }
        break;
    default:
        break;
    }
}

void NetworkGame::OnOtherPlayerRespawn(NetworkUserData::Signal const& record) {
    NetworkPlayer* slot = GetPlayer(record.id);
    if (slot == nullptr) return;
    // Whatever is not Axis is taken as Allies, so a strange value cannot put a third faction into
    // the slot.
    int const faction = record.value == FACTION_AXIS ? FACTION_AXIS : FACTION_ALLIES;
    NPC* npc = dynamic_cast<NPC*>(slot->GetNPC());
    if (npc != nullptr) {
        // Frames queued before the respawn describe the old life and would be played on the new
        // one.
        slot->CleanMsgQueue();
        // A change of side needs a new soldier. The old one is killed if it was spawned, and both
        // links are cut, so entity lookups no longer lead from it to this player. The faction is
        // set before SpawnNPC so that the new soldier is made with the new side already in the
        // slot.
        if (slot->faction != faction) {
            if (npc->m_state != NPC::STATE_UNSPAWNED) npc->KillNow();
            npc->m_netSlot = -1;
            slot->character = nullptr;
            slot->faction = static_cast<unsigned char>(faction);
            slot->SpawnNPC();
        } else if (slot->waypoint >= 0) {
            // On the same side the soldier is reused, but only when a waypoint is known; a
            // negative one leaves it where it is.
            npc->Respawn(slot->waypoint);
        }
        slot->SetInvulnerable();
    } else {
        slot->faction = static_cast<unsigned char>(faction);
    }
    // The host passes the respawn on with the slot's own id, because clients find the player by
    // that field.
    if (m_isHost) SendGameSignal(SIGNAL_PLAYER_RESPAWN, faction, slot->playerId, ALL_CONNECTED);
}

// ---- frame records ---------------------------------------------------------------------

void NetworkGame::FillFrameData(NetworkUserData::PlayerFrameData& out, Actor* c, int playerId, int time,
                                bool isPlayerCharacter, int connectivity) {
    (void)isPlayerCharacter;
    out.id = static_cast<unsigned short>(playerId);
    out.yaw = Angle100(c->m_yaw);
    out.pitch = Angle100(c->m_pitch);
    // Health has one byte, so a life of -20 is sent as 0 and 300 as 255.
    out.health = static_cast<unsigned char>(c->m_life < 1 ? 0 : c->m_life > 255 ? 255 : c->m_life);
    out.time = time;
    Weapon* w = CurrentWeapon(c);
    int weapon = w != nullptr && w->m_type >= 0 && w->m_type < WEAPON_TYPES ? w->m_type : WEAPON_NONE;
    // The low 6 bits hold the weapon and the upper 10 the state. State 20 with weapon 5 gives 20 *
    // 64 + 5 = 1285. States above 1023 would lose their high bits.
    out.stateAndWeapon = static_cast<unsigned short>(((c->m_state & 0x3FF) << 6) | (weapon & 63));
    C3DVector target = w != nullptr ? w->m_targetPos : C3DVector(0.0f, 0.0f, 0.0f);
    // Targets are sent in steps of 4 units, which stretches the 16-bit range to about 131000
    // either way: 1000 is sent as 250. A reader has to multiply by 4.
    out.targetX = Clamp16(static_cast<int>(target.x) >> 2);
    out.targetY = Clamp16(static_cast<int>(target.y) >> 2);
    out.targetZ = Clamp16(static_cast<int>(target.z) >> 2);
    C3DVector pos = c->m_pos != nullptr ? *c->m_pos : C3DVector(0.0f, 0.0f, 0.0f);
    // Positions keep whole units but are measured from the level origin, unlike the target above.
    // A point more than 32767 units away on an axis is clamped.
    out.posX = Clamp16(static_cast<int>(pos.x - m_levelOrigin.x));
    out.posY = Clamp16(static_cast<int>(pos.y - m_levelOrigin.y));
    out.posZ = Clamp16(static_cast<int>(pos.z - m_levelOrigin.z));
    out.connectivity = static_cast<unsigned char>(connectivity);
}

void NetworkGame::SendMCFrameData() {
    // A client has no one to send to until OnConnected has run.
    if (!m_isHost && !m_connected) return;
    int const time = ClockDiff(System::CurrentTimeMillis(), m_timeBase);
    int frame = OpenFrame();
    NetworkPlayer* me = GetThisPlayer();
    Actor* mine = World()->MatchPlayerCharacter();
    if (me != nullptr && mine != nullptr) {
        NetworkUserData::PlayerFrameData& r = *m_frameRecords[0];
        FillFrameData(r, mine, me->playerId, time, true, me->connectivityState);
        AddMessage(frame, &r, mine->m_state == 20 ? 1 : 0);
    }
    if (m_isHost) {
        // Clients accept frames from the host alone, so the host adds a record for every other
        // player with a character. Its own slot is skipped because it was added above.
        for (int i = 0; i < m_playerCount; ++i) {
            NetworkPlayer& slot = m_players[i];
            Actor* c = slot.GetNPC();
            if (&slot == me || c == nullptr) continue;
            NetworkUserData::PlayerFrameData& r = *m_frameRecords[i];
            FillFrameData(r, c, slot.playerId, time, false, slot.connectivityState);
            AddMessage(frame, &r, c->m_state == 20 ? 1 : 0);
        }
    }
    SendFrame(frame, ALL_CONNECTED);
    CloseFrame(frame);
}

// This variant treats all slots alike: there is no separate record for the local character,
// connectivity is sent as 0 and so is the last argument of AddMessage.
void NetworkGame::SendServerFrameData() {
    int const time = ClockDiff(System::CurrentTimeMillis(), m_timeBase);
    int frame = OpenFrame();
    for (int i = 0; i < m_playerCount; ++i) {
        Actor* c = m_players[i].GetNPC();
        if (c == nullptr) continue;
        NetworkUserData::PlayerFrameData& r = *m_frameRecords[i];
        FillFrameData(r, c, m_players[i].playerId, time, false, 0);
        AddMessage(frame, &r, 0);
    }
    SendFrame(frame, ALL_CONNECTED);
    CloseFrame(frame);
}

void NetworkGame::OnReceivePlayerFrameData(CommDevice* device, NetworkUserData::PlayerFrameData const& record) {
    // The counter includes frames that are dropped below.
    ++m_framesReceived;
    if (!IsPlayingState()) return;
    NetworkPlayer* slot = GetPlayer(record.id);
    // The local character is driven by this station, so an echo of its own state must not be
    // queued.
    if (slot == nullptr || slot->IsLocal()) return;
    if (m_isHost) {
        NetworkPlayer* sender = SlotOfDevice(device);
        if (sender != slot) return;   // a station speaks for its own player only
    } else if (!FromHost(device)) {
        return;
    }
    slot->AddMsgToQueue(&record);
    if (!m_isHost) slot->remoteConnectivity = record.connectivity;
    // Health takes effect at once, while the rest of the record waits in the queue.
    if (Actor* c = slot->GetNPC()) c->m_life = record.health;
}

// ---- hurt, death, grenades -------------------------------------------------------------

bool NetworkGame::OnPlayerHurt(int victim, int attackerEntity, int damage, bool headshot, int weapon) {
    NetworkPlayer* v = GetPlayer(victim);
    if (v == nullptr || v->IsInvulnerable()) return false;
    MatchWorld* world = World();
    Actor* mine = world->MatchPlayerCharacter();
    Actor* attacker = world->MatchEntity(attackerEntity);
    // The local player is the fallback attacker, for a hit whose source is gone or has no player
    // slot.
    int attackerId = m_localPlayerId;
    if (mine != nullptr && attacker == mine) {
        attackerId = m_localPlayerId;
    } else if (NPC* npc = dynamic_cast<NPC*>(attacker)) {
        if (npc->m_netSlot >= 0) attackerId = npc->m_netSlot;
    }
    // A weapon out of range is replaced by the one the attacker holds now, or by the local
    // character's if the attacker is unknown. It can still end as -1 when no weapon is held.
    if (weapon < 0 || weapon >= WEAPON_TYPES) {
        weapon = -1;
        if (attackerId == m_localPlayerId && mine != nullptr && (attacker == nullptr || attacker == mine))
            weapon = CurrentWeaponType(mine);
        else if (attacker != nullptr)
            weapon = CurrentWeaponType(attacker);
    }
    if (m_isLocal) v->SetDeathInfo(attackerId, weapon, headshot);
    Actor* vc = v->IsLocal() ? mine : v->character;
    int sent = damage;
    // Damage is negative here, as it is added to life. With a life of 30 and damage of -35 the sum
    // is -5, so -350 is sent, and the hit stays deadly on a station where the victim has somewhat
    // more life.
    if (vc != nullptr && vc->m_life + damage < 1) sent = damage * 10;
    SendPlayerHurt(attackerId, victim, sent, headshot, weapon);
    return m_isHost && v->isAI;
}

void NetworkGame::SendPlayerHurt(int attacker, int victim, int damage, bool headshot, int weapon) {
    if (weapon == -1) weapon = CurrentWeaponType(World()->MatchPlayerCharacter());
    NetworkUserData::PlayerHurtFire record;
    // The id names the sending station's player, not the attacker. The host compares it with the
    // device's slot before it accepts the hit.
    record.id = static_cast<unsigned short>(m_localPlayerId & 0xFFFF);
    record.attackerId = static_cast<short>(attacker);
    record.victimId = static_cast<short>(victim);
    record.damage = Clamp16(damage);
    record.headShot = headshot;
    record.weaponType = static_cast<unsigned char>(weapon >= 0 && weapon < WEAPON_TYPES ? weapon : WEAPON_NONE);
    Send(&record, true, 1, ALL_CONNECTED);
}

void NetworkGame::OnReceivePlayerHurtFire(CommDevice* device, NetworkUserData::PlayerHurtFire const& record) {
    if (!IsPlayingState()) return;
    if (m_isHost) {
        NetworkPlayer* sender = SlotOfDevice(device);
        if (sender == nullptr || sender->playerId != record.id) return;
        // The relay goes out before the local checks, so clients hear of the hit even if the host
        // cannot apply it. SendPlayerHurt writes the host's own id into the new record.
        SendPlayerHurt(record.attackerId, record.victimId, record.damage, record.headShot, record.weaponType);
    } else if (!FromHost(device)) {
        return;
    }
    int const weapon = record.weaponType < WEAPON_TYPES ? record.weaponType : -1;
    NetworkPlayer* victim = GetPlayer(record.victimId);
    NetworkPlayer* attacker = GetPlayer(record.attackerId);
    if (victim == nullptr || attacker == nullptr) return;
    Actor* mine = World()->MatchPlayerCharacter();
    Actor* vc = victim->IsLocal() ? mine : victim->character;
    NPC* ac = dynamic_cast<NPC*>(attacker->GetNPC());
    // The blow is dealt through the attacker's NPC, so the hit is dropped without one, or when the
    // victim is already dead.
    if (vc == nullptr || vc->m_life < 1 || ac == nullptr) return;
    // The death info is stored first, so a death caused by HurtTarget below finds its killer and
    // weapon.
    victim->SetDeathInfo(record.attackerId, weapon, record.headShot);
    // Damage is applied to AI players and to this station's own player. For another station's
    // player only the death info is kept, and the health follows with that player's frames.
    if (victim->isAI || victim->IsLocal()) {
        ac->m_target = vc->m_levelIndex;
        // The flag is up only while HurtTarget runs, so code called from there can tell a relayed
        // hit from a local one. The target is likewise set for this one blow and then cleared.
        m_remoteHurt = true;
        ac->HurtTarget(record.damage);
        m_remoteHurt = false;
        ac->m_target = -1;
    }
}

void NetworkGame::SendPlayerDeadInfo(int victim, int killer, int weaponCode) {
    NetworkUserData::PlayerDeadInfo record;
    record.id = static_cast<unsigned short>(victim & 0xFFFF);
    record.killerId = static_cast<unsigned char>(killer & 0xFF);
    record.weaponCode = static_cast<signed char>(weaponCode);
    Send(&record, false, 1, ALL_CONNECTED);
}

void NetworkGame::OnReceivePlayerDeadInfo(CommDevice* device, NetworkUserData::PlayerDeadInfo const& record) {
    if (!IsPlayingState()) return;
    int const code = record.weaponCode;
    // The code is the weapon type plus one, negated for a head shot: weapon 4 arrives as 5, or as
    // -5 for a head shot. The offset lets weapon 0 carry a sign, and a code of 0 means no weapon,
    // -1.
    int const weapon = (code < 0 ? -code : code) - 1;
    if (weapon >= WEAPON_TYPES) return;
    if (m_isHost) {
        NetworkPlayer* sender = SlotOfDevice(device);
        if (sender == nullptr || sender->playerId != record.id) return;
        NetworkUserData::PlayerDeadInfo relay = record;
        Send(&relay, false, 1, ALL_CONNECTED);
    } else if (!FromHost(device)) {
        return;
    }
    NetworkPlayer* victim = GetPlayer(record.id);
    // A station does not take its own player's death from the network; an echo of its own report
    // ends here.
    if (victim == nullptr || victim->IsLocal()) return;
    victim->SetDeathInfo(record.killerId, weapon, code < 0);
    OnPlayerDead(record.id);
}

void NetworkGame::SendGrenadeInfo(int thrower, C3DVector* start, C3DVector* velocity, float fuse, int weapon) {
    if (thrower == -1) thrower = m_localPlayerId;
    // The thrower must have a slot, since receivers attach the grenade to the slot with this id.
    if (GetPlayer(thrower) == nullptr || start == nullptr || velocity == nullptr) return;
    NetworkUserData::GrenadeInfo record;
    record.id = static_cast<unsigned short>(thrower);
    record.start = *start;
    record.velocity = *velocity;
    record.fuseTime = fuse;
    record.weaponType = static_cast<short>(weapon);
    Send(&record, true, 1, ALL_CONNECTED);
}

void NetworkGame::OnReceiveGrenadeInfo(CommDevice* device, NetworkUserData::GrenadeInfo const& record) {
    if (m_isHost) {
        NetworkPlayer* sender = SlotOfDevice(device);
        if (sender == nullptr || sender->playerId != record.id) return;
    } else if (!FromHost(device)) {
        return;
    }
    NetworkPlayer* slot = GetPlayer(record.id);
    if (slot == nullptr) return;
    // One NaN or infinity would spread through every later position of the grenade, so such a
    // record is dropped before it is stored or relayed.
    for (float v : {record.start.x, record.start.y, record.start.z, record.velocity.x, record.velocity.y,
                    record.velocity.z, record.fuseTime})
        if (!std::isfinite(v)) return;
    // A slot holds one grenade record at a time and owns it. A newer throw replaces the old
    // record, which goes back to the database first.
    if (slot->grenade != nullptr) NetworkUserData::DatabaseGameData()->Free(slot->grenade);
    slot->grenade = static_cast<NetworkUserData::GrenadeInfo*>(NetworkUserData::DatabaseGameData()->Clone(&record));
    if (m_isHost) {
        NetworkUserData::GrenadeInfo relay = record;
        Send(&relay, true, 1, ALL_CONNECTED);
    }
}

// ---- power-ups -------------------------------------------------------------------------

int NetworkGame::GetFactionSlots(int faction) {
    int n = 0;
    // AI players and those not yet in the game count too, unlike in GetPlayersWithFaction.
    for (int i = 0; i < m_playerCount; ++i) n += m_players[i].faction == faction ? 1 : 0;
    return n;
}

bool NetworkGame::CanUseHelper(int item) {
    // Items 34, 35 and 36 map to kinds 0, 1 and 2; other items are refused.
    int const kind = item - 34;
    NetworkPlayer* me = GetThisPlayer();
    if (kind < 0 || kind > 2 || me == nullptr || !me->CanUsePowerUp(kind)) return false;
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& p = m_players[i];
        // Only one power-up of a kind may be active per side, the asking player's own included.
        if (p.inGame && p.faction == me->faction && p.activePowerUp == kind) return false;
    }
    // A side with 4 slots is full: a player with two teammates may call a helper, one with three
    // may not.
    return GetFactionSlots(me->faction) < 4;
}

// Only the host charges the cost, so scores change in one place. The slot decides whether the
// player can pay, and m_scoresChanged is raised only if the charge went through.
bool NetworkGame::ApplyPowerUpCost(int playerId, int kind) {
    if (!m_isHost) return false;
    NetworkPlayer* p = GetPlayer(playerId);
    if (p == nullptr || !p->ApplyPowerUpCost(kind)) return false;
    m_scoresChanged = true;
    return true;
}

void NetworkGame::OnPlayerPowerUpExpired(int playerId) {
    // The host announces the expiry before looking the player up. Clients reach this same method
    // through the signal, so each station removes its own copy of the soldier.
    if (m_isHost) SendGameSignal(SIGNAL_POWERUP_EXPIRED, playerId, -1, ALL_CONNECTED);
    NetworkPlayer* p = GetPlayer(playerId);
    if (p == nullptr) return;
    // Queued frames are dropped before the kill, so that old movement is not played on the dead
    // soldier.
    p->CleanMsgQueue();
    if (NPC* npc = dynamic_cast<NPC*>(p->GetNPC())) npc->KillNow();
}
