#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

class UIImage;

// Free helpers of the catalogue: easing curves and triangle tests, the clock, wide texts
// (32-bit units, one UTF-16 code unit each, ended by a 0 unit), the data-folder file rules
// and the UTF-16 text file readers. Wide texts and copies they return are tagged
// allocations the caller frees with delete[].

// Easing: moves from b to c over the duration d.
float lineal(float t, float d, float b, float c);
float parabolic(float t, float d, float b, float c);  // quadratic ease-out
float blendDif(float a, float b);                     // (a - b) / 3 within -100 .. 100
float Triangle_Area(float x1, float y1, float x2, float y2, float x3, float y3);
bool pointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);

// Clock (the settable platform clock).
uint32_t getCurrTimeMs();
uint32_t getCurrTimeSc();
double CFAbsoluteTimeGetCurrent();  // seconds, counted in single precision

// Wide texts.
int m_wcslen(wchar_t const* text);  // 0 for null
wchar_t* bufferToACHAR(char const* bytes, unsigned int n);  // n / 2 little-endian units
char* initWithCString(char const* s);                        // null for an empty text
char* stringByReplacingOccurrencesOfString(char* source, char const* find, char const* replacement,
                                           bool freeSource);
int spc_email_isvalid(char const* address);  // 1 for a well-formed address

// Files of the data folder ("%s/%s" of the folder and the bare name). Paths are bounded to
// kVitraPathSize bytes; a name that does not fit gives an empty path.
static std::size_t const kVitraPathSize = 1024;
void GetFileName(char const* name, bool flag, char* dst, std::size_t dstSize = kVitraPathSize);
char* getSaveFileName(char const* name, char* dst, std::size_t dstSize = kVitraPathSize);
FILE* openFile(char const* name);  // "rb", or null
bool fileExists(char const* name);
// A u32 length, then that many bytes; refuses a length over the buffer's capacity (-1).
int bufferFromFile(FILE* file, char* buffer, int* length, int capacity);

// UTF-16 text files (FF FE mark) read through the controller's work buffer; null for a
// missing, empty, unmarked or oversized file.
wchar_t* loadUnicodeFile(char const* path);
wchar_t* loadDemoTitle(char const* demoCode, char const* language);
wchar_t* loadDemoDescription(char const* demoCode, char const* language);

// Stand-ins under the names of the operations they replace.
bool MD5Matches(char const* file, char const* md5);  // always true: no digest is kept
void trace(int level, char const* format, ...);      // debug output is off
UIImage* imageFromBuffer(char const* data, int n);   // null
char* imageWithData(char const* data, int n);        // a copy of the n bytes
