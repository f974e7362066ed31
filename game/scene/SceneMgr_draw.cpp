// The sorted 3D draw of a frame: sky, static lists, entities, effects and the player's
// own models, in list order.
#include "game/scene/SceneMgr.h"

#include <initializer_list>

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/OGLWrapper.h"
#include "game/Main.h"
#include "game/entities/Entity.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCGlider.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Objective.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Muzzle.h"
#include "game/entities/EntityTemplates.h"

namespace {
// Prefers the game pointer stored in the scene manager and falls back on the global one; the
// result can still be null, so each caller tests it before use.
Main* GameOf(Main* sceneGame) { return sceneGame != nullptr ? sceneGame : GetGame(); }

// The soldier (only while it is the controlled actor) and every vehicle the game holds;
// each decides for itself whether it shows.
void RenderPlayerActors(Main* game) {
    MCActor* player = game->m_player;
    if (player != nullptr && player->IsMC() && game->m_mc != nullptr) game->m_mc->Render(true, true, nullptr);
    if (game->m_mcGlider != nullptr) game->m_mcGlider->Render(true, true, nullptr);
    if (game->m_mcTank != nullptr) game->m_mcTank->Render(true, true, nullptr);
    if (game->m_mcJeep != nullptr) game->m_mcJeep->Render(true, true, nullptr);
}

// The sky layers turn by the yaw held in their animation object; a sky object without one is drawn
// unturned.
float SkyYaw(SceneObject* o) { return o->m_anim != nullptr ? o->m_anim->GetYaw() : 0.0f; }
}

// Works in three phases: the extra items of the last frame are dropped and collected anew, the
// lists are sorted, then they are drawn by number. Anything pushed after the sort would miss its
// place in the order.
void SceneMgr::RenderSorted(Entity**, int) {
    Main* game = GameOf(m_sceneGame);
    if (game == nullptr || game->m_cameraController == nullptr || game->m_renderList == nullptr) return;
    C3DMatrix44* clip = &game->m_cameraController->m_clip;
    SceneRenderList* list = game->m_renderList;
    MCActor* player = game->m_player;
    // With no player the frame counts as opaque. An actor at alpha 1 in third person is drawn
    // before lists 9, 3 and 8; at alpha 0.5, or in first person, it is drawn after them and after
    // the bullets, so that it blends over what is already on screen.
    bool opaque = player == nullptr || player->m_alpha == 1.0f;
    bool firstPerson = player != nullptr && player->InFirstPersonView();
    bool glider = player != nullptr && player->IsGlider();
    bool actorsFirst = opaque && !firstPerson;

    list->PopAllExtraItems();
    PushRenderableEntitiesToRenderList(clip, list);
    for (int i = 0; i < game->m_npcPoolSize && game->m_npcPool != nullptr; ++i) {
        if (game->m_npcPool[i] != nullptr) game->m_npcPool[i]->TryPushEnemyToRenderList(clip, list);
    }
    if (game->m_effectsMgr != nullptr) game->m_effectsMgr->PushEffectsToRenderList(clip, list);
    if (game->m_effectObjectMgr != nullptr) game->m_effectObjectMgr->PushEffectsToRenderList(clip, list);
    // While gliding, the objectives stay out of the sorted lists and are drawn directly further
    // down, so they appear once in either case.
    if (!glider) Objective::PushObjectivesToRenderList(clip, list);
    list->SortLists(true, true);
    list->SortOpaqueEntitiesList();

    list->Render(0);
    if (game->m_effectsMgr != nullptr) game->m_effectsMgr->RenderShadows();
    // Across this method each list from 0 to 9 is drawn exactly once; the sequence of the calls
    // sets the layering, not the list number. A new list needs its own place here.
    for (int l : {1, 2, 4, 6}) list->Render(l);
    // Fog is shared state, so each switch off is paired with a switch on: once around lists 5 and
    // 7, and again from the objectives to the lens flare. The last call leaves it on for the next
    // frame.
    SetFogEnabled(0, false);
    list->Render(5);
    list->Render(7);
    SetFogEnabled(1, false);
    if (actorsFirst) RenderPlayerActors(game);
    for (int l : {9, 3, 8}) list->Render(l);
    SetFogEnabled(0, false);
    if (glider) Objective::RenderObjectives();
    Muzzle::RenderMuzzlesList();
    Bullet::RenderBulletPool();
    if (!actorsFirst) RenderPlayerActors(game);
    bool cutScene = game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
    if (player != nullptr && !cutScene) player->RenderCrossHair(false);
    if (game->m_effectsMgr != nullptr) game->m_effectsMgr->RenderLensFlare();
    SetFogEnabled(1, false);
}

void SceneMgr::PushRenderableEntitiesToRenderList(C3DMatrix44* clip, SceneRenderList* list) {
    Main* game = GameOf(m_sceneGame);
    if (game == nullptr || game->m_pathManager == nullptr || clip == nullptr || list == nullptr) return;
    PathManager* paths = game->m_pathManager;
    float const* m = clip->m;
    for (int i = paths->m_renderableCount - 1; i >= 0; --i) {
        Entity* e = paths->m_renderables[i];
        if (e == nullptr || !e->m_visible) continue;
        // Collision geometry is drawn even while disabled.
        if (e->m_templateId != TPL_GEOMETRY && !e->m_enabled) continue;
        C3DVector const* p = e->m_pos;
        // Third row of the column-major clip matrix times the position, which gives the depth used
        // for sorting. An entity without a position is treated as standing at the origin, where
        // only m[14] remains.
        e->m_viewDepth = p != nullptr ? m[2] * p->x + m[6] * p->y + m[10] * p->z + m[14] : m[14];
        e->m_hiddenFrames = 0;
        e->SetTextureGLID0();
        list->PushEntityToExtraItems(e, game->m_fogOnActors);
    }
}

void SceneMgr::RenderSkyBox() {
    Main* game = GameOf(m_sceneGame);
    if (game == nullptr) return;
    // ForceShader hands back the previous choice, which is restored after both layers. The first
    // layer is drawn without alpha and the second with it, so the second blends over the first and
    // must follow it.
    int previous = game->ForceShader(13);
    for (int i = 0; i < m_numSkyLayer1 && m_skyLayer1 != nullptr; ++i) {
        SceneObject* o = m_skyLayer1[i];
        if (o != nullptr) o->RenderRotate(false, false, nullptr, SkyYaw(o));
    }
    game->ForceShader(4);
    for (int i = 0; i < m_numSkyLayer2 && m_skyLayer2 != nullptr; ++i) {
        SceneObject* o = m_skyLayer2[i];
        if (o != nullptr) o->RenderRotate(true, true, nullptr, SkyYaw(o));
    }
    game->ForceShader(previous);
}
