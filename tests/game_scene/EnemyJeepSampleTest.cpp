// The sample level's enemy jeep, as the start trigger's SpawnUnits(4, ...) puts it on its
// route: one jeep of the enemy jeep's definition, on the enemy's side; it drives off along its
// jeep waypoints and, shot to no life, dies, is a wreck and burns out.
#include <cmath>

#include "game/entities/ActorData.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/Vehicle.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/SampleEnemyVehicles.h"

namespace {

class EnemyJeepSample : public SampleLevelFrame {};

TEST_F(EnemyJeepSample, DrivesItsRouteAndDiesAWreck) {
    using namespace datakit::sample;
    LoadSampleLevel(true, true);
    JeepNPC* jeep = nullptr;
    int jeeps = 0;
    for (int i = 0; i < game->m_npcPoolSize; ++i) {
        if (JeepNPC* j = dynamic_cast<JeepNPC*>(game->m_npcPool[i])) {
            jeep = j;
            ++jeeps;
        }
    }
    ASSERT_EQ(jeeps, 1);
    EXPECT_EQ(jeep->m_definition, kEnemyJeepDefinition);
    EXPECT_GE(jeep->m_attachedCollision, 0);  // its box rides with it
    // The category the start trigger names finds this jeep in the pool.
    const int first = game->GetEnemyTypeStartPos(kEnemyJeepCategory);
    ASSERT_GE(first, 0);
    EXPECT_EQ(jeep, game->m_npcPool[first]);
    jeep->Init();
    jeep->Spawn(kEnemyJeepCategory, kL1JeepStart, 0, -1, -1);
    ASSERT_TRUE(jeep->IsActive());
    EXPECT_EQ(0u, jeep->m_flags & NPC::FLAG_PLAYER_SIDE) << "an enemy, not a jeep of the player's side";
    Entity* start = game->m_entities[kL1JeepStart];
    EXPECT_LT(std::fabs(jeep->m_pos->x - start->m_pos->x), 1.0f);

    game->m_frameTime = 40;
    const float x0 = jeep->m_pos->x;
    for (int frame = 0; frame < 100; ++frame) jeep->Update();
    EXPECT_LT(jeep->m_pos->x, x0 - 100.0f) << "drives west along the route";
    EXPECT_LT(std::fabs(jeep->m_pos->y - start->m_pos->y), 100.0f);

    jeep->UpdateLife(-jeep->m_life, -1, -1, true);
    for (int frame = 0; frame < 200 && jeep->m_state != Actor::STATE_DEAD; ++frame) jeep->Update();
    EXPECT_EQ(jeep->m_state, Actor::STATE_DEAD);
    EXPECT_EQ(jeep->m_actorData->GetState(jeep->m_state)->m_kind, ActorState::KIND_DEAD);

    // The wreck bursts and fades through the vehicle helpers; until they are built their
    // bodies change nothing (the probe's gun stays where it was).
    float yaw = 10.0f, pitch = 0.0f;
    Vehicle::UpdateGun(jeep, -1, yaw, pitch, 3.0f);
    ASSERT_NE(yaw, 10.0f) << "the vehicle helpers turn the gun";
    for (int frame = 0; frame < 150 && jeep->m_state != Actor::STATE_UNSPAWNED; ++frame) jeep->Update();
    EXPECT_EQ(jeep->m_state, Actor::STATE_UNSPAWNED) << "burnt out and gone after 3500 + 500 ms";
}

}  // namespace
