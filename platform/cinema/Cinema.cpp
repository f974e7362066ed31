/*
 * Holds an initialised flag and one address for a movie player that decodes nothing; loading and
 * the playback calls succeed only between CIN_Init and CIN_DeInit.
 */
#include "platform/cinema/Cinema.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>

namespace {
bool s_initialised = false;
char s_address[256] = "";
}

int CIN_Init() {
    s_initialised = true;
    return 1;
}

int CIN_LoadCIN(char const* address) {
    if (!s_initialised || address == nullptr) {
        return 0;
    }
    // An address over 255 characters is cut to fit, still zero-terminated, and the call succeeds.
    snprintf(s_address, sizeof(s_address), "%s", address);
    return 1;
}

int CIN_Play() {
    if (!s_initialised) {
        return 0;
    }
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_USEREVENT;
    event.user.code = 0;
    // SDL reports 0 for a queued event, so its result is turned round here.
    return SDL_PushEvent(&event) == 0 ? 1 : 0;
}

int CIN_Pause() {
    return s_initialised ? 1 : 0;
}

int CIN_Stop() {
    return s_initialised ? 1 : 0;
}

int CIN_DeInit() {
    s_initialised = false;
    s_address[0] = '\0';
    return 1;
}

bool CIN_IsInitialised() {
    return s_initialised;
}

char const* CIN_LoadedAddress() {
    return s_address;
}
