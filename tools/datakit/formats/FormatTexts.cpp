/*
 * Lists the texts used as formats and scans a text for its conversions, either to test for a
 * single one or to spell them all out. Both scans step over the character after a '%', so the
 * second sign of "%%" never starts a conversion.
 */
#include "tools/datakit/formats/FormatTexts.h"

namespace datakit {

const FormatText kFormatTexts[5] = {{1438, 'S'}, {1639, 'S'}, {1673, 'd'}, {1679, 'S'}, {1682, 'S'}};

bool HasOneConversion(std::string const& text, char conversion) {
    int found = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 >= text.size()) return false;  // a lone '%' at the end
        // The character right after '%' is taken as the conversion, so "%5d" is read as '5' and
        // fails for 'd'.
        char const next = text[++i];
        if (next == '%') continue;
        bool const same = conversion == 'S' ? (next == 'S' || next == 's') : next == conversion;
        if (!same) return false;
        ++found;
    }
    return found == 1;
}

std::string ConversionsOf(std::string const& text) {
    std::string found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 >= text.size()) {
            found.push_back('?');
            break;
        }
        char const next = text[++i];
        if (next != '%') found.push_back(next);
    }
    return found;
}

const NvlFormatText kNvlFormatTexts[8] = {{24, "d"},  {30, "s"},  {160, "s"},  {162, "d"},
                                          {172, "s"}, {196, "ss"}, {197, "ss"}, {202, "s"}};

}  // namespace datakit
