// Muzzle flashes and the per-frame flash list.
#include "game/weapons/Muzzle.h"

#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/scene/SceneObject.h"
#include "game/weapons/Weapon.h"

namespace {
const int kFlashShader = 3;
}

// Holds bare pointers, so a weapon whose flash is listed must stay alive until the list has been
// drawn.
Muzzle* Muzzle::s_pMuzzlePerFrame[Muzzle::kMaxMuzzlesPerFrame];
int Muzzle::s_nMuzzlePerFrame = 0;

GLObjAnimation3D* Muzzle::GetModel() const {
    Main* game = GetGame();
    if (game == nullptr || game->m_weaponObjects == nullptr) return nullptr;
    if (m_weaponType < 0 || m_weaponType >= kWeaponTypes) return nullptr;
    SceneObject* object = game->m_weaponObjects[m_weaponType];
    return object != nullptr ? object->m_anim : nullptr;
}

// The model belongs to the weapon type and is shared by all flashes of that type, so position and
// angles are written into it right before each draw. The scale argument is ignored in favour of
// m_scale.
void Muzzle::Render(bool alpha, bool gradedAlpha, C3DVector*) {
    Main* game = GetGame();
    if (game == nullptr || game->m_weaponObjects == nullptr || m_weaponType < 0 || m_weaponType >= kWeaponTypes)
        return;
    SceneObject* object = game->m_weaponObjects[m_weaponType];
    if (object == nullptr) return;
    object->SetPos(&m_pos);
    C3DVector scale(m_scale, m_scale, m_scale);
    // The shader is forced for this one object; nothing may return between here and the restoring
    // call below, or later draws would keep the flash shader.
    const int previous = game->ForceShader(kFlashShader);
    if (object->m_anim != nullptr) {
        object->m_anim->m_animYaw = m_yaw;
        object->m_anim->m_animAngleY = 0.0f;
        object->m_anim->m_animAngleX = m_pitch;
    }
    object->Render(alpha, gradedAlpha, &scale);
    game->ForceShader(previous);
}

void Muzzle::StartMuzzle(int weaponType, C3DVector pos, float yaw, int timeMs, bool isPlayer) {
    m_pos = pos;
    m_weaponType = weaponType;
    m_time = timeMs;
    m_yaw = yaw;
    m_isPlayer = isPlayer;
    m_scale = 1.0f;
}

void Muzzle::Update(C3DVector pos, float yaw, float pitch) {
    if (m_time <= 0) return;
    Main* game = GetGame();
    int const dt = game != nullptr ? game->m_frameTime : 0;
    m_pos = pos;
    // The time may end below zero: 20 msec left and a 33 msec frame give -13. Such a flash is not
    // listed, and later updates return at the top until StartMuzzle sets a new time.
    m_time -= dt;
    // A paused frame keeps the last scale, so the flash does not flicker while time stands.
    if (dt != 0 && game != nullptr) {
        // The player's flash varies between about 0.75 and 1 times the model's size, any other
        // between about 1.5 and 2 times.
        m_scale = (m_isPlayer ? game->Rand(75, 100) : game->Rand(150, 200)) * 0.01f;
    }
    m_yaw = yaw;
    m_pitch = pitch;
}

// Call it after Update, so that a flash which ran out this frame stays off the list. Duplicates
// are not filtered: a flash added twice is drawn twice.
void Muzzle::AddToRenderList() {
    if (m_time < 1) return;
    if (s_nMuzzlePerFrame < 0) s_nMuzzlePerFrame = 0;
    if (s_nMuzzlePerFrame >= kMaxMuzzlesPerFrame) return;
    s_pMuzzlePerFrame[s_nMuzzlePerFrame++] = this;
}

// Drawing does not empty the list. InitMuzzlesList has to run before the next frame's flashes are
// added, or old entries are drawn again and the list fills up.
void Muzzle::RenderMuzzlesList() {
    const int n = s_nMuzzlePerFrame < kMaxMuzzlesPerFrame ? s_nMuzzlePerFrame : kMaxMuzzlesPerFrame;
    for (int i = 0; i < n; ++i)
        if (s_pMuzzlePerFrame[i] != nullptr) s_pMuzzlePerFrame[i]->Render(false, false, nullptr);
}
