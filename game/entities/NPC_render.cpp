// NPC drawing and the per-frame push of visible NPCs.
#include "game/entities/NPC.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DMeshBatch.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/OGLWrapper.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/scene/SceneRenderList.h"
#include "game/weapons/Weapon.h"

namespace {

enum { kShaderTranslucent = 32, kShaderOpaque = 36, kShaderTranslucentLit = 37, kShaderOpaqueLit = 38 };
const int kGearFirstMesh = 10, kGearLastMesh = 16;
const int kSkinMesh = 3;
const float kMinBurnBrightness = 0.25f;

// A definition's entry in one of the game's actor texture tables; -1 outside it.
int TextureOf(Main* game, int* table, int definition) {
    if (game == nullptr || table == nullptr || definition < 0 || definition >= game->m_actorTextureCapacity) return -1;
    return table[definition];
}

C3DRenderObject* RenderObjectOf(Actor* a) {
    if (a->m_models == nullptr || a->m_modelVariant < 0 || a->m_models[a->m_modelVariant] == nullptr) return nullptr;
    GLObjAnimation3D* model = a->m_models[a->m_modelVariant][0];
    return model != nullptr ? model->m_pRenderObject : nullptr;
}

// Mesh 0 (body and face) and the gear meshes take the same per-NPC offsets.
void ForBodyMeshes(C3DRenderObject* ro, void (*fn)(C3DRenderObject*, int, const float*), const float* uv) {
    fn(ro, 0, uv);
    for (int m = kGearFirstMesh; m <= kGearLastMesh; ++m) fn(ro, m, uv);
}

// The mesh bound is tested in these helpers because ForBodyMeshes runs through its fixed range for
// each model: one with 12 meshes gets meshes 0, 10 and 11, and the other calls do nothing.
void SetUnit0(C3DRenderObject* ro, int m, const float* uv) {
    if (m < ro->m_numMeshes) ro->SetUVTranslation(m, 0, uv[0], uv[1]);
}
void SetUnit1(C3DRenderObject* ro, int m, const float* uv) {
    if (m < ro->m_numMeshes) ro->SetUVTranslation(m, 1, uv[0], uv[1]);
}
// The unused offset keeps the signature that ForBodyMeshes expects; callers pass null for it.
void ResetUnit0(C3DRenderObject* ro, int m, const float*) {
    if (m < ro->m_numMeshes) ro->ResetUVTranslation(m, 0);
}
void ResetUnit1(C3DRenderObject* ro, int m, const float*) {
    if (m < ro->m_numMeshes) ro->ResetUVTranslation(m, 1);
}

}  // namespace

void NPC::TryPushEnemyToRenderList(C3DMatrix44* view, SceneRenderList* list) {
    if (!m_visible || m_state == STATE_UNSPAWNED || m_definition == 17) return;
    // A dead NPC is still pushed while its corpse fades, that is until UpdateNPCCorpse or KillNow
    // takes m_alpha below 0.
    const bool kept = KeepNPCCorpse();
    if (m_state == STATE_DEAD && !kept) return;
    m_renderFlags = (kept && m_state == STATE_DEAD) ? 10 : 2;
    if (view != nullptr) {
        const float* m = view->m;
        // Only the z that the view matrix gives m_pos is worked out. Without a view the previous
        // depth stays.
        m_viewDepth = m[2] * m_pos->x + m[6] * m_pos->y + m[10] * m_pos->z + m[14];
    }
    m_hiddenFrames = 0;
    SetTextureGLID0();
    if (list != nullptr) list->PushEntityToExtraItems(this, m_game != nullptr && m_game->m_fogOnActors);
}

void NPC::SetTextureGLID0() {
    int id = TextureOf(m_game, m_game != nullptr ? m_game->m_levelActorTextures : nullptr, m_definition);
    // With no level texture for this definition, the model's first material supplies the id. If
    // there is no material either, the return leaves the previous m_textureGLID0 in place.
    if (id <= 0) {
        C3DRenderObject* ro = RenderObjectOf(this);
        C3DResGeom* geom = ro != nullptr ? ro->m_pGeometry : nullptr;
        if (geom == nullptr || geom->m_pMaterials == nullptr || geom->m_numMaterials < 1) return;
        id = geom->m_pMaterials[0].GetTextureId();
    }
    Texture* t = m_game != nullptr && m_game->m_textureMgr != nullptr ? m_game->m_textureMgr->GetTexture(id) : nullptr;
    m_textureGLID0 = t != nullptr ? t->m_glName : 0;
}

// Changes the render object, the forced shader and m_yaw for the length of one draw and puts them
// back afterwards. The early returns stand before the first change; one added further down would
// leave later draws with this NPC's textures and offsets.
void NPC::Render(bool, bool, C3DVector*) {
    if (m_game == nullptr) return;
    if (m_state == STATE_DEAD && !KeepNPCCorpse()) return;
    Main* game = m_game;
    const float savedYaw = m_yaw;
    m_yaw = m_renderYaw;

    const bool infantry = IsInfantry();
    float b = 1.0f;
    if (m_definition != 13 && m_definition != 14 && m_definition != 16 && m_definition != 17) b = GetGroundColor();
    if ((m_flags & FLAG_BURNT) != 0 && infantry) {
        // The burn clock advances here, by one frame time per call, so frames in which the NPC is
        // not drawn add nothing to it.
        m_burnTime += game->m_frameTime;
        if (m_burnDuration > 0) {
            // Replaces the ground colour. With a duration of 2000, a burn time of 500 gives 0.75,
            // and from 1500 on the brightness stays at 0.25.
            b = static_cast<float>(m_burnDuration - m_burnTime) / static_cast<float>(m_burnDuration);
            if (b < kMinBurnBrightness) b = kMinBurnBrightness;
        } else {
            b = kMinBurnBrightness;  // a burn with no duration is over at once
        }
    }

    Weapon* weapon = (m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount)
                         ? m_weapons[m_currentWeapon]
                         : nullptr;
    ActorState* state = m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
    // The muzzle lights the body only for infantry in an attack state while the current weapon's
    // muzzle time is running.
    const bool light = infantry && weapon != nullptr && weapon->m_muzzle.m_time > 0 && state != nullptr &&
                       state->m_type == ActorState::TYPE_ATTACK;

    const int own = TextureOf(game, game->m_defaultActorTextures, m_definition);
    const int level = TextureOf(game, game->m_levelActorTextures, m_definition);
    C3DRenderObject* ro = RenderObjectOf(this);
    bool swappedLevel = false, swappedPerson = false, swappedSkin = false;
    int personTexture = -1, skin = -1;
    if (ro != nullptr) {
        // Each swap starts from the id the one before it left, and its result is kept so that only
        // swaps that took place are undone.
        if (level != own) swappedLevel = ro->ReplaceTextureId(own, level, -1);
        if (m_person >= 0 && m_person < kPersons && PERSON[m_person][1] != -1) {
            // A table value of 110 is not used as a texture id: it selects the level texture of
            // definition 0.
            personTexture = PERSON[m_person][1] == 110 ? TextureOf(game, game->m_levelActorTextures, 0)
                                                       : PERSON[m_person][1];
            swappedPerson = ro->ReplaceTextureId(level, personTexture, -1);
        }
        if (game->IsMultiplayerGame() && m_bodyVariant > 1) {
            skin = TextureOf(game, game->m_mpActorTextures, m_definition);
            swappedSkin = ro->ReplaceTextureId(level, skin, kSkinMesh);
        }
    }

    int shaderId;
    float alpha = 1.0f;
    // Only infantry and vehicles fade; for anything else m_alpha is ignored and the draw stays
    // opaque.
    if (m_alpha < 1.0f && (infantry || IsVehicle())) {
        shaderId = light ? kShaderTranslucentLit : kShaderTranslucent;
        alpha = m_alpha;
    } else {
        shaderId = light ? kShaderOpaqueLit : kShaderOpaque;
    }
    Shader* shader = game->m_shaderMgr.GetShader(shaderId);
    if (shader != nullptr) shader->SetConstantColor(b, b, b, alpha);
    // In an open batch its meshes are drawn later with the actors of the same look (the
    // batch sets the colour then), fading corpses too (those that fade together share their
    // colour); lit by its muzzle, its one-texture meshes before its first two-texture mesh
    // are drawn now.
    if (shader != nullptr && (light || !C3DMeshBatch::IsOpen())) shader->ApplyConstantColor();

    int weaponMesh = -1;
    if (weapon != nullptr && weapon->m_type >= 0 && weapon->m_type < kWeaponTypes)
        weaponMesh = WeaponTypeValue(weapon->m_type, WCOL_MESH);
    // Worked out once, so that multitexturing is switched on and off for the same weapon mesh. An
    // unknown weapon type leaves the index at -1 and fails the test.
    const bool weaponMeshOk = ro != nullptr && weaponMesh >= 0 && weaponMesh < ro->m_numMeshes;
    if (light) {
        // The lit pass binds the level texture a second time, on unit 1, and shifts its
        // coordinates to the light's area. A missing texture binds 0.
        Texture* t = game->m_textureMgr != nullptr ? game->m_textureMgr->GetTexture(level) : nullptr;
        EnableTexMap(1, t != nullptr ? static_cast<int>(t->m_glName) : 0);
        if (ro != nullptr) {
            if (ro->m_numMeshes > 0) ro->SetMultiTexturing(0, true);
            ForBodyMeshes(ro, SetUnit1, LIGHT_US_RELATIVE_ORIGIN[0]);
            if (weaponMeshOk) ro->SetMultiTexturing(weaponMesh, true);
        }
    }

    const int previousShader = game->ForceShader(shaderId);
    SetAnimationYaw(0.0f);
    // The variant indexes the offset table, so its range is checked first. The same flag guards
    // the reset after the draw, which keeps the two paired.
    const bool face = infantry && ro != nullptr && m_bodyVariant >= 0 && m_bodyVariant < kFaceVariants;
    if (face) ForBodyMeshes(ro, SetUnit0, FACE_UV_RELATIVE_ORIGIN[m_bodyVariant]);

    // The batch receives the same colour, alpha and shader as set above, because meshes it holds
    // back are drawn after this method has ended.
    C3DMeshBatch::BeginActor(shaderId, b, b, b, alpha, light);
    Actor::Render(false, false, nullptr);
    C3DMeshBatch::EndActor();

    if (face) ForBodyMeshes(ro, ResetUnit0, nullptr);
    if (light) {
        // Undoes the unit 1 setup and returns to stage 0 before other actors are drawn.
        OGLSetTexCoordClientState(1, false, false);
        SetTexStage(0, true);
        if (ro != nullptr) {
            if (ro->m_numMeshes > 0) ro->SetMultiTexturing(0, false);
            if (weaponMeshOk) ro->SetMultiTexturing(weaponMesh, false);
            ForBodyMeshes(ro, ResetUnit1, nullptr);
        }
    }
    game->ForceShader(previousShader);
    m_yaw = savedYaw;

    // Undone in reverse order, since each step looks for the id the later swap replaced. With own
    // 5, level 7 and person 9 the way back is 9 to 7 to 5; looking for 7 first would find none and
    // leave the model at 7.
    if (swappedSkin) ro->ReplaceTextureId(skin, level, kSkinMesh);
    if (swappedPerson) ro->ReplaceTextureId(personTexture, level, -1);
    if (swappedLevel) ro->ReplaceTextureId(level, own, -1);
    ++Main::s_nEnemiesRendered;
}

// The box is a development aid: release builds draw nothing.
void NPC::RenderDebugBox() {}
