/*
 * Carries NetworkData entries to bytes and back, and names between ASCII and 16-bit units.
 * WriteEntry and ReadEntry work through the one object that DatabaseGameData returns, so an entry
 * from ReadEntry has to go back to that object, which Owned does at the end of its scope.
 */
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "game/net/NetworkUserData.h"
#include "tools/datakit/formats/NetWriter.h"

namespace nettest {

typedef datakit::Bytes Bytes;

inline Bytes WriteEntry(NetworkData::Entry const* entry) {
    unsigned char buffer[NetworkUserData::MAX_ENTRY_SIZE + 16];
    unsigned char* end = NetworkUserData::DatabaseGameData()->Serialize(buffer, entry);
    return end == nullptr ? Bytes() : Bytes(buffer, end);
}

// Reads one entry; `consumed` is the bytes stepped over, -1 when nothing was read.
inline NetworkData::Entry* ReadEntry(Bytes const& bytes, int* consumed = nullptr) {
    NetworkData::Entry* entry = nullptr;
    unsigned char const* begin = bytes.data();
    unsigned char const* next = NetworkUserData::DatabaseGameData()->Deserialize(entry, begin, begin + bytes.size());
    if (consumed != nullptr) {
        *consumed = next == nullptr ? -1 : static_cast<int>(next - begin);
    }
    return entry;
}

// Clears the whole field first, so a short name is zero-padded. A name of NAME_UNITS or more
// characters is cut and has no terminator, so NameOf also stops at the bound.
inline void SetName(unsigned short* units, std::string const& ascii) {
    memset(units, 0, sizeof(unsigned short) * NetworkUserData::NAME_UNITS);
    for (size_t i = 0; i < ascii.size() && i < NetworkUserData::NAME_UNITS; ++i) {
        // The unsigned char step keeps bytes above 0x7F from being sign-extended.
        units[i] = static_cast<unsigned char>(ascii[i]);
    }
}

inline std::string NameOf(unsigned short const* units) {
    std::string text;
    for (int i = 0; i < NetworkUserData::NAME_UNITS && units[i] != 0; ++i) {
        text.push_back(static_cast<char>(units[i]));
    }
    return text;
}

template <typename T>
struct Owned {
    explicit Owned(NetworkData::Entry* e) : entry(static_cast<T*>(e)) {}
    ~Owned() { NetworkUserData::DatabaseGameData()->Free(entry); }
    T* operator->() const { return entry; }
    T* get() const { return entry; }
    T* entry;
};

}
