/*
 * Builds layout items as lists of ints and writes them out one after another as 16-bit words. Each
 * item starts with five header words, the last of which counts the words that follow. The item
 * builders chain Set calls that grow the list, and GuiLayout adds no separators or total.
 */
#include "tools/datakit/GuiLayoutWriter.h"

#include "tools/datakit/ArchiveWriter.h"

namespace datakit {

GuiItem& GuiItem::Set(int param, int value) {
    if (param < 0) return *this;
    if (static_cast<int>(words.size()) <= param) words.resize(param + 1, 0);
    words[param] = value;
    // Recomputed on each Set, so calls may come in any order: setting word 7 on a bare header
    // gives 8 words and a count of 3.
    words[4] = static_cast<int>(words.size()) - 5;
    return *this;
}

static GuiItem Header(int kind, int x, int y) {
    GuiItem item;
    item.words = {kind, 0, x, y, 0};
    return item;
}

GuiItem GraphItem(int x, int y, int slot, int frame, int anim, int visible, int flags) {
    GuiItem item = Header(0, x, y);
    // The closing Set(14, 0) fixes the length at 15 words, a count of 10; the skipped words 9 and
    // 11 to 13 stay 0.
    item.Set(5, slot).Set(6, frame).Set(7, anim).Set(8, visible).Set(10, flags).Set(14, 0);
    return item;
}

GuiItem TouchArea(int x, int y, int w, int h, int buttonFrame, int pressedAnim, int disabled, int key) {
    GuiItem item = Header(5, x, y);
    item.Set(5, w).Set(6, h).Set(7, key).Set(9, disabled).Set(10, buttonFrame).Set(11, pressedAnim);
    return item;
}

GuiItem TextBox(int x, int y, int w, int h, int vAlign, int hAlign, int font, int palette) {
    GuiItem item = Header(2, x, y);
    item.Set(5, w).Set(6, h).Set(7, vAlign).Set(8, hAlign).Set(9, font).Set(11, palette);
    return item;
}

GuiItem RawItem(std::vector<int> const& words) {
    GuiItem item;
    item.words = words;
    return item;
}

Bytes GuiLayout(std::vector<GuiItem> const& items) {
    ByteWriter out;
    for (GuiItem const& item : items) {
        for (int w : item.words) out.I16(w);
    }
    return out.bytes();
}

}  // namespace datakit
