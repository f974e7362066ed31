#pragma once

#include "platform/GLCanvas.h"

// The one game object.
//
// MINIMAL FORM — only the smallest GLCanvas that NewCanvas creates, with the current
// state number the event loop routes by. The issue that builds the game object replaces
// this file.
class Main : public GLCanvas {
public:
    explicit Main(MutableImage* image);
    ~Main() override;

    virtual void paint() {}

    int m_state;
};

Main* GetGame();
