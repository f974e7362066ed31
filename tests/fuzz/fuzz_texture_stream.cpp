// One texture stream (raw pixels or a PVR file, PVRTC decoded in software) on arbitrary
// bytes: what cannot be read is refused without reading past the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/GLDispatch.h"
#include "engine/Texture.h"
#include "platform/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (GLDispatchInstallNull(), true);
    (void)once;
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> copy(data, data + size);  // exactly the entry: no slack after it
    BufferStream s(1, (int)size, copy.data());
    Texture t(1);
    t.LoadFromFile(s);
    return 0;
}
