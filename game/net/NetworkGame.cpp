// MINIMAL FORM — see NetworkGame.h; the issue that builds the multiplayer game replaces it.
#include "game/net/NetworkGame.h"

namespace {
NetworkCache* s_caches[2] = {nullptr, nullptr};
NetworkUserData* s_userData = nullptr;
}

NetworkCache* NetworkCache::Heap(int n) {
    if (n != 1 && n != 2) return nullptr;
    if (s_caches[n - 1] == nullptr) s_caches[n - 1] = new NetworkCache();
    return s_caches[n - 1];
}

void NetworkCache::DeleteHeap(int n) {
    if (n != 1 && n != 2) return;
    delete s_caches[n - 1];
    s_caches[n - 1] = nullptr;
}

NetworkUserData* NetworkUserData::DatabaseGameData() {
    if (s_userData == nullptr) s_userData = new NetworkUserData();
    return s_userData;
}

void NetworkUserData::DeleteDatabaseGameData() {
    delete s_userData;
    s_userData = nullptr;
}
