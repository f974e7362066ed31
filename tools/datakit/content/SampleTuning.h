#pragma once
#include <vector>

#include "tools/datakit/formats/GuiLayoutWriter.h"

// The layouts of the sample data's three developer tuning pages (fog 37, auto-aim 38,
// bloom 39): a track per slider row, the knobs, the entry texts, the bar's range item, the
// knobs' touch areas (the slider labels' entries), the switch buttons and the back button.
namespace sample_tuning {

// The menu sprite's frames the pages show.
struct Frames {
    int menuSlot, track, knob, button, back;
};

// An empty list for any other screen.
std::vector<datakit::GuiItem> TuningLayout(int screen, Frames const& frames);

}  // namespace sample_tuning
