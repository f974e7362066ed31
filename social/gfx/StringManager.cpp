/*
 * Loads each language's texts as one block of zero-terminated strings with a table of offsets into
 * it, and hands out pointers into that block by string id. Loading a slot empties it first, and
 * getString checks its bounds on every call, falling back to a question mark. A pointer it returns
 * from a slot stays valid only until that slot is loaded again or the manager is destroyed. The
 * two Base64 helpers at the end do not use the tables; they share one opening step that handles
 * null and empty input.
 */
#include "social/gfx/StringManager.h"

#include <cstring>
#include <new>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloStream.h"

namespace nuvelo {

namespace {
char const kUnknown[] = "?";
// Slots 0 and 1 have the same code, so both read the same records, each into its own copy.
char const* const kCodes[kNuveloLanguageSlots] = {"EN", "EN", "DE", "FR", "IT", "SP"};
}

StringManager::StringManager() : m_count(0) {
    for (int i = 0; i < kNuveloLanguageSlots; ++i) {
        m_offsets[i] = nullptr;
        m_texts[i] = nullptr;
        m_offsetCounts[i] = 0;
        m_textLengths[i] = 0;
    }
}

StringManager::~StringManager() {
    for (int i = 0; i < kNuveloLanguageSlots; ++i) {
        Clear(i);
    }
}

char const* StringManager::CodeOf(int language) {
    return (language >= 0 && language < kNuveloLanguageSlots) ? kCodes[language] : nullptr;
}

void StringManager::Clear(int language) {
    delete[] m_offsets[language];
    delete[] m_texts[language];
    m_offsets[language] = nullptr;
    m_texts[language] = nullptr;
    m_offsetCounts[language] = 0;
    m_textLengths[language] = 0;
}

int StringManager::load() {
    for (int i = 0; i < kNuveloLanguageSlots; ++i) {
        load(i);
    }
    return 0;
}

int StringManager::load(int language) {
    char const* code = CodeOf(language);
    if (code == nullptr) {
        return 0;
    }
    // This frees the old tables and, should an allocation below fail, leaves the slot's text
    // pointer null, which getString answers with a question mark.
    Clear(language);
    char name[16];
    strcpy(name, code);
    strcat(name, ".off");
    {
        CNuveloMemoryStream offsets(name);
        int length = offsets.GetLength();
        unsigned char const* bytes = offsets.GetBuffer();
        // The count is read as a signed number: the bytes FF FF give -1, which becomes 0 below.
        int count = length >= 2 ? static_cast<int16_t>(bytes[0] | (bytes[1] << 8)) : 0;
        // A negative count holds nothing; a count beyond the record holds what is there.
        if (count < 0) {
            count = 0;
        }
        // A record of 7 bytes has room for (7 - 2) / 2 = 2 offsets, so a count of 5 is cut to 2.
        // For an empty record the right side is -1, and the inner test then keeps the count at 0.
        if (count > (length - 2) / 2) {
            count = length >= 2 ? (length - 2) / 2 : 0;
        }
        m_count = count;
        m_offsets[language] = new (std::nothrow) uint16_t[count > 0 ? count : 1]();
        if (m_offsets[language] == nullptr) {
            return -3;
        }
        for (int i = 0; i < count; ++i) {
            m_offsets[language][i] = static_cast<uint16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        }
        m_offsetCounts[language] = count;
    }
    strcpy(name, code);
    strcat(name, ".bin");
    CNuveloMemoryStream texts(name);
    int length = texts.GetLength();
    // One zero byte more than the record, so the last text always ends.
    char* block = new (std::nothrow) char[static_cast<size_t>(length) + 1]();
    if (block == nullptr) {
        return -4;
    }
    texts.Read(block, length);
    // A '|' byte cannot be part of a longer UTF-8 character, and replacing one byte by one leaves
    // the offsets correct.
    for (int i = 0; i < length; ++i) {
        if (block[i] == '|') {
            block[i] = '\n';
        }
    }
    m_texts[language] = block;
    m_textLengths[language] = length;
    return 0;
}

char const* StringManager::getString(int id, int language) {
    if (id < 0 || id >= kNuveloStringCount) {
        return kUnknown;
    }
    if (language == -1) {
        language = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetLanguage() : 0;
    }
    if (language < 0 || language >= kNuveloLanguageSlots || m_texts[language] == nullptr) {
        return kUnknown;
    }
    int start = 0;
    // Text 0 starts the block and has no table entry, so id 5 uses entry 4.
    if (id > 0) {
        if (id - 1 >= m_offsetCounts[language]) {
            return kUnknown;
        }
        start = m_offsets[language][id - 1];
    }
    // An offset at or past the end of the record holds no text; in a slot whose text record was
    // empty this refuses every id.
    if (start >= m_textLengths[language]) {
        return kUnknown;
    }
    return m_texts[language] + start;
}

char const* GetString(int id, int language) {
    StringManager* strings = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetStringManager() : nullptr;
    return strings != nullptr ? strings->getString(id, language) : kUnknown;
}

}  // namespace nuvelo

namespace {
char const kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;  // anything else, '=' included, counts as 0
}

// Common start of both helpers: false when the call is answered already.
bool Begin(char const* input, int length, char*& output, int& outputLength) {
    // The old output is freed before the input is looked at, so the input must not lie inside it,
    // and output must be null or a new[] block on entry.
    delete[] output;
    output = nullptr;
    if (input == nullptr || length < 0) {
        outputLength = -1;
        return false;
    }
    if (length == 0) {
        output = new char[1]();
        outputLength = 0;
        return false;
    }
    return true;
}
}

void base64_encode(char const* input, int length, char*& output, int& outputLength) {
    if (!Begin(input, length, output, outputLength)) {
        return;
    }
    unsigned char const* in = reinterpret_cast<unsigned char const*>(input);
    int groups = (length + 2) / 3;
    outputLength = 4 * groups;
    output = new char[static_cast<size_t>(outputLength) + 1]();
    char* out = output;
    // Each three bytes become four characters, and missing bytes at the end become '='. The two
    // bytes of "Hi" give "SGk=".
    for (int i = 0; i < length; i += 3) {
        int left = length - i;
        uint32_t v = static_cast<uint32_t>(in[i]) << 16;
        if (left > 1) v |= static_cast<uint32_t>(in[i + 1]) << 8;
        if (left > 2) v |= in[i + 2];
        *out++ = kBase64[(v >> 18) & 63];
        *out++ = kBase64[(v >> 12) & 63];
        *out++ = left > 1 ? kBase64[(v >> 6) & 63] : '=';
        *out++ = left > 2 ? kBase64[v & 63] : '=';
    }
}

void base64_decode(char const* input, int length, char*& output, int& outputLength) {
    if (!Begin(input, length, output, outputLength)) {
        return;
    }
    int pad = 0;
    if (input[length - 1] == '=') ++pad;
    if (length >= 2 && input[length - 2] == '=') ++pad;
    // Eight characters ending in "==" give 6 - 2 = 4 bytes. The wider type keeps 3 * length from
    // overflowing an int.
    long long size = 3LL * length / 4 - pad;
    if (size < 0) {
        size = 0;
    }
    outputLength = static_cast<int>(size);
    output = new char[size > 0 ? static_cast<size_t>(size) : 1]();
    int written = 0;
    // Whole groups of four only: an unfinished group at the end is not decoded.
    for (int i = 0; i + 4 <= length && written < outputLength; i += 4) {
        uint32_t v = (static_cast<uint32_t>(Base64Value(input[i])) << 18) |
                     (static_cast<uint32_t>(Base64Value(input[i + 1])) << 12) |
                     (static_cast<uint32_t>(Base64Value(input[i + 2])) << 6) |
                     static_cast<uint32_t>(Base64Value(input[i + 3]));
        unsigned char bytes[3] = {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v)};
        for (int k = 0; k < 3 && written < outputLength; ++k) {
            output[written++] = static_cast<char>(bytes[k]);
        }
    }
}
