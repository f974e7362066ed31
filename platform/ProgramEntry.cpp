/*
 * Brings the platform up step by step, runs the event loop, then releases the joystick, the EGL
 * display and SDL in the reverse order of their opening. The program's directory is worked out
 * before SDL starts and kept in globals, from which the save and configuration paths are built. A
 * failing step ends the program with exit code 1.
 */
#include "platform/ProgramEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/BlockingCalls.h"
#include "platform/EventLoop.h"
#include "platform/EventTrace.h"
#include "platform/display/DisplayEGL.h"
#include "platform/pdl/PDL.h"

char g_appPath[kAppPathSize];
char g_saveDirPath[kSaveDirPathSize];
char const* g_nuveloAdsolutePath = nullptr;
SDL_Joystick* g_joystick = nullptr;
int16_t g_accelX = 0;
int16_t g_accelY = 0;
int16_t g_accelZ = 0;
char devTokenStr[kDevTokenSize];
char devUDID[kDevUDIDSize];

namespace {
// Local multiplayer port, opened in the firewall at start.
char const kMultiplayerPortText[] = "8376";

// Nothing is put between the two parts, so dir has to end with its own separator. A null name
// gives the directory alone.
bool JoinPath(char* dst, size_t size, char const* dir, char const* name) {
    if (dst == nullptr || size == 0) {
        return false;
    }
    int n = snprintf(dst, size, "%s%s", dir, name ? name : "");
    // snprintf returns the length the whole text needs without its terminator, so a result equal
    // to size has already been cut.
    if (n < 0 || static_cast<size_t>(n) >= size) {
        dst[0] = '\0';
        return false;
    }
    return true;
}
}

bool SetProgramDirectory(char const* programPath) {
    if (programPath == nullptr) {
        programPath = "";
    }
    size_t length = strlen(programPath);
    // The terminator needs a place too: 255 characters fit and 256 are refused. Testing before the
    // copy keeps the earlier paths intact on failure.
    if (length >= sizeof(g_appPath)) {
        return false;
    }
    memcpy(g_appPath, programPath, length + 1);
    // Here i is the index just after the character tested, so the separator stays:
    // "/apps/game/run" becomes "/apps/game/".
    for (size_t i = length; i > 0; --i) {
        char c = g_appPath[i - 1];
        if (c == '/' || c == '\\') {
            g_appPath[i] = '\0';
            break;
        }
    }
    // This cannot be cut, as the 1024-byte buffer is larger than g_appPath.
    snprintf(g_saveDirPath, sizeof(g_saveDirPath), "%s", g_appPath);
    g_nuveloAdsolutePath = g_appPath;
    return true;
}

bool GetSaveFilePath(char* dst, size_t size, char const* name) {
    return JoinPath(dst, size, g_saveDirPath, name);
}

bool GetConfigFilePath(char* dst, size_t size, char const* name) {
    return JoinPath(dst, size, g_saveDirPath, name);
}

int CorvaneMain(int argc, char** argv) {
    BlockingCalls::SetGameThread();
    PDL_SetFirewallPortStatus(atoi(kMultiplayerPortText), 1);

    // Without arguments the empty path is used, which always fits, so the message below reads
    // argv[0] only when it exists.
    if (!SetProgramDirectory(argc > 0 ? argv[0] : "")) {
        fprintf(stderr, "Program path is longer than %d characters: %s\n", kAppPathSize - 1, argv[0]);
        return 1;
    }

    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "SDL error: %s\n", SDL_GetError());
        return 1;
    }
    // Registered as soon as SDL is up, so that the error returns below also shut it down.
    atexit(SDL_Quit);
    SDL_EnableUNICODE(1);   // key events carry the character typed, for the text fields

    // SDL 1.2 cannot make an OpenGL ES context; these requests are kept for the record
    // and EGL makes the ES 1.1 context with a 16-bit depth buffer (DisplayEGL::Open).
    SDL_GL_SetAttribute(static_cast<SDL_GLattr>(17), 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    if (SDL_SetVideoMode(480, 320, 0, 0) == nullptr) {
        fprintf(stderr, "SDL error: %s\n", SDL_GetError());
        return 1;
    }
    SDL_WM_SetCaption("Corvane", nullptr);
    if (!DisplayEGL::Open()) {
        // The text goes through "%s" so that a percent sign in it is not taken as a format.
        SDL_SetError("%s", DisplayEGL::LastError());
        fprintf(stderr, "SDL error: %s\n", SDL_GetError());
        return 1;
    }

    PDL_SetOrientation(3);
    PDL_NotifyMusicPlaying(1);
    PDL_BannerMessagesEnable(1);

    // Null when there is no joystick or it fails to open; the close after the loop is then
    // skipped.
    g_joystick = SDL_NumJoysticks() > 0 ? SDL_JoystickOpen(0) : nullptr;

    // Paired with the call after the loop, which turns the timeout on again.
    PDL_ScreenTimeoutEnable(0);
    int result = loopGame();
    PDL_ScreenTimeoutEnable(1);
    EventTrace::Event("blocking total=%d", BlockingCalls::Total());

    if (g_joystick) {
        SDL_JoystickClose(g_joystick);
        g_joystick = nullptr;
    }
    DisplayEGL::Close();
    SDL_Quit();
    return result;
}
