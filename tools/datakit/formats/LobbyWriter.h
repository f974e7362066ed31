#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the lobby's TCP messages, independent of the client's code: a frame is a u16
// byte count (most significant first) of what follows, 0x01, 0x02, an i32 message id, then
// the fields. Integers big-endian; str16 and blob carry a 16-bit length before their bytes.
// Fields are written exactly as given, so tests can also build malformed frames.
namespace datakit {
namespace lobby {

struct Field {
    enum Kind { Byte, Short, Int, Str16, Blob, Raw } kind;
    int32_t number;
    std::string text;
};

Field Byte(int value);
Field Short(int value);
Field Int(int32_t value);
Field Str(std::string const& text);    // an empty text is written as length 0
Field Blob(std::string const& data);
Field Raw(std::string const& bytes);   // the bytes alone

typedef std::vector<Field> Fields;

// The fields' bytes, without prefix or header.
Bytes Body(Fields const& fields);
// A whole frame; `length` overrides the prefix when not negative.
Bytes Frame(int32_t id, Fields const& fields, int length = -1);
// A reply frame: the result code first, then the fields.
Bytes Reply(int32_t id, int32_t result, Fields const& fields = {});

// One entry of a game-parameter block: index, type code or operator, u16 length, text.
Bytes ParameterEntry(int index, int code, std::string const& text);
// u8 entry count, then the entries.
Bytes ParameterBlock(std::vector<Bytes> const& entries);

struct LobbyEntry {
    int32_t id;
    std::string name;
    std::string second;
    uint8_t a, b, c, d;
    int32_t members;
    int32_t last;
    std::string gameParams;   // written only in the lists with game parameters
};

struct MemberEntry {
    std::string name;
    std::string tag;
    uint8_t status;
    std::string userParam;
};

// The count (the number of entries unless given) and the entries of a list reply.
Fields LobbyListFields(std::vector<LobbyEntry> const& lobbies, bool withGameParams, int count = -1);
// The count and the entries of a join or rejoin reply.
Fields MemberListFields(std::vector<MemberEntry> const& members, int count = -1);
// One member as pushes 17, 18 and 47 carry it.
Fields MemberFields(MemberEntry const& member);

}
}
