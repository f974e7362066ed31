#pragma once

// Non-zero when the online service can be reached (its host resolves); the first time it
// does, the online front end is made. After a failure no look-up is tried for 60 s.
int MP_IsWLanEnabled2();

// The host look-up behind MP_IsWLanEnabled2 (tests replace it; null restores the system's).
typedef bool (*MPOnlineLookup)(const char* host, int port);
void MP_SetOnlineLookup(MPOnlineLookup lookup);
// Forgets the last failure (tests).
void MP_ResetOnlineCheck();
