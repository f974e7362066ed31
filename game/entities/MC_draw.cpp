// The soldier's drawing: skin and faction textures, the muzzle light on the body, the
// ground-tinted shader, the first-person arms and weapon in front of the world, and the
// crosshair pass. Every change made for the draw is undone after it.
#include <initializer_list>

#include "engine/C3DMeshBatch.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLDispatch.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/OGLWrapper.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/entities/ActorData.h"
#include "game/entities/ActorWeapon.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/weapons/Weapon.h"

namespace {

// Render picks textures, light and shader for the frame, changes the render object and game state
// to match, draws through Actor::Render and then puts that state back. The flags skinSwapped,
// factionSwapped, light and faces record what was changed and steer the undo at the end, so a new
// change needs a matching step there. SetShader both picks the shader number and loads its
// constant colour before ForceShader takes it. The UV and multitexture helpers check the object
// and mesh index, so Render can hand them a missing body or mesh -1.
enum { kShaderTranslucent = 32, kShaderZoom = 33, kShaderOpaque = 36, kShaderTranslucentLit = 37, kShaderOpaqueLit = 38 };
const int kGearFirstMesh = 10, kGearLastMesh = 16;
const int kFactionMesh = 3;
const int kNoLightClass = 20;
const float kFirstPersonDepthFar = 0.6f;
// Origin of the muzzle light in the skin texture, by view (third person, first person).
const float kLightOrigin[2][2] = {{0.5f, -0.25f}, {0.25f, 0.0f}};
// The face row of a soldier with no local network player.
const int kDefaultFace = 2;

// Null comes back when the model table, the variant's list or its first model is absent. Render
// tests for it before a texture swap and leaves the other cases to the helpers below.
C3DRenderObject* BodyObject(Actor* a) {
    if (a->m_models == nullptr || a->m_modelVariant < 0 || a->m_models[a->m_modelVariant] == nullptr) return nullptr;
    GLObjAnimation3D* model = a->m_models[a->m_modelVariant][0];
    return model != nullptr ? model->m_pRenderObject : nullptr;
}

// Entry i of one of the game's actor texture lists, -1 outside it.
int TextureAt(int const* list, int size, int i) { return list != nullptr && i >= 0 && i < size ? list[i] : -1; }

// A mesh outside the model is skipped without error, so the fixed gear range 10 to 16 can be run
// over a model with fewer meshes.
void SetUV(C3DRenderObject* ro, int mesh, int unit, float const* uv) {
    if (ro != nullptr && mesh >= 0 && mesh < ro->m_numMeshes) ro->SetUVTranslation(mesh, unit, uv[0], uv[1]);
}
void ResetUV(C3DRenderObject* ro, int mesh, int unit) {
    if (ro != nullptr && mesh >= 0 && mesh < ro->m_numMeshes) ro->ResetUVTranslation(mesh, unit);
}
void SetMulti(C3DRenderObject* ro, int mesh, bool on) {
    if (ro != nullptr && mesh >= 0 && mesh < ro->m_numMeshes) ro->SetMultiTexturing(mesh, on);
}

}  // namespace

void MC::Render(bool, bool, C3DVector*) {
    Main* game = m_game;
    if (game == nullptr || !m_visible || m_state == STATE_UNSPAWNED || m_hidden) return;
    // These exits come before the first change of state. A return added further down would skip
    // the undo.
    if (IsInFixedMGMode(-1) || IsInFlakMode(-1) || HasSniperInterface()) return;

    const bool firstPerson = InFirstPersonView();
    const int view = firstPerson ? 1 : 0;
    C3DRenderObject* ro = BodyObject(this);
    Weapon* weapon = m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount
                         ? m_weapons[m_currentWeapon]
                         : nullptr;
    int32_t const* row = weapon != nullptr ? weapon->TypeRow() : nullptr;

    // Skin, and in a match the faction texture on the body mesh
    const int defs = game->m_actorDefinitionCount;
    const int listSize = 2 * game->m_actorTextureCapacity;
    // Third-person entries come first and the first-person ones start at the definition count:
    // with 12 definitions, definition 3 is entry 3 from outside and entry 15 in first person. The
    // faction list has no second half, so it is indexed by the definition alone.
    const int i = m_definition + defs * view;
    const int base = TextureAt(game->m_defaultActorTextures, listSize, i);
    const int skin = TextureAt(game->m_levelActorTextures, listSize, i);
    const int faction = TextureAt(game->m_mpActorTextures, game->m_actorTextureCapacity, m_definition);
    bool skinSwapped = false, factionSwapped = false;
    if (ro != nullptr && base >= 0 && skin >= 0 && base != skin) skinSwapped = ro->ReplaceTextureId(base, skin, -1);
    // This is the texture the body carries now. The faction swap has to search for it and not for
    // base: with base 7 swapped to skin 9, a search for 7 would find nothing left to replace.
    const int shownSkin = skinSwapped ? skin : base;
    if (ro != nullptr && game->IsMultiplayerGame() && !firstPerson && faction >= 0 && shownSkin >= 0)
        factionSwapped = ro->ReplaceTextureId(shownSkin, faction, kFactionMesh);

    // The muzzle light
    ActorState* state = CurrentState(-1);
    // The light needs a running flash timer, an attack state and no zoom, and a weapon whose first
    // type column is not 20.
    const bool light = weapon != nullptr && weapon->m_flashTimer > 0 && state != nullptr &&
                       state->m_type == ActorState::TYPE_ATTACK && !m_inZoom && row != nullptr &&
                       row[0] != kNoLightClass;

    // The shader, forced for the draw
    const float ground = GetGroundColor();
    const int shaderId = SetShader(ground, m_alpha < 1.0f, light);
    const int previousShader = game->ForceShader(shaderId);

    // First person is drawn in front of the world
    if (firstPerson && g_gl.DepthRangef != nullptr) g_gl.DepthRangef(0.0f, kFirstPersonDepthFar);

    // The light: the skin again on unit 1, shifted to the light's origin
    const int weaponMesh = row != nullptr ? row[WCOL_MESH] : -1;
    if (light) {
        // The light uses the skin even when the faction texture is on the body. An absent texture
        // binds name 0.
        Texture* t = game->m_textureMgr != nullptr ? game->m_textureMgr->GetTexture(shownSkin) : nullptr;
        EnableTexMap(1, t != nullptr ? static_cast<int>(t->m_glName) : 0);
        SetMulti(ro, 0, true);
        SetUV(ro, 0, 1, kLightOrigin[view]);
        // From outside, gear and weapon are meshes of the body model. In first person the weapon
        // is an object of its own and is switched there.
        if (!firstPerson) {
            for (int m = kGearFirstMesh; m <= kGearLastMesh; ++m) {
                SetMulti(ro, m, true);
                SetUV(ro, m, 1, kLightOrigin[view]);
            }
            SetMulti(ro, weaponMesh, true);
            SetUV(ro, weaponMesh, 1, kLightOrigin[view]);
        } else if (m_actorWeapon != nullptr) {
            m_actorWeapon->SetMultiTexturing(0, true);
        }
    }

    // The face of the local player's skin in a match
    const bool faces = game->IsMultiplayerGame() && !firstPerson && ro != nullptr;
    if (faces) {
        NetworkGame* net = game->m_networkGame;
        // This skin is a player's skin number and hides the texture id of the same name, which the
        // undo uses. Numbers 0 to 5 give rows 2 to 7; anything else falls back to row 2.
        const int skin = net != nullptr && net->GetThisPlayer() != nullptr ? net->GetPlayerSkin(-1) : -1;
        const int s = skin >= 0 && skin < 6 ? skin + 2 : kDefaultFace;
        // The face shift is on unit 0 and the light's on unit 1, so both can hold at once and are
        // reset separately.
        SetUV(ro, 0, 0, NPC::FACE_UV_RELATIVE_ORIGIN[s]);
        for (int m = kGearFirstMesh; m <= kGearLastMesh; ++m) SetUV(ro, m, 0, NPC::FACE_UV_RELATIVE_ORIGIN[s]);
    }

    // Pose and draw
    SetAnimationYaw(0.0f);
    // The returned offset must reach RestoreDisplayYaw after the draw. RotatePivot may add an aim
    // rotation, which stays until ResetExtraTransforms.
    const float displayOffset = SetDisplayYaw();
    RotatePivot();
    // Seen from behind and not fading, its one-texture meshes go in one draw a texture.
    const bool batched = !firstPerson && m_alpha >= 1.0f && !C3DMeshBatch::IsOpen();
    if (batched) {
        C3DMeshBatch::Begin();
        C3DMeshBatch::BeginActor(shaderId, ground, ground, ground, m_alpha, light);
    }
    Actor::Render(false, false, nullptr);
    if (batched) {
        C3DMeshBatch::EndActor();
        C3DMeshBatch::End();
    }
    // Called before the transforms are cleared and the yaw restored, so it runs in the state the
    // arms were drawn with.
    if (firstPerson && m_actorWeapon != nullptr) m_actorWeapon->PrepareRender();
    Actor::ResetExtraTransforms();
    RestoreDisplayYaw(displayOffset);

    // The carried weapon in first person
    if (firstPerson && m_actorWeapon != nullptr && !m_weaponsHidden) {
        const bool savedAll = C3DRenderMesh::s_renderAllMaterials;
        C3DRenderMesh::s_renderAllMaterials = true;
        // In zoom the forced shader gives way to -1 for the weapon's draw, then returns.
        const int zoomShader = m_inZoom ? game->ForceShader(-1) : 0;
        m_actorWeapon->Render();
        if (m_inZoom) game->ForceShader(zoomShader);
        C3DRenderMesh::s_renderAllMaterials = savedAll;
    }

    // Undo, in reverse
    if (faces) {
        ResetUV(ro, 0, 0);
        for (int m = kGearFirstMesh; m <= kGearLastMesh; ++m) ResetUV(ro, m, 0);
    }
    if (light) {
        OGLSetTexCoordClientState(1, false, false);
        SetTexStage(0, true);
        SetMulti(ro, 0, false);
        ResetUV(ro, 0, 1);
        if (!firstPerson) {
            for (int m = kGearFirstMesh; m <= kGearLastMesh; ++m) {
                SetMulti(ro, m, false);
                ResetUV(ro, m, 1);
            }
            SetMulti(ro, weaponMesh, false);
            ResetUV(ro, weaponMesh, 1);
        } else if (m_actorWeapon != nullptr) {
            m_actorWeapon->SetMultiTexturing(0, false);
        }
    }
    game->ForceShader(previousShader);
    if (firstPerson && g_gl.DepthRangef != nullptr) g_gl.DepthRangef(0.0f, 1.0f);
    // The order matters: with base 7, skin 9 and faction 12 the body mesh goes from 12 to 9 to 7.
    // The other way round it would be left at 9.
    if (factionSwapped) ro->ReplaceTextureId(faction, shownSkin, kFactionMesh);
    if (skinSwapped) ro->ReplaceTextureId(skin, base, -1);
}

int MC::SetShader(float ground, bool translucent, bool muzzleLight) {
    Main* game = m_game;
    // For example, a fading soldier with a muzzle flash gets 37, and an opaque one without it gets
    // 36.
    int id = translucent ? (muzzleLight ? kShaderTranslucentLit : kShaderTranslucent)
                         : (muzzleLight ? kShaderOpaqueLit : kShaderOpaque);
    if (game == nullptr) return id;
    const float alpha = m_alpha;
    if (Shader* s = game->m_shaderMgr.GetShader(id)) {
        s->SetConstantColor(ground, ground, ground, alpha);
        s->ApplyConstantColor();
    }
    if (m_inZoom) {
        // In zoom the weapon is drawn without the body's forced shader, so these two get the same
        // colour; the one already set above is skipped.
        for (int other : {kShaderZoom, kShaderTranslucent}) {
            if (other == id) continue;
            if (Shader* s = game->m_shaderMgr.GetShader(other)) {
                s->SetConstantColor(ground, ground, ground, alpha);
                s->ApplyConstantColor();
            }
        }
    }
    return id;
}

void MC::RenderCrossHair(bool mainPass) {
    if (m_weapons == nullptr || m_currentWeapon < 0 || m_currentWeapon >= m_weaponCount) return;
    Weapon* w = m_weapons[m_currentWeapon];
    if (w == nullptr || IsInMelee() || m_inZoom) return;
    w->RenderCrossHair(mainPass);
}
