#pragma once
// One-to-one chat of the overlay: the chat layer's sessions, one library message session per
// partner, keyed by the partner's bare address text, with its message, event and chat-state
// receivers.
#include "Online/SkarnChatSession.h"

namespace nuvelo {

using ::SkarnChatEventHandler;
using ::SkarnChatMessageHandler;
using ::SkarnChatSession;
using ::SkarnChatSessionHandler;
using ::SkarnChatStateHandler;

}  // namespace nuvelo
