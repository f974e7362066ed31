// The sorted 3D draw of a frame: sky, static lists, entities, effects and the player's
// own models, in list order.
#include "game/scene/SceneMgr.h"

void SceneMgr::RenderSorted(Entity**, int) {
    // STUB(static-world): draws no render list, entities or effects while no scene is loaded.
}

void SceneMgr::PushRenderableEntitiesToRenderList(C3DMatrix44*, SceneRenderList*) {
    // STUB(static-world): pushes no renderable entity.
}

void SceneMgr::RenderSkyBox() {
    // STUB(static-world): draws no sky layer.
}
