#pragma once

// Stand-ins for the phone platform's calls. They do what is harmless on a desktop (the
// host's firewall and screen saver are left alone), log at debug level, and answer the
// queries from the desktop's own settings.
typedef int PDL_Err;       // 0 success
typedef int PDL_bool;
const PDL_Err PDL_NOERROR = 0;
const PDL_Err PDL_EOTHER = 1;

struct NETinfo {           // 12 bytes; the game only asks whether the call succeeds
    unsigned int ipaddress;
    unsigned int netmask;
    unsigned int broadcast;
};

PDL_Err PDL_SetFirewallPortStatus(int port, PDL_bool open);
PDL_Err PDL_SetOrientation(int orientation);
PDL_Err PDL_NotifyMusicPlaying(PDL_bool playing);
PDL_Err PDL_BannerMessagesEnable(PDL_bool enable);
PDL_Err PDL_ScreenTimeoutEnable(PDL_bool enable);
// Language code such as "de_de" from LANG / LC_ALL / LC_MESSAGES; failure without one.
PDL_Err PDL_GetLanguage(char* buffer, int bufferLength);
// Success when a network interface other than loopback is up.
PDL_Err PDLNet_Get_Info(char const* interfaceName, NETinfo* info);
// A stable id kept in the program directory ("deviceid.txt"), made on first use.
PDL_Err PDL_GetUniqueID(char* buffer, int bufferLength);
// Prints the address; no browser is started.
PDL_Err PDL_LaunchBrowser(char const* url);

// Debug trace of the stand-ins: off unless CORVANE_PDL_DEBUG is set.
bool PDL_DebugEnabled();
// What the stand-ins were last asked for (tests).
bool PDL_ScreenTimeoutEnabled();
int PDL_LastOrientation();
char const* PDL_LastBrowserUrl();  // "" before the first
int PDL_BrowserLaunches();
