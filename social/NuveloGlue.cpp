/*
 * Lets the game drive a single overlay object through free functions: loadNuvelo creates it,
 * initializeNuvelo starts its opening, updateNuvelo runs it each turn and exitNuvelo destroys it.
 * They share the NuveloInstance pointer, which also tells whether the overlay exists.
 */
#include "social/NuveloGlue.h"

#include "engine/GameLink.h"
#include "platform/ProgramEntry.h"
#include "social/CNuvelo.h"
#include "social/NuveloGameHooks.h"

CNuvelo* NuveloInstance = nullptr;

NuveloGameHooks& GetNuveloGameHooks() {
    // Built on the first call, so the table is usable even from code that runs during static
    // initialisation.
    static NuveloGameHooks hooks;
    return hooks;
}

void loadNuvelo(int language) {
    void* game = g_gameLink.game;  // opaque to the overlay
    NuveloInstance = new CNuvelo(game, game, game, language, devTokenStr, true);
}

// The overlay opens a share a turn (updateNuvelo runs the shares).
void initializeNuvelo() {
    if (NuveloInstance) {
        NuveloInstance->StartOpening();
    }
}

int updateNuvelo() {
    return NuveloInstance ? NuveloInstance->Update() : 1;
}

void backKeyNuvelo() {
    if (NuveloInstance) {
        NuveloInstance->handleBackKey();
    }
}

void exitNuvelo() {
    if (NuveloInstance) {
        delete NuveloInstance;
        // Cleared so that later calls take their no-instance path.
        NuveloInstance = nullptr;
    }
}

void NotifyNuveloTrophy(int trophy) {
    if (NuveloInstance) {
        NuveloInstance->NotifyTrophy(trophy);
    }
}

bool TakeNuveloDamagedFileNotice() {
    return CNuvelo::TakeDamagedFileNotice();
}

CNuvelo* GetNuveloInstance() {
    return NuveloInstance;
}

bool IsInNuvelo() {
    return NuveloInstance != nullptr;
}
