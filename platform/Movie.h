#pragma once

// Full-screen movie glue over the platform movie player (CIN_*). Game thread only.
const int kMovieFullPathSize = 256;

extern bool isMoviePlaying;
extern bool isMoviePaused;
extern unsigned int g_videofirsttime;   // msec clock when the movie was started
extern char movieFullPath[kMovieFullPathSize];

bool IsMoviePlaying();
void LoadMovie(char const* name);   // "file://%s%s" of the program directory and name
void PlayMovie();
void StopMovie();                   // no effect unless a movie plays
void PauseMovie();
void ResumeMovie();
bool IsMoviePaused();
