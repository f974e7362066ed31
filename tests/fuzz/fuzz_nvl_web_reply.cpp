// A reply payload through every reply reader of the overlay's web clients: framed as the
// success reply of each request a client reads, then as a whole reply, then every getter;
// and the payload as a message's creation time.
#include <cstdint>
#include <cstring>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnHttp.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloUser.h"
#include "tests/fuzz/NvlFuzzDir.h"

namespace {
// The namespace-scope object below runs this constructor during static initialisation, so the
// folder call and the silent debug sink come before the first input.
struct Quiet {
    Quiet() {
        NvlFuzzDir();
        SKN_DEBUG_SET_SINK([](const char*) {});
    }
};
Quiet s_quiet;

// Stores the bytes as the component's response and runs its parse step directly, so no request is
// sent. The explicit size keeps zero bytes inside the reply.
void Feed(nuvelo::SkarnWebComponent& component, std::string const& reply) {
    component.GetHttp()->SetResponseData(reply.data(), static_cast<int>(reply.size()));
    component.OnUpdateParse();
}

// For id 15 the reply is "f|15|r|s|" and then the payload. The last, unframed pass lets the input
// supply its own framing. One component takes all replies in turn, so later ones parse over what
// earlier ones left.
void FeedEach(nuvelo::SkarnWebComponent& component, std::string const& payload, std::initializer_list<int> ids) {
    for (int id : ids) {
        Feed(component, "f|" + std::to_string(id) + "|r|s|" + payload);
    }
    Feed(component, payload);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string payload(reinterpret_cast<const char*>(data), size);
    nuvelo::SkarnLogin login;
    nuvelo::SkarnUser user;
    nuvelo::SkarnMessage messages;
    nuvelo::SkarnUserFriend friends;
    FeedEach(login, payload, {15, 16, 17});
    FeedEach(user, payload, {81, 64, 65, 67, 69, 53, 99, 63, 70, 79, 103});
    FeedEach(messages, payload, {74, 91, 75, 92, 76, 93});
    FeedEach(friends, payload, {61, 73});

    // The volatile sink keeps the compiler from dropping the strlen reads, which walk each text to
    // its NUL; a null text counts as 0.
    volatile size_t sink = 0;
    auto take = [&](const char* text) { sink = sink + (text != nullptr ? strlen(text) : 0); };
    take(login.GetUID());
    take(user.getUserName());
    take(user.getAvatarId());
    take(user.getOtherUserName());
    take(user.getUserData());
    take(user.getAttention());
    take(user.getOtherUserAvatar());
    take(user.getCurrentGameName());
    // The list loops ask one index below and one past the end: a count of 3 gives -1 to 3.
    for (int i = -1; i <= user.getNumberUserGameList(); ++i) take(user.getUserGameName(i));
    for (int i = -1; i <= user.getNumberAvatarList(); ++i) take(user.getUserAvatarId(i));
    for (int i = -1; i <= messages.getMsgListCount(); ++i) {
        take(messages.getMsgTitle(i));
        take(messages.getMsgSender(i));
        take(messages.getMsgCreatedTime(i));
    }
    take(messages.getMsgBody());
    // The type runs 0, 1, 2, 4 and on to 64; 0 needs its own step because doubling would never
    // leave it.
    for (int type = 0; type <= 64; type = type == 0 ? 1 : type * 2) sink = sink + static_cast<size_t>(messages.getMsgCount(type, 1) + 1);
    // The cap of 1100 bounds the work whatever count the reply produced.
    for (int i = -1; i <= friends.GetFriendsCount() && i < 1100; ++i) {
        take(friends.GetName(i));
        take(friends.GetAvatarId(i));
        take(friends.GetCurrentLanguage(i));
    }
    take(nuvelo::convertTime(payload.c_str()));
    return 0;
}
