// Level loading.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/C3DMatrix44.h"
#include "engine/C3DMeshBatch.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjCameraAnim3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/Lib.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/KeldaFile.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/LevelEndSprites.h"
#include "game/gui/Menu.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "game/sound/cSoundMngSDL.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {
// Loads a level as a numbered sequence of steps, one LoadLevel call per turn, and returns true
// once the last step succeeds. The scene comes first, then definitions and entities, then models,
// animations, textures and the render list, since later steps use what earlier ones made. A long
// step returns without advancing m_loadStep and keeps its progress in m_loadPart, m_loadNext or
// m_sceneLoadStream, which DropLoadParts resets. Data the level cannot do without goes through
// AbandonLevelLoad, which unloads everything and returns to the menus.
const char kSceneArchive[] = "l";
const char kEmptyArchive[] = "a";
const char kTexturesArchive[] = "game_textures";
// Archive bytes of sounds decoded in one loading step (a 4-bit voice decodes about 100 k samples).
const int kSoundBytesPerStep = 40 * 1024;
// Sound decoding shares these turns with the steps' own work, so the range may overlap numbered
// cases such as 5. Steps 3 and 4 have to stay below it, because they mark what is decoded.
const int kSoundStepFirst = 5, kSoundStepLast = 14;
const char kCamerasArchive[] = "cameras";
const char kModelsArchive[] = "models";
const char kModelAnimsArchive[] = "modelsanims";
const char kObjectAnimsArchive[] = "objanims";

// The work of one loading turn in the steps spread over several (the scene, the scene
// objects' animations, the render list), each in its own measure: stream bytes, geometry
// bytes, vertices and indices. Sized so that no turn is a hitch on the loading page.
// About 6 M instructions a turn (the animation's first turn also reads its two archives).
const int kSceneWorkPerTurn = 80 * 1024;
const int kAnimWorkPerTurn = 600 * 1024;
const int kRenderListWorkPerTurn = 200 * 1024;
const int kRenderSortWorkPerTurn = 400 * 1024;  // places in the render lists stepped over
const int kGridWorkPerTurn = 48 * 1024;  // faces and face-cell entries of the ground's grids

const int kTextureStepFirst = 31;
const int kTextureStepLast = 544;
const int kLastStep = 557;
const int kDeathHintText = 1429;
const int kLevelUnreadableText = 1900;
const int kEffectSlots = 32;
const int kObjectiveObjects = 10;
const int kSortedPassObject = 47;
const int kObjectiveArrowObject = 27;

// Inclusive voice-sound range of a campaign level; false for the maps and unknown ids.
bool VoiceRange(int level, int& first, int& last) {
    // Rows hold level, first id and last id, both ends included. Levels 6 and 7 share a range, as
    // do 11 and 12. For an unlisted level the two outputs are left untouched, so the caller must
    // look at the result first.
    static const int kRanges[][3] = {
        {1, 213, 334},  {2, 807, 894},  {3, 895, 944},  {4, 945, 995},   {5, 996, 1071},  {6, 1072, 1155},
        {7, 1072, 1155}, {8, 635, 738}, {9, 739, 806},  {10, 335, 379},  {11, 380, 513},  {12, 380, 513},
        {13, 514, 634},
    };
    for (auto const& r : kRanges) {
        if (r[0] == level) {
            first = r[1];
            last = r[2];
            return true;
        }
    }
    return false;
}

// The second sound set: one for the Japanese campaign levels, one for the others.
bool SecondSoundRange(int level, int& first, int& last) {
    if (level == 1 || level == 10 || level == 13) {
        first = 1301;
        last = 1341;
        return true;
    }
    if ((level >= 2 && level <= 9) || level == 11 || level == 12) {
        first = 1259;
        last = 1300;
        return true;
    }
    return false;
}

// The effect model of a scene-object index, its resource id negated so it is never taken for
// a placed object.
SceneObject* RequestEffectObject(SceneMgr* scene, int index) {
    if (scene == nullptr) return nullptr;
    SceneObject* o = scene->RequestObjectIdx(index);
    if (o == nullptr) return nullptr;
    int resId = index;
    // The mapping exists from the end of the scene load until the last step of LoadLevel, which
    // frees it. If index 47 maps to resource 12, the object gets -12; without a mapping it gets
    // -47.
    if (scene->m_objIdxToResId != nullptr && index >= 0 && index < SceneMgr::kSceneModels) {
        resId = scene->m_objIdxToResId[index];
    }
    o->m_rawModelId = -resId;
    return o;
}

// Effect objects draw at the shared position with their own transform.
void PlaceEffectObject(SceneObject* o) {
    if (o == nullptr) return;
    if (o->m_anim != nullptr) {
        o->m_anim->m_ownTransform = true;
        // The address of the shared position is stored, not its value, so a later change to m_sPos
        // reaches all objects set up this way.
        o->m_anim->m_pAnimPos = SceneObject::m_sPos;
    }
}

// Per-pivot world matrices and their valid bytes for an object the render list draws
// animated. The arrays also cover every mesh, as the render list indexes them by mesh.
void GivePivotBuffers(SceneObject* o) {
    if (o == nullptr || o->m_anim == nullptr || o->m_anim->m_pRenderObject == nullptr) return;
    C3DRenderObject* ro = o->m_anim->m_pRenderObject;
    // With 3 pivots and 5 meshes both arrays get 5 entries, and an object with neither still gets
    // one.
    int n = std::max(1, std::max(ro->m_numPivots, ro->m_numMeshes));
    delete[] o->m_meshMatrices;
    delete[] o->m_meshMatrixValid;
    o->m_meshMatrices = new C3DMatrix44[n];
    // The parentheses zero the bytes, so no matrix counts as valid until something marks it. The
    // matrices need no such start, as the bytes guard them.
    o->m_meshMatrixValid = new unsigned char[n]();
}

void CleanModels(GLObjModelMgr* models) {
    if (models != nullptr) models->CleanDuplicateGeom();
}

// A turn's work scaled by `percent`, at least 1, at most all of it.
int TurnWork(int work, int percent) {
    // The product is formed in 64 bits because work times percent can exceed an int. For 81920 at
    // 50 percent the result is 40960, and a percent of 0 counts as 1 and gives 819. A percent
    // above 100 enlarges the share, with INT_MAX as the limit.
    long long const scaled = static_cast<long long>(work) * std::max(1, percent) / 100;
    return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(1, scaled)));
}
}  // namespace

bool Main::LoadLevel(int levelId) {
    ++m_loadTurn;
    int step = m_loadStep;
    bool result = false;
    // Work of a spread step that the counter has left (set from outside) is dropped: a step
    // always starts from its beginning.
    if (step != m_loadHeldStep) DropLoadParts();
    m_loadHeldStep = step;
    if (step >= kTextureStepFirst && step <= kTextureStepLast) {
        int done = m_textureMgr != nullptr ? m_textureMgr->LoadTextures(1) : 1;
        // When the texture manager reports that it is done, the counter jumps to 544 and the
        // increment moves it to 545. Otherwise one step passes per call, so this range makes at
        // most 514 calls.
        if (done == 1) m_loadStep = kTextureStepLast;
        ++m_loadStep;
        return false;
    }
    // The sounds steps 3 and 4 marked are decoded a share a turn from step 5 on (all at once
    // they would be a hitch of their own); the last sound step stays until none is left.
    if (step >= kSoundStepFirst && step <= kSoundStepLast && m_soundMgr != nullptr) {
        // Runs before the step's own case. Steps 5 to 13 go on even while sounds remain, and step
        // 14 alone waits for the rest.
        bool const more = m_soundMgr->LoadNextNeededSounds(m_soundMgr->m_lib, kSoundBytesPerStep);
        if (more && step == kSoundStepLast) return false;
    }
    switch (step) {
        case 0:
            // A level still loaded (a restart) is freed a share a turn.
            m_leaveShare = UnloadLevelDataShare(m_leaveShare);
            // A value of 0 or more is the share to continue with next turn; a negative one means
            // the unloading is finished. The member then returns to 0, so the next level's
            // unloading starts from the first share.
            if (m_leaveShare >= 0) return false;
            m_leaveShare = 0;
            SetDeathHint(kDeathHintText);
            if (m_soundMgr != nullptr) {
                m_soundMgr->m_pendingVoice = -1;
                m_soundMgr->m_introVoicePending = 1;
            }
            UnloadUnusedLevelSounds(-1);
            m_pathManager = new PathManager();
            m_sceneObjectsLoaded = false;
            break;
        case 3:
        case 4: {
            // The initial values describe an empty range. Marking loads nothing by itself here;
            // the sound steps that follow do the decoding.
            int first = 0, last = -1;
            bool any = step == 3 ? VoiceRange(levelId, first, last) : SecondSoundRange(levelId, first, last);
            for (int id = first; any && m_soundMgr != nullptr && id <= last; ++id) {
                m_soundMgr->MarkSoundForLoading(id, true, true, 0);
            }
            if (step == 3) MarkLevelScriptSounds(levelId);
            break;
        }
        case 5:
            if (m_lib != nullptr && m_lib->Open(kEmptyArchive) != 0) m_lib->Close();
            break;
        case 15:
            if (!LoadSceneMgrPart(levelId, TurnWork(kSceneWorkPerTurn, m_loadWorkPercent))) return false;  // the step goes on next turn
            // LoadSceneMgrPart also returns true when it fails, so the scene pointer has to be
            // tested before the effects are requested from it.
            if (m_sceneMgr == nullptr) return AbandonLevelLoad("no scene");
            LoadLevelEffects();
            break;
        case 16: {
            // The ground's grids, after its patches and over as many turns as their faces take.
            if (m_sceneMgr == nullptr || m_sceneMgr->m_terrain == nullptr) return AbandonLevelLoad("no scene");
            // A negative result is a failure, 0 means faces remain for another turn, and a
            // positive one means the grids are complete. Leaving the step before that would let
            // later steps run on a ground without finished grids.
            int const built = m_sceneMgr->m_terrain->BuildGridsPart(TurnWork(kGridWorkPerTurn, m_loadWorkPercent));
            if (built < 0) return AbandonLevelLoad("no scene");
            if (built == 0) return false;  // the step goes on next turn
            break;
        }
        case 18:
            LoadDefinitions();
            // Checked before InitDefinitions and well before step 20, because SetEntitiesTextures
            // depends on at least 17 definitions being present.
            if (!DefinitionsReadable()) return AbandonLevelLoad("the actor definitions cannot be read");
            InitDefinitions();
            break;
        case 20:
            SetEntitiesTextures();
            LoadLevelEntities(levelId);
            break;
        case 21:
            // The entities read, set up in turns of their own: the first half of the records
            // here, the rest in the next step's turn.
            BeginLevelEntities();
            MakeFileEntities(m_fileEntityCount / 2);
            break;
        case 22:
            FinishLevelEntities();
            if (m_levelSettings == nullptr) return AbandonLevelLoad("no level settings");
            // The path manager reads the level file and the finished entity table, so this must
            // come after the entities are made and before FreeDefinitionFile, which frees the
            // level file as well as the definitions.
            if (m_pathManager != nullptr) m_pathManager->Init(m_levelFile, m_entities);
            FreeDefinitionFile();
            break;
        case 23:
            if (m_effectsMgr != nullptr) m_effectsMgr->LoadEffects();
            // The models are loaded before step 27 because the animation managers receive the
            // model managers as an argument when they load.
            LoadModels();
            break;
        case 24:
            if (m_effectObjectMgr != nullptr) m_effectObjectMgr->Init();
            if (m_sceneMgr != nullptr) m_sceneMgr->LoadObjects();
            break;
        case 27:
            if (!LoadAnimationsPart(TurnWork(kAnimWorkPerTurn, m_loadWorkPercent))) return false;
            if (m_effectObjectMgr != nullptr) m_effectObjectMgr->Load();
            break;
        case 30:
            // Dropping unneeded ids must come before the texture steps from 31 on, which would
            // otherwise load them.
            UnrequestUnusedActorTextures();
            if (m_textureMgr != nullptr) m_textureMgr->UnrequestTextureId(1);
            // The archive is left open on purpose: the texture steps read from it one turn after
            // another, and step 545 closes it. No step in between may open another archive through
            // m_lib.
            if (m_lib != nullptr && m_lib->Open(kTexturesArchive) != 0 && m_textureMgr != nullptr) {
                m_textureMgr->SetArchive(m_lib);
            }
            break;
        case 545: {
            // The render list is built over as many turns as its work takes.
            if (m_loadPart == 0) {
                // The texture manager lets go of the archive before it is closed, so it is not
                // left pointing at a closed one.
                if (m_textureMgr != nullptr) m_textureMgr->SetArchive(nullptr);
                if (m_lib != nullptr) m_lib->Close();
                if (m_textureMgr != nullptr) m_textureMgr->FillIndexBuffer();
                AutoDetectShadersFromTextures();
                if (m_sceneMgr != nullptr) m_sceneMgr->InitSkyBox();
                delete m_renderList;
                m_renderList = new SceneRenderList();
                if (m_sceneMgr != nullptr) {
                    m_renderList->BeginInit(m_sceneMgr->m_terrain, m_sceneMgr->m_objects, m_sceneMgr->m_numObjects);
                } else {
                    m_renderList->BeginInit(nullptr, nullptr, 0);
                }
                m_loadPart = 1;
            }
            // In this step m_loadPart is 0 before the setup, 1 while the list is being filled and
            // 2 while it is being sorted. The setup must run once, because repeating it would
            // delete the partly built list.
            if (m_loadPart == 1) {
                int work = TurnWork(kRenderListWorkPerTurn, m_loadWorkPercent);
                if (!m_renderList->ContinueInit(work)) return false;
                m_renderList->BeginSort();
                m_loadPart = 2;  // the lists' first sort takes turns of its own
                return false;
            }
            if (!m_renderList->ContinueSort(TurnWork(kRenderSortWorkPerTurn, m_loadWorkPercent))) return false;
            m_loadPart = 0;
            // Waits until this late step because the buffers are sized from the render objects'
            // pivot and mesh counts, and objects without a render object are skipped.
            for (SceneObject* o : m_objectiveMarkerObjects) GivePivotBuffers(o);
            if (m_sceneMgr != nullptr) {
                // The cleanup of duplicate geometry follows the building of the render list, which
                // has finished both its filling and its sorting by now.
                CleanModels(m_sceneMgr->m_modelMgr);
                CleanModels(m_sceneMgr->m_lodModelMgr);
            }
            break;
        }
        case 549:
            LoadCameras();
            // The actors' draw batch's arrays, made here rather than in the first frame of play.
            C3DMeshBatch::Prepare();
            break;
        case 550:
            delete m_messageSystem;
            m_messageSystem = new CMessageSystem();
            m_messageSystem->m_game = this;
            break;
        case 552:
            if (m_sceneMgr != nullptr) {
                m_sceneMgr->BuildVisibilityTable();
                m_sceneMgr->LinkToAnimationTriggers();
            }
            break;
        case 553:
            LoadControls();
            SetupLevel();
            break;
        case 555:
            CleanModels(m_modelMgr);
            PreloadLevelEndSprites(*this);
            if (m_multiplayerMode == 2 && m_networkGame != nullptr) m_networkGame->m_syncRequested = true;
            break;
        case kLastStep:
            if (m_sceneMgr != nullptr) {
                // The effect objects have been requested by now, so the index mapping is no longer
                // needed. Clearing the pointer makes RequestEffectObject fall back to the plain
                // index if it is called during play.
                delete[] m_sceneMgr->m_objIdxToResId;
                m_sceneMgr->m_objIdxToResId = nullptr;
            }
            Muzzle::InitMuzzlesList();
            if (m_sceneMgr != nullptr) m_sceneMgr->ResetAnims();
            result = true;
            if (m_networkGame != nullptr && (m_networkGame->m_isHost || m_networkGame->m_connected)) {
                // This step returns without advancing the counter. If the multiplayer setup
                // answers false, the next call with the same counter runs the step again, so what
                // it does has to bear repeating.
                result = InitLevelMultiplayer();
            }
            return result;
        // Numbers without a case, such as 1, 2 or 19, simply use up a turn. Those from 6 to 14
        // still decode a share of the sounds above.
        default:
            break;
    }
    ++m_loadStep;
    return result;
}

void Main::SetDeathHint(int textId) {
    uint16_t const* hint = GetString(textId);
    int n = 0;
    // One element is held back for the terminating zero. An array of 4 would take 3 characters and
    // cut the rest, and a missing text gives an empty string.
    int const room = static_cast<int>(sizeof(m_deathString) / sizeof(m_deathString[0])) - 1;
    for (; hint != nullptr && hint[n] != 0 && n < room; ++n) m_deathString[n] = hint[n];
    m_deathString[n] = 0;
}

// The player is told over the menus; the save is left as it was.
bool Main::AbandonLevelLoad(char const* why) {
    std::fprintf(stderr, "LoadLevel: level %d not loaded (%s); back to the menus\n", m_levelId, why);
    // The failure may come while an archive is open or a step is half done, so both are released
    // before the level data is unloaded. The false returned here is passed on by LoadLevel, so the
    // caller does not take the level as ready.
    if (m_lib != nullptr) m_lib->Close();
    DropLoadParts();
    UnloadLevelData();
    if (m_menu != nullptr) m_menu->SetPopup(kLevelUnreadableText);
    setState(GS_MENUS_LOADING);
    return false;
}

void Main::FreeDefinitionFile() {
    if (m_definitionsFile != nullptr && m_definitionsFile->m_groups != nullptr) {
        // The groups are deleted by hand, then the pointer and the count are cleared so that the
        // file's own deletion finds none left. Null files are accepted, so this can run after a
        // partial load.
        for (int i = 0; i < m_definitionsFile->m_groupCount; ++i) delete m_definitionsFile->m_groups[i];
        delete[] m_definitionsFile->m_groups;
        m_definitionsFile->m_groups = nullptr;
        m_definitionsFile->m_groupCount = 0;
    }
    delete m_definitionsFile;
    m_definitionsFile = nullptr;
    delete m_levelFile;
    m_levelFile = nullptr;
}

void Main::UnrequestUnusedActorTextures() {
    if (m_textureMgr == nullptr || m_defaultActorTextures == nullptr || m_levelActorTextures == nullptr) return;
    int n = m_actorDefinitionCount;
    for (int i = 0; i < 2 * n; ++i) {
        int def = m_defaultActorTextures[i];
        // An equal entry means the level did not replace this texture. On level 2, definition 0
        // changes from 100 to 110 and no other level entry uses 100, so it is dropped. Definition
        // 1 changes from 102 to 112, but definition 3 still uses 102, so that one stays.
        if (m_levelActorTextures[i] == def) continue;
        bool usedElsewhere = false;
        for (int e = 0; e < n && !usedElsewhere; ++e) usedElsewhere = e != i && m_levelActorTextures[e] == def;
        if (!usedElsewhere) m_textureMgr->UnrequestTextureId(def);
    }
}

// These groups overlap: level 1 is also a Japanese level, and 14 belongs to both the last Japanese
// and the Japanese multiplayer group. Code that picks one group by a chain of tests, as
// SetEntitiesTextures does, depends on the order of the tests.
bool Main::IsPrologueLevel(int level) { return level == 1; }
bool Main::IsSicilyLevel(int level) { return level >= 2 && level <= 4; }
bool Main::IsEuropeLevel(int level) { return level == 5 || level == 6 || level == 11 || level == 12; }
bool Main::IsAfricaLevel(int level) { return level == 8 || level == 9; }
bool Main::IsJpLevel(int level) { return level == 1 || level == 10 || level == 13 || level == 14; }
bool Main::IsLastJpLevel(int level) { return level == 10 || level == 13 || level == 14; }
bool Main::IsJpMPLevel(int level) { return level == 14; }
bool Main::IsAfricaMPLevel(int level) { return level == 18; }

// Does the whole scene load in one call. The loop also ends on failure, since LoadSceneMgrPart
// returns true then as well, so callers must look at m_sceneMgr.
void Main::LoadSceneMgr(int levelId) {
    DropLoadParts();
    while (!LoadSceneMgrPart(levelId, INT_MAX)) {
    }
}

// The scene, animation and render list steps all use the same two counters, so these have to be
// zero when a step begins. A leftover 1 would make the next step skip its opening work.
void Main::DropLoadParts() {
    delete m_sceneLoadStream;
    m_sceneLoadStream = nullptr;
    m_loadPart = 0;
    m_loadNext = 0;
}

// True means the step is over, whether it succeeded or not, and false asks for another turn. The
// first turn opens the archive and begins the load; later turns continue from the kept stream.
bool Main::LoadSceneMgrPart(int levelId, int work) {
    if (m_loadPart == 0) {
        m_loadPart = 1;
        if (m_lib == nullptr || m_lib->Open(kSceneArchive) == 0) {
            System::Println("Main::LoadSceneMgr: archive %s cannot be opened", kSceneArchive);
            DropLoadParts();
            return true;
        }
        int entry = m_lib->GetFileMappingId(levelId);
        // Entry 0 is treated as absent here, as negative ones are. The block and its size are both
        // fetched before Close, so the archive is not held open over the following turns.
        unsigned char* block = entry > 0 ? m_lib->GetData(entry, false) : nullptr;
        int const size = block != nullptr ? m_lib->GetSize(entry) : 0;
        m_lib->Close();
        if (block == nullptr) {
            System::Println("Main::LoadSceneMgr: archive %s has no scene for level %d", kSceneArchive, levelId);
            DropLoadParts();
            return true;
        }
        m_sceneLoadStream = new BufferStream(1, size, block, true);
        m_sceneMgr = new SceneMgr();
        // Set before BeginLoad so that the load leaves the ground's grids to step 16, which builds
        // them in turns of their own.
        m_sceneMgr->m_terrainGridsLater = true;
        m_sceneMgr->m_sceneGame = this;
        m_sceneMgr->m_sceneTextureMgr = m_textureMgr;
        if (m_sceneMgr->BeginLoad(*m_sceneLoadStream) != 0) {
            System::Println("Main::LoadSceneMgr: the scene of level %d is refused", levelId);
            delete m_sceneMgr;
            m_sceneMgr = nullptr;
            DropLoadParts();
            return true;
        }
    }
    if (m_sceneMgr == nullptr || m_sceneLoadStream == nullptr) {
        DropLoadParts();
        return true;
    }
    int const result = m_sceneMgr->ContinueLoad(*m_sceneLoadStream, work);
    if (result == 0) return false;
    // The stream and the counters are released for success and refusal alike, because the load
    // needs no further turn in either case.
    DropLoadParts();
    if (result < 0) {
        System::Println("Main::LoadSceneMgr: the scene of level %d is refused", levelId);
        delete m_sceneMgr;
        m_sceneMgr = nullptr;
        return true;
    }
    // Needs the completely loaded scene, and must be done before LoadLevelEffects, whose objects
    // take their resource ids from this mapping.
    m_sceneMgr->LoadObjectIdxToResIdMapping();
    return true;
}

void Main::LoadModels() {
    if (m_modelMgr != nullptr) m_modelMgr->LoadAll(kModelsArchive, true);
}

void Main::LoadAnimations() {
    DropLoadParts();
    while (!LoadAnimationsPart(INT_MAX)) {
    }
}

// The first turn reads both animation archives whatever the work limit is; the limit applies only
// to attaching animations to scene objects. Returns true when that is complete, or at once when
// there is no scene.
bool Main::LoadAnimationsPart(int work) {
    if (m_loadPart == 0) {
        if (m_animMgr != nullptr) m_animMgr->LoadAll(kModelAnimsArchive, m_modelMgr);
        if (m_sceneMgr != nullptr && m_sceneMgr->m_animMgr != nullptr) {
            m_sceneMgr->m_animMgr->LoadAll(kObjectAnimsArchive, m_sceneMgr->m_modelMgr);
        }
        m_loadPart = 1;
        m_loadNext = 0;
    }
    // m_loadNext carries the position among the objects from one turn to the next, so it is not
    // reset on the unfinished path.
    if (m_sceneMgr != nullptr && !m_sceneMgr->SetAnimsPart(m_loadNext, work)) return false;
    m_loadPart = 0;
    m_loadNext = 0;
    return true;
}

void Main::AutoDetectShadersFromTextures() {
    if (m_modelMgr != nullptr) m_modelMgr->AutoDetectShadersFromTextures();
    if (m_sceneMgr == nullptr) return;
    if (m_sceneMgr->m_modelMgr != nullptr) m_sceneMgr->m_modelMgr->AutoDetectShadersFromTextures();
    if (m_sceneMgr->m_lodModelMgr != nullptr) m_sceneMgr->m_lodModelMgr->AutoDetectShadersFromTextures();
}

void Main::LoadCameras() {
    UnloadCameras();
    // A separate Lib is used, so whatever m_lib has open is not disturbed.
    Lib cameras;
    if (cameras.Open(kCamerasArchive) == 0) return;
    int count = cameras.GetCount();
    m_cameraCount = count;
    m_cameras = new GLObjCameraAnim3D*[count > 0 ? count : 1]();
    // Entry 0 and the last entry are not loaded as cameras. With 10 entries, 1 to 8 are read and
    // slots 0 and 9 stay null. The slot equals the entry number, and a refused entry leaves a null
    // too, so users must check it.
    for (int i = 1; i <= count - 2; ++i) {
        unsigned char* block = cameras.GetData(i, true);
        if (block == nullptr) continue;
        GLObjCameraAnim3D* camera = new GLObjCameraAnim3D();
        if (camera->Load(reinterpret_cast<char*>(block), cameras.GetSize(i))) {
            m_cameras[i] = camera;
        } else {
            std::fprintf(stderr, "LoadCameras: entry %d of \"%s\" refused\n", i, kCamerasArchive);
            // The block is freed here only when Load refuses it. After a successful load it is
            // left alone, since it was handed to the camera.
            delete[] block;
            delete camera;
        }
    }
    cameras.Close();
}

void Main::UnloadCameras() {
    // The null test in the condition lets this run before any cameras were loaded, as happens when
    // LoadCameras calls it first.
    for (int i = 0; m_cameras != nullptr && i < m_cameraCount; ++i) delete m_cameras[i];
    delete[] m_cameras;
    m_cameras = nullptr;
    m_cameraCount = 0;
    for (bool& requested : m_requestedCameras) requested = false;
}

void Main::LoadLevelEffects() {
    SceneMgr* scene = m_sceneMgr;
    // The requests need the scene and its index mapping, so this follows the scene load in the
    // same step. Missing objects are stored as null, which PlaceEffectObject accepts.
    m_sortedPassObject = RequestEffectObject(scene, kSortedPassObject);
    PlaceEffectObject(m_sortedPassObject);
    for (int row = 0; row < kObjectiveObjects; ++row) {
        m_objectiveMarkerObjects[row] = RequestEffectObject(scene, Objective::OBJECTIVE_PARAMS[row][2]);
    }
    m_objectiveArrowObject = RequestEffectObject(scene, kObjectiveArrowObject);
    m_weaponObjects = new SceneObject*[kWeaponTypes]();
    for (int w = 0; w < kWeaponTypes; ++w) {
        int index = WeaponTypeValue(w, WCOL_MUZZLE_FLASH);
        // A negative table value means the weapon has no object of this kind. Its slot stays null
        // from the allocation, so users of the array must test it.
        if (index < 0) continue;
        m_weaponObjects[w] = RequestEffectObject(scene, index);
        PlaceEffectObject(m_weaponObjects[w]);
    }
    for (int b = 0; b < kWeaponBulletObjects; ++b) {
        m_projectileObjects[b] = RequestEffectObject(scene, WEAPON_BULLET_OBJECT[b][0]);
        PlaceEffectObject(m_projectileObjects[b]);
    }
    // Made here with its slots alone; LoadLevel calls its Init in step 24, after the models, and
    // its Load in step 27, after the animations.
    delete m_effectObjectMgr;
    m_effectObjectMgr = new EffectObjectMgr(kEffectSlots);
}

// The scene objects themselves belong to the scene manager; only the arrays go.
void Main::UnLoadLevelEffects() {
    for (SceneObject*& o : m_objectiveMarkerObjects) o = nullptr;
    delete[] m_weaponObjects;
    m_weaponObjects = nullptr;
    for (SceneObject*& o : m_projectileObjects) o = nullptr;
    m_objectiveArrowObject = nullptr;
    m_sortedPassObject = nullptr;
    // The effects manager outlives the level and is merely emptied, while the effect object
    // manager is made anew for each level and so is deleted.
    if (m_effectsMgr != nullptr) m_effectsMgr->CleanEffects();
    delete m_effectObjectMgr;
    m_effectObjectMgr = nullptr;
}

void Main::RequestCamera(int index) {
    // An index outside the array is ignored without a message, so callers may pass an unset
    // negative index.
    if (index >= 0 && index < kRequestedCameras) m_requestedCameras[index] = true;
}

void Main::ResetParticleSystems() {
    if (m_effectsMgr == nullptr) return;
    for (int id = 0; id < kParticleSystemIds; ++id) m_effectsMgr->StopParticleSystemById(id, true);
}
