/*
 * Writes one ordinary menu layout and three layouts whose raw items test the value count.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/GuiLayoutWriter.h"

FUZZ_SEEDS(fuzz_gui_layout) {
    using namespace datakit;
    WriteSeed(dir, "menu", GuiLayout({GraphItem(0, 0, 5, 45), GraphItem(10, 10, 0, -2, 3), GraphItem(0, 0, 0, -3, 1),
                                      TouchArea(40, 60, 400, 39, 60, 14), TextBox(0, 0, 480, 30, 1, 1, 1, 0)}));
    WriteSeed(dir, "header_only", GuiLayout({RawItem({9, 1, 2, 3, 0})}));
    // The fifth number of a raw item is its count. Here it is 500 with a single value behind it;
    // the next seed has -5 with two values.
    WriteSeed(dir, "overlong_count", GuiLayout({TouchArea(1, 2, 3, 4), RawItem({5, 0, 0, 0, 500, 1})}));
    WriteSeed(dir, "negative_count", GuiLayout({RawItem({0, 0, 0, 0, -5, 1, 2})}));
}
