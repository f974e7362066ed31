/*
 * Switches the hide byte of a list of scene objects when the player walks into a box. Loading
 * fills the list from the entity's parameters, Update compares this frame's box test with m_inside
 * to catch the moment of entry, and Apply writes the bytes. Execute does the same write on
 * request, whether or not the volume is enabled or the player is inside.
 */
#include "game/scripting/TriggerShowHide.h"

#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {
const int kFirstObjectParam = 8;
// The scene object's hide byte: 0 shown, 1 hidden, bit 1 hidden during cut-scenes too.
const unsigned char kShown = 0, kHidden = 1, kHiddenAlways = 3;
}  // namespace

TriggerShowHide::TriggerShowHide(KeldaFile* file, int index) : Entity(file, index) {
    m_enabled = true;
    if (index >= 0) LoadFromEntity(file);
}

TriggerShowHide::~TriggerShowHide() { delete[] m_objects; }

void TriggerShowHide::SaveState(BufferStream* out) {
    Entity::SaveState(out);
    *out << m_inside;
}

void TriggerShowHide::LoadState(BufferStream* in) {
    Entity::LoadState(in);
    *in >> m_inside;
}

void TriggerShowHide::LoadFromEntity(KeldaFile* file) {
    int i = m_levelIndex;
    m_templateId = file != nullptr ? file->GetTemplateId(i) : -1;
    m_enabled = KeldaParams::Bool(file, i, 1);
    *m_pos = KeldaParams::Vector(file, i, 2);
    *m_extent = KeldaParams::Vector(file, i, 3);
    m_yaw = KeldaParams::Float(file, i, 4);
    // A value other than 1 is taken as show.
    m_mode = KeldaParams::Int(file, i, 5) == MODE_HIDE ? MODE_HIDE : MODE_SHOW;
    m_keepShown = KeldaParams::Bool(file, i, 6);
    int count = KeldaParams::Int(file, i, 7);
    // The list never reaches past the record's own parameters.
    int room = 0;
    if (file != nullptr && file->m_templates != nullptr && m_templateId >= 0) {
        // A template with 12 parameters has room for 4 objects, so a count of 6 is reported and
        // cut to 4. Without a file or template the room is 0.
        room = file->m_templates->GetParamCount(m_templateId) - kFirstObjectParam;
    }
    if (room < 0) room = 0;
    if (count < 0 || count > room) {
        System::Print("TriggerShowHide %d: object count %d, the record holds %d\n", i, count, room);
        count = count < 0 ? 0 : room;
    }
    // Frees the earlier list, so loading again doesn't leak; the null stays when the new count is
    // 0.
    delete[] m_objects;
    m_objects = nullptr;
    m_objectCount = count;
    if (count > 0) {
        m_objects = new int[count];
        for (int k = 0; k < count; ++k) m_objects[k] = KeldaParams::Int(file, i, kFirstObjectParam + k);
    }
    InitCollisionData(COLLISION_BOX, m_pos, m_extent, m_yaw);
}

void TriggerShowHide::Apply(bool force) {
    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    if (scene == nullptr || m_objects == nullptr) return;
    // In hide mode m_keepShown, like force, picks the stronger value 3; in show mode neither has
    // an effect.
    unsigned char value = m_mode == MODE_HIDE ? ((force || m_keepShown) ? kHiddenAlways : kHidden) : kShown;
    for (int k = 0; k < m_objectCount; ++k) {
        int index = m_objects[k];
        // The indices were stored unchecked at load, so those outside the scene or pointing to an
        // empty entry are skipped here.
        if (index < 0 || index >= scene->m_numObjects || scene->m_objects[index] == nullptr) continue;
        scene->m_objects[index]->m_triggerHide = value;
    }
}

void TriggerShowHide::Update() {
    if (!m_enabled) return;
    MCActor* player = m_game != nullptr ? m_game->m_player : nullptr;
    bool now = player != nullptr && IsColliding(player, true);
    if (now && !m_inside) Apply(false);
    m_inside = now;
}

void TriggerShowHide::Execute(bool force) { Apply(force); }
