/*
 * Reads the number and type codes of a game's lobby parameters from a config file, then keeps one
 * serialized entry per parameter and joins the entries into a single block. The constructor fixes
 * the count and with it the size of the entry table. Values and search conditions share SetEntry
 * and differ only in where the code byte comes from, so setting an index again replaces whatever
 * it held. Packing reads the entries without using them up.
 */
#include "Online/CLobbyParameterAndQuery.h"

#include <cstring>

#include "Online/Porting.h"
#include "Online/SkarnConfigFile.h"
#include "platform/ProgramEntry.h"

namespace {
const int kTypeFieldSize = 10;   // nine digits and the terminator
const int kMaxText = 0xFFFF;     // what the entry's u16 length can count
}

CLobbyParameterAndQuery::CLobbyParameterAndQuery() : m_count(0), m_types(), m_entries(nullptr), m_lengths() {
    char path[4096];
    if (!GetConfigFilePath(path, sizeof(path), "oconf.bar") ||
        !SkarnReadConfigFile(path, VisitConfig, this, SkarnParameterConfigRules())) {
        SKN_DEBUG_OUT("[CLobbyParameterAndQuery] not found \n");
    }
    if (m_count > 0) {
        // The trailing parentheses zero the pointers, so deleting an entry that was never set does
        // nothing.
        m_entries = new char*[static_cast<size_t>(m_count)]();
    }
}

CLobbyParameterAndQuery::~CLobbyParameterAndQuery() {
    for (int i = 0; i < m_count && m_entries != nullptr; ++i) {
        delete[] m_entries[i];
    }
    delete[] m_entries;
}

void CLobbyParameterAndQuery::VisitConfig(void* context, const char* key, const char* value) {
    CLobbyParameterAndQuery* self = static_cast<CLobbyParameterAndQuery*>(context);
    if (strcmp(key, "GAME_PARAM_COUNT") == 0) {
        int count = SKN_API_ATOI(value);
        // The clamp keeps later loops inside the fixed arrays: "12" becomes 10 and "-1" becomes 0.
        self->m_count = count < 0 ? 0 : (count > kMaxParameters ? kMaxParameters : count);
    } else if (strcmp(key, "GAME_PARAM_TYPE") == 0) {
        // Runs over the count read so far, so the count line has to come before the type line.
        for (int i = 0; i < self->m_count; ++i) {
            char field[kTypeFieldSize];
            SKN_API_PARSE_DATA(value, field, sizeof(field), i, '|');
            self->m_types[i] = static_cast<unsigned char>(SKN_API_ATOI(field));
        }
    }
}

unsigned char CLobbyParameterAndQuery::GetTypeCode(int index) const {
    return index >= 0 && index < kMaxParameters ? m_types[index] : 0;
}

void CLobbyParameterAndQuery::SetEntry(int index, unsigned char code, char const* text) {
    if (index < 0 || index >= m_count || text == nullptr || m_entries == nullptr) {
        return;
    }
    size_t n = strlen(text);
    if (n > static_cast<size_t>(kMaxText)) {
        n = kMaxText;
    }
    delete[] m_entries[index];
    char* entry = new char[n + 4];
    entry[0] = static_cast<char>(index);
    entry[1] = static_cast<char>(code);
    // A text of 300 characters stores 1 and 44 here and gives an entry length of 304.
    entry[2] = static_cast<char>((n >> 8) & 0xFF);
    entry[3] = static_cast<char>(n & 0xFF);
    memcpy(entry + 4, text, n);
    m_entries[index] = entry;
    m_lengths[index] = static_cast<int>(n) + 4;
}

void CLobbyParameterAndQuery::SetParameterValue(int index, char const* text) {
    SetEntry(index, GetTypeCode(index), text);
}

void CLobbyParameterAndQuery::AddQueryCondition(int index, compareOptT op, char const* text) {
    SetEntry(index, op, text);
}

char* CLobbyParameterAndQuery::PackParameter(int& length) {
    length = 0;
    int sum = 0;
    int present = 0;
    for (int i = 0; i < m_count; ++i) {
        sum += m_lengths[i];
        present += m_lengths[i] > 0 ? 1 : 0;
    }
    // Even an empty text makes a four-byte entry, so a sum of zero means that nothing was set.
    if (sum == 0) {
        return nullptr;
    }
    char* block = new char[static_cast<size_t>(sum) + 1];
    block[0] = static_cast<char>(present);
    int at = 1;
    for (int i = 0; i < m_count; ++i) {
        if (m_lengths[i] > 0) {
            memcpy(block + at, m_entries[i], static_cast<size_t>(m_lengths[i]));
            at += m_lengths[i];
        }
    }
    length = 1 + sum;
    return block;
}
