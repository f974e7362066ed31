/*
 * Builds GUI layout items as flat lists of integers and serialises them as 16-bit words. The
 * builders start from a common header and fill in parameters through chained Set calls, which grow
 * the item and refresh its count word. RawItem skips Set, so its words reach GuiLayout exactly as
 * given.
 */
#include "tools/datakit/formats/GuiLayoutWriter.h"

#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

// A negative param is ignored. Growth fills the gap with zeros, and the count is rewritten last,
// so a value set at the count's own index is overwritten.
GuiItem& GuiItem::Set(int param, int value) {
    if (param < 0) return *this;
    if (static_cast<int>(words.size()) <= param) words.resize(param + 1, 0);
    words[param] = value;
    words[GUI_PARAM_COUNT] = static_cast<int>(words.size()) - GUI_ITEM_HEADER_WORDS;
    return *this;
}

static GuiItem Header(int kind, int x, int y) {
    GuiItem item;
    item.words = {kind, 0, x, y, 0};
    return item;
}

GuiItem GraphItem(int x, int y, int slot, int frame, int anim, int visible, int flags) {
    GuiItem item = Header(GUI_KIND_GRAPH, x, y);
    item.Set(GUI_PARAM_SLOT, slot).Set(GUI_PARAM_FRAME, frame).Set(GUI_PARAM_ANIM, anim).Set(GUI_PARAM_VISIBLE, visible);
    item.Set(GUI_PARAM_DRAW_FLAGS, flags).Set(GUI_PARAM_TIMER, 0);
    return item;
}

GuiItem TouchArea(int x, int y, int w, int h, int buttonFrame, int pressedAnim, int disabled, int key) {
    GuiItem item = Header(GUI_KIND_TOUCH_AREA, x, y);
    item.Set(GUI_PARAM_W, w).Set(GUI_PARAM_H, h).Set(GUI_PARAM_KEY, key).Set(GUI_PARAM_FORCED_DISABLED, disabled);
    item.Set(GUI_PARAM_BUTTON_FRAME, buttonFrame).Set(GUI_PARAM_PRESSED_ANIM, pressedAnim);
    return item;
}

GuiItem TextBox(int x, int y, int w, int h, int vAlign, int hAlign, int font, int palette) {
    GuiItem item = Header(GUI_KIND_TEXT_BOX, x, y);
    item.Set(GUI_PARAM_W, w).Set(GUI_PARAM_H, h).Set(GUI_PARAM_V_ALIGN, vAlign).Set(GUI_PARAM_H_ALIGN, hAlign);
    item.Set(GUI_PARAM_FONT, font).Set(GUI_PARAM_PALETTE, palette);
    return item;
}

GuiItem RawItem(std::vector<int> const& words) {
    GuiItem item;
    item.words = words;
    return item;
}

// Items follow one another with no total or separator, so the count word inside an item is the
// sole record of its length.
Bytes GuiLayout(std::vector<GuiItem> const& items) {
    ByteWriter out;
    for (GuiItem const& item : items) {
        for (int w : item.words) out.I16(w);
    }
    return out.bytes();
}

}  // namespace datakit
