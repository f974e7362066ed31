/*
 * Takes control from the player for a cut-scene and gives it back. Start silences the player,
 * locks input and moves the view to the scripted camera; Stop returns to the manual camera,
 * unlocks input and resets the player. Update and Render run the fade whether or not a cut-scene
 * is on, while the visibility box and the letterbox bars need m_running.
 */
#include "game/gui/CinematicMgr.h"

#include "engine/C3DVector.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/ScriptedCamera.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"

namespace {

const int kCinematicInputLock = 99999999;  // msec: until Stop lifts it
const int kStopPaintSkip = 3;              // frames not painted after a stop (the camera jumps)
const float kLookAhead = 1000.0f;

}  // namespace

void CinematicMgr::Start(int skipScript, Entity* entity) {
    Main* game = m_game;
    MCActor* actor = game != nullptr ? game->m_player : nullptr;
    if (actor != nullptr) {
        // The player's looping state sound and flame would otherwise carry on while the controls
        // are locked.
        if (actor->m_stateSound != -1) game->StopEntitySfx(actor->m_stateSound, actor->m_levelIndex);
        int const slot = actor->m_currentWeapon;
        Weapon* weapon = actor->m_weapons != nullptr && slot >= 0 && slot < actor->m_weaponCount
                             ? actor->m_weapons[slot]
                             : nullptr;
        if (weapon != nullptr && weapon->m_flameThrower != nullptr) weapon->m_flameThrower->InactivateFlameThrower();
    }
    if (game != nullptr) game->ResetInput();
    if (actor != nullptr) actor->m_inputBlockTime = kCinematicInputLock;
    CameraController* cameras = game != nullptr ? game->m_cameraController : nullptr;
    if (cameras != nullptr) cameras->ResetCameraShake();

    // Stop hands these two to BindManualCameraTo, so a binding from an earlier cut-scene must not
    // survive into this one.
    m_cameraBindFlag = false;
    m_cameraBindEntity = -1;

    if (cameras != nullptr && cameras->m_currentCamera != nullptr && cameras->m_scriptedCamera != nullptr) {
        // A copy, taken before the switch below, so the scripted camera starts exactly where the
        // current one stands.
        C3DVector from = cameras->m_currentCamera->m_pos;
        float const yaw = actor != nullptr ? actor->m_cameraYaw : 0.0f;
        float const pitch = actor != nullptr ? actor->m_cameraPitch : 0.0f;
        float const entityPitch = actor != nullptr ? actor->m_pitch : 0.0f;
        float const reach = Math::Cos(entityPitch) * kLookAhead;
        // Builds a point ahead of the view for the camera to look at. With yaw and both pitches 0
        // it is 1000 units along x; a camera pitch whose sine is 0.5 puts it 500 lower.
        C3DVector look(from.x + Math::Cos(yaw) * reach, from.y + Math::Sin(yaw) * reach,
                       from.z - Math::Sin(pitch) * kLookAhead);
        cameras->SetScriptedCamera(0, 0, 0);
        cameras->m_scriptedCamera->MoveTo(&from, nullptr, nullptr, &look, 0, nullptr, nullptr);
    }
    m_running = true;
    m_stepping = false;
    if (game != nullptr) {
        game->MP3Menu_IGInterfaceOpenClose(true);
        game->Mp3Menu_IGInterfaceEnable(false);  // with the open flag the close just cleared
    }
    // Read before the idle state is set, so it records the view the player had when the cut-scene
    // began.
    m_firstPerson = actor != nullptr && actor->InFirstPersonView();
    if (actor != nullptr) actor->SetCinematicIdleState();
    m_skipScript = skipScript;
    m_entity = entity;
}

void CinematicMgr::Stop() {
    Main* game = m_game;
    if (game != nullptr) game->m_paintSkip = kStopPaintSkip;
    CameraController* cameras = game != nullptr ? game->m_cameraController : nullptr;
    if (cameras != nullptr) {
        cameras->SetCamera(CameraController::CAMERA_MANUAL, 0);
        // Binds to whatever was set during the cut-scene; -1 is the value Start left.
        cameras->BindManualCameraTo(m_cameraBindEntity, m_cameraBindFlag, 0, false);
    }
    MCActor* actor = game != nullptr ? game->m_player : nullptr;
    // Ends the lock set by Start, which is far too long to run out by itself.
    if (actor != nullptr) actor->m_inputBlockTime = 0;
    if (game != nullptr) game->ResetInput();
    // Cleared before ResetAfterCinematic, so anything that call reaches already finds the
    // cut-scene over.
    m_running = false;
    if (actor != nullptr) actor->ResetAfterCinematic();
    if (game != nullptr) game->m_objectiveArrowSnap = 1;
}

void CinematicMgr::Skip() {
    if (!m_running || m_game == nullptr) return;
    m_game->UpdateSkipCinematic();
}

void CinematicMgr::FadeInOut(bool towardsBlack, int ms) {
    m_fadeTime = ms;
    m_fadeTowardsBlack = towardsBlack;
    // A 500 msec fade moves 0.002 per msec, upwards from 0 towards black or downwards from 1 away
    // from it. The test avoids a division by zero.
    float const speed = ms > 0 ? 1.0f / static_cast<float>(ms) : 0.0f;
    m_fadeSpeed = towardsBlack ? speed : -speed;
    m_fadeLevel = towardsBlack ? 0.0f : 1.0f;
}

void CinematicMgr::Update(int ms) {
    if (m_fadeTime > 0) {
        m_fadeLevel += m_fadeSpeed * static_cast<float>(ms);
        // The last frame usually overshoots: at 33 msec a frame, a 500 msec fade takes 16 frames
        // and would reach 1.056. The level is kept when the time runs out, so the screen stays
        // black until another fade or Reset.
        if (m_fadeLevel < 0.0f) m_fadeLevel = 0.0f;
        if (m_fadeLevel > 1.0f) m_fadeLevel = 1.0f;
        m_fadeTime -= ms;
    }
    if (m_running && m_game != nullptr && m_game->m_pathManager != nullptr && m_game->m_cameraController != nullptr) {
        Camera* camera = m_game->m_cameraController->m_currentCamera;
        // During a cut-scene the box follows the current camera, which may be far from the player.
        if (camera != nullptr) m_game->m_pathManager->UpdateVisibilityBox(camera->m_pos);
    }
}

void CinematicMgr::Render() {
    if (m_fadeLevel > 0.0f) DrawFillRect(0x000000, m_fadeLevel, 0, 0, 480, 320);
    if (m_running && m_game != nullptr && m_game->m_cameraController != nullptr) {
        // The bars come after the fade so they stay solid over it. A height of 40 covers rows 0 to
        // 40 and 280 to 320.
        int const h = m_game->m_cameraController->m_letterbox;
        if (h > 0) {
            DrawFillRect(0x000000, 1.0f, 0, 0, 480, h);
            DrawFillRect(0x000000, 1.0f, 0, 320 - h, 480, h);
        }
    }
}

void CinematicMgr::Reset() {
    // Drops only the flag and the fade; the camera, the input lock and the player are left alone,
    // unlike in Stop.
    m_running = false;
    m_fadeTime = 0;
    m_fadeLevel = 0.0f;
}

// Checkpoint state: on, camera bind flag, camera bind entity. Fades, the skip script and
// the entity are not saved.
void CinematicMgr::SaveState(BufferStream* out) {
    *out << m_running;
    *out << m_cameraBindFlag;
    *out << m_cameraBindEntity;
}

// Must read in the order SaveState writes. It restores the values only and does not switch cameras
// or lock input.
void CinematicMgr::LoadState(BufferStream* in) {
    *in >> m_running;
    *in >> m_cameraBindFlag;
    *in >> m_cameraBindEntity;
}
