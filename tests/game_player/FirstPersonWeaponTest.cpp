// The soldier's inventory asks for the first-person weapon models of its weapons, with their
// weapon and arm animations, and hands them to the carried-weapon table by slot.
#include <gtest/gtest.h>

#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "game/entities/ActorWeapon.h"
#include "game/weapons/Weapon.h"
#include "tests/game_player/SoldierFixture.h"

namespace {

TEST_F(SoldierTest, TheInventoryRequestsTheFirstPersonModelsOfItsWeapons) {
    const int kArms = 23;
    game->m_modelMgr = new GLObjModelMgr(76);
    game->m_animMgr = new GLObjAnimMgr();
    data->m_variantCount = data->m_allocVariantCount = 2;
    data->m_modelIds = new int32_t*[2];
    data->m_modelIds[0] = new int32_t[1]{20};
    data->m_modelIds[1] = new int32_t[1]{kArms};
    data->m_weaponParamCount = 2;
    data->m_weaponParams = new int32_t[2]{1, 0};  // one weapon of class 1
    mc->m_actorWeapon = new ActorWeapon();
    mc->SetWeapons();
    ASSERT_EQ(1, mc->m_weaponCount);
    const int type = mc->m_weapons[0]->m_type;
    ASSERT_GE(type, 0);
    int32_t const* row = WEAPON_ANIMATIONS[type];
    ASSERT_GT(row[0], 0) << "class 1 has a first-person model";
    for (int view = 0; view < 2; ++view) {
        EXPECT_TRUE(game->m_modelMgr->IsRequested(row[view])) << view;
        EXPECT_EQ(row[view], mc->m_actorWeapon->m_models[view][0]->m_modelId) << view;
    }
    for (int c = 7; c <= 10; ++c) {
        EXPECT_TRUE(row[c] <= 0 || game->m_animMgr->IsRequested(row[c])) << c;
    }
    for (int c = 2; c <= 6; ++c) {
        EXPECT_TRUE(row[c] <= 0 || game->m_animMgr->IsRequested(row[c])) << c;
    }
}

}  // namespace
