/*
 * Places a follow camera around the player's actor from a table of presets. SetManualCamera
 * chooses a row and either copies it at once or starts a blend; Update first lets
 * UpdateInterpolatedPos move the current values towards that row, then builds angles and position
 * from them, and runs shake and recoil last. The chosen preset lives in the controller and the
 * blend counters in the actor, so both are shared with whoever else holds those objects. Angles
 * are in degrees.
 */
#include "game/scene/ManualCamera.h"

#include "engine/C3DQuat.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/scene/CameraController.h"

// Blend values are floats as stored (54.1, 6.4 and 11.43 as the nearest floats); columns 5
// and 7 are converted to integers where they are used.
const float ManualCamera::CAMERA_PARAMS[kPresets][kPresetColumns] = {
    {170.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 0
    {170.0f, 150.0f, 0.0f, 56.0f, 50.0f, 1000.0f, 0.0f, -1.0f},  // 1
    {140.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 2
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 3
    {170.0f, 125.0f, 0.0f, -50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 4
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 5
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 6
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 7
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 8
    {315.0f, 160.0f, 0.0f, -68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 9
    {315.0f, 160.0f, 0.0f, -145.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 10
    {315.0f, 160.0f, 0.0f, -68.0f, 50.0f, 750.0f, 0.0f, -1.0f},  // 11
    {315.0f, 160.0f, 0.0f, -68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 12
    {315.0f, 160.0f, 0.0f, 68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 13
    {315.0f, 160.0f, 0.0f, 145.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 14
    {315.0f, 160.0f, 0.0f, 68.0f, 50.0f, 750.0f, 0.0f, -1.0f},  // 15
    {315.0f, 160.0f, 0.0f, 68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 16
    {140.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 17
    {140.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 18
    {140.0f, 150.0f, 20.0f, 56.0f, 50.0f, 250.0f, 0.0f, -1.0f},  // 19
    {70.0f, 30.0f, 0.0f, 30.0f, 60.0f, 500.0f, 0.0f, 41.0f},  // 20
    {0.0f, 160.0f, 0.0f, 30.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 21
    {0.0f, 160.0f, 0.0f, 30.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 22
    {700.0f, 163.0f, 0.0f, 55.0f, 60.0f, 2000.0f, 0.0f, -1.0f},  // 23
    {54.1f, 39.0f, -10.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 24
    {180.0f, 120.0f, 0.0f, 70.0f, 64.0f, 500.0f, 0.0f, -1.0f},  // 25
    {4.1f, 34.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 26
    {140.0f, 150.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f, -1.0f},  // 27
    {70.0f, 30.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 28
    {340.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 29
    {500.0f, 300.0f, 10.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 30
    {500.0f, 300.0f, 10.0f, 50.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 31
    {500.0f, 300.0f, 10.0f, -50.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 32
    {900.0f, 250.0f, -5.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 33
    {500.0f, 100.0f, 0.0f, 55.0f, 60.0f, 2000.0f, 0.0f, -1.0f},  // 34
    {600.0f, 180.0f, 10.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 35
    {400.0f, 100.0f, 0.0f, 55.0f, 60.0f, 2000.0f, 0.0f, -1.0f},  // 36
    {5.0f, 30.0f, 0.0f, 11.43f, 35.0f, 100.0f, 0.0f, 5.0f},  // 37
    {5.0f, 30.0f, 0.0f, 11.43f, 35.0f, 100.0f, 0.0f, 5.0f},  // 38
    {4.1f, 34.0f, 0.0f, 6.4f, 11.0f, 500.0f, 0.0f, 5.0f},  // 39
    {100.0f, 200.0f, 0.0f, 120.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 40
    {2250.0f, 600.0f, 5.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 41
    {600.0f, 350.0f, 0.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 42
    {300.0f, 100.0f, 0.0f, 0.0f, 60.0f, 500.0f, 0.0f, 41.0f},  // 43
    {4.1f, 34.0f, 0.0f, 6.4f, 60.0f, 250.0f, 0.0f, 5.0f},  // 44
    {4.1f, 50.0f, 16.0f, 6.4f, 60.0f, 0.0f, 0.0f, 5.0f},  // 45
    {120.0f, 20.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 46
    {92.0f, 40.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 47
    {4.1f, 34.0f, 0.0f, 6.4f, 60.0f, 250.0f, 0.0f, 5.0f},  // 48
    {-10.0f, 36.0f, 0.0f, 6.4f, 90.0f, 800.0f, 0.0f, 5.0f},  // 49
    {120.0f, 20.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 50
    {4.1f, 34.0f, 0.0f, 6.4f, 50.0f, 250.0f, 0.0f, 5.0f},  // 51
};

namespace {
// Columns of CAMERA_PARAMS.
enum { kColDistance, kColHeight, kColPitch, kColSide, kColFov, kColBlend, kColYaw, kColPivot };

// Null when there is no game or no player; callers must test the result.
MCActor* ControlledActor() {
    Main* game = GetGame();
    return game != nullptr ? game->m_player : nullptr;
}

// For these presets the table's field of view is only the goal of the blend; afterwards
// m_sniperFov takes over.
bool IsZoomPreset(int preset) { return preset == 39 || preset == 28; }
}

ManualCamera::ManualCamera(CameraController* controller) { InitPose(controller); }

ManualCamera::~ManualCamera() {}

void ManualCamera::SetQuaternion() { SetShakenQuaternion(false); }

// Polar form of distance and height, used by Update in orbit mode, so it has to be redone when
// either changes. Distance 300 and height 100 give a length of about 316.2.
void ManualCamera::SetOrbitFromDistance() {
    m_orbitAngle = Math::Atan2(m_distance, m_height);
    m_orbitLength = Math::Sqrt(m_distance * m_distance + m_height * m_height);
}

// A preset outside the table changes nothing. A negative blendMs takes the blend length from the
// table, 0 makes the change immediate, and snap skips the blend whatever the length.
void ManualCamera::SetManualCamera(int preset, bool snap, bool orbit, int blendMs) {
    if (preset < 0 || preset >= kPresets) return;
    float const* row = CAMERA_PARAMS[preset];
    MCActor* actor = ControlledActor();
    // Without a controller the old preset counts as equal to the new one, so no blend is started.
    int const oldPreset = m_controller != nullptr ? m_controller->m_preset : preset;
    if (oldPreset != preset && actor != nullptr) {
        // Compares the values in use now, not the old row, so a change between rows with equal
        // values, such as 5 and 6, starts no blend.
        bool const differs = m_sideOffset != row[kColSide] || m_distance != row[kColDistance] ||
                             m_height != row[kColHeight] || m_pitchOffset != row[kColPitch] ||
                             m_fov != row[kColFov] || m_yawOffset != row[kColYaw];
        // A running blend is restarted only by a row with a shorter time than is left. With 300
        // left, a row of 500 keeps the counters and the values reach the new row within those 300;
        // a row of 250 restarts them.
        if (differs && (actor->m_blendLeft == 0 || row[kColBlend] < static_cast<float>(actor->m_blendLeft))) {
            actor->m_blendRun = 0;
            // The length is that of the row being left, not of the new one.
            int const oldBlend = oldPreset >= 0 && oldPreset < kPresets
                                     ? static_cast<int>(CAMERA_PARAMS[oldPreset][kColBlend])
                                     : 0;
            // Leaving preset 23 for preset 0 therefore takes 2000, not 500, and leaving preset 45
            // takes 0, which falls into the immediate copy below.
            actor->m_blendTotal = blendMs >= 0 ? blendMs : oldBlend;
            actor->m_blendLeft = actor->m_blendTotal;
        }
    }
    int const pivot = static_cast<int>(row[kColPivot]);
    if (actor != nullptr && actor->m_cameraPivot != pivot) {
        actor->m_pivotChanged = 1;
        actor->m_cameraPivot = pivot;
    }
    // Stored even while a blend runs, since UpdateInterpolatedPos reads its goal from here. It
    // must come after oldPreset has been taken.
    if (m_controller != nullptr) m_controller->m_preset = preset;
    // The yaw offset is not copied here; with the total at 0, the next UpdateInterpolatedPos
    // copies the whole row, yaw included.
    if (snap || actor == nullptr || actor->m_blendTotal == 0) {
        m_pitchOffset = row[kColPitch];
        m_distance = row[kColDistance];
        m_sideOffset = row[kColSide];
        m_height = row[kColHeight];
        m_fov = row[kColFov];
        if (actor != nullptr) {
            // Puts the anchor that Update measures from on the actor's own position, so a snap
            // does not start from an older point.
            actor->m_cameraTarget->Set(*actor->m_pos);
            actor->m_blendTotal = 0;
            actor->m_blendLeft = 0;
        }
    }
    m_orbit = orbit;
    SetOrbitFromDistance();
}

void ManualCamera::UpdateInterpolatedPos() {
    if (m_controller == nullptr) return;
    int const preset = m_controller->m_preset;
    if (preset < 0 || preset >= kPresets) return;
    float const* row = CAMERA_PARAMS[preset];
    MCActor* actor = ControlledActor();
    int const total = actor != nullptr ? actor->m_blendTotal : 0;
    if (total == 0) {
        m_sideOffset = row[kColSide];
        m_distance = row[kColDistance];
        m_height = row[kColHeight];
        m_pitchOffset = row[kColPitch];
        m_fov = row[kColFov];
        m_yawOffset = row[kColYaw];
    }
    if (actor != nullptr && total > 0 && actor->m_blendLeft > 0) {
        Main* game = GetGame();
        int const left = total - actor->m_blendRun;
        int step = game != nullptr ? game->m_clampedFrameTime : 0;
        // Limits the last step to the time left, so the fraction never exceeds 1 and no value
        // overshoots its row.
        if (step > left) step = left;
        // The same fraction of the remaining way as of the remaining time: every value moves
        // linearly and lands on the row when the time runs out, also after a preset change.
        float const f = left > 0 ? static_cast<float>(step) / static_cast<float>(left) : 0.0f;
        actor->m_blendRun += step;
        actor->m_blendLeft = total - actor->m_blendRun;
        // From distance 140 to 340 over 100 in steps of 25, the fractions 1/4, 1/3, 1/2 and 1 give
        // 190, 240, 290 and 340.
        m_sideOffset += (row[kColSide] - m_sideOffset) * f;
        m_distance += (row[kColDistance] - m_distance) * f;
        m_height += (row[kColHeight] - m_height) * f;
        m_pitchOffset += (row[kColPitch] - m_pitchOffset) * f;
        m_fov += (row[kColFov] - m_fov) * f;
        m_yawOffset += (row[kColYaw] - m_yawOffset) * f;
        SetOrbitFromDistance();
    }
    const int blendLeft = actor != nullptr ? actor->m_blendLeft : 0;
    // Waits for the blend to end, as otherwise the zoom would jump. Because m_fov itself is
    // overwritten, a blend away from the preset starts at the zoomed value.
    if (IsZoomPreset(preset) && blendLeft == 0) m_fov = m_sniperFov;
    SetCameraFov(static_cast<int>(m_fov));
}

// Without an actor the pose stays as it was, but shake and recoil still run. The result is always
// false.
bool ManualCamera::Update(int) {
    UpdateInterpolatedPos();
    if (MCActor* actor = ControlledActor()) {
        bool const glider = actor->IsGlider();
        float const yaw = actor->m_cameraYaw;
        float const pitch = actor->m_cameraPitch;
        C3DVector const& anchor = *actor->m_cameraTarget;
        m_yaw = Math::AddAngle(yaw + m_yawOffset, 90.0f);
        // The pitch column tilts only the view; the placement below uses the actor's own pitch.
        m_pitch = Math::SubAngle(Math::AddAngle(pitch, m_pitchOffset), 90.0f);
        // The glider's bank is its roll.
        m_roll = glider ? actor->m_bankAngle / 2.0f : 0.0f;
        // With yaw, pitch and offsets at 0, preset 0 outside orbit and glider mode puts the camera
        // at anchor + (-170, -56, 150): distance backwards, side offset along -y, height upwards.
        float const behind = Math::AddAngle(yaw, 180.0f);
        float const side = Math::AddAngle(m_yaw, 180.0f);
        float const d = m_distance, h = m_height;
        C3DVector offset;
        float s = m_sideOffset;
        if (glider) {
            // Tilts distance and height together, so a positive pitch shortens the horizontal
            // reach by the height's share. The matching h * cos(pitch) is added to sideVector.z
            // further down.
            float const h1 = d * Math::Cos(pitch) - h * Math::Sin(pitch);
            offset.Set(Math::Cos(behind) * h1, Math::Sin(behind) * h1, d * Math::Sin(pitch));
            float const r = Math::Sin(m_roll) * offset.z;
            offset.x -= Math::Cos(Math::AddAngle(behind, 90.0f)) * r;
            offset.y -= Math::Sin(Math::AddAngle(behind, 90.0f)) * r;
            // Banking also swings the height sideways: a bank of 60 is a roll of 30, and a height
            // of 100 then takes 50 off the side offset.
            s = m_sideOffset + h * Math::Sin(-m_roll);
        } else if (m_orbit) {
            // Pitch turns the camera on a circle of fixed length around the anchor. The height is
            // already part of that length, which is why sideVector.z stays 0 for orbit below.
            float const e = m_orbitAngle + pitch;
            float const w = m_orbitLength * Math::Cos(e);
            offset.Set(Math::Cos(behind) * w, Math::Sin(behind) * w, m_orbitLength * Math::Sin(e));
        } else {
            // Here the height does not affect the horizontal reach: distance 180, height 120 and
            // pitch 30 give about 155.9 backwards and 90 + 103.9 upwards.
            offset.Set(d * Math::Cos(behind), d * Math::Sin(behind), d * Math::Sin(pitch));
        }
        C3DVector sideVector(Math::Cos(side) * s, Math::Sin(side) * s, 0.0f);
        if (!m_orbit) sideVector.z = h * Math::Cos(pitch);
        if (glider) sideVector.z += pitch * 20.0f;
        m_pos = anchor + offset + sideVector;
        // Raised by the same height as the camera, so the distance measured below leaves the
        // height out: preset 0 at pitch 0 starts at about 179.
        C3DVector target(anchor.x, anchor.y, anchor.z + sideVector.z);
        // Orbit and glider views skip the collision test through the short circuit, and with it
        // the fading.
        if (!m_orbit && !glider && MoveOutCollision(&target, !actor->IsInCover(-1))) {
            // The camera had to come close: fade the actor out below 100 units.
            float const dist = (m_pos - target).Length();
            if (dist >= 100.0f) {
                actor->m_alpha = 1.0f;
            } else if (dist <= 50.0f) {
                actor->m_alpha = 0.2f;
            } else {
                // Joins both ends without a step: 50 gives 0.2, 75 gives 0.6 and 100 would give 1.
                actor->m_alpha = 0.2f + (dist - 50.0f) * 0.8f / 50.0f;
            }
        }
    }
    if (m_shakeActive) UpdateCameraShake();
    if (m_recoilActive) UpdateCameraRecoilShake();
    return false;
}

// Row 39 supplies the start value for both zoom presets, so preset 28 also ends at 11 after a
// reset, although its own row says 60.
void ManualCamera::resetSniperFov() { m_sniperFov = CAMERA_PARAMS[39][kColFov]; }
