// The staging commands: cut-scenes and fades, the scripted camera, messages and the
// countdown, objectives, the mission's end, sound effects and music. Each passes its
// values to the subsystem that owns the behaviour; all apply the standard guard unless
// their comment says otherwise.
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptMisses.h"

#include "engine/C3DVector.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Objective.h"
#include "game/scene/CameraController.h"
#include "game/scene/ScriptedCamera.h"
#include "game/scripting/ScriptState.h"
#include "platform/GameState.h"
#include "platform/System.h"

namespace ScriptCommands {

namespace {

// The game object when the guard lets the command fire.
Main* FiringGame() { return ScriptCanFire() ? GetGame() : nullptr; }

// A null game gives a null manager, so a command can wrap FiringGame() in this call and make one
// test cover the guard, the game and the manager.
CinematicMgr* Cinematic(Main* game) { return game != nullptr ? game->m_cinematicMgr : nullptr; }

// Null when there is no game or no camera controller. The camera commands below reach the scripted
// camera through this one test and do nothing on null.
ScriptedCamera* Camera(Main* game) {
    return game != nullptr && game->m_cameraController != nullptr ? game->m_cameraController->m_scriptedCamera
                                                                   : nullptr;
}

}  // namespace

// ---- Cinematics and fades ----

void StartCinematic(int skipSlot) {
    if (CinematicMgr* cinematic = Cinematic(FiringGame())) cinematic->Start(skipSlot, m_currentScriptEntity);
}

// Uses GetGame() instead of FiringGame() because the time has to be adjusted before the question
// whether the command may fire is asked.
void StopCinematic() {
    // No skip test of its own: while a cinematic is skipped it pulls the pass's time up to
    // its cursor, so it fires as soon as a pass reaches it and the skip loop ends.
    CinematicMgr* cinematic = Cinematic(GetGame());
    // This must come before the canExecute() test below. If a skip pass stands at time 2000 and
    // the cursor is at 5000, the time becomes 5000 first, and canExecute() then judges the command
    // at its own cursor.
    if (cinematic != nullptr && cinematic->m_skipping && m_currentScriptState != nullptr) {
        m_currentScriptState->m_time = m_currentScriptState->m_cursor;
    }
    if (cinematic != nullptr && m_currentScriptState != nullptr && m_currentScriptState->canExecute()) {
        cinematic->Stop();
    }
    // Outside both tests, so the cursor moves by 100 in a pass that stops nothing too, and the
    // commands after this one keep their place on the timeline.
    ScriptAdvanceCursor(100);
}

// The guard covers the fade alone. The cursor moves by ms in each pass, fired or not, so that
// later commands are timed after the fade.
void FadeIn(int ms) {
    if (CinematicMgr* cinematic = Cinematic(FiringGame())) cinematic->FadeInOut(true, ms);
    // The cast turns a negative ms into a huge unsigned step, so scripts must give a duration of
    // zero or more.
    ScriptAdvanceCursor(static_cast<unsigned long>(ms));
}

void FadeOut(int ms) {
    if (CinematicMgr* cinematic = Cinematic(FiringGame())) cinematic->FadeInOut(false, ms);
    ScriptAdvanceCursor(static_cast<unsigned long>(ms));
}

// The two fades test the guard separately, at different cursor positions, so they can fire in
// different passes. With in 500 and out 300 they move the cursor by 800 between them; hold goes to
// Delay, which must stay between them to separate the fades.
void FadeInOut(int in, int hold, int out) {
    FadeIn(in);
    Delay(static_cast<unsigned long>(hold));
    FadeOut(out);
}

// ---- The scripted camera ----

void SetMaxCamera(int camera) {
    Main* game = FiringGame();
    if (game != nullptr && game->m_cameraController != nullptr) game->m_cameraController->SetMaxCamera(camera, 0, 0);
}

// A straight move is the cubic one with both control points given as -1. The guard is tested
// there, not here.
void MoveCameraLinear(int goal, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz) {
    MoveCameraCubic(goal, -1, -1, look, ms, ox, oy, oz, lx, ly, lz);
}

// One control point is passed on and the second is -1. Keep the argument order in step with
// MoveCameraCubic: the parameters are plain ints, so a swap would still compile.
void MoveCameraQuadratic(int goal, int control, int look, int ms, float ox, float oy, float oz, float lx, float ly,
                         float lz) {
    MoveCameraCubic(goal, control, -1, look, ms, ox, oy, oz, lx, ly, lz);
}

void MoveCameraCubic(int goal, int control1, int control2, int look, int ms, float ox, float oy, float oz, float lx,
                     float ly, float lz) {
    if (ScriptedCamera* camera = Camera(FiringGame())) {
        // The offsets are locals passed by address, so they exist only until MoveTo returns. The
        // other camera commands hand over their vectors in the same way.
        C3DVector goalOffset(ox, oy, oz), lookOffset(lx, ly, lz);
        camera->MoveTo(goal, control1, control2, look, ms, &goalOffset, &lookOffset);
    }
}

// The entity variants mirror the three above: -1 stands in for an unused control point, and the
// cubic form makes the call.
void MoveCameraToEntityLinear(int goal, int look, int ms, float ox, float oy, float oz, float lx, float ly,
                              float lz) {
    MoveCameraToEntityCubic(goal, -1, -1, look, ms, ox, oy, oz, lx, ly, lz);
}

void MoveCameraToEntityQuadratic(int goal, int control, int look, int ms, float ox, float oy, float oz, float lx,
                                 float ly, float lz) {
    MoveCameraToEntityCubic(goal, control, -1, look, ms, ox, oy, oz, lx, ly, lz);
}

// Differs from MoveCameraCubic only in calling MoveToEntity, so the goal and look numbers are
// interpreted by that method instead of MoveTo.
void MoveCameraToEntityCubic(int goal, int control1, int control2, int look, int ms, float ox, float oy, float oz,
                             float lx, float ly, float lz) {
    if (ScriptedCamera* camera = Camera(FiringGame())) {
        C3DVector goalOffset(ox, oy, oz), lookOffset(lx, ly, lz);
        camera->MoveToEntity(goal, control1, control2, look, ms, &goalOffset, &lookOffset);
    }
}

void MoveCameraWithTarget(int target, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz) {
    if (ScriptedCamera* camera = Camera(FiringGame())) {
        C3DVector goalOffset(ox, oy, oz), lookOffset(lx, ly, lz);
        camera->MoveWithTarget(target, look, ms, &goalOffset, &lookOffset);
    }
}

void MoveCameraWithTargetEntity(int target, int look, int ms, float ox, float oy, float oz, float lx, float ly,
                                float lz) {
    if (ScriptedCamera* camera = Camera(FiringGame())) {
        C3DVector goalOffset(ox, oy, oz), lookOffset(lx, ly, lz);
        camera->MoveWithTargetEntity(target, look, ms, &goalOffset, &lookOffset);
    }
}

// The script gives the two vectors as whole numbers, which are converted to float here; a and b go
// through unchanged.
void RotateCameraAroundTarget(int target, int look, int a, int b, int x1, int y1, int z1, int x2, int y2, int z2) {
    if (ScriptedCamera* camera = Camera(FiringGame())) {
        C3DVector first(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(z1));
        C3DVector second(static_cast<float>(x2), static_cast<float>(y2), static_cast<float>(z2));
        camera->RotateAroundTarget(target, look, a, b, &first, &second);
    }
}

void RotateCameraAroundTargetEntity(int target, int look, int a, int b, int x1, int y1, int z1, int x2, int y2,
                                    int z2) {
    if (ScriptedCamera* camera = Camera(FiringGame())) {
        C3DVector first(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(z1));
        C3DVector second(static_cast<float>(x2), static_cast<float>(y2), static_cast<float>(z2));
        camera->RotateAroundTargetEntity(target, look, a, b, &first, &second);
    }
}

// ---- Messages and the countdown ----

void SetMessageWithFace(int text, int ms, int face, int flags, int voice) {
    Main* game = FiringGame();
    if (game == nullptr || game->m_messageSystem == nullptr) return;
    // Set before the text is looked at, so a call with text -1 changes the message time and pushes
    // nothing; face, flags and voice are then unused.
    game->m_messageSystem->SetCurrentTime(ms);
    if (text == -1) return;
    // A cut-scene being fast-forwarded shows its messages without their voices.
    CinematicMgr* cinematic = game->m_cinematicMgr;
    // Both flags must be set. Dropping the voice to -1 leaves the rest of the message as the
    // script gave it.
    if (cinematic != nullptr && cinematic->m_running && cinematic->m_stepping) voice = -1;
    game->m_messageSystem->PushMessage(text, face, voice, flags, false);
}

void ClearMessageWithFace(bool stopVoice) {
    Main* game = FiringGame();
    if (game != nullptr && game->m_messageSystem != nullptr) game->m_messageSystem->PopMessage(stopVoice);
}

void SetUpperMessage(int text, int line) {
    Main* game = FiringGame();
    if (game == nullptr) return;
    // The limit comes from the size of the array itself, so it follows if lines are added. This
    // works only while the member is a real array and not a pointer.
    const int lines = static_cast<int>(sizeof(game->m_upperMessageId) / sizeof(game->m_upperMessageId[0]));
    // A bad line is printed and leaves both arrays untouched. Unlike PlayPositionalFXSound, it is
    // not counted as a script miss.
    if (line < 0 || line >= lines) {
        System::Print("SetUpperMessage: no upper message line %d\n", line);
        return;
    }
    game->m_upperMessageId[line] = text;
    // Restarted by each accepted call, even when the text of the line stays the same.
    game->m_upperMessageBlink[line] = 1500;
}

void SetCountDownTimer(int ms, int slot) {
    if (Main* game = FiringGame()) game->SetCountdownTimer(ms, slot);
}

void CancelCountDownTimer() {
    if (Main* game = FiringGame()) game->ResetCountdownTimer();
}

// ---- Objectives, achievements and the mission ----

void AddObjective(int waypoint, int slot, int category, int value, int kind, int id) {
    if (!ScriptCanFire()) return;
    // Packs waypoint and slot into 24 bits, the slot in the low byte: waypoint 3, slot 2 gives 3 *
    // 256 + 2 = 770. The masks keep 8 bits of the slot and 16 of the waypoint. A negative waypoint
    // gives -1 whatever the slot is.
    const int ref = waypoint >= 0 ? (((waypoint << 8) & 0xFFFFFF) | (slot & 0xFF)) : -1;
    Objective::AddObjective(ref, category, value, kind, id, -1);
}

void RemoveObjective(int id) {
    if (ScriptCanFire()) Objective::RemoveObjective(id);
}

void Action_Vendry(int amount) {
    if (Main* game = FiringGame()) game->UpdateAchievementValue(10, amount);
}

void MissionCompleted() {
    // Raises the flag and nothing more; the command itself changes no game state.
    if (Main* game = FiringGame()) game->m_missionCompleted = true;
}

void MissionFailed(int text, bool slow) {
    Main* game = FiringGame();
    if (game == nullptr) return;
    // Copied within the buffer, always terminated.
    const uint16_t* source = game->GetString(text);
    // Declared outside the loop because it is also the index of the terminator afterwards.
    int n = 0;
    for (; source != nullptr && source[n] != 0 && n < Main::kMissionFailedTextSize - 1; ++n) {
        game->m_missionFailedText[n] = source[n];
    }
    // A null or empty source leaves n at 0, which clears the text of an earlier failure. A longer
    // one is cut to kMissionFailedTextSize - 1 units, leaving room for this zero.
    game->m_missionFailedText[n] = 0;
    // The slow way enters the dead state directly and takes no life, so it works without a player
    // too. The other way takes the player's life and sets no state here; without a player it does
    // no more than store the text.
    if (slow) {
        if (game->m_player != nullptr) game->m_player->EnterSlowMotion(0.5f);
        game->m_redOverlay = 0.0f;
        game->setState(GS_PLAYER_DEAD);
    } else if (game->m_player != nullptr) {
        Actor* player = game->m_player;
        // The loss is the whole remaining life: a life of 80 is passed as -80.
        player->UpdateLife(-player->m_life, -9999, -1, true);
    }
}

void SetDeadVorne() {
    if (Main* game = FiringGame()) game->m_storyCharacterDead = true;
}

void EnableGrenadiers(bool on) {
    if (Main* game = FiringGame()) game->m_grenadiersEnabled = on;
}

// ---- Sound and music ----

void PlayFXSound(int sound, bool a, bool b, int value) {
    if (Main* game = FiringGame()) game->PlaySFX(sound, 0, a, b, value, -1);
}

void StopFXSound(int sound, int value) {
    if (Main* game = FiringGame()) game->StopSFX(sound, 0, value);
}

void PlayPositionalFXSound(int sound, int entity, int value, bool loop) {
    Main* game = FiringGame();
    if (game == nullptr) return;
    Entity* source = game->EntityAt(entity);
    // An entity without a position is treated like a missing one, as there is no place to play the
    // sound from.
    if (source == nullptr || source->m_pos == nullptr) {
        System::Print("PlayPositionalFXSound: no entity %d\n", entity);
        ScriptMiss("PlayPositionalFXSound: no entity " + std::to_string(entity));
        return;
    }
    // The order differs from the command's own: loop comes before value, with a fixed false
    // between them.
    game->PlayPositionalSfx(sound, *source->m_pos, loop, false, value);
}

void SetAmbientMusic(int first, int last, int minWait, int maxWait) {
    if (Main* game = FiringGame()) game->SetAmbientMusic(first, last, minWait, maxWait);
}

void SetActionMusic(int first, int last, int ignored) {
    // Despite its name, the third value is handed on to the game.
    if (Main* game = FiringGame()) game->SetActionMusic(first, last, ignored);
}

}  // namespace ScriptCommands
