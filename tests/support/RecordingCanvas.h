#pragma once
#include <vector>

#include "platform/Canvas.h"
#include "platform/Clock.h"

// A canvas in place of the game object that records what reaches it into a log that
// outlives it (the event loop deletes its canvas when it ends). Each run() can move the
// settable clock on, standing for the time a frame takes.
struct CanvasLog {
    struct Touch {
        char kind;   // 'p' pressed, 'r' released, 'd' dragged, 'c' cancelled
        int finger, x, y;
        bool operator==(Touch const& o) const {
            return kind == o.kind && finger == o.finger && x == o.x && y == o.y;
        }
    };
    int inits = 0, runs = 0, hides = 0, shows = 0, destroyed = 0;
    std::vector<Touch> touches;
    unsigned frameCostMs = 0;   // clock advance per run()
};

class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(MutableImage* image) : Canvas(image) {}
    ~RecordingCanvas() override { ++log.destroyed; }

    static Canvas* Create(MutableImage* image) { return new RecordingCanvas(image); }
    static CanvasLog log;   // reset it at the start of each test

    void Init() override { ++log.inits; }
    void run() override {
        ++log.runs;
        if (log.frameCostMs) Clock::Advance(log.frameCostMs);
    }
    void hideNotify() override { ++log.hides; }
    void showNotify() override { ++log.shows; }
    void pointerPressed(int f, int x, int y) override { log.touches.push_back({'p', f, x, y}); }
    void pointerReleased(int f, int x, int y) override { log.touches.push_back({'r', f, x, y}); }
    void pointerDragged(int f, int x, int y) override { log.touches.push_back({'d', f, x, y}); }
    void pointerCancelled(int f, int x, int y) override { log.touches.push_back({'c', f, x, y}); }
};
