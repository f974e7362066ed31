// A destroyable piece of scenery standing in a scene object's bounding box.
#include "game/entities/TargetableObject.h"

#include <algorithm>
#include <climits>

#include "engine/C3DVector.h"
#include "game/Main.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {

const int kDefinition = 17;
// Both bits go together: once Update sees the death counted, it clears the pair.
const uint32_t kCountedDeath = NPC::FLAG_DEATH_UNCOUNTED | NPC::FLAG_DEATH_COUNTED;

SceneObject* FindSceneObject(Main* game, bool sceneObjectForm, int ref) {
    SceneMgr* scene = game != nullptr ? game->m_sceneMgr : nullptr;
    if (scene == nullptr || scene->m_objects == nullptr) return nullptr;
    const int n = scene->m_numObjects;
    // In this form the reference is an index into the scene's objects; one out of range gives
    // null, which Spawn refuses.
    if (sceneObjectForm) return ref >= 0 && ref < n ? scene->m_objects[ref] : nullptr;
    // The level-entity form: the last object that entity placed.
    for (int i = n - 1; i >= 0; --i) {
        SceneObject* o = scene->m_objects[i];
        if (o != nullptr && o->m_staticEntityIndex == ref) return o;
    }
    return nullptr;
}

// The only states this class puts itself into, so LoadState refuses a record holding another.
bool KnownState(int state) {
    return state == Actor::STATE_IDLE || state == Actor::STATE_DEAD || state == Actor::STATE_UNSPAWNED;
}

}  // namespace

TargetableObject::TargetableObject(int, int levelIndex) : NPC(levelIndex), m_scriptState(new ScriptState()) {
    m_definition = kDefinition;
    m_category = kCategory;
    m_state = m_initialState = STATE_UNSPAWNED;
    m_person = -1;
    // The state keeps an unspawned object out of play, so the entity stays active.
    m_active = true;
    m_corners = new C3DVector*[kCornerSlots];
    for (int i = 0; i < kCornerSlots; ++i) m_corners[i] = new C3DVector();
}

TargetableObject::~TargetableObject() { delete m_scriptState; }

void TargetableObject::SaveState(BufferStream* out) {
    Entity::SaveState(out);
    *out << m_pos->x;
    *out << m_pos->y;
    *out << m_pos->z;
    *out << m_extent->x;
    *out << m_extent->y;
    *out << m_extent->z;
    *out << m_state;
    *out << static_cast<unsigned int>(m_flags);
    *out << m_life;
    *out << m_maxLife;
    *out << m_scriptSlot;
    // The script's progress goes last, after the slot, and LoadState reads in the same order.
    m_scriptState->SaveState(out);
}

void TargetableObject::LoadState(BufferStream* in) {
    Entity::LoadState(in);
    // Values are held in locals until the whole record has been read and checked, so a refused one
    // never reaches position, life or flags.
    C3DVector pos = *m_pos, extent = *m_extent;
    *in >> pos.x;
    *in >> pos.y;
    *in >> pos.z;
    *in >> extent.x;
    *in >> extent.y;
    *in >> extent.z;
    int state = m_state;
    unsigned int flags = m_flags;
    int life = m_life, maxLife = m_maxLife, slot = m_scriptSlot;
    *in >> state;
    *in >> flags;
    *in >> life;
    *in >> maxLife;
    *in >> slot;
    // This reads straight into the member, which is why the refusal below has to reset it.
    const bool scriptOk = m_scriptState->LoadState(in);
    if (!KnownState(state) || slot < -1 || slot >= Trigger::kTriggerScripts || !scriptOk) {
        System::Print("Targetable object %d: record refused (state %d, script slot %d)\n", m_levelIndex, state,
                      slot);
        m_state = STATE_UNSPAWNED;
        m_scriptSlot = -1;
        m_scriptState->reset();
        return;
    }
    *m_pos = pos;
    *m_extent = extent;
    m_state = state;
    m_flags = flags;
    m_life = life;
    m_maxLife = maxLife;
    m_scriptSlot = slot;
    // Size, centre and corners aren't in the record and are rebuilt from it. The size comes first
    // because InitCorners reads it.
    SetSize(m_extent);
    SetCenterPoint(m_pos);
    InitCorners();
}

void TargetableObject::Update() {
    if (!m_active || m_state == STATE_UNSPAWNED) return;
    CheckCollisionWithMC();
    ++Main::s_nEnemiesUpdated;
    if ((m_flags & FLAG_DEATH_COUNTED) != 0) m_flags &= ~kCountedDeath;
    if (m_state != STATE_DEAD) return;
    // A slot with no script registered has nothing to wait for either.
    const ScriptBody* body = m_scriptSlot >= 0 ? Trigger::GetScript(m_scriptSlot) : nullptr;
    if (body != nullptr) {
        // Called each frame while the object is dead, until the script reports its end. Only then
        // does the object go back to unspawned, with the script state reset so that the next
        // spawn's script starts afresh.
        RunTriggerScriptBody(body, this, m_scriptState);
        if (!m_scriptState->isFinished()) return;
    }
    m_state = STATE_UNSPAWNED;
    m_scriptState->reset();
}

bool TargetableObject::IsVisible() {
    m_visible = true;
    return true;
}

// Spawn calls this last, which wipes the death flags left from an earlier use of the same entity.
void TargetableObject::Init() { m_flags = 0; }

bool TargetableObject::UpdateLife(int change, int, int source, bool force, int) {
    // Only losses are checked against immunity; a gain or a zero change always goes through.
    if (change < 0 && !CanTakeDamage(source, force)) return false;
    // Saturating: a life restored from a checkpoint record can lie anywhere in the int range.
    const long long life = static_cast<long long>(m_life) + change;
    m_life = static_cast<int>(std::min<long long>(std::max<long long>(life, INT_MIN), INT_MAX));
    if (m_life < 1) {
        m_flags |= FLAG_DEAD | FLAG_DEATH_UNCOUNTED;
        // Only marks the death; the script and the return to unspawned follow in Update.
        m_state = STATE_DEAD;
    }
    return true;
}

void TargetableObject::Spawn(bool sceneObjectForm, int objectRef, int scriptSlot, int life, int immunityMask) {
    SceneObject* object = FindSceneObject(m_game, sceneObjectForm, objectRef);
    // Checked before any field changes, so a failed spawn leaves the entity as it was.
    if (object == nullptr) {
        System::Print("Targetable object: no scene object for %d; not spawned\n", objectRef);
        return;
    }
    m_state = STATE_IDLE;
    m_active = true;
    m_life = m_maxLife = life;
    m_objectId = objectRef;
    m_scriptSlot = scriptSlot;
    m_weaponImmunity = static_cast<uint32_t>(immunityMask);

    m_visBoxId = object->m_sceneVisBoxId;
    C3DVector extent = object->m_boxMax - object->m_boxMin;
    // The scene-object form stands in a box of half the object's size on each axis.
    if (sceneObjectForm) extent = extent * 0.5f;
    *m_extent = extent;
    *m_pos = object->m_objPos + object->m_boxCenter;
    // Moves the position from the box's centre to its underside, as InitCorners builds upward from
    // it. An object 200 high gives, in the scene-object form, an extent of 100 and a drop of 50,
    // so the target stays centred on the object.
    m_pos->z -= extent.z * 0.5f;

    SetCollisionType(COLLISION_BOX);
    SetSize(m_extent);
    SetCenterPoint(m_pos);
    InitCorners();
    Init();
}

void TargetableObject::InitCorners() {
    if (m_corners == nullptr) return;
    const float hx = m_size->x / 2.0f, hy = m_size->y / 2.0f;
    const float x = m_pos->x, y = m_pos->y, z = m_pos->z;
    // Corners 0 to 3 go round the bottom, and 4 to 7 lie directly above them. With position (100,
    // 50, 0) and size (40, 20, 30), corner 0 is (80, 40, 0) and corner 6 is (120, 60, 30). The yaw
    // doesn't turn them.
    m_corners[0]->Set(x - hx, y - hy, z);
    m_corners[1]->Set(x + hx, y - hy, z);
    m_corners[2]->Set(x + hx, y + hy, z);
    m_corners[3]->Set(x - hx, y + hy, z);
    for (int i = 0; i < 4; ++i) m_corners[i + 4]->Set(m_corners[i]->x, m_corners[i]->y, z + m_size->z);
    m_collisionYaw = m_yaw;
}
