/*
 * Places up to three flare quads on a line from the sun along the player's view and fades them as
 * the sun comes into sight or leaves it. LoadLensFlare chooses the flare type and element count by
 * level, and a count of 0 turns the flare off. Update then computes the positions, tests whether
 * the sun can be seen and moves the intensity by one step; RenderLensFlare draws from that stored
 * state and changes none of it.
 */
#include "game/scene/LensFlare.h"

#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/DrawHelpers.h"

const float LensFlare::LENS_FLARE_PARAMS[kTypes][kElements][kParams] = {
    {{10.0f, 1400.0f, 999.0f, 514.0f, 640.0f, 258.0f, 382.0f}, {1000.0f, 1200.0f, 999.0f, 770.0f, 894.0f, 258.0f, 382.0f}, {2500.0f, 1400.0f, 999.0f, 898.0f, 1022.0f, 322.0f, 382.0f}},
    {{10.0f, 1400.0f, 999.0f, 642.0f, 766.0f, 258.0f, 382.0f}, {1000.0f, 1200.0f, 999.0f, 770.0f, 894.0f, 258.0f, 382.0f}, {2500.0f, 1400.0f, 999.0f, 898.0f, 1022.0f, 258.0f, 382.0f}},
};

// Level 7, for example, reads row 6, {1, 3}: flare type 1 with three elements.
const int LensFlare::lensFlareTypeForLevel[kLevels][2] = {{0, 0}, {0, 3}, {0, 3}, {0, 0}, {0, 0}, {0, 3}, {1, 3}, {0, 3}, {1, 3}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 3}, {0, 3}, {0, 0}, {0, 0}, {1, 3}, {0, 0}, {0, 0}};

namespace {
const float kViewReach = 3000.0f;  // units ahead of the player's view
const float kSunRadius = 100.0f;
const int kFlareShader = 25;
const int kFirstIntensity = 128;
const int kIntensityUp = 20;
const int kIntensityDown = 15;
const float kAtlasSize = 1024.0f;

float Param(int type, int element, int column) { return LensFlare::LENS_FLARE_PARAMS[type][element][column]; }
}

LensFlare::LensFlare() { m_elements = new C3DVector[kElements]; }

LensFlare::~LensFlare() {
    delete[] m_elements;
    m_elements = nullptr;
}

void LensFlare::LoadLensFlare() {
    Main* game = GetGame();
    int level = game != nullptr ? game->m_levelId : 0;
    // Reset first, so that a level id outside 1..20 leaves no elements from the level before.
    m_flareType = 0;
    m_elementCount = 0;
    if (level >= 1 && level <= kLevels) {
        m_flareType = lensFlareTypeForLevel[level - 1][0];
        m_elementCount = lensFlareTypeForLevel[level - 1][1];
    }
    TextureMgr* textures = game != nullptr ? game->m_textureMgr : nullptr;
    if (textures == nullptr) return;
    for (int i = 0; i < m_elementCount; ++i) textures->RequestTextureId(static_cast<int>(Param(m_flareType, i, 2)));
}

// Without a player or a player position the whole state stays as it was, the intensity included,
// so a fade pauses rather than ends.
void LensFlare::Update(C3DVector sun) {
    Main* game = GetGame();
    MCActor* player = game != nullptr ? game->m_player : nullptr;
    if (player == nullptr || player->m_pos == nullptr) return;
    bool wasVisible = m_visible;
    m_sunPos = sun;
    C3DVector const& p = *player->m_pos;
    // A point 3000 units ahead of the player. From (0, 0, 0) with yaw and pitch 0 it is (3000, 0,
    // 1). The pitch moves only the height; it does not shorten the horizontal reach.
    m_viewTarget = C3DVector(p.x + Math::Cos(player->m_cameraYaw) * kViewReach,
                             p.y + Math::Sin(player->m_cameraYaw) * kViewReach,
                             p.z + 1.0f + Math::Sin(-player->m_cameraPitch) * kViewReach);
    float dist = Math::GetDistance(sun.x, sun.y, p.x, p.y);
    m_axisYaw = Math::Atan2(m_viewTarget.x - sun.x, m_viewTarget.y - sun.y);
    m_axisPitch = Math::Atan2(dist - kViewReach, m_viewTarget.z - sun.z);
    // The horizontal part has length one, so an element's distance in the table is measured on the
    // ground plane: 10, 1000 and 2500 units from the sun. The height changes by that distance
    // times the sine of the pitch.
    C3DVector axis(Math::Cos(m_axisYaw), Math::Sin(m_axisYaw), Math::Sin(m_axisPitch));
    for (int i = 0; i < m_elementCount && i < kElements; ++i) {
        float d = Param(m_flareType, i, 0);
        m_elements[i] = C3DVector(sun.x + d * axis.x, sun.y + d * axis.y, sun.z + d * axis.z);
    }

    CameraController* cc = game->m_cameraController;
    m_visible = cc != nullptr && cc->IsSphereInFrustum(sun.x, sun.y, sun.z, kSunRadius);
    // m_visible can only be true here when cc is not null, which makes the dereference valid.
    if (m_visible && cc->m_currentCamera != nullptr) {
        C3DVector eye = cc->m_currentCamera->m_pos;
        // A result of zero or more is a hit between the sun and the camera, and hides the sun
        // although it is in the frustum.
        if (game->isSegmentColliding(sun, eye, 6, 0, 0, 50) >= 0) m_visible = false;
    }

    if (!m_visible) {
        m_intensity -= kIntensityDown;
    } else {
        // The sun appears at half strength instead of fading in from 0: the first visible update
        // gives 128 + 20 = 148, and the seventh reaches the cap of 255. A sun that comes back
        // during a fade-out also restarts from 128. Fading out from 255 takes 17 updates of 15.
        if (!wasVisible) m_intensity = kFirstIntensity;
        m_intensity += kIntensityUp;
    }
    if (m_intensity < 0) m_intensity = 0;
    if (m_intensity > 255) m_intensity = 255;
}

void LensFlare::RenderLensFlare() {
    Main* game = GetGame();
    if (game == nullptr) return;
    game->SetShader(kFlareShader);
    // A hidden sun is still drawn until its intensity has run down to 0. The shader is selected
    // before this return, so it changes even when nothing is drawn.
    if (!m_visible && m_intensity == 0) return;
    unsigned int b = static_cast<unsigned int>(m_intensity) & 255u;
    // The same byte goes into all four channels, 128 giving 0x80808080, so the channel order does
    // not matter and colour and alpha fade together.
    int colour = static_cast<int>((b << 24) | (b << 16) | (b << 8) | b);
    for (int i = 0; i < m_elementCount && i < kElements; ++i) {
        Texture* t = game->m_textureMgr != nullptr
                         ? game->m_textureMgr->GetTexture(static_cast<int>(Param(m_flareType, i, 2)))
                         : nullptr;
        // A texture that is not available gives name 0; the quad is drawn all the same.
        int gl = t != nullptr ? static_cast<int>(t->m_glName) : 0;
        RenderBillboard(m_elements[i], Param(m_flareType, i, 1), gl, colour, static_cast<int>(Param(m_flareType, i, 3)),
                        static_cast<int>(Param(m_flareType, i, 4)), static_cast<int>(Param(m_flareType, i, 5)),
                        static_cast<int>(Param(m_flareType, i, 6)), kAtlasSize, kAtlasSize);
    }
}
