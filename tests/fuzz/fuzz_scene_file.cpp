// A level's scene file (terrain patches and object records) on arbitrary bytes: the scene
// is either refused with an empty ground and no objects, or holds exactly the objects its
// count promised, within the scene's capacity, and a frame's update runs over them.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "platform/BufferStream.h"

// Every object made without its model says so on stdout; that would slow the run to a crawl.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    unsigned char* copy = new unsigned char[size + 1];
    if (size > 0) std::memcpy(copy, data, size);
    BufferStream s(1, static_cast<int>(size), copy, true);
    SceneMgr scene;
    int result = scene.LoadFromFile(s);
    if (scene.m_terrain == nullptr) __builtin_trap();
    if (result != 0) {
        if (scene.m_numObjects != 0 || scene.m_terrain->m_numPatches != 0) __builtin_trap();
        return 0;
    }
    if (scene.m_numObjects != scene.m_numFileObjects || scene.m_numObjects > SceneMgr::kMaxObjects) __builtin_trap();
    for (int i = 0; i < scene.m_numObjects; ++i) {
        if (scene.m_objects[i] == nullptr) __builtin_trap();
    }
    scene.Update();
    return 0;
}
