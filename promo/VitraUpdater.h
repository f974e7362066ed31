#pragma once
#include <atomic>

#include "promo/Thread.h"
#include "promo/VitraNet.h"

class VitraGame;

// Fetches the downloaded configuration and the game packages on a worker thread, and
// resolves buy and video links on a link thread of its own; the game thread never waits on
// the network. The worker touches only its socket, its buffer and its files and publishes
// its end last; what a finished request changes in the catalogue (flags, counters, the
// reload) is applied by Poll() on the game thread in a later frame.
class VitraUpdater : public Thread {
public:
    enum { kIdle = 0, kConfig = 1, kReady = 2, kBusy = 3, kFailed = -1 };
    enum LinkResult { kLinkNone = 0, kLinkPending = 1 };

    static std::atomic<int> s_gamesUpdatedInThisSession;

    VitraUpdater();
    ~VitraUpdater() override;

    void initAndDownloadConfig();
    void UpdateGame(VitraGame* game);
    void DownloadDemoFiles(VitraGame* game) { m_demoGame = game; }
    void Run() override;

    int getState() const { return m_state.load(); }
    bool iswifiAvailable() const { return m_wifi; }
    bool isEDGEAvailable() const { return m_edge; }
    bool packageHost() const { return m_packageHost.load(); }
    char const* configUrl() const { return m_cfgUrl; }
    int received() const { return m_received; }

    // Starts resolving a link; false when it cannot start (a buy link in states 1 and 3,
    // or a resolution already running): the caller shows its popup.
    bool RequestLink(char const* url, bool buy);
    bool LinkBusy() const { return m_link.IsRunning() || m_linkDone.load(); }
    bool LinkRunning() const { return m_link.IsRunning() && !m_linkDone.load(); }

    // Game thread, every frame: applies a finished request. Returns the link to open when a
    // link resolution ended this frame (null: none; *failed set when it gave no link).
    void Poll(bool* linkFinished, bool* linkFailed, bool* linkBuy, char* link, int linkSize);

    // Sets abort; true once neither thread runs (call again until it is).
    bool CancelConnection();
    bool WorkerBusy() const { return m_busy.load(); }

private:
    class LinkThread : public Thread {
    public:
        explicit LinkThread(VitraUpdater* owner) : m_owner(owner) {}
        ~LinkThread() override { Join(); }
        void Run() override;

    private:
        VitraUpdater* m_owner;
    };
    friend class LinkThread;

    void getFile();
    bool saveCfgFile();
    bool saveDownloadedData();
    void ResolveLink();
    void Finish();  // the game-thread half of a finished request

    std::atomic<int> m_state;
    std::atomic<int> m_finished;  // the state whose request ended well, 0 none
    char m_cfgName[32];
    char m_cfgUrl[1024];
    VitraGame* m_game;
    VitraGame* m_demoGame;
    std::atomic<bool> m_packageHost;
    char m_url[1024];
    unsigned char* m_buffer;
    int m_received;
    std::atomic<bool> m_abort;
    std::atomic<bool> m_busy;
    bool m_wifi, m_edge;
    VitraServer m_redirect, m_package;
    // Files of the current request, named on the game thread.
    char m_filePath[1100];
    char m_oldPath[1108];
    char m_tempPath[1108];
    char m_markerPath[1100];
    char m_markerName[16];

    // Link resolution.
    LinkThread m_link;
    std::atomic<bool> m_linkDone;
    bool m_linkBuy;
    bool m_linkOk;
    char m_linkUrl[512];
    char m_linkResult[kVitraLinkLimit + 1];
    unsigned char m_linkBuffer[1024];
};
