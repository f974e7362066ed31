// The match rules: start, end, replay, time and score limits, deaths and dog tags, scores
// sent to the clients, control points.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/entities/Actor.h"
#include "game/entities/NPC.h"
#include "game/net/LogDbg.h"
#include "game/net/NetworkGame.h"
#include "game/weapons/Weapon.h"
#include "platform/System.h"

namespace {

// A text of the game's pack with %s / %S (a name) and %d (a number) filled in.
void Format(unsigned short* out, int size, unsigned short const* pattern, unsigned short const* name, int number) {
    // The loops stop at size - 1 to leave room for the terminator, so a long text is cut short. A
    // null pattern gives an empty text.
    int n = 0;
    for (int i = 0; pattern != nullptr && pattern[i] != 0 && n < size - 1; ++i) {
        unsigned short c = pattern[i];
        // Looking one unit ahead stays inside the pattern, as the unit at i is not the terminator
        // here. A null name adds nothing.
        if (c == '%' && (pattern[i + 1] == 's' || pattern[i + 1] == 'S')) {
            for (int k = 0; name != nullptr && name[k] != 0 && n < size - 1; ++k) out[n++] = name[k];
            ++i;
        } else if (c == '%' && pattern[i + 1] == 'd') {
            char digits[16];
            snprintf(digits, sizeof(digits), "%d", number);
            for (int k = 0; digits[k] != 0 && n < size - 1; ++k) out[n++] = static_cast<unsigned char>(digits[k]);
            ++i;
        } else {
            out[n++] = c;
        }
    }
    out[n] = 0;
}


}  // namespace

void NetworkGame::ShowFormatted(int textId, unsigned short const* name, int number, int ms, bool topLeft) {
    unsigned short text[256];
    Format(text, 256, World()->MatchText(textId), name, number);
    if (topLeft) World()->MatchTopLeftMessage(text, ms);
    else World()->MatchMessage(text, ms, -1, nullptr);
}

// Tells whether phase 0 may turn into a running match; phase 1 is running and phase 2 ended.
// Free-for-all needs two active players. Other modes need a human in the game on each side, so AI
// players do not fill an empty one.
bool NetworkGame::CanStartMatch() {
    if (m_matchPhase == 1 || m_matchPhase == 2) return false;
    if (IsClassicDeathMatch()) return GetActivePlayers(true) >= 2;
    int allies = 0, axis = 0;
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& p = m_players[i];
        if (p.isAI || !p.inGame) continue;
        if (p.faction == FACTION_ALLIES) ++allies;
        else ++axis;
    }
    return allies > 0 && axis > 0;
}

void NetworkGame::StartMatch() {
    // On a client an ended match does not start again until the phase leaves 2, as it does in
    // ReMatch.
    if (!m_isHost && m_matchPhase == 2) return;
    MatchWorld* world = World();
    // The host alone sets the clock; a client takes the remaining time from the host's scores.
    if (m_isHost) ResetTimeLeft();
    ResetPlayerStats();
    m_scoresChanged = true;
    m_matchRunning = 1;
    m_warningPushed = 0;
    m_matchPhase = 1;
    m_notEnoughPlayersTime = 0;
    LogDbg::LogDebug("Match started\n");
    if (IsDominationMatch() && IsPlayingState()) world->MatchResetControlPoints();
    if (m_isHost) SendGameSignal(SIGNAL_START_MATCH, 0, -1, ALL_CONNECTED);
    for (int a : {21, 24, 22, 23}) world->MatchAchievementFailed(a, false);
    // Achievement 22 keeps its state once it is completed; otherwise its progress starts again
    // with the match.
    if (!world->MatchAchievementCompleted(22)) world->MatchResetAchievement(22);
    m_grenadeKills = 0;
    world->MatchResetNewAchievements();
}

void NetworkGame::EndMatch(bool disconnected) {
    // Several causes can end a match, such as the clock, a limit or a lost link; the first one
    // counts and later calls do nothing.
    if (m_matchPhase == 2) return;
    // A match that is not running has nothing to end, except on a client that has lost its
    // connection, which still goes through the steps below.
    if (!m_matchRunning && !(!m_isHost && !m_connected)) return;
    MatchWorld* world = World();
    m_matchRunning = 0;
    m_matchPhase = 2;
    m_rematchCountdown = REMATCH_DELAY;
    if (!IsPlayingState()) return;
    if (m_isLocal || !m_isHost) world->MatchEndMenu(disconnected);
    LogDbg::LogDebug("Match ended\n");
    for (int i = 0; i < m_playerCount; ++i) {
        m_players[i].inGame = false;
        if (NPC* npc = dynamic_cast<NPC*>(m_players[i].GetNPC())) npc->KillNow();
    }
    if (m_isHost) {
        // Goes backwards, because RemovePlayer moves the later slots down and a forward walk would
        // skip the one that moves in.
        for (int i = m_playerCount - 1; i >= 0; --i) {
            if (!m_players[i].isAI) continue;
            int id = m_players[i].playerId;
            SendGameSignal(SIGNAL_PLAYER_DISCONNECTED, id, -1, ALL_CONNECTED);
            RemovePlayer(id);
        }
        // The scores must go ahead of the end signal: a client in phase 2 drops them in
        // OnReceiveGameScores and would miss the final result.
        SendGameScores();
        SendGameSignal(SIGNAL_END_MATCH, 0, -1, ALL_CONNECTED);
    }
    if (!disconnected) {
        world->MatchAchievement(21, 1);
        int const side = GetPlayerFaction(-1);
        int const winner = GetWinningTeam();
        // A winner of 0 fits neither side, so a draw or a free-for-all earns no win here.
        if ((side == FACTION_ALLIES && winner > 0) || (side != FACTION_ALLIES && winner < 0)) {
            world->MatchAchievement(24, 1);
            world->MatchAchievement(23, m_grenadeKills);
        }
    }
}

// Takes an ended match back to phase 0, from where CanStartMatch can allow the next one. EndMatch
// cleared the inGame flags, so the host's own player enters again through OnPlayerEnteredGame,
// while a client sends a signal instead.
void NetworkGame::ReMatch() {
    MatchWorld* world = World();
    ResetTimeLeft();
    ResetPlayerStats();
    m_scoresChanged = true;
    m_warningPushed = 0;
    m_rematchAllowed = false;
    m_matchPhase = 0;
    LogDbg::LogDebug("ReMatch triggered\n");
    if (IsDominationMatch() && IsPlayingState()) world->MatchResetControlPoints();
    if (m_isHost) {
        SendGameSignal(SIGNAL_REMATCH, 0, -1, ALL_CONNECTED);
        OnPlayerEnteredGame(-1, -1);
    } else {
        SendGameSignal(SIGNAL_CLIENT_REMATCH, 0, -1, ALL_CONNECTED);
    }
    if (NetworkPlayer* me = GetThisPlayer()) {
        world->MatchRespawnPlayerCharacter(me->waypoint);
        SendGameSignal(SIGNAL_PLAYER_RESPAWN, me->faction, -1, ALL_CONNECTED);
    }
    for (int a : {21, 24, 22, 23}) world->MatchAchievementFailed(a, false);
    if (!world->MatchAchievementCompleted(22)) world->MatchResetAchievement(22);
    m_grenadeKills = 0;
    world->MatchResetNewAchievements();
    world->MatchResetTopLeftMessage();
}

void NetworkGame::ResetTimeLeft() {
    // Minutes become milliseconds: a limit of 10 gives 600999. The extra 999 keep the count of
    // whole seconds at 600 during the first second.
    m_timeLeft = GetTimeLimit() * 60000 + 999;
    // 0 means no earlier step, so the first update after a reset charges the frame time and not an
    // old gap.
    m_timeLeftClock = 0;
}

void NetworkGame::UpdateTimeLeft(int ms) {
    int const now = System::CurrentTimeMillis();
    int charged = ms;
    // The frame time passed in is capped, so a long real gap replaces it: with ms = 50, a gap of
    // 400 charges 50 and a gap of 2000 charges 2000.
    if (m_timeLeftClock != 0 && now - m_timeLeftClock > 500) charged = now - m_timeLeftClock;
    m_timeLeft -= charged;
    m_timeLeftClock = now;
}

// Carries the match through its phases, one call per frame. Host and client both detect the start
// and run down the clock, but time, score and conquest limits end the match on the host alone. The
// last part updates what this machine's own player sees.
void NetworkGame::UpdateMPMatch() {
    MatchWorld* world = World();
    int const realMs = world->MatchRealFrameMs();
    if (m_teamBalanceCooldown > 0) m_teamBalanceCooldown -= realMs;
    if (!IsPlayingState()) return;
    int const state = world->MatchGameState();
    if (!m_isHost) {
        if (CanStartMatch()) StartMatch();
    } else {
        if (!m_matchRunning && CanStartMatch() && state == 20) StartMatch();
        // Drops host-run AI players whose NPC is in the unspawned state. One goes per call,
        // because RemovePlayer shifts the slots under this loop.
        for (int i = 0; i < m_playerCount; ++i) {
            NPC* npc = dynamic_cast<NPC*>(m_players[i].GetNPC());
            if (npc != nullptr && m_players[i].isAI && (npc->m_flags & NPC::FLAG_HOST_AI) &&
                npc->m_state == NPC::STATE_UNSPAWNED) {
                int id = m_players[i].playerId;
                SendGameSignal(SIGNAL_PLAYER_DISCONNECTED, id, -1, ALL_CONNECTED);
                RemovePlayer(id);
                break;
            }
        }
        int const now = System::CurrentTimeMillis();
        if (m_scoresChanged || (m_lastScoresTime != 0 && now - m_lastScoresTime > SCORES_PERIOD)) {
            // EndMatch has already sent the final scores, and clients in phase 2 ignore further
            // ones.
            if (m_matchPhase != 2) SendGameScores();
            m_scoresChanged = false;
        }
        // A host with no player of its own starts the rematch when this countdown runs out.
        if (!m_isLocal && m_rematchCountdown > 0 && m_matchPhase == 2) {
            m_rematchCountdown -= realMs;
            if (m_rematchCountdown < 1) ReMatch();
        }
    }
    // The clock runs whether the match waits for players or runs: a clock stopped while
    // waiting charged the whole wait to the first step after it (the step charges any gap
    // over 500 ms), and a client that had just taken the host's time fell seconds behind.
    if (GetTimeLimit() != 0) {
        UpdateTimeLeft(world->MatchCappedFrameMs());
        // A client's clock may reach zero first, but that ends nothing there; it goes on until the
        // host ends the match.
        if (m_isHost && m_timeLeft < 1) {
            m_timeLeft = 0;
            EndMatch(false);
        }
    }
    if (m_isHost && m_matchRunning && !IsDominationMatch() && GetScoreLimit() != 0) {
        bool reached = false;
        // Free-for-all compares the kills of each human with the limit, team play the totals of
        // the sides.
        if (IsClassicDeathMatch()) {
            for (int i = 0; i < m_playerCount && !reached; ++i)
                reached = !m_players[i].isAI && m_players[i].kills >= GetScoreLimit();
        } else {
            reached = m_alliesScore >= GetScoreLimit() || m_axisScore >= GetScoreLimit();
        }
        if (reached) EndMatch(false);
    }
    if (m_isHost && m_matchRunning && IsDominationMatch() && world->MatchAllConquered()) EndMatch(false);
    int const now = System::CurrentTimeMillis();
    if (m_notEnoughPlayersTime == 0) {
        bool shortage = false;
        if (IsClassicDeathMatch()) {
            shortage = GetActivePlayers(true) < 2;
        } else if (m_matchPhase == 1) {
            shortage = GetPlayersWithFaction(FACTION_ALLIES, true) == 0 || GetPlayersWithFaction(FACTION_AXIS, true) == 0;
        }
        // 0 means that no shortage is being timed, so a clock reading of 0 is stored as 1.
        if (shortage) m_notEnoughPlayersTime = now == 0 ? 1 : now;
    } else if (now - m_notEnoughPlayersTime > NOT_ENOUGH_PLAYERS_TIME) {
        m_notEnoughPlayersTime = 0;
        m_matchRunning = 0;
        // Phase 0 lets CanStartMatch begin a new match once there are enough players.
        m_matchPhase = 0;
        world->MatchResetControlPoints();
        m_scoresChanged = true;
        if (!m_isLocal) {
            if (NetworkPlayer* me = GetThisPlayer())
                world->MatchUploadScore(me->kills, me->deaths, me->headShots, me->dogTagsEarned, 0);
        }
    }
    if (NetworkPlayer* me = GetThisPlayer()) {
        if (me->dogTags != me->lastSeenDogTags) {
            // dogTags is a running total, so the gain is the difference from the last one seen: 5
            // and then 8 gives 3. A lower total shows no message and becomes the new base.
            int gain = me->dogTags - me->lastSeenDogTags;
            if (gain > 0) {
                me->dogTagsEarned = static_cast<unsigned short>(me->dogTagsEarned + gain);
                if (!IsClassicDeathMatch() && !world->MatchHasTopLeftMessage()) {
                    if (gain == 1) ShowFormatted(134, nullptr, gain, 1500, true);
                    else ShowFormatted(135, nullptr, gain, 1500, true);
                }
            }
            me->lastSeenDogTags = me->dogTags;
        }
        if (!world->MatchHasTopLeftMessage()) {
            unsigned short text[64];
            bool shown = false;
            if (m_matchRunning && me->controlPoint >= 0) {
                int r = world->MatchControlPointRemaining(me->controlPoint, me->faction);
                int c = world->MatchControlPointCaptureSeconds(me->controlPoint);
                if (r > 0) {
                    // One remaining time covers two stretches: with c = 10, an r of 12 shows text
                    // 124 with 2, and an r of 7 shows text 123 with 7.
                    Format(text, 64, world->MatchText(r < c ? 123 : 124), nullptr, r < c ? r : r - c);
                    world->MatchControlPointCountdown(text);
                    shown = true;
                }
            }
            if (!shown) world->MatchControlPointCountdown(nullptr);
        }
    }
}

// ---- scores ----------------------------------------------------------------------------

void NetworkGame::AddKill(int id) {
    // Clients do not count for themselves; they receive these totals through OnReceiveGameScores.
    if (!m_isHost) return;
    NetworkPlayer* p = GetPlayer(id);
    if (p == nullptr) return;
    ++p->kills;
    if (p->faction == FACTION_ALLIES) ++m_alliesScore;
    else ++m_axisScore;
    // UpdateMPMatch sends the scores when it sees this flag, so several events in a frame share
    // one message.
    m_scoresChanged = true;
}

void NetworkGame::AddDeath(int id) {
    if (!m_isHost) return;
    if (NetworkPlayer* p = GetPlayer(id)) {
        ++p->deaths;
        m_scoresChanged = true;
    }
}

void NetworkGame::AddHeadshot(int id) {
    if (!m_isHost) return;
    if (NetworkPlayer* p = GetPlayer(id)) {
        ++p->headShots;
        m_scoresChanged = true;
    }
}

void NetworkGame::AddDogTags(int killer, int victim) {
    if (!m_isHost) return;
    NetworkPlayer* k = GetPlayer(killer);
    NetworkPlayer* v = GetPlayer(victim);
    // Both must still be on the roster: the killer to receive the tags, the victim because its
    // isAI decides how many.
    if (k == nullptr || v == nullptr) return;
    int n = v->isAI ? NetworkPlayer::DOG_TAGS_PER_NPC_KILLED : NetworkPlayer::DOG_TAGS_PER_PLAYERS_KILLED;
    k->dogTags = static_cast<unsigned short>(k->dogTags + n);
    m_scoresChanged = true;
}

void NetworkGame::AddNumDogTags(int id, int n) {
    if (!m_isHost) return;
    if (NetworkPlayer* p = GetPlayer(id)) {
        p->dogTags = static_cast<unsigned short>(p->dogTags + n);
        m_scoresChanged = true;
    }
}

void NetworkGame::ResetPlayerStats() {
    // Covers the slots beyond m_playerCount too, so no old numbers wait there for a later player.
    for (int i = 0; i < MAX_PLAYERS; ++i) m_players[i].ResetStats();
    m_alliesScore = m_axisScore = 0;
}

void NetworkGame::SendGameScores() {
    if (!m_isHost) return;
    NetworkUserData::GameScores& s = *m_scores;
    s.id = 0;
    s.timeLeft = m_timeLeft;
    s.alliesScore = static_cast<short>(m_alliesScore);
    s.axisScore = static_cast<short>(m_axisScore);
    for (int i = 0; i < NetworkUserData::SCORE_SLOTS; ++i) {
        NetworkPlayer& p = m_players[i];
        bool used = i < m_playerCount;
        // Unused places carry id 255, for which GetPlayer gives null on the client, so their zeros
        // are not applied to anyone.
        s.playerIds[i] = static_cast<short>(used ? p.playerId : 255);
        s.kills[i] = used ? p.kills : 0;
        s.deaths[i] = used ? p.deaths : 0;
        s.dogTags[i] = used ? p.dogTags : 0;
        s.headShots[i] = used ? p.headShots : 0;
    }
    World()->MatchGetControlPointTimers(s.controlPointTimers, NetworkUserData::CONTROL_POINTS);
    AddMsgToSendBuffer(&s, 1);
    // Each send restarts the period after which UpdateMPMatch sends the scores again.
    m_lastScoresTime = System::CurrentTimeMillis();
}

void NetworkGame::OnReceiveGameScores(CommDevice* device, NetworkUserData::GameScores const& record) {
    if (m_isHost || !FromHost(device)) return;
    if (!IsPlayingState() || m_matchPhase == 2) return;
    if (m_dispatchCounter >= 0) {
        // Resends may overtake: only scores sent after the last ones taken count.
        if (m_lastScoresCounter >= 0) {
            // The distance is taken in 15 bits so that it survives the wrap: from 32760 to 5 gives
            // 13, a newer message, while from 10 to 8 gives 32766, an older one. 0 is a repeat.
            int ahead = (m_dispatchCounter - m_lastScoresCounter) & 0x7FFF;
            if (ahead == 0 || ahead >= 16384) return;
        }
        m_lastScoresCounter = m_dispatchCounter;
    }
    m_timeLeft = record.timeLeft;
    // Undoes the cast to short in SendGameScores: 40000 travels as -25536 and comes back as 40000.
    m_alliesScore = static_cast<unsigned short>(record.alliesScore);
    m_axisScore = static_cast<unsigned short>(record.axisScore);
    for (int i = 0; i < NetworkUserData::SCORE_SLOTS; ++i) {
        NetworkPlayer* p = GetPlayer(record.playerIds[i]);
        if (p == nullptr) continue;
        p->kills = record.kills[i];
        p->deaths = record.deaths[i];
        p->dogTags = record.dogTags[i];
        p->headShots = record.headShots[i];
    }
    World()->MatchSetControlPointTimers(record.controlPointTimers, NetworkUserData::CONTROL_POINTS);
}

int NetworkGame::GetAlliesScore() {
    // In domination the score is the number of points held at this moment, so it can fall as well
    // as rise.
    if (!IsDominationMatch()) return m_alliesScore;
    int n = 0;
    for (int i = 0; i < World()->MatchControlPointCount(); ++i)
        n += World()->MatchControlPointOwner(World()->MatchControlPointAt(i)) == FACTION_ALLIES ? 1 : 0;
    return n;
}

int NetworkGame::GetAxisScore() {
    if (!IsDominationMatch()) return m_axisScore;
    int n = 0;
    for (int i = 0; i < World()->MatchControlPointCount(); ++i)
        n += World()->MatchControlPointOwner(World()->MatchControlPointAt(i)) == FACTION_AXIS ? 1 : 0;
    return n;
}

// Gives 1 for allies, -1 for axis and 0 for no winner, and EndMatch relies on these signs.
// Domination is won by holding all the points, not by holding more.
int NetworkGame::GetWinningTeam() {
    if (IsDominationMatch()) {
        int const count = World()->MatchControlPointCount();
        // Without this test, 0 points held would equal a count of 0 and give allies the win.
        if (count == 0) return 0;
        if (GetAlliesScore() == count) return 1;
        if (GetAxisScore() == count) return -1;
        return 0;
    }
    if (IsClassicDeathMatch()) return 0;
    return m_alliesScore > m_axisScore ? 1 : m_alliesScore < m_axisScore ? -1 : 0;
}

// ---- deaths ----------------------------------------------------------------------------

void NetworkGame::OnPlayerDead(int id) {
    LogDbg::LogDebug("OnPlayerDead(playerId %d)\n", id);
    if (id < 0) return;
    MatchWorld* world = World();
    NetworkPlayer* victim = GetPlayer(id);
    if (victim == nullptr) return;
    victim->CleanMsgQueue();
    if (victim->IsLocal()) m_deathTime = static_cast<uint32_t>(System::CurrentTimeMillis());
    if (m_matchPhase == 2) {
        victim->ResetDeathInfo();
        return;   // nothing scores once the match has ended
    }
    int const killerId = victim->deathKillerId;
    // The death fields must be filled in before this call. 255 means no killer, and then neither a
    // kill nor a death is counted.
    if (killerId < 255) {
        NetworkPlayer* k = GetPlayer(killerId);
        int const weapon = victim->deathWeapon;
        bool const head = victim->deathHeadShot;
        if (world->MatchGameState() == 20 && k != nullptr) {
            int const icon = head ? 51 : weapon;
            // Killing oneself shows a single name; for an AI killer the text of its side stands in
            // for the name.
            if (k == victim) {
                world->MatchMessage(k->name, 2000, weapon, nullptr);
            } else if (!victim->isAI) {
                if (!k->isAI) {
                    world->MatchMessage(k->name, 2000, icon, victim->name);
                } else {
                    world->MatchMessage(world->MatchText(k->faction == FACTION_ALLIES ? 72 : 73), 2000, icon,
                                        victim->name);
                }
            }
            if (k->IsLocal() && k != victim) {
                // Grenade kills are counted for EndMatch to report; a kill with another weapon
                // fails achievement 23 for this match.
                if (WeaponClassOf(weapon) == GRENADE_CLASS) ++m_grenadeKills;
                else world->MatchAchievementFailed(23, true);
            }
        }
        if (victim->IsLocal()) SetDeathString(weapon, killerId);
        AddDeath(id);
        if (k != nullptr && k != victim && !k->isAI) {
            // A kill within the team counts as a death but earns nothing. An AI victim gives dog
            // tags without a kill, so the side scores count human victims alone.
            bool const teamKill = !IsClassicDeathMatch() && k->faction == victim->faction;
            if (!teamKill) {
                AddDogTags(killerId, id);
                if (!victim->isAI) {
                    AddKill(killerId);
                    if (head) AddHeadshot(killerId);
                }
            }
        }
        // Cleared so that the next death does not credit this killer again.
        victim->ResetDeathInfo();
    }
    // The rest chooses a human's respawn, which is the host's decision; clients stop here.
    if (!m_isHost || victim->isAI) return;
    int side = IsClassicDeathMatch() ? -1 : victim->faction;
    bool changed = false;
    if (GetTeamAutoBalance() && !IsClassicDeathMatch() && m_playerCount > 1 && m_teamBalanceCooldown < 1) {
        int const allies = GetPlayersWithFaction(FACTION_ALLIES, false);
        int const axis = GetPlayersWithFaction(FACTION_AXIS, false);
        // A lead of 2 or more moves the dead player: 3 allied against 1 axis becomes 2 against 2,
        // while 2 against 1 stays. The cooldown, run down in UpdateMPMatch, keeps such moves
        // apart.
        if (allies - axis > 1 && victim->faction == FACTION_ALLIES) {
            side = FACTION_AXIS;
            changed = true;
        } else if (axis - allies > 1 && victim->faction == FACTION_AXIS) {
            side = FACTION_ALLIES;
            changed = true;
        }
        if (changed) {
            victim->faction = static_cast<unsigned char>(side);
            m_teamBalanceCooldown = TEAM_BALANCE_COOLDOWN;
        }
    }
    // Uses the side after balancing, so a moved player gets a waypoint for the new side. A
    // negative answer keeps the old waypoint.
    int wp = world->MatchRespawnWaypoint(side);
    if (wp < 0) wp = victim->waypoint;
    victim->waypoint = wp;
    if (victim->IsLocal()) {
        m_respawnRequest = true;
        victim->SetInvulnerable();
        m_factionChangePending = changed;
    } else if (victim->deviceIndex >= 0) {
        // The kind of signal tells the client whether its side has changed; the waypoint itself is
        // packed into one byte.
        SendGameSignal(changed ? SIGNAL_RESPAWN_WAYPOINT_WITH_CHANGE : SIGNAL_RESPAWN_WAYPOINT, wp & 0xFF,
                       victim->playerId, victim->deviceIndex);
    }
}

void NetworkGame::SetDeathString(int weapon, int killer) {
    NetworkPlayer* k = GetPlayer(killer);
    if (k == nullptr) return;
    MatchWorld* world = World();
    unsigned short text[256];
    // OnPlayerDead calls this for a local victim, so a local killer means that the player caused
    // the death himself.
    if (k->IsLocal()) Format(text, 256, world->MatchText(118), nullptr, 0);
    else if (WeaponClassOf(weapon) == GRENADE_CLASS) Format(text, 256, world->MatchText(k->isAI ? 129 : 127), k->name, 0);
    else Format(text, 256, world->MatchText(k->isAI ? 128 : 126), k->name, 0);
    world->MatchDeathText(text);
}

// ---- control points --------------------------------------------------------------------

void NetworkGame::OnControlPointFreedByFaction(int cp, int faction) {
    if (!m_isHost) return;
    SendGameSignal(SIGNAL_CP_FREED, cp, -1, ALL_CONNECTED);
    // The signal is for the other machines; this applies the same change on the host.
    OnControlPointFreed(cp, faction);
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& p = m_players[i];
        Actor* c = p.character;
        // Tags go to players of this side who are in the game and within range. One without a
        // character or a position cannot be measured and is passed over.
        if (!p.inGame || p.faction != faction || c == nullptr || c->m_pos == nullptr) continue;
        if (World()->MatchInControlPointRange(cp, c->m_pos->x, c->m_pos->y))
            AddNumDogTags(p.playerId, NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT);
    }
}

void NetworkGame::OnControlPointAttackedByFaction(int cp, int faction, int) {
    if (!m_isHost) return;
    SendGameSignal(faction != FACTION_AXIS ? SIGNAL_CP_ATTACKED_BY_ALLIES : SIGNAL_CP_ATTACKED_BY_AXIS, cp, -1,
                   ALL_CONNECTED);
    OnControlPointAttacked(cp, faction);
}

void NetworkGame::OnControlPointConqueredByFaction(int cp, int faction, int tags) {
    if (!m_isHost) return;
    SendGameSignal(faction == FACTION_ALLIES ? SIGNAL_CP_CONQUERED_BY_ALLIES : SIGNAL_CP_CONQUERED_BY_AXIS, cp, -1,
                   ALL_CONNECTED);
    OnControlPointConquered(cp, faction);
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& p = m_players[i];
        Actor* c = p.character;
        if (!p.inGame || p.faction != faction || c == nullptr || c->m_pos == nullptr) continue;
        // The caller sets the number of tags here, whereas freeing a point uses the shared
        // constant.
        if (World()->MatchInControlPointRange(cp, c->m_pos->x, c->m_pos->y)) AddNumDogTags(p.playerId, tags);
    }
}

void NetworkGame::OnControlPointFreed(int cp, int) {
    if (IsPlayingState()) World()->MatchSetControlPointOwner(cp, -1);
}

void NetworkGame::OnControlPointAttacked(int cp, int faction) {
    NetworkPlayer* me = GetThisPlayer();
    // The warning is for the side under attack; the attackers and a machine without a player of
    // its own see nothing.
    if (!IsPlayingState() || me == nullptr || me->faction == faction) return;
    ShowFormatted(120, nullptr, World()->MatchControlPointId(cp, me->faction), 1500, true);
}

void NetworkGame::OnControlPointConquered(int cp, int faction) {
    if (!IsPlayingState()) return;
    MatchWorld* world = World();
    // Set before the test for a local player, so that ownership is also right on a host that has
    // none.
    world->MatchSetControlPointOwner(cp, faction);
    NetworkPlayer* me = GetThisPlayer();
    if (me == nullptr) return;
    if (me->controlPoint == cp) world->MatchAchievement(22, 1);
    unsigned short text[256];
    Format(text, 256, world->MatchText(me->faction == faction ? 121 : 122), nullptr,
           world->MatchControlPointId(cp, me->faction));
    world->MatchHudMessage(text, 3000);
}
