#pragma once

// Glue between the game and the social overlay client (CNuvelo). Game thread only.
class CNuvelo;

extern CNuvelo* NuveloInstance;

void loadNuvelo(int language);      // only while no instance exists
void initializeNuvelo();
int updateNuvelo();                 // nonzero once the overlay has closed, 1 without instance
void exitNuvelo();
void backKeyNuvelo();                // the back gesture, for the top screen
void NotifyNuveloTrophy(int trophy);
bool TakeNuveloDamagedFileNotice();  // true once after a damaged login or trophy file was kept aside
CNuvelo* GetNuveloInstance();
bool IsInNuvelo();
