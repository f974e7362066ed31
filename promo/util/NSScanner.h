#pragma once
#include <cstdint>

// A forward scanner over lists of key, colon, value, semicolon. It does not own the text
// and writes zero bytes into it where it cuts a field off. No allocation.
class NSScanner {
public:
    explicit NSScanner(char* text);

    bool isAtEnd() const { return m_position >= m_length; }
    // Moves to the next stop character (or the end). With cut set and at least one
    // character passed, zeroes the stop character and returns the field; otherwise null.
    char* scanUpToCharactersFromSet(char stop, bool cut);
    // Steps over one separator character; the arguments are not compared. Returns false.
    bool scanString(char* text, bool flag);
    // The run of digits and '.' at the position; a second '.' ends it with 0.
    float scanFloat();
    int scanInteger() { return 0; }

    uint32_t position() const { return m_position; }

private:
    char* m_text;
    uint32_t m_length;
    uint32_t m_position;
};
