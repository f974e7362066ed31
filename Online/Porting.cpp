/*
 * Gives the online SDK its C library calls, plus helpers the library lacks: number formatting,
 * integer file handles, a small debug formatter, reply field cutting and UTF-8/UCS-2 conversion.
 * Counts arrive as int and are checked before they become size_t. The file table is shared between
 * threads under s_filesLock, while the debug buffer, the sink and the two data logs have no lock.
 * Both field parsers rest on FindField and both encoders on EncodeUnit, so a change there reaches
 * each of them. The data logs open only once they have been enabled.
 */
#include "Online/Porting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <strings.h>
#include <sys/time.h>

#include "platform/Clock.h"

// ---- strings and memory

int SKN_API_STRLEN(const char* text) {
    return static_cast<int>(strlen(text));
}

char* SKN_API_STRCPY(char* dst, const char* src) {
    return strcpy(dst, src);
}

char* SKN_API_STRCAT(char* dst, const char* src) {
    return strcat(dst, src);
}

// A negative n cast straight to size_t would become a huge count, so it is taken as 0. As strncpy
// pads a short src with zeros, dst must hold n bytes whatever the length of src.
char* SKN_API_STRNCPY(char* dst, const char* src, int n) {
    return strncpy(dst, src, n > 0 ? static_cast<size_t>(n) : 0);
}

int SKN_API_STRCMP(const char* a, const char* b) {
    return strcmp(a, b);
}

int SKN_API_STRNCMP(const char* a, const char* b, int n) {
    return strncmp(a, b, n > 0 ? static_cast<size_t>(n) : 0);
}

int SKN_API_STRCASECMP(const char* a, const char* b) {
    return strcasecmp(a, b);
}

const char* SKN_API_STRSTR(const char* text, const char* searched) {
    return strstr(text, searched);
}

const char* SKN_API_STRCHR(const char* text, int c, int direction) {
    return direction == 1 ? strchr(text, c) : strrchr(text, c);
}

// With text "a,b,c", c ',' and n 2 the result points at "c".
const char* SKN_API_STRCHRFIND(const char* text, int c, int n) {
    const char* p = text;
    for (int i = 0; i < n; ++i) {
        p = strchr(p, c);
        if (p == nullptr) {
            return nullptr;
        }
        // Steps over the match, or the next strchr would find the same character again.
        ++p;
    }
    return p;
}

// Shifts the text inside its own buffer and returns the same pointer, so a block from new[] can
// still be released through it.
char* SKN_API_STRTRIM(char* text) {
    size_t lead = 0;
    while (text[lead] == ' ') {
        ++lead;
    }
    if (lead > 0) {
        // The two ranges overlap, which memcpy does not allow. The + 1 moves the terminator too: "
        // ab" has lead 2 and moves 3 bytes.
        memmove(text, text + lead, strlen(text + lead) + 1);
    }
    return text;
}

// Changes only 'A' to 'Z' whatever the locale, so the bytes of multi-byte UTF-8 characters pass
// through as they are. Each character is read before it is written, so dst may be src itself.
void SKN_API_TOLOWER(const char* src, char* dst) {
    if (src == nullptr || dst == nullptr) {
        return;
    }
    size_t i = 0;
    for (; src[i] != '\0'; ++i) {
        char c = src[i];
        dst[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    dst[i] = '\0';
}

char* SKN_API_STRNEW(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t length = strlen(text);
    char* copy = new char[length + 1];
    memset(copy, 0, length + 1);
    memcpy(copy, text, length);
    return copy;
}

void* SKN_API_MEMCPY(void* dst, const void* src, int count) {
    return count > 0 ? memcpy(dst, src, static_cast<size_t>(count)) : dst;
}

void* SKN_API_MEMSET(void* dst, int value, int count) {
    return count > 0 ? memset(dst, value, static_cast<size_t>(count)) : dst;
}

// malloc(0) may return null, so at least one byte is asked for and null then means only that the
// allocation failed.
void* SKN_API_MALLOC(int size) {
    return malloc(size > 0 ? static_cast<size_t>(size) : 1);
}

// Null is accepted, since delete[] does nothing with it.
void SKN_API_FREE(void* block) {
    delete[] static_cast<char*>(block);
}

// ---- numbers, addresses, time, chance

int SKN_API_ATOI(const char* text) {
    return text != nullptr ? atoi(text) : 0;
}

double SKN_API_ATOF(const char* text) {
    return atof(text);
}

// Takes the digits lowest first into a scratch array, then copies them out in reverse behind the
// sign: -255 in radix 16 collects F, F and gives "-FF".
char* SKN_API_ITOA(int value, char* buffer, int radix) {
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    // Work on the magnitude as unsigned so INT_MIN does not overflow.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Radix 2 is the longest case, with 32 digits for a 32-bit magnitude.
    char digits[33];
    int n = 0;
    // The test comes last so that 0 still yields one digit, "0".
    do {
        digits[n++] = kDigits[magnitude % static_cast<uint32_t>(radix)];
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude != 0);
    int out = 0;
    if (value < 0) {
        buffer[out++] = '-';
    }
    while (n > 0) {
        buffer[out++] = digits[--n];
    }
    buffer[out] = '\0';
    return buffer;
}

// The largest float prints 39 digits, a point and 6 decimals, so with sign and terminator it needs
// 48 bytes and is not cut.
char* SKN_API_FTOA(float value, char* buffer, int) {
    snprintf(buffer, 64, "%f", static_cast<double>(value));
    return buffer;
}

uint32_t SKN_API_IP_STR2INT(const char* dotted) {
    uint32_t result = 0;
    const char* part = dotted;
    for (int k = 0; k < 4 && part != nullptr; ++k) {
        result |= (static_cast<uint32_t>(SKN_API_ATOI(part)) & 0xFFu) << (8 * k);
        part = strchr(part, '.');
        if (part != nullptr) {
            ++part;
        }
    }
    return result;
}

// The inverse of SKN_API_IP_STR2INT. The longest text is 15 characters, which with the terminator
// fills the 16 bytes.
char* SKN_API_IP_INT2STR(uint32_t value, char* buffer) {
    snprintf(buffer, 16, "%d.%d.%d.%d", static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
             static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 24) & 0xFF));
    return buffer;
}

uint32_t SKN_API_GET_TIME() {
    // Tests run the game's settable clock; the SDK's time-outs follow it then.
    if (Clock::IsManual()) {
        return Clock::Ticks();
    }
    struct timeval now;
    gettimeofday(&now, nullptr);
    // The seconds are cast before the multiplication so that it wraps as unsigned arithmetic,
    // about every 49.7 days. An unsigned difference of two readings stays right across one wrap.
    return static_cast<uint32_t>(now.tv_sec) * 1000u + static_cast<uint32_t>(now.tv_usec / 1000);
}

int SKN_API_GET_RANDOM(const char* seed) {
    srand(static_cast<unsigned>(time(nullptr)));
    int sum = 0;
    if (seed != nullptr) {
        for (const char* p = seed; *p != '\0'; ++p) {
            sum += static_cast<signed char>(*p);
        }
    }
    return rand() + sum;
}

void SKN_API_GetNationality(char*) {
}

// ---- files

namespace {
// The catalogue's info ping opens the configuration on its own thread while the game thread
// opens and closes files: the slots are taken and given back under this lock. A handle is
// used by the thread that opened it only.
std::mutex s_filesLock;
// Handle h lives in slot h - 1, which leaves 0 free to mean "no file". A null entry is a free
// slot.
FILE* s_files[SKN_FILE_SLOTS];

// The lock covers the lookup alone and is released before the caller uses the FILE*. Only the rule
// that a handle stays with its opening thread keeps that pointer from being closed in between.
FILE* FileOf(int handle) {
    std::lock_guard<std::mutex> hold(s_filesLock);
    return (handle >= 1 && handle <= SKN_FILE_SLOTS) ? s_files[handle - 1] : nullptr;
}
}

// Takes the lowest free slot and holds the lock through fopen, so no other thread can claim the
// slot meanwhile. Returns 0 both when fopen fails and when the table is full. A closed handle's
// number is given out again, so it must not be kept after the close.
int SKN_API_FILE_OPEN(const char* path, const char* mode) {
    std::lock_guard<std::mutex> hold(s_filesLock);
    for (int i = 0; i < SKN_FILE_SLOTS; ++i) {
        if (s_files[i] == nullptr) {
            FILE* f = fopen(path, mode);
            if (f == nullptr) {
                return 0;
            }
            s_files[i] = f;
            return i + 1;
        }
    }
    return 0;
}

int SKN_API_FILE_CLOSE(int handle) {
    FILE* f = nullptr;
    {
        std::lock_guard<std::mutex> hold(s_filesLock);
        if (handle < 1 || handle > SKN_FILE_SLOTS || s_files[handle - 1] == nullptr) {
            return EOF;
        }
        f = s_files[handle - 1];
        // The slot is emptied under the lock, but fclose runs after it, so a slow flush does not
        // hold up other threads. A second close of the handle finds null and returns EOF.
        s_files[handle - 1] = nullptr;
    }
    return fclose(f);
}

// Returns whole elements, not bytes: with size 4 and 22 bytes left, a count of 10 gives 5.
int SKN_API_FILE_READ(void* buffer, int size, int count, int handle) {
    FILE* f = FileOf(handle);
    if (f == nullptr || size <= 0 || count <= 0) {
        return 0;
    }
    return static_cast<int>(fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), f));
}

int SKN_API_FILE_WRITE(const void* buffer, int size, int count, int handle) {
    FILE* f = FileOf(handle);
    if (f == nullptr || size <= 0 || count <= 0) {
        return 0;
    }
    return static_cast<int>(fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), f));
}

// Moves the file position to the end and back to the start, so call it before reading, not midway.
// A result of 0 can mean an empty file, a bad handle or a failed seek.
int SKN_API_FILE_GET_LENGTH(int handle) {
    FILE* f = FileOf(handle);
    if (f == nullptr || fseek(f, 0, SEEK_END) != 0) {
        return 0;
    }
    long length = ftell(f);
    fseek(f, 0, SEEK_SET);
    return length < 0 ? 0 : static_cast<int>(length);
}

// ---- debug output and data logs

namespace {
SKN_DEBUG_SINK s_sink = nullptr;
bool s_dataLogsEnabled = false;
FILE* s_sendLog = nullptr;
FILE* s_recvLog = nullptr;
char s_debugBuffer[SKN_DEBUG_BUFFER_SIZE];  // game thread only

// Continues at length and moves it on, so calls can be chained. The last byte is kept for the
// terminator and text beyond it is dropped: with size 4, "abcdef" leaves "abc". The size must be
// at least 1.
void Append(char* out, int size, int& length, const char* text) {
    while (*text != '\0' && length < size - 1) {
        out[length++] = *text++;
    }
    out[length] = '\0';
}
}

void SKN_DEBUG_INIT() {
}

void SKN_DEBUG_FINALIZE() {
}

// Only %d and %s take an argument from args. Any other specifier leaves its argument unread, and a
// later %d or %s would then pick up the wrong one.
int SKN_DEBUG_FORMAT(char* out, int size, const char* format, va_list args) {
    if (out == nullptr || size <= 0) {
        return 0;
    }
    out[0] = '\0';   // the text is kept terminated as it grows: nothing else to clear
    int length = 0;
    if (format == nullptr) {
        return 0;
    }
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            char one[2] = {*p, '\0'};
            Append(out, size, length, one);
            continue;
        }
        // When '%' ends the format, p[1] is the terminator: neither branch matches and the loop
        // ends.
        char next = p[1];
        if (next == 'd') {
            // Holds the longest int, "-2147483648", which is 11 characters and the terminator.
            char number[12];
            SKN_API_ITOA(va_arg(args, int), number, 10);
            Append(out, size, length, number);
            ++p;
        } else if (next == 's') {
            const char* text = va_arg(args, const char*);
            if (text != nullptr) {
                Append(out, size, length, text);
            }
            ++p;
        }
        // Any other character after '%' drops the '%' alone; the character is copied next.
    }
    return length;
}

void SKN_DEBUG_OUT(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Each call reuses the one buffer, so a sink must copy a line it wants to keep, and must not
    // call SKN_DEBUG_OUT while still reading it.
    SKN_DEBUG_FORMAT(s_debugBuffer, sizeof(s_debugBuffer), format, args);
    va_end(args);
    if (s_sink != nullptr) {
        s_sink(s_debugBuffer);
    } else {
        // The expanded text goes in as an argument, because a '%' inside it would otherwise be
        // read as a format.
        printf("%s", s_debugBuffer);
    }
}

void SKN_DEBUG_SET_SINK(SKN_DEBUG_SINK sink) {
    s_sink = sink;
}

void SKN_DEBUG_ENABLE_DATA_LOGS(bool enable) {
    // Set before the OPEN calls, which do nothing while the flag is false.
    s_dataLogsEnabled = enable;
    if (enable) {
        SKN_DEBUG_OPEN_SENDDATA_LOG();
        SKN_DEBUG_OPEN_RECVDATA_LOG();
    } else {
        SKN_DEBUG_CLOSE_SENDDATA_LOG();
        SKN_DEBUG_CLOSE_RECVDATA_LOG();
    }
}

bool SKN_DEBUG_DATA_LOGS_ENABLED() {
    return s_dataLogsEnabled;
}

// Takes the pointer by reference to set the caller's static. A log that is already open is kept,
// since opening with "w" again would empty it. If fopen fails the pointer stays null and SaveLog
// writes nothing.
static void OpenLog(FILE*& log, const char* name) {
    if (!s_dataLogsEnabled || log != nullptr) {
        return;
    }
    log = fopen(name, "wt");
}

static int SaveLog(FILE* log, const void* data, int length) {
    if (log == nullptr || data == nullptr || length <= 0) {
        return 0;
    }
    int written = static_cast<int>(fwrite(data, 1, static_cast<size_t>(length), log));
    // Flushed after each record, so what was logged is not left in the stdio buffer if the program
    // crashes.
    fflush(log);
    return written;
}

static void CloseLog(FILE*& log) {
    if (log != nullptr) {
        fclose(log);
        // Null marks the log as closed: a second close then does nothing and OpenLog can open it
        // again.
        log = nullptr;
    }
}

void SKN_DEBUG_OPEN_SENDDATA_LOG() {
    OpenLog(s_sendLog, "log_send.txt");
}

void SKN_DEBUG_OPEN_RECVDATA_LOG() {
    OpenLog(s_recvLog, "log_recv.txt");
}

int SKN_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length) {
    return SaveLog(s_sendLog, data, length);
}

int SKN_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length) {
    return SaveLog(s_recvLog, data, length);
}

void SKN_DEBUG_CLOSE_SENDDATA_LOG() {
    CloseLog(s_sendLog);
}

void SKN_DEBUG_CLOSE_RECVDATA_LOG() {
    CloseLog(s_recvLog);
}

// ---- reply fields

namespace {
// Finds field `index`: its start and length. False when the text has fewer fields.
bool FindField(const char* text, int index, char separator, int& start, int& length) {
    if (text == nullptr || index < 0) {
        return false;
    }
    int field = 0;
    int i = 0;
    // Stops just past the separator numbered index. In "a;bc;d" with index 1 it ends at i = 2, and
    // the scan below then gives start 2 and length 2.
    while (field < index) {
        if (text[i] == '\0') {
            return false;
        }
        if (text[i] == separator) {
            ++field;
        }
        ++i;
    }
    start = i;
    // The last field ends at the terminator. In "a;" field 1 exists with length 0, which the
    // callers treat like an absent one.
    while (text[i] != '\0' && text[i] != separator) {
        ++i;
    }
    length = i - start;
    return true;
}
}

int SKN_API_PARSE_DATA(const char* text, char* out, int outSize, int index, char separator) {
    if (out == nullptr || outSize <= 0) {
        return -1;
    }
    // Emptied before the search, so each failure past this point leaves a terminated text.
    out[0] = '\0';
    int start = 0;
    int length = 0;
    if (!FindField(text, index, separator, start, length) || length == 0) {
        return -1;
    }
    // Leaves room for the terminator: outSize 3 and the field "abcd" copy "ab". The return value
    // is the same for a cut field as for a whole one.
    int copied = length < outSize - 1 ? length : outSize - 1;
    memcpy(out, text + start, static_cast<size_t>(copied));
    out[copied] = '\0';
    return start;
}

// Drops the offset, so a caller can tell a missing field only by out being empty.
int getValue(const char* text, char* out, int outSize, int index, char separator) {
    SKN_API_PARSE_DATA(text, out, outSize, index, separator);
    return 0;
}

// *out receives a new block on the -1 path too, so the caller releases it in both cases. A pointer
// already in *out is overwritten, not released.
int SKN_API_PARSE_DATA_NEW(const char* text, char** out, int index, char separator) {
    int start = 0;
    int length = 0;
    if (!FindField(text, index, separator, start, length) || length == 0) {
        *out = new char[1];
        (*out)[0] = '\0';
        return -1;
    }
    char* copy = new char[static_cast<size_t>(length) + 1];
    memset(copy, 0, static_cast<size_t>(length) + 1);
    memcpy(copy, text + start, static_cast<size_t>(length));
    *out = copy;
    return start;
}

// ---- UTF-8 and UCS-2

namespace {
// Writes 1 to 3 bytes and no terminator. 0x20AC takes the last path: 0xE0 | 2, 0x80 | 2 and 0x80 |
// 0x2C give E2 82 AC.
int EncodeUnit(char* dst, SKN_WCHAR u) {
    if (u < 0x80) {
        dst[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        dst[0] = static_cast<char>(0xC0 | (u >> 6));
        dst[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    dst[0] = static_cast<char>(0xE0 | (u >> 12));
    dst[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    dst[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}
}

// Goes by count alone: a zero unit inside it becomes a zero byte that is counted, though a reader
// of C strings stops there.
int ConvertUnicodeToUTF8(char* dst, const SKN_WCHAR* src, int count) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        written += EncodeUnit(dst + written, src[i]);
    }
    dst[written] = '\0';
    return written;
}

int ConvertUTF8ToUnicode(SKN_WCHAR* dst, const char* src, int byteCount) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    int units = 0;
    int i = 0;
    // A sequence cut by the count reads its missing continuation bytes as 0.
    auto at = [&](int k) -> unsigned { return k < byteCount ? s[k] : 0u; };
    while (i < byteCount) {
        unsigned lead = s[i];
        // The longer form must be tested first, because a lead of 1110xxxx also passes the 0xC0
        // test below. E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C, which is 0x20AC.
        if ((lead & 0xE0) == 0xE0) {
            dst[units++] = static_cast<SKN_WCHAR>(((lead & 0x0F) << 12) | ((at(i + 1) & 0x3F) << 6) | (at(i + 2) & 0x3F));
            // May step past byteCount when the sequence was cut; the less-than test of the loop
            // still ends it.
            i += 3;
        } else if ((lead & 0xC0) == 0xC0) {
            dst[units++] = static_cast<SKN_WCHAR>(((lead & 0x1F) << 6) | (at(i + 1) & 0x3F));
            i += 2;
        } else {
            // ASCII is unchanged by the sign extension, while a lone continuation byte such as
            // 0x85 becomes 0xFF85.
            dst[units++] = static_cast<SKN_WCHAR>(static_cast<int16_t>(static_cast<int8_t>(lead)));
            i += 1;
        }
    }
    dst[units] = 0;
    return units;
}

// A byte never yields more than one unit, so byteCount + 1 units are enough. With allocate 0 the
// caller's *dst must have that full size, because all of it is cleared whatever the text needs.
int TranslateUtf82Unicode(SKN_WCHAR** dst, const char* src, int byteCount, int allocate) {
    if (byteCount < 0) {
        byteCount = 0;
    }
    if (allocate) {
        *dst = new SKN_WCHAR[static_cast<size_t>(byteCount) + 1];
    }
    memset(*dst, 0, (static_cast<size_t>(byteCount) + 1) * sizeof(SKN_WCHAR));
    return ConvertUTF8ToUnicode(*dst, src, byteCount);
}

int TranslateUnicode2Utf8(char** dst, const SKN_WCHAR* src, int count, int allocate) {
    if (count < 0) {
        count = 0;
    }
    // Three bytes is the most one unit can take. A caller's own buffer needs this size too, as it
    // is cleared in full.
    size_t bytes = static_cast<size_t>(count) * 3 + 1;
    if (allocate) {
        *dst = new char[bytes];
    }
    memset(*dst, 0, bytes);
    return ConvertUnicodeToUTF8(*dst, src, count);
}

int UTF8ToUnicode_Old(SKN_WCHAR* dst, const char* src) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    int units = 0;
    size_t i = 0;
    while (s[i] != 0) {
        unsigned lead = s[i];
        if ((lead & 0x80) == 0) {
            dst[units++] = static_cast<SKN_WCHAR>(lead);
            ++i;
            continue;
        }
        int ones = 0;
        // Counts the set bits below the top two to get the sequence length: 0xE2 (11100010) has
        // one, so two continuation bytes follow.
        for (int bit = 5; bit >= 0 && (lead & (1u << bit)) != 0; --bit) {
            ++ones;
        }
        int continuation = ones + 1;
        if (continuation > 5) {
            dst[units++] = static_cast<SKN_WCHAR>(static_cast<int16_t>(static_cast<int8_t>(lead)));
            ++i;
            continue;
        }
        // Bits below the lead byte's first zero bit (counted from the top).
        int firstZero = 5 - ones;  // bit index of the first zero below the top two bits
        // Keeps the payload bits of the lead: for 0xE2 firstZero is 4, the mask 0x0F and the value
        // 2.
        unsigned value = lead & ((1u << firstZero) - 1u);
        if ((lead & 0x40) == 0) {
            value = lead & 0x3F;  // 10xxxxxx: its first zero bit is bit 6
        }
        ++i;
        // Also stops at the terminator, so a sequence cut short at the end of the text is not read
        // past it.
        for (int k = 0; k < continuation && s[i] != 0; ++k, ++i) {
            value = (value << 6) | (s[i] & 0x3Fu);
        }
        dst[units++] = static_cast<SKN_WCHAR>(value & 0xFFFF);
    }
    return units;
}

int ConvertUnicodeToUTF8_Old(char* dst, const SKN_WCHAR* src) {
    // An odd source address is read byte by byte, low byte first.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src);
    auto unitAt = [&](size_t k) -> SKN_WCHAR {
        SKN_WCHAR u;
        memcpy(&u, bytes + 2 * k, sizeof(u));
        if ((reinterpret_cast<uintptr_t>(src) & 1u) != 0) {
            u = static_cast<SKN_WCHAR>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
        }
        return u;
    };
    int written = 0;
    char scratch[3];
    // With dst null each unit is encoded into scratch, so the size is counted by the same code
    // that later writes the text.
    for (size_t k = 0;; ++k) {
        SKN_WCHAR u = unitAt(k);
        if (u == 0) {
            break;
        }
        if (dst != nullptr) {
            written += EncodeUnit(dst + written, u);
        } else {
            written += EncodeUnit(scratch, u);
        }
    }
    // Only the sizing call counts the terminator: for the single unit 0x20AC it returns 4, and the
    // writing call returns 3.
    if (dst == nullptr) {
        return written + 1;
    }
    dst[written] = '\0';
    return written;
}
