// The weapon-type table: the (class, variant) look-up and the multiplayer client's copy of
// the host's damage column.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/weapons/Weapon.h"
#include "support/MainFixture.h"

namespace {

const int kJapanLevel = 1;
const int kOtherLevel = 2;

class WeaponTableTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        memcpy(m_saved, WEAPON_TYPE, sizeof m_saved);
        game.reset(new RecordingMain());
    }
    void TearDown() override {
        game.reset();
        memcpy(WEAPON_TYPE, m_saved, sizeof m_saved);
        MainTest::TearDown();
    }
    std::unique_ptr<RecordingMain> game;
    int32_t m_saved[kWeaponTypes][kWeaponTypeColumns];
};

TEST_F(WeaponTableTest, IndexFollowsTheLevelSideAndTheMultiplayerVariants) {
    struct Case {
        int weaponClass, variant;
        bool multiplayer;
        int level, expected;
    } const cases[] = {
        {9, 0, false, kJapanLevel, 39},  // the Japanese fixed gun, not the any-variant row 40
        {9, 0, false, kOtherLevel, 40},
        {2, 4, true, kOtherLevel, 0},
        {2, 3, true, kOtherLevel, 10},
        {2, 3, true, kJapanLevel, 19},
        {2, 3, false, kOtherLevel, 34},  // single player keeps the variant
        {5, 2, false, kOtherLevel, -1},  // no row for the variant and no any-variant row
        {99, 0, false, kOtherLevel, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << "class " << c.weaponClass << " variant " << c.variant << " mp "
                                          << c.multiplayer << " level " << c.level);
        game->m_multiplayerMode = c.multiplayer ? 1 : 0;
        game->m_levelId = c.level;
        EXPECT_EQ(c.expected, Weapon::GetWeaponIndex(c.weaponClass, c.variant));
    }
}

TEST_F(WeaponTableTest, HostDamageReplacesColumnFourOnlyAndRefusesOutOfRangeValues) {
    std::vector<int16_t> host(kWeaponTypes + 9);  // more rows than the table: the rest is ignored
    for (size_t i = 0; i < host.size(); ++i) host[i] = static_cast<int16_t>(500 + i);
    host[3] = -20;    // would heal
    host[4] = 1001;
    host[5] = 0;
    host[6] = 1000;

    EXPECT_EQ(kWeaponTypes - 2, Weapon::SetHostDamageColumn(host.data(), static_cast<int>(host.size())));
    for (int row = 0; row < kWeaponTypes; ++row) {
        SCOPED_TRACE(row);
        for (int col = 0; col < kWeaponTypeColumns; ++col) {
            if (col == 4) continue;
            ASSERT_EQ(m_saved[row][col], WEAPON_TYPE[row][col]) << "column " << col;
        }
        const int expected = row == 3 || row == 4 ? m_saved[row][4] : host[row];
        EXPECT_EQ(expected, WEAPON_TYPE[row][4]);
    }
    EXPECT_EQ(0, Weapon::SetHostDamageColumn(nullptr, 5));
}

}  // namespace
