#include "game/Main.h"

namespace {
Main* s_game = nullptr;
}

Main::Main(MutableImage* image) : GLCanvas(image, true), m_state(0) {
    s_game = this;
}

Main::~Main() {
    if (s_game == this) {
        s_game = nullptr;
    }
}

Main* GetGame() {
    return s_game;
}

Canvas* NewCanvas(MutableImage* image) {
    return new Main(image);
}
