#pragma once

#include "platform/Keypad.h"

class Graphics;
class MutableImage;

// The abstract screen object the game object derives from: empty default operations
// and the embedded keypad. Program lifetime (owned by the Application).
class Canvas {
public:
    explicit Canvas(MutableImage* image) : m_image(image) {}
    virtual ~Canvas() {}

    virtual void Init() {}
    virtual void InitOnMainThread() {}
    virtual void showNotify() {}
    virtual void hideNotify() {}
    virtual void paint(Graphics&) {}
    virtual void run() {}
    virtual void UpdateAudio_FromOtherThread() {}
    virtual void keyPressed(int) {}
    virtual void keyReleased(int) {}
    virtual void pointerDragged(int, int, int) {}
    virtual void pointerPressed(int, int, int) {}
    virtual void pointerReleased(int, int, int) {}
    virtual void pointerCancelled(int, int, int) {}
    virtual void backKeyPressed() {}  // the platform's back gesture (Escape), on key down
    // The state number the event loop routes by (the game object's state); -1 none.
    virtual int GetGameState() const { return -1; }

    Keypad& GetKeypad() { return m_keypad; }
    int getWidth() const;
    int getHeight() const;
    void serviceRepaints() {}

protected:
    MutableImage* m_image;
    Keypad m_keypad;
};

// The game's factory of its one canvas (the game object).
Canvas* NewCanvas(MutableImage* image);
