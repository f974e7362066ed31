#pragma once

class BufferStream;

// One screen layout of the "gui" archive: a flat list of items, each an array of signed
// 16-bit parameters (0 kind, 1 reserved, 2 x, 3 y, 4 count c of the parameters that
// follow, 5 .. 4 + c by kind). Two copies of every parameter: the values as loaded
// (initial) and the values pages change at run time (current).
//
// Allocates only in LoadFromFile (both copies, 5 + c words per item); lives as long as the
// game object. Item and parameter indexes outside the layout read 0 and write nothing.
class GUILevel {
public:
    // Item kinds (parameter 0).
    enum { KIND_GRAPH = 0, KIND_TOUCH_AREA = 5, KIND_OFF = -1 };
    // Parameter numbers shared by several kinds.
    enum {
        PARAM_KIND = 0,
        PARAM_TYPE = 0,
        PARAM_X = 2,
        PARAM_Y = 3,
        PARAM_COUNT = 4,
        PARAM_W = 5,           // touch area and text box width; graph item sprite slot
        PARAM_SLOT = 5,
        PARAM_H = 6,           // touch area and text box height; graph item frame
        PARAM_FRAME = 6,
        PARAM_ANIM = 7,        // graph item animation (bits 0x200 hold, 0x400 vanish); touch area key
        PARAM_VISIBLE = 8,
        PARAM_FORCED_DISABLED = 9,
        PARAM_DRAW_FLAGS = 10, // graph item; touch area: button frame
        PARAM_BUTTON_FRAME = 10,
        PARAM_PRESSED_ANIM = 11,
        PARAM_TIMER = 14,
    };
    enum { ANIM_HOLD = 0x200, ANIM_VANISH = 0x400 };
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
