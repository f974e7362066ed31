#pragma once
#include <cstdint>

#include "engine/C3DVector.h"
#include "engine/GLCanvas.h"
#include "game/net/MatchWorld.h"
#include "engine/GLTvec3D.h"
#include "engine/ShaderMgr.h"
#include "game/PlayerInput.h"
#include "game/SaveFileFormat.h"
#include "game/gui/GuiScreens.h"
#include "game/menus/MenuIds.h"
#include "platform/GameState.h"

class BufferStream;
class CLeaderboard;
class CameraController;
class CheckPointData;
class CinematicMgr;
class CInputJoystick;
class C3DVector;
class Actor;
class CollisionGeometry;
class ActorData;
class Entity;
class NPC;
class CMessageSystem;
class CSaveBuffer;
class EffectsMgr;
class Font;
class GUILevel;
class KeldaFile;
class LevelInitData;
class GLTrect;
class GLObjAnimMgr;
class GLObjModelMgr;
class Lib;
class MC;
class MCActor;
class MCGlider;
class MCJeep;
class MCTank;
class Menu;
class NetworkComms;
class NetworkGame;
class PathManager;
class SceneMgr;
class ScriptState;
class SceneObject;
class SceneRenderList;
class KeldaFile;
class ActorData;
class EffectObjectMgr;
class GLObjCameraAnim3D;
class Sprite;
class StreamFeeder;
class TextureMgr;
class cSoundMngSDL;
namespace LibEffects {
class Manager;
}

// The one game object: the canvas the application frame creates, owner of the game's
// managers and buffers, keeper of the frame clock and the state machine.
//
// Program lifetime (made by NewCanvas, destroyed by the application frame). Reached
// through GetGame(). Methods are grouped by topic in Main_<Topic>.cpp; members of
// subsystems a test does not make may stay null.
class Main : public GLCanvas, public MatchWorld {
public:
    // ---- what the match session asks of the game (Main_MatchWorld.cpp) ----
    int MatchGameState() override { return m_state; }
    Actor* MatchPlayerCharacter() override;
    int MatchRealFrameMs() override;
    int MatchCappedFrameMs() override;
    int MatchScaledFrameMs() override;
    int MatchRand(int min, int max) override { return Rand(min, max); }
    Actor* MatchEntity(int index) override;
    bool MatchIsOnlineServer() override { return IsMPOnlineServer(); }
    unsigned short const* MatchText(int id) override;
    MenuChoices MatchMenuChoices() override;
    int MatchRespawnWaypoint(int faction) override;
    int MatchStartWaypoint(int faction, int kind) override;
    int MatchUnitTypeOfWaypoint(int faction, int waypoint) override;
    bool MatchHasWaypoint(int waypoint) override;
    int MatchWaypointFlags(int waypoint) override;
    void MatchFreeWaypoint(int waypoint) override;
    Actor* MatchSpawnAI(int waypoint, int unitType) override;
    Actor* MatchSpawnPlayer(int faction, int waypoint) override;
    void MatchRespawnPlayerCharacter(int waypoint) override;
    void MatchRequestSpawnAI(int playerId, int faction, int kind) override { RequestSpawnAI(playerId, faction, kind); }
    bool MatchThrowGrenade(Actor* thrower) override;
    void MatchResetControlPoints() override;
    bool MatchAllConquered() override;
    int MatchControlPointCount() override;
    int MatchControlPointAt(int n) override;
    int MatchControlPointOwner(int cp) override;
    void MatchSetControlPointOwner(int cp, int faction) override;
    void MatchGetControlPointTimers(int* out, int n) override;
    void MatchSetControlPointTimers(int const* in, int n) override;
    bool MatchInControlPointRange(int cp, float x, float y) override;
    int MatchControlPointId(int cp, int faction) override;
    int MatchControlPointRemaining(int cp, int faction) override;
    int MatchControlPointCaptureSeconds(int cp) override;
    void MatchMessage(unsigned short const* text, int ms, int icon, unsigned short const* text2) override;
    void MatchTextMessage(int textId, int ms) override;
    void MatchTopLeftMessage(unsigned short const* text, int ms) override;
    bool MatchHasTopLeftMessage() override { return HasTopLeftMessage(); }
    void MatchResetTopLeftMessage() override { ResetTopLeftMessage(); }
    void MatchControlPointCountdown(unsigned short const* text) override;
    void MatchHudMessage(unsigned short const* text, int ms) override { MatchTopLeftMessage(text, ms); }
    void MatchDeathText(unsigned short const* text) override;
    void MatchAchievement(int id, int amount) override { UpdateAchievementValue(id, amount); }
    void MatchAchievementFailed(int id, bool failed) override;
    void MatchResetAchievement(int id) override { ResetAchievement(id); }
    bool MatchAchievementCompleted(int id) override { return IsAchievementCompleted(id); }
    void MatchResetNewAchievements() override { m_newAchievements = 0; }
    void MatchEndMenu(bool disconnected) override { SetMPEndMenu(disconnected); }
    void MatchEnableRematch() override { EnableRematchOnClient(); }
    void MatchConnectedToServer() override { OnConnectedToServer(); }
    void MatchUploadScore(int kills, int deaths, int headShots, int tags, int final) override;
    void MatchLeaveLobby() override;
    bool MatchLobbyEnded() override;
    // The end-of-match page (state 70), the rematch entry on a client, a client's
    // established connection.
    void SetMPEndMenu(bool disconnected);
    void EnableRematchOnClient();
    void OnConnectedToServer();

    // Values of m_stateStep: which handling the state functions run.
    enum { STEP_INIT = -1, STEP_EXIT = -2, STEP_UPDATE = -3 };
    static const int kSpriteSlots = 62;
    static const int kKeyBits = 31;
    static const int kSoundIds = 1351;
    static const int kLanguages = 7;

    // One node of a circular list of recently drawn values (VoiceRand).
    struct PLAYED_VOICE {
        int value;
        PLAYED_VOICE* next;
    };

    explicit Main(MutableImage* image);
    ~Main() override;

    // Canvas operations (Main.cpp, Main_Notify.cpp)
    void Init() override;
    void InitOnMainThread() override {}
    void showNotify() override;
    void hideNotify() override;
    void run() override;
    void UpdateAudio_FromOtherThread() override {}
    int GetGameState() const override { return m_state; }
    using Canvas::paint;
    virtual void paint();

    // The state machine's per-frame work (Main_States.cpp; virtual so tests can record).
    virtual void Update();
    virtual void Render();
    void setState(int state);

    // Movie state, platform language, orientation (Main_Platform.cpp)
    void Movie_Create(int next);
    void Movie_Init();
    void Movie_Update();
    static int GetOwnerLanguage();
    static int LanguageFromCode(char const* code);  // the language index of a platform code
    void SetOrientation(int value, bool flag);
    void SetDefaultOrientation(bool flag) { SetOrientation(4, flag); }
    void CheckSoundEngineNeedsResume();

    // Post-effect hooks; the post-effect pass is never built on this platform.
    static bool IsDeviceIphone3Gs() { return false; }
    void ConstructRenderData();
    void InitLibEffects();
    bool UseLibEffects() const { return m_postEffectsOption; }
    void RenderStartLibEffects();
    void RenderEndLibEffects();
    void CleanLibEffects();

    // Load-buffer bump allocator: no buffer is ever registered, so nothing fits.
    void ResetBuffersOffset() { m_buffersOffset = 0; }
    bool CanAllocateInBuffers(int size) const { return size <= m_buffersFree; }
    unsigned char* AllocateInBuffers(int size, StreamFeeder* feeder);
    unsigned char* AllocateInOneBuffer(int size, int& index);
    void DeallocateFromBuffers(int size);
    void DeallocateFromOneBuffer(int size, int index);
    static bool IsDeviceIphone() { return (s_deviceType >> 16) & 1; }
    static bool IsDeviceIPod() { return (s_deviceType >> 17) & 1; }
    static int GetApplicationID() { return 2; }
    void SetViewState(int a, int b);

    // Render state shared with the engine (Main_Render.cpp)
    int ForceShader(int id);   // -1 clears; returns the previous forced shader
    void SetShader(int id);    // the forced shader instead whenever one is set
    void LinkEngine();         // fills the engine's hooks into the game object
    static void UnlinkEngine();

    // Random numbers (Main_Rand.cpp)
    void SRand(int seed);
    void SRand();
    int Rand();
    int Rand(int min, int max);  // min..max-1; bounds in either order
    int VoiceRand(int min, int max, PLAYED_VOICE*& list, int percent);
    static void ClearVoiceList(PLAYED_VOICE*& list);
    // Gives a ring's nodes back to the spare nodes made with the game, from which VoiceRand
    // grows its rings: the chatter rings never allocate in play.
    void RecycleVoiceList(PLAYED_VOICE*& list);
    enum { kSpareVoiceNodes = 32 };

    // String packs (Main_Strings.cpp)
    bool LoadStringPack(int language);  // false: the pack could not be read, the old one stays
    uint16_t* GetString(int id);        // zero-terminated UTF-16; the empty string for unknown ids
    static char const* const files[kLanguages];

    // Multiplayer mode test (m_multiplayerMode).
    bool IsMultiplayerGame() const { return m_multiplayerMode != 0; }

    // Services the game object calls across its topics: input (Main_Input.cpp), debug
    // hooks, levels (Main_Level.cpp) and the level slots of the menus (menus/Main_Levels.cpp).
    void ResetInput();
    void ResetKeys();
    // The frame's input as a value (PlayerInput.h), and its hand-over to the player actors.
    PlayerInput ReadPlayerInput() const;
    void HandPlayerInput();
    void ResetTouches();
    void InitDebugInfo();
    void DrawDebugMemory();
    int GetLevelId(int slot);
    void UnloadLevelData();
    // One share of UnloadLevelData, in its order (0 first): the share to do next, -1 when
    // none is left (a share may be done over several turns: it then gives itself again).
    int UnloadLevelDataShare(int share);
    // The share itself, whether or not it holds anything; the share to do next or -1.
    int FreeLevelDataShare(int share);
    void UnloadLevelEntities();
    void DeleteGUIData();
    void InitGameSoundValues();
    void FreeGameSoundValues();
    bool IsSFXPlaying(int id, int unused);
    void StopSFX(int id, int a = 0, int b = 0);
    int PlaySFX(int id, int slot, bool loop, bool restart, int volume, int frequency);
    void PlayMusic(int id, bool loop, bool fade, int fadeTime);
    void PlayMenuMusic(int id, bool loop, bool fade, int fadeTime);
    void StopMusic();
    void StopAllMusicAndSounds(bool effects, bool music);
    void PauseAllSounds();
    void ResumeAllSounds();
    void ResetListenerPosition();
    bool CanResumeGameMusicAfterInterrupt() const;
    void ClearMusicFades();

    // Sound glue: playback services, volumes and sound sets (sound/Main_Sound.cpp).
    bool IsMusicPlaying();
    bool SaveBGMusic();
    void ResumeBGMusic();
    void SetMusicVolume(int value, bool unused = false);
    void SetSfxVolume(int value, bool unused = false);
    void SetVoiceVolume(int value, bool unused = false);
    void SetMasterVolume(int value, bool unused = false);
    int GetMusicVolume();
    int GetSfxVolume();
    int GetVoiceVolume();
    int GetMasterVolume();
    void SetSFXVolume(int unused, int value, int unused2);
    void LoadLevelSounds(int level);
    void LoadNeededSounds();
    void UnloadUnusedLevelSounds(int unused);
    static bool IsVehicleSound(int id);
    static bool SoundMustBePlayed(int id);
    void Vibrate() {}
    // Entity sounds, audibility, chatter, listener (sound/Main_EntitySound.cpp).
    void Init3DSounds();
    void PlayEntitySfx(int id, int entity, bool loop, bool restart, int volume);
    void StopEntitySfx(int id, int entity);
    int IsEntitySFXPlaying(int id, int entity);
    void PlayPositionalSfx(int id, C3DVector& position, bool loop, bool restart, int volume);
    bool CanHearSound(C3DVector& position);
    void GetListenerPosition(C3DVector& out);
    void UpdateSounds();
    void RestartActorStateSounds();
    void UpdateVoices();
    int GetNbEnemySoldiers();
    int GetClosestSoldierID(int kind);
    int GetRandomEnemyChatterVoice(bool japanese);
    void SetSamplePitch(int, int, int) {}
    void SetEffectPosition(int, float, float, float, int) {}
    void SetListenerPosition(float, float, float) {}
    void SetListenerOrientation(float, float, float, float, float, float) {}
    void UpdateListenerPosition(Actor* actor);
    // Scripted music: the effect of the script commands and the per-frame music step
    // (sound/Main_Music.cpp).
    // Marks for loading every music and sound the level's scripts can start (the ambient and
    // action ranges, the sounds they play, the messages' voices), so that neither a change of
    // track nor a scripted sound in play reads the archive.
    void MarkLevelScriptSounds(int levelId);
    void SetAmbientMusic(int first, int last, int minPause, int maxPause);
    void SetActionMusic(int first, int last, int unused);
    void UpdateScriptedMusic();
    // Level queries the sound glue uses (Main_Level.cpp).
    static bool IsJpLevel(int level);

    // ---- save file and profile (Main_SaveData.cpp) ----
    int LoadFileToBuffer(char const* name, CSaveBuffer& buffer);  // 1 read, -1 refused
    int SaveBufferToFile(char const* name, CSaveBuffer& buffer);   // 1 written, 0 not created, -1 short
    // First half of SaveBufferToFile: the whole file into "<path>.tmp", flushed to disk;
    // the rename over the old file follows. Same result codes.
    int WriteSaveTempFile(char const* path, CSaveBuffer& buffer);
    int WriteSummedTempFile(char const* path, CSaveBuffer& buffer);  // its checksums already made
    int StoreSaveFile(char const* name, CSaveBuffer& buffer);        // the same; temporary file and rename
    void SumChunks(CSaveBuffer& buffer);
    // A save file written over the next turns, the way a level loads: the buffer is copied
    // at once, its checksums are made a share a turn, and the file is written in the turn
    // the last share ends. A later write of the same file at once replaces it.
    void QueueSaveFile(char const* name, CSaveBuffer& buffer);
    void UpdateQueuedSave();  // one turn's share; nothing when no file waits
    void FinishQueuedSave();  // all that is left, at once
    bool IsSaveQueued() const { return m_queuedSaveChunk >= 0; }
    void InitCRC();
    uint32_t CalculateCRC(unsigned char* data, int length);
    bool CheckCRC(unsigned int expected, unsigned char* data, int length);
    int LoadProfileFromBuffer(CSaveBuffer& buffer);   // 0 empty, 1 read to its size, -1 otherwise
    void SaveProfileToBuffer(CSaveBuffer& buffer);
    int LoadUserDataFromBuffer(CSaveBuffer& buffer);  // 0 empty, -1 not empty
    void SaveUserDataToBuffer(CSaveBuffer& buffer);
    void InitUserData() {}
    void SetDefaultSettings(bool withOrientation);
    void InitProfile(bool full);
    void ResetSave();
    bool DeleteSaveFile(char const* name);
    int GetSaveFileSize(char const* name);
    // The start-up read of the boot: defaults, then the main file, else the backup.
    void LoadSaveData();
    // The profile into m_saveBuffer, then the main file and, when that write succeeded, the
    // backup (level won, quit to the menus, leaving a match, reset). The main file's result.
    int SaveProfileAndBothFiles();
    // Profile values that no setting can produce go back to their defaults.
    void RepairProfileValues();

    // Level unlock flags of the profile (menus/Main_Levels.cpp); the volumes are the sound
    // glue's.
    static int GetLevelsNum() { return SaveFileFormat::kLevelFlags; }
    bool IsLevelUnlocked(int index) const;
    void UnlockLevel(int index, bool unlock);

    // ---- touch input (Main_Input.cpp) ----
    static const int kTouchQueueSize = 32;
    static const int kTouchSlots = 10;
    void pointerPressed(int id, int x, int y) override;
    void pointerDragged(int id, int x, int y) override;
    void pointerReleased(int id, int x, int y) override;
    void pointerCancelled(int id, int x, int y) override;
    void backKeyPressed() override;  // the menus' back entry, or the open popup's close
    bool TakeBackKey();              // true once for a back key the page's update has not met yet
    int BackEntryArea(int index);    // the touch area of the current row's entry, -1 none
    void PreProcessTouch();
    int getTouchIdx(int id);
    bool IsScreenTouched();
    bool IsScreenSliced();
    int GetTouchReleaseIdxInZone(int x, int y, int r);
    int GetTouchIdxInZone(int x, int y, int radius);
    void LockControls(int mode);
    void EnableInput(bool on);
    void UpdateInput();
    void UpdateFire();
    void GetFireState();
    void UpdateScreenTapInput();
    void RenderFireButton(int x, int y);
    void ResetZoom();
    void UpdateZoom();

    // ---- keys and accelerometer (Main_Keys.cpp) ----
    void keyPressed(int bits) override;
    void keyReleased(int bits) override;
    void keyRepeated(int mask);
    void PreProcessKeys();
    void PostProcessKeys();
    static int GetKeyAngle(int mask);
    static int GetKeyBindings(int mask);
    void ProcessPhoneGestures();
    void ProcessPhoneGesturesInMenu() {}
    bool IsPhoneShaked() const { return m_shakeFlag; }
    void InitPhoneGesturesInGame();
    void UpdateMCGliderInput(int layout);
    void UpdateMCGliderAccelerometer();
    void ProcessAccelerometer();
    void InitMCViewAccelerometer();
    void UpdateMCViewAccelerometer();

    // ---- on-screen controls (Main_Controls.cpp) ----
    void LoadControls();
    void InitControls();
    void SetFireButtonPosition();
    void SetControlsPositionLeftHanded();

    // ---- GUI framework: layouts, screens, touch areas (gui/Main_GUI*.cpp) ----
    // Masks of CheckActions.
    enum { TOUCH_TOUCHING = 1, TOUCH_HELD = 2, TOUCH_RELEASED_HERE = 4, TOUCH_RELEASED_ELSEWHERE = 8,
           TOUCH_START_AREA = 16, TOUCH_RELEASED = 32 };
    void LoadGUIData();
    GUILevel* GetGuiLevel(int screen) const;  // null for ids outside 0..52 or no table
    void LoadSpecificSprite(int entry, int slot);
    void LoadSpecificSprites(int* entries, int* slots);
    void FreeSpecificSprite(int slot);
    void FreeSpecificSprites(int* slots);
    void SetGuiScreenId(int parentScreen, int screen);
    void InitGUI(int screen);
    void UpdateGUI(int screen);
    void PaintGUI(int screen);
    void SetButtonOn(int item, bool on);
    void SetGraphItemVisibility(int screen, int item, int visible);
    void PaintGraphItem(int screen, int item, int dx, int dy, float alpha);
    void PaintAllVisibleItems(int screen, float alpha);
    void UpdateGraphItem(int screen, int item);
    void UpdateAllVisibleItems(int screen);
    void PaintTextArea(unsigned short* text, int x, int y, int width, int height, int vAlign, int hAlign,
                       int font, int palette, int maxWidth);
    void PaintTextAreaItem(int screen, unsigned short* text, int item, int font, int palette, int maxWidth,
                           int dx, int dy);
    void PaintTextAreaItem(int screen, int textId, int item, int font, int palette, int maxWidth, int dx,
                           int dy);
    int GetTouchArea(GLTvec3D* point, int screen);
    int GetTouchKey(GLTvec3D* point, int screen);
    int CheckActions(int mask, int screen, int slot);
    int GetFirstTouchArea(int mask, int screen);
    bool IsAreaTouched(GLTvec3D* point, int screen, int item, bool anyKind);
    int GetAreaTouchId(int screen, int item, bool anyKind);
    bool IsAreaTouched(int screen, int item, bool anyKind);
    int GetFirstAreaTouchId(int screen, int item, bool anyKind);
    bool IsAreaReleased(int screen, int item, bool anyKind);
    uint64_t MarkReleasedAreas(int screen, bool anyKind);
    void ClearPressedArea(int screen, int item);

    // ---- menu table and list menus (gui/Main_MenuList.cpp) ----
    static const int kMenuRows = 69;
    static const int kMenuRowLength = 60;
    // Entry bits.
    enum {
        MENU_TEXT_MASK = 0xFFFF,
        MENU_MUSIC_ENTRY = 0x10000,
        MENU_NO_ARROW = 0x800000,
        MENU_BOTTOM_BUTTON = 0x1000000,
        MENU_NO_TEXT = 0x2000000,
        MENU_DISABLED = 0x4000000,
        MENU_HIDDEN = 0x8000000,
        MENU_DYNAMIC_STRING = 0x10000000,
        MENU_WRAPPED = 0x20000000,
        MENU_LEFT_ALIGNED = 0x40000000,
    };
    // The menu table: row = menu id; each row ends at its first negative entry. Changed in
    // place at run time (menus/ holds the rows).
    static int MENU_ITEMS[kMenuRows][kMenuRowLength];
    int GetMenuItem(int menu, int textId);
    int FindMenuItem(int textId);
    int EnableMenuItem(int textId, bool enable, int flags);
    int EnableMenuItemID(int index, bool enable, int flags);
    void SetStringId(int menu, int index, int textId);
    void SetMPStringId(int menu, int index, int textId);
    void SetDynamicString(int menu, int index, const unsigned short* text);
    void DeleteDynamicString(int menu, int index);
    void InitCurrentMenu(int menu, int title);
    void ProcessOptionSelected(int area);
    // The touched area of a menu page this update; a pressed entry takes the release. False
    // while the press is still being shown (the page waits).
    bool TakeMenuPress(int held, int& released);
    bool PressOrAct(int released);       // false while the first release only marks the entry
    int ListEntryIndex(int released);     // entry of a released list area, -1 none

    // ---- drag scrolling and paged menus (gui/Main_MenuDrag.cpp) ----
    static bool IsMenuScrollable(int screen);
    void UpdateGrid();
    bool UpdateDrag(int clipArea, int bandItem, int firstRowArea);
    void ClampScrollTargetY(int visibleCount, int bandItem);
    bool UpdateDragHorizontal(int clipArea, int unused1, int unused2, int pageCount);
    void UpdatePageArrows(int pageCount);  // a tap on a page arrow turns the page
    bool UpdateDragDynamicList(int, int, int) { return false; }
    // Lists with their own hit test (server list, friends list): the touch-mask tests of one
    // slot, the first touching slot's, and the drag of `rows` rows `rowHeight` apart (arrows
    // in items 0 and 1; true while a drag more than 30 px long is on the list area).
    typedef int (Main::*ListHitTest)(GLTvec3D* point);
    int CheckListActions(ListHitTest hit, int mask, int slot);
    int GetFirstListTouchArea(ListHitTest hit, int mask);
    bool DragListRows(GUILevel* layout, int rows, int rowHeight, int listArea, int clipItem);
    void InitPageMenu();
    void UpdatePageMenu();
    float GetListOpacity() const;  // the list fade-in opacity of the painters

    // ---- menu painters (gui/Main_MenuPaint.cpp, gui/Main_PageMenuEntry.cpp) ----
    // Multiplayer values of the value entries, from the source the painter picks.
    struct MenuMPValues {
        int timeLimit, scoreLimit, type, map, players, maxPlayers;
        bool hasPlayers;           // players/maximum known (online lobby or local server)
        bool mapFromServer;        // map names from string 66 (else 80)
        bool nameIsWide;           // name16 holds the name, else name8
        unsigned short name16[32];
        char name8[64];
    };
    // What the painter knows of the multiplayer session; filled by GetMenuMPContext.
    struct MenuMPContext {
        bool inMultiplayer;        // a multiplayer game runs
        bool isLocal;              // NetworkGame m_isLocal
        bool isHost;               // NetworkGame m_isHost
        bool hasLobby;             // an online lobby is picked
        char lobbyText[64];        // its descriptor "%d|%d|..." (nine fields)
        char lobbyName[64];
        int lobbyPlayers;
        bool hasServer;            // a local server is picked
        int serverTimeLimit, serverScoreLimit, serverType, serverMap, serverPlayers, serverMaxPlayers;
        unsigned short serverName[32];
        int ownTimeLimit, ownScoreLimit, ownType, ownMap, ownMaxPlayers;
        bool lifeRegeneration, teamAutoBalance, autoAimMode;
    };
    void GetMenuMPContext(MenuMPContext& out);
    static void SelectMenuMPValues(MenuMPContext const& ctx, int screen, MenuMPValues& out);
    // The text of a menu entry's text id as the entry painter draws it (size units).
    void FormatMenuEntryText(int textId, int screen, unsigned short* out, int size);
    void PaintMenuItem(int screen, int area, int entry, float alpha, int parts, int offset);
    void Mp3Menu_PaintListItemStr(int, int, GLTrect&) {}
    void PaintMenu(int screen, int firstArea, bool noBackground, bool withOverlay);
    void PaintMenuNoTexts(int screen, int firstArea, bool noBackground);
    void PaintMenuOnlyTexts(int screen, int firstArea, int offset);
    void PaintPageMenu();
    void RenderMenuBG();
    void RenderMenuBGNoEffects();
    void RenderMenuLoadingPage();
    void PaintCarLifeBar() {}
    void PaintEnemyLife() {}
    bool RenderVitra() { return true; }
    void PaintPageMenuEntry(int page, int xOffset, float alpha);
    bool IsAchievementCompleted(int index) const;

    // ---- members used by more than one part of the game, in declared order ----
    int m_gameTime;
    int m_paintSkip;
    int m_lastFrameTime;       // msec clock at the last frame
    int m_frameTime;           // msec of game time this frame (clamped, scaled)
    int m_realFrameTime;       // measured msec this frame, at least 1
    int m_frameCounter;
    float m_timeScale;
    int m_clampedFrameTime;    // msec, 1..100, not scaled
    int m_frameStartTime;
    int m_drawnIndices;
    ShaderMgr m_shaderMgr;       // the shader table from "shader_data"
    int m_forcedShader;          // -1: none
    int64_t m_randState[4];
    int m_language;            // 0..6, -1 none chosen
    int m_state;
    int m_stateStep;
    int m_nextState;
    int m_loadStep;
    int m_unloadShare = -1;    // the next share the statistics page frees; -1 none left
    int m_leaveShare = 0;      // the next share a loading step frees before it loads
    SceneMgr* m_releasingScene = nullptr;  // owned; a left level's scene while it is freed
    int m_loadTurn = 0;      // turns of the loading page (its animation), one a LoadLevel call
    int m_loadPart = 0;      // a step spread over turns: 0 before its first turn, then its progress
    int m_loadNext = 0;      // where such a step's work goes on
    int m_loadHeldStep = -1; // the step that work belongs to
    BufferStream* m_sceneLoadStream = nullptr;  // the scene entry while it is read
    int m_loadWorkPercent = 100;  // the share of such a step's work a turn takes (100: the game's own)
    Lib* m_lib;
    Font* m_fonts[2];          // loaded at boot (LoadFonts)
    GLObjModelMgr* m_modelMgr; // created at boot
    GLObjAnimMgr* m_animMgr;
    EffectsMgr* m_effectsMgr;
    MC* m_mc;
    MCGlider* m_mcGlider;
    MCTank* m_mcTank;
    MCJeep* m_mcJeep;
    MCActor* m_player;
    Sprite** m_sprites;        // 62 slots
    CInputJoystick* m_leftJoystick;
    CInputJoystick* m_rightJoystick;
    CameraController* m_cameraController;
    CinematicMgr* m_cinematicMgr;
    PathManager* m_pathManager;
    int* m_keyPressTime;       // 31 entries
    int* m_keyReleaseTime;
    TextureMgr* m_textureMgr;  // texture manager, created at boot
    SceneMgr* m_sceneMgr;
    CMessageSystem* m_messageSystem;
    int m_levelId;
    cSoundMngSDL* m_soundMgr;
    bool m_resumeSound89;
    bool m_resumeSound48;
    PLAYED_VOICE* m_deChatterPlayed;
    PLAYED_VOICE* m_jpChatterPlayed;
    PLAYED_VOICE* m_spareVoiceNodes = nullptr;  // a null-ended chain, owned
    uint32_t (*m_soundSlots)[2];  // 1351 entries
    int m_orientation;
    Menu* m_menu;
    bool m_movieStarted;
    int m_stateAfterMovie;
    CSaveBuffer* m_saveBuffer;     // the profile's save buffer, made by the constructor
    CSaveBuffer* m_levelStartSave;
    CheckPointData* m_checkpointData;
    bool m_isSuspended;
    int m_soundResumeDelay;
    LibEffects::Manager* m_postEffects;
    bool m_postEffectsOption;
    ScriptState* m_scriptStates[2];
    int m_multiplayerMode;     // 0 single player, 1 host, 2 client
    NetworkGame* m_networkGame;
    NetworkComms* m_networkComms;  // the same object as its base

    // String pack of the current language.
    int32_t* m_stringOffsets;
    uint16_t* m_stringText;    // the text block plus one zero guard unit at the end
    int m_stringCount;
    int m_stringTextUnits;

    // One deferred control switch asked for during a frame (in-play update and scripts).
    bool m_pendingControlSwitch;
    int m_pendingControlActor;

    bool m_storyCharacterDead; // raised by the story script; chooses the end-screen variant
    // The failure message a MissionFailed script row copies in (zero-terminated UTF-16).
    static const int kMissionFailedTextSize = 256;
    uint16_t m_missionFailedText[kMissionFailedTextSize] = {};
    float m_controlSensitivity;
    float m_controlOpacity;
    int m_chatterVoiceId;
    int m_chatterMinDelay;
    int m_chatterMaxDelay;
    int m_lastPaintTime;       // msec spent in the last paint
    int m_paintedFrames;

    // ---- save file and profile (Main_SaveData.cpp) ----
    bool m_profileReady{};       // the start-up read has set the defaults; profile writes allowed
    bool m_saveFileRead{};       // the main or the backup file was read at start
    bool m_keepBadMainFile{};    // neither file read: keep the main file as "<name>.bad" first
    bool m_crcTableBuilt{};
    uint32_t m_crcTable[256]{};
    uint32_t ContinueCRC(uint32_t crc, unsigned char const* data, int length);  // crc before the final xor
    int m_queuedSaveChunk{-1};   // the chunk whose checksum is being made, -1 no file waits
    int m_queuedSaveOffset{};    // bytes of that chunk summed so far
    uint32_t m_queuedSaveCrc{};  // its running sum
    char m_queuedSaveName[64]{};
    int m_controlsLayout{};      // profile fields, in the order of the profile chunk
    int m_continueLevelId{};
    bool m_hardDifficultyUnlocked{};
    bool m_bonusWeapon1{};
    bool m_bonusWeapon2{};
    bool m_bonusWeapon3{};
    bool m_reservedFlag{};
    bool m_autoAim{};
    bool m_autoLevelling{};
    bool m_leftHanded{};
    bool m_invertAxis{};
    // The first-person view option of the settings, read by the soldier's views and state
    // machine: on, its default, set by the constructor (no page changes it). Which states show
    // first person is the state table's choice (the states with first-person animations).
    bool m_firstPersonOption{};
    int m_startCounter{};
    bool m_rememberLogin{};
    bool m_blood{};
    int m_difficulty{};
    bool m_level_locks[SaveFileFormat::kLevelFlags]{};  // true = locked
    int m_achievements[SaveFileFormat::kAchievements]{};
    int m_newAchievements{};
    int m_totalScore{};
    int m_totalPlayTime{};       // msec
    bool m_slowMoHintPending{};
    bool m_overheatHintPending{};
    bool m_endScreenSeen{};
    int m_mpMap{};
    int m_mpTimeLimit{};
    int m_mpScoreLimit{};
    int m_mpType{};
    bool m_mpAutoAim{};
    bool m_mpLifeRegeneration{};
    bool m_mpTeamAutoBalance{};
    int m_mpPlayerLimit{};
    int m_mpPlayerLimitBluetooth{};
    int m_reservedValue{};
    bool m_fullMainMenu{};       // the main menu opens on menu 0 (else menu 1)

    // ---- touch input (Main_Input.cpp) ----
    int m_touchQueue[kTouchQueueSize][4]{};  // finger id, x, y, type (0 press, 1 move, 2 release, 3 withdrawn)
    int m_touchQueueCount{};
    int m_touchQueueWrite{};
    int m_touchQueueRead{};
    int m_touchId[kTouchSlots]{};            // -1 = free
    GLTvec3D m_touchStart[kTouchSlots]{};    // z: press mark (0 this frame, else -1)
    GLTvec3D m_touchEnd[kTouchSlots]{};      // z: release mark
    GLTvec3D m_touchPos[kTouchSlots]{};      // z: active mark
    GLTvec3D m_touchDelta[kTouchSlots]{};
    int m_touchConsumed[kTouchSlots]{};
    int m_touchDownTime[kTouchSlots]{};    // msec clock of the frame the finger went down
    int m_fireTouch{};
    int m_fireArea{};
    int m_fireButtonX{};
    int m_fireButtonY{};
    bool m_isFiring{};
    bool m_isMoving{};
    int m_leftTapTouch{};
    int m_rightTapTouch{};
    int m_dashTouch{};
    int m_controlsLockMode{};
    bool m_inputEnabled{};
    int m_inputLockTime{};
    int m_zoomTouch[2]{};        // pinch gesture fingers, -1 none (the game never zooms by pinching)
    int m_hudHintFlags{};        // HUD hint bits: 0x20000 move stick, 0x40000 fire button

    // ---- keys and accelerometer (Main_Keys.cpp) ----
    int m_keysNew{};
    int m_keysHeld{};
    int m_keysCurrent{};
    int m_keysPressedEvents{};
    int m_keysReleasedEvents{};
    int m_keysPressedThisFrame{};
    int m_keysSingle{};
    int m_keysDouble{};
    int m_keysLong{};
    int m_keysReleasedThisFrame{};
    C3DVector m_accel{};
    C3DVector m_accelPrev{};
    float m_tiltPitch{};         // degrees
    float m_tiltYaw{45.0f};    // 45: the device held level (also what a zero reading keeps)
    bool m_shakeFlag{};
    int m_shakeCount{};
    float m_tiltRate{};
    float m_tiltRateTarget{};
    float m_tiltPitchRate{};

    // ---- GUI layouts by screen id (gui/GUILevel.*) ----
    static const int kGuiScreens = 53;
    GUILevel** m_guiLevels{};    // by GUI screen id; 16 is the in-game HUD
    int m_guiScreen{-1};
    int m_parentGuiScreen{-1};
    int m_firstTouchSlot{-1};      // the touch GetFirstTouchArea remembers, -1 none

    // ---- GUI framework state (gui/, menus/) ----
    int m_prevGuiScreen{-1};
    int m_touchedArea{-1};         // area held this frame by the first touch slot
    int m_lastTouchedArea{-2};
    int m_pressedArea{-1};         // area whose pressed animation runs
    bool m_pressedAnimDone{};
    bool m_backKeyQueued{};        // the back key came for a page that acts on it in its update
    int m_pressFrame{};
    Sprite* m_textFontSprite{};    // glyph sprites of m_fonts 0 and 1
    Sprite* m_titleFontSprite{};
    int m_currentMenu{};
    int m_menuTitle{-1};
    int m_menuItemCount{};
    int m_menuBottomButtonCount{};
    int m_menuVisibleRows{};
    int m_firstRowArea{};
    int m_hiddenLeadRows{};
    int m_menuPage{};
    unsigned char m_dragActive{};
    float m_scrollTarget{};
    float m_scrollBase{};
    float m_scrollAccel{};
    float m_scrollSpeed{};         // pixels per frame
    float m_scrollPos{};
    float m_pageOffset{};
    float m_listFadeTarget{};
    float m_listFadeValue{};
    unsigned char m_listFading{};
    int m_menuBgScroll[2]{};       // x offsets of the two background layers
    // Settings the value entries show (the pages that change them land with the menus).
    int m_bloomTarget{};
    int m_autoAimClass{};
    bool m_invulnerable{};
    bool m_allWeapons{};

    // Sound glue state (game/sound/); m_soundMgr and m_soundSlots above belong to it too.
    int m_currentMusic = -1;     // music id last asked for, -1 none; -1 again when it stops or ends
    bool m_musicLoop = false;    // loop flag of the last music request (remembered only)
    int m_savedMusic = -1;       // SaveBGMusic's id, -1 none
    int m_musicMode = 0;         // 0 none, 1 ambient, 2 action
    int m_musicFirst = -1;       // range the music modes draw from, first <= last
    int m_musicLast = -1;
    int m_ambientElapsed = 0;    // msec towards the next ambient track
    int m_ambientDelay = 0;      // msec of pause drawn for it, -1 draw anew
    int m_ambientMinDelay = 0;   // msec
    int m_ambientMaxDelay = 0;   // msec
    int m_actionElapsed = 0;     // msec since the last action switch
    int m_actionPeriod = 0;      // msec between action switches
    int m_actionLead = 0;        // msec taken off the period
    int m_lastVoiceTime = 0;     // play clock (msec) of the last chatter decision
    int m_lastChatterVoice = -1;
    int m_voiceInterval = 7500;  // msec until the next chatter
    // Play clock (msec) of a soldier's last shout; the soldiers wait their interval after it.
    int m_lastShoutTime = 0;

    // The level's entity table (by level index) and its pool of computer-controlled actors,
    // filled by level loading; null and 0 while no level is loaded.
    Entity** m_entities = nullptr;
    int m_entityTableSize = 0;
    // The one door into the entity table: the entity at a level index; null for an index
    // outside the table, a slot never filled, a slot whose entity has left the level
    // (DropEntityAfterSnapshot) or no level at all. NpcAt also answers null when the
    // entity there is not a computer-controlled actor.
    Entity* EntityAt(int index) const;
    NPC* NpcAt(int index) const;
    NPC** m_npcPool = nullptr;
    int m_npcPoolSize = 0;

    // ---- boot, language choice and menu data loading (Main_Boot.cpp) ----
    static int k_generic_sprites[];  // -1 ended; entry n goes into slot n
    static int k_menu_sprites[];
    void UpdateBoot();                 // state 0
    void UpdateLanguageChoice();       // state 1
    void UpdateMenuDataLoading();      // state 10
    bool LoadGeneric();                // one step; true when finished
    void LoadFonts(int fontLanguage);  // both fonts of a language from "fonts"
    void FreeFonts();
    // Both fonts of one language with what they draw from, owned by the set until installed.
    struct FontSet {
        Font* fonts[2] = {};
        Sprite* sprites[2] = {};
        char* map = nullptr;           // Latin 8-bit table
        int mapSize = 0;
        uint16_t* table = nullptr;     // Japanese or Chinese UTF-16 table
        int tableUnits = 0;
    };
    bool ReadFontSet(Lib& fonts, int language, FontSet& set);
    void FreeFontSet(FontSet& set);
    void InstallFontSet(FontSet& set);

    int m_splashTime = 0;              // msec clock when the splash now shown was put up
    Sprite* m_fontSprites[2] = {};
    char* m_fontCharMap = nullptr;     // Latin 8-bit table
    int m_fontCharMapSize = 0;
    uint16_t* m_fontCharTable = nullptr;  // Japanese or Chinese UTF-16 table
    bool m_languageChosen = false;
    bool m_menusEntered = false;
    bool m_missionCompleted = false;
    bool m_sceneObjectsLoaded = false;
    bool m_statusBarShown = false;
    float m_menuGrid[7] = {};          // the menu background grid's animated values

    // ---- the state machine's own state (Main_States.cpp) ----
    void UpdateTitle();                // state 2
    void UpdateDebugInfo();
    void DrawTouches();
    void DrawDebugInfo();
    void ShowFPS();
    void DebugData(int, char const*, ...);
    float m_menuFade = 0.0f;           // black layer over the menus and 3D states, 0..1
    int m_grenadeCooldown = 0;         // msec
    int m_meleeCooldown = 0;           // msec
    bool m_overlayEnded = false;
    bool m_catalogueClosed = false;
    bool m_debugSwitches[4] = {};
    int m_debugWord = 0;
    int m_debugFrameCounter = 0;       // copied by DrawDebugInfo each 3D frame

    // ---- frame rendering per state (Main_Frame.cpp) ----
    void ClearShader(bool force) { m_shaderMgr.ClearShader(force); }
    void BeginSceneFrame(float clearAlpha);
    void Render3DFrame();              // states 20, 59, 60, 70, 100
    void RenderDeadFrame();            // state 58
    float m_redOverlay = 0.0f;         // dying overlay / level-won fade, 0..1
    static int s_nEnemiesRendered;
    static int s_glShaderChanges;
    static int s_glBindTextures;
    static int s_glDrawElements;
    static int s_glDrawElements2D;

    // ---- level fog (Main_Fog.cpp) ----
    void SetFog(bool on) { m_fogOn = on; }
    void SetFogParams(unsigned int colour, int duration, int densityPercent, float start, float end, int mode,
                      bool setColour);
    void UpdateFog();
    void RenderFog();
    float m_fogColorStart[4] = {};
    float m_fogColor[4] = {};
    float m_fogColorTarget[4] = {};
    float m_fogDensityStart = 0.0f, m_fogDensity = 0.0f, m_fogDensityTarget = 0.0f;
    float m_fogStartStart = 0.0f, m_fogStart = 0.0f, m_fogStartTarget = 0.0f;
    float m_fogEndStart = 0.0f, m_fogEnd = 0.0f, m_fogEndTarget = 0.0f;
    int m_fogDuration = 0;             // msec; 0 when no transition runs
    int m_fogElapsed = 0;              // msec
    int m_fogMode = 0;                 // GL fog mode, handed on unchanged
    bool m_fogOn = false;
    // Whether pushed entities draw fogged (opaque list 6) or unfogged (list 7); level set-up
    // clears it, level scripts switch it.
    bool m_fogOnActors = false;

    // ---- GUI and menu services the front-end states call (Main_FrontEndSeam.cpp) ----
    void ShowStatusBar(bool shown) { m_statusBarShown = shown; }
    void RenderMessage(int title, int text, int text2, int label, int spriteSlot, bool pulsing, bool loadingLabel);
    void PaintIGLoading();
    // The text a local-network client's loading page shows while it waits for its host: the
    // wait itself, or the connection's loss.
    int LanClientWaitText() const;
    void Paint3DObjectiveArrow();
    void PaintIGDying();
    void PaintIGDead();
    void RenderStatistics();
    void RenderNewUnlock();
    void RenderCongratulations();
    void RenderCinematicLayer();       // CinematicMgr::Render
    void RenderMessageBox();           // CMessageSystem::Render
    // The music player's track-source hooks: no track source exists, so they are empty.
    void MP3Menu_UpdateIPodPlayerState() {}   // every frame
    void MP3Menu_HideNotify() {}              // the application goes to the background
    void MP3Menu_ShowNotify() {}              // and comes back
    void Mp3Menu_UpdateListStrings() {}       // before the player page is painted
    void Mp3Menu_UpdateListItemOffsets(int, int) {}
    void Mp3Menu_UpdateButtonsVisibility() {}
    void MP3Menu_SetTitle(int) {}
    void Mp3Menu_ProcessTouch_iPhone(int) {}
    void Mp3Menu_ProcessTouchList_iPhone(int) {}
    void MP3Menu_IGInterfaceUpdatePlaylists() {}
    void Mp3Menu_IGInterfaceProcessTouch_iPhone(long long) {}
    void MP3Menu_IGInterfaceOpenClose(bool close);
    void NVLUpdateOnlineState();
    void InitializeNuvelo();
    void UpdateNuvelo();
    void TellKeptAsideFiles();          // once over the menus: a damaged overlay file was set aside
    void RenderNuvelo();                // the overlay draws itself inside UpdateNuvelo; the loading page while it opens
    // Desktop controls: where the keyboard's finger goes on the move stick (device frame),
    // false when no move stick of the in-play HUD takes a finger; the stick's home until the
    // stick has taken that finger, for a floating stick centres on where it first sees the
    // finger (Main_Platform.cpp).
    bool KeyFingerPoint(int dirX, int dirY, int* x, int* y);
    // Whether a finger owns a touch slot or has an event waiting in the ring, and its
    // withdrawal: queued in turn with its other events, it frees the finger's slot with no
    // release mark, so it never counts as a tap (Main_Input.cpp).
    bool HoldsTouch(int id) const;
    void WithdrawTouch(int id);
    void InitTextFields(bool refill);
    // ---- the online pages (menus/Main_OnlineLogin.cpp, menus/Main_OnlinePages.cpp) ----
    void InitMPOnlineLogin();
    void UpdateMPOnlineLogin();
    void PaintMPOnlineLogin();
    void UpdateKeyboard();
    // One key of the on-screen keyboard acts on the open field (1..26 the character keys of
    // the current layout, then shift, delete, the layout keys and done).
    void PressKeyboardKey(int key);
    // A character typed on a desktop keyboard while the on-screen keyboard is up: it acts
    // as the on-screen key that types it (the layout it needs is used for that key alone);
    // Backspace (8) is delete, Enter (13) is done. False when no field takes the keyboard.
    bool TypeKeyboardKey(int character);
    void PaintKeyBoard();
    void DelTextFields();
    int getCharId(char c) const;
    void GetDisplayTextInBox(unsigned short* out, unsigned short* text, int width);
    void OpenLoginStatus(int textId, bool back, bool hideMessage);
    void InitMPOnlineLoginStatus();
    void UpdateMPOnlineLoginStatus();
    void PaintMPOnlineLoginStatus();
    void InitMPOnlineMenu();
    void UpdateMPOnlineMenu();
    void PaintMPOnlineMenu();
    void InitMPOnlineLeaderboard();
    void UpdateMPOnlineLeaderboard();
    void PaintMPOnlineLeaderboard();
    static void LeaderboardShownRows(CLeaderboard const& board, const char* userName, int& first, int& last);
    static bool IsOwnLeaderboardRow(CLeaderboard const& board, int row, const char* userName);
    static void FormatLeaderboardValue(unsigned short* out, int size, int value);
    void NVLSendInviteMessage(char* friendName);
    void InitMPFriendsListMenu();
    void UpdateMPFriendsListMenu();
    void PaintMPFriendsListMenu();
    int GetMPFriendsListCount();
    const char* GetMPFriendsListFriendName(int k);
    int GetTouchArea_FriendsList(GLTvec3D* point);
    int CheckActions_FriendsList(int mask, int slot);
    int GetFirstTouchArea_FriendsList(int mask);
    bool UpdateDrag_FriendsList(int listArea, int clipItem, int firstArea);
    int m_friendRowHeight = 40;
    int m_friendNameRight = 0;
    int m_friendRowX = 0;
    unsigned short m_userNameField[16] = {};
    unsigned short m_passwordField[16] = {};
    unsigned short m_userNameBackup[16] = {};
    unsigned short m_passwordBackup[16] = {};
    int m_keyboardField = 0;    // 0 closed, 1 the user name, 2 the password
    int m_keyboardLayout = 0;   // 0 letters, 1 digits, 2 symbols
    int m_keyboardShift = 1;
    int m_lastKeyTime = 0;
    int m_loginAction = 0;
    // The overlay's request, carried out by NVLUpdateOnlineState every frame
    // (Main_FrontEndSeam.cpp): go online, then open what m_autoStartGameType names for the
    // friend m_nvlFriendName (at most 15 characters), or send that friend the invitation.
    enum NvlOnlineGameState {
        NVL_IDLE = 0,
        NVL_GO_ONLINE = 1,        // asked; waits for an eligible game state
        NVL_GOING_ONLINE = 2,     // the login pages log in at the overlay's request
        NVL_LOGIN_FAILED = 3,     // wrong name or password: the next log-in resumes
        NVL_INVITE_STATE = 4,     // invitation: the friend's online state was asked
        NVL_INVITE_CHAT = 5,      // invitation: the chat login runs
        NVL_INVITE_LOGOUT = 6,    // invitation sent: the chat logs out
    };
    enum AutoStartGameType {
        AUTO_START_INVITE = 1,      // invite the friend and host (the map choice)
        AUTO_START_JOIN = 2,        // join the friend (the server list)
        AUTO_START_LEADERBOARD = 4,
    };
    static const int m_nuvelo_lang[kLanguages];    // overlay language by game language
    static const int m_cvvitra_lang[kLanguages];   // catalogue language by game language
    int m_nvlOnlineGameState = 0;
    int m_autoStartGameType = 0;
    char m_nvlFriendName[16] = {};
    void NVLGoOnline();
    void ChangeLanguage(int language);  // menus/Main_Language.cpp
    int m_menuTitleText = 0;           // title text id of the multiplayer menu pages

    // ---- menu table, main menu, campaigns, difficulty and level locks (menus/) ----
    static const int kCheatDigits = 8;
    static void ResetMenuItems();  // MENU_ITEMS as the program starts (menus/MenuItems.cpp)
    static const int levelMapping[SaveFileFormat::kLevelFlags];      // level id by slot
    static const int nextLevelMapping[SaveFileFormat::kLevelFlags];  // next level id by slot, -1 none
    static const int _cheatCodes[kCheatDigits];                      // digits 0..2
    // The pages of the screens the GUI dispatchers hand on (menus/Main_MenuPages.cpp).
    void InitMenuPage(int screen);
    void UpdateMenuPage(int screen);
    void PaintMenuPage(int screen);
    void InitMainMenu();
    void UpdateMainMenu();
    void PaintMainMenu();
    void InitMMCampaigns();
    void UpdateMMCampaigns();
    void PaintMMCampaigns();
    void InitMMDifficulty();
    void UpdateMMDifficulty();
    void PaintMMDifficulty();
    void InitMMLanguage();
    void UpdateMMLanguage();
    void PaintMMLanguage();
    void InitConfirmMenu();  // menus/Main_Confirm.cpp
    void UpdateConfirmMenu();
    void PaintConfirmMenu();
    int GetLevelIndex(int levelId);    // first slot of the id, -1 for an id of no slot
    int GetNextLevelId(int levelId);   // next campaign level through the level list, -1 none
    void UnlockAllLevels();
    void UpdateMenuLevelFlags();
    void UpdateCampaignsFlags();
    void InitCheats();
    void UpdateCheats(int digit);
    // Services of other subsystems the menu pages call: the game core's level-start save, the
    // achievements, the bridges.
    int SaveGame(int levelId, int checkpointId, bool withProfile);
    // SaveGame of a checkpoint reached in play: the snapshot at once, the main file over the
    // next turns (QueueSaveFile).
    void SaveGameOverTurns(int levelId, int checkpointId);
    void UnsetAchievementFailed(int id);
    void StartVitra(int language);
    void StartNuvelo();
    void FreeResBeforeVitra();
    // The main menu offers the catalogue when its folder is in the program directory.
    bool IsCatalogueInstalled() const;
    int m_catalogueDelay{-1};          // updates before the promotion catalogue starts, -1 none
    int m_overlayDelay{-1};            // updates before the social overlay starts, -1 none
    int m_pendingLevelId{-1};          // level chosen while the new-game confirmation is open
    bool m_continueFromCheckpoint{};   // restore the saved checkpoint when the level starts
    bool m_cheatActive{};              // not saved
    int _cheatPos{};                   // digits of the hidden sequence matched so far
    int m_savedLevelId{-1};            // level and checkpoint ids of the last SaveGame
    int m_savedCheckpointId{};

    // ==== entities, actors, NPCs and weapons ====
    // ---- the actor pool (entities/Main_Entities.cpp); the level's files, definitions and
    // segment queries are declared with level loading and level services below ----
    static int s_nEnemiesUpdated;      // NPCs updated this frame

    // ==== player actor, soldier and vehicles ====
    // The player actors add no member of their own here: the control switch, the checkpoint
    // reload, the segment queries, the frame times and time scale, the key masks and the HUD
    // services they call are declared with the topics that own them.

    // ==== scene, scripting, levels, HUD, mission flow and front-end pages ====

    // ---- level loading and the entity factory (levels/Main_LevelLoad.cpp) ----
    bool LoadLevel(int levelId);       // one loading step; true once the level is fully loaded
    static bool IsPrologueLevel(int level);
    static bool IsSicilyLevel(int level);
    static bool IsEuropeLevel(int level);
    static bool IsAfricaLevel(int level);
    static bool IsLastJpLevel(int level);
    static bool IsJpMPLevel(int level);
    static bool IsAfricaMPLevel(int level);
    void LoadSceneMgr(int levelId);
    void LoadModels();
    void LoadAnimations();
    // The same spread over loading turns, each turn doing at most `work`: false while
    // more is left (m_loadPart and m_loadNext hold where it stands).
    bool LoadSceneMgrPart(int levelId, int work);
    bool LoadAnimationsPart(int work);
    void DropLoadParts();
    void AutoDetectShadersFromTextures();
    void LoadCameras();
    void UnloadCameras();
    void LoadLevelEffects();
    void UnLoadLevelEffects();
    void RequestCamera(int index);     // 0..kRequestedCameras-1; other values ignored
    void ResetParticleSystems();
    bool InitLevelMultiplayer();       // false: call again next frame (waiting for the match)
    void LoadDefinitions();
    void InitDefinitions();
    bool DefinitionsReadable() const;  // false: the level cannot be played
    void ApplyDifficultySettings();
    void SetEntitiesTextures();
    void LoadLevelEntities(int levelId);
    // The level file's entities are made over two loading turns: the table and the first
    // records' entities, then the rest with the pool and the control.
    void BeginLevelEntities();
    void MakeFileEntities(int end);  // records up to `end` (the table begun)
    void FinishLevelEntities();      // begins the table itself when nothing has
    void MakeFileEntity(KeldaFile* file, int i);
    int m_entitiesMade = -1;  // records made into entities so far; -1: no table begun
    void FreeLevelEntities();
    static const int kRequestedCameras = 24;
    static const int kParticleSystemIds = 50;
    static const int kMaxPoolKinds = 64;
    static const int kMaxPoolActors = 100;
    static const int kSpareSlots = 164;  // entity-table slots after the level file's records
    // Factory helpers (levels/Main_EntityFactory.cpp).
    bool IsStartingPlayerActor(MCActor* actor, int templateId);
    void BuildNpcPool();
    int m_actorTextureCapacity = 0;    // definitions the actor texture tables have room for
    int m_playerIndex = -1;            // entity index of the player actor the factory chose, -1 none
    struct PoolKind {
        int definition;                // actor-definition index
        int end;                       // cumulative end in the pool
    };
    SceneRenderList* m_renderList = nullptr;
    GLObjCameraAnim3D** m_cameras = nullptr;         // one per entry of "cameras"
    bool m_requestedCameras[kRequestedCameras] = {};
    EffectObjectMgr* m_effectObjectMgr = nullptr;
    SceneObject* m_objectiveMarkerObjects[10] = {};  // one per objective type
    SceneObject* m_objectiveArrowObject = nullptr;   // scene object 27
    // Loading helpers: a level that cannot be loaded goes back to the menus (false); the
    // death screen's hint text; step 22's file release; step 30's texture pass.
    bool AbandonLevelLoad(char const* why);
    void SetDeathHint(int textId);
    void FreeDefinitionFile();
    void UnrequestUnusedActorTextures();
    int m_cameraCount = 0;                           // slots of m_cameras
    SceneObject* m_sortedPassObject = nullptr;       // scene object 47, drawn by the sorted pass
    // Per-level values level set-up resets; their readers give them meaning.
    int m_groundType = 0;              // 0 desert
    int m_scriptedMusicValue = 0;      // the first value checkpoints save
    bool m_sortedPassFlag = false;     // read by the sorted 3D pass
    int m_hudValue = -1;
    int m_hudTimer = 0;                // msec
    int m_hudElementFlags = 0;
    bool m_soldiersThrowGrenades = true;
    bool m_levelFlag = false;
    SceneObject** m_weaponObjects = nullptr;         // 51 scene objects or null
    SceneObject* m_projectileObjects[7] = {};
    KeldaFile* m_definitionsFile = nullptr;          // "cdef"; freed at loading step 22
    KeldaFile* m_levelFile = nullptr;                // "clev"; freed at loading step 22
    ActorData** m_actorDefinitions = nullptr;
    int m_actorDefinitionCount = 0;
    int m_fileEntityCount = 0;
    PoolKind m_poolKinds[kMaxPoolKinds] = {};
    int m_poolKindCount = 0;
    Entity* m_levelSettings = nullptr;               // the level's LevelInitData entity
    int* m_defaultActorTextures = nullptr;           // 2 x definitions
    int* m_levelActorTextures = nullptr;             // 2 x definitions
    int* m_mpActorTextures = nullptr;                // one per definition

    // ---- level set-up (levels/Main_LevelSetup.cpp) ----
    void SetupLevel();

    // ---- in-play and end-of-level states (levels/Main_PlayStates.cpp) ----
    void UpdateLevelStates();          // states 40, 41, 45, 20, 70, 100, 58, 59, 60, 89 to 92
    void UpdateSkipLoading(bool force);
    void UpdateSkipCinematic();
    bool IsMPOnlineServer() const;     // this device hosts an online match
    void UpdatePlay();                 // the shared update of 20, 70 and 100
    void UpdatePlayerDead();           // every call of state 58
    void UpdateLevelWon();             // the update of state 59
    void ApplyPendingControlSwitch();
    void TracePlayer();                // the player's line of the event trace, once a second
    void UpdateUpdatables();           // the path manager's per-frame entities, in list order
    void UpdateLevelEntities();        // the updatables, then the spawned pool actors
    void UpdateSpawnedNPCs(bool withVisibility);
    void UpdateSceneAndEffects();
    static const int kSkipCinematicPasses = 20000;  // bound of each cut-scene skip loop
    int m_endScreenSounds[2] = {-1, -1};  // voice and music started by state 89

    // ---- level services (levels/Main_LevelServices.cpp) ----
    bool IsSegmentCandidate(CollisionGeometry* g, C3DVector const& from, int flags, int boxFrom, int boxTo,
                            int minSize, float lowZ, float highZ, C3DVector const& mid, float r2, float r);
    bool IsVisBoxPair(int boxFrom, int boxTo) const;  // both boxes exist: flag 0x08 applies
    NPC* FindFreePoolActor(int type);  // first unspawned, unbound actor of the type's pool run
    bool IsSpawnWaypoint(int waypoint) const;
    static int DamageFrequency(int maxLife, int life);  // output frequency for the life left
    void ResetCountdownTimer();
    void ResetSoundEffects();
    int isSegmentColliding(C3DVector& from, C3DVector& to, int flags, int boxFrom, int boxTo, int minSize);
    int isSegmentCollidingClosestPoint(C3DVector& from, C3DVector& to, int flags, int boxFrom, int boxTo,
                                       int minSize);
    void getSegmentCollidingClosestPoint(C3DVector& from, C3DVector& to, int index, C3DVector& point);
    bool isSegmentCollidingEntity(C3DVector& from, C3DVector& to, Entity* entity);
    bool isTriangleCollidingEntity(C3DVector& a, C3DVector& b, C3DVector& c, Entity* entity);
    int GetEnemyTypeStartPos(int type);  // -1 when the type has no actors in this level
    int GetEnemyTypeEndPos(int type);    // one past the last; -1 as above
    NPC* SpawnAINPC(int waypoint, int type);  // null when the type's pool run has no free actor
    NPC* SpawnMPNPC(int type, int waypoint);
    void RequestSpawnAI(int player, int faction, int kind);
    void SwitchControl(MCActor* actor, bool placePrevious);
    void FindMCActor();
    void SetCountdownTimer(int time, int scriptSlot);
    void UpdateCountdownTimer();
    void ChangeFrequency(int target, int time);
    void UpdateChangeFrequency();
    void UpdateDamageEffect();
    void CleanDuplicateGeom();
    unsigned char m_grenadeWarning = 0;  // bit 0 this frame, bit 1 the previous frame
    int m_countdownTime = 0;           // msec
    int m_countdownScript = -1;        // trigger-script slot, -1 none; timeline m_scriptStates[0]
    C3DVector m_hitPoint;              // last collision query's hit point
    int m_hitFace = -1;                // 0..5, -1 none
    struct FrequencyChange {
        int timeLeft;                  // msec
        int target;
        float rate;                    // frequency units per msec
        bool active;
    };
    FrequencyChange m_frequencyChange = {};

    // ---- checkpoints (levels/Main_Checkpoints.cpp) ----
    void SaveCheckpointToBuffer(CheckPointData const& data, CSaveBuffer& buffer, bool showMessage);
    int LoadCheckpointFromBuffer(CheckPointData& data, CSaveBuffer& buffer);  // 1 done, 0 empty, -1 bad
    int LoadEntityFromBuffer(CSaveBuffer& buffer, int index);
    // The level-start snapshot when play begins (single player): snapshot into
    // m_levelStartSave, then the continued checkpoint or that snapshot restored.
    void TakeLevelStartSnapshot();
    int RefuseCheckpoint(CheckPointData& data, CSaveBuffer& buffer, char const* what);  // -1
    void DropEntityAfterSnapshot(int slot);
    // Game-wide values the level scripts set and the checkpoints keep.
    int m_checkpointGameValue = 0;     // kept as saved; its users live outside the game core
    bool m_grenadiersEnabled = true;   // soldiers may throw grenades
    int m_groundEnvironment = 0;       // footsteps: 0 desert, 1 ground, 2 pavement, 3 water, 4 wood
    bool m_lensFlareEnabled = false;

    // ---- view and movement controls (levels/Main_ViewControls.cpp) ----
    void UpdateMCMoveInput(int layout);
    void UpdateMoveJoystick();
    void UpdateMCViewInput(int layout);
    void UpdateAutoLeveling();
    void UpdateMCTankInput(int layout);
    void UpdateMoveJoystickTank();
    void UpdateMCViewInputDash();
    void UpdateMCViewInputTypeB();
    void UpdatePointAndAim();
    void UpdateCameraYaw(bool);
    void UpdateCameraPitch();
    void LimitCameraYaw(float yaw);
    void SimulateMCJoystickMove();
    void UpdateMCJeepInput(int layout);
    // The drag turn of layouts 0 and 2: delta x k / areaSize, k from the drag length and the
    // sensitivity (gain and base: 70, 80 for the yaw; 80, 100 for the pitch).
    static float LevelPitch(float pitch, int gameMs);  // one auto-levelling step towards 0
    static float DragTurn(float delta, float sensitivity, float gain, float base, float areaSize);
    // The dash button's view turn for a finger at (fx, fy) on the area (x, y, w, h); true when
    // it turns.
    static bool DashOffsets(int x, int y, int w, int h, int fx, int fy, bool leftHanded, int unscaledTime,
                            float sensitivity, float& yaw, float& pitch);
    unsigned char m_lookFlags = 0;     // 1 yaw up, 2 yaw down, 4 pitch down, 8 pitch up
    int m_lookActiveTime = 0;          // unscaled msec
    int m_moveActiveTime = 0;          // msec of game time
    int m_autoLevelTime = 0;           // unscaled msec

    // ---- HUD controls, touches, strips, pause menu and painter (gui/Main_HUD.cpp) ----
    void UpdateIGNormal(bool);
    void InitIGNormal();
    void EnableTouchAreaAndGraph(int area, int graph, int a, int b, bool on);
    void EnableControlsTouches(bool on);
    void SetDashIcon(bool a, bool b);
    int GetIGNormalGraphIdFromTouchId(int area);
    void UpdateIGSelection();
    void ClearDashPress();
    bool CheckDashAreaPressedAfterClear();
    void UpdateMeleeInterface();
    bool UpdateWeaponScroll(int area);
    void ResetWeaponScroll();
    void UpdateSniperMovement(int area);
    void InitIGMenu();
    void UpdateIGMenu();
    void PaintIGNormal();
    void PaintIGCinematic();
    void PaintMPStatistics(bool final);
    void PaintEnemyName();
    void PaintMeleeInterface();
    void PaintDamageArrow();
    void PaintCountdownTimer();
    void PaintLossLagStatus();
    void PaintIGMenu();
    void PaintWeaponPanel();
    int m_controlsFlags = 0;           // script control bits: 0x1 look off, 0x2 move off, 0x4 fire off, ...
    unsigned char m_levelEnded = 0;
    int m_dashTouchSlot = -1;
    int m_dashIconGraph = -1;          // 49..53, -1 none
    int m_grenadeWarningTimer = 0;     // msec
    int m_weaponScrollOffset = 0;      // pixels
    int m_weaponScrollAnchor = -1;     // pixels, -1 not held
    unsigned char m_weaponButtonPressed = 0;
    unsigned char m_hudHidden = 0;
    // ---- objective markers (gui/Objective.cpp) ----
    unsigned char m_objectiveMarkersHidden = 0;  // developer switch: no 3D objective markers
    // ----
    float m_grenadeDirection = 0.0f;   // degrees 0..360
    unsigned short m_deathString[256] = {};
    int m_shownActionId = -1;          // action id whose button the HUD shows, -1 none

    // ---- loading, death screen, HUD indicators, tutorial and level end (gui/Main_MissionFlow.cpp) ----
    void UpdateIGLoading();
    void UpdateIGCinematic();
    void UpdateIGDead();
    int UpdateLobbyConnectionStatus();  // 1 while the connection is fine, 0 after leaving online play
    void InitDamageArrow(float x, float y, int frame);
    void UpdateDamageArrow();
    void SetTopLeftMessage(int ms);
    void UpdateTopLeftMessage();
    bool HasTopLeftMessage();
    void ResetTopLeftMessage();
    void UpdateUpperMessages();
    void ResetUpperMessages();
    void UpdateObjectiveArrow();
    void PaintUpperMessages();
    int TotalAchievementsCompleted() const;
    void UpdateAchievementValue(int id, int value);
    bool IsAchievementFailed(int id) const;
    int GetAchievementValue(int id) const;
    void SetAchievementFailed(int id);
    void ResetAchievement(int id);
    void ResetAchievementsCounter();
    void InitAchievements();
    void UpdateNuveloAchievements() const;
    void InitTutorial();
    int AddTutorialAction(int directions, int script, float referenceAngle, float threshold);
    void RemoveTutorialAction(int slot);
    void UpdateTutorial();
    void UpdateTutorialAction(int slot);
    void SaveTutorialState(BufferStream* out);
    bool LoadTutorialState(BufferStream* in);  // false: record refused, nothing changed
    void ResetStatistics();
    void AddKillInStatistics(int counter);
    void AddLevelTime(int ms);
    void InitStatistics();
    void ComputeEndLevelScores();
    void UpdateStatistics();
    void UpdateEndScreen();
    void UpdateNewUnlock();
    void UpdateCongratulations();
    static const int k_achievement_completed_value[SaveFileFormat::kAchievements];
    static const int k_achievement_nu_velo_index[SaveFileFormat::kAchievements];
    static const int m_vendry_map[32];
    static const int kTutorialTasks = 4;
    static const int STATS_SCORE[6];
    static int m_newCampaign;          // campaign 1..4 newly unlocked, 0 none
    unsigned char m_deathRestartPending = 0;
    int m_damageArrowTime = -1;        // msec; shown while >= 0
    int m_damageArrowFrame = 0;        // 274 or 275
    float m_damageArrowX = 0.0f, m_damageArrowY = 0.0f;
    int m_topLeftMessageTime = 0;      // msec
    unsigned short m_topLeftMessage[128] = {};
    int m_upperMessageId[3] = {-1, -1, -1};  // text id, -100 literal, -1 empty
    unsigned short m_upperMessageText[3][256] = {};
    int m_upperMessageBlink[3] = {};   // msec
    float m_objectiveArrowHeading = 0.0f;  // degrees
    unsigned char m_objectiveArrowSnap = 0;
    struct TutorialTask {
        int free = 1;                  // 1 free, 0 in use
        int wanted = 0;                // direction bits
        int done = 0;                  // direction bits
        int script = -1;               // trigger-script slot
        float referenceAngle = 0.0f;   // degrees
        float threshold = 0.0f;        // degrees
    };
    TutorialTask m_tutorialTasks[kTutorialTasks];
    int m_tutorialTaskCount = 0;
    int m_tutorialScript = -1;
    ScriptState* m_tutorialScriptState = nullptr;
    int m_levelStats[6] = {};
    int m_levelScore = 0;
    int m_statsRow = 0;
    int m_statsCount = 0;
    int m_statsPage = 0;
    int m_newBonusWeapon = 0;
    int m_unlockFirstFinish = 0;

    // ---- options, info, confirmation, tuning, sound and music pages (menus/Main_Options.cpp) ----
    void InitMMOptions();
    void UpdateMMOptions();
    void PaintMMOptions();
    void InitGameSettingsMenu();
    void UpdateGameSettingsMenu();
    void PaintGameSettingsMenu();
    void InitVisualsMenu();
    void UpdateVisualsMenu();
    void PaintVisualsMenu();
    // The black screen of a front-end page, or the frozen game with its HUD dimmed beneath a
    // page opened over it; true over the game.
    bool PaintPageBackground();
    void UpdateAboutDrag(int area, int lastArea, int firstArea);
    void PaintTrophiesMenuEntry(int page, int xOffset, float alpha);
    int GetAchievementPictureID(int achievement);
    void StartTwitter();
    // The reading pages (menus/Main_InfoPages.cpp): info, help, about, extras, achievements
    // and trophies.
    void InitMMInfo();
    void UpdateMMInfo();
    void PaintMMInfo();
    void InitHelpMenu();
    void UpdateHelpMenu();
    void PaintHelpMenu();
    void InitAboutMenu();
    void UpdateAboutMenu();
    void PaintAboutMenu();
    void InitMMExtras();
    void UpdateMMExtras();
    void PaintMMExtras();
    void InitAchievementsMenu();
    void UpdateAchievementsMenu();
    void PaintAchievementsMenu();
    void InitTrophiesMenu();
    void UpdateTrophiesMenu();
    void PaintTrophiesMenu();
    int m_creditsHeight = 0;           // px, the about page's credits one below the other
    void InitStatusMenu();
    void UpdateStatusMenu();
    void PaintStatusMenu();
    void QuitMP2MM();
    void RestartLevel();
    void ReloadLastCheckpoint();
    void InitFogOption(int option);
    void SetFogOption(int option, int value);
    void InitAutoAimOption(int option);
    void SetAutoAimOption(int option, int offset, int width);
    void InitBloomOption(int option);
    void SetBloomOption(int option, int value);
    // ---- the developer tuning pages (menus/Main_TuningPages.cpp): fog, auto-aim, bloom ----
    void InitFogEditMenu();
    void UpdateFogEditMenu();
    void PaintFogEditMenu();
    void InitAutoAimEditMenu();
    void UpdateAutoAimEditMenu();
    void PaintAutoAimEditMenu();
    void InitBloomEditMenu();
    void UpdateBloomEditMenu();
    void PaintBloomEditMenu();
    // ---- the join wait of the status page (menus/Main_Status.cpp) ----
    int m_joinMarker = 0;       // -1000: connected, the player settings still to send; 2500 sent
    int m_onlineWaitState = 0;  // the match pages' wait for the host (0 none)
    void InitSoundMenu();
    void UpdateSoundMenu();
    void PaintSoundMenu();
    void SetSoundOptionFromVolume(int item);
    void SetVolumeFromSoundOption(int item, int percent);
    void Mp3Menu_Init();
    void Mp3Menu_Update();
    void Mp3Menu_Paint();
    void Mp3Menu_ProcessTouch_win32(int entryIndex);
    void Mp3Menu_UpdateListDrag();
    void Mp3Menu_ResetList();
    void Mp3Menu_ResetScrollStrX();
    void Mp3Menu_UpdateScrollStrX(int row, int textWidth, GLTrect& box, int flags);
    void Mp3Menu_UpdateScrollStrTimer(int rows);
    void Mp3Menu_IGInterfaceEnable(bool on);
    void MP3Menu_IGInterfaceUpdateSelection();
    void Mp3Menu_IGInterfacePaint();
    void Mp3Menu_IGInterfaceUpdate();
    void Mp3Menu_IGInterfaceProcessTouch_win32(long long releasedMask);
    int MP3Menu_IGInterfaceGetGraphIdFromTouchId(int area);
    int m_activeSlider = -1;           // touch area of the dragged knob, -1 none
    int m_sliderRefX = 0;
    int m_trackCount = 0;              // no track source exists: stays 0
    int m_trackScrollY = 0;            // pixels
    int m_trackScrollTarget = 0;
    int m_trackScrollSpeed = 0;        // pixels per frame, at most 40 either way
    int m_trackListTop = 0;
    int m_trackRowPitch = 0;
    int m_titleScrollX[10] = {};
    int m_titleScrollPause[10] = {};   // frames
    unsigned char m_trackDragged = 0;
    unsigned char m_musicControlsOpen = 0;
    int m_musicControlTouched = -1;
    int m_musicControlPrevTouched = -1;

    // ---- the multiplayer pages (menus/Main_MP*.cpp) ----
    // Entry, transport choice and local-game pages (screens 21, 22, 23).
    void InitMPMenu();
    void UpdateMPMenu();
    void PaintMPMenu(bool animatedBackground);
    void InitMPSettingsMenu();
    // The pages pushed over the main menu by state 10 when a match ends.
    void RebuildMultiplayerMenus();
    // Server list (19) and server information (25).
    void InitMPServerListMenu();
    void UpdateMPServerListMenu();
    void PaintMPServerListMenu();
    int GetTouchArea_ServerList(GLTvec3D* point);
    int CheckActions_ServerList(int mask, int slot);
    int GetFirstTouchArea_ServerList(int mask);
    bool UpdateDrag_ServerList(int listArea, int clipItem, int firstArea);
    int ServerListRowCount(bool shownOnly);
    void InitMPServerInfoMenu();
    void UpdateMPServerInfoMenu();
    // Map choice (48), create match (24), faction (26, 27), skin (49).
    void InitMapSelectMenu();
    void UpdateMapSelectMenu();
    void PaintMapSelectMenu();
    void PaintMapSelectMenuEntry(int entry, int xOffset);
    void InitMPCreateMenu();
    void UpdateMPCreateMenu();
    void PaintMPCreateMenu();
    void InitMPChooseFactionMenu();
    void UpdateMPChooseFactionMenu();
    void PaintMPChooseFactionMenu();
    void InitSkinSelectMenu();
    void UpdateSkinSelectMenu();
    void PaintSkinSelectMenu();
    // End of match (32, over the HUD).
    void InitMPEndMenu();
    void UpdateMPEndMenu();
    void PaintMPEndMenu();
    bool IsMPMatchWon();
    int m_onlineDelay = -1;                 // frames before the online check, -1 none pending
    unsigned char m_bluetoothHintPending = 1;
    int m_refreshDelay = 0;                 // msec before the server list's refresh works again
    int m_listRowHeight = 40;               // px
    int m_listColumnX[6] = {};              // name, type, map, players, row frame, join button
    int m_lobbyReadySent = 0;
    int m_onlineRequestTime = 0;            // msec clock of the last online join or create

private:
    int m_buffersOffset;
    int m_buffersFree;
    static int s_deviceType;
};

Main* GetGame();
// The overlay's two requests to the game (menus/Main_Bridges.cpp), through its hook table.
void autoStartGame(int type, char const* friendName);
void enterLeaderBoard();
// The HUD painter's text buffer for formatted counts (256 UTF-16 units).
extern unsigned short g_stringBuffer[256];
// Fills the event loop's routes to the social overlay and the promotion catalogue
// (Main_Platform.cpp); the game object does it at Init.
void LinkEventLoop();
TextureMgr* GetTextureMgr();
// The raw accelerometer axes (g_accelX/Y/Z) in the game's axes for a screen orientation.
void GetAccelerometerMove(int orientation, float& x, float& y, float& z);
SceneMgr* GetSceneMgr();
