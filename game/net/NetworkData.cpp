/*
 * Walks a zero-terminated string of header codes to write a record's header or read it back. Both
 * walks advance the caller's code pointer, so a derived class can carry on from the code at which
 * the walk stopped.
 */
#include "game/net/NetworkData.h"

#include <cstring>

#include "game/net/NetworkUtils.h"

NetworkData::NetworkData(unsigned char const* codes) {
    memset(m_codes, 0, sizeof(m_codes));
    if (codes != nullptr) {
        // Copies at most seven codes, so the eighth byte stays zero and ends the walks.
        for (size_t i = 0; i + 1 < sizeof(m_codes) && codes[i] != CODE_END; ++i) {
            m_codes[i] = codes[i];
        }
    }
}

unsigned char* NetworkData::Serialize(unsigned char* out, Entry const* entry, unsigned char const*& codes) {
    if (entry == nullptr || codes == nullptr || out == nullptr) {
        return nullptr;
    }
    for (;; ++codes) {
        switch (*codes) {
        case CODE_TYPE:
            out = NetworkUtils::StreamFrom_u8(out, entry->type);
            break;
        case CODE_TIME:
            out = NetworkUtils::StreamFrom_s32(out, entry->time);
            break;
        case CODE_ID:
            out = NetworkUtils::StreamFrom_u16(out, entry->id);
            break;
        default:
            return out;
        }
    }
}

unsigned char const* NetworkData::Deserialize(Entry*& entry, unsigned char const* in, unsigned char const* end,
                                              unsigned char const*& codes) {
    if (in == nullptr || codes == nullptr || end == nullptr || end < in) {
        return nullptr;
    }
    for (;; ++codes) {
        int code = *codes;
        // Zero means a code not handled here, which ends the walk before any bytes are checked.
        size_t need = code == CODE_TYPE ? 1 : code == CODE_TIME ? 4 : code == CODE_ID ? 2 : 0;
        if (need == 0) {
            return in;
        }
        // Time and id need a record to write into. With codes 1, 3 and two input bytes, the type
        // creates the record, then the id finds one byte left and the record is freed.
        if (static_cast<size_t>(end - in) < need || (code != CODE_TYPE && entry == nullptr)) {
            if (entry != nullptr) {
                Free(entry);
                entry = nullptr;
            }
            return nullptr;
        }
        if (code == CODE_TYPE) {
            entry = Create(NetworkUtils::StreamTo_u8(in));
            if (entry == nullptr) {
                return nullptr;
            }
        } else if (code == CODE_TIME) {
            entry->time = NetworkUtils::StreamTo_s32(in);
        } else {
            entry->id = NetworkUtils::StreamTo_u16(in);
        }
        in += need;
    }
}
