/*
 * Turns a trophy reply into an array of records and looks trophies up in it by id. The text is
 * copied, its '|' are counted to size the array, then one pass cuts out each record and splits it
 * at '^'. Records keep their own copies of the texts, so the reply need not outlive the call.
 */
#include "social/screens/NuveloTrophyInfo.h"

#include <cstring>

#include "social/Online/NuveloPorting.h"
#include "social/gfx/NuveloImage.h"

namespace {
const int kRecordSize = 256;
const int kFieldSize = 128;
enum { kFieldId, kFieldName, kFieldDesc, kFieldScore, kFieldExtra };

char* CopyText(char const* text) {
    size_t length = strlen(text);
    char* copy = new char[length + 1];
    memcpy(copy, text, length + 1);
    return copy;
}
}  // namespace

TrophyInfo::TrophyInfo() : id(0), score(0), icon(nullptr), name(nullptr), desc(nullptr), extra(nullptr) {}

// Runs for each record when a list is freed with delete[]; an icon still null needs no check, as
// deleting null does nothing.
TrophyInfo::~TrophyInfo() {
    delete icon;
    delete[] name;
    delete[] desc;
    delete[] extra;
}

TrophyInfo* processTrophyList(char const* text, int length, int& count) {
    count = 0;
    if (text == nullptr || length <= 0) {
        return nullptr;
    }
    // The reply's bytes as one terminated text: nothing past length is read.
    char* copy = new char[static_cast<size_t>(length) + 1];
    memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    int records = 1;
    // Counts over all length bytes, even past a NUL. "1^A|" gives two records, the second one
    // empty.
    for (int i = 0; i < length; ++i) {
        if (copy[i] == '|') {
            ++records;
        }
    }
    TrophyInfo* list = new TrophyInfo[static_cast<size_t>(records)];
    // Record k is the text between the k-th and (k+1)-th '|' (or up to the first NUL,
    // after which every record is empty).
    char const* p = copy;
    bool ended = false;
    for (int k = 0; k < records; ++k) {
        char record[kRecordSize] = {};
        if (!ended) {
            char const* end = p;
            while (*end != '\0' && *end != '|') {
                ++end;
            }
            size_t n = static_cast<size_t>(end - p);
            // At most 255 bytes are copied, so the last zero of record stays as terminator. p
            // moves on by end, not by n: a 300-character record loses 45 characters and the next
            // one still starts after its '|'.
            memcpy(record, p, n < kRecordSize - 1 ? n : kRecordSize - 1);
            if (*end == '|') {
                p = end + 1;
            } else {
                ended = true;
            }
        }
        char field[kFieldSize];
        TrophyInfo& trophy = list[k];
        nuvelo::SKN_API_PARSE_DATA(record, field, kFieldSize, kFieldId, '^');
        trophy.id = nuvelo::SKN_API_ATOI(field);
        nuvelo::SKN_API_PARSE_DATA(record, field, kFieldSize, kFieldName, '^');
        trophy.name = CopyText(field);
        nuvelo::SKN_API_PARSE_DATA(record, field, kFieldSize, kFieldDesc, '^');
        trophy.desc = CopyText(field);
        nuvelo::SKN_API_PARSE_DATA(record, field, kFieldSize, kFieldScore, '^');
        trophy.score = nuvelo::SKN_API_ATOI(field);
        nuvelo::SKN_API_PARSE_DATA(record, field, kFieldSize, kFieldExtra, '^');
        trophy.extra = CopyText(field);
    }
    delete[] copy;
    count = records;
    return list;
}

// A null list, as processTrophyList gives for an empty text, holds no trophy whatever count says.
int HasTheTrophy(TrophyInfo const* list, int count, int id) {
    if (list == nullptr) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (list[i].id == id) {
            return 1;
        }
    }
    return 0;
}
