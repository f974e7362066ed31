#pragma once

// MINIMAL FORM — the online front end's singleton as the game object's destructor sees it:
// never created here, so Instance() stays null. The issue that builds the online services
// replaces this file.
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
