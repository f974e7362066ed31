// The bridges to the promotion catalogue and the social overlay.
#include "game/Main.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"

// STUB(social): only enters the catalogue's state (102); the catalogue's opening calls
// (the ping, Vitra_init, Vitra_enter) are wired with the overlay's account screens.
void Main::StartVitra(int) {
    setState(GS_PROMO_CATALOGUE);
}

namespace {
// The overlay's language index of each game language (EN, DE, FR, IT, SP, JP, CH).
const int kNuveloLanguage[7] = {0, 2, 3, 4, 5, 0, 0};
}

void Main::StartNuvelo() {
    StopAllMusicAndSounds(true, true);
    if (!IsInNuvelo()) {
        loadNuvelo(m_language >= 0 && m_language < 7 ? kNuveloLanguage[m_language] : 0);
    }
    if (CNuvelo* overlay = GetNuveloInstance()) {
        overlay->DropGameModeChooseScreen();
        overlay->SetOrientation(m_orientation == 2 ? 1 : 0);
    }
    UpdateNuveloAchievements();
    setState(GS_SOCIAL_OVERLAY);
}
