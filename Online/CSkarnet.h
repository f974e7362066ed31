#pragma once

// The online front end's singleton as the game object's destructor sees it.
// STUB(online-front-end): never created, so Instance() stays null; no pages, no session.
class CSkarnet {
public:
    static CSkarnet* Instance() { return s_instance; }
    void Update() {}
    bool IsOnline() const { return false; }
    void LeaveFromOnline() {}
    ~CSkarnet() {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    static CSkarnet* s_instance;
};
