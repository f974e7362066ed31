// The soldier's camera views, reload and weapon change, crouch and zoom, on a fresh state
// table per test (the SoldierTest fixture) with a first-person model variant and the player
// camera.
#include <functional>
#include <string>
#include <vector>

#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "tests/game_player/SoldierFixture.h"

namespace {

// The first weapon type of a class whose clip can be reloaded; -1 when the table has none.
int ReloadableTypeOfClass(int weaponClass) {
    // The trial weapon has 1 round in the clip and 50 in reserve, so a refusal comes from the type
    // and not from a lack of ammunition.
    for (int t = 0; t < kWeaponTypes; ++t) {
        if (WEAPON_TYPE[t][0] != weaponClass) continue;
        Weapon w;
        w.m_type = t;
        w.m_bulletsInClip = 1;
        w.m_bullets = 50;
        if (w.CanReload()) return t;
    }
    return -1;
}

// Unlike the search above, this one doesn't ask for a clip that can be reloaded. Both return -1
// when nothing matches, so callers must check the result before using it as an index.
int TypeOfClass(int weaponClass) {
    for (int t = 0; t < kWeaponTypes; ++t) {
        if (WEAPON_TYPE[t][0] == weaponClass) return t;
    }
    return -1;
}

}  // namespace

// The fixture owns the first-person model and the camera controller; the soldier and the game only
// point at them. Model variant 0 is third person and 1 is first person. Tests that loop over cases
// rebuild what an earlier case may have changed, with `FreshTable` for the rows and `Arm` for the
// weapons.
class SoldierViewsTest : public SoldierTest {
protected:
    void SetUp() override {
        SoldierTest::SetUp();
        // A second (first-person) model variant, so the view can change.
        data->m_variantCount = 2;
        fpModel.reset(new GLObjAnimation3D(nullptr, nullptr));
        fpModel->m_totalTime = 1000;
        // This must stay the inverse of the total time: 1 / 1000 = 0.001.
        fpModel->m_invTotalTime = 0.001f;
        // A variant is a pointer to an array of part pointers, so the model's raw pointer needs a
        // member of its own whose address can be stored.
        fpPart = fpModel.get();
        variants[0] = &part;
        variants[1] = &fpPart;
        mc->m_models = variants;
        cameras = new CameraController();
        game->m_cameraController = cameras;
    }
    void TearDown() override {
        // The game's pointer is cleared before the delete, so nothing in the base teardown can
        // reach the freed controller through it.
        game->m_cameraController = nullptr;
        delete cameras;
        SoldierTest::TearDown();
    }

    // A new state table of empty rows, and the soldier standing unzoomed in third person.
    void FreshTable() {
        // Rows are replaced, not cleared, so a reference taken from `Row` before this call is left
        // dangling. The links to other rows are set to -1, which means no such row; a test then
        // adds just the links it needs.
        for (int i = 0; i < kStates; ++i) {
            delete data->m_states[i];
            data->m_states[i] = new ActorState();
            data->m_states[i]->m_nextState = data->m_states[i]->m_reloadState = -1;
            data->m_states[i]->m_weaponChangeState = data->m_states[i]->m_zoomState = -1;
        }
        mc->m_state = 0;
        mc->m_inZoom = false;
        mc->m_modelVariant = 0;
        mc->m_tankMeleePhase = 0;
    }

    // Gives the rows a first-person animation.
    void FirstPerson(std::initializer_list<int> ids) {
        for (int id : ids) {
            ActorState& s = Row(id);
            // Deleting first lets a row be listed again without leaking its array, and deleting a
            // null pointer does nothing. The count must match the array's length of 1.
            delete[] s.m_fpAnims;
            s.m_fpAnims = new int32_t[1]{0};
            s.m_fpAnimCount = 1;
        }
    }

    // Weapons of the given types; order -1 disables a slot. The soldier holds slot 0.
    struct Gun {
        int type, order, clip, reserve;
    };
    // The soldier's earlier weapons are freed before the new ones are made, so this can be called
    // once per case. `order` goes into the weapon's own `m_slot` field, while the slots the tests
    // name are positions in this array: in the five-gun table, position 3 has order 2.
    void Arm(std::vector<Gun> const& guns) {
        if (mc->m_weapons != nullptr) {
            for (int k = 0; k < mc->m_weaponCount; ++k) delete mc->m_weapons[k];
            delete[] mc->m_weapons;
        }
        int n = static_cast<int>(guns.size());
        mc->m_weapons = new Weapon*[n];
        mc->m_weaponCount = n;
        for (int k = 0; k < n; ++k) {
            Weapon* w = new Weapon();
            w->m_type = guns[k].type;
            w->m_slot = guns[k].order;
            w->m_bulletsInClip = guns[k].clip;
            w->m_bullets = guns[k].reserve;
            mc->m_weapons[k] = w;
        }
        mc->m_currentWeapon = mc->m_previousWeapon = 0;
        // -1 means that no weapon is waiting to be swapped in.
        mc->m_nextWeapon = -1;
    }

    ManualCamera& camera() { return *cameras->m_manualCamera; }
    // The preset values applied at once (an instant switch) rather than blended towards.
    bool Applied(int preset) {
        // The first two values of a preset's row are its distance and height. They are compared
        // exactly because an instant switch copies them, and no blend time may be left either.
        float const* row = ManualCamera::CAMERA_PARAMS[preset];
        return cameras->m_preset == preset && camera().m_distance == row[0] && camera().m_height == row[1] &&
               mc->m_blendLeft == 0;
    }

    std::unique_ptr<GLObjAnimation3D> fpModel;
    GLObjAnimation3D* fpPart = nullptr;
    GLObjAnimation3D** variants[2] = {};
    CameraController* cameras = nullptr;
};

// ---- camera views ----

TEST_F(SoldierViewsTest, ThirdPersonPresetsBlendSwitchAtOnceOrStay) {
    mc->m_state = 0;
    // The second argument is the state before; -999 there asks for a switch without a blend. This
    // gives a known start: state 0 has preset 2.
    mc->SetCamera(0, -999);
    ASSERT_TRUE(Applied(2));

    // An ordinary change blends from the preset before (when that one has a blend time).
    mc->SetCamera(8, 0);
    EXPECT_EQ(0, cameras->m_preset);
    // The blend time is taken from the preset being left, 2, and not from the new preset 0.
    EXPECT_EQ(static_cast<int>(ManualCamera::CAMERA_PARAMS[2][5]), mc->m_blendTotal);

    // -999 switches at once.
    mc->SetCamera(29, -999);
    EXPECT_TRUE(Applied(3));

    // A state the table does not list keeps the preset.
    mc->SetCamera(1, 29);
    EXPECT_EQ(3, cameras->m_preset);

    // The mounted-gun states take the gun's preset.
    mc->m_mgJeep = 4;
    mc->SetCamera(187, -999);
    EXPECT_EQ(22, cameras->m_preset);
    mc->m_mgJeep = -1;
    mc->SetCamera(187, -999);
    EXPECT_EQ(20, cameras->m_preset);
}

TEST_F(SoldierViewsTest, HeadShotTakesPreset27AtOnceInEitherView) {
    FirstPerson({0, 8});
    mc->m_headShotEffect = true;
    // States 0 and 8 have first-person animations, so with the option on the soldier could take
    // the first-person presets here; the head shot must win over both views.
    for (bool option : {false, true}) {
        SCOPED_TRACE(option ? "first-person option on" : "off");
        game->m_firstPersonOption = option;
        mc->SetCamera(0, -999);  // some other preset first
        // The effect is switched off for this one change, so the camera really leaves preset 27.
        // Otherwise the second pass could succeed on what the first one left behind.
        mc->m_headShotEffect = false;
        mc->SetCamera(29, -999);
        mc->m_headShotEffect = true;
        // The state before is an ordinary 29, not -999, so it is the head shot itself that makes
        // the switch instant.
        mc->SetCamera(8, 29);
        EXPECT_TRUE(Applied(27));
    }
}

TEST_F(SoldierViewsTest, ZoomTakesTheZoomPresetsWithTheFirstPersonOptionOff) {
    game->m_firstPersonOption = false;
    FirstPerson({5, 75});
    // Class 1 is preferred and class 2 is the fallback, so the test needs only one of them in the
    // weapon table. Later tests choose their gun the same way.
    int const sniper = TypeOfClass(4), rifle = ReloadableTypeOfClass(1) >= 0 ? ReloadableTypeOfClass(1) : ReloadableTypeOfClass(2);
    ASSERT_GE(sniper, 0);
    ASSERT_GE(rifle, 0);
    // Both the weapon and the state count: the rifle goes from 37 in state 5 to 38 in state 75,
    // while the sniper weapon keeps 39 in both.
    struct Case {
        char const* name;
        int type, state, preset;
    } const cases[] = {
        {"sniper", sniper, 5, 39},
        {"rifle", rifle, 5, 37},
        {"rifle in 73..79", rifle, 75, 38},
        {"sniper in 73..79", sniper, 75, 39},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Arm({{c.type, 0, 5, 5}});
        mc->m_inZoom = true;
        mc->SetCamera(0, -999);
        mc->SetCamera(c.state, 0);
        EXPECT_EQ(c.preset, cameras->m_preset);
        EXPECT_FALSE(camera().m_orbit);  // not a first-person camera
    }
    // Not zoomed, the same state keeps the third-person presets (5 is not in the table).
    mc->m_inZoom = false;
    mc->SetCamera(0, -999);
    mc->SetCamera(5, 0);
    // State 5 isn't listed for third person, so preset 2, left by state 0, stays.
    EXPECT_EQ(2, cameras->m_preset);
}

TEST_F(SoldierViewsTest, FirstPersonOptionChoosesTheFirstPersonPresets) {
    game->m_firstPersonOption = true;
    FirstPerson({0, 8, 190});
    mc->m_state = 0;
    mc->SetCamera(8, 0);
    EXPECT_EQ(44, cameras->m_preset);
    EXPECT_TRUE(camera().m_orbit);
    // Holding a tank's gun changes the first-person preset too: state 190 gives 47 where the plain
    // state 8 gave 44.
    mc->m_mgTank = 3;
    mc->SetCamera(190, 8);
    EXPECT_EQ(47, cameras->m_preset);
    // Leaving first person for a state without a first-person animation switches at once.
    mc->m_mgTank = -1;
    // Row 29 was given no first-person animation, so the view must change. The switch is instant
    // even though the state before is 0 and not -999.
    mc->SetCamera(29, 0);
    EXPECT_TRUE(Applied(3));
}

// The follow time is 50 and a frame is 40. The first update leaves 10, with the camera part of the
// way round. The second uses up the rest and must land on exactly 90, with the time stopped at 0
// and not at -30.
TEST_F(SoldierViewsTest, CameraYawFollowsTheBodyAndTheBodyTheCameraUntilTheirTimersRunOut) {
    game->m_frameTime = 40;
    mc->m_yaw = 90.0f;
    mc->m_cameraYaw = 0.0f;
    mc->m_cameraFollowTime = 50;
    mc->UpdateCameraYaw();
    EXPECT_GT(mc->m_cameraYaw, 0.0f);
    EXPECT_LT(mc->m_cameraYaw, 90.0f);
    mc->UpdateCameraYaw();
    EXPECT_EQ(90.0f, mc->m_cameraYaw);
    EXPECT_EQ(0, mc->m_cameraFollowTime);

    mc->m_cameraYaw = 30.0f;
    // Zoomed, the direction is reversed: the body takes the camera's yaw of 30 at once.
    mc->m_inZoom = true;
    mc->UpdateCameraYaw();
    EXPECT_EQ(30.0f, mc->m_yaw);
}

// ---- reload and weapon change ----

TEST_F(SoldierViewsTest, WeaponScanExamples) {
    int const gun = ReloadableTypeOfClass(1) >= 0 ? ReloadableTypeOfClass(1) : ReloadableTypeOfClass(2);
    ASSERT_GE(gun, 0);
    // Slots: 0 usable (held), 1 disabled, 2 empty, 3 usable, 4 usable.
    std::vector<Gun> const five = {{gun, 0, 5, 5}, {gun, -1, 5, 5}, {gun, 1, 0, 0}, {gun, 2, 5, 5}, {gun, 3, 5, 5}};
    // From slot 0, forward passes 1 (disabled) and 2 (empty) and finds 3; backward wraps to 4.
    // `GetNextWeapon` only answers, so the held slot stays 0, while `TryChangeWeapon` swaps at
    // once because row 0 has no change row. `SetNextWeapon` skips disabled slots only: it stops at
    // the empty slot 2 and changes nothing, though slot 3 could be used.
    struct Case {
        char const* name;
        std::vector<Gun> guns;
        // Answers of type bool become 0 or 1, and calls without an answer return 0, so one table
        // can hold them all.
        std::function<int(MC&)> act;  // the answer
        int result, current;          // the answer and the slot held afterwards
    } const cases[] = {
        {"next, direction 0 scans forward", five, [](MC& m) { return m.GetNextWeapon(-1, 0); }, 3, 0},
        {"next backward", five, [](MC& m) { return m.GetNextWeapon(-1, -1); }, 4, 0},
        {"next wraps onto the held slot: none", five, [](MC& m) { return m.GetNextWeapon(4, 1); }, -1, 0},
        {"change forward skips disabled and empty", five, [](MC& m) { return int(m.TryChangeWeapon(-1, 1)); }, 1, 3},
        {"change backward", five, [](MC& m) { return int(m.TryChangeWeapon(-1, -1)); }, 1, 4},
        {"change to an empty slot", five, [](MC& m) { return int(m.TryChangeWeapon(2, 1)); }, 0, 0},
        {"change to the held slot", five, [](MC& m) { return int(m.TryChangeWeapon(0, 1)); }, 0, 0},
        {"one usable weapon: no change", {{gun, 0, 5, 5}, {gun, 1, 0, 0}}, [](MC& m) { return int(m.TryChangeWeapon(-1, 1)); }, 0, 0},
        {"one usable weapon: cannot switch", {{gun, 0, 5, 5}, {gun, 1, 0, 0}}, [](MC& m) { return int(m.CanSwitchWeapon()); }, 0, 0},
        {"can switch", five, [](MC& m) { return int(m.CanSwitchWeapon()); }, 1, 0},
        {"next weapon lands on an empty one: nothing",
         {{gun, 0, 5, 5}, {gun, -1, 5, 5}, {gun, 1, 0, 0}, {gun, 2, 5, 5}},
         [](MC& m) { m.SetNextWeapon(false, false); return 0; }, 0, 0},
        {"next weapon skips disabled slots",
         {{gun, 0, 5, 5}, {gun, -1, 5, 5}, {gun, 1, 5, 5}},
         [](MC& m) { m.SetNextWeapon(false, false); return 0; }, 0, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Arm(c.guns);
        mc->m_state = 0;
        EXPECT_EQ(c.result, c.act(*mc));
        EXPECT_EQ(c.current, mc->m_currentWeapon);
    }
}

TEST_F(SoldierViewsTest, ARunDryWeaponMakesTheBestWeaponPendingThroughTheChangeRow) {
    int const gun = ReloadableTypeOfClass(1) >= 0 ? ReloadableTypeOfClass(1) : ReloadableTypeOfClass(2);
    ASSERT_GE(gun, 0);
    // The held gun has neither clip nor reserve. The other two are alike, so the test compares the
    // pending slot with what `GetBestWeapon` answers and doesn't fix a number.
    Arm({{gun, 0, 0, 0}, {gun, 1, 5, 5}, {gun, 2, 5, 5}});
    // With a change row the swap is no longer immediate: the soldier enters row 80 and the new
    // weapon is only pending.
    Row(0).m_weaponChangeState = 80;
    mc->m_state = 0;
    EXPECT_TRUE(mc->TryChangeWeapon(-1, 0));
    EXPECT_EQ(80, mc->m_state);
    EXPECT_EQ(mc->GetBestWeapon(), mc->m_nextWeapon);
    EXPECT_EQ(0, mc->m_currentWeapon);  // the swap waits for the half of the change row
    // A change while one runs is refused.
    EXPECT_FALSE(mc->TryChangeWeapon(-1, 1));
}

TEST_F(SoldierViewsTest, LowCoverReloadRowsAndTheirReturnStates) {
    int const classThree = ReloadableTypeOfClass(3), other = ReloadableTypeOfClass(1) >= 0 ? ReloadableTypeOfClass(1) : ReloadableTypeOfClass(2);
    ASSERT_GE(classThree, 0);
    ASSERT_GE(other, 0);
    // Reload rows 58 and 59 stay as asked for a class 3 weapon or from rows 67 and 68. Elsewhere
    // they become 63 on side -1 and 64 on side 1, so 58 asked on side 1 gives 64. The return state
    // is written when the row is kept, but not for 63, 64 or 122.
    struct Case {
        char const* name;
        int type, from, reloadRow;
        bool zoom;
        int side, entered;
        bool returnWritten;
    } const cases[] = {
        {"58 with class 3 stays 58", classThree, 30, 58, false, -1, 58, true},
        {"58 becomes 63", other, 30, 58, false, -1, 63, false},
        {"58 zoomed on the right becomes 64", other, 31, 58, true, 1, 64, false},
        {"58 from 67 stays", other, 67, 58, false, -1, 58, true},
        {"59 in 68 stays 59", other, 68, 59, false, 1, 59, true},
        {"59 elsewhere becomes 64", other, 31, 59, false, 1, 64, false},
        {"high cover 122 keeps no return", other, 102, 122, false, -1, 122, false},
        {"standing reload", other, 0, 23, false, -1, 23, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The new table also sets the return states back to -1, so a value written by an earlier
        // case can't be taken for this one's.
        FreshTable();
        Arm({{c.type, 0, 0, 30}});
        for (int id : {23, 58, 59, 63, 64, 122}) Row(id).m_kind = ActorState::KIND_RELOAD;
        Row(c.from).m_reloadState = c.reloadRow;
        mc->m_state = c.from;
        mc->m_inZoom = c.zoom;
        mc->m_coverSide = static_cast<int8_t>(c.side);
        mc->EnterReload(false);
        EXPECT_EQ(c.entered, mc->m_state);
        // The row checked is the one entered, not the one asked for. For 30 asking for 58 and
        // getting 63, it is row 63 that must still have -1.
        EXPECT_EQ(c.returnWritten ? c.from : -1, Row(c.entered).m_nextState);
    }
}

TEST_F(SoldierViewsTest, AnEmptyClipReloadsByItselfOnlyWithAReloadRow) {
    int const gun = ReloadableTypeOfClass(1) >= 0 ? ReloadableTypeOfClass(1) : ReloadableTypeOfClass(2);
    ASSERT_GE(gun, 0);
    Arm({{gun, 0, 0, 30}});
    Row(23).m_kind = ActorState::KIND_RELOAD;
    mc->m_state = 0;
    // An empty clip and 30 rounds in reserve aren't enough: without a link to a reload row the
    // soldier stays where he is. Once the link is set, the same call enters 23 and notes row 0 as
    // the way back.
    mc->ReloadWeapon(false);
    EXPECT_EQ(0, mc->m_state);  // row 0 has no reload state
    Row(0).m_reloadState = 23;
    mc->ReloadWeapon(false);
    EXPECT_EQ(23, mc->m_state);
    EXPECT_EQ(0, Row(23).m_nextState);
}

// ---- crouch and zoom ----

TEST_F(SoldierViewsTest, CrouchOffsetMovesTwentyUnitsPerHundredMsAndStopsAtItsEnds) {
    // The speed is 0.2 units per millisecond, so one frame of 100 moves the offset by 20.
    game->m_frameTime = 100;
    mc->SetCrouchOffsetSpeed(true);
    mc->UpdateCrouchTransition();
    EXPECT_FLOAT_EQ(-20.0f, mc->m_crouchOffset);
    mc->SetCrouchOffsetSpeed(false);
    mc->UpdateCrouchTransition();
    EXPECT_FLOAT_EQ(0.0f, mc->m_crouchOffset);
    // The offset is already at its upper end, so another step upwards must leave it at 0.
    mc->UpdateCrouchTransition();
    EXPECT_FLOAT_EQ(0.0f, mc->m_crouchOffset);
    mc->SetCrouchOffsetSpeed(true);
    // Three steps would make -60; the offset stops at -40.
    for (int k = 0; k < 3; ++k) mc->UpdateCrouchTransition();
    EXPECT_FLOAT_EQ(-40.0f, mc->m_crouchOffset);
}

TEST_F(SoldierViewsTest, CrouchButtonWantsFirstPersonAndACrouchRow) {
    // The two rows point at each other, so the same button leads from 0 to 146 and back.
    Row(0).m_crouchState = 146;
    Row(146).m_crouchState = 0;
    mc->m_state = 0;
    EXPECT_FALSE(mc->CanEnterCrouch());  // third person
    mc->m_modelVariant = 1;
    EXPECT_TRUE(mc->CanEnterCrouch());
    EXPECT_FALSE(mc->CanExitCrouch());
    game->m_frameTime = 100;
    mc->EnterOrExitCrouch();
    EXPECT_EQ(146, mc->m_state);
    EXPECT_FLOAT_EQ(-0.2f, mc->m_crouchOffsetSpeed);
    // The variant is set to 1 again so that the checks below answer for first person, whatever the
    // change of row did to it.
    mc->m_modelVariant = 1;
    EXPECT_TRUE(mc->CanExitCrouch());
    EXPECT_FALSE(mc->CanEnterCrouch());
    // Only the multiplayer mode has changed since leaving the crouch was allowed, so it alone
    // causes the refusal.
    game->m_multiplayerMode = 1;
    EXPECT_FALSE(mc->CanExitCrouch());
}

TEST_F(SoldierViewsTest, ZoomIsRefusedWhileReloadingEmptyInTankMeleeOrThrowing) {
    int const gun = ReloadableTypeOfClass(1) >= 0 ? ReloadableTypeOfClass(1) : ReloadableTypeOfClass(2);
    ASSERT_GE(gun, 0);
    // The same reload row 23 allows the zoom with 5 rounds in the clip and refuses it with 0.
    struct Case {
        char const* name;
        int state, clip, tankMelee;
        bool zooms;
    } const cases[] = {
        {"standing", 0, 5, 0, true},
        {"reloading with rounds left", 23, 5, 0, true},
        {"reloading empty", 23, 0, 0, false},
        {"tank melee", 0, 5, 1, false},
        {"throwing a grenade", 241, 5, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        FreshTable();
        Arm({{gun, 0, c.clip, 30}});
        Row(23).m_kind = ActorState::KIND_RELOAD;
        // The starting row gets a zoom row in each case, so a refusal can't come from a missing
        // link.
        Row(c.state).m_zoomState = 5;
        mc->m_state = c.state;
        mc->m_tankMeleePhase = c.tankMelee;
        mc->m_cameraYaw = 40.0f;
        mc->m_cameraPitch = -5.0f;
        mc->EnterZoom();
        EXPECT_EQ(c.zooms, mc->m_inZoom);
        EXPECT_EQ(c.zooms ? 5 : c.state, mc->m_state);
        // The changing flag must be down after a refusal as well as after a success.
        EXPECT_FALSE(mc->m_zoomChanging);
        if (c.zooms) {
            // Entering the zoom records the camera's yaw and pitch as its starting point and turns
            // the body to the camera's yaw.
            EXPECT_EQ(40.0f, mc->m_zoomStartYaw);
            EXPECT_EQ(-5.0f, mc->m_zoomStartPitch);
            EXPECT_EQ(40.0f, mc->m_yaw);
        }
    }
}

TEST_F(SoldierViewsTest, LeavingTheZoomInLowCoverFacesTheCoverOrNot) {
    // The cover yaw is 0, so yaws of 30 and -80 face the cover and 180 and 100 face away. The side
    // then picks the row: facing gives 53 on side -1 and 54 on side 1, away gives 67 and 68.
    struct Case {
        char const* name;
        int variant, side;
        float yaw;
        int state;
        bool stillZoomed;
    } const cases[] = {
        {"facing, left", 1, -1, 30.0f, 53, false},
        {"facing, right", 1, 1, -80.0f, 54, false},
        {"away, left", 1, -1, 180.0f, 67, false},
        {"away, right", 1, 1, 100.0f, 68, false},
        {"third person keeps the zoom", 0, -1, 30.0f, 57, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        FreshTable();
        mc->m_state = 57;
        mc->m_inZoom = true;
        mc->m_modelVariant = c.variant;
        mc->m_coverSide = static_cast<int8_t>(c.side);
        mc->m_coverYaw = 0.0f;
        mc->m_yaw = c.yaw;
        mc->ExitZoom(true);
        EXPECT_EQ(c.state, mc->m_state);
        EXPECT_EQ(c.stillZoomed, mc->m_inZoom);
        EXPECT_FALSE(mc->m_zoomChanging);
    }
    // Outside cover the soldier stands, or crouches when crouched.
    FreshTable();
    // The new table put the soldier back in third person, and he still leaves the zoom here; it is
    // low cover row 57 that holds him in it.
    mc->m_state = 150;
    mc->m_inZoom = true;
    mc->ExitZoom(true);
    EXPECT_EQ(147, mc->m_state);
    EXPECT_FALSE(mc->m_inZoom);
}

TEST_F(SoldierViewsTest, ZoomButtonIsHiddenOnGunsAndWithTheFlameThrower) {
    int const flame = TypeOfClass(5);
    int const gun = ReloadableTypeOfClass(1) >= 0 ? ReloadableTypeOfClass(1) : ReloadableTypeOfClass(2);
    ASSERT_GE(flame, 0);
    Arm({{gun, 0, 5, 5}, {flame, 1, 5, 5}});
    mc->m_state = 0;
    EXPECT_TRUE(mc->CanShowZoom());
    // Dashing is checked through `CanZoom`, the other refusals through `CanShowZoom`. Each
    // condition is undone before the next one is set, so every refusal has a single cause.
    mc->m_dashFlags = 1;
    EXPECT_FALSE(mc->CanZoom());
    mc->m_dashFlags = 0;
    mc->m_state = 331;
    EXPECT_FALSE(mc->CanShowZoom());
    mc->m_state = 0;
    Row(0).m_type = ActorState::TYPE_PATH;
    EXPECT_FALSE(mc->CanShowZoom());
    // The row's type must go back to idle before the flame thrower is taken in hand, or the path
    // type would still hide the button.
    Row(0).m_type = ActorState::TYPE_IDLE;
    mc->m_currentWeapon = 1;
    EXPECT_FALSE(mc->CanShowZoom());
}

// The angle falls as the argument grows, and it is symmetrical about 11: four less gives 35, four
// more gives -35. The function is static, so the test needs no soldier and no fixture.
TEST(SniperNeedle, PointsStraightAtElevenAndThirtyFiveDegreesAtTheEnds) {
    EXPECT_FLOAT_EQ(35.0f, MC::SniperNeedleAngle(7.0f));
    EXPECT_FLOAT_EQ(0.0f, MC::SniperNeedleAngle(11.0f));
    EXPECT_FLOAT_EQ(-35.0f, MC::SniperNeedleAngle(15.0f));
}
