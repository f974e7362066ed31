#pragma once

// MINIMAL FORM — the post-effect manager the game object would drive; it is never created
// on this platform (the device-class query answers false). The issue that builds the
// 3D scene and effects replaces this file.
namespace LibEffects {
class Manager {
public:
    void DisableAll() {}
    void EnableBloom() {}
    void Begin() {}
    void Render() {}
};
}
