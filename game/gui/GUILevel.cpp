// MINIMAL FORM — see GUILevel.h. The issue that builds the GUI framework replaces this file.
#include "game/gui/GUILevel.h"

GUILevel::GUILevel(int items) : m_items(items > 0 ? items : 0) {
    m_values = new short[m_items * kParams + 1]();
    m_initial = new short[m_items * kParams + 1]();
}

GUILevel::~GUILevel() {
    delete[] m_values;
    delete[] m_initial;
}

void GUILevel::DefineItem(int item, int type, int x, int y, int width, int height) {
    if (!Valid(item, 0)) return;
    short* row = m_initial + item * kParams;
    row[PARAM_TYPE] = static_cast<short>(type);
    row[PARAM_X] = static_cast<short>(x);
    row[PARAM_Y] = static_cast<short>(y);
    row[PARAM_W] = static_cast<short>(width);
    row[PARAM_H] = static_cast<short>(height);
    for (int p = 0; p < kParams; ++p) m_values[item * kParams + p] = row[p];
}

int GUILevel::GetParamValue(int item, int param) const {
    return Valid(item, param) ? m_values[item * kParams + param] : 0;
}

int GUILevel::GetInitialParamValue(int item, int param) const {
    return Valid(item, param) ? m_initial[item * kParams + param] : 0;
}

void GUILevel::SetParamValue(int item, int param, int value) {
    if (Valid(item, param)) m_values[item * kParams + param] = static_cast<short>(value);
}

void GUILevel::ResetParamValue(int item, int param) {
    if (Valid(item, param)) m_values[item * kParams + param] = m_initial[item * kParams + param];
}

void GUILevel::ResetAllValues() {
    for (int i = 0; i < m_items * kParams; ++i) m_values[i] = m_initial[i];
}

void GUILevel::SetAllTouchAreasForcedDisabledFlag(bool on) {
    for (int item = 0; item < m_items; ++item) SetParamValue(item, PARAM_FORCED_DISABLED, on ? 1 : 0);
}

bool GUILevel::IsTouchAreaForcedDisabled(int item) const {
    return GetInitialParamValue(item, PARAM_TYPE) == kTypeTouchArea &&
           GetParamValue(item, PARAM_FORCED_DISABLED) != 0;
}

bool GUILevel::Holds(int item, int px, int py, bool anyType) const {
    if (!Valid(item, 0)) return false;
    if (!anyType && GetParamValue(item, PARAM_TYPE) != kTypeTouchArea) return false;
    int x = GetParamValue(item, PARAM_X), y = GetParamValue(item, PARAM_Y);
    return x <= px && px <= x + GetParamValue(item, PARAM_W) && y <= py && py <= y + GetParamValue(item, PARAM_H);
}
