#pragma once

class Actor;
class Texture;

// Blob shadows under actors, drawn with the shadow texture (texture id 13). Owned by the
// effects manager.
class Shadow {
public:
    void RenderShadow(Actor* actor);

    Texture* m_texture = nullptr;  // not owned
};
