// The menu pages by GUI screen id, for the screens the framework's dispatchers hand on
// (Main::InitGUI, Main::UpdateGUI, Main::PaintGUI). Screens without a page do nothing.
#include "game/Main.h"

namespace {

using PageStep = void (*)(Main&);

// Turns a Main method without arguments into a plain function that fits PageStep. The method is a
// template argument, so each instantiation has an address of its own that can sit in the constant
// table, with no object or capture stored beside it.
template <void (Main::*Step)()>
void Call(Main& main) {
    (main.*Step)();
}

// The HUD's frame: the cinematic, then play, then the damage and objective arrows.
void UpdateHudPage(Main& main) {
    main.UpdateIGCinematic();
    main.UpdateIGNormal(true);
    main.UpdateDamageArrow();
    main.UpdateObjectiveArrow();
}

// One row per page: the screens it serves (first to last) and its three steps, null where
// the page has none.
struct MenuPage {
    // Both ends belong to the range, so a page with one screen repeats its id here and in last.
    int first;
    int last;
    PageStep init;
    PageStep update;
    PageStep paint;
};

// The lookup takes the first row that matches, so ranges must not overlap or the later row loses
// those screens. Rows that span several ids, such as the campaigns and the options, rely on those
// ids being consecutive: a new id placed between them would get that page too.
const MenuPage kMenuPages[] = {
    {SCREEN_MAIN_MENU, SCREEN_MAIN_MENU,
     Call<&Main::InitMainMenu>, Call<&Main::UpdateMainMenu>, Call<&Main::PaintMainMenu>},
    {SCREEN_CAMPAIGNS, SCREEN_CAMPAIGN_FIRST + 3,  // the campaign list and the four campaigns
     Call<&Main::InitMMCampaigns>, Call<&Main::UpdateMMCampaigns>, Call<&Main::PaintMMCampaigns>},
    {SCREEN_EXTRAS, SCREEN_EXTRAS,
     Call<&Main::InitMMExtras>, Call<&Main::UpdateMMExtras>, Call<&Main::PaintMMExtras>},
    {SCREEN_DIFFICULTY, SCREEN_DIFFICULTY,
     Call<&Main::InitMMDifficulty>, Call<&Main::UpdateMMDifficulty>, Call<&Main::PaintMMDifficulty>},
    {SCREEN_OPTIONS, SCREEN_OPTIONS_IN_GAME,
     Call<&Main::InitMMOptions>, Call<&Main::UpdateMMOptions>, Call<&Main::PaintMMOptions>},
    {SCREEN_HELP, SCREEN_HELP,
     Call<&Main::InitHelpMenu>, Call<&Main::UpdateHelpMenu>, Call<&Main::PaintHelpMenu>},
    {SCREEN_ACHIEVEMENTS, SCREEN_ACHIEVEMENTS,
     Call<&Main::InitAchievementsMenu>, Call<&Main::UpdateAchievementsMenu>,
     Call<&Main::PaintAchievementsMenu>},
    {SCREEN_LANGUAGE, SCREEN_LANGUAGE,
     Call<&Main::InitMMLanguage>, Call<&Main::UpdateMMLanguage>, Call<&Main::PaintMMLanguage>},
    {SCREEN_HUD, SCREEN_HUD, nullptr, UpdateHudPage, nullptr},
    {SCREEN_CONFIRM, SCREEN_CONFIRM,
     Call<&Main::InitConfirmMenu>, Call<&Main::UpdateConfirmMenu>, Call<&Main::PaintConfirmMenu>},
    {SCREEN_STATUS, SCREEN_STATUS,
     Call<&Main::InitStatusMenu>, Call<&Main::UpdateStatusMenu>, Call<&Main::PaintStatusMenu>},
    {SCREEN_SOUND, SCREEN_SOUND,
     Call<&Main::InitSoundMenu>, Call<&Main::UpdateSoundMenu>, Call<&Main::PaintSoundMenu>},
    {SCREEN_GAME_SETTINGS, SCREEN_GAME_SETTINGS,
     Call<&Main::InitGameSettingsMenu>, Call<&Main::UpdateGameSettingsMenu>,
     Call<&Main::PaintGameSettingsMenu>},
    {SCREEN_VISUALS, SCREEN_VISUALS,
     Call<&Main::InitVisualsMenu>, Call<&Main::UpdateVisualsMenu>, Call<&Main::PaintVisualsMenu>},
    {SCREEN_FOG_EDIT, SCREEN_FOG_EDIT,
     Call<&Main::InitFogEditMenu>, Call<&Main::UpdateFogEditMenu>, Call<&Main::PaintFogEditMenu>},
    {SCREEN_AUTO_AIM_EDIT, SCREEN_AUTO_AIM_EDIT,
     Call<&Main::InitAutoAimEditMenu>, Call<&Main::UpdateAutoAimEditMenu>,
     Call<&Main::PaintAutoAimEditMenu>},
    {SCREEN_BLOOM_EDIT, SCREEN_BLOOM_EDIT,
     Call<&Main::InitBloomEditMenu>, Call<&Main::UpdateBloomEditMenu>, Call<&Main::PaintBloomEditMenu>},
    {SCREEN_LOADING, SCREEN_LOADING,
     nullptr, Call<&Main::UpdateIGLoading>, Call<&Main::PaintIGLoading>},
    {SCREEN_INFO, SCREEN_INFO,
     Call<&Main::InitMMInfo>, Call<&Main::UpdateMMInfo>, Call<&Main::PaintMMInfo>},
    {SCREEN_TROPHIES, SCREEN_TROPHIES,
     Call<&Main::InitTrophiesMenu>, Call<&Main::UpdateTrophiesMenu>, Call<&Main::PaintTrophiesMenu>},
    {SCREEN_ABOUT, SCREEN_ABOUT,
     Call<&Main::InitAboutMenu>, Call<&Main::UpdateAboutMenu>, Call<&Main::PaintAboutMenu>},
    {SCREEN_MUSIC_PLAYER, SCREEN_MUSIC_PLAYER,
     Call<&Main::Mp3Menu_Init>, Call<&Main::Mp3Menu_Update>, Call<&Main::Mp3Menu_Paint>},
};

// Scans the rows in order and returns a pointer into the static table, so the caller has nothing
// to free. An id that no row covers gives null, which RunStep takes as nothing to do.
const MenuPage* FindMenuPage(int screen) {
    for (const MenuPage& page : kMenuPages)
        if (screen >= page.first && screen <= page.last) return &page;
    return nullptr;
}

// The pointer to member picks the column, which lets the three entry points below share one
// lookup. For example, &MenuPage::init on SCREEN_HUD finds the row but a null step, so the call
// does nothing.
void RunStep(Main& main, int screen, PageStep MenuPage::*step) {
    const MenuPage* page = FindMenuPage(screen);
    // The page is tested before its step is read. The parentheses in the call are needed because a
    // function call binds tighter than ->*.
    if (page && page->*step) (page->*step)(main);
}

}  // namespace

void Main::InitMenuPage(int screen) { RunStep(*this, screen, &MenuPage::init); }

void Main::UpdateMenuPage(int screen) { RunStep(*this, screen, &MenuPage::update); }

void Main::PaintMenuPage(int screen) { RunStep(*this, screen, &MenuPage::paint); }
