/*
 * Downloads the configuration and then game packages, and resolves links, keeping network and disk
 * work off the thread that draws. initAndDownloadConfig() comes first: it allocates the buffer
 * that packages share, and UpdateGame() does nothing before the state is kReady. Both prepare
 * paths and address, then start the worker, where getFile() fetches, checks and saves. Success
 * travels through m_finished to Finish(), which Poll() calls; failure goes straight into m_state.
 * Links take a parallel path from RequestLink() through ResolveLink() to Poll(), handed over by
 * m_linkDone.
 */
#include "promo/VitraUpdater.h"

#include <cstdio>
#include <cstring>

#include "platform/pdl/PDL.h"
#include "promo/cVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

std::atomic<int> VitraUpdater::s_gamesUpdatedInThisSession(0);

VitraUpdater::VitraUpdater()
    : m_state(kIdle), m_finished(0), m_cfgName{}, m_cfgUrl{}, m_game(nullptr), m_demoGame(nullptr),
      m_packageHost(false), m_url{}, m_buffer(nullptr), m_received(0), m_abort(false), m_busy(false),
      m_wifi(false), m_edge(false), m_redirect(), m_package(), m_filePath{}, m_oldPath{}, m_tempPath{},
      m_markerPath{}, m_markerName{}, m_link(this), m_linkDone(false), m_linkBuy(false), m_linkOk(false),
      m_linkUrl{}, m_linkResult{}, m_linkBuffer{} {
    VitraReadServers(&m_redirect, &m_package);
}

VitraUpdater::~VitraUpdater() {
    // The flag comes before the joins so a running fetch gives up early, and the buffer is freed
    // last because the worker writes into it.
    m_abort.store(true);
    Join();
    m_link.Join();
    delete[] m_buffer;
}

void VitraUpdater::initAndDownloadConfig() {
    m_state.store(kIdle);
    if (m_buffer == nullptr) m_buffer = new (VITRA_TAG) unsigned char[kVitraBodyLimit + 1];
    m_abort.store(false);
    m_busy.store(false);
    m_wifi = true;
    snprintf(m_cfgName, sizeof m_cfgName, "VitraCFG_%s_%s", cVitra::s_vitraDataLang, cVitra::s_vitraDataLocale);
    char udid[128];
    memset(udid, 0, sizeof udid);
    PDL_GetUniqueID(udid, 64);
    // The call was given 64 bytes, so this NUL ends the text even when all 64 are filled.
    udid[64] = 0;
    char values[5][200];
    char const* raw[5] = {cVitra::s_vitraDataGame, cVitra::s_vitraDataLocale, cVitra::s_vitraDataLang, udid,
                          cVitra::s_vitraDataVersion};
    for (int i = 0; i < 5; ++i) VitraEncodeValue(raw[i], values[i], sizeof values[i]);
    int const n = snprintf(m_cfgUrl, sizeof m_cfgUrl,
                           "http://%s/redir/palm141.php?game=%s&op=PALM&country=%s&lg=%s&udid=%s&ver=%s&d=Palm_Pre&f=1.0",
                           m_redirect.header, values[0], values[1], values[2], values[3], values[4]);
    // snprintf returns the length it wanted, so a result of 1024 or more means a cut address,
    // which is refused instead of sent.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof m_cfgUrl || (!m_wifi && !m_edge)) {
        m_state.store(kFailed);
        return;
    }
    GetFileName(m_cfgName, false, m_filePath, sizeof m_filePath);
    // Both helper names sit beside the target. A path of at most 1099 characters plus ".part"
    // needs 1105 bytes with its NUL, within the 1108 reserved.
    int const old = snprintf(m_oldPath, sizeof m_oldPath, "%s_old", m_filePath);
    int const temp = snprintf(m_tempPath, sizeof m_tempPath, "%s.part", m_filePath);
    int const url = snprintf(m_url, sizeof m_url, "%s", m_cfgUrl);
    if (m_filePath[0] == 0 || old < 0 || temp < 0 || url < 0) {
        m_state.store(kFailed);
        return;
    }
    // State, host and busy flag are set before Start(): getFile() reads the first two at once, and
    // a late store to m_busy could overwrite the false that Run() leaves.
    m_state.store(kConfig);
    m_packageHost.store(false);
    m_busy.store(true);
    if (!Start()) {
        m_busy.store(false);
        m_state.store(kFailed);
    }
}

void VitraUpdater::UpdateGame(VitraGame* game) {
    // Finish() may set kReady a moment before Run() clears m_busy, so both are tested. A refused
    // call changes nothing and can be repeated in a later frame.
    if (game == nullptr || m_state.load() != kReady || m_busy.load()) return;
    m_game = game;
    GetFileName(game->GetFileName(), false, m_filePath, sizeof m_filePath);
    if (snprintf(m_tempPath, sizeof m_tempPath, "%s.part", m_filePath) < 0) m_tempPath[0] = 0;
    m_oldPath[0] = 0;
    // Code ABCD with language EN gives ABCD_EN.save, 12 of the 15 characters that fit.
    snprintf(m_markerName, sizeof m_markerName, "%s_%s.save", game->GetCode(), cVitra::s_vitraDataLang);
    GetFileName(m_markerName, false, m_markerPath, sizeof m_markerPath);
    snprintf(m_url, sizeof m_url, "%s", game->GetURL());
    if (m_filePath[0] == 0 || m_markerPath[0] == 0 || game->GetFileName()[0] == 0) {
        m_state.store(kFailed);
        return;
    }
    m_state.store(kBusy);
    m_busy.store(true);
    if (!Start()) {
        m_busy.store(false);
        m_state.store(kFailed);
    }
}

void VitraUpdater::Run() {
    getFile();
    m_busy.store(false);
}

void VitraUpdater::getFile() {
    int const state = m_state.load();
    // Packages load behind a catalogue already in use, so they yield to it; the configuration
    // keeps its priority because the loading screen waits for it.
    if (state != kConfig) SetPriority(0.01f);
    char header[kVitraHeaderLimit + 1];
    VitraServer const& server = m_packageHost.load() ? m_package : m_redirect;
    int const n = VitraFetch(server, m_url, &m_abort, header, m_buffer, kVitraBodyLimit, false);
    m_received = n > 0 ? n : 0;
    bool ok = n > 0 && !m_abort.load();
    // A body opening with "<!" is a markup page sent with a good status, not a file.
    if (ok && n >= 2 && m_buffer[0] == '<' && m_buffer[1] == '!') {
        m_received = 0;
        ok = false;
    }
    // Only a file that reads whole is kept: a good one is never replaced by a bad one.
    if (ok && !(state == kConfig ? VitraConfigValid(m_buffer, n) : VitraPackageValid(m_buffer, n))) {
        printf("VITRA: the downloaded %s is damaged and is not kept\n", state == kConfig ? "configuration" : "package");
        m_received = 0;
        ok = false;
    }
    if (ok) ok = state == kConfig ? saveCfgFile() : state == kBusy ? saveDownloadedData() : false;
    // The first request goes to the redirect server; from here on, even after a failure, requests
    // go to the package server.
    m_packageHost.store(true);
    if (ok) {
        // m_state stays kConfig or kBusy until Finish() runs, so no new download starts before
        // this one is applied.
        m_finished.store(state);  // the end, published last
    } else {
        m_state.store(kFailed);
    }
}

namespace {
bool WriteWhole(char const* path, unsigned char const* data, int n) {
    FILE* file = fopen(path, "wb");
    if (file == nullptr) return false;
    bool const ok = fwrite(data, 1, static_cast<std::size_t>(n), file) == static_cast<std::size_t>(n);
    // Closing writes out buffered bytes and can fail too, so its result counts; it stands first so
    // the file is closed after a short write as well.
    return fclose(file) == 0 && ok;
}
}

bool VitraUpdater::saveCfgFile() {
    if (!WriteWhole(m_tempPath, m_buffer, m_received)) {
        remove(m_tempPath);
        return false;
    }
    // Opening serves as an existence test: on a first download there is nothing to move aside, and
    // renaming a missing file would fail.
    FILE* current = fopen(m_filePath, "rb");
    if (current != nullptr) {
        fclose(current);
        if (rename(m_filePath, m_oldPath) != 0) {
            remove(m_tempPath);
            return false;
        }
    }
    return rename(m_tempPath, m_filePath) == 0;
}

bool VitraUpdater::saveDownloadedData() {
    if (!WriteWhole(m_tempPath, m_buffer, m_received) || rename(m_tempPath, m_filePath) != 0) {
        remove(m_tempPath);
        return false;
    }
    // The marker is written after the package is in place, so it never announces one whose rename
    // failed. Its content is its own name, without a NUL.
    return WriteWhole(m_markerPath, reinterpret_cast<unsigned char const*>(m_markerName),
                      static_cast<int>(strlen(m_markerName)));
}

void VitraUpdater::Finish() {
    // The exchange takes the result and clears it in one step, so each finished request is applied
    // once.
    int const finished = m_finished.exchange(0);
    if (finished == 0) return;
    cVitra* vitra = cVitra::s_vitraInstance;
    if (finished == kConfig) {
        if (vitra != nullptr) vitra->m_configDownloaded = true;
        m_state.store(kReady);
        return;
    }
    VitraGame* game = m_game;
    if (game != nullptr && game->MarkDownloaded()) ++s_gamesUpdatedInThisSession;
    m_state.store(kReady);
    if (vitra == nullptr) return;
    vitra->Reinit();
    int const count = vitra->m_gamesUpdated;
    bool const listed = game != nullptr && (game->GetPriority(1) != 0 || game->GetPriority(2) != 0 ||
                                            game->GetPriority(3) != 0);
    // A reload is also due when the rest is nearly done: with 20 games, a count of 2 and 13
    // updated this session, 2 + 13 + 5 reaches 20.
    bool const due = listed || count >= 5 || count + s_gamesUpdatedInThisSession.load() + 5 >= vitra->gameCount();
    if (due) {
        vitra->m_gamesUpdated = 0;
        vitra->setState(3);
    }
    // StateMain() matches no branch on -1, which ends its end-of-update sequence.
    vitra->m_endOfUpdateStep = -1;
}

bool VitraUpdater::RequestLink(char const* url, bool buy) {
    // LinkBusy() also covers a result not yet polled, which the assignments below would otherwise
    // overwrite.
    if (url == nullptr || LinkBusy()) return false;
    if (buy) {
        int const state = m_state.load();
        if (state == kConfig || state == kBusy) return false;
        // A buy link borrows the download state, so UpdateGame() refuses while it resolves. Other
        // links leave m_state alone and may run beside a download.
        m_state.store(kBusy);
    }
    m_linkBuy = buy;
    m_linkOk = false;
    m_linkResult[0] = 0;
    snprintf(m_linkUrl, sizeof m_linkUrl, "%s", url);
    if (!m_link.Start()) {
        if (buy) m_state.store(kFailed);
        return false;
    }
    return true;
}

void VitraUpdater::LinkThread::Run() { m_owner->ResolveLink(); }

void VitraUpdater::ResolveLink() {
    char header[kVitraHeaderLimit + 1];
    if (m_linkBuy) {
        int const n = VitraFetch(m_redirect, m_linkUrl, &m_abort, header, m_linkBuffer, sizeof m_linkBuffer - 1,
                                 false);
        if (n > 0 && !m_abort.load()) {
            m_linkBuffer[n] = 0;
            // Line ends after the link are dropped: a 10-byte body of 8 characters, CR and LF
            // gives a link of 8.
            std::size_t length = static_cast<std::size_t>(n);
            while (length > 0 && (m_linkBuffer[length - 1] == '\n' || m_linkBuffer[length - 1] == '\r')) --length;
            if (length <= static_cast<std::size_t>(kVitraLinkLimit)) {
                memcpy(m_linkResult, m_linkBuffer, length);
                m_linkResult[length] = 0;
                m_linkOk = true;
            }
        }
    } else {
        // A redirect's status lies outside 2xx, so any status is accepted; the link comes from the
        // header, not from a body.
        if (VitraFetch(m_redirect, m_linkUrl, &m_abort, header, nullptr, 0, true) == 0 && !m_abort.load()) {
            m_linkOk = VitraFindLocation(header, m_linkResult, sizeof m_linkResult);
        }
    }
    m_linkDone.store(true);  // published last
}

void VitraUpdater::Poll(bool* linkFinished, bool* linkFailed, bool* linkBuy, char* link, int linkSize) {
    Finish();
    *linkFinished = false;
    // The other results are written only past this point, so a caller must test linkFinished
    // first.
    if (!m_linkDone.load() || m_link.IsRunning()) return;
    m_link.Join();
    m_linkDone.store(false);
    *linkFinished = true;
    *linkBuy = m_linkBuy;
    *linkFailed = !m_linkOk;
    if (m_linkBuy) {
        if (m_linkOk) {
            m_packageHost.store(true);
            m_state.store(kReady);
        } else {
            // Packages then stay stopped until a later buy link succeeds or the configuration is
            // fetched again.
            m_state.store(kFailed);
        }
    }
    snprintf(link, static_cast<std::size_t>(linkSize), "%s", m_linkOk ? m_linkResult : "");
}

bool VitraUpdater::CancelConnection() {
    m_abort.store(true);
    bool const idle = !m_busy.load() && !m_link.IsRunning();
    // Joining waits until both threads have ended, so a call made every frame does not stall it.
    // The abort flag stays set until initAndDownloadConfig() clears it.
    if (idle) {
        Join();
        m_link.Join();
    }
    return idle;
}
