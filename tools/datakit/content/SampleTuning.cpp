#include "tools/datakit/content/SampleTuning.h"

namespace sample_tuning {

using datakit::GraphItem;
using datakit::GuiItem;
using datakit::TextBox;
using datakit::TouchArea;

namespace {

struct Page {
    int screen;
    int sliders;      // knob graphics from item `sliders`, tracks from item 0
    int barItem;      // the bars' range (x, width); the entry texts end just before it
    int buttons;      // switch entries after the slider labels
    int firstRowY;    // the first slider row, below the read-out band
};

const Page kPages[] = {
    {37, 6, 21, 3, 52},  // fog: colour, density, start, end; three fog modes
    {38, 6, 19, 1, 34},  // auto-aim: six constants; the weapon class switch
    {39, 4, 15, 3, 94},  // bloom: colour, blur; colour, post-effects and show-scene switches
};

const int kBarX = 160, kBarW = 280, kPitch = 30;
const int kButtonY = 234;

int ButtonX(int buttons, int i) {
    int const xs1[] = {180}, xs3[] = {20, 180, 340};
    return buttons == 1 ? xs1[i] : xs3[i];
}

}  // namespace

std::vector<GuiItem> TuningLayout(int screen, Frames const& f) {
    Page const* page = nullptr;
    for (Page const& p : kPages) {
        if (p.screen == screen) page = &p;
    }
    if (page == nullptr) return {};
    const int n = page->sliders;
    std::vector<GuiItem> items;
    for (int i = 0; i < n; ++i) items.push_back(GraphItem(kBarX, page->firstRowY + kPitch * i, f.menuSlot, f.track));
    for (int i = 0; i < n; ++i) items.push_back(GraphItem(kBarX, page->firstRowY + kPitch * i, f.menuSlot, f.knob));
    // The entry texts: the slider labels left of their bars, then the switches' labels.
    for (int i = 0; i < n; ++i) items.push_back(TextBox(4, page->firstRowY + kPitch * i - 6, kBarX - 24, 28, 1, 1, 0));
    for (int i = 0; i < page->buttons; ++i) {
        items.push_back(TextBox(ButtonX(page->buttons, i), kButtonY, 120, 34, 1, 1, 0));
    }
    while (static_cast<int>(items.size()) < page->barItem) items.push_back(GraphItem(0, 0, f.menuSlot, 0, -1, 0));
    items.push_back(TextBox(kBarX, 0, kBarW, 1, 0, 0, 0));  // the bars' range
    // The knobs' touch areas, centred on the knobs by the page.
    for (int i = 0; i < n; ++i) items.push_back(TouchArea(kBarX - 20, page->firstRowY + kPitch * i - 10, 40, 30, 1, -1));
    for (int i = 0; i < page->buttons; ++i) {
        items.push_back(TouchArea(ButtonX(page->buttons, i), kButtonY, 120, 34, f.button, 1));
    }
    items.push_back(TouchArea(180, 272, 120, 38, f.back, -1));
    return items;
}

}  // namespace sample_tuning
