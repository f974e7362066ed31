// A frame of multiplayer records from the network: every record read must stay inside
// the frame, and what was read must write back within the largest entry size.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/net/NetworkUserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> frame(data, data + size);   // exact size: reads past it are caught
    NetworkUserData* db = NetworkUserData::DatabaseGameData();
    unsigned char const* cursor = frame.data();
    unsigned char const* end = frame.data() + frame.size();
    while (cursor < end) {
        NetworkData::Entry* entry = nullptr;
        unsigned char const* next = db->Deserialize(entry, cursor, end);
        if (next == nullptr) {
            if (entry != nullptr) __builtin_trap();
            break;
        }
        if (entry == nullptr || next <= cursor || next > end) __builtin_trap();
        unsigned char out[NetworkUserData::MAX_ENTRY_SIZE];
        unsigned char* written = db->Serialize(out, entry);
        if (written == nullptr || written - out > NetworkUserData::MAX_ENTRY_SIZE) __builtin_trap();
        NetworkData::Entry* clone = db->Clone(entry);
        db->Free(clone);
        db->Free(entry);
        cursor = next;
    }
    return 0;
}
