/*
 * Watches a box in the level and runs a script when its activation rule is met. Update has two
 * phases: while m_fired is false it tests the activator and evaluates the rule, and once m_fired
 * is set it skips both and runs one script pass per frame through RunScript. When the script state
 * reports the end, RunScript clears m_fired, so the rule is evaluated again from the next update,
 * or disables a one-shot trigger. The death and hurt rules scan the NPC pool themselves instead of
 * using the activator's answer.
 */
#include "game/scripting/Trigger.h"

#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scripting/ScriptState.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {

// Activators: who is tested against the box.
enum { ACT_PLAYER = 0, ACT_PLAYER_GRENADES = 10 };
// Activation rules.
enum {
    TYPE_INSIDE = 0, TYPE_OUTSIDE = 1, TYPE_DEATHS = 2, TYPE_KIND_DEATHS = 3, TYPE_HURT = 4, TYPE_PROMPT = 5,
    TYPE_TIMER = 6, TYPE_STANDING = 7, TYPE_ATTACKING = 8,
};
// Enemy kinds beyond the AI categories.
enum { KIND_TARGETABLE = 21, KIND_DE_INFANTRY = 22, KIND_US_INFANTRY = 23 };

// Actor definition watched by activators 1..9.
const int kActivatorDefinition[10] = {-1, 3, 4, 8, 7, 9, 9, 12, 11, 15};

int UnscaledFrameMs(Main* game) {
    int ms = game != nullptr ? game->m_realFrameTime : 1;
    // Clamped to 1..100 ms, so a running timer always moves and a long hitch can't use it up at
    // once: a 250 ms frame counts as 100.
    return ms < 1 ? 1 : (ms > 100 ? 100 : ms);
}

bool MatchesKind(NPC* npc, int kind) {
    if (kind == KIND_DE_INFANTRY) return npc->IsDEInfantry();
    if (kind == KIND_US_INFANTRY) return npc->IsUSInfantry();
    // KIND_TARGETABLE has no test of its own and is compared as an AI category too; what sets it
    // apart is that the area scans use IsObjectInTrigger for it.
    return npc->m_aiCategory == kind;
}

}  // namespace

Trigger::Trigger(KeldaFile* file, int index) : Entity(file, index) {
    if (index >= 0) LoadFromEntity(file);
    // Made even when index is negative and nothing is loaded, because saving, loading, disabling
    // and running use the state without a null check.
    m_scriptState = new ScriptState();
}

Trigger::~Trigger() { delete m_scriptState; }

const ScriptBody* Trigger::GetScript(int slot) { return LookupLevelScript(SCRIPT_TABLE_TRIGGER, slot); }

void Trigger::SaveState(BufferStream* out) {
    // LoadState reads the fields back in this same order; a field added to one must be added at
    // the same place in the other.
    Entity::SaveState(out);
    *out << m_inside;
    *out << m_fired;
    *out << m_timer;
    *out << m_deadCount;
    m_scriptState->SaveState(out);
}

void Trigger::LoadState(BufferStream* in) {
    Entity::LoadState(in);
    *in >> m_inside;
    *in >> m_fired;
    *in >> m_timer;
    *in >> m_deadCount;
    if (!m_scriptState->LoadState(in)) {
        // A script record that cannot be read refuses this record and the rest of the
        // stream, so the checkpoint load fails and falls back.
        System::Print("Trigger %d: checkpoint record holds no readable script state\n", m_levelIndex);
        in->Seek(in->GetSize(), 0);
    }
}

void Trigger::LoadFromEntity(KeldaFile* file) {
    int i = m_levelIndex;
    m_templateId = file != nullptr ? file->GetTemplateId(i) : -1;
    m_enabled = KeldaParams::Bool(file, i, 1);
    m_activator = KeldaParams::Int(file, i, 2);
    m_type = KeldaParams::Int(file, i, 3);
    // Each rule has its own parameter positions, so the death count comes from 4 for TYPE_DEATHS
    // but from 6 for TYPE_KIND_DEATHS. Fields of the other rules keep their defaults.
    switch (m_type) {
    case TYPE_DEATHS: m_count = KeldaParams::Int(file, i, 4); break;
    case TYPE_KIND_DEATHS:
        m_kind = KeldaParams::Int(file, i, 5);
        m_count = KeldaParams::Int(file, i, 6);
        break;
    case TYPE_HURT:
        m_kind = KeldaParams::Int(file, i, 7);
        m_percent = KeldaParams::Int(file, i, 8);
        break;
    case TYPE_PROMPT: m_prompt = KeldaParams::Int(file, i, 9); break;
    case TYPE_TIMER:
        m_interval = KeldaParams::Int(file, i, 10);
        m_timer = m_interval;
        break;
    default: break;
    }
    *m_pos = KeldaParams::Vector(file, i, 11);
    *m_extent = KeldaParams::Vector(file, i, 12);
    m_yaw = KeldaParams::Float(file, i, 13);
    InitCollisionData(COLLISION_BOX, m_pos, m_extent, m_yaw);
    m_scriptSlot = KeldaParams::Int(file, i, 14);
    m_oneShot = KeldaParams::Int(file, i, 15);
}

void Trigger::EnableEntity(bool on) {
    m_enabled = on;
    if (on) {
        // Forces a real test in the next evaluation. Disabling cleared m_inside, and a
        // TYPE_OUTSIDE trigger enabled on a frame without a test would otherwise fire on that
        // stale false.
        m_recheck = true;
        return;
    }
    // Disabling rewinds the trigger fully: a script halfway through is dropped and starts over at
    // the next firing.
    m_timer = m_interval;
    m_deadCount = 0;
    m_fired = false;
    m_inside = false;
    m_scriptState->reset();
}

bool Trigger::TestActivator() {
    Main* game = m_game;
    if (game == nullptr) return false;
    if (m_activator == ACT_PLAYER) {
        // These rules don't use the player's position, so the box test is skipped and m_inside
        // stays false.
        if (m_type == TYPE_DEATHS || m_type == TYPE_KIND_DEATHS || m_type == TYPE_HURT || m_type == TYPE_TIMER) {
            return false;
        }
        MCActor* player = game->m_player;
        if (player == nullptr || !IsInVisibilityBox()) return false;
        return IsColliding(player, true);
    }
    if (m_activator == ACT_PLAYER_GRENADES) {
        // Every such projectile replaces the previous answer: the last one in pool order decides.
        bool inside = false;
        for (int k = 0; k < Bullet::kPoolSize; ++k) {
            Bullet& b = Bullet::m_bulletPool[k];
            if (!Bullet::m_bulletPoolFullSlot[k] || !b.IsAlive() || b.m_ownerKind != 0) continue;
            if (b.m_weaponType < 0 || b.m_weaponType >= kWeaponTypes) continue;
            int weaponClass = WeaponTypeValue(b.m_weaponType, WCOL_CLASS);
            if (weaponClass != WCLASS_GRENADE && weaponClass != WCLASS_FLARE) continue;
            inside = IsColliding(&b.m_pos);
        }
        return inside;
    }
    if (m_activator < 1 || m_activator > 9 || game->m_npcPool == nullptr) return false;
    int definition = kActivatorDefinition[m_activator];
    bool vehicle = m_activator == 7 || m_activator == 8;
    for (int k = 0; k < game->m_npcPoolSize; ++k) {
        NPC* npc = game->m_npcPool[k];
        if (npc == nullptr || !npc->IsSpawned() || npc->m_definition != definition) continue;
        // A vehicle driven by the player doesn't count as an activator.
        if (vehicle && (npc->m_flags & NPC::FLAG_MANNED_BY_PLAYER) != 0) continue;
        if (IsColliding(npc, true)) return true;
    }
    return false;
}

void Trigger::Update() {
    if (!m_enabled || !m_active) return;
    if (!m_fired) {
        bool inside = m_inside;
        int frame = m_game != nullptr ? m_game->m_frameCounter : 0;
        // Spreads the box tests over two frames: a trigger with index 5 tests on odd frames, one
        // with index 4 on even ones. In between, the rules work with the answer kept in m_inside.
        if (((frame ^ m_levelIndex) & 1) == 0 || m_recheck) {
            m_recheck = false;
            inside = TestActivator();
        }
        MCActor* player = m_game != nullptr ? m_game->m_player : nullptr;
        switch (m_type) {
        case TYPE_INSIDE: m_fired = inside; break;
        case TYPE_OUTSIDE: m_fired = !inside; break;
        case TYPE_DEATHS:
        case TYPE_KIND_DEATHS: {
            int alive = 0;
            UpdateDeadEnemiesInArea(m_deadCount, alive);
            // m_deadCount adds up over frames while alive is counted afresh: m_count 3 fires at
            // the third death, a negative m_count as soon as nobody counted is left alive in the
            // box.
            m_fired = m_count < 0 ? alive == 0 : m_count <= m_deadCount;
            if (m_fired) m_deadCount = 0;
            break;
        }
        case TYPE_HURT: m_fired = IsEnemyHurtInArea(); break;
        case TYPE_PROMPT:
            if (inside && player != nullptr) {
                player->m_actionPrompt = m_prompt;
                player->m_actionTrigger = this;
                if (player->m_actionPressed) {
                    m_fired = true;
                    player->m_actionPrompt = -1;
                    // Uses up the press, so that another prompt trigger updated later in the frame
                    // doesn't fire on it as well.
                    player->m_actionPressed = false;
                    player->m_actionTrigger = nullptr;
                }
            }
            break;
        case TYPE_TIMER:
            if (m_timer > 0) {
                m_timer -= UnscaledFrameMs(m_game);
                if (m_timer <= 0) {
                    m_fired = true;
                    // Restarts from the full interval and drops the overshoot: at 33 ms a frame, a
                    // 50 ms timer goes to 17, then -16, fires and is set back to 50.
                    m_timer = m_interval;
                }
            }
            break;
        case TYPE_STANDING:
            m_fired = inside && player != nullptr && !player->IsInLowCover(-1) && !player->IsInCrouchState(-1);
            break;
        case TYPE_ATTACKING: m_fired = inside && player != nullptr && player->IsInAttackState(-1); break;
        default: break;
        }
        m_inside = inside;
    }
    if (m_fired) RunScript();
}

void Trigger::RunScript() {
    if (!m_enabled || m_scriptSlot < 0) return;
    // An empty slot runs nothing: the trigger stays fired until it is disabled.
    const ScriptBody* body = GetScript(m_scriptSlot);
    if (body != nullptr) RunTriggerScriptBody(body, this, m_scriptState);
    if (m_scriptState->isFinished()) {
        m_fired = false;
        // Without the reset the state would stay finished, and the next firing would be taken as
        // already done.
        m_scriptState->reset();
        if (m_oneShot != 0) m_enabled = false;
    }
}

bool Trigger::IsObjectInTrigger(NPC* npc) {
    if (npc == nullptr) return false;
    // Expands the square of the summed radii, which saves a square root: radii 3 and 1 give 9 + 1
    // + 6 = 16, a distance of 4. This cheap test in x and y rejects distant NPCs before the
    // corners are compared.
    float reach2 = m_radius2 + npc->m_radius2 + 2.0f * m_radius * npc->m_radius;
    float dx = npc->m_pos->x - m_pos->x, dy = npc->m_pos->y - m_pos->y;
    if (dx * dx + dy * dy > reach2) return false;
    RefreshCollisionData();
    npc->RefreshCollisionData();
    return CheckCornersAgainstCorners(npc->m_corners, true);
}

bool Trigger::IsEnemyHurtInArea() {
    Main* game = m_game;
    if (game == nullptr || game->m_npcPool == nullptr) return false;
    for (int k = 0; k < game->m_npcPoolSize; ++k) {
        NPC* npc = game->m_npcPool[k];
        if (npc == nullptr || !npc->IsSpawned() || !MatchesKind(npc, m_kind)) continue;
        // With a maximum life of 80 and m_percent 50, an NPC passes at 40 or less. One such NPC in
        // the area is enough.
        if (npc->m_life > npc->GetMaxLife() * m_percent / 100) continue;
        if (m_kind == KIND_TARGETABLE ? IsObjectInTrigger(npc) : IsColliding(npc, true)) return true;
    }
    return false;
}

bool Trigger::IsInsideAt(NPC* npc, C3DVector const& at, bool objectTest) {
    C3DVector kept = *npc->m_pos;
    *npc->m_pos = at;
    bool inside = objectTest ? IsObjectInTrigger(npc) : IsColliding(npc, true);
    *npc->m_pos = kept;
    // The test may have left collision data for the temporary position, so it is rebuilt after the
    // real one is back.
    npc->RefreshCollisionData();
    return inside;
}

void Trigger::UpdateDeadEnemiesInArea(int& dead, int& alive) {
    Main* game = m_game;
    if (game == nullptr || game->m_npcPool == nullptr) return;
    bool byKind = m_type == TYPE_KIND_DEATHS;
    bool objectTest = byKind && m_kind == KIND_TARGETABLE;
    for (int k = 0; k < game->m_npcPoolSize; ++k) {
        NPC* npc = game->m_npcPool[k];
        if (npc == nullptr || !npc->IsSpawned()) continue;
        if (byKind ? !MatchesKind(npc, m_kind) : (npc->m_flags & NPC::FLAG_PLAYER_SIDE) != 0) continue;
        // A fresh death is tested where the NPC died, not where its body is now. The bit tested
        // here is not cleared, so another trigger making the same scan can count this death too.
        if ((npc->m_flags & NPC::FLAG_DEATH_UNCOUNTED) != 0) {
            if (npc->m_deathPos != nullptr && IsInsideAt(npc, *npc->m_deathPos, objectTest)) {
                ++dead;
                npc->m_flags |= NPC::FLAG_DEATH_COUNTED;
            }
        } else if ((npc->m_flags & NPC::FLAG_DEAD) == 0) {
            bool inside = objectTest ? IsObjectInTrigger(npc) : IsColliding(npc, true);
            if (inside) {
                // A living NPC that was in the box at the start of the frame and is now outside
                // counts as dead, so walking out also moves the trigger towards its count.
                ++alive;
            } else if (npc->m_frameStartPos != nullptr && IsInsideAt(npc, *npc->m_frameStartPos, false)) {
                ++dead;
            }
        }
    }
}
