// The network availability tests of the multiplayer pages.
#include "game/net/MPOnline.h"

#include "platform/pdl/PDL.h"

int (*g_netInfoQuery)(char const* interfaceName, NETinfo* info) = PDLNet_Get_Info;

int MP_IsWLanEnabled() {
    NETinfo info;
    return g_netInfoQuery != nullptr && g_netInfoQuery("eth0", &info) == PDL_NOERROR ? 1 : 0;
}

// STUB(online-front-end): without the online front end the service is never reachable.
int MP_IsWLanEnabled2() {
    return 0;
}
