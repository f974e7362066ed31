#pragma once
#include <cstddef>

#include "game/net/NetworkUserData.h"

// The settings of the match this station hosts or has joined: a GameSettings record with
// a virtual destructor, drawn from the record pool (NetworkCache heap 1) and zero-filled
// there. The host hands its record part to the transport as discover data; a client
// overwrites it from the host's record when it connects. Owned by the match session.
class MPGameSettings : public NetworkUserData::GameSettings {
public:
    MPGameSettings();
    virtual ~MPGameSettings();

    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    NetworkUserData::GameSettings* Record() { return this; }
    NetworkUserData::GameSettings const* Record() const { return this; }

    // A client's copy of the host's announced settings; the server name keeps at most
    // 31 units (its 32nd is forced to 0).
    void AdoptHostSettings(NetworkUserData::GameSettings const& host);
};
