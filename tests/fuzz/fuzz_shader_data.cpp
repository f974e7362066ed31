// The shader table on arbitrary bytes: a refused table leaves the manager empty, a loaded
// one can be applied without reading outside its records.
#include <cstddef>
#include <cstdint>

#include "engine/GLDispatch.h"
#include "engine/ShaderMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (GLDispatchInstallNull(), true);
    (void)once;
    if (size > (1u << 20)) return 0;
    ShaderMgr mgr;
    int result = mgr.LoadShadersFromMemory(data, (int)size);
    if (result != 0 && mgr.GetShaderCount() != 0) __builtin_trap();
    for (int i = -1; i <= mgr.GetShaderCount(); ++i) mgr.SetShader(i);
    return 0;
}
