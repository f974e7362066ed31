#pragma once

// STUB(social): no overlay screens. This client keeps the touch it is given and ends at
// its first update (its screen stack is empty).
class CNuvelo {
public:
    CNuvelo(void* game, void* game2, void* game3, int language, char* deviceToken, bool flag);
    ~CNuvelo();

    static CNuvelo* GetInstance();

    void handleTouch(float x, float y, bool pressed);
    void Initialize();
    void NotifyTrophy(int trophy);
    int Update();

    float GetTouchX() const { return m_touchX; }
    float GetTouchY() const { return m_touchY; }
    bool IsTouchDown() const { return m_touchDown; }
    int GetTouchCount() const { return m_touchCount; }

private:
    [[maybe_unused]] void* m_game;
    [[maybe_unused]] int m_language;
    [[maybe_unused]] int m_screenWidth;
    [[maybe_unused]] int m_screenHeight;
    float m_touchX;
    float m_touchY;
    bool m_touchDown;
    int m_touchCount;
};
