#include "social/CNuvelo.h"

#include <cstdio>
#include <cstring>

#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloWebComponent.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloWideGlyphs.h"
#include "social/gfx/NuveloGraphicsGL.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloMath.h"
#include "social/gfx/NuveloResFile.h"
#include "social/gfx/NuveloTouchpad.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateChatInvitation.h"
#include "social/screens/NuveloStateDisconnect.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/shell/NuveloState.h"

CNuvelo* g_pNuveloInstance = nullptr;

char const* const LANG_FOR_SERVER[kNuveloLanguageCount] = {"EN", "EN", "DE", "FR", "IT", "ES"};
int const ZUV_LANG_MAP[kNuveloLanguageCount] = {0, 0, 1, 2, 4, 3};

namespace {
// The budget of an opening run at once.
const int kWholeOpening = 0x7FFFFFFF;
// Character spacing by font index.
const int szFontCharSpace[kNuveloFontCount] = {0, -2, 0, 0, 0, 0, 0, 0, -4, 0, 0, 0, -3, 0};
}  // namespace

CNuvelo::CNuvelo(void* host1, void* host2, void* host3, int language, char* deviceToken, bool leaderboardEntry)
    : m_pStringManager(nullptr), m_pASprites{nullptr, nullptr}, m_pChatInvitation(nullptr), m_pDisconnect(nullptr),
      m_bPopPending(false), m_bEnded(false), m_pResFile(nullptr), m_pResourceManager(nullptr), m_pDisplay(nullptr),
      m_renderer(), m_camera(), m_screenWidth(480), m_screenHeight(320), m_pGraphics(nullptr), m_pFonts{},
      m_pTouchpad(nullptr), m_stateStack{}, m_stateTop(0), m_popped(), m_host{host1, host2, host3},
      m_language(language), m_deviceToken(deviceToken), m_deviceId{}, m_bLeaderboardEntry(leaderboardEntry),
      m_bInviteToPlay(false), m_bSkipModeChoice(false), m_ad{}, m_touchX(0), m_touchY(0), m_touchPressed(false),
      m_touchCount(0), m_imageCount(0), m_imageNames{}, m_images{} {
    g_pNuveloInstance = this;
    nuvelo::CPalmSocket::Startup();
}

CNuvelo::~CNuvelo() {
    DropQueuedPictures();   // before the pack they read and the sprites that own their images
    delete g_pAvatarImage;
    g_pAvatarImage = nullptr;
    delete m_ad.picture;
    m_ad.picture = nullptr;
    delete m_pResFile;
    m_pResFile = nullptr;
    delete m_pResourceManager;
    m_pResourceManager = nullptr;
    delete m_pDisplay;
    m_pDisplay = nullptr;
    delete m_pGraphics;
    m_pGraphics = nullptr;
    for (CNuveloFont*& font : m_pFonts) {
        delete font;
        font = nullptr;
    }
    delete m_pWideGlyphs;
    m_pWideGlyphs = nullptr;
    delete m_pTouchpad;
    m_pTouchpad = nullptr;
    delete m_pStringManager;
    m_pStringManager = nullptr;
    for (CNuveloASprite*& sprite : m_pASprites) {
        delete sprite;
        sprite = nullptr;
    }
    // Screens last: the last one takes the shared online objects with it (the chat logs
    // out before the sockets stop).
    for (NuveloState*& state : m_stateStack) {
        delete state;
        state = nullptr;
    }
    m_stateTop = 0;
    PopNuveloStateAction();
    delete m_pChatInvitation;   // one on the stack has cleared this itself
    m_pChatInvitation = nullptr;
    delete m_pDisconnect;
    m_pDisconnect = nullptr;
    nuvelo::CPalmSocket::Clearup();
    if (g_pNuveloInstance == this) {
        g_pNuveloInstance = nullptr;
    }
}

void CNuvelo::SetupScreen() {
    m_screenWidth = 480;
    m_screenHeight = 320;
    m_camera.Init(this, false);
    m_renderer.SetCamera(&m_camera);
    m_renderer.InvertAspect(this, nullptr);
    m_renderer.InvertAspect(this, nullptr);
}

void CNuvelo::LoadFont(int i) {
    char name[16];
    snprintf(name, sizeof(name), "font%d", i + 1);
    delete m_pFonts[i];
    m_pFonts[i] = new CNuveloFont;
    m_pFonts[i]->Load(name, "font");
    m_pFonts[i]->SetCharSpacing(szFontCharSpace[i]);
    m_pFonts[i]->SetWideGlyphs(m_pWideGlyphs);
}

void CNuvelo::Initialize() {
    StartOpening();
    // Nothing is queued: every picture is read as its sprite asks for it.
    while (OpenStep(kWholeOpening)) {
    }
}

void CNuvelo::StartOpening() {
    DropQueuedPictures();
    m_openStep = 0;
    m_openShare = 0;
}

// A picture of the packs waiting for its shares: its record read once, a share at a time,
// into the picture; a record found damaged at its end leaves the picture empty, as a
// record checked before reading does.
struct CNuvelo::QueuedPicture {
    nuvelo::CGLImage* image = nullptr;
    bool reverseRows = false;
    bool started = false;
    nuvelo::CNuveloRecordStream* stream = nullptr;
    ~QueuedPicture() { delete stream; }
};

bool CNuvelo::QueuePicture(nuvelo::CGLImage* image, char const* name, bool reverseRows) {
    if (m_openStep < 0 || !m_queuePictures || image == nullptr || m_pResourceManager == nullptr) return false;
    void* record = nullptr;
    nuvelo::CNuveloResFile* pack = nullptr;
    int size = 0;
    m_pResourceManager->FindRecord(name, &record, &pack, size);
    if (record == nullptr) return false;
    QueuedPicture* q = new QueuedPicture;
    q->image = image;
    q->reverseRows = reverseRows;
    q->stream = new nuvelo::CNuveloRecordStream(pack, record, size);
    m_queuedPictures.push_back(q);
    return true;
}

void CNuvelo::DropQueuedPictures() {
    for (QueuedPicture* q : m_queuedPictures) delete q;
    m_queuedPictures.clear();
}

bool CNuvelo::LoadQueuedPictures(int& budgetBytes) {
    // A packed byte costs about ten inflated ones (a picture that packs badly is slow to
    // inflate).
    int const kPackedWeight = 10;
    // Read in pieces, so that the packed bytes are counted as they are read.
    int const kPiece = 64 * 1024;
    size_t done = 0;
    while (done < m_queuedPictures.size() && budgetBytes > 0) {
        QueuedPicture& q = *m_queuedPictures[done];
        int const position = q.stream->GetPosition();
        int const packed = q.stream->PackedRead();
        bool more = false;
        if (!q.started) {
            q.started = true;
            more = q.image->StartLoading(*q.stream, q.reverseRows);
        } else {
            more = q.image->LoadMore(*q.stream, budgetBytes < kPiece ? budgetBytes : kPiece);
        }
        budgetBytes -= q.stream->GetPosition() - position + kPackedWeight * (q.stream->PackedRead() - packed);
        if (!more) {
            // Read to its end: only then does the record show whether it was whole (a picture
            // that did not load is empty anyway).
            if (!q.image->IsNull()) {
                q.stream->SetPosition(q.stream->GetLength());
                q.stream->Close();
                if (!q.stream->EndedWhole()) q.image->Clear();
            }
            delete m_queuedPictures[done];
            ++done;
        }
    }
    m_queuedPictures.erase(m_queuedPictures.begin(), m_queuedPictures.begin() + static_cast<long>(done));
    return m_queuedPictures.empty();
}

// The opening's shares, in order: the screen; the glyphs of other scripts; each font; their
// pictures (the fonts' pack stays open until they are up); the pictures' pack; the two
// sprites and their pictures; the texts and the first page.
bool CNuvelo::OpenStep(int budgetBytes) {
    enum { kScreen, kWideGlyphs, kFonts, kFontPictures, kPicturePack, kSprites,
           kSpritePictures = kSprites + kNuveloSpriteCount, kFirstPage };
    if (m_openStep < 0) return false;
    m_queuePictures = budgetBytes != kWholeOpening;
    int const step = m_openStep++;
    if (step == kScreen) {
        m_imageCount = 0;
        m_deviceId[0] = '\0';
        if (m_pDisplay == nullptr) {
            m_pDisplay = new nuvelo::CNuveloDisplay;
            m_pDisplay->InitializeScreen();
        }
        if (m_pGraphics == nullptr) {
            m_pGraphics = nuvelo::CNuveloGraphicsGL::Create();
        }
        m_pDisplay->SetDeviceOrientation(0);
        m_pDisplay->UpdateOrientation();
        SetupScreen();
        if (m_pResourceManager == nullptr) {
            m_pResourceManager = new nuvelo::CNuveloResourceManager;
        }
        // The shell keeps one pack object: first on the fonts, then on the pictures for the
        // object's life. A pack that does not open leaves the loose files to the lookups.
        m_openFonts = m_pResFile == nullptr;
        if (m_openFonts) {
            m_pResFile = new nuvelo::CNuveloResFile;
            if (m_pResFile->Open("nvl_font.pak")) {
                m_pResourceManager->AddResFile(m_pResFile);
            }
        }
        if (m_pTouchpad == nullptr) {
            m_pTouchpad = new nuvelo::CNuveloTouchpad;
        }
    } else if (step == kWideGlyphs) {
        // The codes, then each page, a share each.
        if (m_openFonts && (m_pWideGlyphs == nullptr || m_openShare > 0)) {
            if (m_pWideGlyphs == nullptr) m_pWideGlyphs = new CNuveloWideGlyphs;
            if (m_pWideGlyphs->LoadShare(m_openShare++)) {
                --m_openStep;
            } else {
                m_openShare = 0;
            }
        }
    } else if (step == kFonts) {
        // Their sprites are small and share one picture.
        for (int i = 0; m_openFonts && i < kNuveloFontCount; ++i) LoadFont(i);
    } else if (step == kFontPictures || step == kSpritePictures) {
        if (!LoadQueuedPictures(budgetBytes)) --m_openStep;  // this share again next time
    } else if (step == kPicturePack) {
        if (m_openFonts) {
            m_pResourceManager->RemoveResFile(m_pResFile);
            m_pResFile->Close();
            if (m_pResFile->Open("nvl_res.pak")) {
                m_pResourceManager->AddResFile(m_pResFile);
            } else {
                delete m_pResFile;
                m_pResFile = nullptr;
            }
        }
    } else if (step < kSpritePictures) {
        const char* const spriteNames[kNuveloSpriteCount] = {"menu", "flag"};
        int const i = step - kSprites;
        if (m_pASprites[i] == nullptr) {
            m_pASprites[i] = new CNuveloASprite(spriteNames[i], nullptr, 1, false);
        }
    } else {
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
        NuveloState* login = new NuveloStateLogin(this);
        if (!PushNuveloState(login)) {
            delete login;
        }
        m_openStep = -1;
        return false;
    }
    return true;
}

int CNuvelo::Update() {
    if (m_openStep >= 0) {
        if (m_bEnded) return 1;  // ended before its first page was up
        // Nothing to show before the first page: the host shows its own loading page.
        if (OpenStep(kOpeningShareBytes)) return 0;
    } else if (m_pGraphics == nullptr) {
        Initialize();
    }
    nuvelo::_event event{};
    if (m_pTouchpad != nullptr) {
        m_pTouchpad->Update(m_touchX, m_touchY, m_touchPressed);
        m_pTouchpad->SetTouchEvent(event);
    }
    if (m_bPopPending) {
        PopNuveloStateAction();
        m_bPopPending = false;
        if (m_pChatInvitation != nullptr) {
            m_pChatInvitation->SetLastState(GetCurState());
        }
    }
    NuveloState* top = GetCurState();
    if (top == nullptr) {
        TerminateGame();
        nuvelo::SKN_DEBUG_FINALIZE();
        return m_bEnded ? 1 : 0;
    }
    if (m_pChatInvitation != nullptr && top->State() != NuveloState::kChatInvitation && !top->IsProcess()) {
        if (PushNuveloState(m_pChatInvitation)) {
            m_pChatInvitation->CancelRequest();
            m_pChatInvitation->RegisterOnlineObject();
        }
        top = GetCurState();
    }
    if (m_pDisconnect != nullptr && top->State() != NuveloState::kDisconnect) {
        m_pDisconnect->SetLastState(top);   // the screen it was raised over may have gone since
        if (PushNuveloState(m_pDisconnect)) {
            m_pDisconnect = nullptr;
        }
        top = GetCurState();
    }
    top->UpdateAnimation();
    // A screen that left the top during its update (popped, or covered by a push) takes no
    // part in the rest of the frame: the touch and the back key were meant for the screen the
    // player saw, and no longer reach it; the new top gets them from the next frame on.
    bool const stillTop = GetCurState() == top;
    if (m_bBackPending) {
        m_bBackPending = false;
        if (stillTop) top->BackKey();
    }
    if (stillTop) {
        for (int i = 0; i < m_typedCount; ++i) top->TypeKey(m_typedKeys[i]);
        top->HandleEvent(event);
    }
    m_typedCount = 0;
    Paint();
    return m_bEnded ? 1 : 0;
}

void CNuvelo::Paint() {
    if (m_pGraphics == nullptr) {
        return;
    }
    m_pGraphics->BeginDraw2D(320, 480);
    m_pGraphics->ResetClip();
    if (NuveloState* top = GetCurState()) {
        top->Paint();
    }
    m_pGraphics->EndDraw2D();
}

void CNuvelo::handleTouch(float x, float y, bool pressed) {
    m_touchX = x;
    m_touchY = y;
    m_touchPressed = pressed;
    ++m_touchCount;
}

bool CNuvelo::handleKey(int character) {
    NuveloState* top = m_stateStack[m_stateTop];
    if (top == nullptr || !top->TakesText()) return false;
    if (m_typedCount < kTypedKeys) m_typedKeys[m_typedCount++] = character;
    return true;
}

bool CNuvelo::PushNuveloState(NuveloState* state) {
    if (m_stateTop + 1 > kNuveloStackSlots - 1) {
        printf("Too more game state! Push failed!\n");
        return false;
    }
    ++m_stateTop;
    m_stateStack[m_stateTop] = state;
    return true;
}

bool CNuvelo::PopNuveloState(bool switchIn) {
    if (m_stateTop == 0) {
        return false;
    }
    m_bPopPending = true;
    m_popped.push_back(m_stateStack[m_stateTop]);
    m_stateStack[m_stateTop] = nullptr;
    --m_stateTop;
    if (NuveloState* top = GetCurState()) {
        top->CancelRequest();
        top->RegisterOnlineObject();
        if (switchIn) {
            top->SwitchState();
        }
    }
    return true;
}

void CNuvelo::PopNuveloStateAction() {
    std::vector<NuveloState*> popped;
    popped.swap(m_popped);
    for (NuveloState* state : popped) {
        delete state;
    }
}

bool CNuvelo::SetPendingDisconnect(NuveloStateDisconnect* popup) {
    if (m_pDisconnect != nullptr && popup != nullptr) {
        m_pDisconnect->RegisterOnlineObject();
        return false;
    }
    m_pDisconnect = popup;
    return true;
}

void CNuvelo::ClearScreen() {
    if (m_pGraphics == nullptr) {
        return;
    }
    m_pGraphics->SetClip(0, 0, 480, 320);
    m_pGraphics->SetARGBColor(0xFF000000u);
    m_pGraphics->FillRect(0, 0, 480, 320);
}

void CNuvelo::DrawButton(nuvelo::_TouchRect rect) {
    if (m_pGraphics == nullptr) {
        return;
    }
    m_pGraphics->SetARGBColor(0xFF0000FFu);
    m_pGraphics->FillRect(rect.x, rect.y, rect.width, rect.height);
}

void CNuvelo::DrawImage(nuvelo::CNuveloImage* image, int x, int y, int anchor) {
    if (m_pGraphics != nullptr) {
        m_pGraphics->DrawImage(image, x, y, anchor);
    }
}

NuveloState* CNuvelo::GetChatState() {
    for (NuveloState* state : m_stateStack) {
        if (state != nullptr && state->State() == NuveloState::kChat) {
            return state;
        }
    }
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
