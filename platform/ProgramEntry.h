#pragma once
#include <cstddef>
#include <cstdint>

#include <SDL.h>

// Program entry: prepares the platform and runs the one event loop (EventLoop.h).
// The globals below are owned here and live for the whole program.

const int kAppPathSize = 256;
const int kSaveDirPathSize = 1024;
const int kDevTokenSize = 128;
const int kDevUDIDSize = 64;

extern char g_appPath[kAppPathSize];         // program directory, ends with its separator
extern char g_saveDirPath[kSaveDirPathSize]; // save and configuration files
extern char const* g_nuveloAdsolutePath;     // the social overlay's files; points at g_appPath
extern SDL_Joystick* g_joystick;             // joystick 0: the accelerometer
extern int16_t g_accelX, g_accelY, g_accelZ;
extern char devTokenStr[kDevTokenSize];      // handed to the overlay and the online login; empty
extern char devUDID[kDevUDIDSize];           // the device id the online login sends; empty

// The whole of main: returns the process exit code.
int CorvaneMain(int argc, char** argv);

// Sets g_appPath, g_saveDirPath and g_nuveloAdsolutePath from the program's path (the first
// command-line word): cut right after its last '/' or '\\', the whole path without one.
// A path that does not fit g_appPath is refused: false, nothing changed.
bool SetProgramDirectory(char const* programPath);

// "%s%s" of the save directory and name into dst (size bytes). False, and dst left empty,
// when the result does not fit.
bool GetSaveFilePath(char* dst, size_t size, char const* name);
bool GetConfigFilePath(char* dst, size_t size, char const* name);
