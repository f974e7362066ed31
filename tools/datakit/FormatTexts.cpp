/*
 * Checks that a text holds exactly one conversion of the wanted kind, and pairs numbers with
 * conversion letters.
 */
#include "tools/datakit/FormatTexts.h"

namespace datakit {

const FormatText kFormatTexts[5] = {{1438, 'S'}, {1639, 'S'}, {1673, 'd'}, {1679, 'S'}, {1682, 'S'}};

bool HasOneConversion(std::string const& text, char conversion) {
    int found = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 >= text.size()) return false;  // a lone '%' at the end
        // Advancing i consumes "%%" whole, so "5%% %d" counts one conversion, while "%2d" fails on
        // the '2'.
        char const next = text[++i];
        if (next == '%') continue;
        bool const same = conversion == 'S' ? (next == 'S' || next == 's') : next == conversion;
        if (!same) return false;
        ++found;
    }
    return found == 1;
}

}  // namespace datakit
