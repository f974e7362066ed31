/*
 * Builds lobby messages as plain bytes in two stages. Callers first describe a message as a list
 * of Field values, then Body encodes them in order and Frame puts the header and length prefix in
 * front. Reply adds a result code ahead of the fields, and the list functions flatten entries into
 * fields that can be passed on to Reply or Frame. Counts and lengths can be overridden without
 * changing the data that follows.
 */
#include "tools/datakit/formats/LobbyWriter.h"

namespace datakit {
namespace lobby {

namespace {
// Writes the lowest `bytes` bytes of the value, highest first: 0x0102 with 2 gives 01 02. Bits
// above that width are dropped.
void PutBig(Bytes& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(Bytes& out, std::string const& text) {
    out.insert(out.end(), text.begin(), text.end());
}
}

Field Byte(int value) { return {Field::Byte, value, ""}; }
Field Short(int value) { return {Field::Short, value, ""}; }
Field Int(int32_t value) { return {Field::Int, value, ""}; }
Field Str(std::string const& text) { return {Field::Str16, 0, text}; }
Field Blob(std::string const& data) { return {Field::Blob, 0, data}; }
Field Raw(std::string const& bytes) { return {Field::Raw, 0, bytes}; }

Bytes Body(Fields const& fields) {
    Bytes out;
    for (auto const& f : fields) {
        switch (f.kind) {
        case Field::Byte: out.push_back(static_cast<uint8_t>(f.number)); break;
        case Field::Short: PutBig(out, static_cast<uint32_t>(f.number), 2); break;
        case Field::Int: PutBig(out, static_cast<uint32_t>(f.number), 4); break;
        // Both kinds share one encoding, a 16-bit byte count and the bytes without a terminator:
        // "ab" becomes 00 02 61 62.
        case Field::Str16:
        case Field::Blob:
            PutBig(out, static_cast<uint32_t>(f.text.size()), 2);
            PutText(out, f.text);
            break;
        case Field::Raw: PutText(out, f.text); break;
        }
    }
    return out;
}

Bytes Frame(int32_t id, Fields const& fields, int length) {
    Bytes body = {1, 2};
    PutBig(body, static_cast<uint32_t>(id), 4);
    Bytes rest = Body(fields);
    body.insert(body.end(), rest.begin(), rest.end());
    Bytes out;
    // The prefix does not count its own two bytes. A frame without fields has a body of 2 + 4
    // bytes, so it starts with 00 06.
    PutBig(out, static_cast<uint32_t>(length >= 0 ? length : static_cast<int>(body.size())), 2);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Reply(int32_t id, int32_t result, Fields const& fields) {
    Fields all = {Int(result)};
    all.insert(all.end(), fields.begin(), fields.end());
    return Frame(id, all);
}

// The text length takes two bytes here but the index and code one each, so larger values of those
// keep just their low byte.
Bytes ParameterEntry(int index, int code, std::string const& text) {
    Bytes out = {static_cast<uint8_t>(index), static_cast<uint8_t>(code)};
    PutBig(out, static_cast<uint32_t>(text.size()), 2);
    PutText(out, text);
    return out;
}

Bytes ParameterBlock(std::vector<Bytes> const& entries) {
    Bytes out = {static_cast<uint8_t>(entries.size())};
    for (auto const& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

Fields LobbyListFields(std::vector<LobbyEntry> const& lobbies, bool withGameParams, int count) {
    // An explicit count changes this number alone; the entries given are still all written.
    Fields out = {Int(count >= 0 ? count : static_cast<int32_t>(lobbies.size()))};
    for (auto const& l : lobbies) {
        Fields entry = {Int(l.id),   Str(l.name),      Str(l.second), Byte(l.a), Byte(l.b),
                        Byte(l.c),   Byte(l.d),        Int(l.members), Int(l.last)};
        // The blob goes last in its entry, so the fields before it keep the same order in both
        // list forms.
        if (withGameParams) entry.push_back(Blob(l.gameParams));
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

Fields MemberFields(MemberEntry const& m) {
    return {Str(m.name), Str(m.tag), Byte(m.status), Str(m.userParam)};
}

Fields MemberListFields(std::vector<MemberEntry> const& members, int count) {
    Fields out = {Int(count >= 0 ? count : static_cast<int32_t>(members.size()))};
    for (auto const& m : members) {
        Fields entry = MemberFields(m);
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

}
}
