/*
 * Runs the promotion catalogue as a state machine driven by one update() and one paint() per
 * frame. setState() only records a request; the next update() makes the switch and RunState()
 * passes the handlers a message: 0 on entry, 1 per frame, 2 for painting, 3 on leaving. Opening
 * goes through allocation, the configuration download and loading to the main state, which fetches
 * missing packages and shows the pages; a reload rebuilds the lists, and unloading frees what was
 * made. The long states advance through m_step, so heavy work is spread over frames. Downloads and
 * links report back through pollLinks().
 */
#include "promo/cVitra.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/GLDispatch.h"
#include "platform/pdl/PDL.h"
#include "promo/VitraNet.h"
#include "promo/VitraUpdater.h"
#include "promo/data/VitraGame.h"
#include "promo/data/VitracStr.h"
#include "promo/gfx/ASpriteFont.h"
#include "promo/gfx/Graphics2D.h"
#include "promo/gfx/UIImage.h"
#include "promo/ui/CatalogViewController.h"
#include "promo/ui/UIKit.h"
#include "promo/ui/WhatsNewViewController.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

cVitra* cVitra::s_vitraInstance = nullptr;
char cVitra::s_vitraDataGame[5] = {0};
char cVitra::s_vitraDataVersion[6] = {0};
signed char cVitra::s_vitraDataLangs = 0;
char cVitra::s_vitraDataLang[3] = {'E', 'N', 0};
char cVitra::s_vitraDataLocale[3] = {'U', 'S', 0};
char cVitra::s_redirectServer[160] = "http://127.0.0.1";
wchar_t* cVitra::_map_JP = nullptr;
int cVitra::_map_size_JP = 0;
cVitra::UrlRequest cVitra::s_lastUrlRequest = {{0}, false, 0, 0};

namespace {
// Null becomes an empty string, so the folders can be used without a test. The copy belongs to the
// caller; the destructor frees both.
char* CopyText(char const* text) {
    if (text == nullptr) {
        text = "";
    }
    std::size_t const n = strlen(text);
    char* copy = new (VITRA_TAG) char[n + 1];
    memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

// A code still filled with zeros fails here, which is how InitVitraData() notices that the wanted
// language was not in the list.
bool LanguageCode(char const* code) {
    return code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}
}

cVitra::cVitra(char const* dataFolder, char const* saveFolder, int language)
    : m_dataFolder(CopyText(dataFolder)), m_saveFolder(CopyText(saveFolder)), m_language(language) {
    s_vitraInstance = this;
    m_graphics = new (VITRA_TAG) Graphics2D();
    m_touches = new (VITRA_TAG) TouchManager();
    m_requestedState = m_currentState = kStateClosed;
    VitraServer redirect, package;
    VitraReadServers(&redirect, &package);
    snprintf(s_redirectServer, sizeof s_redirectServer, "http://%s", redirect.header);
}

cVitra::~cVitra() {
    // Whatever unloading did not reach (an instance released before its last step).
    delete m_updater;
    // The updater goes first because its destructor joins both of its threads, so neither runs
    // while the rest is taken down.
    m_updater = nullptr;
    delete m_tabBar;
    delete m_bestSellers;
    delete m_whatsNew;
    delete m_forYou;
    delete m_catalogue;
    delete m_gameInfo;
    delete m_popupMessage;
    delete m_popupBarLabel;
    for (VitraGame*& game : m_games) {
        delete game;
        game = nullptr;
    }
    for (ASpriteVitra* sprite : {static_cast<ASpriteVitra*>(m_hud), static_cast<ASpriteVitra*>(m_hudFont),
                                 static_cast<ASpriteVitra*>(m_titleFont), static_cast<ASpriteVitra*>(m_infoFont),
                                 static_cast<ASpriteVitra*>(m_subtitleFont)}) {
        // Sprites are released and deleted before m_graphics, which they were given when loaded;
        // release() keeps the same order.
        if (sprite != nullptr) sprite->release();
    }
    delete m_hud;
    delete m_hudFont;
    delete m_titleFont;
    delete m_infoFont;
    delete m_subtitleFont;
    delete[] m_coverAngle;
    delete[] m_coverScale;
    delete[] m_coverBright;
    delete m_graphics;
    VitracStr::Free();
    VitraGame::FreePackIndex();
    // A newer instance may have taken the pointer over, and must keep it.
    if (s_vitraInstance == this) {
        s_vitraInstance = nullptr;
    }
    delete m_touches;
    delete[] _map_JP;
    _map_JP = nullptr;
    _map_size_JP = 0;
    delete[] m_dataFolder;
    delete[] m_saveFolder;
}

bool cVitra::catalogueShowsDemos() const {
    // Without the page, before InitTabs() or after unloading, the stored table number answers.
    if (m_catalogue != nullptr) return !m_catalogue->showsFullTable();
    return m_catalogueTable == 1;
}

// ---- identity

bool cVitra::InitVitraData() {
    // The file holds 5 bytes of game code, 6 of version, one language count and then two letters
    // per language: with three languages, 12 + 6 = 18 bytes.
    FILE* file = openFile("vitradata");
    if (file == nullptr) {
        printf("VITRA: no vitradata\n");
        return false;
    }
    char head[12];
    memset(head, 0, sizeof head);
    bool ok = fread(head, 1, 12, file) == 12;
    memcpy(s_vitraDataGame, head, 5);
    // Both texts are ended by force, since the file need not carry the NULs.
    s_vitraDataGame[4] = 0;
    memcpy(s_vitraDataVersion, head + 5, 6);
    s_vitraDataVersion[5] = 0;
    // The count is signed, so a byte above 127 turns negative and is refused by the test for less
    // than 1.
    s_vitraDataLangs = static_cast<signed char>(head[11]);
    if (!ok || s_vitraDataLangs < 1 || !VitraCodeValid(s_vitraDataGame)) ok = false;
    if (ok) printf("Vitra for %s\n", s_vitraDataGame);
    char first[3] = {0, 0, 0};
    char chosen[3] = {0, 0, 0};
    for (int i = 0; ok && i < s_vitraDataLangs; ++i) {
        char code[3] = {0, 0, 0};
        if (fread(code, 1, 2, file) != 2) {
            // A list that breaks off after at least one code is still usable; only a missing first
            // code fails.
            ok = i > 0;
            break;
        }
        if (i == 0) memcpy(first, code, 3);
        if (i == m_language) memcpy(chosen, code, 3);
    }
    fclose(file);
    if (!ok || !LanguageCode(first)) return false;
    // With three codes and m_language 4, chosen stays empty and the first code is taken.
    memcpy(s_vitraDataLang, LanguageCode(chosen) ? chosen : first, 3);
    printf("Current language is %s\n", s_vitraDataLang);
    memcpy(s_vitraDataLocale, "US", 3);
    return true;
}

// ---- state machine

void cVitra::init(int language) {
    m_language = language;
    Init();
}

void cVitra::Init() {
    m_gamesChanged = false;
    m_endOfUpdateStep = 0;
    m_gamesUpdated = 0;
    m_demoDownloadStarted = false;
    m_scrollOffset = 0;
    m_drag = false;
    m_popupShown = false;
    m_back = false;
    m_currentState = m_requestedState = kStateClosed;
    // Without this file the state stays closed and update() keeps returning 0.
    if (fileExists("dateI")) {
        setState(kStateAlloc);
    } else {
        printf("ERROR: Make sure you have called 'VitraSendGameInfo' from a VitraSendInfo object\n");
    }
}

void cVitra::setState(int state) {
    // The step is reset only when leaving the closed state. Between other states it carries over:
    // StateAlloc() relies on this to hand StateLoading() its first step, while states that need
    // zero set it on message 0.
    if (m_requestedState == kStateClosed) m_step = 0;
    m_requestedState = state;
    if (state == kStateMain) {
        if (m_bestSellers != nullptr) m_bestSellers->enableBackButton();
        if (m_forYou != nullptr) m_forYou->enableBackButton();
    }
    // Time counts from the request, not from the switch in update(); StateGrabConfig() measures
    // its limit against it.
    m_stateStart = CFAbsoluteTimeGetCurrent();
}

// None of the handlers acts on message 3 and several ignore 0, so a new handler should test for
// the messages it wants.
void cVitra::RunState(int state, int message) {
    switch (state) {
    case kStateAlloc: StateAlloc(message); break;
    case kStatePoke: StatePoke(message); break;
    case kStateGrabConfig: StateGrabConfig(message); break;
    case kStateLoading: StateLoading(message); break;
    case kStateReload: StateReload(message); break;
    case kStateMain:
    case kStateMoving: StateMain(message); break;
    case kStateUnloading: StateUnloading(message); break;
    default: break;
    }
}

int cVitra::update() {
    // One picture may be decoded per frame; ContinueScreenshots() and preloadScreenShots() share
    // this flag to keep to it.
    m_pictureDecoded = false;
    if (m_requestedState != m_currentState) {
        m_previousState = m_currentState;
        m_currentState = m_requestedState;
        // The old state is told before the new one, and the new state also gets its first message
        // 1 in this same call unless a popup is up.
        RunState(m_previousState, 3);
        RunState(m_currentState, 0);
    }
    if (m_currentState == kStateClosed) return 0;
    // Skipped while unloading: applying a finished package would touch games that release() is
    // deleting.
    if (m_currentState != kStateUnloading) pollLinks();
    // A popup holds the pages and the state still, but links and downloads above are polled
    // regardless.
    if (!m_popupShown) {
        if (m_currentState == kStateMain || m_currentState == kStateMoving) {
            if (m_tabBar != nullptr) m_tabBar->update();
            m_selectedPage = nullptr;
            if (m_gameInfo == nullptr || !m_gameInfo->active()) {
                if (m_tabBar != nullptr) {
                    m_selectedPage = m_tabBar->selectedViewController();
                    m_selectedTab = m_tabBar->selectedIndex();
                }
                preloadScreenShots();
            } else {
                // An active information page covers the tabs, so no page counts as selected and no
                // pictures are preloaded.
                m_currentView = m_gameInfo;
            }
        }
        RunState(m_currentState, 1);
    }
    // The back request lasts for a single update; a view that did not use it in this frame will
    // not see it later.
    m_back = false;
    return 1;
}

void cVitra::paintBackground() {
    if (m_hud == nullptr) return;
    m_hud->PaintFrame(m_bgImage, 0, 0, 0, 0, 1.0f);
    m_graphics->Flush();
}

void cVitra::paintBusy() {
    if (m_hud != nullptr) m_hud->PaintAnimation(0, 160, 240, 0, 0);
}

void cVitra::paint() {
    // While unloading, sprites, pages and graphics vanish step by step, so nothing may be drawn
    // from them.
    if (m_currentState == kStateClosed || m_currentState == kStateUnloading) return;
    m_graphics->ClearScreen();
    glViewport(0, 0, 320, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    paintBackground();
    // Covers are painted by message 2, beneath the current view; the busy sign, the tab bar and
    // finally the popup go on top.
    RunState(m_currentState, 2);
    if (m_currentView != nullptr) m_currentView->paint();
    if (m_hud != nullptr) {
        // kBusy stands for a package download as well as a buy link being resolved, so both show
        // the sign in the main state.
        bool const busy = m_updater != nullptr && m_updater->getState() == VitraUpdater::kBusy;
        if (busy || (m_currentState != kStateMain && m_currentState != kStateMoving)) paintBusy();
    }
    if (m_tabBar != nullptr) m_tabBar->paint();
    m_graphics->Flush();
    if (m_popupShown) paintPopup();
}

// A spacing of 0 keeps the one the sprite came with. Japanese ignores latinSpacing and uses its
// own sprite with spacing 1.
ASpriteFont* cVitra::LoadFont(char const* name, char const* japaneseName, int latinSpacing) {
    ASpriteFont* font = new (VITRA_TAG) ASpriteFont();
    font->setGraphics(m_graphics);
    if (isJapanese()) {
        font->loadSprite(japaneseName, m_dataFolder, true);
        font->SetModuleSpacing(1);
    } else {
        font->loadSprite(name, m_dataFolder, true);
        if (latinSpacing != 0) font->SetModuleSpacing(latinSpacing);
    }
    return font;
}

void cVitra::InitTabs() {
    m_bestSellers = new (VITRA_TAG) WhatsNewViewController(1, 0);
    m_forYou = new (VITRA_TAG) WhatsNewViewController(2, 4);
    m_whatsNew = new (VITRA_TAG) WhatsNewViewController(0, 1);
    m_catalogue = new (VITRA_TAG) CatalogViewController();
    m_gameInfo = new (VITRA_TAG) cGameInformation();
    m_tabBar = new (VITRA_TAG) UITabBarController();
    m_tabBar->setViewControllers(m_bestSellers, m_forYou, m_whatsNew, m_catalogue, nullptr);
}

// Each frame runs one step. A return before the increment at the end repeats the step in the next
// frame, which is how the HUD picture loads in shares.
void cVitra::StateAlloc(int message) {
    if (message == 0) {
        m_step = 0;
        return;
    }
    if (message != 1) return;
    switch (m_step) {
    case 0:
        m_scrollOffset = 0;
        m_drag = false;
        m_updater = new (VITRA_TAG) VitraUpdater();
        // Unloading copes with this early stop because it tests pointers for null or deletes null
        // ones.
        if (!InitVitraData()) {
            // Without its identity the catalogue cannot name a file: it closes again.
            setState(kStateUnloading);
            return;
        }
        break;
    case 1:
        // The HUD's tables, then its large picture a share a frame.
        if (m_hud == nullptr) {
            m_hud = new (VITRA_TAG) ASpriteVitra();
            m_hud->setGraphics(m_graphics);
            int const loaded = m_hud->loadSprite("vitra_hud", m_dataFolder, false);
            m_hud->SetCurrAnimation(0, 0);
            // Zero means the picture is still to come: the step repeats, finds m_hud set and goes
            // on with loadImageShare(). Otherwise the sprite is complete and the next step
            // follows.
            if (loaded == 0) return;
            break;
        }
        if (m_hud->loadImageShare("vitra_hud", m_dataFolder, kPictureShareBytes)) return;
        break;
    case 2:
        // The map is static and is freed by the destructor, not by unloading, so opening the
        // catalogue again reuses it.
        if (isJapanese() && _map_JP == nullptr) {
            char path[kVitraPathSize];
            snprintf(path, sizeof path, "%s/FontMapping_JP.map", m_dataFolder);
            _map_JP = loadUnicodeFile(path);
            _map_size_JP = m_wcslen(_map_JP);
        }
        break;
    case 3:
        if (m_hudFont == nullptr) m_hudFont = LoadFont("font_hud", "font_hud_jp", 0);
        break;
    case 4:
        if (m_titleFont == nullptr) m_titleFont = LoadFont("font_title", "font_title_jp", -1);
        break;
    case 5:
        if (m_infoFont == nullptr) m_infoFont = LoadFont("font_info", "font_info_jp", 0);
        break;
    case 6:
        if (m_subtitleFont == nullptr) m_subtitleFont = LoadFont("sub_title", "sub_title_jp", 0);
        break;
    case 7:
        CreateGameEntries();
        VitracStr::AllocStringBuffers();
        VitracStr::LoadTexts(m_language);
        InitTabs();
        // StateLoading() starts at step 1, and neither state in between touches m_step. The return
        // keeps the increment below from making it 2.
        m_step = 1;
        setState(kStatePoke);
        return;
    default: break;
    }
    ++m_step;
}

void cVitra::StatePoke(int message) {
    if (message != 1) return;
    // This clears the abort flag and allocates the buffer, so it must precede any package request.
    m_updater->initAndDownloadConfig();
    setState(kStateGrabConfig);
}

void cVitra::StateGrabConfig(int message) {
    if (message != 1) return;
    int const state = m_updater->getState();
    // A failed download moves on like a finished one, so the catalogue opens without a network
    // too.
    if (state == VitraUpdater::kFailed || state == VitraUpdater::kReady) {
        setState(kStateLoading);
    } else if (state == VitraUpdater::kIdle || state == VitraUpdater::kConfig) {
        // After 16 seconds the catalogue stops waiting but does not cancel: the download may still
        // end during a later state and is applied there.
        if (CFAbsoluteTimeGetCurrent() - m_stateStart > 16.0) setState(kStateLoading);
    }
}

// Each column belongs to one list number: list 0 uses priority 3, is centred and sets cover slot
// 2. Lists 3 and 4 both use priority 0 and set no cover, which is what -1 stands for.
void cVitra::BuildList(int which) {
    static int const kPriority[5] = {3, 2, 1, 0, 0};
    static bool const kCentred[5] = {true, false, true, false, false};
    static int const kCover[5] = {2, 1, 0, -1, -1};
    MakeListOfGamesAccordingToPrio(m_games, m_gameCount, m_lists[which], m_listCounts[which], kPriority[which],
                                   kCentred[which], kCover[which]);
}

// Runs one step a frame, starting from the 1 that StateAlloc() left. The step numbers have a gap
// at 4, which case 3 jumps over.
void cVitra::StateLoading(int message) {
    if (message != 1) return;
    switch (m_step) {
    case 1: ReadConfig(); break;
    case 2: setPriceUpdatedValues(); break;
    case 3:
        savePricesStates();
        VitraGame::ReadPackIndex();
        m_step = 5;
        return;
    case 5:
        UnpackDemoFiles();
        m_gameCounter = 0;
        break;
    case 6:
        // One game is loaded per frame. The return holds the step until the counter reaches
        // m_gameCount; with no games the step ends at once.
        if (m_gameCounter < m_gameCount) {
            m_games[m_gameCounter]->CheckForStatus();
            m_games[m_gameCounter]->LoadRes();
            ++m_gameCounter;
            return;
        }
        break;
    case 7: BuildList(kListWhatsNew); break;
    case 8: BuildList(kListBestSellers); break;
    case 9: BuildList(kListForYou); break;
    case 10: BuildList(kListCatalogue); break;
    case 11: BuildList(kListFallback); break;
    case 12: break;
    case 13:
        // Sized for kMaxGames rather than the current count, so a reload can rebuild the lists
        // without new arrays.
        if (m_coverAngle == nullptr) m_coverAngle = new (VITRA_TAG) float[kMaxGames];
        if (m_coverScale == nullptr) m_coverScale = new (VITRA_TAG) float[kMaxGames];
        if (m_coverBright == nullptr) m_coverBright = new (VITRA_TAG) float[kMaxGames];
        InitCoverStartPositions();
        break;
    case 14:
        // Touches made during loading are dropped, or they would act on the page that now appears.
        m_touches->clearTouchPoints();
        setState(kStateMain);
        m_bestSellers->show();
        m_catalogue->setGameList();
        break;
    default: break;
    }
    ++m_step;
}

void cVitra::StateReload(int message) {
    if (message != 1) return;
    // The table is emptied before the lists it was filled from are rebuilt, and filled again once
    // they are complete. Unlike loading, the whole reload happens in one frame.
    m_catalogue->cleanTable();
    for (int i = 0; i < m_gameCount; ++i) {
        m_games[i]->CheckForStatus();
        m_games[i]->LoadRes();
    }
    BuildList(kListWhatsNew);
    BuildList(kListBestSellers);
    BuildList(kListForYou);
    BuildList(kListCatalogue);
    BuildList(kListFallback);
    InitCoverStartPositions();
    savePricesStates();
    m_catalogue->setGameList();
    setState(kStateMain);
    // No cover has index -1, so StateMain() will ask again for the shown game's screenshots.
    m_shotsLoaded = -1;
}

void cVitra::StateMain(int message) {
    if (message == 2) {
        paintCovers();
        return;
    }
    if (message != 1) return;
    // Once no package is missing, the step goes from 0 to 1 when games were updated, or through 3
    // to 4 when none were. Either ends here at -1, with a reload only if m_gamesUpdated is not
    // zero.
    if (m_endOfUpdateStep == 1 || m_endOfUpdateStep == 4) {
        if (m_gamesUpdated != 0) {
            m_gamesUpdated = 0;
            setState(kStateReload);
        }
        m_endOfUpdateStep = -1;
        return;
    }
    bool const canDownload =
        (m_updater->getState() == VitraUpdater::kReady && m_updater->iswifiAvailable()) ||
        m_updater->isEDGEAvailable();
    bool handled = false;
    if (canDownload) {
        for (int i = 0; i < m_gameCount; ++i) {
            // Refused packages are skipped, or the first of them would be requested again and
            // again and block those behind it.
            if (!m_games[i]->IsAvailable() && !m_games[i]->PackageRefused()) {
                m_updater->UpdateGame(m_games[i]);
                // The request makes the updater busy, so the next frames pass this block by and
                // the pages go on running during the download.
                return;
            }
        }
        if (!m_demoDownloadStarted) {
            for (int i = 0; i < m_gameCount; ++i) {
                if (m_games[i]->hasDemo() && m_games[i]->DemoFilesState() == 2) {
                    m_demoDownloadStarted = true;
                    m_updater->DownloadDemoFiles(m_games[i]);
                    handled = true;
                    break;
                }
            }
        }
        if (handled) return;
        if (m_endOfUpdateStep == 0) {
            m_endOfUpdateStep = m_gamesUpdated == 0 ? 3 : 1;
        } else if (m_endOfUpdateStep == 3) {
            m_endOfUpdateStep = 4;
        }
    }
    // While the information page is shown, covers stand still and screenshot requests wait.
    if (m_currentView != m_gameInfo || m_gameInfo == nullptr) {
        if (m_shotsPending) ContinueScreenshots();
        // A page change waits for a pending screenshot request, so that request finishes against
        // the page it was made for.
        if (m_currentView != m_selectedPage && !m_shotsPending) {
            m_currentView = m_selectedPage;
            InitCoverStartPositions();
            m_shotsPending = true;
            m_shotsRequested = GetGameIndex();
            m_whatsNew->loadScreenshots();
        }
        // The cover moved on the same page, or a reload reset m_shotsLoaded, so the pictures in
        // memory are not those of the shown game.
        if (!m_shotsPending && m_shotsLoaded != GetGameIndex()) {
            m_shotsPending = true;
            m_shotsRequested = GetGameIndex();
            m_whatsNew->loadScreenshots();
        }
        if (m_gamesChanged && m_selectedPage != m_catalogue) {
            VitraGame** games = GetGameList();
            // The index may lie outside an empty or shortened list; the pages are then given null.
            VitraGame* shown = m_shotsRequested >= 0 && m_shotsRequested < GetGameCount() ? games[m_shotsRequested]
                                                                                         : nullptr;
            m_whatsNew->setGame(shown);
            m_bestSellers->setGame(shown);
            m_forYou->setGame(shown);
            m_gamesChanged = false;
        }
        AnimateCovers();
    }
    if (m_currentView != nullptr) m_currentView->update();
}

void cVitra::StateUnloading(int message) {
    if (message == 0) {
        m_step = 0;
        return;
    }
    if (message != 1) return;
    // The steps that only free small blocks run in the frame of the step before them: the
    // player waits a frame for each sprite, font, configured game and page, not for each
    // pointer (one step a frame took 123 frames, five seconds of an empty screen at 25 a second).
    do {
        release();
    } while (m_requestedState == kStateUnloading && LightUnloadingStep(m_step));
}

bool cVitra::LightUnloadingStep(int step) {
    // The test applies to the step about to run. After step 11, step 12 joins the same frame and
    // 13 waits for the next; from 13 the loop runs on through 23, which requests the closed state
    // and so ends it.
    return step == 12 || step >= 14;
}

// Performs one unloading step. Pointers are set to null after deletion because the destructor
// deletes them again if the instance goes early.
void cVitra::release() {
    auto dropSprite = [](auto*& sprite) {
        if (sprite != nullptr) sprite->release();
        delete sprite;
        sprite = nullptr;
    };
    switch (m_step) {
    case 0:
        // The worker and the link thread are told to stop; the step repeats until both left.
        if (m_updater != nullptr && !m_updater->CancelConnection()) return;
        // Step 6 counts through the games with this, and loading left it at the end.
        m_gameCounter = 0;
        break;
    case 1: dropSprite(m_hud); break;
    case 2: dropSprite(m_hudFont); break;
    case 3: dropSprite(m_titleFont); break;
    case 4: dropSprite(m_infoFont); break;
    case 5:
        dropSprite(m_subtitleFont);
        // This reaches into both games and pages, so it has to run before steps 6 to 11 delete
        // them.
        FreeScreenshots();
        break;
    case 6:
        // A configured game's entry holds its pictures: one of those a frame. The entries past
        // the configured games hold nothing and go with the last of them.
        while (m_gameCounter < kMaxGames) {
            delete m_games[m_gameCounter];
            m_games[m_gameCounter] = nullptr;
            ++m_gameCounter;
            // With three configured games the first two deletions each end their frame; the third
            // runs on through the unused entries and finishes the step.
            if (m_gameCounter < m_gameCount) return;
        }
        break;
    case 7:
        // The tab bar was given the pages, so it goes before them.
        delete m_tabBar;
        m_tabBar = nullptr;
        break;
    case 8:
        delete m_bestSellers;
        m_bestSellers = nullptr;
        break;
    case 9:
        delete m_whatsNew;
        m_whatsNew = nullptr;
        break;
    case 10:
        delete m_forYou;
        m_forYou = nullptr;
        break;
    case 11:
        delete m_catalogue;
        m_catalogue = nullptr;
        delete m_gameInfo;
        m_gameInfo = nullptr;
        break;
    case 12:
        delete m_touches;
        m_touches = nullptr;
        break;
    case 13:
        delete m_graphics;
        m_graphics = nullptr;
        break;
    case 14: break;
    case 15:
        delete[] m_coverBright;
        delete[] m_coverAngle;
        m_coverBright = m_coverAngle = nullptr;
        // There is no step 16; the direct return keeps the increment from moving past 17.
        m_step = 17;
        return;
    case 17:
        delete[] m_coverScale;
        m_coverScale = nullptr;
        break;
    case 18:
        delete m_popupMessage;
        m_popupMessage = nullptr;
        break;
    case 19:
        delete m_popupBarLabel;
        m_popupBarLabel = nullptr;
        break;
    case 20:
        delete m_updater;
        m_updater = nullptr;
        break;
    case 21: VitracStr::Free(); break;
    case 22:
        m_back = false;
        m_shotsLoaded = -1;
        m_shotsRequested = 0;
        m_shotsPending = false;
        m_gamesChanged = false;
        m_configDownloaded = false;
        // Both pointers may still name pages deleted in steps 8 to 11. paint() and update() do not
        // follow them while unloading, and they must be null before the catalogue opens again.
        m_currentView = nullptr;
        m_selectedPage = nullptr;
        m_selectedTab = 0;
        break;
    case 23: setState(kStateClosed); break;
    default: break;
    }
    ++m_step;
}

void cVitra::CreateGameEntries() {
    // All kMaxGames entries are made, whatever the configuration holds, so loops up to m_gameCount
    // find an object in each. Entries that already exist are kept.
    for (VitraGame*& game : m_games) {
        if (game == nullptr) game = new (VITRA_TAG) VitraGame();
    }
}

// ---- lists

VitraGame** cVitra::GetGameList() {
    // GetGameCount() must choose by the same pages, since callers use its result as the bound for
    // this list.
    if (m_selectedPage != nullptr) {
        if (m_selectedPage == m_whatsNew) return m_lists[kListWhatsNew];
        if (m_selectedPage == m_bestSellers) return m_lists[kListBestSellers];
        if (m_selectedPage == m_forYou) return m_lists[kListForYou];
        if (m_selectedPage == m_catalogue) return m_lists[kListCatalogue];
    }
    return m_lists[kListFallback];
}

int cVitra::GetGameCount() {
    if (m_selectedPage != nullptr) {
        if (m_selectedPage == m_whatsNew) return m_listCounts[kListWhatsNew];
        if (m_selectedPage == m_bestSellers) return m_listCounts[kListBestSellers];
        if (m_selectedPage == m_forYou) return m_listCounts[kListForYou];
        if (m_selectedPage == m_catalogue) return m_listCounts[kListCatalogue];
    }
    return m_listCounts[kListFallback];
}

int cVitra::GetGameIndex() {
    if (m_selectedPage != nullptr) {
        if (m_selectedPage == m_whatsNew) return m_coverIndex[0];
        if (m_selectedPage == m_bestSellers) return m_coverIndex[1];
        if (m_selectedPage == m_forYou) return m_coverIndex[2];
    }
    // The catalogue page has no cover row, so it and an unset page answer 0.
    return 0;
}

// Returns a reference so the caller can move the cover. Pages other than the two named share slot
// 0 with the What's New page.
int& cVitra::GetCoverIndex() {
    if (m_selectedPage != nullptr) {
        if (m_selectedPage == m_bestSellers) return m_coverIndex[1];
        if (m_selectedPage == m_forYou) return m_coverIndex[2];
    }
    return m_coverIndex[0];
}

void cVitra::MakeListOfGamesAccordingToPrio(VitraGame** games, int n, VitraGame** list, int& count, int priority,
                                            bool centred, int cover) {
    for (int i = 0; i < kMaxGames; ++i) list[i] = nullptr;
    count = 0;
    VitraGame* found[kMaxGames];
    int total = 0;
    for (int i = 0; i < n && i < kMaxGames; ++i) {
        // A priority of 0 or less keeps a game off this list.
        if (games[i] != nullptr && games[i]->GetPriority(priority) > 0) found[total++] = games[i];
    }
    count = total;
    bool taken[kMaxGames] = {};
    for (int k = 0; k < total; ++k) {
        int best = -1;
        for (int i = 0; i < total; ++i) {
            if (taken[i]) continue;
            // The smallest number wins; the strict comparison leaves games of equal priority in
            // their configured order.
            if (best < 0 || found[i]->GetPriority(priority) < found[best]->GetPriority(priority)) best = i;
        }
        taken[best] = true;
        int position = k;
        if (centred) {
            int const s = k % 2 == 0 ? 1 : -1;
            // Games fan out from the middle, best first. With five games the positions are 2, 1,
            // 3, 0, 4; with four they are 2, 1, 3, 0, so each slot is filled once.
            position = total / 2 + ((k + 1) * s) / 2;
        }
        if (position >= 0 && position < kMaxGames) list[position] = found[best];
    }
    if (cover >= 0 && cover < 3) {
        // The best game of a centred list sits at count / 2, so the row starts there: 5 / 2 gives
        // 2. Slot 1 belongs to an uncentred list, whose best game is at 0.
        m_coverIndex[cover] = count / 2;
        if (cover == 1) m_coverIndex[cover] = 0;
    }
}

void cVitra::LoadScreenshots() {
    // Set even before a picture is in, so the pages are handed the new game at once.
    m_gamesChanged = true;
    ContinueScreenshots();
}

void cVitra::ContinueScreenshots() {
    if (m_shotsRequested >= 0 && m_shotsRequested < GetGameCount()) {
        VitraGame* game = GetGameList()[m_shotsRequested];
        // A picture a frame: the request stays pending until the third is in.
        if (game != nullptr && !game->HasScreenshotsLoaded()) {
            // Another picture was decoded in this frame; the request stays pending and continues
            // in the next.
            if (m_pictureDecoded) return;
            bool const firstMissing = game->GetScreenshot(0) == nullptr;
            m_pictureDecoded = game->LoadNextScreenshot();
            // The pages show the first as soon as it is in.
            if (firstMissing && game->GetScreenshot(0) != nullptr) m_gamesChanged = true;
            // When nothing was decoded the request counts as done, so a game lacking pictures does
            // not stay pending forever.
            if (m_pictureDecoded && !game->HasScreenshotsLoaded()) return;
        }
        m_shotsLoaded = m_shotsRequested;
    }
    m_shotsPending = false;
}

void cVitra::FreeScreenshots() {
    for (int i = 0; i < m_gameCount; ++i) {
        if (m_games[i] != nullptr) m_games[i]->ReleaseScreenshots();
    }
    // No view keeps a released picture.
    for (WhatsNewViewController* page : {m_whatsNew, m_bestSellers, m_forYou}) {
        if (page != nullptr) page->forgetShots();
    }
    if (m_gameInfo != nullptr) m_gameInfo->forgetShot();
}

void cVitra::preloadScreenShots() {
    // A picture a frame, and none until the shown game's are in.
    if (m_selectedTab > 2 || m_shotsPending || m_pictureDecoded || m_currentView != m_selectedPage ||
        m_shotsLoaded != GetGameIndex()) {
        return;
    }
    VitraGame** games = GetGameList();
    int const n = GetGameCount();
    for (int i = 0; i < n; ++i) {
        // Games are filled in list order, each completely before the next; unavailable ones are
        // passed over.
        if (games[i] != nullptr && games[i]->IsAvailable() && !games[i]->HasScreenshotsLoaded()) {
            if (games[i]->GetScreenshot(0) == nullptr) printf("PreLoad ScreenShot: %i\n", i);
            // A game that yields no picture does not use up the frame; the search goes on to the
            // next one.
            if (games[i]->LoadNextScreenshot()) {
                m_pictureDecoded = true;
                return;
            }
        }
    }
}

// ---- links and the popup

void cVitra::openUrl(char const* url, bool buy, int kind) {
    // The request is recorded before it is tried, so refused ones are counted as well.
    snprintf(s_lastUrlRequest.url, sizeof s_lastUrlRequest.url, "%s", url != nullptr ? url : "");
    s_lastUrlRequest.buy = buy;
    s_lastUrlRequest.kind = kind;
    ++s_lastUrlRequest.count;
    // A refusal shows the popup immediately; a resolution that fails later shows it from
    // pollLinks().
    if (m_updater == nullptr || !m_updater->RequestLink(url, buy)) showPopup();
}

void cVitra::pollLinks() {
    if (m_updater == nullptr) return;
    bool finished = false, failed = false, buy = false;
    char link[kVitraLinkLimit + 1];
    // Needed in each frame even with no link under way, because Poll() also applies finished
    // downloads.
    m_updater->Poll(&finished, &failed, &buy, link, sizeof link);
    if (!finished) return;
    if (failed) {
        showPopup();
        return;
    }
    std::size_t const n = strlen(link);
    if (buy) {
        if (VitraLinkAllowed(link, n)) {
            PDL_LaunchBrowser(link);
        } else {
            showPopup();
        }
        return;
    }
    if (n <= 10) return;  // too short to name a page
    char mobile[kVitraLinkLimit + 16];
    snprintf(mobile, sizeof mobile, "http://m.%s", link + 11);
    if (VitraLinkAllowed(mobile, strlen(mobile))) {
        PDL_LaunchBrowser(mobile);
    } else {
        showPopup();
    }
}

void cVitra::showPopup() {
    m_popupShown = true;
    m_popupOffset = 0;
    m_popupClosing = 0;
    // The labels are built on first use, when the fonts exist, and kept until unloading; later
    // calls only restart the movement.
    if (m_popupMessage == nullptr) {
        m_popupMessage = new (VITRA_TAG) UILabel();
        m_popupMessage->setFont(m_subtitleFont);
        m_popupMessage->setAlignment(1);
        m_popupMessage->setFrame(CGRect{0, static_cast<float>(505 - m_popupOffset), 295, 25});
        m_popupMessage->setText(VitracStr::GetNSStringT(12));
        m_popupMessage->AlignText();
        m_popupBarLabel = new (VITRA_TAG) UILabel();
        m_popupBarLabel->setFont(m_titleFont);
        m_popupBarLabel->setAlignment(1);
        m_popupBarLabel->setText(VitracStr::GetNSStringT(19));
    }
}

void cVitra::paintPopup() {
    m_popupDrawn = false;
    int frame = m_popupBar;
    if (m_popupClosing == 0) {
        // The popup moves here because update() skips the states while it is up. Ten paints of 14
        // pixels open it fully at 140.
        m_popupOffset += 14;
        if (m_popupOffset > 140) m_popupOffset = 140;
        // Touches count only when it is fully open, where the bar spans 560 - 140 = 420 to 620 -
        // 140 = 480.
        if (m_popupOffset == 140 && m_touches != nullptr) {
            TouchPoint* point = m_touches->getTouchPoint(0);
            int const top = 560 - m_popupOffset, bottom = 620 - m_popupOffset;
            if (point->x > 10 && point->x < 470 && point->y > top && point->y < bottom) frame = m_popupBarPressed;
            if (point->releaseX > 10 && point->releaseX < 470 && point->releaseY > top && point->releaseY < bottom) {
                m_popupClosing = 1;
            }
        }
    }
    if (m_popupClosing != 0 && m_popupOffset > 0) {
        m_popupOffset -= 14;
        if (m_popupOffset < 1) {
            m_popupOffset = 0;
            // The release that closed the popup would otherwise reach the page beneath it once
            // update() resumes.
            if (m_touches != nullptr) m_touches->clearTouchPoints();
            m_popupShown = false;
            return;
        }
    }
    if (m_hud != nullptr) m_hud->PaintFrame(frame, 0, 480 - m_popupOffset, 0, 0, 1.0f);
    if (m_popupMessage != nullptr) {
        m_popupMessage->setFrame(CGRect{10, static_cast<float>(505 - m_popupOffset), 300, 25});
        CGRect moved = m_popupMessage->frame();
        // Centres the text on its line: fully open the line is at 505 - 140 = 365, so a height of
        // 40 puts the top at 345. The frame is set afresh above in each paint, or this shift would
        // add up.
        moved.y -= static_cast<float>(m_popupMessage->getHeight() / 2);
        m_popupMessage->setFrame(moved);
        // Tested through m_popupMessage alone, because showPopup() creates the two labels
        // together.
        m_popupBarLabel->setFrame(CGRect{0, static_cast<float>(567 - m_popupOffset), 320, 25});
        m_popupMessage->paint();
        m_popupBarLabel->paint();
    }
    if (m_graphics != nullptr) m_graphics->Flush();
    m_popupDrawn = true;
}
