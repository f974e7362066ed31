// The bridges to the promotion catalogue and the social overlay: both are opened with their
// own language index, and the overlay hands its two requests back to the game (play with a
// friend, open the leaderboard) through the hooks it is given when it starts.
#include <cstdio>

#include "game/Main.h"
#include "platform/ProgramEntry.h"
#include "promo/Vitra.h"
#include "social/CNuvelo.h"
#include "social/NuveloGameHooks.h"
#include "social/NuveloGlue.h"

// Overlay and catalogue language index by game language (EN, DE, FR, IT, SP, JP, CH): both
// modules know English, German, French, Italian and Spanish; Japanese and Chinese fall back
// to English.
const int Main::m_nuvelo_lang[Main::kLanguages] = {0, 2, 3, 4, 5, 0, 0};
const int Main::m_cvvitra_lang[Main::kLanguages] = {0, 2, 3, 4, 5, 0, 0};

namespace {
const char kGameVersion[] = "1.0.5";
const char kCatalogueFolder[] = "vitra";

int LanguageEntry(int const* table, int language) {
    return language >= 0 && language < Main::kLanguages ? table[language] : 0;
}

// The catalogue's folder in the program directory: false when the path does not fit.
bool CatalogueFolder(char* out, std::size_t size) {
    int const n = snprintf(out, size, "%s%s", g_appPath, kCatalogueFolder);
    return n > 0 && static_cast<std::size_t>(n) < size;
}
}  // namespace

void Main::StartVitra(int language) {
    int const index = LanguageEntry(m_cvvitra_lang, language);
    char folder[kAppPathSize + sizeof kCatalogueFolder];
    if (!CatalogueFolder(folder, sizeof folder)) return;
    // The information ping first: it writes the first-start date the catalogue opens with.
    VitraSendGameInfo(index, kGameVersion, folder);
    Vitra_init(folder, folder);
    Vitra_enter(index);
    setState(GS_PROMO_CATALOGUE);
    StopAllMusicAndSounds(true, true);
}

bool Main::IsCatalogueInstalled() const {
    if (Vitra_IsAvailable()) return true;
    char folder[kAppPathSize + sizeof kCatalogueFolder];
    if (!CatalogueFolder(folder, sizeof folder)) return false;
    VitraPingIdentity identity;
    return VitraReadPingIdentity(folder, 0, &identity);
}

// Nothing to free: the catalogue loads into memory of its own, beside the menus' data.
void Main::FreeResBeforeVitra() {}

void Main::StartNuvelo() {
    StopAllMusicAndSounds(true, true);
    NuveloGameHooks& hooks = GetNuveloGameHooks();
    hooks.autoStartGame = autoStartGame;
    hooks.enterLeaderBoard = enterLeaderBoard;
    if (!IsInNuvelo()) {
        loadNuvelo(LanguageEntry(m_nuvelo_lang, m_language));
    }
    if (CNuvelo* overlay = GetNuveloInstance()) {
        overlay->DropGameModeChooseScreen();
        overlay->SetOrientation(m_orientation == 2 ? 1 : 0);
    }
    UpdateNuveloAchievements();
    setState(GS_SOCIAL_OVERLAY);
}

// The overlay calls these just before it ends; the request runs once the game is back in
// its menus (NVLUpdateOnlineState).
void autoStartGame(int type, char const* friendName) {
    Main* game = GetGame();
    if (game == nullptr) return;
    game->m_nvlOnlineGameState = Main::NVL_GO_ONLINE;
    game->m_autoStartGameType = type;
    // A user name has at most 15 characters; a longer one is cut there.
    snprintf(game->m_nvlFriendName, sizeof game->m_nvlFriendName, "%s", friendName != nullptr ? friendName : "");
}

void enterLeaderBoard() {
    Main* game = GetGame();
    if (game == nullptr) return;
    game->m_nvlOnlineGameState = Main::NVL_GO_ONLINE;
    game->m_autoStartGameType = Main::AUTO_START_LEADERBOARD;
}
