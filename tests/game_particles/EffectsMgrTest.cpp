// The effects manager: slot choice, sounds and camera shakes of a start, stops, the
// effect-object types and the render-list push.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "engine/C3DMatrix44.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/SceneRenderList.h"
#include "game/weapons/Weapon.h"

namespace {

// Starts effects by type, place, owner, weapon and impact column, and checks what each start
// yields: a slot number, sounds, camera shakes and particle systems taken from a shared pool. The
// camera and the manager are subclassed to record shakes and sounds, while the choice of them
// stays with the code under test. The fixture gives the types a plain one-shot definition, and a
// test that needs another kind loads its own over it before starting. The pool of systems is
// static, so effects have to give their systems back before the base fixture is torn down.
class ShakeCamera : public Camera {
public:
    bool Update(int) override { return false; }
    void SetTarget() override {}
    void InitCameraShake(int type, int percent, int durationMs) override {
        shakes.push_back({type, percent, durationMs});
    }
    struct Shake {
        int type, percent, ms;
    };
    std::vector<Shake> shakes;
};

class SoundEffects : public EffectsMgr {
public:
    // Overrides only the playing, so the manager still decides which sound and how many; the
    // position is dropped because the tests compare just the sound and its entity.
    void PlayEffectSound(int sound, C3DVector&, int entityId) override { sounds.push_back({sound, entityId}); }
    struct Sound {
        int id, entity;
        // Lets whole vectors of sounds be compared, which checks their order and number as well as
        // their ids.
        bool operator==(Sound const& o) const { return id == o.id && entity == o.entity; }
    };
    std::vector<Sound> sounds;
};

class TestPlayer : public MCActor {
public:
    TestPlayer() : MCActor(KIND_SOLDIER, 0) {}
    void RenderCrossHair(bool) override {}
};

// Template ids given to the player to weaken a shake: the 1000 percent of an explosion at 50 units
// becomes 500 with the first and 250 with the second.
const int kJeepTemplate = 32, kTankTemplate = 31;

// The first row of the weapon table whose class (column 0) passes the test; -1 none.
template <class Pred>
int WeaponRow(Pred pred) {
    // Returns the row and not the class, since the row is what a start takes as its weapon.
    // Callers check for -1, which a start would take as no weapon.
    for (int w = 0; w < kWeaponTypes; ++w) {
        if (pred(WEAPON_TYPE[w][0])) return w;
    }
    return -1;
}

// The weapon classes kept out when the sound test looks for a rifle: it takes the first table row
// whose class is not in this list.
bool Explosive(int c) { return c == 3 || c == 7 || c == 8 || c == 10 || c == 14 || c == 17 || c == 18; }

// A manager with three-system definitions for every type, the player at the origin, a
// camera that records its shakes and an effect-object pool.
class EffectsMgrTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        fx.reset(new SoundEffects());
        game->m_effectsMgr = fx.get();
        ParticleParameters oneShot = Still(1000);
        // Type 0 is left without a definition. Each entry holds one system, so a start of any of
        // these types takes one system from the pool.
        for (int t = 1; t < EffectsMgr::kTypes; ++t) {
            datakit::Bytes entry = datakit::ParticleEntry({oneShot});
            fx->m_definitions[t]->loadFromBuffer(reinterpret_cast<char*>(entry.data()), static_cast<int>(entry.size()));
        }
        player.reset(new TestPlayer());
        game->m_player = player.get();
        controller.reset(new CameraController());
        controller->m_currentCamera = &camera;
        game->m_cameraController = controller.get();
        // Not initialised here, so object effects have no templates until a test calls
        // MakeObjectTemplates. The shake test relies on type 74 shaking the camera even so.
        objects.reset(new EffectObjectMgr(32));
        game->m_effectObjectMgr = objects.get();
    }
    void TearDown() override {
        game->m_effectsMgr = nullptr;
        game->m_player = nullptr;
        controller->m_currentCamera = nullptr;
        game->m_cameraController = nullptr;
        game->m_effectObjectMgr = nullptr;
        // One test points the entity table and the NPC pool at its own local arrays, so pointers
        // and sizes are cleared together.
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_npcPool = nullptr;
        game->m_npcPoolSize = 0;
        objects.reset();
        fx.reset();  // gives the systems back before the pool goes
        player.reset();
        controller.reset();
        ParticleTest::TearDown();
    }
    // Puts the effect on the x axis, so x is also its distance from the player at the origin. The
    // default of 5000 is far enough for an explosion to neither shake the camera nor add the close
    // sound. Owner, weapon and column are -1 for none.
    int Start(int type, float x = 5000.0f, int entity = -1, int weapon = -1, int column = -1) {
        C3DVector pos(x, 0.0f, 0.0f);
        return fx->StartParticleSystem(type, pos, 0.0f, true, entity, weapon, column, 1.0f);
    }
    // An object effect's pool with one template per model that needs no loaded model.
    void MakeObjectTemplates() {
        objects->Init();
    }

    std::unique_ptr<SoundEffects> fx;
    std::unique_ptr<TestPlayer> player;
    std::unique_ptr<CameraController> controller;
    std::unique_ptr<EffectObjectMgr> objects;
    ShakeCamera camera;
};

TEST_F(EffectsMgrTest, FlameJetOwnsTheLastSlotAndOthersTakeTheLowestFree) {
    EXPECT_EQ(49, Start(5));
    EXPECT_EQ(49, Start(5));  // replaces the running one
    // Only one system is missing after two starts, so the replaced jet gave its system back.
    EXPECT_EQ(ParticleSystem::kPoolSize - 1, FreeCount());
    // The jet already sits in slot 49, so these 49 starts fill slots 0 to 48 and leave none free.
    for (int i = 0; i < 49; ++i) ASSERT_EQ(i, Start(12));
    fx->sounds.clear();
    EXPECT_EQ(-1, Start(12));
    EXPECT_EQ(-1, Start(4, 50.0f));  // no slot: no sound, no shake
    EXPECT_TRUE(fx->sounds.empty());
    EXPECT_TRUE(camera.shakes.empty());
    EXPECT_EQ(49, Start(5));  // the flame jet still starts

    fx->StopParticleSystemById(3, true);
    fx->StopParticleSystemById(-1, true);  // ignored
    // Slot 3 is the only free one, so getting it also shows that the stop with -1 freed nothing
    // else.
    EXPECT_EQ(3, Start(12));
}

TEST_F(EffectsMgrTest, TheReserveSystemGoesOnlyToTheFlameJet) {
    ParticleParameters r = Still(1000);
    datakit::Bytes entry = datakit::ParticleEntry({r, r, r});
    for (int t : {5, 12}) fx->m_definitions[t]->loadFromBuffer(reinterpret_cast<char*>(entry.data()), (int)entry.size());
    // Moves the head of the free list so that three systems are left, just what this definition
    // needs. Type 12 is refused because it would take the last one; the jet may take it.
    ParticleSystem::s_pFirstFree = ParticleSystem::s_pArray[ParticleSystem::kPoolSize - 3];
    EXPECT_EQ(-1, Start(12));
    EXPECT_EQ(49, Start(5));
    fx->CleanEffects();
    // Rebuilds the free list, which was cut by hand above, before it is cut again. With four left,
    // type 12 takes three and the last one stays in reserve.
    ParticleSystem::ResetArray();
    ParticleSystem::s_pFirstFree = ParticleSystem::s_pArray[ParticleSystem::kPoolSize - 4];
    EXPECT_EQ(0, Start(12));
    fx->CleanEffects();
}

// The table covers both ends of the range: 1000 percent at 50 and 100 units, 100 at 999 and
// nothing at exactly 1000. Types 12 and 76 stay still even at 50 units, and so does the invalid
// type -2.
TEST_F(EffectsMgrTest, ExplosionsNearThePlayerShakeTheCamera) {
    struct Case {
        int type;
        float distance;
        int templ, percent;  // percent -1: no shake
    } const cases[] = {
        {18, 50.0f, 0, 1000}, {18, 50.0f, kJeepTemplate, 500}, {18, 50.0f, kTankTemplate, 250},
        {4, 100.0f, 0, 1000}, {44, 999.0f, 0, 100},            {73, 1000.0f, 0, -1},
        {12, 50.0f, 0, -1},   {74, 50.0f, 0, 1000},             {76, 50.0f, 0, -1},
        {-2, 50.0f, 0, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.distance << ", template " << c.templ);
        camera.shakes.clear();
        player->m_templateId = c.templ;
        Start(c.type, c.distance);
        if (c.percent < 0) {
            EXPECT_TRUE(camera.shakes.empty());
        } else {
            ASSERT_EQ(1u, camera.shakes.size());
            EXPECT_EQ(5, camera.shakes[0].type);
            EXPECT_EQ(c.percent, camera.shakes[0].percent);
            EXPECT_EQ(750, camera.shakes[0].ms);
        }
        // Frees the slot and its systems, so that no case depends on the ones before it.
        fx->CleanEffects();
    }
}

TEST_F(EffectsMgrTest, SoundIsChosenByTypeWeaponClassAndImpactColumn) {
    int grenade = WeaponRow([](int c) { return c == 8; });
    int rifle = WeaponRow([](int c) { return !Explosive(c); });
    ASSERT_GE(grenade, 0);
    ASSERT_GE(rifle, 0);

    // Entity 1 is a tank (definition 7), entity 2 a soldier.
    NPC tank(1), soldier(2);
    tank.m_definition = 7;
    soldier.m_definition = 3;
    // The position in this array is the entity number passed to Start, so 1 finds the tank, 2 the
    // soldier and 0 the player.
    Entity* entities[3] = {player.get(), &tank, &soldier};
    NPC* pool[2] = {&tank, &soldier};
    game->m_entities = entities;
    game->m_entityTableSize = 3;
    game->m_npcPool = pool;
    game->m_npcPoolSize = 2;

    using S = SoundEffects::Sound;
    fx->sounds.clear();
    Start(4, 150.0f, -1, grenade, -1);
    EXPECT_EQ((std::vector<S>{{117, -1}, {157, -1}}), fx->sounds);
    Start(4, 199.0f, 2, grenade, -1);  // an owner: one sound on it
    // The list was not cleared since the start before: its two sounds plus one make three.
    ASSERT_EQ(3u, fx->sounds.size());
    EXPECT_EQ(2, fx->sounds[2].entity);
    fx->CleanEffects();

    // The sound may differ from start to start within a range, so the range is checked over twenty
    // rounds: 114 to 117 for the far explosion, 99 to 101 for the rifle's impact in column 28.
    for (int i = 0; i < 20; ++i) {
        fx->sounds.clear();
        Start(4, 300.0f, -1, grenade, -1);
        ASSERT_EQ(1u, fx->sounds.size());
        EXPECT_GE(fx->sounds[0].id, 114);
        EXPECT_LE(fx->sounds[0].id, 117);
        fx->sounds.clear();
        Start(12, 300.0f, -1, rifle, 28);
        ASSERT_EQ(1u, fx->sounds.size());
        EXPECT_GE(fx->sounds[0].id, 99);
        EXPECT_LE(fx->sounds[0].id, 101);
        fx->CleanEffects();
    }

    struct Case {
        int type, entity, weapon, column;
        std::vector<S> sounds;
    } const cases[] = {
        {12, 2, rifle, 27, {}},              // a soldier hit: nothing
        {12, 1, rifle, 27, {{104, 1}}},      // a tank hit
        {12, -1, rifle, 30, {}},
        {4, 1, -1, -1, {{118, 1}}},          // an explosion on a tank
        {12, -1, -1, -1, {}},                // not an explosion type
        {4, -1, 99, 27, {}},                 // a weapon row outside the table counts as none
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", entity " << c.entity << ", column " << c.column);
        fx->sounds.clear();
        Start(c.type, 5000.0f, c.entity, c.weapon, c.column);
        // This row's empty sound list is not compared, because the sound may be any of several;
        // only the number of sounds is fixed.
        if (c.weapon == 99) {
            ASSERT_EQ(1u, fx->sounds.size());  // treated as no weapon: an explosion sound
        } else {
            EXPECT_EQ(c.sounds, fx->sounds);
        }
        fx->CleanEffects();
    }
    // The arrays and the NPCs are locals, so the game drops its pointers while they still exist.
    game->m_entities = nullptr;
    game->m_npcPool = nullptr;
}

TEST_F(EffectsMgrTest, WithoutAControlledActorExplosionsNeitherShakeNorGetTheClosePair) {
    game->m_player = nullptr;
    // With a player at the origin the same start would shake the camera at 1000 percent, so the
    // missing player alone makes the difference.
    Start(18, 50.0f);
    EXPECT_TRUE(camera.shakes.empty());
    ASSERT_EQ(1u, fx->sounds.size());
    EXPECT_NE(157, fx->sounds[0].id);
    EXPECT_GE(fx->sounds[0].id, 114);
    EXPECT_LE(fx->sounds[0].id, 117);
}

TEST_F(EffectsMgrTest, ObjectTypesTakeNoSlotAndStopAllKeepsContinuousEffects) {
    MakeObjectTemplates();
    // For an object type 0 means started and is not a slot number, as the loop below shows by
    // finding every slot idle.
    EXPECT_EQ(0, Start(74, 50.0f));
    EXPECT_EQ(1u, camera.shakes.size());
    EXPECT_EQ(0, Start(75, 50.0f));
    EXPECT_EQ(2, objects->m_nActive);
    for (int s = 0; s < EffectsMgr::kSlots; ++s) EXPECT_FALSE(fx->m_effects[s]->m_active);

    ParticleParameters plume = Still(1000);
    plume.m_maxParticles = 0;  // continuous
    datakit::Bytes entry = datakit::ParticleEntry({plume});
    fx->m_definitions[20]->loadFromBuffer(reinterpret_cast<char*>(entry.data()), static_cast<int>(entry.size()));
    int smoke = Start(20);
    int spark = Start(12);
    ASSERT_EQ(0, smoke);
    ASSERT_EQ(1, spark);
    // The spark and both objects go while the plume stays; CleanEffects further down ends the
    // plume too and brings the pool of systems back to its full count.
    fx->StopAllParticleSystems(true, true);
    EXPECT_TRUE(fx->m_effects[smoke]->m_active);
    EXPECT_TRUE(fx->IsParticleEffectContinuous(smoke));
    EXPECT_FALSE(fx->m_effects[spark]->m_active);
    EXPECT_EQ(0, objects->m_nActive);

    fx->CleanEffects();
    EXPECT_FALSE(fx->m_effects[smoke]->m_active);
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
}

TEST_F(EffectsMgrTest, StopsByTypeAndOwnerAndTheKeepersCheck) {
    C3DVector pos(5000.0f, 0.0f, 0.0f);
    // Called directly rather than through Start, because the owners 7, 8 and 9 are what the stops
    // and HoldsEffect tell apart.
    int a = fx->StartParticleSystem(12, pos, 0.0f, false, 7, -1, -1, 1.0f);
    int b = fx->StartParticleSystem(13, pos, 0.0f, false, 8, -1, -1, 1.0f);
    EXPECT_TRUE(fx->HoldsEffect(a, 12, 7));
    EXPECT_FALSE(fx->HoldsEffect(a, 12, 8));
    EXPECT_FALSE(fx->HoldsEffect(-1, 12, 7));
    // Slots run from 0 to 49, so 50 is the first number past the end; it must give false here and
    // null from getEffect below.
    EXPECT_FALSE(fx->HoldsEffect(50, 12, 7));
    fx->StopParticleSystem(7, true);
    EXPECT_FALSE(fx->HoldsEffect(a, 12, 7));
    EXPECT_TRUE(fx->HoldsEffect(b, 13, 8));
    // The freed slot is taken by someone else: the old keeper must not take it for its own.
    EXPECT_EQ(a, fx->StartParticleSystem(12, pos, 0.0f, false, 9, -1, -1, 1.0f));
    // Slot and type match again, and only the owner differs, 9 instead of 7. This is why a keeper
    // has to pass all three.
    EXPECT_FALSE(fx->HoldsEffect(a, 12, 7));
    fx->StopParticleSystemByType(13, true);
    EXPECT_FALSE(fx->HoldsEffect(b, 13, 8));
    EXPECT_EQ(nullptr, fx->getEffect(50));
    EXPECT_EQ(nullptr, fx->getParticleParam(74));
}

TEST_F(EffectsMgrTest, AutoUpdatedEffectsEndByThemselves) {
    ParticleParameters shortLife = Still(1);
    datakit::Bytes entry = datakit::ParticleEntry({shortLife});
    fx->m_definitions[30]->loadFromBuffer(reinterpret_cast<char*>(entry.data()), static_cast<int>(entry.size()));
    int slot = Start(30);
    ASSERT_EQ(0, slot);
    // Waits for the definition to become null, the sign that the slot has been given back. The
    // limit of ten frames ends the loop if that never happens.
    for (int frame = 0; frame < 10 && fx->m_effects[slot]->m_definition != nullptr; ++frame) fx->UpdateEffects();
    EXPECT_EQ(nullptr, fx->m_effects[slot]->m_definition);
    EXPECT_EQ(ParticleSystem::kPoolSize, FreeCount());
    EXPECT_FALSE(fx->m_sunFound);  // the flare switch is off
}

// A continuous type started by a projectile's hit runs two seconds, then its particles run
// out and the slot is free; the same type from an emitter runs on until it is stopped.
TEST_F(EffectsMgrTest, AProjectilesContinuousEffectEndsAndAnEmittersRunsOn) {
    ParticleParameters plume = Still(5);
    plume.m_maxParticles = 0;
    datakit::Bytes entry = datakit::ParticleEntry({plume});
    fx->m_definitions[20]->loadFromBuffer(reinterpret_cast<char*>(entry.data()), static_cast<int>(entry.size()));
    // Passing a weapon row and an impact column marks this start as a projectile's hit; the
    // emitter's start below leaves both at -1.
    int const hit = Start(20, 5000.0f, -1, 0, 28);
    int const emitter = Start(20);
    ASSERT_EQ(0, hit);
    ASSERT_EQ(1, emitter);
    EXPECT_FALSE(fx->IsParticleEffectContinuous(hit));
    EXPECT_TRUE(fx->IsParticleEffectContinuous(emitter));
    int frames = 0;
    for (; frames < 200 && fx->m_effects[hit]->m_definition != nullptr; ++frames) fx->UpdateEffects();
    // At 40 ms a frame the effect has to last at least 50 frames, and the loop gives up at 200,
    // which is 8000 ms.
    EXPECT_GE(frames * 40, 2000) << "it emits for two seconds";
    EXPECT_LT(frames, 200) << "the hit's effect never ended";
    EXPECT_TRUE(fx->m_effects[emitter]->m_active);
    EXPECT_TRUE(fx->IsParticleEffectContinuous(emitter));
    // Ended, its slot is the next start's.
    EXPECT_EQ(hit, Start(12));
}

TEST_F(EffectsMgrTest, VisibleEffectsArePushedWithTheirDepth) {
    int a = Start(12, 300.0f);
    int b = Start(13, 400.0f);
    // Set by hand after the start, so the push finds one running effect that must be skipped and
    // counted as hidden.
    fx->m_effects[b]->m_visible = false;
    C3DMatrix44 clip;
    for (float& v : clip.m) v = 0.0f;
    // Depth now depends on x alone: 300 x 2 + 1 = 601 for the first effect.
    clip.m[2] = 2.0f;
    clip.m[14] = 1.0f;
    SceneRenderList list;
    fx->PushEffectsToRenderList(&clip, &list);
    EXPECT_EQ(0, fx->m_effects[a]->m_hiddenFrames);
    EXPECT_FLOAT_EQ(601.0f, fx->m_effects[a]->m_viewDepth);
    EXPECT_EQ(1, fx->m_effects[b]->m_hiddenFrames);
    // Slot 2 was never started, yet its count of hidden frames rises as well.
    EXPECT_EQ(1, fx->m_effects[2]->m_hiddenFrames);
}

}  // namespace
