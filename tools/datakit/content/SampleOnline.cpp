/*
 * Holds one fixed table of online settings, mostly hosts and ports on the local machine, and hands
 * it out by reference.
 */
#include "tools/datakit/content/SampleOnline.h"

namespace datakit {

ConfigPairs const& SampleOconfPairs() {
    // Built on the first call and then shared, so the returned reference stays valid until static
    // destruction at exit.
    static ConfigPairs const pairs = {
        {"Kwi", "1207"},
        {"GameVer", "1.0.3"},
        {"ConfigHost", "127.0.0.1:8380"},
        {"SkarnMPURL", "socket://127.0.0.1:8381"},
        {"GAME_PARAM_COUNT", "1"},
        {"GAME_PARAM_TYPE", "1"},
        {"PubRoomDomain", "conference.localhost"},
        {"SkarnetURL", "http://127.0.0.1:8380/ope/skarn.php"},
        {"SKNPHPVerNo", "3"},
        {"MailDomain", "@skarnet.com"},
        {"ChatServer", "127.0.0.1"},
        {"ChatDomian", "localhost"},
        {"ChatRoomDomian", "conference.localhost"},
        {"OnlineHost", "127.0.0.1:8376"},
        {"CatalogueHost", "127.0.0.1:8382"},
        {"CataloguePackageHost", "127.0.0.1:8383"},
    };
    return pairs;
}

}
