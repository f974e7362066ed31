// MINIMAL FORM — the state machine and frame drawing as far as construction, run, paint
// and setState call them: the input steps around each update, the sound resume check each
// UPDATE, the boot's save-file read and string pack, the movie state, and a cleared screen.
// The issues that build the game state machine, the boot sequence and the per-state
// drawing replace this file.
#include "game/Main.h"

#include <GLES/gl.h>

void Main::Update() {
    PreProcessTouch();
    PreProcessKeys();
    ProcessPhoneGestures();
    UpdateInput();
    if (m_stateStep == STEP_UPDATE) {
        CheckSoundEngineNeedsResume();
    }
    switch (m_state) {
    case 0:
        if (m_stateStep == STEP_INIT && !m_profileReady) {
            LoadSaveData();
        }
        if (m_stateStep == STEP_INIT && m_stringText == nullptr) {
            LoadStringPack(m_language >= 0 ? m_language : 0);
        }
        break;
    case 3:
        if (m_stateStep == STEP_INIT) {
            Movie_Init();
        } else if (m_stateStep == STEP_UPDATE) {
            Movie_Update();
        }
        break;
    default:
        break;
    }
    PostProcessKeys();
}

void Main::Render() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Main::InitDebugInfo() {
}

void Main::DrawDebugMemory() {
}
