/*
 * Answers the phone calls from process-wide variables, the environment, the network interface list
 * and a small id file. The setters trace their argument and report success; orientation, screen
 * time-out and the last browser address are also kept for the getters. Text answers leave through
 * CopyOut, so a buffer that is too short becomes PDL_EOTHER. g_appPath has to be set before
 * PDL_GetUniqueID is called.
 */
#include "platform/pdl/PDL.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <random>

#include "platform/ProgramEntry.h"
#include "platform/System.h"

namespace {
bool s_screenTimeoutEnabled = true;
int s_orientation = 0;

void Trace(char const* text, int value) {
    if (PDL_DebugEnabled()) {
        System::Println("PDL: %s %d", text, value);
    }
}

bool CopyOut(char* buffer, int bufferLength, char const* text) {
    if (buffer == nullptr || bufferLength <= 0) {
        return false;
    }
    size_t length = strlen(text);
    // The terminating zero needs a place too: a 40-character id fits a buffer of 41, not of 40. On
    // failure the buffer is left untouched.
    if (length >= static_cast<size_t>(bufferLength)) {
        return false;
    }
    memcpy(buffer, text, length + 1);
    return true;
}
}

bool PDL_DebugEnabled() {
    // Looked up at each call; even an empty value turns the trace on.
    return getenv("CORVANE_PDL_DEBUG") != nullptr;
}

bool PDL_ScreenTimeoutEnabled() { return s_screenTimeoutEnabled; }
int PDL_LastOrientation() { return s_orientation; }

PDL_Err PDL_SetFirewallPortStatus(int port, PDL_bool open) {
    Trace(open ? "firewall port open (host firewall unchanged)" : "firewall port closed (host firewall unchanged)",
          port);
    return PDL_NOERROR;
}

PDL_Err PDL_SetOrientation(int orientation) {
    s_orientation = orientation;
    Trace("orientation", orientation);
    return PDL_NOERROR;
}

PDL_Err PDL_NotifyMusicPlaying(PDL_bool playing) {
    Trace("music playing", playing);
    return PDL_NOERROR;
}

PDL_Err PDL_BannerMessagesEnable(PDL_bool enable) {
    Trace("banner messages", enable);
    return PDL_NOERROR;
}

PDL_Err PDL_ScreenTimeoutEnable(PDL_bool enable) {
    s_screenTimeoutEnabled = enable != 0;
    Trace("screen time-out (host screen saver unchanged)", enable);
    return PDL_NOERROR;
}

PDL_Err PDL_GetLanguage(char* buffer, int bufferLength) {
    // The first non-empty variable wins, so LC_ALL overrides the other two.
    char const* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    char const* locale = nullptr;
    for (char const* name : names) {
        char const* value = getenv(name);
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr || strcmp(locale, "C") == 0 || strcmp(locale, "POSIX") == 0) {
        return PDL_EOTHER;
    }
    // "de_DE.UTF-8@euro" -> "de_de": the part before the encoding, lower case.
    char code[32];
    size_t n = 0;
    // Stops at 31 characters to leave room for the zero.
    for (; locale[n] != '\0' && locale[n] != '.' && locale[n] != '@' && n + 1 < sizeof(code); ++n) {
        code[n] = static_cast<char>(tolower(static_cast<unsigned char>(locale[n])));
    }
    code[n] = '\0';
    return CopyOut(buffer, bufferLength, code) ? PDL_NOERROR : PDL_EOTHER;
}

PDL_Err PDLNet_Get_Info(char const*, NETinfo* info) {
    if (info) {
        // Zeroed before the query, so the caller finds zeros whatever the result; no addresses are
        // filled in.
        memset(info, 0, sizeof(*info));
    }
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return PDL_EOTHER;
    }
    bool up = false;
    for (struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if ((entry->ifa_flags & IFF_UP) && !(entry->ifa_flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up ? PDL_NOERROR : PDL_EOTHER;
}

PDL_Err PDL_GetUniqueID(char* buffer, int bufferLength) {
    char path[kAppPathSize + 32];
    // No separator is added, so g_appPath must end with one.
    snprintf(path, sizeof(path), "%sdeviceid.txt", g_appPath);
    // Up to 64 characters are read, not 40, so that an overlong file shows: 41 digits give length
    // 41 and are refused below. One character that is not a hex digit, even a trailing newline,
    // empties the id.
    char id[65] = "";
    if (FILE* f = fopen(path, "rb")) {
        size_t n = fread(id, 1, 64, f);
        fclose(f);
        id[n] = '\0';
        for (size_t i = 0; i < n; ++i) {
            if (!isxdigit(static_cast<unsigned char>(id[i]))) {
                id[0] = '\0';
                break;
            }
        }
    }
    // A missing, empty or malformed file ends up here and gets a new id.
    if (strlen(id) != 40) {
        std::random_device random;
        for (int i = 0; i < 40; ++i) {
            // The low four bits pick the digit: 0x2B & 15 is 11, giving 'b'.
            id[i] = "0123456789abcdef"[random() & 15];
        }
        id[40] = '\0';
        // If the file cannot be opened the new id is still returned, but the next call draws
        // another.
        if (FILE* f = fopen(path, "wb")) {
            fputs(id, f);
            fclose(f);
        }
    }
    return CopyOut(buffer, bufferLength, id) ? PDL_NOERROR : PDL_EOTHER;
}

namespace {
char s_lastBrowserUrl[1024];
int s_browserLaunches = 0;
}

PDL_Err PDL_LaunchBrowser(char const* url) {
    System::Println("Open in a browser: %s", url ? url : "");
    // Null is stored as an empty address and still counted; longer addresses are cut to 1023
    // characters.
    snprintf(s_lastBrowserUrl, sizeof s_lastBrowserUrl, "%s", url ? url : "");
    ++s_browserLaunches;
    return PDL_NOERROR;
}

char const* PDL_LastBrowserUrl() { return s_lastBrowserUrl; }
int PDL_BrowserLaunches() { return s_browserLaunches; }
