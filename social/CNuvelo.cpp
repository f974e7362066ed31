#include "social/CNuvelo.h"

#include <cstring>

#include "social/Online/NuveloPorting.h"
#include "social/gfx/NuveloResFile.h"
#include "social/gfx/StringManager.h"

CNuvelo* g_pNuveloInstance = nullptr;

char const* const LANG_FOR_SERVER[kNuveloLanguageCount] = {"EN", "EN", "DE", "FR", "IT", "ES"};
int const ZUV_LANG_MAP[kNuveloLanguageCount] = {0, 0, 1, 2, 4, 3};

CNuvelo::CNuvelo(void* host1, void* host2, void* host3, int language, char* deviceToken, bool leaderboardEntry)
    : m_pStringManager(nullptr), m_pASprites{nullptr, nullptr}, m_pChatInvitation(nullptr), m_pDisconnect(nullptr),
      m_bPopPending(false), m_bEnded(false), m_pResFile(nullptr), m_pResourceManager(nullptr), m_pDisplay(nullptr),
      m_screenWidth(480), m_screenHeight(320), m_pGraphics(nullptr), m_pFonts{}, m_pTouchpad(nullptr),
      m_stateStack{}, m_stateTop(0), m_host{host1, host2, host3}, m_language(language), m_deviceToken(deviceToken),
      m_deviceId{}, m_bLeaderboardEntry(leaderboardEntry), m_bInviteToPlay(false), m_bSkipModeChoice(false), m_ad{},
      m_touchX(0), m_touchY(0), m_touchPressed(false), m_touchCount(0), m_imageCount(0), m_imageNames{}, m_images{} {
    g_pNuveloInstance = this;
    // STUB(social): the socket layer starts here once the overlay's sockets exist.
}

CNuvelo::~CNuvelo() {
    // STUB(social): the pictures, display, graphics, fonts, touchpad, sprites, screens and
    // popups are deleted here, in the shell's order, once their classes exist.
    delete m_pResFile;
    m_pResFile = nullptr;
    delete m_pResourceManager;
    m_pResourceManager = nullptr;
    delete m_pStringManager;
    m_pStringManager = nullptr;
    if (g_pNuveloInstance == this) {
        g_pNuveloInstance = nullptr;
    }
}

void CNuvelo::Initialize() {
    m_imageCount = 0;
    m_deviceId[0] = '\0';
    // STUB(social): display, GL context, screen set-up and fonts.
    if (m_pResourceManager == nullptr) {
        m_pResourceManager = new nuvelo::CNuveloResourceManager;
    }
    // The shell keeps one pack object: first on the fonts, then on the pictures for the
    // object's life. A pack that does not open leaves the loose files to the lookups.
    if (m_pResFile == nullptr) {
        m_pResFile = new nuvelo::CNuveloResFile;
        if (m_pResFile->Open("nvl_font.pak")) {
            m_pResourceManager->AddResFile(m_pResFile);
        }
        m_pResourceManager->RemoveResFile(m_pResFile);
        m_pResFile->Close();
        if (m_pResFile->Open("nvl_res.pak")) {
            m_pResourceManager->AddResFile(m_pResFile);
        } else {
            delete m_pResFile;
            m_pResFile = nullptr;
        }
    }
    // STUB(social): touchpad and the sprites "menu" and "flag".
    delete m_pStringManager;
    m_pStringManager = new nuvelo::StringManager;
    nuvelo::CNuveloResFile* strings = new nuvelo::CNuveloResFile;
    if (strings->Open("nvl_str.pak")) {
        m_pResourceManager->AddResFile(strings);
        m_pStringManager->load();
        m_pResourceManager->RemoveResFile(strings);
    } else {
        m_pStringManager->load();  // from loose files of the data folder
    }
    delete strings;
    // STUB(social): the Login screen is pushed here.
}

int CNuvelo::Update() {
    // STUB(social): touch events, popups and the top screen's frame. With no screen on the
    // stack the overlay ends.
    if (GetCurState() == nullptr) {
        TerminateGame();
    }
    return m_bEnded ? 1 : 0;
}

void CNuvelo::handleTouch(float x, float y, bool pressed) {
    m_touchX = x;
    m_touchY = y;
    m_touchPressed = pressed;
    ++m_touchCount;
}

bool CNuvelo::PushNuveloState(NuveloState*) {
    return false;  // STUB(social): the screen stack
}

bool CNuvelo::PopNuveloState(bool) {
    return false;  // STUB(social): the screen stack
}

void CNuvelo::ClearScreen() {
    // STUB(social): needs the graphics context.
}

void CNuvelo::DrawButton(nuvelo::_TouchRect) {
    // STUB(social): needs the graphics context.
}

void CNuvelo::DrawImage(nuvelo::CNuveloImage*, int, int, int) {
    // STUB(social): needs the graphics context.
}

NuveloState* CNuvelo::GetChatState() {
    // STUB(social): scans the stack for State() 6 once screens exist.
    return nullptr;
}

int CNuvelo::getLang() const {
    return (m_language >= 0 && m_language < kNuveloLanguageCount) ? ZUV_LANG_MAP[m_language] : 0;
}

bool CNuvelo::RegisterImage(char const* name, nuvelo::CGLImage* image) {
    if (name == nullptr || m_imageCount >= kNuveloImageEntries) {
        nuvelo::SKN_DEBUG_OUT("[CNuvelo] Image registry full, %s not registered\n", name);
        return false;
    }
    strncpy(m_imageNames[m_imageCount], name, kNuveloImageNameSize - 1);
    m_imageNames[m_imageCount][kNuveloImageNameSize - 1] = '\0';
    m_images[m_imageCount] = image;
    ++m_imageCount;
    return true;
}

nuvelo::CGLImage* CNuvelo::GetImageByName(char const* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < m_imageCount; ++i) {
        if (strcmp(m_imageNames[i], name) == 0) {
            return m_images[i];
        }
    }
    return nullptr;
}
