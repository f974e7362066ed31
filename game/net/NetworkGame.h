#pragma once

// MINIMAL FORM — the multiplayer match object, the two network caches and the user data as
// far as the game object creates and destroys them; no session, no transport. The issue
// that builds the multiplayer network game replaces this file.
class NetworkComms {
public:
    virtual ~NetworkComms() {}
};

class NetworkGame : public NetworkComms {
public:
    NetworkGame() : m_initialised(false) {}
    void Init() { m_initialised = true; }
    bool m_initialised;
};

// Caches 1 and 2, made on first use; other numbers give null. DeleteHeap frees one and
// clears its slot, so a later Heap call never hands out a freed cache.
class NetworkCache {
public:
    virtual ~NetworkCache() {}
    static NetworkCache* Heap(int n);
    static void DeleteHeap(int n);
};

class NetworkUserData {
public:
    static NetworkUserData* DatabaseGameData();
    static void DeleteDatabaseGameData();
};
