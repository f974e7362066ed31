/*
 * Builds and tears down the game object, runs its frames and switches its states. The constructor
 * makes the buffers and the network session and enters the boot state; Init then prepares the
 * sprite table, the menu and the engine links. Each run measures time, calls Update and then
 * paints, unless a recent state change holds painting back. setState drives the same Update
 * through the exit step of the old state and the first step of the new one, so state code sees
 * m_state and m_stateStep as its only switch.
 */
#include "game/Main.h"

#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "engine/OGL2D.h"

#include <SDL_mixer.h>

#include "game/sound/cSoundMngSDL.h"

#include "game/net/CSkarnet.h"
#include "engine/Font.h"
#include "engine/Lib.h"
#include "engine/Sprite.h"
#include "engine/TextureMgr.h"
#include "game/CInputJoystick.h"
#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/PlayerView.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/LevelEndSprites.h"
#include "game/gui/Menu.h"
#include "game/net/NetworkCache.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkUserData.h"
#include "game/entities/Entity.h"
#include "game/scene/CameraController.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneObject.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleSystem.h"
#include "game/scripting/ScriptState.h"
#include "platform/EventTrace.h"
#include "platform/System.h"

namespace {
// Set at the start of construction and cleared at the end of destruction, so the accessors at the
// bottom work during both.
Main* s_game = nullptr;
}

int Main::s_deviceType = 0;

Main::Main(MutableImage* image)
    : GLCanvas(image, true),
      m_gameTime(0), m_paintSkip(1), m_lastFrameTime(0), m_frameTime(33), m_realFrameTime(0),
      m_frameCounter(0), m_timeScale(1.0f), m_clampedFrameTime(0), m_frameStartTime(0),
      m_drawnIndices(0), m_forcedShader(-1), m_randState(), m_language(-1), m_state(0), m_stateStep(STEP_UPDATE),
      m_nextState(0), m_loadStep(-1), m_lib(nullptr), m_fonts(), m_modelMgr(nullptr),
      m_animMgr(nullptr), m_effectsMgr(nullptr), m_mc(nullptr), m_mcGlider(nullptr),
      m_mcTank(nullptr), m_mcJeep(nullptr), m_player(nullptr), m_sprites(nullptr),
      m_leftJoystick(nullptr), m_rightJoystick(nullptr), m_cameraController(nullptr),
      m_cinematicMgr(nullptr), m_pathManager(nullptr), m_keyPressTime(nullptr),
      m_keyReleaseTime(nullptr), m_textureMgr(nullptr), m_sceneMgr(nullptr),
      m_messageSystem(nullptr), m_levelId(0), m_soundMgr(nullptr), m_resumeSound89(false),
      m_resumeSound48(false), m_deChatterPlayed(nullptr), m_jpChatterPlayed(nullptr),
      m_soundSlots(nullptr), m_orientation(4), m_menu(nullptr), m_movieStarted(false),
      m_stateAfterMovie(0), m_saveBuffer(nullptr), m_levelStartSave(nullptr),
      m_checkpointData(nullptr), m_isSuspended(false), m_soundResumeDelay(0),
      m_postEffects(nullptr), m_postEffectsOption(false), m_scriptStates(), m_multiplayerMode(0),
      m_networkGame(nullptr), m_networkComms(nullptr), m_stringOffsets(nullptr),
      m_stringText(nullptr), m_stringCount(0), m_stringTextUnits(0), m_pendingControlSwitch(false),
      m_pendingControlActor(-1), m_storyCharacterDead(false), m_controlSensitivity(1.0f),
      m_controlOpacity(1.0f), m_chatterVoiceId(-1), m_chatterMinDelay(0), m_chatterMaxDelay(0),
      m_lastPaintTime(0), m_paintedFrames(0), m_buffersOffset(0), m_buffersFree(0) {
    s_game = this;  // GetGame() answers from here on, also inside the rest of construction
    g_gameLink.game = this;
    SetDefaultOrientation(false);
    m_firstPersonOption = true;  // the settings' default
    ConstructRenderData();

    m_frameTime = 33;
    m_realFrameTime = 0;
    m_timeScale = 1.0f;
    m_lastFrameTime = System::CurrentTimeMillis();

    // Plain new leaves these key times unset, as it does the sound slots below; nothing may read
    // them before they are filled.
    m_keyPressTime = new int[kKeyBits];
    m_keyReleaseTime = new int[kKeyBits];
    m_scriptStates[0] = new ScriptState();
    m_scriptStates[1] = new ScriptState();
    m_tutorialScriptState = new ScriptState();
    m_saveBuffer = new CSaveBuffer();
    m_levelStartSave = new CSaveBuffer();
    m_checkpointData = new CheckPointData();
    m_soundSlots = new uint32_t[kSoundIds][2];

    InitDebugInfo();
    ResetKeys();
    ResetTouches();
    ResetPlayerView();

    m_levelId = GetLevelId(0);
    m_language = GetOwnerLanguage();
    SRand();

    InitGameSoundValues();
    InitLibEffects();
    m_chatterVoiceId = -1;
    m_chatterMinDelay = 7500;
    m_chatterMaxDelay = 20000;
    m_deChatterPlayed = nullptr;
    m_jpChatterPlayed = nullptr;
    for (int i = 0; i < kSpareVoiceNodes; ++i) {
        PLAYED_VOICE* node = new PLAYED_VOICE();
        // Pushes onto the front of a chain that starts as null, so the first node made ends it.
        node->next = m_spareVoiceNodes;
        m_spareVoiceNodes = node;
    }

    m_networkGame = new NetworkGame();
    // The session gets its world before Init runs.
    m_networkGame->SetWorld(this);
    m_networkComms = m_networkGame;
    m_networkGame->Init();

    // State 0 is already current: its EXIT runs first, then its INIT.
    m_state = 0;
    // Update is virtual, but during construction the call reaches Main's own version and not one
    // of a derived class. The boot state is also entered before Init, while the sprite table is
    // still null.
    setState(GS_BOOT);
}

Main::~Main() {
    DropLoadParts();
    // No further turn will come to finish a save spread over turns, so the rest is written now.
    FinishQueuedSave();
    // Every orderly exit stores the settings in the main save file (once the start-up read
    // has made the profile; before that the buffer is empty and must not replace a file).
    if (m_profileReady) {
        SaveProfileToBuffer(*m_saveBuffer);
        SaveBufferToFile(SaveFileFormat::kMainFileName, *m_saveBuffer);
    }

    ClearVoiceList(m_deChatterPlayed);
    ClearVoiceList(m_jpChatterPlayed);
    while (m_spareVoiceNodes != nullptr) {
        // The next pointer is read before its node is deleted. This chain ends in null, unlike the
        // two circular lists above, which ClearVoiceList handles.
        PLAYED_VOICE* next = m_spareVoiceNodes->next;
        delete m_spareVoiceNodes;
        m_spareVoiceNodes = next;
    }

    UnloadLevelData();
    ParticleSystem::DeallocArray();
    StopAllMusicAndSounds(true, true);

    delete m_cameraController;
    m_cameraController = nullptr;
    delete m_cinematicMgr;
    m_cinematicMgr = nullptr;
    FreeFonts();
    // The sprites loaded into the 62 slots (gui/Main_GUI.cpp).
    for (int slot = 0; slot < kSpriteSlots; ++slot) FreeSpecificSprite(slot);
    FreeLevelEndSprites();
    // Deleting the table frees only the pointers, so the sprites in its slots must have been freed
    // first.
    delete[] m_sprites;
    m_sprites = nullptr;
    delete m_textureMgr;
    m_textureMgr = nullptr;
    delete m_lib;
    m_lib = nullptr;
    delete[] m_keyPressTime;
    m_keyPressTime = nullptr;
    delete[] m_keyReleaseTime;
    m_keyReleaseTime = nullptr;

    FreeGameSoundValues();
    delete[] m_soundSlots;
    m_soundSlots = nullptr;

    DeleteGUIData();

    delete m_animMgr;
    m_animMgr = nullptr;
    delete m_modelMgr;
    m_modelMgr = nullptr;
    delete m_leftJoystick;
    m_leftJoystick = nullptr;
    delete m_rightJoystick;
    m_rightJoystick = nullptr;
    delete m_saveBuffer;
    m_saveBuffer = nullptr;
    delete m_levelStartSave;
    m_levelStartSave = nullptr;
    delete m_checkpointData;
    m_checkpointData = nullptr;
    // The actor texture tables outlive the levels.
    delete[] m_defaultActorTextures;
    m_defaultActorTextures = nullptr;
    delete[] m_levelActorTextures;
    m_levelActorTextures = nullptr;
    delete[] m_mpActorTextures;
    m_mpActorTextures = nullptr;
    delete m_effectsMgr;
    m_effectsMgr = nullptr;
    for (ScriptState*& timeline : m_scriptStates) {
        delete timeline;
        timeline = nullptr;
    }
    delete m_tutorialScriptState;
    m_tutorialScriptState = nullptr;
    delete[] m_stringOffsets;
    m_stringOffsets = nullptr;
    delete[] m_stringText;
    m_stringText = nullptr;

    if (m_menu) {
        m_menu->Clean();
        delete m_menu;
        m_menu = nullptr;
    }
    CleanLibEffects();
    UnlinkEngine();
    OGL2DDealloc();

    delete m_networkGame;
    m_networkGame = nullptr;
    // The same object under its base type: it is deleted once and both pointers are cleared.
    m_networkComms = nullptr;
    NetworkCache::ReleaseHeaps();
    NetworkUserData::DestroyDatabaseGameData();
    delete CSkarnet::Instance();

    // Another game object may have taken the global since; only this object's own entry is
    // removed.
    if (s_game == this) {
        s_game = nullptr;
    }
    // The world's classes keep the game they were made with: none may reach this one now.
    if (Entity::m_game == this) Entity::m_game = nullptr;
    if (SceneObject::m_game == this) SceneObject::m_game = nullptr;
    if (Mesh::m_game == this) Mesh::m_game = nullptr;
}

void Main::Init() {
    ResetKeys();
    ResetTouches();
    if (m_sprites == nullptr) {
        m_sprites = new Sprite*[kSpriteSlots];  // all null (zero-filled)
    }
    // Clears the slots of a new table as well as a kept one, since new alone leaves the pointers
    // unset. Nothing is freed here or in the four lines after the loop, so Init must come before
    // sprites, controllers or joysticks are loaded.
    for (int i = 0; i < kSpriteSlots; ++i) {
        m_sprites[i] = nullptr;
    }
    m_cameraController = nullptr;
    m_cinematicMgr = nullptr;
    m_leftJoystick = nullptr;
    m_rightJoystick = nullptr;
    if (m_menu == nullptr) {
        m_menu = new Menu();
    }
    OGL2DAlloc();
    LinkEngine();
    LinkEventLoop();
}

// Three frame times come out of one measurement. After 250 msec at time scale 0.5, m_realFrameTime
// is 250, m_clampedFrameTime 100 and m_frameTime 50. The cap keeps one long stall from becoming
// one huge game step.
void Main::run() {
    int now = System::CurrentTimeMillis();
    int elapsed = now - m_lastFrameTime;
    if (elapsed < 1) {
        elapsed = 1;
    }
    m_realFrameTime = elapsed;
    if (elapsed > 100) {
        elapsed = 100;
    }
    // Stored before Update, because a setState inside it stamps a later time; writing it
    // afterwards would charge the state's loading time to the next frame.
    m_lastFrameTime = now;
    m_frameTime = static_cast<int>(static_cast<float>(elapsed) * m_timeScale);
    m_clampedFrameTime = elapsed;

    // A suspended single-player game skips its update but still paints and advances m_gameTime; a
    // multiplayer game must go on with its match.
    if (!m_isSuspended || IsMultiplayerGame()) {
        Update();
    }

    m_frameStartTime = now;
    m_frameCounter += 1;
    m_gameTime += m_frameTime;

    // Counts down the frames to leave unpainted. A switch to GS_PLAY during Update sets 3, so that
    // run and the two after it do not paint and the fourth does. From then on the value stays at
    // -1 and each run paints.
    if (m_paintSkip < 1) {
        paint();
        m_paintSkip = 0;
    }
    m_paintSkip -= 1;
}

void Main::paint() {
    int start = System::CurrentTimeMillis();
    Render();
    // Times Render alone; the debug drawing below is left out.
    m_lastPaintTime = System::CurrentTimeMillis() - start;
    DrawDebugMemory();
    m_paintedFrames += 1;
}

// Leaves the current state and enters another within the call. During the exit step m_state is
// still the old state and m_nextState already names the new one.
void Main::setState(int state) {
    m_nextState = state;
    m_stateStep = STEP_EXIT;
    Update();

    // Sounds are stopped between the exit and init steps, so whatever the new state starts in its
    // init step keeps playing. A pause holds only the music channel.
    if (state == GS_PLAYER_DEAD) {
        StopAllMusicAndSounds(true, true);
    } else if (state == GS_PAUSE && m_soundMgr != nullptr) {
        m_soundMgr->PauseSound(cSoundMngSDL::kMusicChannel);
    }

    EventTrace::Event("state from=%d to=%d", m_state, state);
    m_state = state;
    m_stateStep = STEP_INIT;
    Update();  // the INIT handling may itself switch state; we go on with whatever is current

    // Tests m_state and not the argument, since the init step may have moved on to another state.
    m_paintSkip = m_state == GS_PLAY ? 3 : 1;
    m_stateStep = STEP_UPDATE;
    // Input from the old state is dropped so that the press that caused the switch does not act
    // again in the new one.
    ResetKeys();
    ResetTouches();
    // Restarts the frame clock so that time spent in the switch does not count as a frame.
    m_lastFrameTime = System::CurrentTimeMillis();
}

// Null before a game object exists and after it is destroyed; the two accessors below then answer
// null as well.
Main* GetGame() {
    return s_game;
}

TextureMgr* GetTextureMgr() {
    return s_game ? s_game->m_textureMgr : nullptr;
}

SceneMgr* GetSceneMgr() {
    return s_game ? s_game->m_sceneMgr : nullptr;
}

// The caller owns the returned object, whose constructor has already entered the boot state.
Canvas* NewCanvas(MutableImage* image) {
    return new Main(image);
}
