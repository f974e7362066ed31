#pragma once

class Entity;

// MINIMAL FORM — the level's scene as the frame's 3D pass calls it: the sky box and the
// sorted render list, both drawing nothing while no scene is loaded. The issue that builds
// the 3D scene replaces this file.
class SceneMgr {
public:
    void RenderSkyBox() {}
    void RenderSorted(Entity**, int) {}
};
