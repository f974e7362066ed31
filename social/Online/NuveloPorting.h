#pragma once
#include <cstdint>

#include "Online/Porting.h"

// The overlay's porting layer: the online SDK's wrappers under the overlay's names. The
// overlay and the SDK share one file table, one debug formatter, the field readers and the
// blob alphabet, bit packer and decoder; only what behaves differently is the overlay's own.
namespace nuvelo {

using ::SKN_API_STRLEN;
using ::SKN_API_STRCPY;
using ::SKN_API_STRNCPY;
using ::SKN_API_STRCAT;
using ::SKN_API_STRCMP;
using ::SKN_API_STRNCMP;
using ::SKN_API_STRSTR;
using ::SKN_API_STRCHR;
using ::SKN_API_STRCHRFIND;
using ::SKN_API_STRTRIM;
using ::SKN_API_STRNEW;
using ::SKN_API_MEMCPY;
using ::SKN_API_MEMSET;
using ::SKN_API_MALLOC;
using ::SKN_API_FREE;

using ::SKN_API_ATOI;
using ::SKN_API_ATOF;
using ::SKN_API_ITOA;
using ::SKN_API_FTOA;
using ::SKN_API_IP_INT2STR;
using ::SKN_API_IP_STR2INT;
using ::SKN_API_GET_RANDOM;
using ::SKN_API_GetNationality;
using ::SKN_API_GET_TIME;

// Field n of a text cut at sep, into out of outSize bytes (cut to fit, always terminated).
using ::SKN_API_PARSE_DATA;
using ::getValue;
using ::SKN_API_PARSE_DATA_NEW;

using ::SKN_API_FILE_OPEN;
using ::SKN_API_FILE_CLOSE;
using ::SKN_API_FILE_READ;
using ::SKN_API_FILE_WRITE;
using ::SKN_API_FILE_GET_LENGTH;

using ::SKN_DEBUG_INIT;
using ::SKN_DEBUG_FINALIZE;
using ::SKN_DEBUG_OPEN_SENDDATA_LOG;
using ::SKN_DEBUG_OPEN_RECVDATA_LOG;
using ::SKN_DEBUG_SAVE_SENDDATA_LOG;
using ::SKN_DEBUG_SAVE_RECVDATA_LOG;
using ::SKN_DEBUG_CLOSE_SENDDATA_LOG;
using ::SKN_DEBUG_CLOSE_RECVDATA_LOG;

using ::SSEncDec_GetKeyFromChar;
using ::SSEncDec_Blob2String;

// -1 when a or b is null; n < 0 compares the whole texts, otherwise at most n characters;
// ASCII case is ignored.
int SKN_API_STRICMP(const char* a, const char* b, int n);
// The first n bytes set to c when n is at least 1.
char* SKN_API_STRNSET(char* text, int c, int n);
// Every character before the terminator set to c.
char* SKN_API_STRSET(char* text, int c);

// One debug line of at most 1023 characters (%d and %s only), through the SDK's printer.
const int SKN_DEBUG_LINE_SIZE = 1024;
void SKN_DEBUG_OUT(const char* format, ...);

// UCS-2 (little-endian units, any alignment) to UTF-8; with dst null, the bytes needed
// including the terminator.
int ConvertUnicodeToUTF8(char* dst, const unsigned short* src);

char Nuvelo_SSEncDec_GetCharFromKeyByIndex(int value);
// The overlay's blobs: exactly ceil(8n / 6) characters and a terminator; null when the block
// cannot be allocated. An empty input gives an empty blob.
char* SSEncDec_String2Blob(const char* text);
char* SSEncDec_ByteArray2Blob(const unsigned char* data, int length);
// A new array of the decoded bytes and one zero byte in *out; returns the array's size
// (decoded bytes plus the zero byte).
int SSEncDec_Blob2ByteArray(unsigned char** out, const char* blob);

}  // namespace nuvelo
