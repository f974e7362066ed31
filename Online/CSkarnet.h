#pragma once

// The online front end's singleton as the game object's destructor sees it.
// STUB(online-front-end): never created, so Instance() stays null; no pages, no session.
class CSkarnet {
public:
    static CSkarnet* Instance() { return s_instance; }
    void Update() {}
    bool IsOnline() const { return false; }
    void LeaveFromOnline() {}
    // STUB(online-front-end): the online services' last result code as the multiplayer pages'
    // connection check reads it, and the one place that makes the singleton known.
    int m_resultCode = 0;
    static void SetInstance(CSkarnet* instance) { s_instance = instance; }
    // STUB(online-front-end): what a match asks of the online services: the score of the
    // match played (kills, deaths, head shots, dog tags earned, final), a fresh lobby list,
    // leaving the lobby, and the last lobby push's marker (0x4050: the lobby ended the
    // game); nothing is sent yet.
    virtual void UploadScore(int, int, int, int, int) {}
    virtual void GetLobbyList() {}
    virtual void LeaveFromLobby() {}
    int m_lastPushMarker = 0;
    virtual ~CSkarnet() {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    static CSkarnet* s_instance;
};
