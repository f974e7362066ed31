// The entity factory: actor definitions from "cdef" (with the difficulty and the actor
// texture tables), the level's entities from "clev", the player's actor and the pool of
// unspawned computer-controlled actors with their vehicle boxes.
//
// The entity table holds the level file's records (slot = record index), then the pool
// actors, then the collision boxes of the pool's tanks, half-tracks and jeeps, within the
// kSpareSlots after the records. Made at level load, freed by FreeLevelEntities.
#include <cstring>

#include "engine/Lib.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/BulletGenerator.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/GliderNPC.h"
#include "game/entities/HalfTruckNPC.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MC.h"
#include "game/entities/MCGlider.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/entities/PlaneNPC.h"
#include "game/entities/RewardEntity.h"
#include "game/entities/Seagull.h"
#include "game/entities/Soldier.h"
#include "game/entities/SoundTrigger.h"
#include "game/entities/StaticObject.h"
#include "game/entities/TankNPC.h"
#include "game/entities/TargetableObject.h"
#include "game/entities/WaterTransporterNPC.h"
#include "game/net/NetworkGame.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/TriggerShowHide.h"
#include "game/scripting/VisibilityBox.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {

// Loads a level's actors in stages that share members of Main. LoadDefinitions and InitDefinitions
// turn archive records into m_actorDefinitions, whose count then sizes and splits the tables of
// SetEntitiesTextures. LoadLevelEntities reads the level file, BeginLevelEntities allocates the
// entity table, and MakeFileEntities fills it in resumable portions. FinishLevelEntities makes the
// remaining records, builds the pool and hands control to the chosen player actor. The pool comes
// after the records because its sizes come from the level's settings record.
const char kDefinitionsArchive[] = "cdef";
const char kLevelArchive[] = "clev";
const int kDefinitionsEntry = 1;
const int kWaypointDisabledParam = 32;
const int kTextureDefinitions = 17;  // the texture tables name definitions 0..16

// Pool actor kinds by actor definition.
enum {
    // The values are indices into m_actorDefinitions, not template ids. An index missing here,
    // such as 10, is built as a Soldier by the default case of CreatePoolActor. D_TARGET lies just
    // past the definitions 0 to 16 that the fixed texture rows cover.
    D_TANK = 7, D_TANK2 = 8, D_HALFTRACK = 9, D_JEEP = 11, D_JEEP2 = 12, D_BOAT = 13, D_GLIDER = 14, D_PLANE = 15,
    D_GULL = 16, D_TARGET = 17,
};

// BuildNpcPool asks this twice, once to reserve slots and once to create the boxes. Both passes
// must get the same answer, or the boxes made would not match the slots counted for them.
bool IsVehicleWithBox(int definition) {
    return definition == D_TANK || definition == D_TANK2 || definition == D_HALFTRACK || definition == D_JEEP ||
           definition == D_JEEP2;
}

// The waypoint template a vehicle kind drives on; -1 for kinds that need none.
int RequiredWaypointTemplate(int definition) {
    // A result of -1 makes BuildNpcPool skip its waypoint check, so soldiers, gulls and targets
    // are pooled even on a level without waypoints for vehicles.
    switch (definition) {
    case D_TANK:
    case D_TANK2: return TPL_TANK_WAYPOINT;
    case D_HALFTRACK: return TPL_HALFTRACK_WAYPOINT;
    case D_JEEP:
    case D_JEEP2: return TPL_JEEP_WAYPOINT;
    case D_BOAT: return TPL_BOAT_WAYPOINT;
    case D_GLIDER: return TPL_GLIDER_WAYPOINT;
    case D_PLANE: return TPL_PLANE_WAYPOINT;
    default: return -1;
    }
}

// The slot handed to the constructor has to be the index at which the caller stores the actor in
// m_entities. BuildNpcPool computes it once and uses it for both.
NPC* CreatePoolActor(int definition, int slot) {
    switch (definition) {
    case D_TANK:
    case D_TANK2: return new TankNPC(definition, slot);
    case D_HALFTRACK: return new HalfTruckNPC(definition, slot);
    case D_JEEP:
    case D_JEEP2: return new JeepNPC(definition, slot);
    case D_BOAT: return new WaterTransporterNPC(definition, slot);
    case D_GLIDER: return new GliderNPC(definition, slot);
    case D_PLANE: return new PlaneNPC(definition, slot);
    case D_GULL: return new Seagull(definition, slot);
    case D_TARGET: return new TargetableObject(definition, slot);
    default: return new Soldier(definition, slot);
    }
}

// Returns a loaded file that the caller must delete, or null when the archive does not open, the
// entry has no stream or Load refuses the data. A missing stream is the one failure that prints
// nothing here.
KeldaFile* ReadKeldaEntry(Lib* lib, char const* archive, int entry) {
    if (lib == nullptr || entry < 0 || lib->Open(archive) == 0) {
        System::Print("entity factory: archive \"%s\" cannot be opened\n", archive);
        return nullptr;
    }
    KeldaFile* file = nullptr;
    BufferStream* stream = lib->GetDataStream(entry);
    if (stream != nullptr) {
        file = new KeldaFile();
        if (!file->Load(*stream)) {
            System::Print("entity factory: entry %d of \"%s\" refused\n", entry, archive);
            delete file;
            file = nullptr;
        }
    }
    // Reached whether or not the entry could be loaded, so once Open has succeeded the archive
    // does not stay open behind the caller.
    lib->Close();
    return file;
}

}  // namespace

// ---- actor definitions ----

void Main::LoadDefinitions() {
    // Deleting the old file first lets this run again for another level. After a failed read the
    // member is null, which DefinitionsReadable reports as unreadable.
    delete m_definitionsFile;
    m_definitionsFile = ReadKeldaEntry(m_lib, kDefinitionsArchive, kDefinitionsEntry);
}

// Record 0 is the player's definition, and the texture tables address definitions 0 to 16.
bool Main::DefinitionsReadable() const {
    KeldaFile* file = m_definitionsFile;
    if (file == nullptr || file->GetEntityCount() < 1) return false;
    if (file->GetTemplateId(0) != ActorData::TEMPLATE_PLAYER) return false;
    int definitions = file->GetEntityCount(ActorData::TEMPLATE_PLAYER) + file->GetEntityCount(ActorData::TEMPLATE_NPC);
    // Fewer than 17 definitions would make the two halves of the texture tables overlap. With 10,
    // the second texture of definition 0 would be written to entry 10, which is also the first
    // texture of definition 10.
    return definitions >= kTextureDefinitions;
}

void Main::InitDefinitions() {
    KeldaFile* file = m_definitionsFile;
    int records = file != nullptr ? file->GetEntityCount() : 0;
    int count = 0;
    if (file != nullptr) count = file->GetEntityCount(ActorData::TEMPLATE_PLAYER) + file->GetEntityCount(ActorData::TEMPLATE_NPC);
    m_actorDefinitionCount = count;
    // The trailing parentheses set the slots to null, and ApplyDifficultySettings relies on that
    // when it skips missing definitions. At least one slot is allocated, so the pointer is valid
    // even with no definitions.
    m_actorDefinitions = new ActorData*[count > 0 ? count : 1]();
    int next = 0;
    for (int i = 0; i < records && next < count; ++i) {
        int t = file->GetTemplateId(i);
        if (t != ActorData::TEMPLATE_PLAYER && t != ActorData::TEMPLATE_NPC) continue;
        ActorData* data = new ActorData();
        // Records of other templates are skipped, so a definition's index can be lower than its
        // record number. The record number is kept for LoadFromEntity and for the later template
        // lookup in BuildNpcPool.
        data->m_recordIndex = i;
        data->LoadFromEntity(file);
        m_actorDefinitions[next++] = data;
    }
    ApplyDifficultySettings();
}

void Main::ApplyDifficultySettings() {
    // Difficulty 1 leaves 90 percent, difficulty 2 leaves 80 percent, and other values change
    // nothing.
    float factor = m_difficulty == 1 ? 0.9f : m_difficulty == 2 ? 0.8f : 1.0f;
    for (int d = 0; d < m_actorDefinitionCount; ++d) {
        ActorData* data = m_actorDefinitions[d];
        // Only the definition read from record 0, the player's, is scaled. The result overwrites
        // the loaded value, so a second call on the same data would compound: at difficulty 2 a
        // life of 100 becomes 80, then 64.
        if (data == nullptr || data->m_recordIndex != 0) continue;
        data->m_maxLife = static_cast<int32_t>(data->m_maxLife * factor);
        data->m_lifeRegen = static_cast<int32_t>(data->m_lifeRegen * factor);
    }
}

void Main::SetEntitiesTextures() {
    const int n = m_actorDefinitionCount;
    int needed = n > kTextureDefinitions ? n : kTextureDefinitions;
    // The three tables are kept between levels and replaced together when a level has more
    // definitions than they hold. The capacity is at least 17, so the fixed rows below fit.
    if (m_defaultActorTextures == nullptr || needed > m_actorTextureCapacity) {
        delete[] m_defaultActorTextures;
        delete[] m_levelActorTextures;
        delete[] m_mpActorTextures;
        m_actorTextureCapacity = needed;
        m_defaultActorTextures = new int[2 * needed]();
        m_levelActorTextures = new int[2 * needed]();
        m_mpActorTextures = new int[needed]();
    }
    int* def = m_defaultActorTextures;
    int* lvl = m_levelActorTextures;
    int* mp = m_mpActorTextures;
    // Reused tables still hold the previous level's ids, and entries not assigned below must read
    // as 0. The level table needs no clearing because the memcpy further down overwrites it whole.
    memset(def, 0, sizeof(int) * 2 * m_actorTextureCapacity);
    memset(mp, 0, sizeof(int) * m_actorTextureCapacity);

    // Entry d is the definition's first texture, entry n + d its second.
    const int firsts[kTextureDefinitions] = {100, 102, 106, 102, 100, 411, 430, 430, 440,
                                             450, 460, 460, 480, 402, 411, 470, 420};
    for (int d = 0; d < kTextureDefinitions; ++d) def[d] = firsts[d];
    // The offset is n, the current definition count, and not the capacity. With 17 definitions,
    // the second texture of definition 6 is entry 23. Readers must split the table with the same
    // count.
    def[n + 0] = 110;
    def[n + 6] = 432;
    def[n + 7] = 432;
    def[n + 8] = 441;
    def[n + 9] = 451;
    def[n + 10] = 461;
    def[n + 11] = 461;
    def[n + 12] = 481;

    // The copy has to follow the default rows and precede the regional changes. Entries that no
    // region touches then equal the default, which UnrequestUnusedActorTextures takes to mean that
    // nothing was replaced.
    memcpy(lvl, def, sizeof(int) * 2 * m_actorTextureCapacity);
    lvl[0] = 110;
    lvl[1] = 112;
    lvl[2] = 116;

    const int mpAfrica[5] = {167, 168, 166, 168, 167};
    const int mpJp[5] = {160, 162, 166, 166, 160};
    const int mpOther[5] = {160, 162, 166, 162, 160};
    int const* mpRow = IsAfricaMPLevel(m_levelId) ? mpAfrica : IsJpMPLevel(m_levelId) ? mpJp : mpOther;
    for (int d = 0; d < 5; ++d) mp[d] = mpRow[d];

    struct Region {
        int d0, d3, d4, d8, d8b, d15;
    };
    // Definition 0 gets the same id for both of its textures, while definition 8 gets a separate
    // second one. The remaining entries keep what the copy and the three assignments after it
    // left.
    auto apply = [&](Region const& r) {
        lvl[0] = r.d0;
        lvl[n + 0] = r.d0;
        lvl[3] = r.d3;
        lvl[4] = r.d4;
        lvl[8] = r.d8;
        lvl[n + 8] = r.d8b;
        lvl[15] = r.d15;
    };
    const int level = m_levelId;
    if (IsPrologueLevel(level) || IsLastJpLevel(level)) {
        // The default changes together with the level entry, which apply also sets to 106. The two
        // stay equal, so UnrequestUnusedActorTextures passes over entry 3 on these levels.
        def[3] = 106;
        mp[3] = 166;
        apply({150, 106, IsPrologueLevel(level) ? 140 : 190, 490, 491, 471});
    } else if (IsAfricaLevel(level) || IsAfricaMPLevel(level)) {
        apply({130, 122, 120, 442, 443, 472});
        lvl[9] = 452;
        lvl[n + 9] = 453;
    } else if (IsSicilyLevel(level)) {
        apply({110, 102, 170, 440, 441, 470});
    } else if (IsEuropeLevel(level)) {
        apply({110, 102, 180, 440, 441, 470});
    }
}

// ---- the level's entities ----

void Main::LoadLevelEntities(int levelId) {
    delete m_levelFile;
    m_levelFile = nullptr;
    if (m_lib == nullptr || m_lib->Open(kLevelArchive) == 0) {
        System::Print("entity factory: archive \"%s\" cannot be opened\n", kLevelArchive);
        return;
    }
    // The archive is opened here just to turn the level id into an entry number, then closed
    // because ReadKeldaEntry opens it again itself. Entry 0 is accepted; a negative number means
    // the level is not listed.
    int entry = m_lib->GetFileMappingId(levelId);
    m_lib->Close();
    if (entry < 0) {
        System::Print("entity factory: \"%s\" has no entry for level %d\n", kLevelArchive, levelId);
        return;
    }
    m_levelFile = ReadKeldaEntry(m_lib, kLevelArchive, entry);
}

// The player actor chosen for a record: a vehicle that starts under control in any mode;
// a soldier that does in single player; in multiplayer the soldier of this machine's side.
bool Main::IsStartingPlayerActor(MCActor* actor, int templateId) {
    if (templateId == TPL_PLAYER_GLIDER || templateId == TPL_PLAYER_TANK || templateId == TPL_PLAYER_JEEP) {
        return actor->m_isControlled;
    }
    if (m_multiplayerMode == 0) return actor->m_isControlled;
    // In multiplayer the file's own flag is cleared on soldier actors, so the choice rests on the
    // faction and the template alone. Without a network game the faction counts as 0.
    actor->m_isControlled = false;
    int faction = m_networkGame != nullptr ? m_networkGame->GetPlayerFaction(-1) : 0;
    if (faction == 0) {
        // On a Japanese level both templates qualify for faction 0. If the file has both, the
        // later record wins, because MakeFileEntity overwrites m_playerIndex on a match.
        return (templateId == TPL_PLAYER_JAPANESE && IsJpLevel(m_levelId)) || templateId == TPL_PLAYER_ALLIED;
    }
    return templateId == TPL_PLAYER_SOLDIER;
}

// Record i of the level file made into its entity (a record of no entity's kind makes none).
void Main::MakeFileEntity(KeldaFile* file, int i) {
    // The slot must equal the record number, so a record that yields no lasting entity leaves a
    // null in the table rather than shifting those after it. Code that walks m_entities has to
    // expect such gaps.
    int t = file->GetTemplateId(i);
    Entity* e = nullptr;
    MCActor* actor = nullptr;
    switch (t) {
    case TPL_PLAYER_SOLDIER:
    case TPL_PLAYER_ALLIED:
    case TPL_PLAYER_JAPANESE: m_mc = new MC(file, i); actor = m_mc; break;
    case TPL_TRIGGER: e = new Trigger(file, i); break;
    case TPL_GEOMETRY: e = new CollisionGeometry(file, i); break;
    case TPL_BULLET_GENERATOR: e = new BulletGenerator(file, i); break;
    case TPL_STATIC_OBJECT: delete new StaticObject(file, i); break;  // its construction places its object
    case TPL_LEVEL_SETTINGS:
        // A second settings record replaces the first.
        delete m_levelSettings;
        m_levelSettings = new LevelInitData(file, i);
        break;
    case TPL_SOUND_TRIGGER: e = new SoundTrigger(file, i); break;
    case TPL_VISIBILITY_BOX: e = new VisibilityBox(file, i); break;
    case TPL_PARTICLE_EMITTER: e = new ParticleEmmiter(file, i); break;
    case TPL_CHECKPOINT: e = new CheckPoint(file, i); break;
    case TPL_REWARD: e = new RewardEntity(file, i); break;
    case TPL_SHOW_HIDE: e = new TriggerShowHide(file, i); break;
    case TPL_PLAYER_GLIDER: m_mcGlider = new MCGlider(file, i); actor = m_mcGlider; break;
    case TPL_PLAYER_TANK: m_mcTank = new MCTank(file, i); actor = m_mcTank; break;
    case TPL_PLAYER_JEEP: m_mcJeep = new MCJeep(file, i); actor = m_mcJeep; break;
    case TPL_CONTROL_POINT: e = new ControlPoint(file, i); break;
    default:
        if (t < TPL_FIRST_WAYPOINT || t > TPL_LAST_WAYPOINT) break;
        if (KeldaParams::Bool(file, i, kWaypointDisabledParam)) {
            // A disabled waypoint is still constructed and then deleted at once, so its
            // constructor runs but its slot stays null.
            delete new Waypoint(file, i);
        } else {
            e = new Waypoint(file, i);
        }
        break;
    }
    if (actor != nullptr) {
        e = actor;
        if (IsStartingPlayerActor(actor, t)) {
            m_playerIndex = i;
            // The actor is stored before SwitchControl runs, so the table already holds it at its
            // index when control moves.
            m_entities[i] = e;
            SwitchControl(actor, false);
        }
    }
    m_entities[i] = e;
}

void Main::BeginLevelEntities() {
    KeldaFile* file = m_levelFile;
    m_player = nullptr;
    Waypoint::m_cannonHighPolyObjectIdx = -1;
    Waypoint::m_MGHighPolyObjectIdx = -1;
    m_fileEntityCount = file != nullptr ? file->GetEntityCount() : 0;
    // The spare slots hold the pool actors and their boxes, and BuildNpcPool clamps its runs to
    // them. With no level file the table consists of spare slots alone.
    m_entityTableSize = m_fileEntityCount + kSpareSlots;
    m_entities = new Entity*[m_entityTableSize]();
    m_npcPool = new NPC*[kMaxPoolActors]();
    m_npcPoolSize = 0;
    m_poolKindCount = 0;
    m_playerIndex = -1;
    // Zero marks a table under construction with no records made yet. FinishLevelEntities sets -1,
    // which makes further MakeFileEntities calls do nothing until the next begin.
    m_entitiesMade = 0;
}

void Main::MakeFileEntities(int end) {
    if (m_entitiesMade < 0) return;
    // The counter is a member, so a later call resumes where the last one stopped. For 101
    // records, LoadLevel first asks for 50 and gets records 0 to 49, then FinishLevelEntities
    // makes 50 to 100.
    for (; m_entitiesMade < end && m_entitiesMade < m_fileEntityCount; ++m_entitiesMade) {
        MakeFileEntity(m_levelFile, m_entitiesMade);
    }
}

void Main::FinishLevelEntities() {
    // Lets this method do the whole job alone when no earlier turn has begun the table.
    if (m_entitiesMade < 0) BeginLevelEntities();
    MakeFileEntities(m_fileEntityCount);
    m_entitiesMade = -1;

    BuildNpcPool();

    if (m_multiplayerMode != 0 && m_textureMgr != nullptr) {
        int a = IsAfricaMPLevel(m_levelId) ? 167 : 160;
        int b = IsAfricaMPLevel(m_levelId) ? 168 : IsJpMPLevel(m_levelId) ? 166 : 162;
        m_textureMgr->RequestTextureId(a);
        m_textureMgr->RequestTextureId(b);
    }

    // The actor chosen last is the one controlled; a level without one leaves the control
    // as it is.
    if (m_playerIndex >= 0) {
        // The cast holds because m_playerIndex is set only in MakeFileEntity, for records that
        // produced a player actor. Control is set again here, now that the pool exists too.
        SwitchControl(static_cast<MCActor*>(m_entities[m_playerIndex]), false);
    } else {
        System::Print("entity factory: level %d has no player actor\n", m_levelId);
    }
}

// The pool: one run of actors per definition the level asks for, vehicles only where the
// level has waypoints for them, clamped to kMaxPoolActors actors, kMaxPoolKinds runs and
// the spare slots (each tank, half-track and jeep also takes a slot for its box).
void Main::BuildNpcPool() {
    KeldaFile* defs = m_definitionsFile;
    LevelInitData* settings = static_cast<LevelInitData*>(m_levelSettings);
    int boxes = 0;
    for (int d = 0; d < m_actorDefinitionCount; ++d) {
        ActorData* data = m_actorDefinitions[d];
        int record = data != nullptr ? data->m_recordIndex : d;
        if (defs == nullptr || defs->GetTemplateId(record) != ActorData::TEMPLATE_NPC) continue;
        if (settings == nullptr || d >= settings->m_npcPoolSizeCount) continue;
        int wanted = settings->m_npcPoolSize[d];
        int waypoints = RequiredWaypointTemplate(d);
        if (waypoints >= 0 && (m_levelFile == nullptr || m_levelFile->GetEntityCount(waypoints) == 0)) {
            // The zero is written back to the settings record too, so later readers of the pool
            // sizes see that this kind is absent.
            settings->m_npcPoolSize[d] = 0;
            wanted = 0;
        }
        if (wanted <= 0) continue;
        int size = wanted;
        int perActor = IsVehicleWithBox(d) ? 2 : 1;
        // Both the actors and the boxes reserved so far use up the spare slots. With 11 left, a
        // tank definition gets room for 5 actors, since each needs two slots and the division
        // rounds down.
        int room = (kSpareSlots - m_npcPoolSize - boxes) / perActor;
        if (size > kMaxPoolActors - m_npcPoolSize) size = kMaxPoolActors - m_npcPoolSize;
        if (size > room) size = room;
        if (m_poolKindCount == kMaxPoolKinds) size = 0;
        if (size != wanted) {
            System::Print("entity factory: pool of definition %d cut from %d to %d actors\n", d, wanted, size);
        }
        if (size <= 0) continue;
        m_npcPoolSize += size;
        if (perActor == 2) boxes += size;
        m_poolKinds[m_poolKindCount].definition = d;
        // The end is cumulative over the pool, not a run length. Runs of 4 soldiers and 3 tanks
        // store 4 and 7, so the loop below moves to the tank run at p = 4.
        m_poolKinds[m_poolKindCount].end = m_npcPoolSize;
        ++m_poolKindCount;
    }

    int kind = 0;
    int madeBoxes = 0;
    for (int p = 0; p < m_npcPoolSize; ++p) {
        while (kind < m_poolKindCount - 1 && p >= m_poolKinds[kind].end) ++kind;
        int d = m_poolKinds[kind].definition;
        int slot = m_fileEntityCount + p;
        NPC* npc = CreatePoolActor(d, slot);
        m_entities[slot] = npc;
        m_npcPool[p] = npc;
        if (!IsVehicleWithBox(d)) continue;
        // Boxes start after the last pool actor. With 100 records and 7 actors of which the last 3
        // are tanks, the tanks occupy slots 104 to 106 and their boxes 107 to 109.
        int c = m_fileEntityCount + m_npcPoolSize + madeBoxes++;
        CollisionGeometry* box = new CollisionGeometry(nullptr, c);
        box->InitActorCollision(0, npc->m_size);
        m_entities[c] = box;
        // The vehicle receives the index of its box, not a pointer, so the box has to stay in that
        // slot for as long as the vehicle uses it.
        npc->AttachCollision(c);
    }
}

void Main::FreeLevelEntities() {
    if (m_entities != nullptr) {
        for (int i = 0; i < m_entityTableSize; ++i) {
            // The table owns the records' entities, the player actors, the pool actors and the
            // boxes. Null slots are harmless to delete. The pool array and the player pointers
            // refer to the same objects, so below they are just dropped.
            delete m_entities[i];
            m_entities[i] = nullptr;
        }
    }
    delete[] m_entities;
    m_entities = nullptr;
    m_entityTableSize = 0;
    delete[] m_npcPool;
    m_npcPool = nullptr;
    m_npcPoolSize = 0;
    m_poolKindCount = 0;
    m_mc = nullptr;
    m_mcGlider = nullptr;
    m_mcTank = nullptr;
    m_mcJeep = nullptr;
    m_player = nullptr;
    // The settings object is not in the entity table, so it needs a delete of its own.
    delete m_levelSettings;
    m_levelSettings = nullptr;
}
