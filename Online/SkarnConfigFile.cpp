/*
 * Reads "key:value" text files and hands each pair to a visitor. The bytes come from a small cache
 * or, failing that, from the file, and both ways end in the same parser. The cache is shared by
 * all callers under one lock and holds raw bytes rather than parsed pairs, so readers with
 * different rules can use the same entry.
 */
#include "Online/SkarnConfigFile.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "Online/Porting.h"

namespace {
// The files read last, with what identified them when they were read.
struct CachedConfig {
    std::string path;
    struct stat seen = {};
    std::vector<char> bytes;
};
const int kCachedConfigs = 4;
CachedConfig s_cache[kCachedConfigs];
// The slot to overwrite next. Slots are taken in turn, so the entry stored longest ago goes first,
// however often it was used.
int s_nextSlot = 0;
std::mutex s_cacheLock;

// Device and inode notice a file replaced by another of the same name; the change time notices a
// rewrite whose modification time was set back.
bool SameFile(struct stat const& a, struct stat const& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// out needs limit + 1 bytes. Blanks go before the limit is applied, so they use up none of it;
// tabs are kept. For "  host " the result is "host" with trimEnd and "host " without.
void CopyTrimmed(const char* from, const char* to, char* out, int limit, bool trimEnd) {
    while (from < to && *from == ' ') {
        ++from;
    }
    if (trimEnd) {
        while (to > from && to[-1] == ' ') {
            --to;
        }
    }
    size_t length = static_cast<size_t>(to - from);
    if (length > static_cast<size_t>(limit)) {
        length = static_cast<size_t>(limit);
    }
    memcpy(out, from, length);
    out[length] = '\0';
}
}

SkarnConfigRules SkarnLobbyConfigRules() {
    SkarnConfigRules rules;
    rules.endOnBareLineOnly = true;
    rules.trimBothSides = true;
    rules.keyLength = 31;
    return rules;
}

SkarnConfigRules SkarnParameterConfigRules() {
    SkarnConfigRules rules;
    rules.bareKeys = true;
    rules.keyLength = 31;
    return rules;
}

void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context,
                          SkarnConfigLines lines) {
    SkarnConfigRules rules;
    rules.lines = lines;
    SkarnParseConfigText(data, length, visit, context, rules);
}

void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context,
                          SkarnConfigRules const& rules) {
    if (data == nullptr || length <= 0 || visit == nullptr) {
        return;
    }
    int keyLength = rules.keyLength;
    // A length outside 0 to 255 becomes 255, so the key always fits its buffer with the
    // terminator.
    if (keyLength < 0 || keyLength > kSkarnConfigFieldSize - 1) {
        keyLength = kSkarnConfigFieldSize - 1;
    }
    const char* p = data;
    const char* end = data + length;
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* next = lineEnd ? lineEnd + 1 : end;
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        // This test also guards the next one: past it the line has at least one byte, so
        // lineEnd[-1] lies inside the data.
        if (lineEnd == p) {
            return;   // an empty line ends the content
        }
        if (lineEnd[-1] == '\r') {
            --lineEnd;
        }
        // For "\r\n" nothing is left once the '\r' is dropped. Under endOnBareLineOnly the line
        // goes on, but has no ':' and is too short for a bare key, so it is skipped and reading
        // continues.
        if (lineEnd == p && !rules.endOnBareLineOnly) {
            return;
        }
        if (rules.lines == SKARN_LINES_WHOLE) {
            bool terminated = next[-1] == '\n';
            // The length counts the line end: 254 bytes with '\n' pass, 255 are skipped.
            bool fits = next - p <= static_cast<ptrdiff_t>(kSkarnConfigLineSize - 1);
            if (!terminated || !fits) {
                p = next;   // cut or damaged: not a line the writer made
                continue;
            }
        }
        const char* colon = static_cast<const char*>(memchr(p, ':', static_cast<size_t>(lineEnd - p)));
        if (colon != nullptr || (rules.bareKeys && lineEnd > p)) {
            // Both buffers last for one visit, so the visitor must copy what it keeps. A line
            // starting with ':' still reaches it, with an empty key.
            char key[kSkarnConfigFieldSize];
            char value[kSkarnConfigFieldSize];
            CopyTrimmed(p, colon != nullptr ? colon : lineEnd, key, keyLength, rules.trimBothSides);
            if (colon != nullptr) {
                CopyTrimmed(colon + 1, lineEnd, value, kSkarnConfigFieldSize - 1, rules.trimBothSides);
            } else {
                value[0] = '\0';
            }
            // A zero byte inside the line ends the texts there.
            visit(context, key, value);
        }
        p = next;
    }
}

bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context, SkarnConfigLines lines) {
    SkarnConfigRules rules;
    rules.lines = lines;
    return SkarnReadConfigFile(path, visit, context, rules);
}

bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context, SkarnConfigRules const& rules) {
    if (path == nullptr) {
        return false;
    }
    // Every screen's web components and chats read the same file: its bytes are read once
    // and shared while the file stays as it was (same file, size and change time).
    struct stat seen;
    // When stat fails the cache is neither searched nor filled, but opening the file is still
    // tried.
    bool const known = stat(path, &seen) == 0;
    {
        // On a hit the visitor runs with the lock held, so it must not read a configuration file
        // itself: std::mutex is not recursive.
        std::lock_guard<std::mutex> hold(s_cacheLock);
        for (CachedConfig const& c : s_cache) {
            if (known && c.path == path && SameFile(c.seen, seen)) {
                SkarnParseConfigText(c.bytes.data(), static_cast<int>(c.bytes.size()), visit, context, rules);
                return true;
            }
        }
    }
    int handle = SKN_API_FILE_OPEN(path, "rb");
    if (handle == 0) {
        return false;
    }
    int length = SKN_API_FILE_GET_LENGTH(handle);
    if (length > kSkarnConfigMaxFile) {
        length = kSkarnConfigMaxFile;
    }
    std::vector<char> data(static_cast<size_t>(length > 0 ? length : 0) + 1);
    int read = length > 0 ? SKN_API_FILE_READ(data.data(), 1, length, handle) : 0;
    SKN_API_FILE_CLOSE(handle);
    data.resize(static_cast<size_t>(read));
    SkarnParseConfigText(data.data(), read, visit, context, rules);
    // A file changed within the last seconds is not kept: the file system's times are
    // coarse, and a file written again within one tick could look the same.
    struct stat after;
    time_t const now = time(nullptr);
    bool const settled = now - seen.st_mtim.tv_sec >= 2;
    // The second stat catches a file changed during the read, whose new bytes would otherwise be
    // stored under the old identity. The caller still gets what was read.
    if (known && settled && stat(path, &after) == 0 && SameFile(after, seen)) {
        std::lock_guard<std::mutex> hold(s_cacheLock);
        CachedConfig& slot = s_cache[s_nextSlot];
        s_nextSlot = (s_nextSlot + 1) % kCachedConfigs;
        slot.path = path;
        slot.seen = seen;
        // The bytes are moved away here, so parsing has to come first.
        slot.bytes = std::move(data);
    }
    return true;
}
