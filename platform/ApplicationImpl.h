#pragma once

class Application;
class MutableImage;
struct SDL_keysym;

enum TouchEventType { TOUCH_PRESS = 0, TOUCH_RELEASE = 1, TOUCH_MOVE = 2, TOUCH_CANCEL = 3 };
enum EventType { EVENT_NONE = 0 };

// The platform side of the application frame. The event loop owns one on its stack;
// it owns the Application and the 480 x 320 screen image (no pixel memory). The last one
// constructed is the singleton.
class ApplicationImpl {
public:
    ApplicationImpl();
    ~ApplicationImpl();

    static ApplicationImpl* Instance();

    bool Init(int width, int height);
    void Run();
    void Suspend();
    void Resume();
    void HandleTouchScreenEvent(int finger, int kind, unsigned int x, unsigned int y);

    void InitOnMainThread();
    void UpdateAudio_FromOtherThread();
    bool Update();
    void Quit();
    bool WantToQuit() const;
    bool HandleEvent(EventType, unsigned int) { return true; }
    int ConvertKey(unsigned int) { return -1; }
    void HandleKeyPress(int, SDL_keysym*) {}
    int GetKeyFromZone(int x, int y) const;

    Application* GetApplication() const { return m_application; }
    MutableImage* GetScreenImage() const { return m_screenImage; }

private:
    Application* m_application;
    int m_width;
    int m_height;
    MutableImage* m_screenImage;
    bool m_updating;
    bool m_quitRequested;
};
