// The controller's files: the configuration (default and downloaded variants), the pass
// over the previous configuration, the price states and update markers, and the one-time
// unpacking of the demo files.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "promo/VitraNet.h"
#include "promo/cVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/util/VitraUtils.h"

namespace {

// Compared over six bytes, without the terminating zero, against the start of a configuration in
// the versioned layout.
char const kVersion[] = "v1.4.0";
// The longest list that is taken in. Buffers for lists have one byte more, so even a full list
// stays zero-terminated.
int const kListBuffer = 1023;

// A reader that remembers the first short read: everything after it reads as missing.
struct Reader {
    FILE* file;
    bool ok;
    // A read of zero bytes succeeds without touching dst. After a short read dst may be partly
    // filled, so the result or ok has to be looked at before dst is used.
    bool Bytes(void* dst, std::size_t n) {
        if (!ok) return false;
        if (n > 0 && fread(dst, 1, n, file) != n) ok = false;
        return ok;
    }
    // fseek accepts a position past the end of a file, so the distance is held against the bytes
    // that are left. Otherwise a damaged length would pass as a good skip.
    bool Skip(long n) {
        if (!ok) return false;
        long const here = ftell(file);
        if (fseek(file, 0, SEEK_END) != 0) return ok = false;
        long const size = ftell(file);
        if (here < 0 || size < 0 || n > size - here || fseek(file, here + n, SEEK_SET) != 0) return ok = false;
        return true;
    }
    // A u32, or for the downloaded variant a u16.
    uint32_t Number(bool wide) {
        // The bytes are little-endian, and the upper two stay zero for a u16: 34 12 gives 0x1234.
        // A failed read also returns 0, which only ok tells apart from a stored 0.
        unsigned char b[4] = {0, 0, 0, 0};
        if (!Bytes(b, wide ? 4 : 2)) return 0;
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
               static_cast<uint32_t>(b[3]) << 24;
    }
};

// The value of the first pair keyed "US" of a key:value; list; pairs with an empty key or
// value are passed over. False when there is none.
bool ScanUS(char* text, int length, char const** value) {
    // With "FR:3;US:5" (length 9) the first round takes key 0 to 2 and value 3 to 4. The second
    // starts at 5, takes key 5 to 7 and value 8 to 9, and writes a zero at text[9]. The text
    // therefore needs a writable byte behind its length. Each round moves on by at least one
    // character, so the loop ends.
    int at = 0;
    while (at < length) {
        int const keyStart = at;
        while (at < length && text[at] != ':') ++at;
        int const keyEnd = at;
        if (at < length) ++at;
        int const valueStart = at;
        while (at < length && text[at] != ';') ++at;
        int const valueEnd = at;
        if (at < length) ++at;
        if (keyEnd > keyStart && valueEnd > valueStart && keyEnd - keyStart == 2 &&
            strncmp(text + keyStart, "US", 2) == 0) {
            text[valueEnd] = 0;
            *value = text + valueStart;
            return true;
        }
    }
    return false;
}

// Reads one list of the given length: its "US" value copied into out (empty for none).
// A list longer than the buffer is stepped over.
void ReadList(Reader& reader, uint32_t length, char* out, std::size_t outSize) {
    // Emptied first, so each early return below leaves an empty string and not the caller's
    // uninitialised buffer.
    out[0] = 0;
    if (length == 0) return;
    // Stepping over the list leaves the reader at the next field, so an oversized list costs its
    // own value and not the whole record.
    if (length > static_cast<uint32_t>(kListBuffer)) {
        reader.Skip(static_cast<long>(length));
        return;
    }
    char buffer[kListBuffer + 1];
    memset(buffer, 0, sizeof buffer);
    if (!reader.Bytes(buffer, length)) return;
    char const* value = nullptr;
    if (ScanUS(buffer, static_cast<int>(length), &value)) snprintf(out, outSize, "%s", value);
}

// A length byte and that many bytes; false (the read ends) for a length of 128 or more.
bool ReadShortText(Reader& reader, char* out, std::size_t outSize) {
    out[0] = 0;
    signed char length = 0;
    if (!reader.Bytes(&length, 1)) return false;
    // As a signed char, a length byte of 200 reads as -56. Clearing ok makes the later reads fail
    // too, since the reader now stands in the middle of a record.
    if (length < 0) {
        reader.ok = false;
        return false;
    }
    // At most 127 bytes are read, so the last byte stays zero and ends the text.
    char buffer[128];
    memset(buffer, 0, sizeof buffer);
    if (length > 0 && !reader.Bytes(buffer, static_cast<std::size_t>(length))) return false;
    snprintf(out, outSize, "%s", buffer);
    return true;
}

}

// The default file opens with the version, has u32 numbers and carries an MD5, URL and file name
// for each game. The downloaded one has no version, u16 numbers and none of those three; its URL
// and file name are put together from the code and the language.
void cVitra::ReadConfig() {
    char name[32];
    snprintf(name, sizeof name, "VitraCFG_%s_%s", s_vitraDataLang, s_vitraDataLocale);
    bool const downloaded = fileExists(name);
    if (!downloaded) snprintf(name, sizeof name, "%s", "VitraConfig");
    // Reset before the file is opened, so a missing file or a wrong version leaves an empty
    // catalogue.
    m_gameCount = 0;
    FILE* file = openFile(name);
    if (file == nullptr) return;
    Reader reader = {file, true};
    bool const wide = !downloaded;
    if (!downloaded) {
        char version[6];
        if (!reader.Bytes(version, 6) || memcmp(version, kVersion, 6) != 0) {
            fclose(file);
            return;
        }
    }
    uint32_t count = reader.Number(wide);
    // m_gameCount grows by at most one a record, so this limit also keeps the index into m_games
    // in range.
    if (count > static_cast<uint32_t>(kMaxGames)) count = kMaxGames;
    VitraServer redirect, package;
    VitraReadServers(&redirect, &package);
    for (uint32_t record = 0; record < count && reader.ok; ++record) {
        char code[5] = {0}, demoCode[5] = {0};
        reader.Bytes(code, 4);
        reader.Bytes(demoCode, 4);
        int priorities[4];
        for (int& p : priorities) p = static_cast<int>(reader.Number(wide));
        uint32_t lengths[6];
        for (uint32_t& l : lengths) l = reader.Number(wide);
        char values[6][kListBuffer + 1];
        // The six lengths stand together ahead of the lists, which follow as votes, rating, demo
        // votes, demo rating, demo price and price.
        for (int i = 0; i < 6; ++i) ReadList(reader, lengths[i], values[i], sizeof values[i]);
        char md5[33] = {0}, url[128] = {0}, fileName[128] = {0};
        if (!downloaded) {
            reader.Bytes(md5, 32);
            if (!ReadShortText(reader, url, sizeof url) || !ReadShortText(reader, fileName, sizeof fileName)) break;
        }
        // Checked after the record's last field and before a game is touched: a record cut short
        // is dropped whole, and the games before it stay.
        if (!reader.ok) break;
        // The whole record has been read by now, so the loop goes on at the next one. m_gameCount
        // isn't advanced, so a left-out record leaves no gap in m_games.
        if (!VitraCodeValid(code) || !VitraCodeValid(demoCode)) {
            printf("VITRA: configuration record %u has a bad code and is left out\n", record);
            continue;
        }
        VitraGame* game = m_games[m_gameCount];
        if (game == nullptr) continue;
        game->SetCode(code);
        game->SetDemoCode(demoCode);
        for (int i = 0; i < 4; ++i) game->SetPriority(priorities[i], i);
        // Goes by the lengths, not the values: a downloaded record whose lists hold no "US" pair
        // still counts as rated, with numbers of 0.
        game->m_noRating = !downloaded || (lengths[0] == 0 && lengths[1] == 0 && lengths[2] == 0 && lengths[3] == 0);
        if (!downloaded) game->m_votes = game->m_rating = 0;
        int* numbers[4] = {&game->m_votes, &game->m_rating, &game->m_demoVotes, &game->m_demoRating};
        for (int i = 0; i < 4; ++i) *numbers[i] = values[i][0] != 0 ? atoi(values[i]) : 0;
        // An empty text is handed over as null, so a game without a price has a null GetPrice.
        game->SetPrices(values[5][0] != 0 ? values[5] : nullptr, values[4][0] != 0 ? values[4] : nullptr);
        if (!downloaded) {
            game->m_priceUpdated = false;
            game->SetMD5(md5);
            game->SetURL(url);
            game->SetFileName(fileName);
        } else {
            char link[255];
            snprintf(link, sizeof link, "http://%s/VitraPackages/PALM/%s_%s.VTR", package.header, code,
                     s_vitraDataLang);
            game->SetURL(link);
            // Code "ABCD" and language "EN" give "ABCD_EN.VTR", 11 of the 15 characters a game's
            // file name can hold.
            char packageName[16];
            snprintf(packageName, sizeof packageName, "%s_%s.VTR", code, s_vitraDataLang);
            game->SetFileName(packageName);
        }
        ++m_gameCount;
    }
    fclose(file);
}

// Clears m_priceUpdated of the games that had a "US" price in the previous configuration; the
// price itself isn't compared. It looks among the games ReadConfig has filled in, so it has to run
// after that.
void cVitra::setPriceUpdatedValues() {
    char name[40];
    snprintf(name, sizeof name, "VitraCFG_%s_%s_old", s_vitraDataLang, s_vitraDataLocale);
    if (!fileExists(name)) snprintf(name, sizeof name, "%s", "VitraConfig");
    FILE* file = openFile(name);
    if (file == nullptr) return;
    Reader reader = {file, true};
    char version[6];
    if (!reader.Bytes(version, 6) || memcmp(version, kVersion, 6) != 0) {
        fclose(file);
        return;
    }
    uint32_t count = reader.Number(true);
    if (count > static_cast<uint32_t>(kMaxGames)) count = kMaxGames;
    for (uint32_t record = 0; record < count && reader.ok; ++record) {
        char code[5] = {0};
        reader.Bytes(code, 4);
        // 20 bytes: the demo code and four u32 priorities.
        reader.Skip(4 + 4 * 4);
        uint32_t lengths[6];
        for (uint32_t& l : lengths) l = reader.Number(true);
        // Lists 0 to 4 are passed over; list 5 is the price, as in ReadConfig.
        for (int i = 0; i < 5; ++i) reader.Skip(static_cast<long>(lengths[i]));
        char price[kListBuffer + 1];
        ReadList(reader, lengths[5], price, sizeof price);
        // The MD5, URL and file name aren't used, but they are passed before the price is judged,
        // so that the next record starts at the right byte.
        reader.Skip(32);
        char skipped[128];
        if (!ReadShortText(reader, skipped, sizeof skipped) || !ReadShortText(reader, skipped, sizeof skipped)) break;
        if (!reader.ok || price[0] == 0) continue;
        VitraGame* match = nullptr;
        // The search doesn't stop at a hit: of two games with the same code the last is taken.
        for (int i = 0; i < m_gameCount; ++i) {
            if (strcmp(m_games[i]->GetCode(), code) == 0) match = m_games[i];
        }
        if (match != nullptr) match->m_priceUpdated = false;
    }
    fclose(file);
}

// The text is each code followed by its digit with no separator, such as "ABCD1WXYZ0". The loop
// also refreshes m_new, which happens even when the file can't be written.
void cVitra::savePricesStates() {
    char name[40];
    snprintf(name, sizeof name, "priceUpdate_%s_%s", s_vitraDataLang, s_vitraDataLocale);
    char path[kVitraPathSize];
    GetFileName(name, false, path, sizeof path);
    char text[1023];
    memset(text, 0, sizeof text);
    std::size_t used = 0;
    for (int i = 0; i < m_gameCount; ++i) {
        VitraGame* game = m_games[i];
        int const n = snprintf(text + used, sizeof text - used, "%s%d", game->GetCode(), game->m_priceUpdated ? 1 : 0);
        if (n > 0) used += static_cast<std::size_t>(n);
        // snprintf returns the length it wanted, not what fitted. After 204 entries of five
        // characters used is 1020; the next makes it 1025, which is brought back to 1022, so the
        // size left stays at 1 and can't wrap around.
        if (used >= sizeof text) used = sizeof text - 1;
        char marker[16];
        snprintf(marker, sizeof marker, "%s_%s.save", game->GetCode(), s_vitraDataLang);
        game->m_new = fileExists(marker);
    }
    FILE* file = fopen(path, "wb");
    if (file == nullptr) return;
    fwrite(text, 1, strlen(text), file);
    fclose(file);
}

namespace {
// A zero inside the declared length is refused because the name would end early as a C string.
// Without separators or a leading dot, the name can't lead to another directory.
bool DemoNameValid(char const* name, uint32_t length) {
    if (length == 0 || length > 48 || name[0] == '.') return false;
    for (uint32_t i = 0; i < length; ++i) {
        if (name[i] == '/' || name[i] == 0 || name[i] == '\\') return false;
    }
    return true;
}
}

void cVitra::UnpackDemoFiles() {
    if (FILE* done = openFile("first_run")) {
        fclose(done);
        return;
    }
    // Returning here leaves no marker, so the next call tries again.
    FILE* file = openFile("demodata");
    if (file == nullptr) return;
    Reader reader = {file, true};
    uint32_t const games = reader.Number(true);
    // With five languages a game has 1 + 2 * 5 = 11 records; with none it has one.
    int const records = 1 + 2 * (s_vitraDataLangs > 0 ? s_vitraDataLangs : 0);
    for (uint32_t g = 0; g < games && reader.ok; ++g) {
        for (int r = 0; r < records && reader.ok; ++r) {
            uint32_t const nameLength = reader.Number(true);
            char name[64];
            memset(name, 0, sizeof name);
            // 48 bytes at most go into the 64, so the name stays zero-terminated.
            bool valid = nameLength <= 48;
            if (valid) {
                reader.Bytes(name, nameLength);
            } else {
                reader.Skip(static_cast<long>(nameLength));
            }
            uint32_t const dataLength = reader.Number(true);
            // Data larger than the work buffer ends the whole reading, not just this record; files
            // already written stay.
            if (!reader.ok || dataLength > static_cast<uint32_t>(kWorkBufferSize)) {
                reader.ok = false;
                break;
            }
            // The data is read before the name is judged, so a left-out file still leaves the
            // reader at the next record.
            if (!reader.Bytes(m_workBuffer, dataLength)) break;
            if (!valid || !DemoNameValid(name, nameLength)) {
                printf("VITRA: demo file %u of game %u has a bad name and is left out\n", r, g);
                continue;
            }
            char path[kVitraPathSize], temp[kVitraPathSize + 8];
            GetFileName(name, false, path, sizeof path);
            // Written under a temporary name and renamed when complete, so a failed write doesn't
            // appear under the final name.
            snprintf(temp, sizeof temp, "%s.part", path);
            FILE* out = path[0] != 0 ? fopen(temp, "wb") : nullptr;
            if (out == nullptr) continue;
            bool const ok = fwrite(m_workBuffer, 1, dataLength, out) == dataLength;
            // fclose stands first so that it runs in either case; it also reports a failure to
            // write out the last buffered bytes.
            if (fclose(out) == 0 && ok) {
                rename(temp, path);
            } else {
                remove(temp);
            }
        }
    }
    fclose(file);
    char path[kVitraPathSize];
    // The check at the top asks whether this file opens and doesn't read its content.
    GetFileName("first_run", false, path, sizeof path);
    if (FILE* done = fopen(path, "wb")) {
        fwrite("peace", 1, 5, done);
        fclose(done);
    }
}
