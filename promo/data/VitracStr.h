#pragma once
#include <cstdint>

// One row of the catalogue's language table: the code, the "strings.bar" entry holding the
// language's texts (its offsets follow in the next entry), the longest text length in
// units and the size of the offsets entry in bytes.
struct LANG_INFO {
    char const* code;
    int textsEntry;
    int textUnits;
    int offsetsEntryBytes;
};

// The catalogue's user-interface texts of one language from "strings.bar" (in the save
// folder), handed out by id as wide texts (one UTF-16 code unit per unit). The buffers
// are allocated once (AllocStringBuffers) and live until Free(). Ids outside 0 .. M and
// texts past the loaded units read as the empty text. Frame thread only.
class VitracStr {
public:
    static int const kLanguageCount = 6;
    static int const kOffsetEntries = 1075;
    static int const kExtraUnits = 1048576;
    static LANG_INFO const LANG_INFO_TABLE[kLanguageCount];
    static char const* const LANG_ORDER[kLanguageCount];

    static wchar_t* _StrMgr_Packs;     // the texts, each ended by a 0 unit
    static uint32_t* _StrMgr_Offsets;  // entry k: unit index of the text with id k + 1
    static int _StrMgr_Capacity;       // units of _StrMgr_Packs
    static int _StrMgr_Units;          // units loaded
    static int _StrMgr_Count;          // M: the largest id of the language

    ~VitracStr() { Free(); }

    static void AllocStringBuffers();
    static void InitMemory(int units, int offsets);
    // Loads a language index; a missing or bad pack leaves no texts. Returns 1.
    static int LoadTexts(int language);
    static wchar_t* GetNSStringT(int id);
    static char* GetNSString(int id);  // low byte of each unit; caller frees with delete[]
    static char* GetNSStringFromACHAR(wchar_t const* text);
    static char const* currentLanguageAsString(int language);  // "" outside the table
    static void GetFileName(char const* name, char* dst);      // dst holds 1,024 bytes
    static void Free();

private:
    static void ConvertOffsets(unsigned char const* entry, int bytes);
};

wchar_t* Txt(int id);
