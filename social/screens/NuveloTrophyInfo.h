#pragma once

namespace nuvelo {
class CGLImage;
}

// One trophy of a product as the web service lists it (requests 86 and 87). Lists are
// arrays made with new[] and freed with delete[] by their owner; each record owns its icon
// and texts.
struct TrophyInfo {
    TrophyInfo();
    ~TrophyInfo();
    TrophyInfo(TrophyInfo const&) = delete;
    TrophyInfo& operator=(TrophyInfo const&) = delete;

    int id;
    int score;               // the trophy's value
    nuvelo::CGLImage* icon;  // null until loaded
    char* name;
    char* desc;
    char* extra;             // the record's fifth field, kept as text
};

// A trophy list text: records cut at '|', each holding "id^name^description^value^extra".
// Records are read into 256 bytes and fields into 128 (longer ones are cut). Returns a new
// array of (number of '|' in the first length bytes) + 1 records and sets count to it; a
// null or empty text gives null and count 0.
TrophyInfo* processTrophyList(char const* text, int length, int& count);

// 1 when one of the first count records has the id, else 0.
int HasTheTrophy(TrophyInfo const* list, int count, int id);
