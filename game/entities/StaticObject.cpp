// Static scene object placement.
#include "game/entities/StaticObject.h"

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"

// Places one model in the scene from the entity's parameters, all of it during construction.
// LoadFromEntity requests the object from the scene manager, sets its flags, then gives it
// position and yaw. The entity stores no pointer to the object; the object carries the entity's
// index instead.
StaticObject::StaticObject(KeldaFile* file, int levelIndex) : Entity(file, levelIndex) { LoadFromEntity(file); }

void StaticObject::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    int modelIdx = KeldaParams::Int(file, m_levelIndex, 1);
    C3DVector position = KeldaParams::Vector(file, m_levelIndex, 2);
    float yaw = KeldaParams::Float(file, m_levelIndex, 3);
    bool autoLoop = KeldaParams::Bool(file, m_levelIndex, 5);

    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    SceneObject* object = scene != nullptr ? scene->RequestObjectIdx(modelIdx) : nullptr;
    if (object == nullptr) return;  // the scene is full: the object is left out

    object->m_objFlags |= SceneObject::kFlagRenderList | SceneObject::kFlagStaticEntity;
    if (!autoLoop) object->m_objFlags |= SceneObject::kFlagNoAutoLoop;
    object->m_staticEntityIndex = m_levelIndex;
    // The yaw goes to the matrix here and to the animation below; either can be null, so each has
    // its own check.
    if (object->m_worldMatrix != nullptr) object->m_worldMatrix->SetRotateZ(yaw);
    object->m_objPos = position;
    if (object->m_anim != nullptr) object->m_anim->SetYaw(yaw);
    // An index outside the "obj" id table keeps the id the object was made with.
    if (scene->m_objIdxToResId != nullptr && modelIdx >= 0 && modelIdx < SceneMgr::kSceneModels) {
        // The id is stored negated: a table entry of 40 gives -40.
        object->m_rawModelId = -scene->m_objIdxToResId[modelIdx];
    }
}
