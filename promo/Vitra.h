#pragma once

// Entry points of the promotion catalogue. The game opens it with VitraSendGameInfo,
// Vitra_init and Vitra_enter, then enters its catalogue state; each frame of that state
// calls Vitra_update and, while it answers 1, Vitra_draw; after the first 0 it calls
// Vitra_release and leaves the state.

// Sends the information ping on a thread of its own (the call does not wait on the
// network); "dateI" in folder is written first, on the first call ever.
void VitraSendGameInfo(int langIdx, char const* gameVersion, char const* folder);
void Vitra_init(char const* dataFolder, char const* saveFolder);
void Vitra_enter(int langIdx);
int Vitra_update();
void Vitra_draw();
void Vitra_touchPressed(int finger, int x, int y, int count);
void Vitra_touchMoved(int finger, int x, int y);
void Vitra_touchReleased(int finger, int x, int y);
// A back gesture within 800 ms of the last accepted one is ignored.
void Vitra_BackKey();
void Vitra_release();
void Vitra_deInit();
void Vitra_pause();
void Vitra_resume();
int isVitra_Active();
int isVitra_Unloading();
// One GET of url to the promotion redirect server, its answer read and dropped; on the
// calling thread.
void VitraInfoSender_sendInfo(char const* url);

// What the ping names, read from folder: the game code, data version and language code of
// "vitradata" (an index outside its table, or a malformed code, reads the first language)
// and the date text of "dateI" (at most 99 bytes). False without a usable "vitradata".
struct VitraPingIdentity {
    char game[5];
    char version[6];
    char language[3];
    char date[100];
};
bool VitraReadPingIdentity(char const* folder, int langIdx, VitraPingIdentity* out);

// Whether the main menu offers the catalogue (its button is drawn disabled otherwise);
// set by the code that opens it from the menus.
bool Vitra_IsAvailable();
void Vitra_SetAvailable(bool available);

// The local time the first ping's date is taken from; tests set another.
typedef long long (*VitraTimeSource)();
void Vitra_SetTimeSource(VitraTimeSource source);
// Pings still running on their threads (tests wait for 0).
int Vitra_PingsRunning();
