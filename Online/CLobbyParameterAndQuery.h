#pragma once

// A lobby's numbered game parameters on the client: how many the game defines (at most
// kMaxParameters) and the type code of each, from "oconf.bar" (GAME_PARAM_COUNT, then
// GAME_PARAM_TYPE as "1|2|..."), and one entry per parameter holding a value or a search
// condition. Entries are heap copies owned by the set; PackParameter hands out a new block.
//
// Entry: u8 index, u8 type code (value) or operator (condition), u16 text length (most
// significant byte first), the text. Block: u8 number of entries, the entries in index order.
typedef unsigned char compareOptT;

class CLobbyParameterAndQuery {
public:
    static const int kMaxParameters = 10;

    CLobbyParameterAndQuery();
    virtual ~CLobbyParameterAndQuery();
    CLobbyParameterAndQuery(CLobbyParameterAndQuery const&) = delete;
    CLobbyParameterAndQuery& operator=(CLobbyParameterAndQuery const&) = delete;

    // An index outside 0..count-1 or a null text leaves the set unchanged.
    virtual void SetParameterValue(int index, char const* text);
    virtual void AddQueryCondition(int index, compareOptT op, char const* text);
    // The block (new[], the caller's), or null with length 0 when no parameter has an entry.
    virtual char* PackParameter(int& length);

    int GetParameterCount() const { return m_count; }
    unsigned char GetTypeCode(int index) const;

private:
    static void VisitConfig(void* context, const char* key, const char* value);
    void SetEntry(int index, unsigned char code, char const* text);

    int m_count;
    unsigned char m_types[kMaxParameters];
    char** m_entries;
    int m_lengths[kMaxParameters];
};
