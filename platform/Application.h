#pragma once

class ApplicationImpl;
class Canvas;
class MutableImage;

// The portable side of the application frame: creates the one canvas (the game object)
// and forwards events to it. Every forwarding does nothing while no canvas exists.
class Application {
public:
    Application(ApplicationImpl* owner, MutableImage* image);
    virtual ~Application();

    virtual void Init();
    virtual void InitOnMainThread();
    virtual void Update();
    virtual void UpdateAudio_FromOtherThread();
    virtual void KeyEvent(bool pressed, int key);
    void BackKey();
    virtual void TouchEvent(int finger, int kind, int x, int y);  // kind: 1 press, -1 release, 0 move, <-1 cancel
    virtual void LoseFocus();
    virtual void GainFocus();

    void Quit() { m_quit = true; }
    bool WantToQuit() const { return m_quit; }
    Canvas* GetCanvas() const { return m_canvas; }

private:
    [[maybe_unused]] ApplicationImpl* m_owner;  // the frame that made this application
    MutableImage* m_image;
    Canvas* m_canvas;
    bool m_quit;
};

// Tests put another canvas in place of the game object; null means NewCanvas.
typedef Canvas* (*CanvasFactory)(MutableImage* image);
extern CanvasFactory g_canvasFactory;

Application* GetApplication();
