/*
 * Turns frame ticks, keys, touches and focus changes into canvas calls. Init must run first, since
 * the canvas is null until then. The canvas is owned here, while the image is only borrowed.
 */
#include "platform/Application.h"

#include "platform/ApplicationImpl.h"
#include "platform/Canvas.h"

CanvasFactory g_canvasFactory = nullptr;

Application::Application(ApplicationImpl* owner, MutableImage* image)
    : m_owner(owner), m_image(image), m_canvas(nullptr), m_quit(false) {
}

Application::~Application() {
    delete m_canvas;
    m_canvas = nullptr;
}

void Application::Init() {
    m_canvas = g_canvasFactory ? g_canvasFactory(m_image) : NewCanvas(m_image);
    if (m_canvas) {
        m_canvas->Init();
    }
}

void Application::InitOnMainThread() {
    if (m_canvas) m_canvas->InitOnMainThread();
}

void Application::Update() {
    if (m_canvas) {
        // The keypad state is advanced before the game runs, so run works with this frame's keys.
        m_canvas->GetKeypad().UpdateState(false);
        m_canvas->run();
    }
}

void Application::UpdateAudio_FromOtherThread() {
    if (m_canvas) m_canvas->UpdateAudio_FromOtherThread();
}

void Application::KeyEvent(bool pressed, int key) {
    if (!m_canvas) return;
    if (pressed) {
        m_canvas->GetKeypad().KeyPressed(key);
        m_canvas->keyPressed(key);
    } else {
        m_canvas->GetKeypad().KeyReleased(key);
        m_canvas->keyReleased(key);
    }
}

void Application::BackKey() {
    if (m_canvas) m_canvas->backKeyPressed();
}

void Application::TouchEvent(int finger, int kind, int x, int y) {
    if (!m_canvas) return;
    // Any positive kind is a press, and anything below -1 is a cancel.
    if (kind == 0) {
        m_canvas->pointerDragged(finger, x, y);
    } else if (kind > 0) {
        m_canvas->pointerPressed(finger, x, y);
    } else if (kind == -1) {
        m_canvas->pointerReleased(finger, x, y);
    } else {
        m_canvas->pointerCancelled(finger, x, y);
    }
}

void Application::LoseFocus() {
    if (m_canvas) {
        m_canvas->hideNotify();
        // Clears the key queue after the canvas has been told, because a release may never arrive
        // while focus is away.
        m_canvas->GetKeypad().ResetQueue();
    }
}

void Application::GainFocus() {
    if (m_canvas) m_canvas->showNotify();
}

// Null before a frame exists and until its Init has made the application.
Application* GetApplication() {
    ApplicationImpl* impl = ApplicationImpl::Instance();
    return impl ? impl->GetApplication() : nullptr;
}
