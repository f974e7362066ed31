#pragma once

// Stand-in for the platform movie player. No video is decoded or shown: playing a movie
// posts the end-of-movie SDL user event at once, so the movie state ends as on the phone.
// Results: nonzero success, 0 failure.
int CIN_Init();
int CIN_LoadCIN(char const* address);
int CIN_Play();
int CIN_Pause();
int CIN_Stop();
int CIN_DeInit();

// What the stand-in holds (tests): whether it is initialised and the loaded address.
bool CIN_IsInitialised();
char const* CIN_LoadedAddress();
