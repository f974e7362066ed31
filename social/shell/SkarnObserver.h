#pragma once

// The overlay's one callback interface: its online objects report web results and chat
// events through it, its widgets report clicks. The screens implement it; at any moment one
// screen observes all shared online objects. No data, never deleted through this interface.
// The chat's and the rooms' events are those the game's chat reports too.
#include "Online/SkarnChatEvents.h"

namespace nuvelo {

class SkarnObserver : public SkarnChatEvents, public SkarnChatRoomObserver {
public:
    virtual void OnMenuItemClicked(int id) = 0;
    virtual void OnNetworkError() = 0;
    virtual void OnRequestTimeout(int request) = 0;
    virtual void OnRequestSuccess(int request, char* payload, int length) = 0;
    virtual void OnRequestFailure(int request, int code) = 0;
    virtual void OnChatDisconnect(int error) = 0;

protected:
    ~SkarnObserver() = default;
};

}  // namespace nuvelo
