/*
 * Forwards the game's calls to one catalogue object, which exists from Vitra_init to
 * Vitra_release; outside that span the forwarding calls do nothing and the queries answer 0.
 * Separately, it builds the information ping: the identity is read from the data folder, each
 * value is percent-encoded into a URL, and a detached thread sends that URL. The ping shares only
 * an atomic counter with the rest, so it neither needs the catalogue object nor ends with it.
 */
#include "promo/Vitra.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/pdl/PDL.h"
#include "promo/VitraNet.h"
#include "promo/cVitra.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

namespace {
cVitra* m_vitra = nullptr;
uint32_t lastTime = 0;
bool s_available = false;
std::atomic<int> s_pings(0);

long long WallClock() { return static_cast<long long>(time(nullptr)); }
VitraTimeSource s_now = WallClock;

// Looks at exactly two bytes, so the code needs no terminating zero; lower-case letters are
// refused.
bool LanguageCode(char const* code) {
    return code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

// Owns the URL it is given. The counter drops last, so once a ping no longer counts as running its
// text has been freed.
void* PingThread(void* arg) {
    char* url = static_cast<char*>(arg);
    VitraInfoSender_sendInfo(url);
    delete[] url;
    s_pings.fetch_sub(1);
    return nullptr;
}

// The first ping's date, "YYYY-MM-DD_hh:mm:ss".
void FormatDate(char* dst, std::size_t size) {
    time_t const now = static_cast<time_t>(s_now());
    tm local;
    memset(&local, 0, sizeof local);
    localtime_r(&now, &local);
    int const fields[5] = {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    char two[5][8];
    // Two digits each, with a leading zero: 7 becomes "07".
    for (int i = 0; i < 5; ++i) {
        two[i][0] = static_cast<char>('0' + (fields[i] / 10) % 10);
        two[i][1] = static_cast<char>('0' + fields[i] % 10);
        two[i][2] = 0;
    }
    int const n = snprintf(dst, size, "%d-%s-%s_%s:%s:%s", local.tm_year + 1900, two[0], two[1], two[2], two[3],
                           two[4]);
    // A date that does not fit becomes the empty string, which VitraSendGameInfo takes as a reason
    // to send nothing.
    if (n < 0 || static_cast<std::size_t>(n) >= size) dst[0] = 0;
}
}

void Vitra_SetTimeSource(VitraTimeSource source) { s_now = source != nullptr ? source : WallClock; }
int Vitra_PingsRunning() { return s_pings.load(); }

// The head of "vitradata" is 12 bytes: the game code at 0, the version at 5 and the language count
// at 11. Two-byte language codes follow from offset 12, so index 2 is read at 12 + 2 * 2 = 16. The
// zeroed output supplies the terminators that the plain copies leave out.
bool VitraReadPingIdentity(char const* folder, int langIdx, VitraPingIdentity* out) {
    memset(out, 0, sizeof *out);
    char path[kVitraPathSize];
    snprintf(path, sizeof path, "%s/dateI", folder);
    if (FILE* file = fopen(path, "rb")) {
        std::size_t const n = fread(out->date, 1, sizeof out->date - 1, file);
        out->date[n] = 0;
        fclose(file);
    }
    snprintf(path, sizeof path, "%s/vitradata", folder);
    FILE* data = fopen(path, "rb");
    if (data == nullptr) return false;
    unsigned char head[12];
    memset(head, 0, sizeof head);
    bool const ok = fread(head, 1, 12, data) == 12;
    memcpy(out->game, head, 4);
    memcpy(out->version, head + 5, 5);
    // Read as signed: a byte of 0x80 or more gives a negative count, which selects index 0 and
    // makes the result false.
    int const count = static_cast<signed char>(head[11]);
    int const index = langIdx >= 0 && langIdx < count ? langIdx : 0;
    char first[3] = {0};
    if (fseek(data, 12, SEEK_SET) != 0 || fread(first, 1, 2, data) != 2) first[0] = 0;
    if (fseek(data, 12 + 2 * index, SEEK_SET) != 0 || fread(out->language, 1, 2, data) != 2) out->language[0] = 0;
    fclose(data);
    // Three bytes, so the terminating zero comes along with the two letters.
    if (!LanguageCode(out->language)) memcpy(out->language, first, 3);
    return ok && count >= 1 && VitraCodeValid(out->game) && LanguageCode(out->language);
}

void VitraSendGameInfo(int langIdx, char const* gameVersion, char const* folder) {
    if (folder == nullptr) return;
    char path[kVitraPathSize];
    // The date of the first ping, written before anything else: the catalogue opens only
    // once it exists.
    snprintf(path, sizeof path, "%s/dateI", folder);
    if (FILE* file = fopen(path, "rb")) {
        fclose(file);
    } else {
        char date[64];
        FormatDate(date, sizeof date);
        if (date[0] == 0) return;
        // A failed write does not stop the ping; its date is then read back as empty.
        if (FILE* out = fopen(path, "wb")) {
            fwrite(date, 1, strlen(date), out);
            fclose(out);
        }
    }
    VitraPingIdentity id;
    if (!VitraReadPingIdentity(folder, langIdx, &id)) return;
    char const* game = id.game;
    char const* version = id.version;
    char const* language = id.language;
    char const* date = id.date;

    char udid[128];
    memset(udid, 0, sizeof udid);
    PDL_GetUniqueID(udid, 64);
    udid[64] = 0;
    char const* raw[7] = {game, "US", language, version, udid, date, gameVersion != nullptr ? gameVersion : ""};
    // An escaped byte takes three characters, so the longest date, 99 bytes, needs at most 297 and
    // the zero. A longer game version is cut by VitraEncodeValue.
    char values[7][320];
    for (int i = 0; i < 7; ++i) VitraEncodeValue(raw[i], values[i], sizeof values[i]);
    VitraServer redirect, package;
    VitraReadServers(&redirect, &package);
    // On the heap because the text must outlive this call: the thread frees it once started, and
    // this function frees it on the paths where no thread starts.
    char* url = new (VITRA_TAG) char[2048];
    int const n = snprintf(url, 2048,
             "http://%s/redir/palmloading.php?game=%s&country=%s&lg=%s&ver=%s&d=Palm_Pre&f=1.0&udid=%s&date_r=%s"
             "&g_ver=%s",
             redirect.header, values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
    if (n < 0 || n >= 2048) {
        delete[] url;
        return;
    }
    pthread_t thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Detached, as no one joins the thread and its resources must be released when it ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // Counted before the thread starts, otherwise its decrement could come first and the count
    // would fall below zero.
    s_pings.fetch_add(1);
    if (pthread_create(&thread, &attributes, PingThread, url) != 0) {
        s_pings.fetch_sub(1);
        delete[] url;
    }
    pthread_attr_destroy(&attributes);
}

void VitraInfoSender_sendInfo(char const* url) {
    if (url == nullptr) return;
    VitraServer redirect, package;
    VitraReadServers(&redirect, &package);
    char request[2048];
    memset(request, 0, sizeof request);
    if (!VitraFormatRequest(request, sizeof request, url, redirect.header)) return;
    // The connection goes to the configured redirect server whatever host the URL names. Without
    // an abort flag, only the time-outs end a stalled exchange.
    int const fd = VitraConnect(redirect, nullptr);
    if (fd < 0) return;
    // The source closes the descriptor on every return from here on.
    VitraSocketSource source(fd, nullptr);
    if (!source.Write(request, static_cast<int>(strlen(request)))) return;
    char* header = new (VITRA_TAG) char[kVitraHeaderLimit + 1];
    if (VitraReadHeader(source, header, kVitraHeaderLimit + 1) >= 0) {
        // The answer is not used: read to its end, at most 1 MiB.
        unsigned char piece[512];
        int total = 0;
        for (int got = source.Read(piece, sizeof piece); got > 0 && total < 1048576;
             got = source.Read(piece, sizeof piece)) {
            total += got;
        }
    }
    delete[] header;
}

void Vitra_init(char const* dataFolder, char const* saveFolder) {
    if (m_vitra != nullptr) return;
    m_vitra = new (VITRA_TAG) cVitra(dataFolder, saveFolder, 0);
}

void Vitra_enter(int langIdx) {
    if (m_vitra != nullptr) m_vitra->init(langIdx);
}

int Vitra_update() {
    if (m_vitra == nullptr) return 0;
    return m_vitra->update() == 0 ? 0 : 1;
}

void Vitra_draw() {
    if (m_vitra != nullptr) m_vitra->paint();
}

void Vitra_touchPressed(int finger, int x, int y, int count) {
    if (m_vitra != nullptr) m_vitra->touchPressed(finger, x, y, count);
}

void Vitra_touchMoved(int finger, int x, int y) {
    if (m_vitra != nullptr) m_vitra->touchMoved(finger, x, y);
}

void Vitra_touchReleased(int finger, int x, int y) {
    if (m_vitra != nullptr) m_vitra->touchReleased(finger, x, y);
}

void Vitra_BackKey() {
    uint32_t const now = getCurrTimeMs();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x00000300 it is 1024, so the gesture counts. An ignored gesture leaves lastTime alone, so
    // repeated ones do not prolong the wait.
    if (now - lastTime <= 799) return;
    lastTime = now;
    if (m_vitra != nullptr) m_vitra->backPressed();
}

void Vitra_release() {
    if (m_vitra == nullptr) return;
    delete m_vitra;
    m_vitra = nullptr;
}

// Blocks the caller while the unloading state is updated to its end. The object itself remains, so
// Vitra_release must still follow.
void Vitra_deInit() {
    if (m_vitra == nullptr) return;
    m_vitra->setState(cVitra::kStateUnloading);
    while (Vitra_update() != 0) {
    }
}

void Vitra_pause() {
    if (m_vitra != nullptr) m_vitra->hideNotify();
}

void Vitra_resume() {
    if (m_vitra != nullptr) m_vitra->showNotify();
}

int isVitra_Active() { return m_vitra != nullptr ? 1 : 0; }

int isVitra_Unloading() { return m_vitra != nullptr && m_vitra->currentState() == cVitra::kStateUnloading ? 1 : 0; }

bool Vitra_IsAvailable() { return s_available; }
void Vitra_SetAvailable(bool available) { s_available = available; }
