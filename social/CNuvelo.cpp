#include "social/CNuvelo.h"

namespace {
CNuvelo* s_instance = nullptr;
}

CNuvelo::CNuvelo(void* game, void*, void*, int language, char*, bool)
    : m_game(game), m_language(language), m_screenWidth(480), m_screenHeight(320),
      m_touchX(0), m_touchY(0), m_touchDown(false), m_touchCount(0) {
    s_instance = this;
}

CNuvelo::~CNuvelo() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

CNuvelo* CNuvelo::GetInstance() {
    return s_instance;
}

void CNuvelo::handleTouch(float x, float y, bool pressed) {
    m_touchX = x;
    m_touchY = y;
    m_touchDown = pressed;
    ++m_touchCount;
}

void CNuvelo::Initialize() {
}

void CNuvelo::NotifyTrophy(int) {
}

int CNuvelo::Update() {
    return 1;
}
