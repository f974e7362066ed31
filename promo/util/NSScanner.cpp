/*
 * Cuts fields out of the caller's text in place: a cut leaves the position on the separator,
 * scanString steps over it, and the length measured at construction still holds after zeroes are
 * written into the text.
 */
#include "promo/util/NSScanner.h"

#include <cstdlib>
#include <cstring>
#include <string>

NSScanner::NSScanner(char* text)
    : m_text(text), m_length(text != nullptr ? static_cast<uint32_t>(strlen(text)) : 0), m_position(0) {}

char* NSScanner::scanUpToCharactersFromSet(char stop, bool cut) {
    if (isAtEnd()) {
        return nullptr;
    }
    uint32_t const start = m_position;
    while (m_position < m_length && m_text[m_position] != stop) {
        ++m_position;
    }
    if (m_position > start && cut) {
        m_text[m_position] = 0;  // the stop character, or the text's own terminator
        return m_text + start;
    }
    return nullptr;
}

bool NSScanner::scanString(char*, bool) {
    if (!isAtEnd()) {
        ++m_position;
    }
    return false;
}

float NSScanner::scanFloat() {
    uint32_t const start = m_position;
    bool dot = false;
    while (m_position < m_length) {
        char const c = m_text[m_position];
        if (c == '.') {
            if (dot) {
                return 0.0f;  // left on the second '.'
            }
            dot = true;
        } else if (c < '0' || c > '9') {
            break;
        }
        ++m_position;
    }
    // The copy keeps atof inside the run: "12e3" gives 12 and leaves the position on 'e'. An empty
    // run gives 0.
    std::string const run(m_text + start, m_position - start);
    return static_cast<float>(atof(run.c_str()));
}
