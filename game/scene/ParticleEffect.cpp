/*
 * Runs one effect slot from start to release. startEffect cuts a run of systems off the front of
 * the free list, updateEffect advances them, and deallocateAll splices the chain back. m_active
 * links the steps: each full update recomputes it from the systems, and the next update that finds
 * it false returns the chain. Endless effects are tied to a visibility box and stand still while
 * it is out of sight, whereas one-shot effects are dropped once they leave the view distance.
 * Slots must be destroyed before the pool is, because releasing a chain writes to its systems.
 */
#include "game/scene/ParticleEffect.h"

#include "engine/GameLink.h"
#include "engine/Geometry2D.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/ParticleParameters.h"
#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "game/scene/CameraController.h"
#include "game/scene/ParticleEffectParameters.h"
#include "game/scene/ParticleSystem.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"

namespace {
const int kEffectsDebugSwitch = 2;  // the debug switch that hides effects and bullets
const int kFlameJetType = 5;        // the one type that may take the pool's reserve system

// The count stops at atLeast, so the result means "at least this many" and the walk stays short on
// a full list.
int FreeSystems(int atLeast) {
    int n = 0;
    for (ParticleSystem* s = ParticleSystem::s_pFirstFree; s != nullptr && n < atLeast; s = s->m_next) ++n;
    return n;
}

PathManager* Paths() {
    Main* game = g_gameLink.game;
    return game != nullptr ? game->m_pathManager : nullptr;
}

bool BoxVisible(int box) {
    PathManager* paths = Paths();
    return paths != nullptr && paths->IsInVisibilityBox(box);
}
}

bool ParticleEffect::s_runContinues = false;

ParticleEffect::ParticleEffect() { m_nodeParamB = 1; }

ParticleEffect::~ParticleEffect() { deallocateAll(); }

void ParticleEffect::Render(bool alpha, bool gradedAlpha, C3DVector*) {
    Main* game = g_gameLink.game;
    if (game != nullptr && game->m_debugSwitches[kEffectsDebugSwitch]) return;
    if (!m_active || !m_visible || !alpha || !gradedAlpha) return;
    SetFogEnabled(0, false);
    GameLinkSetShader(1);
    OGLSetVertexClientState(true);
    OGLSetColorClientState(true);
    OGLSetTexCoordClientState(0, true);
    renderEffect();
    // Leaving here keeps the batch open and fog off for the next effect of the run, which carries
    // on with the same state.
    if (s_runContinues) return;
    OGL2DFlush();
    SetFogEnabled(1, false);
}

int ParticleEffect::startEffect(int type, ParticleEffectParameters* definition, C3DVector pos, float yaw, float scale,
                                bool autoUpdate, int ownerId) {
    if (m_active) return 0;
    if (definition == nullptr) return -1;
    int n = definition->m_systemCount;
    if (n <= 0 || definition->m_systems == nullptr) return -1;
    // An effect of 3 systems needs 4 free ones, but type 5 starts with exactly 3. The checks up to
    // here change nothing, so a refused start leaves the slot as it was.
    int needed = type == kFlameJetType ? n : n + 1;
    if (FreeSystems(needed) < needed) return -1;

    // A slot killed without an update since still holds its old chain: give it back first.
    deallocateAll();
    m_definition = definition;
    m_type = type;
    m_systemCount = n;
    m_firstSystem = ParticleSystem::s_pFirstFree;
    ParticleSystem* s = m_firstSystem;
    for (int i = 0; i < n; ++i) {
        // init clears the active flag left from earlier use; startSystem ignores a system that is
        // still active.
        s->init();
        s->startSystem(definition->m_systems[i], pos);
        m_lastSystem = s;
        s = s->m_next;
    }
    ParticleSystem::s_pFirstFree = s;
    m_lastSystem->m_next = nullptr;

    m_autoUpdate = autoUpdate;
    m_pos = pos;
    m_yaw = yaw;
    m_ownerId = ownerId;
    m_scale = scale;
    m_active = true;
    m_visible = true;
    // Must follow the writes to m_active and m_definition, which isEffectContinuous reads. An
    // endless effect stays hidden until an update has tested its box.
    if (isEffectContinuous()) {
        m_visBox = -1;
        m_visible = false;
        AttachToVisBox();
    }
    return 1;
}

void ParticleEffect::updateEffect(float yaw, float pitch, C3DVector* newPos, bool, float newScale) {
    if (m_definition == nullptr || m_firstSystem == nullptr) return;
    bool attach = true;
    bool continuous = isEffectContinuous();
    if (newPos == nullptr && continuous && m_visBox >= 0) {
        m_visible = BoxVisible(m_visBox);
        if (!m_visible) return;  // frozen while its box cannot be seen
        attach = false;
    }
    // After killEffect(false) the inactive effect no longer counts as continuous, so the freeze
    // above cannot hold it and its systems go back here.
    if (!m_active) {
        deallocateAll();
        return;
    }
    // The box is looked up again only after a real move, or when none was looked for yet (-1); -2
    // is a finished search and is not repeated.
    if (newPos == nullptr) {
        if (m_visBox >= 0 || m_visBox == -2) attach = false;
    } else if (newPos->x == m_pos.x && newPos->y == m_pos.y && newPos->z == m_pos.z) {
        attach = false;
    } else {
        m_pos = *newPos;
    }
    Main* game = g_gameLink.game;
    CameraController* cc = game != nullptr ? game->m_cameraController : nullptr;
    if (!continuous && cc != nullptr && cc->m_currentCamera != nullptr && game->m_levelSettings != nullptr) {
        int distance = static_cast<int>(static_cast<LevelInitData*>(game->m_levelSettings)->m_viewDistance[0]);
        if (!cc->IsInViewDistance(m_pos.x, m_pos.y, distance)) {
            deallocateAll();
            return;
        }
    }
    // Rebuilt below from the systems. When the last one ends, the effect keeps its chain until the
    // next update releases it.
    m_active = false;
    if (newScale != -1.0f) m_scale = newScale;
    int dt = C3DFrameTime();
    if (m_emitMsLeft > 0) {
        m_emitMsLeft -= dt;
        if (m_emitMsLeft <= 0) {
            // Zero still counts as limited, so the effect stays non-continuous and stopEmitting is
            // not called again.
            m_emitMsLeft = 0;
            for (ParticleSystem* s = m_firstSystem; s != nullptr; s = s->m_next) s->stopEmitting();
        }
    }
    ParticleSystem* s = m_firstSystem;
    for (int i = 0; i < m_systemCount && s != nullptr; ++i, s = s->m_next) {
        s->updateSystem(yaw, pitch, m_scale, dt, &m_pos, false, false);
        if (s->isSystemActive()) m_active = true;
    }
    if (!continuous) {
        m_visible = true;
    } else {
        if (attach) AttachToVisBox();
        m_visible = BoxVisible(m_visBox);
    }
}

void ParticleEffect::killEffect(bool immediate) {
    if (immediate) {
        deallocateAll();
        return;
    }
    m_active = false;
    m_visible = false;
}

void ParticleEffect::deallocateAll() {
    if (m_firstSystem != nullptr && m_lastSystem != nullptr) {
        ParticleSystem* head = ParticleSystem::s_pFirstFree;
        if (head == nullptr) {
            ParticleSystem::s_pFirstFree = m_firstSystem;
            m_lastSystem->m_next = nullptr;
        } else {
            // The chain goes in behind the head, which stays first: with free list A-B and chain
            // X-Y the result is A-X-Y-B. An empty list simply becomes the chain.
            m_lastSystem->m_next = head->m_next;
            head->m_next = m_firstSystem;
        }
    }
    m_firstSystem = m_lastSystem = nullptr;
    m_systemCount = 0;
    m_definition = nullptr;
    m_active = false;
    m_visible = false;
    m_visBox = -1;
    m_scale = 1.0f;
    m_autoUpdate = false;
    m_emitMsLeft = -1;
}

void ParticleEffect::LimitEmission(int ms) {
    if (!m_active || m_emitMsLeft >= 0 || !isEffectContinuous()) return;
    // At least 1, since the countdown in updateEffect runs only above zero and would otherwise not
    // reach stopEmitting.
    m_emitMsLeft = ms > 0 ? ms : 1;
    m_visBox = -1;
    m_visible = true;
}

bool ParticleEffect::isEffectContinuous() {
    if (!m_active || m_emitMsLeft >= 0 || m_definition == nullptr || m_definition->m_systems == nullptr) return false;
    for (int i = m_definition->m_systemCount - 1; i >= 0; --i) {
        if (m_definition->m_systems[i]->m_maxParticles == 0) return true;
    }
    return false;
}

// Keeps the present box while the position is still inside it, so overlapping boxes do not make
// the effect switch. Otherwise the first match in index order wins.
void ParticleEffect::AttachToVisBox() {
    PathManager* paths = Paths();
    if (m_visBox >= 0 && paths != nullptr && m_visBox < paths->m_visBoxCount &&
        IsInsideVisibilityBox(paths->m_visBoxes[m_visBox])) {
        return;
    }
    m_visBox = -2;
    if (paths == nullptr) return;
    for (int i = 0; i < paths->m_visBoxCount && i < PathManager::kMaxVisBoxes; ++i) {
        if (IsInsideVisibilityBox(paths->m_visBoxes[i])) {
            m_visBox = i;
            return;
        }
    }
}

// Corners 0 to 3 give the ground rectangle, and the heights of corners 0 and 4 the inclusive z
// range. A box with a missing corner contains nothing.
bool ParticleEffect::IsInsideVisibilityBox(VisibilityBox* box) {
    if (box == nullptr || box->m_corners == nullptr) return false;
    C3DVector** c = box->m_corners;
    for (int i = 0; i < 8; ++i) {
        if (c[i] == nullptr) return false;
    }
    if (m_pos.z < c[0]->z || m_pos.z > c[4]->z) return false;
    return PointInRectangle(m_pos.x, m_pos.y, c[0]->x, c[0]->y, c[1]->x, c[1]->y, c[2]->x, c[2]->y, c[3]->x, c[3]->y);
}

void ParticleEffect::renderEffect() {
    ParticleSystem* s = m_firstSystem;
    for (int i = 0; i < m_systemCount && s != nullptr; ++i, s = s->m_next) s->renderSystem();
}
