/*
 * Builds a key from a stock avatar's id and its update time, so that a changed avatar gets a new
 * key, and turns keys into file names of limited characters and length.
 */
#include "social/Online/NuveloAvatarKey.h"

#include <cstdio>
#include <cstring>

namespace nuvelo {

void ApplyAvatarKeyRule(char* id, int capacity, const char* updateTime) {
    if (id == nullptr || capacity <= 0 || id[0] != 's') {
        return;
    }
    size_t used = strlen(id);
    // The id must end within capacity, or the remaining size would wrap. Id "s12" with time
    // "10:30" becomes "s12-10:30", and the loop below makes it "s12-10@30".
    snprintf(id + used, static_cast<size_t>(capacity) - used, "-%s", updateTime != nullptr ? updateTime : "");
    for (char* p = id; *p != '\0'; ++p) {
        if (*p == ':') *p = '@';
    }
}

namespace {
bool IsCacheName(const char* text) {
    size_t length = strlen(text);
    if (length < 1 || length > 64) {
        return false;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

bool AvatarCacheName(const char* key, char* out) {
    if (key == nullptr || out == nullptr) {
        return false;
    }
    out[0] = '\0';
    if (strlen(key) > 64) {
        return false;
    }
    if (IsCacheName(key)) {
        strcpy(out, key);
        return true;
    }
    char stock[65];
    strcpy(stock, key);
    for (char* p = stock; *p != '\0'; ++p) {
        if (*p == ' ') *p = '_';
        if (*p == '@') *p = '-';
    }
    // The second check still refuses other characters: "s12-10@30" passes as "s12-10-30", while
    // "a/b" gets no name.
    if (IsCacheName(stock)) {
        strcpy(out, stock);
        return true;
    }
    return false;
}

}  // namespace nuvelo
