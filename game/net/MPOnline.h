#pragma once

struct NETinfo;

// Non-zero when the wireless network interface ("eth0") reports itself up.
int MP_IsWLanEnabled();
// The platform query MP_IsWLanEnabled asks; tests put their own in its place.
extern int (*g_netInfoQuery)(char const* interfaceName, NETinfo* info);

// Non-zero when the online service can be reached (its host name resolves).
int MP_IsWLanEnabled2();
