#pragma once
#include <cstdint>

// The catalogue's one controller, reached by every part of the module through
// s_vitraInstance. Create it with new (VITRA_TAG); it holds the 512 KiB work buffer, so
// it never lives on the stack.
//
// STUB(promo): only what the data and drawing layers read exists so far: the folders, the
// language, the identity statics, the Japanese font map, the shared work buffer, the
// connection-error popup's flags, the current state, the catalogue list's table and the
// link opening (recorded only). The state machine, pages, fonts, renderer and downloads
// are missing.
class cVitra {
public:
    static int const kWorkBufferSize = 524288;
    static int const kStateClosed = -2;
    static int const kStateUnloading = 9;

    static cVitra* s_vitraInstance;

    // Identity of the game showing the catalogue ("vitradata").
    static char s_vitraDataGame[5];
    static char s_vitraDataVersion[6];
    static signed char s_vitraDataLangs;
    static char s_vitraDataLang[3];
    static char s_vitraDataLocale[3];  // always "US"
    // The promotion redirect server that buy and video links go through (scheme and host).
    static char s_redirectServer[128];

    // The Japanese fonts' character map ("FontMapping_JP.map"): the glyph of a character is
    // the position of its first occurrence. Owned; freed by the destructor.
    static wchar_t* _map_JP;
    static int _map_size_JP;

    // Copies both folders; sets s_vitraInstance; state closed.
    cVitra(char const* dataFolder, char const* saveFolder, int language);
    ~cVitra();

    char const* getPathRes() const { return m_dataFolder; }  // the catalogue's data folder
    char const* getPathRMS() const { return m_saveFolder; }  // where it keeps its own files
    int language() const { return m_language; }
    bool isJapanese() const { return m_language == 1; }

    // Shared by the module's file readers on the frame thread.
    unsigned char* workBuffer() { return m_workBuffer; }

    int currentState() const { return m_currentState; }
    // STUB(promo): takes effect at once (the state machine is missing).
    void setState(int state) { m_currentState = state; }

    // Connection-error popup: shown, and drawn in the current frame. While both are set the
    // renderer and the covers draw dimmed.
    bool m_popupShown = false;
    bool m_popupDrawn = false;
    bool popupDims() const { return m_popupShown && m_popupDrawn; }

    // The table the catalogue list shows: 0 the full list, 1 the demo list.
    int m_catalogueTable = 0;
    bool catalogueShowsDemos() const { return m_catalogueTable == 1; }

    // Opens a buy or video link. STUB(promo): only records the request (the link
    // resolution and the browser come with the downloader).
    void openUrl(char const* url, bool buy, int kind);
    struct UrlRequest {
        char url[512];
        bool buy;
        int kind;
        int count;
    };
    static UrlRequest s_lastUrlRequest;

private:
    cVitra(cVitra const&) = delete;
    cVitra& operator=(cVitra const&) = delete;

    char* m_dataFolder;
    char* m_saveFolder;
    int m_language;
    int m_currentState;
    unsigned char m_workBuffer[kWorkBufferSize];
};
