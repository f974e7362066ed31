#pragma once

// GUI layout, an entry of the "gui" archive, shared by the layout reader (GUILevel) and the
// data kit's writer. No header: items one after another, each a run of little-endian
// signed 16-bit words:
//
//   word  field
//   0     kind (GUI_KIND_*)
//   1     reserved
//   2, 3  x, y
//   4     count c of the parameters that follow
//   5 ..  4 + c parameters by kind:
//         graph item:  5 sprite slot, 6 frame, 7 animation (GUI_ANIM_* bits), 8 visible,
//                      10 draw flags, 14 timer
//         touch area:  5 w, 6 h, 7 key, 9 forced disabled, 10 button frame,
//                      11 pressed animation
//         text box:    5 w, 6 h, 7 vertical and 8 horizontal alignment, 9 font, 11 palette
enum {
    GUI_ITEM_HEADER_WORDS = 5,
    GUI_KIND_OFF = -1,
    GUI_KIND_GRAPH = 0,
    GUI_KIND_TEXT_BOX = 2,
    GUI_KIND_TOUCH_AREA = 5,
};

enum {
    GUI_PARAM_KIND = 0,
    GUI_PARAM_X = 2,
    GUI_PARAM_Y = 3,
    GUI_PARAM_COUNT = 4,
    GUI_PARAM_W = 5,           // touch area and text box width; graph item sprite slot
    GUI_PARAM_SLOT = 5,
    GUI_PARAM_H = 6,           // touch area and text box height; graph item frame
    GUI_PARAM_FRAME = 6,
    GUI_PARAM_ANIM = 7,        // graph item animation; touch area key; text box vertical alignment
    GUI_PARAM_KEY = 7,
    GUI_PARAM_V_ALIGN = 7,
    GUI_PARAM_VISIBLE = 8,     // graph item; text box horizontal alignment
    GUI_PARAM_H_ALIGN = 8,
    GUI_PARAM_FORCED_DISABLED = 9,  // touch area; text box font
    GUI_PARAM_FONT = 9,
    GUI_PARAM_DRAW_FLAGS = 10, // graph item; touch area: button frame
    GUI_PARAM_BUTTON_FRAME = 10,
    GUI_PARAM_PRESSED_ANIM = 11,  // touch area; text box palette
    GUI_PARAM_PALETTE = 11,
    GUI_PARAM_TIMER = 14,
};

enum { GUI_ANIM_HOLD = 0x200, GUI_ANIM_VANISH = 0x400 };
