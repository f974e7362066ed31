#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// The online SDK's porting layer. Every SDK module reaches the C library only through
// these wrappers; each maps straight onto the standard function unless its comment says
// otherwise. Process-wide state: the 8-slot file handle table and the two developer data
// logs, both unguarded (game thread only). Texts returned by the *NEW / Translate* calls are
// zero-filled `new[]` blocks owned by the caller (release with SKN_API_FREE or delete[]).

typedef uint16_t SKN_WCHAR;     // UCS-2 unit in machine byte order

// ---- strings and memory
int SKN_API_STRLEN(const char* text);
char* SKN_API_STRCPY(char* dst, const char* src);
char* SKN_API_STRCAT(char* dst, const char* src);
char* SKN_API_STRNCPY(char* dst, const char* src, int n);   // no terminator when src >= n
int SKN_API_STRCMP(const char* a, const char* b);
int SKN_API_STRNCMP(const char* a, const char* b, int n);
int SKN_API_STRCASECMP(const char* a, const char* b);        // ASCII case ignored
const char* SKN_API_STRSTR(const char* text, const char* searched);
// direction 1: first occurrence; any other value: last occurrence.
const char* SKN_API_STRCHR(const char* text, int c, int direction);
// Just past the n-th occurrence of c; the text itself for n = 0; null with fewer than n.
const char* SKN_API_STRCHRFIND(const char* text, int c, int n);
char* SKN_API_STRTRIM(char* text);                           // leading blanks (32) only
void SKN_API_TOLOWER(const char* src, char* dst);            // dst needs strlen(src) + 1
char* SKN_API_STRNEW(const char* text);                      // null for null
void* SKN_API_MEMCPY(void* dst, const void* src, int count);
void* SKN_API_MEMSET(void* dst, int value, int count);
void* SKN_API_MALLOC(int size);                              // system allocator: free() it
void SKN_API_FREE(void* block);                              // blocks of the SDK's own new[]

// ---- numbers, addresses, time, chance
int SKN_API_ATOI(const char* text);                          // 0 for a null text
double SKN_API_ATOF(const char* text);
char* SKN_API_ITOA(int value, char* buffer, int radix);      // capitals; buffer of 34 bytes
char* SKN_API_FTOA(float value, char* buffer, int unused);   // "%f"; buffer of 64 bytes
uint32_t SKN_API_IP_STR2INT(const char* dotted);             // first number in the low byte
char* SKN_API_IP_INT2STR(uint32_t value, char* buffer);      // buffer of 16 bytes
uint32_t SKN_API_GET_TIME();                                 // msec, wraps: differences only
int SKN_API_GET_RANDOM(const char* seed);
void SKN_API_GetNationality(char* buffer);                   // nothing on this platform

// ---- files: handles 1..8 into a process-wide table, 0 for none
const int SKN_FILE_SLOTS = 8;
int SKN_API_FILE_OPEN(const char* path, const char* mode);
int SKN_API_FILE_CLOSE(int handle);
int SKN_API_FILE_READ(void* buffer, int size, int count, int handle);
int SKN_API_FILE_WRITE(const void* buffer, int size, int count, int handle);
int SKN_API_FILE_GET_LENGTH(int handle);                     // rewinds to the start

// ---- debug output and the developer data logs
const int SKN_DEBUG_BUFFER_SIZE = 81920;
void SKN_DEBUG_INIT();
void SKN_DEBUG_FINALIZE();
// Knows %d (signed int) and %s (text, null adds nothing) only; see SKN_DEBUG_FORMAT.
void SKN_DEBUG_OUT(const char* format, ...);
// The expansion behind SKN_DEBUG_OUT into out (size bytes, always terminated, cut when
// longer). Returns the length written.
int SKN_DEBUG_FORMAT(char* out, int size, const char* format, va_list args);
// Where the debug lines go: null (the default) prints them to standard output. Tests
// install a sink to read what the SDK prints.
typedef void (*SKN_DEBUG_SINK)(const char* line);
void SKN_DEBUG_SET_SINK(SKN_DEBUG_SINK sink);

// The send and receive logs ("log_send.txt", "log_recv.txt" in the working directory) are a
// developer setting: off unless SKN_DEBUG_ENABLE_DATA_LOGS(true) was called. While off,
// the OPEN calls do nothing and the SAVE calls write nothing. What the SDK writes to them
// has its password fields masked.
void SKN_DEBUG_ENABLE_DATA_LOGS(bool enable);
bool SKN_DEBUG_DATA_LOGS_ENABLED();
void SKN_DEBUG_OPEN_SENDDATA_LOG();
void SKN_DEBUG_OPEN_RECVDATA_LOG();
int SKN_DEBUG_SAVE_SENDDATA_LOG(const void* data, int length);
int SKN_DEBUG_SAVE_RECVDATA_LOG(const void* data, int length);
void SKN_DEBUG_CLOSE_SENDDATA_LOG();
void SKN_DEBUG_CLOSE_RECVDATA_LOG();

// ---- reply fields: field `index` (from 0) of a text cut at `separator`
// Copies the field into out (outSize bytes, cut to fit, always terminated). Returns the
// field's offset in the text, or -1 (out empty) when the field is absent or empty.
int SKN_API_PARSE_DATA(const char* text, char* out, int outSize, int index, char separator);
// The same copy; always 0.
int getValue(const char* text, char* out, int outSize, int index, char separator);
// A new copy of the field in *out (an absent field gives a new empty text and -1).
int SKN_API_PARSE_DATA_NEW(const char* text, char** out, int index, char separator);

// ---- UTF-8 and UCS-2 (each unit alone: surrogates are not paired)
// Encodes count units; dst needs 3 * count + 1 bytes. Returns bytes without the terminator.
int ConvertUnicodeToUTF8(char* dst, const SKN_WCHAR* src, int count);
// Decodes byteCount bytes (a sequence cut by the count reads missing bytes as 0); dst needs
// byteCount + 1 units. Returns the units written without the terminator.
int ConvertUTF8ToUnicode(SKN_WCHAR* dst, const char* src, int byteCount);
int TranslateUtf82Unicode(SKN_WCHAR** dst, const char* src, int byteCount, int allocate);
int TranslateUnicode2Utf8(char** dst, const SKN_WCHAR* src, int count, int allocate);
// Older decoder of a zero-terminated text; writes no terminator; dst needs strlen + 1 units.
int UTF8ToUnicode_Old(SKN_WCHAR* dst, const char* src);
// Older encoder: with dst null returns the bytes needed including the terminator.
int ConvertUnicodeToUTF8_Old(char* dst, const SKN_WCHAR* src);

// ---- request blobs: 6 bits of the request per character (SkarnBlobAlphabet.h)
char SSEncDec_GetCharFromKeyByIndex(int value);   // value 0..63
int SSEncDec_GetKeyFromChar(char c);              // 0..63; 0 for a character outside
// The bit packer behind every blob: ceil(8 * count / 6) characters into out (no terminator,
// nothing else); returns how many it wrote.
int SSEncDec_PackBits(const uint8_t* bytes, int count, char* out);
// The SDK's requests: the packed characters, plus one character of value 0 when count is a
// positive multiple of 3.
char* SSEncDec_String2Blob(const char* text);
char* SSEncDec_ByteArray2Blob(const uint8_t* bytes, int count);
int SSEncDec_Blob2ByteArray(uint8_t** out, const char* blob);   // decoded bytes, without the zero after them
char* SSEncDec_Blob2String(const char* blob);
