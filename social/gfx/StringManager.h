#pragma once
#include <cstdint>

// The overlay's texts by string id (0..245) and language slot (0..5: EN, EN, DE, FR, IT, SP),
// loaded from the records "<code>.off" (16-bit count, then 16-bit offsets of texts 1..n) and
// "<code>.bin" (zero-terminated UTF-8 texts, '|' for a line break) found by name.
namespace nuvelo {

const int kNuveloStringCount = 246;
const int kNuveloLanguageSlots = 6;

class StringManager {
public:
    StringManager();
    ~StringManager();

    int load();                 // all six slots; 0
    int load(int language);     // 0; -3 / -4 when the offset table / text block cannot be allocated
    // The text, or "?" for an id outside 0..244, a language outside -1..5 (-1: the overlay's
    // current language) and an id the slot's tables do not hold.
    char const* getString(int id, int language);

    static char const* CodeOf(int language);  // the slot's pack code; null outside 0..5

private:
    void Clear(int language);

    int m_count;
    uint16_t* m_offsets[kNuveloLanguageSlots];
    char* m_texts[kNuveloLanguageSlots];
    int m_offsetCounts[kNuveloLanguageSlots];
    int m_textLengths[kNuveloLanguageSlots];    // without the zero added after the record
};

// getString of the current overlay object's tables; "?" without one.
char const* GetString(int id, int language);

}  // namespace nuvelo

// Base64 (standard alphabet, '=' padding, no line breaks). A null input gives a null output
// and length -1; otherwise the output (freed first when not null) becomes a new block the
// caller frees with delete[]: encoded text and a zero byte, or the decoded bytes (a single
// zero byte when there are none).
void base64_encode(char const* input, int length, char*& output, int& outputLength);
void base64_decode(char const* input, int length, char*& output, int& outputLength);
