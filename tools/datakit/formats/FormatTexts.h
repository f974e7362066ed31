#pragma once
#include <string>

namespace datakit {

// The texts of the string pack that the program uses as formats, with the one conversion
// each must hold ('S' a text, 'd' a number). A table text that holds another number or kind
// of conversions fails the check with a message naming the id.
struct FormatText {
    int id;
    char conversion;
};
extern const FormatText kFormatTexts[5];
// True when text has exactly one conversion of the kind ("%%" is not one).
bool HasOneConversion(std::string const& text, char conversion);

// The conversions of a format text in order, one letter each ("%s and %d" gives "sd"; "%%"
// is none; a lone '%' at the end gives '?').
std::string ConversionsOf(std::string const& text);

// The social overlay's texts that its code uses as formats, with their conversions in order
// ("ss": two texts).
struct NvlFormatText {
    int id;
    char const* conversions;
};
extern const NvlFormatText kNvlFormatTexts[8];

}  // namespace datakit
