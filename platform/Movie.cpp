/*
 * Builds a file address under the program directory, hands it to the CIN_* player and mirrors the
 * player's state in global flags. LoadMovie initializes the player and has to come before
 * PlayMovie. StopMovie also shuts the player down, so another movie starts with LoadMovie again.
 */
#include "platform/Movie.h"

#include <cstdio>

#include "platform/ProgramEntry.h"
#include "platform/System.h"
#include "platform/cinema/Cinema.h"

bool isMoviePlaying = false;
bool isMoviePaused = false;
unsigned int g_videofirsttime = 0;
char movieFullPath[kMovieFullPathSize];

bool IsMoviePlaying() {
    return isMoviePlaying;
}

void LoadMovie(char const* name) {
    int n = snprintf(movieFullPath, sizeof(movieFullPath), "file://%s%s", g_appPath, name ? name : "");
    if (n < 0 || static_cast<size_t>(n) >= sizeof(movieFullPath)) {
        // An address that does not fit is not loaded at all rather than loaded cut short.
        System::Println("MOVIE address too long: %s", name ? name : "");
        movieFullPath[0] = '\0';
    }
    if (CIN_Init() == 0) {
        System::Println("MOVIE Initialization failed!");
    }
    // An emptied path ends the test early, so the player is not asked to load it.
    if (movieFullPath[0] == '\0' || CIN_LoadCIN(movieFullPath) == 0) {
        System::Println("MOVIE Loading failed");
    }
}

void PlayMovie() {
    CIN_Play();
    isMoviePlaying = true;
    g_videofirsttime = static_cast<unsigned int>(System::CurrentTimeMillis());
}

void StopMovie() {
    if (!isMoviePlaying) {
        return;
    }
    CIN_Stop();
    CIN_DeInit();
    isMoviePlaying = false;
}

void PauseMovie() {
    CIN_Pause();
    isMoviePaused = true;
}

void ResumeMovie() {
    // The start time is not renewed here, so time counted from g_videofirsttime includes the
    // pause.
    CIN_Play();
    isMoviePaused = false;
}

bool IsMoviePaused() {
    return isMoviePaused;
}
