#pragma once

#include "game/gui/GuiLayoutFormat.h"

class BufferStream;

// One screen layout of the "gui" archive (layout in GuiLayoutFormat.h): a flat list of
// items, each an array of signed 16-bit parameters. Two copies of every parameter: the values as loaded
// (initial) and the values pages change at run time (current).
//
// Allocates only in LoadFromFile (both copies, 5 + c words per item); lives as long as the
// game object. Item and parameter indexes outside the layout read 0 and write nothing.
class GUILevel {
public:
    // Item kinds (parameter 0).
    enum { KIND_GRAPH = GUI_KIND_GRAPH, KIND_TOUCH_AREA = GUI_KIND_TOUCH_AREA, KIND_OFF = GUI_KIND_OFF };
    // Parameter numbers shared by several kinds (see GuiLayoutFormat.h).
    enum {
        PARAM_KIND = GUI_PARAM_KIND,
        PARAM_TYPE = GUI_PARAM_KIND,
        PARAM_X = GUI_PARAM_X,
        PARAM_Y = GUI_PARAM_Y,
        PARAM_COUNT = GUI_PARAM_COUNT,
        PARAM_W = GUI_PARAM_W,
        PARAM_SLOT = GUI_PARAM_SLOT,
        PARAM_H = GUI_PARAM_H,
        PARAM_FRAME = GUI_PARAM_FRAME,
        PARAM_ANIM = GUI_PARAM_ANIM,
        PARAM_VISIBLE = GUI_PARAM_VISIBLE,
        PARAM_FORCED_DISABLED = GUI_PARAM_FORCED_DISABLED,
        PARAM_DRAW_FLAGS = GUI_PARAM_DRAW_FLAGS,
        PARAM_BUTTON_FRAME = GUI_PARAM_BUTTON_FRAME,
        PARAM_PRESSED_ANIM = GUI_PARAM_PRESSED_ANIM,
        PARAM_TIMER = GUI_PARAM_TIMER,
    };
    enum { ANIM_HOLD = GUI_ANIM_HOLD, ANIM_VANISH = GUI_ANIM_VANISH };
    static const int kTypeTouchArea = KIND_TOUCH_AREA;

    GUILevel();
    ~GUILevel();
    GUILevel(GUILevel const&) = delete;
    GUILevel& operator=(GUILevel const&) = delete;

    // Reads a layout entry of size bytes. Items whose count runs past the end of the data,
    // or is negative, end the layout (the partial item is dropped).
    void LoadFromFile(BufferStream& data, int size);

    int GetItemCount() const { return m_itemCount; }
    int GetParamCount(int item) const;  // 5 + c, 0 outside the layout

    int GetParamValue(int item, int param) const;
    void SetParamValue(int item, int param, int value);  // keeps the low 16 bits
    int GetInitialParamValue(int item, int param) const;
    void ResetParamValue(int item, int param);
    void ResetAllValues();
    void DisableTouchAreas();
    void SetTouchAreaForcedDisabledFlag(int item, bool flag);
    void SetAllTouchAreasForcedDisabledFlag(bool flag);
    bool IsTouchAreaForcedDisabled(int item) const;
    void ResetAnimValues();

    // The item's current rectangle holds the point (edges inclusive); of current kind 5
    // unless anyKind.
    bool Holds(int item, int px, int py, bool anyKind) const;

private:
    bool Valid(int item, int param) const;
    void Free();

    short** m_values;   // current values, one array per item
    short** m_initial;  // values as loaded
    int m_itemCount;
};
