/*
 * Loads the user-interface texts of one language from a resource pack into a shared buffer and
 * hands out pointers into it by id. AllocStringBuffers has to run before LoadTexts, which fills
 * the texts and then lets ConvertOffsets turn the stored byte offsets into the unit indexes
 * GetNSStringT looks up. The state is static, so loading another language overwrites the texts
 * behind pointers handed out earlier, and Free leaves those pointers dangling.
 */
#include "promo/data/VitracStr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "promo/cVitra.h"
#include "promo/io/VitraResLib.h"
#include "promo/util/VitraNew.h"

// The row number is the language index, in the same order as LANG_ORDER. At most 104 bytes of an
// offsets entry are used: 2 for the count and 51 offsets of 2 bytes, so ids run from 0 to 51.
LANG_INFO const VitracStr::LANG_INFO_TABLE[kLanguageCount] = {
    {"EN", 0, 1596, 104}, {"JP", 2, 1096, 104}, {"DE", 4, 2074, 104},
    {"FR", 6, 1988, 104}, {"IT", 8, 1828, 104}, {"SP", 10, 2066, 104},
};
char const* const VitracStr::LANG_ORDER[kLanguageCount] = {"EN", "JP", "DE", "FR", "IT", "SP"};

wchar_t* VitracStr::_StrMgr_Packs = nullptr;
uint32_t* VitracStr::_StrMgr_Offsets = nullptr;
int VitracStr::_StrMgr_Capacity = 0;
int VitracStr::_StrMgr_Units = 0;
int VitracStr::_StrMgr_Count = 0;

namespace {
wchar_t s_emptyText[1] = {0};
std::size_t const kPathSize = 1024;
}

void VitracStr::AllocStringBuffers() {
    int longest = 0;
    for (LANG_INFO const& row : LANG_INFO_TABLE) {
        if (row.textUnits > longest) longest = row.textUnits;
    }
    InitMemory(longest + kExtraUnits, kOffsetEntries);
}

void VitracStr::InitMemory(int units, int offsets) {
    Free();
    if (units < 1) units = 1;
    if (offsets < 1) offsets = 1;
    _StrMgr_Packs = new (VITRA_TAG) wchar_t[units];
    _StrMgr_Offsets = new (VITRA_TAG) uint32_t[offsets];
    _StrMgr_Capacity = units;
}

int VitracStr::LoadTexts(int language) {
    // Cleared before the first check, so a failure below makes lookups return the empty text and
    // not the previous language.
    _StrMgr_Units = 0;
    _StrMgr_Count = 0;
    if (language < 0 || language >= kLanguageCount || _StrMgr_Packs == nullptr) return 1;
    LANG_INFO const& row = LANG_INFO_TABLE[language];
    char path[kPathSize];
    GetFileName("strings.bar", path);
    VitraResLib* lib = path[0] != 0 ? VitraResLib::Open(path, -1, 0, false) : nullptr;
    if (lib == nullptr) {
        printf("strings.bar: cannot open %s\n", path);
        return 1;
    }
    char* texts = nullptr;
    char* offsets = nullptr;
    uint32_t const textBytes = lib->GetFileSize(row.textsEntry);
    uint32_t const offsetBytes = lib->GetFileSize(row.textsEntry + 1);
    int const units = static_cast<int>(textBytes / 2);
    // One unit stays free for the closing 0. The buffer is not touched until both entries have
    // been read.
    if (units > _StrMgr_Capacity - 1) {
        printf("strings.bar: %s texts too long (%d units)\n", row.code, units);
    } else if (lib->ReadFile(texts, row.textsEntry) != 1 || lib->ReadFile(offsets, row.textsEntry + 1) != 1) {
        printf("strings.bar: %s texts cut short\n", row.code);
    } else {
        for (int u = 0; u < units; ++u) {
            _StrMgr_Packs[u] = static_cast<wchar_t>(static_cast<unsigned char>(texts[2 * u]) |
                                                    static_cast<unsigned char>(texts[2 * u + 1]) << 8);
        }
        _StrMgr_Packs[units] = 0;  // the last text always ends inside the loaded units
        _StrMgr_Units = units;
        int const tempBytes = row.offsetsEntryBytes;
        ConvertOffsets(reinterpret_cast<unsigned char const*>(offsets),
                       static_cast<int>(offsetBytes) < tempBytes ? static_cast<int>(offsetBytes) : tempBytes);
    }
    delete[] texts;
    delete[] offsets;
    VitraResLib::Close(lib);
    return 1;
}

// The entry is a little-endian count followed by that many byte offsets. The count is cut to what
// the entry and the offsets table can hold.
void VitracStr::ConvertOffsets(unsigned char const* entry, int bytes) {
    if (bytes < 2) return;
    int count = entry[0] | entry[1] << 8;
    if (count > (bytes - 2) / 2) count = (bytes - 2) / 2;
    if (count > kOffsetEntries) count = kOffsetEntries;
    for (int k = 0; k < count; ++k) {
        // Two bytes make one unit, so the stored value is halved. Offsets rise with the id, so a
        // drop marks the wrap: after unit 32,760 a stored 10 gives 5, corrected to 32,773.
        uint32_t unit = static_cast<uint32_t>(entry[2 + 2 * k] | entry[3 + 2 * k] << 8) >> 1;
        // Byte offsets past 65,535 wrapped once in the 16-bit field.
        if (k > 0 && unit < _StrMgr_Offsets[k - 1]) unit += 32768;
        _StrMgr_Offsets[k] = unit;
    }
    _StrMgr_Count = count;
}

wchar_t* VitracStr::GetNSStringT(int id) {
    if (_StrMgr_Packs == nullptr || id < 0 || id > _StrMgr_Count || _StrMgr_Units == 0) return s_emptyText;
    uint32_t const start = id == 0 ? 0 : _StrMgr_Offsets[id - 1];
    if (start >= static_cast<uint32_t>(_StrMgr_Units)) return s_emptyText;
    return _StrMgr_Packs + start;
}

wchar_t* Txt(int id) { return VitracStr::GetNSStringT(id); }

char* VitracStr::GetNSString(int id) {
    wchar_t const* text = GetNSStringT(id);
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    char* copy = new (VITRA_TAG) char[n + 1];
    for (std::size_t i = 0; i < n; ++i) copy[i] = static_cast<char>(text[i] & 0xFF);
    copy[n] = 0;
    return copy;
}

char* VitracStr::GetNSStringFromACHAR(wchar_t const* text) {
    if (text == nullptr) return nullptr;
    std::size_t n = 0;
    while (text[n] != 0) ++n;
    // Room for every character in its longest multibyte form.
    std::size_t const size = n * MB_CUR_MAX + 1;
    char* copy = new (VITRA_TAG) char[size];
    // wcstombs writes no terminator when its output fills the given size, so the last byte is set
    // beforehand. A character the locale cannot convert gives an empty string.
    copy[size - 1] = 0;
    if (wcstombs(copy, text, size - 1) == static_cast<std::size_t>(-1)) copy[0] = 0;
    return copy;
}

char const* VitracStr::currentLanguageAsString(int language) {
    return language >= 0 && language < kLanguageCount ? LANG_ORDER[language] : "";
}

void VitracStr::GetFileName(char const* name, char* dst) {
    cVitra* vitra = cVitra::s_vitraInstance;
    int const n = snprintf(dst, kPathSize, "%s/%s", vitra != nullptr ? vitra->getPathRMS() : ".", name);
    // A cut path could name another file, so it is emptied, which LoadTexts treats as a failed
    // open.
    if (n < 0 || static_cast<std::size_t>(n) >= kPathSize) dst[0] = 0;
}

// Nulled pointers make a second call harmless. The destructor also ends here, so destroying one
// instance drops the buffers for all users.
void VitracStr::Free() {
    delete[] _StrMgr_Packs;
    delete[] _StrMgr_Offsets;
    _StrMgr_Packs = nullptr;
    _StrMgr_Offsets = nullptr;
    _StrMgr_Capacity = _StrMgr_Units = _StrMgr_Count = 0;
}
