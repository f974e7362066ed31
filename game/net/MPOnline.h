#pragma once

struct NETinfo;

// Non-zero when the wireless network interface ("eth0") reports itself up.
int MP_IsWLanEnabled();
// The platform query MP_IsWLanEnabled asks; tests put their own in its place.
extern int (*g_netInfoQuery)(char const* interfaceName, NETinfo* info);

// Non-zero when the online service can be reached (its host resolves); the first time it
// does, the online front end is made. After a failure no look-up is tried for 60 s.
int MP_IsWLanEnabled2();

// The host look-up behind MP_IsWLanEnabled2 (tests replace it; null restores the system's).
typedef bool (*MPOnlineLookup)(const char* host, int port);
void MP_SetOnlineLookup(MPOnlineLookup lookup);
// Forgets the last failure (tests).
void MP_ResetOnlineCheck();
