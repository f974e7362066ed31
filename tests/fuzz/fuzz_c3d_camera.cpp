// The C3D camera reader on arbitrary blocks: a block is refused or its tracks evaluate
// inside it at any time, through the camera animation object as well.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/C3DResAni.h"
#include "engine/GLObjCameraAnim3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    unsigned char* block = new unsigned char[size > 0 ? size : 1];
    if (size > 0) memcpy(block, data, size);
    GLObjCameraAnim3D camera;
    if (!camera.Load(reinterpret_cast<char*>(block), static_cast<int>(size))) {
        delete[] block;
        return 0;
    }
    camera.SetAnim(0, 1);
    for (int ms : {-5, 0, 1, 500, 100000}) {
        camera.SetTime(ms);
        camera.Apply();
        camera.Update(1.0f, true);
    }
    C3DVector p;
    C3DQuat q(0, 0, 0, 0);
    for (float t : {-1.0f, 0.0f, 0.5f, 1e6f}) {
        camera.m_pCamera->GetPosition(p, t);
        camera.m_pCamera->GetRotation(q, t);
        camera.m_pCamera->GetFov(t);
        camera.m_pCamera->GetPosition(p, static_cast<int>(t), 0.5f);
        camera.m_pCamera->GetFov(static_cast<int>(t), 0.5f);
    }
    return 0;
}
