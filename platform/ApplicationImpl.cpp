/*
 * Holds the application and its screen image, and relays the event loop's calls to them. Until
 * Init has run, the calls that need the application do nothing or return false. A quit request is
 * only a flag in the application, which Update hands back to the loop.
 */
#include "platform/ApplicationImpl.h"

#include "platform/Application.h"
#include "platform/MutableImage.h"

namespace {
ApplicationImpl* s_instance = nullptr;

// Touch kind passed to Application::TouchEvent for each TouchEventType.
const int kTouchKindOf[4] = {1, -1, 0, -2};
}

ApplicationImpl::ApplicationImpl()
    : m_application(nullptr), m_width(0), m_height(0), m_screenImage(nullptr),
      m_updating(false), m_quitRequested(false) {
    s_instance = this;
}

ApplicationImpl::~ApplicationImpl() {
    delete m_screenImage;
    m_screenImage = nullptr;
    delete m_application;
    m_application = nullptr;
    // With two frames alive, destroying the older one must not clear the pointer to the newer.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

ApplicationImpl* ApplicationImpl::Instance() {
    return s_instance;
}

bool ApplicationImpl::Init(int width, int height) {
    m_width = width;
    m_height = height;
    if (m_screenImage == nullptr) {
        m_screenImage = new MutableImage(static_cast<unsigned>(width), static_cast<unsigned>(height), 16);
    }
    // Stored before its Init runs, so GetApplication already works while the canvas is being
    // created.
    m_application = new Application(this, m_screenImage);
    m_application->Init();
    return true;
}

void ApplicationImpl::Run() {
    if (m_application) m_application->Update();
}

void ApplicationImpl::Suspend() {
    if (m_application) m_application->LoseFocus();
}

void ApplicationImpl::Resume() {
    if (m_application) m_application->GainFocus();
}

void ApplicationImpl::HandleTouchScreenEvent(int finger, int kind, unsigned int x, unsigned int y) {
    // The bounds check keeps kind inside the four-entry table.
    if (m_application == nullptr || kind < 0 || kind > TOUCH_CANCEL) {
        return;
    }
    m_application->TouchEvent(finger, kTouchKindOf[kind], static_cast<int>(x), static_cast<int>(y));
}

void ApplicationImpl::InitOnMainThread() {
    if (m_application) m_application->InitOnMainThread();
}

void ApplicationImpl::UpdateAudio_FromOtherThread() {
    if (m_application) m_application->UpdateAudio_FromOtherThread();
}

bool ApplicationImpl::Update() {
    if (!m_application) return false;
    m_updating = true;
    m_application->Update();
    // Read after the frame, so a Quit made during it is reported by the same call.
    bool quit = m_application->WantToQuit();
    if (quit) {
        m_quitRequested = true;
    }
    m_updating = false;
    return quit;
}

void ApplicationImpl::Quit() {
    if (m_application) m_application->Quit();
}

bool ApplicationImpl::WantToQuit() const {
    return m_application ? m_application->WantToQuit() : false;
}

// The 60-pixel top right corner is tested first and wins over the grid. The rest is split in
// thirds, with 0 for the centre. At 480 x 320, point (100, 200) is column 0, row 1, giving 0x8000.
int ApplicationImpl::GetKeyFromZone(int x, int y) const {
    int w = m_width;
    int h = m_height;
    if (x > w - 60 && y < 60) {
        return 0x10000;
    }
    int column = x < w / 3 ? 0 : (x > 2 * w / 3 ? 2 : 1);
    int row = y < h / 3 ? 0 : (y > 2 * h / 3 ? 2 : 1);
    static const int kZoneKeys[3][3] = {
        {0xA000, 0x2000, 0x3000},
        {0x8000, 0, 0x1000},
        {0xC000, 0x4000, 0x5000},
    };
    return kZoneKeys[row][column];
}
