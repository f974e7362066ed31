// A layout of the "gui" archive: the reader and the parameter operations pages use.
#include "game/gui/GUILevel.h"

#include <cstdint>
#include <cstring>

#include "platform/BufferStream.h"

GUILevel::GUILevel() : m_values(nullptr), m_initial(nullptr), m_itemCount(0) {}

GUILevel::~GUILevel() {
    Free();
}

// Leaves an empty layout behind, which lets LoadFromFile reuse the object.
void GUILevel::Free() {
    for (int i = 0; i < m_itemCount; ++i) {
        if (m_values) delete[] m_values[i];
        if (m_initial) delete[] m_initial[i];
    }
    delete[] m_values;
    delete[] m_initial;
    m_values = nullptr;
    m_initial = nullptr;
    m_itemCount = 0;
}

void GUILevel::LoadFromFile(BufferStream& data, int size) {
    Free();
    if (size <= 0) return;
    // The stream may hold less than asked: only the bytes delivered count.
    unsigned char* bytes = new unsigned char[size];
    int got = data.Read(bytes, size);
    if (got < 0) got = 0;
    int words = got / 2;
    short* w = new short[words > 0 ? words : 1];
    for (int i = 0; i < words; ++i) {
        // Words are stored low byte first and joined by hand, so the host's byte order does not
        // matter: FE FF becomes -2. An odd last byte is dropped.
        uint16_t v = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        w[i] = static_cast<short>(v);
    }
    delete[] bytes;

    // Whole items only: a header cut short, a negative count or one running past the data
    // ends the layout.
    int count = 0;
    // First pass, counting only. An item is five header words, the last of them its count c, then
    // c more. In 12 words, a first item with c = 2 ends at 7, and the second fits only with c = 0.
    for (int pos = 0; pos + 5 <= words;) {
        int c = w[pos + 4];
        if (c < 0 || c > words - pos - 5) break;
        ++count;
        pos += 5 + c;
    }

    if (count > 0) {
        m_values = new short*[count]();
        m_initial = new short*[count]();
        int pos = 0;
        for (int i = 0; i < count; ++i) {
            int n = 5 + w[pos + 4];
            m_values[i] = new short[n];
            m_initial[i] = new short[n];
            std::memcpy(m_initial[i], w + pos, sizeof(short) * n);
            short* item = m_initial[i];
            // For an animated graph, a loaded frame of -3 or -2 is an end mode and not a picture.
            // It moves into the animation value as a flag, and the frame starts at 0. The length
            // test comes first because short items have no such parameter.
            if (n > PARAM_ANIM && item[PARAM_KIND] == KIND_GRAPH && item[PARAM_ANIM] >= 0) {
                if (item[PARAM_FRAME] == -3) {
                    item[PARAM_ANIM] = static_cast<short>(item[PARAM_ANIM] | ANIM_VANISH);
                } else if (item[PARAM_FRAME] == -2) {
                    item[PARAM_ANIM] = static_cast<short>(item[PARAM_ANIM] | ANIM_HOLD);
                }
                item[PARAM_FRAME] = 0;
            }
            pos += n;
        }
        m_itemCount = count;
    }
    delete[] w;
    // Fills the current arrays, which hold nothing defined until now; it needs m_itemCount already
    // set.
    ResetAllValues();
}

bool GUILevel::Valid(int item, int param) const {
    // The length comes from the loaded copy because SetParamValue can overwrite the count in the
    // current one, which would then no longer match the array.
    return item >= 0 && item < m_itemCount && param >= 0 && param < 5 + m_initial[item][PARAM_COUNT];
}

int GUILevel::GetParamCount(int item) const {
    return item >= 0 && item < m_itemCount ? 5 + m_initial[item][PARAM_COUNT] : 0;
}

int GUILevel::GetParamValue(int item, int param) const {
    return Valid(item, param) ? m_values[item][param] : 0;
}

void GUILevel::SetParamValue(int item, int param, int value) {
    // 65535 is stored as -1, and 70000 as 4464.
    if (Valid(item, param)) m_values[item][param] = static_cast<short>(static_cast<uint16_t>(value & 0xFFFF));
}

int GUILevel::GetInitialParamValue(int item, int param) const {
    return Valid(item, param) ? m_initial[item][param] : 0;
}

void GUILevel::ResetParamValue(int item, int param) {
    if (Valid(item, param)) m_values[item][param] = m_initial[item][param];
}

void GUILevel::ResetAllValues() {
    for (int i = m_itemCount - 1; i >= 0; --i) {
        std::memcpy(m_values[i], m_initial[i], sizeof(short) * (5 + m_initial[i][PARAM_COUNT]));
    }
}

void GUILevel::DisableTouchAreas() {
    for (int i = m_itemCount - 1; i >= 0; --i) {
        // Changes the current kind only, so ResetAllValues brings the areas back.
        if (m_values[i][PARAM_KIND] == KIND_TOUCH_AREA) m_values[i][PARAM_KIND] = KIND_OFF;
    }
}

void GUILevel::SetTouchAreaForcedDisabledFlag(int item, bool flag) {
    // The kind is checked in the loaded copy, so this also works on areas that DisableTouchAreas
    // has turned off. Writing the flag to both copies lets it outlast ResetAllValues.
    if (!Valid(item, PARAM_FORCED_DISABLED) || m_initial[item][PARAM_KIND] != KIND_TOUCH_AREA) return;
    m_values[item][PARAM_FORCED_DISABLED] = flag ? 1 : 0;
    m_initial[item][PARAM_FORCED_DISABLED] = flag ? 1 : 0;
}

void GUILevel::SetAllTouchAreasForcedDisabledFlag(bool flag) {
    for (int i = m_itemCount - 1; i >= 0; --i) SetTouchAreaForcedDisabledFlag(i, flag);
}

bool GUILevel::IsTouchAreaForcedDisabled(int item) const {
    return GetInitialParamValue(item, PARAM_KIND) == KIND_TOUCH_AREA &&
           GetParamValue(item, PARAM_FORCED_DISABLED) != 0;
}

void GUILevel::ResetAnimValues() {
    for (int i = m_itemCount - 1; i >= 0; --i) {
        // Graphs with a negative animation value keep their frame, since for them it is the
        // picture itself.
        if (GetParamValue(i, PARAM_KIND) == KIND_GRAPH && GetParamValue(i, PARAM_ANIM) >= 0) {
            SetParamValue(i, PARAM_FRAME, 0);
        }
    }
}

bool GUILevel::Holds(int item, int px, int py, bool anyKind) const {
    if (item < 0 || item >= m_itemCount) return false;
    // The current kind counts, so an area switched off is not hit; the forced-disabled flag is not
    // looked at here.
    if (!anyKind && GetParamValue(item, PARAM_KIND) != KIND_TOUCH_AREA) return false;
    int x = GetParamValue(item, PARAM_X), y = GetParamValue(item, PARAM_Y);
    // With x 10 and width 20 the points 10 to 30 are inside, so areas that touch share an edge.
    return x <= px && px <= x + GetParamValue(item, PARAM_W) && y <= py && py <= y + GetParamValue(item, PARAM_H);
}
