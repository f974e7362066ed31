// The C3D model animation reader on arbitrary blocks, prepared against a fixed sample
// geometry: a block is refused or loads into tracks whose keys stay inside it; the
// player's pose and vertex passes and the displacement query must stay in bounds.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/C3DRenderObject.h"
#include "engine/C3DResAni.h"
#include "engine/C3DResource.h"
#include "tools/datakit/SampleModels.h"

namespace {
C3DResGeom* Geometry() {
    static C3DResGeom* geom = nullptr;
    if (geom == nullptr) {
        datakit::Bytes b = datakit::sample::VehicleGeometry();
        unsigned char* block = new unsigned char[b.size()];
        memcpy(block, b.data(), b.size());
        geom = static_cast<C3DResGeom*>(C3DResource::Load(reinterpret_cast<char*>(block), static_cast<int>(b.size()), nullptr));
    }
    return geom;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    C3DResGeom* geom = Geometry();
    if (geom == nullptr) __builtin_trap();
    unsigned char* block = new unsigned char[size > 0 ? size : 1];
    if (size > 0) memcpy(block, data, size);
    C3DResource* res = C3DResource::Load(reinterpret_cast<char*>(block), static_cast<int>(size), geom);
    if (res == nullptr) {
        delete[] block;
        return 0;
    }
    if (res->GetType() == 1) {
        C3DResAni* ani = static_cast<C3DResAni*>(res);
        C3DRenderObject ro;
        ro.Init(geom, nullptr);
        ro.m_player.Init(1, 0);
        ro.m_player.AddAni(ani, 0, 0);
        static const int flags[] = {0, 1, 2, 4, 0x13};
        for (int f : flags) {
            ro.m_player.SetAnim(0, 0, f);
            for (float dt : {0.0f, 0.03f, 0.5f, 7.0f}) {
                ro.m_player.SetNextFrame(dt);
                ro.m_player.Apply1();
                ro.m_player.Apply2();
            }
            C3DVector out;
            ro.m_player.m_channel.UpdatePosition(1, out);
            ro.m_player.m_channel.UpdatePosition(0, ani->m_duration, out);
        }
    }
    delete res;
    return 0;
}
