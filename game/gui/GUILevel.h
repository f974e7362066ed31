#pragma once

// MINIMAL FORM — a screen layout as the on-screen controls read it: items with a row of
// current and a row of initial parameters (0 type, 5 = touch area; 2 x, 3 y, 5 width,
// 6 height; 9 forced-disabled). No drawing and no archive reader: layouts are defined
// item by item. The issue that builds the GUI framework replaces this file.
//
// Fixed size per layout (kParams per item); allocates once in the constructor.
class GUILevel {
public:
    static const int kParams = 16;
    static const int kTypeTouchArea = 5;
    enum { PARAM_TYPE = 0, PARAM_X = 2, PARAM_Y = 3, PARAM_W = 5, PARAM_H = 6, PARAM_FORCED_DISABLED = 9 };

    explicit GUILevel(int items);
    ~GUILevel();

    int GetItemCount() const { return m_items; }
    // Sets type and rectangle as both initial and current values.
    void DefineItem(int item, int type, int x, int y, int width, int height);
    int GetParamValue(int item, int param) const;         // 0 outside the layout
    int GetInitialParamValue(int item, int param) const;
    void SetParamValue(int item, int param, int value);
    void ResetParamValue(int item, int param);
    void ResetAllValues();
    void SetAllTouchAreasForcedDisabledFlag(bool on);
    bool IsTouchAreaForcedDisabled(int item) const;
    // The item is a current touch area (or any type) whose rectangle holds the point.
    bool Holds(int item, int px, int py, bool anyType) const;

private:
    bool Valid(int item, int param) const {
        return item >= 0 && item < m_items && param >= 0 && param < kParams;
    }
    int m_items;
    short* m_values;
    short* m_initial;
};
