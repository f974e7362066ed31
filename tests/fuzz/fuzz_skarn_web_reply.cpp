// Web-service reply texts through every service's reply parser: the reply cursor, the
// field readers and the fixed-width copies must stay inside their buffers.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Online/Porting.h"
#include "Online/SkarnHttp.h"
#include "Online/SkarnLogin.h"
#include "Online/SkarnMessage.h"
#include "Online/SkarnSereverConfig.h"
#include "Online/SkarnUser.h"
#include "Online/SkarnUserFriend.h"
#include "platform/ProgramEntry.h"

namespace {
struct Quiet {
    Quiet() {
        char dir[] = "/tmp/skarn-fuzz-XXXXXX";
        if (mkdtemp(dir) != nullptr) {
            std::string program = std::string(dir) + "/corvane";
            SetProgramDirectory(program.c_str());
        }
        SKN_DEBUG_SET_SINK([](const char*) {});
    }
};
Quiet s_quiet;

void Feed(SkarnWebComponent& component, std::string const& reply) {
    component.GetHttp()->SetResponseData(reply.data(), static_cast<int>(reply.size()));
    component.OnUpdateParse();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reply(reinterpret_cast<const char*>(data), size);
    SkarnLogin login;
    SkarnUser user;
    SkarnMessage message;
    SkarnUserFriend friends;
    SkarnSereverConfig config;
    Feed(login, reply);
    Feed(user, reply);
    Feed(message, reply);
    Feed(friends, reply);
    Feed(config, reply);
    SkarnSereverConfig::ResetConfiguration();
    // The user service's avatar, icon, stored-data and live-feed readers on the whole text.
    user.processUserAvatar(reply.c_str());
    user.processUserAvatarList(reply.c_str());
    user.processUserGameIcon(reply.c_str());
    user.processUserData(reply.c_str());
    user.processDownloadAvatar(reply.c_str(), static_cast<int>(reply.size()));
    user.processLiveFeeds(reply.c_str());
    user.processRssAttachment(reply.c_str());
    // Index readers over whatever the replies left.
    for (int i = -1; i < 3; ++i) {
        delete[] message.getMsgDesUserName(i, 1);
        delete[] message.getMsgDesUserNumber(i, 0);
        (void)friends.GetName(i);
        (void)login.getProductName(i);
        (void)user.getUserGameName(i);
        (void)user.getAvatarKey(i);
        (void)user.getAvatarStatus(i);
        (void)user.getLiveFeed(i);
    }
    return 0;
}
