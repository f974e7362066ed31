/*
 * Gathers independent helpers for easing, geometry, time, text and files. The file helpers build
 * on each other: GetFileName joins the data folder and a name, openFile and the demo text loaders
 * open the result, and loadUnicodeFile reads through the controller's work buffer before
 * bufferToACHAR makes the caller's copy. That buffer is shared, so its earlier contents are lost
 * on each load that gets as far as clearing it. An empty path stands for a name that did not fit
 * and is not opened.
 */
#include "promo/util/VitraUtils.h"

#include <cstring>

#include "platform/Clock.h"
#include "promo/cVitra.h"
#include "promo/util/VitraNew.h"

float lineal(float t, float d, float b, float c) {
    // Clamping t keeps the result between b and c: t 15 with d 10 counts as 10 and gives c.
    if (t < 0.0f) t = 0.0f;
    if (t > d) t = d;
    return (c - b) * t / d + b;
}

float parabolic(float t, float d, float b, float c) {
    if (t < 0.0f) t = 0.0f;
    // Returns the exact end value, and also keeps a zero duration away from the division below.
    // Halfway, with t 5, d 10, b 0 and c 100, the curve is already at 75.
    if (t >= d) return c;
    return (c - b) * t * (t - 2.0f * d) / (-(d * d)) + b;
}

float blendDif(float a, float b) {
    float const v = (a - b) / 3.0f;
    // The negated tests also catch a NaN, which ends up as -100.
    if (!(v > -100.0f)) return -100.0f;
    if (!(v < 100.0f)) return 100.0f;
    return v;
}

float Triangle_Area(float x1, float y1, float x2, float y2, float x3, float y3) {
    // Half the cross product of two sides; its sign only tells the winding order, so it is
    // dropped.
    float const area = ((x1 - x3) * (y2 - y3) - (y1 - y3) * (x2 - x3)) / 2.0f;
    return area < 0.0f ? -area : area;
}

bool pointInTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    float const a = Triangle_Area(ax, ay, bx, by, cx, cy);
    float const a1 = Triangle_Area(px, py, bx, by, cx, cy);
    float const a2 = Triangle_Area(px, py, ax, ay, bx, by);
    float const a3 = Triangle_Area(px, py, ax, ay, cx, cy);
    // The three partial areas add up to the whole for a point inside and to more for one outside;
    // an excess under 0.1 is let through for rounding. For (0,0), (10,0), (0,10) the area is 50,
    // while the point (10,10) gives 150.
    return (a1 + a2 + a3) * 10.0f - a * 10.0f < 1.0f;
}

uint32_t getCurrTimeMs() { return Clock::Ticks(); }
uint32_t getCurrTimeSc() { return Clock::Ticks() / 1000; }
double CFAbsoluteTimeGetCurrent() { return static_cast<double>(static_cast<float>(Clock::Ticks()) / 1000.0f); }

int m_wcslen(wchar_t const* text) {
    if (text == nullptr) return 0;
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

wchar_t* bufferToACHAR(char const* bytes, unsigned int n) {
    if (bytes == nullptr) return nullptr;
    // An odd last byte is dropped: 5 bytes give 2 units. The bytes 41 00 become the unit 0x41.
    unsigned int const units = n / 2;
    wchar_t* text = new (VITRA_TAG) wchar_t[units + 1];
    for (unsigned int i = 0; i < units; ++i) {
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    text[units] = 0;
    return text;
}

char* initWithCString(char const* s) {
    if (s == nullptr || s[0] == 0) return nullptr;
    std::size_t const n = strlen(s);
    char* copy = new (VITRA_TAG) char[n + 1];
    memcpy(copy, s, n);
    copy[n] = 0;
    return copy;
}

// Replaces the first match only. The result is a new allocation even when nothing matched, so the
// caller frees it in both cases; with freeSource set, source must come from new[] and is gone
// afterwards.
char* stringByReplacingOccurrencesOfString(char* source, char const* find, char const* replacement,
                                           bool freeSource) {
    if (source == nullptr) return nullptr;
    std::size_t const sourceLen = strlen(source);
    std::size_t const findLen = find != nullptr ? strlen(find) : 0;
    std::size_t const replaceLen = replacement != nullptr ? strlen(replacement) : 0;
    // A mismatch starts the count again at the next character.
    std::size_t matched = 0, at = sourceLen;
    for (std::size_t i = 0; findLen > 0 && i < sourceLen; ++i) {
        if (source[i] == find[matched]) {
            if (++matched == findLen) {
                at = i + 1 - findLen;
                break;
            }
        } else {
            matched = 0;
        }
    }
    char* result;
    // A match starts before sourceLen, so this value can only mean none was found, or that find
    // was null or empty.
    if (at == sourceLen) {
        result = new (VITRA_TAG) char[sourceLen + 1];
        memcpy(result, source, sourceLen);
        result[sourceLen] = 0;
    } else {
        // Replacing "%s" by "xyz" in "a%sb" needs 4 - 2 + 3 + 1 = 6 bytes.
        result = new (VITRA_TAG) char[sourceLen - findLen + replaceLen + 1];
        memcpy(result, source, at);
        if (replaceLen > 0) memcpy(result + at, replacement, replaceLen);
        memcpy(result + at + replaceLen, source + at + findLen, sourceLen - at - findLen);
        result[sourceLen - findLen + replaceLen] = 0;
    }
    if (freeSource) delete[] source;
    return result;
}

int spc_email_isvalid(char const* address) {
    static char const specials[] = "()<>@,;:\\\"[]";
    auto refused = [](unsigned char c) { return c <= ' ' || c >= 127 || strchr(specials, c) != nullptr; };
    if (address == nullptr) return 0;
    char const* c = address;
    for (; *c != 0; ++c) {
        if (*c == '"' && (c == address || c[-1] == '.' || c[-1] == '"')) {
            while (*++c != 0) {
                if (*c == '"') break;
                if (*c == '\\' && c[1] == ' ') {
                    ++c;
                    continue;
                }
                unsigned char const u = static_cast<unsigned char>(*c);
                if (u <= ' ' || u >= 127) return 0;  // a space only escaped
            }
            if (*c == 0) return 0;  // unclosed quote
            ++c;
            // After a closing quote only '@' or '.' may follow; on '.' the loop's own step moves
            // past it.
            if (*c == '@') break;
            if (*c != '.') return 0;
            continue;
        }
        if (*c == '@') break;
        if (refused(static_cast<unsigned char>(*c))) return 0;
    }
    if (*c != '@' || c == address || c[-1] == '.') return 0;
    char const* const domain = ++c;
    if (*domain == 0) return 0;
    int dots = 0;
    for (; *c != 0; ++c) {
        if (*c == '.') {
            if (c == domain || c[-1] == '.' || c[1] == 0) return 0;  // empty label
            ++dots;
            continue;
        }
        if (refused(static_cast<unsigned char>(*c))) return 0;
    }
    return dots >= 1 ? 1 : 0;
}

namespace {
char const* DataFolder() {
    cVitra* vitra = cVitra::s_vitraInstance;
    // Before the controller exists, names resolve against the current directory.
    return vitra != nullptr ? vitra->getPathRes() : ".";
}
}

void GetFileName(char const* name, bool, char* dst, std::size_t dstSize) {
    if (dst == nullptr || dstSize == 0) return;
    int const n = snprintf(dst, dstSize, "%s/%s", DataFolder(), name != nullptr ? name : "");
    // snprintf returns the length it needed without the terminator, so 1023 characters fit in 1024
    // bytes and 1024 do not.
    if (n < 0 || static_cast<std::size_t>(n) >= dstSize) {
        dst[0] = 0;  // a cut path would name another file
    }
}

char* getSaveFileName(char const* name, char* dst, std::size_t dstSize) {
    GetFileName(name, false, dst, dstSize);
    return dst;
}

FILE* openFile(char const* name) {
    char path[kVitraPathSize];
    GetFileName(name, false, path);
    FILE* file = path[0] != 0 ? fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        GetFileName(name, true, path);
        file = path[0] != 0 ? fopen(path, "rb") : nullptr;
    }
    return file;
}

bool fileExists(char const* name) {
    FILE* file = openFile(name);
    if (file == nullptr) return false;
    fclose(file);
    return true;
}

int bufferFromFile(FILE* file, char* buffer, int* length, int capacity) {
    unsigned char raw[4];
    if (file == nullptr || buffer == nullptr || length == nullptr || fread(raw, 1, 4, file) != 4) return -1;
    // Built byte by byte, so the host's byte order does not matter: 04 01 00 00 is 260. The cast
    // keeps the top byte's shift out of the sign bit.
    uint32_t const n = raw[0] | raw[1] << 8 | raw[2] << 16 | uint32_t(raw[3]) << 24;
    if (capacity < 0 || n > static_cast<uint32_t>(capacity)) return -1;
    *length = static_cast<int>(n);
    // A file that ends early returns fewer bytes than *length, so callers must compare the two.
    return static_cast<int>(fread(buffer, 1, n, file));
}

wchar_t* loadUnicodeFile(char const* path) {
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr || path == nullptr) return nullptr;
    unsigned char* buffer = vitra->workBuffer();
    memset(buffer, 0, cVitra::kWorkBufferSize);
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return nullptr;
    int size = 0;
    int c;
    while ((c = fgetc(file)) != EOF) {
        // Tested before storing, so a file of exactly the buffer's size is still accepted.
        if (size >= cVitra::kWorkBufferSize) {
            fclose(file);
            printf("description file too large: %s\n", path);
            return nullptr;
        }
        buffer[size++] = static_cast<unsigned char>(c);
    }
    fclose(file);
    if (size == 0) {
        printf("empty  description file\n");
        return nullptr;
    }
    if (size >= 2 && buffer[0] == 0xFF && buffer[1] == 0xFE) {
        // Every whole unit after the mark; a lone trailing byte is not a character.
        return bufferToACHAR(reinterpret_cast<char const*>(buffer + 2), static_cast<unsigned int>(size - 2));
    }
    printf("non unicode  description file\n");
    return nullptr;
}

namespace {
wchar_t* LoadDemoText(char const* kind, char const* demoCode, char const* language) {
    char name[kVitraPathSize];
    int const n = snprintf(name, sizeof name, "%s_%s_%s.txt", demoCode != nullptr ? demoCode : "", kind,
                           language != nullptr ? language : "");
    // A cut name is refused, since it could name another file. A fitting one looks like
    // "code_gametitle_EN.txt".
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof name) return nullptr;
    char path[kVitraPathSize];
    GetFileName(name, false, path);
    return path[0] != 0 ? loadUnicodeFile(path) : nullptr;
}
}

wchar_t* loadDemoTitle(char const* demoCode, char const* language) {
    return LoadDemoText("gametitle", demoCode, language);
}

wchar_t* loadDemoDescription(char const* demoCode, char const* language) {
    return LoadDemoText("gamedescription", demoCode, language);
}

bool MD5Matches(char const*, char const*) { return true; }

void trace(int, char const*, ...) {}

UIImage* imageFromBuffer(char const*, int) { return nullptr; }

char* imageWithData(char const* data, int n) {
    if (data == nullptr || n < 0) return nullptr;
    // Zero bytes still give a real allocation, so null means bad arguments only. No terminator is
    // added; the caller must keep n.
    char* copy = new (VITRA_TAG) char[n > 0 ? n : 1];
    if (n > 0) memcpy(copy, data, static_cast<std::size_t>(n));
    return copy;
}
