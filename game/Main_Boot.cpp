// Boot (state 0), the language choice (state 1) and the menu data loading (state 10):
// save data, texts, fonts, GUI layouts, shaders and managers behind two splash pictures of
// at least 3000 ms each, then the movie or the language page; later the menu stack.
#include "game/Main.h"

#include <GLES/gl.h>

#include "game/net/CSkarnet.h"
#include "engine/Font.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjModelMgr.h"
#include "engine/Lib.h"
#include "engine/OGLWrapper.h"
#include "engine/Sprite.h"
#include "engine/WideGlyphs.h"
#include "engine/WideGlyphsFormat.h"
#include "engine/TextureMgr.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Menu.h"
#include "game/net/NetworkBluetooth.h"
#include "game/net/NetworkGame.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleSystem.h"
#include "game/sound/SoundIds.h"
#include "game/sound/cSoundMngSDL.h"
#include "platform/System.h"

int Main::k_generic_sprites[] = {0, 5, 10, -1};
int Main::k_menu_sprites[] = {4, -1};

namespace {
const int kSplashMs = 3000;
const int kFirstSplashSlot = 11;
const int kSecondSplashSlot = 12;
const int kTitleSlot = 13;

// A splash has been shown long enough, or the clock went back (which ends it at once
// rather than stalling the boot).
bool SplashOver(int now, int shownAt) {
    return now < shownAt || now - shownAt >= kSplashMs;
}

// The four metrics of a font come from its own sprite: spacing and line spacing are the
// offsets of the first frame-module, space width and glyph height the first module's size.
struct FontMetrics {
    int spacing, spaceWidth, lineSpacing, height;
};

// The glyphs of other scripts, one set for every font of the program: read from the first
// "fonts" archive that holds it, kept for the program.
WideGlyphs& SharedWideGlyphs() {
    static WideGlyphs s_set;
    return s_set;
}

FontMetrics MetricsOf(Sprite const& sprite) {
    FontMetrics m = {0, 0, 0, 0};
    if (sprite.m_fmodules.Count() > 0) {
        m.spacing = sprite.m_fmodules[0].ox;
        m.lineSpacing = sprite.m_fmodules[0].oy;
    }
    if (ModuleInfo const* module = sprite.GetModule(0)) {
        m.spaceWidth = module->w;
        m.height = module->h;
    }
    return m;
}
}

void Main::FreeFonts() {
    // Its texture goes with the fonts (and with the GL context of a game object ending).
    SharedWideGlyphs().ForgetTexture();
    m_textFontSprite = nullptr;
    m_titleFontSprite = nullptr;
    for (int i = 0; i < 2; ++i) {
        delete m_fonts[i];
        m_fonts[i] = nullptr;
        delete m_fontSprites[i];
        m_fontSprites[i] = nullptr;
    }
    delete[] m_fontCharMap;
    m_fontCharMap = nullptr;
    m_fontCharMapSize = 0;
    delete[] m_fontCharTable;
    m_fontCharTable = nullptr;
}

// Reads both fonts of a language (5 and 6 their own tables, 2 its own glyphs, any other
// the common Latin set) from the open "fonts" archive into a new set. False when the archive
// or an entry the language needs cannot be read; the set is then still complete (empty
// sprites, empty tables) so a caller may install it or free it.
bool Main::ReadFontSet(Lib& fonts, int language, FontSet& set) {
    set = FontSet();
    bool ok = fonts.IsOpen();
    bool const cjk = language == 5 || language == 6;
    int firstSprite;
    if (cjk) {
        int tableEntry = language == 5 ? 5 : 8;
        firstSprite = language == 5 ? 6 : 9;
        int count = 0;
        int16_t* raw = fonts.IsOpen() ? fonts.ReadShortArray(tableEntry, &count) : nullptr;
        if (count < 1) ok = false;
        set.table = new uint16_t[count > 0 ? count : 1];  // zero-filled; the last value stays 0
        for (int i = 1; i < count; ++i) {
            set.table[i - 1] = static_cast<uint16_t>(raw[i]);  // the first value is skipped
        }
        set.tableUnits = count >= 2 ? count : 0;  // a table of under two units holds no glyph
        delete[] raw;
    } else {
        firstSprite = language == 2 ? 3 : 1;
        int size = fonts.IsOpen() ? fonts.GetSize(0) : 0;
        unsigned char* map = size > 0 ? fonts.GetData(0) : nullptr;
        if (map == nullptr) {
            size = 0;
            ok = false;
        }
        set.map = reinterpret_cast<char*>(map);
        set.mapSize = size;
    }
    for (int i = 0; i < 2; ++i) {
        set.sprites[i] = new Sprite(1);
        if (fonts.IsOpen() && fonts.GetSize(firstSprite + i) > 0) set.sprites[i]->Load(&fonts, firstSprite + i);
        if (set.sprites[i]->GetNumberOfModules() == 0) ok = false;
        FontMetrics metrics = MetricsOf(*set.sprites[i]);
        set.fonts[i] = new Font();
        if (cjk) {
            set.fonts[i]->Init(*set.sprites[i], set.table, set.tableUnits, metrics.spacing, metrics.spaceWidth,
                               metrics.lineSpacing, metrics.height);
        } else {
            set.fonts[i]->Init(*set.sprites[i], set.map, set.mapSize, metrics.spacing, metrics.spaceWidth,
                               metrics.lineSpacing, metrics.height);
        }
    }
    if (!ok) System::Println("ReadFontSet: the fonts of language %d cannot be read whole", language);
    return ok;
}

void Main::FreeFontSet(FontSet& set) {
    for (int i = 0; i < 2; ++i) {
        delete set.fonts[i];
        delete set.sprites[i];
    }
    delete[] set.map;
    delete[] set.table;
    set = FontSet();
}

// The current fonts are freed and the set's pieces become the game's; the set is left empty.
void Main::InstallFontSet(FontSet& set) {
    FreeFonts();
    for (int i = 0; i < 2; ++i) {
        m_fonts[i] = set.fonts[i];
        m_fontSprites[i] = set.sprites[i];
    }
    m_fontCharMap = set.map;
    m_fontCharMapSize = set.mapSize;
    m_fontCharTable = set.table;
    for (Font* font : m_fonts) {
        if (font != nullptr) font->SetWideGlyphs(&SharedWideGlyphs());
    }
    // The GUI's painters reach the glyph sprites under their own names.
    m_textFontSprite = m_fontSprites[0];
    m_titleFontSprite = m_fontSprites[1];
    set = FontSet();
}

// The boot has no failure path of its own: fonts it cannot read are installed empty.
void Main::LoadFonts(int fontLanguage) {
    Lib fonts;
    if (fonts.Open("fonts") == 0) {
        System::Println("LoadFonts: the fonts archive cannot be read; texts are not drawn");
    }
    WideGlyphs& shared = SharedWideGlyphs();
    if (!shared.Ready() && fonts.IsOpen() && fonts.GetSize(WIDE_GLYPH_FONTS_ENTRY) > 0) {
        unsigned char* wide = fonts.GetData(WIDE_GLYPH_FONTS_ENTRY);
        shared.Load(wide, fonts.GetSize(WIDE_GLYPH_FONTS_ENTRY));
        delete[] wide;
    }
    FontSet set;
    ReadFontSet(fonts, m_language, set);
    for (Font* font : set.fonts) font->SetLanguage(fontLanguage);
    InstallFontSet(set);
    fonts.Close();
}

void Main::UpdateBoot() {
    if (m_stateStep != STEP_UPDATE) {
        return;  // INIT and EXIT do nothing
    }
    int now = System::CurrentTimeMillis();
    switch (m_loadStep) {
    case -1:
        if (!m_profileReady) {
            LoadSaveData();
        }
        SetOrientation(m_orientation, true);
        DisableTexture2D(false);
        glViewport(0, 0, 480, 320);
        if (m_cameraController == nullptr) {
            m_cameraController = new CameraController();
            m_cameraController->SetFov(45);
        }
        if (m_textureMgr == nullptr) {
            m_textureMgr = new TextureMgr();
        }
        m_shaderMgr.InitShaders();
        if (m_lib == nullptr) {
            m_lib = new Lib();
        }
        LinkEngine();  // the engine's 2D pass now follows our camera controller
        LoadSpecificSprite(11, kFirstSplashSlot);
        m_splashTime = now;
        m_loadStep = 0;
        break;

    case 0:
        if (m_fonts[0] == nullptr) {
            int fontLanguage;
            if (m_saveFileRead && m_language >= 0) {
                fontLanguage = m_language;
            } else {
                m_language = GetOwnerLanguage();
                fontLanguage = m_language == -1 ? 0 : m_language;
            }
            LoadStringPack(fontLanguage);
            LoadFonts(fontLanguage);
            LoadGUIData();
        }
        if (SplashOver(now, m_splashTime)) {
            FreeSpecificSprite(kFirstSplashSlot);
            LoadSpecificSprites(k_generic_sprites, k_generic_sprites);
            LoadSpecificSprites(k_menu_sprites, k_menu_sprites);
            LoadSpecificSprite(m_language == 5 ? 13 : 14, kTitleSlot);
            LoadSpecificSprite(12, kSecondSplashSlot);
            m_splashTime = now;
            m_loadStep = 1;
        }
        break;

    case 1:
        if (!SplashOver(now, m_splashTime)) {
            break;
        }
        FreeSpecificSprite(kSecondSplashSlot);
        if (m_modelMgr == nullptr) {
            m_modelMgr = new GLObjModelMgr(76);
        }
        if (m_animMgr == nullptr) {
            m_animMgr = new GLObjAnimMgr();
        }
        if (m_cinematicMgr == nullptr) {
            m_cinematicMgr = new CinematicMgr();
            m_cinematicMgr->m_game = this;
        }
        if (m_effectsMgr == nullptr) {
            m_effectsMgr = new EffectsMgr();
        }
        ParticleSystem::AllocArray();
        Init3DSounds();
        LoadLevelSounds(-1);
        if (m_soundMgr != nullptr) {
            SetMasterVolume(m_soundMgr->m_masterVolume, true);
            SetMusicVolume(m_soundMgr->m_musicVolume, true);
            SetSfxVolume(m_soundMgr->m_sfxVolume, true);
            SetVoiceVolume(m_soundMgr->m_voiceVolume, false);
        }
        if (m_language == -1) {
            setState(GS_LANGUAGE);
            SetGuiScreenId(-1, SCREEN_LANGUAGE);
        } else {
            Movie_Create(GS_TITLE);
        }
        break;

    default:
        break;
    }
}

void Main::UpdateLanguageChoice() {
    if (m_stateStep != STEP_UPDATE) {
        return;
    }
    UpdateGUI(m_guiScreen);
    if (m_languageChosen) {
        Movie_Create(GS_TITLE);
    }
}

void Main::UpdateMenuDataLoading() {
    if (m_stateStep == STEP_INIT) {
        m_loadStep = 0;
        MP3Menu_IGInterfaceOpenClose(true);
        ShowStatusBar(false);
        if (!m_menusEntered) {
            m_loadStep = -1;  // after boot nothing is to be unloaded
            m_menusEntered = true;
        }
        if (m_soundMgr != nullptr) {
            m_soundMgr->SetFrequency(8000);
        }
        UnloadUnusedLevelSounds(-1);
        return;
    }
    if (m_stateStep == STEP_EXIT) {
        m_menuFade = 1.0f;  // the menus appear from black
        return;
    }
    if (m_loadStep >= 0 && !LoadGeneric()) {
        return;
    }

    m_multiplayerMode = 0;
    if (m_menu != nullptr) {
        m_menu->ResetMenu();
    }
    PlayMenuMusic(SND_MENU_MUSIC, true, false, -1);
    static const float kGridStart[7] = {10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f};
    for (int i = 0; i < 7; ++i) {
        m_menuGrid[i] = kGridStart[i];
    }
    if (m_menu != nullptr) {
        m_menu->PushMenu(m_fullMainMenu ? MENU_ID_MAIN_FULL : MENU_ID_MAIN, SCREEN_MAIN_MENU, -1);
    }

    RebuildMultiplayerMenus();

    setState(GS_MENUS);
    m_menuBgScroll[0] = 0;
    m_menuBgScroll[1] = 0;
    UpdateSounds();
}

bool Main::LoadGeneric() {
    switch (m_loadStep) {
    case 0:
        m_sceneObjectsLoaded = false;
        m_missionCompleted = false;
        m_loadStep = 1;
        return false;
    case 1:
        // The level left is freed a share a turn.
        m_leaveShare = UnloadLevelDataShare(m_leaveShare);
        if (m_leaveShare >= 0) return false;
        m_leaveShare = 0;
        StopAllMusicAndSounds(false, true);
        m_loadStep = 2;
        return false;
    case 2:
        LoadSpecificSprites(k_menu_sprites, k_menu_sprites);
        m_loadStep = 3;
        return false;
    default:
        return true;
    }
}
