#pragma once

// The multiplayer record header and the abstract record factory.
//
// Every record begins with an Entry: a time stamp (never on the wire), an id and a type
// code. The factory walks a zero-terminated string of one-byte header codes to write and
// read the header: 1 the type (reading it creates the record through Create), 2 the time
// (s32), 3 the id (u16); any other code stops the walk and is left for the derived class
// (the game's factory uses code 4 for the record body). All fields are little-endian.
class NetworkData {
public:
    enum {
        CODE_END = 0,
        CODE_TYPE = 1,
        CODE_TIME = 2,
        CODE_ID = 3,
        CODE_BODY = 4,
    };

    struct Entry {
        explicit Entry(unsigned char entryType) : type(entryType) {}
        int time;               // msec; stamped by the frame builder, not sent
        unsigned short id;      // player, slot or confirmation the record is about
        unsigned char type;     // record type code
    };

    explicit NetworkData(unsigned char const* codes);

    virtual Entry* Create(int type) = 0;
    virtual void Free(Entry* entry) = 0;
    virtual void Copy(Entry* to, Entry const* from) = 0;

    // Writes the header fields named by the codes from `codes` on; leaves `codes` on the
    // first code it does not handle. Returns the position after the last byte written,
    // `out` itself when nothing was written, null for a missing entry or code string.
    virtual unsigned char* Serialize(unsigned char* out, Entry const* entry, unsigned char const*& codes);

    // Reads the header fields from `in`, never past `end`. Code 1 creates `entry`. Returns
    // the position after the bytes read; null for a missing input, a type Create refuses
    // or a header cut short by `end` (then `entry` is freed and null).
    virtual unsigned char const* Deserialize(Entry*& entry, unsigned char const* in, unsigned char const* end,
                                             unsigned char const*& codes);

    unsigned char const* Codes() const { return m_codes; }

protected:
    virtual ~NetworkData() {}

    unsigned char m_codes[8];
};
