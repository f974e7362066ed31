// A GUI layout on arbitrary bytes, then every operation on every item and parameter it
// holds and a few past its end: nothing may be read or written outside the items.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/gui/GUILevel.h"
#include "platform/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::vector<uint8_t> copy(data, data + size);
    BufferStream s(1, static_cast<int>(size), copy.empty() ? nullptr : copy.data());
    GUILevel layout;
    // Ask for more than is there half of the time: the reader must stop at the data.
    layout.LoadFromFile(s, static_cast<int>(size) + static_cast<int>(size & 1) * 7);
    int items = layout.GetItemCount();
    for (int item = -1; item <= items && item < 256; ++item) {
        int n = layout.GetParamCount(item);
        for (int p = -1; p <= n && p < 64; ++p) {
            int v = layout.GetParamValue(item, p) + layout.GetInitialParamValue(item, p);
            layout.SetParamValue(item, p, v * 3);
            layout.ResetParamValue(item, p);
        }
        layout.SetTouchAreaForcedDisabledFlag(item, (item & 1) != 0);
        (void)layout.IsTouchAreaForcedDisabled(item);
        (void)layout.Holds(item, 100, 100, (item & 2) != 0);
    }
    layout.DisableTouchAreas();
    layout.ResetAnimValues();
    layout.SetAllTouchAreasForcedDisabledFlag(false);
    layout.ResetAllValues();
    return 0;
}
