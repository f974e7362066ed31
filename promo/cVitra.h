#pragma once
#include <cstdint>

#include "promo/util/CGRect.h"

class ASpriteVitra;
class ASpriteFont;
class Graphics2D;
class TouchManager;
class VitraGame;
class VitraUpdater;
class UIViewController;
class UILabel;
class UITabBarController;
class WhatsNewViewController;
class CatalogViewController;
class cGameInformation;

struct CGPoint {
    int32_t x, y;
    CGPoint() : x(0), y(0) {}
    CGPoint(int px, int py) : x(px), y(py) {}
};

struct Touch {
    CGPoint position;
    CGPoint previous;
    int32_t kind;  // 0 press, 1 move, 2 cancel, 3 release
    int32_t count;
};

// The catalogue's one controller, reached by every part of the module through
// s_vitraInstance. Create it with new (VITRA_TAG); it holds the 512 KiB work buffer, so
// it never lives on the stack. A state machine run once a frame by update() and paint():
// allocation, the configuration download, loading one step a frame, the pages, unloading.
class cVitra {
public:
    static constexpr int kWorkBufferSize = 524288;
    static constexpr int kMaxGames = 100;
    static constexpr int kStateClosed = -2;
    static constexpr int kStateAlloc = -1;
    static constexpr int kStateLoading = 2;
    static constexpr int kStateReload = 3;
    static constexpr int kStatePoke = 4;
    static constexpr int kStateGrabConfig = 5;
    static constexpr int kStateMain = 6;
    static constexpr int kStateMoving = 7;
    static constexpr int kStateUnloading = 9;

    // Frames of the HUD sprite.
    static constexpr int m_newIcon = 0;
    static constexpr int m_screenshotBackgroundImage = 1;
    static constexpr int m_bsTabIcon = 2;
    static constexpr int m_fyTabIcon = 6;
    static constexpr int m_backButtonImage = 7;
    static constexpr int m_buyButtonImage = 8;
    static constexpr int m_arrowUpImage = 11;
    static constexpr int m_wnTabIcon = 12;
    static constexpr int m_catalogTabIcon = 13;
    static constexpr int m_ratingStarFull = 15;
    static constexpr int m_ratingStarEmpty = 16;
    static constexpr int m_ratingStarHalf = 17;
    static constexpr int m_star = 19;
    static constexpr int m_header = 20;
    static constexpr int m_videoButtonImage = 21;
    static constexpr int m_screenshotBackgroundImageP = 22;
    static constexpr int m_selectionImage = 23;
    static constexpr int m_line = 24;
    static constexpr int m_bgImage = 25;
    static constexpr int m_TabBG = 26;
    static constexpr int m_TabBTN = 27;
    static constexpr int m_BS_selected = 28;
    static constexpr int m_FY_selected = 30;
    static constexpr int m_WN_selected = 31;
    static constexpr int m_CAT_selected = 32;
    static constexpr int m_Table_Cell = 33;
    static constexpr int m_rankNumerals = 35;
    static constexpr int m_popupBar = 44;
    static constexpr int m_popupBarPressed = 45;

    static cVitra* s_vitraInstance;

    // Identity of the game showing the catalogue ("vitradata").
    static char s_vitraDataGame[5];
    static char s_vitraDataVersion[6];
    static signed char s_vitraDataLangs;
    static char s_vitraDataLang[3];
    static char s_vitraDataLocale[3];  // always "US"
    // The promotion redirect server that buy and video links go through (scheme and host).
    static char s_redirectServer[160];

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

    // ---- the state machine
    void init(int language);
    void Init();
    int update();
    void paint();
    void setState(int state);
    int currentState() const { return m_currentState; }
    int requestedState() const { return m_requestedState; }
    int stepCounter() const { return m_step; }
    void backPressed() { m_back = true; }
    bool backFlag() const { return m_back; }
    void clearBack() { m_back = false; }
    void hideNotify() {}
    void showNotify() {}
    void Reinit() { ++m_gamesUpdated; }
    // Reads "vitradata"; false when it is missing or cut short.
    bool InitVitraData();

    // ---- configuration and local files
    void CreateGameEntries();  // the 100 empty entries the configuration fills
    void ReadConfig();
    void setPriceUpdatedValues();
    void savePricesStates();
    void UnpackDemoFiles();

    // ---- lists
    int gameCount() const { return m_gameCount; }
    VitraGame* game(int i) const { return i >= 0 && i < kMaxGames ? m_games[i] : nullptr; }
    VitraGame** GetGameList();
    int GetGameCount();
    int GetGameIndex();
    int& GetCoverIndex();
    VitraGame** list(int which) { return m_lists[which]; }
    int listCount(int which) const { return m_listCounts[which]; }
    int coverIndex(int cover) const { return m_coverIndex[cover]; }
    enum { kListForYou = 0, kListBestSellers = 1, kListWhatsNew = 2, kListCatalogue = 3, kListFallback = 4 };
    void MakeListOfGamesAccordingToPrio(VitraGame** games, int n, VitraGame** list, int& count, int priority,
                                        bool centred, int cover);
    // The shown game's screenshots asked for (m_shotsRequested), then a picture a frame
    // until its three are in (m_shotsPending until then).
    void LoadScreenshots();
    void ContinueScreenshots();
    void FreeScreenshots();
    void preloadScreenShots();

    // ---- cover flow
    void touchPressed(int finger, int x, int y, int count);
    void touchMoved(int finger, int x, int y);
    void touchReleased(int finger, int x, int y);
    void handleTouch(Touch touch);
    bool takesTouches(int finger) const;
    bool followTouch(int kind, int x, int y);
    CGPoint GetGamePosition(int i);
    void InitCoverStartPositions();
    void AnimateCovers();
    void paintCovers();
    void paintCover(int i);
    void setOrientation();
    int scrollOffset() const { return m_scrollOffset; }
    bool dragging() const { return m_drag; }
    void clearDrag() { m_drag = false; }
    CGPoint coverPosition(int i) const { return m_coverPos[i]; }
    float coverAngle(int i) const { return m_coverAngle != nullptr ? m_coverAngle[i] : 0.0f; }
    float coverScale(int i) const { return m_coverScale != nullptr ? m_coverScale[i] : 0.0f; }

    // ---- links and popup
    // Starts a buy or video link; opened from a later update once resolved, the popup shown
    // when there is none.
    void openUrl(char const* url, bool buy, int kind);
    // The last link asked for (tests read what the entries built).
    struct UrlRequest {
        char url[512];
        bool buy;
        int kind;
        int count;
    };
    static UrlRequest s_lastUrlRequest;
    void showPopup();
    void paintPopup();
    void pollLinks();

    // ---- shared with the pages
    ASpriteVitra* hud() const { return m_hud; }
    ASpriteFont* titleFont() const { return m_titleFont; }
    ASpriteFont* subtitleFont() const { return m_subtitleFont; }
    ASpriteFont* hudFont() const { return m_hudFont; }
    ASpriteFont* infoFont() const { return m_infoFont; }
    Graphics2D* graphics() const { return m_graphics; }
    TouchManager* touches() const { return m_touches; }
    VitraUpdater* updater() const { return m_updater; }
    UIViewController* currentView() const { return m_currentView; }
    void setCurrentView(UIViewController* view) { m_currentView = view; }
    UIViewController* selectedPage() const { return m_selectedPage; }
    UITabBarController* tabBar() const { return m_tabBar; }
    cGameInformation* gamePage() const { return m_gameInfo; }
    CatalogViewController* cataloguePage() const { return m_catalogue; }
    WhatsNewViewController* whatsNewPage() const { return m_whatsNew; }
    WhatsNewViewController* bestSellersPage() const { return m_bestSellers; }
    WhatsNewViewController* forYouPage() const { return m_forYou; }
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab) { m_selectedTab = tab; }
    int screenshotsRequested() const { return m_shotsRequested; }

    // Connection-error popup: shown, and drawn in the current frame. While both are set the
    // renderer and the covers draw dimmed.
    bool m_popupShown = false;
    bool m_popupDrawn = false;
    bool popupDims() const { return m_popupShown && m_popupDrawn; }
    int popupOffset() const { return m_popupOffset; }

    // The table the catalogue list shows: 0 the full list, 1 the demo list.
    int m_catalogueTable = 0;
    bool catalogueShowsDemos() const;

    // Set by the downloader's completions (game thread).
    bool m_configDownloaded = false;
    int m_gamesUpdated = 0;
    int m_endOfUpdateStep = 0;

private:
    cVitra(cVitra const&) = delete;
    cVitra& operator=(cVitra const&) = delete;

    void RunState(int state, int message);
    void StateAlloc(int message);
    void StatePoke(int message);
    void StateGrabConfig(int message);
    void StateLoading(int message);
    void StateReload(int message);
    void StateMain(int message);
    void StateUnloading(int message);
    static bool LightUnloadingStep(int step);   // a step that frees only small blocks
    void BuildList(int which);
    void InitTabs();
    void release();
    void paintBackground();
    void paintBusy();
    ASpriteFont* LoadFont(char const* name, char const* japaneseName, int latinSpacing);

    char* m_dataFolder;
    char* m_saveFolder;
    ASpriteVitra* m_hud = nullptr;
    bool m_back = false;
    Graphics2D* m_graphics = nullptr;
    TouchManager* m_touches = nullptr;
    double m_stateStart = 0;
    int m_shotsLoaded = -1;
    int m_shotsRequested = 0;
    bool m_shotsPending = false;
    bool m_pictureDecoded = false;  // a package picture was decoded this frame: the frame's one
    bool m_gamesChanged = false;
    int m_requestedState = kStateClosed;
    int m_currentState = kStateClosed;
    int m_previousState = kStateClosed;
    int m_step = 0;
    ASpriteFont* m_titleFont = nullptr;
    ASpriteFont* m_subtitleFont = nullptr;
    ASpriteFont* m_hudFont = nullptr;
    ASpriteFont* m_infoFont = nullptr;
    VitraGame* m_games[kMaxGames] = {};
    VitraGame* m_lists[5][kMaxGames] = {};
    int m_listCounts[5] = {};
    int m_gameCount = 0;
    int m_gameCounter = 0;
    int m_coverIndex[3] = {};  // What's new, Best sellers, For you
    UIViewController* m_currentView = nullptr;
    UIViewController* m_selectedPage = nullptr;
    CGPoint m_coverPos[kMaxGames];
    float* m_coverAngle = nullptr;
    float* m_coverScale = nullptr;
    float* m_coverBright = nullptr;
    cGameInformation* m_gameInfo = nullptr;
    WhatsNewViewController* m_whatsNew = nullptr;
    CatalogViewController* m_catalogue = nullptr;
    WhatsNewViewController* m_bestSellers = nullptr;
    WhatsNewViewController* m_forYou = nullptr;
    int m_language;
    int m_scrollOffset = 0;
    bool m_drag = false;
    VitraUpdater* m_updater = nullptr;
    int m_popupOffset = 0;
    UILabel* m_popupMessage = nullptr;
    UILabel* m_popupBarLabel = nullptr;
    int m_popupClosing = 0;
    int m_selectedTab = 0;
    bool m_demoDownloadStarted = false;
    UITabBarController* m_tabBar = nullptr;
    unsigned char m_workBuffer[kWorkBufferSize];
};
