#pragma once
#include <cstdint>
#include <vector>

#include "game/gui/GuiLayoutFormat.h"
#include "tools/datakit/DataKit.h"

// Writer of GUI layouts, the entries of the "gui" archive (layout in
// game/gui/GuiLayoutFormat.h).
namespace datakit {

struct GuiItem {
    std::vector<int> words;  // all header + c words; the count word is kept equal to c
    GuiItem& Set(int param, int value);  // grows the item to hold param
};

// A graph item: sprite slot, frame (or the play mode -2 hold / -3 vanish when animated),
// animation (-1 none), visibility and draw flags; parameters 5..14.
GuiItem GraphItem(int x, int y, int slot, int frame, int anim = -1, int visible = 1, int flags = 0);
// A touch area: size, key code, forced-disabled flag, the button frame the entry painter
// draws (1: no pressed look) and its pressed animation (-1 none); parameters 5..11.
GuiItem TouchArea(int x, int y, int w, int h, int buttonFrame = 1, int pressedAnim = -1, int disabled = 0,
                  int key = 0);
// A text box (kind 2): size, vertical and horizontal alignment (0 top/left, 1 centre,
// 2 bottom/right), font and palette; parameters 5..11.
GuiItem TextBox(int x, int y, int w, int h, int vAlign = 1, int hAlign = 1, int font = 0, int palette = -1);
// Any item from its words as they stand (c is not corrected: malformed fixtures).
GuiItem RawItem(std::vector<int> const& words);

Bytes GuiLayout(std::vector<GuiItem> const& items);

}  // namespace datakit
