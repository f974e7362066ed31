// Control points of domination matches.
#include "game/entities/ControlPoint.h"

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/Shader.h"
#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"
#include "game/net/NetworkGame.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scripting/PathManager.h"

namespace {

// Runs the capture points of a domination match. Each point keeps an owner and a signed timer, and
// Update on the host moves the timer according to which factions have a living player in range,
// telling the network game when a point is attacked, conquered or freed. Clients leave Update
// after the flag colour step and get their timers through SetControlPointsTimers. The static
// functions work on the path manager's list by position, or on one point by level index, and treat
// an entry of another class as no point. LoadFromEntity must set the capture time before Update
// divides by it.
const int kFlagModel = 4;
const int kFlagShader = 36;

PathManager* Registry() { return Entity::m_game != nullptr ? Entity::m_game->m_pathManager : nullptr; }

// Point i of the level's list, null past its end or for an entry of another class.
ControlPoint* ListedPoint(int i) {
    PathManager* pm = Registry();
    if (pm == nullptr || i < 0 || i >= pm->m_controlPointCount) return nullptr;
    return dynamic_cast<ControlPoint*>(pm->m_controlPoints[i]);
}

// Counts every entry, including ones ListedPoint turns into null, so a loop up to this count must
// still check each point.
int ListedCount() {
    PathManager* pm = Registry();
    return pm != nullptr ? pm->m_controlPointCount : 0;
}

// The control point at a level index; the index may come from the network, so anything
// else reads as none.
ControlPoint* PointAt(int levelIndex) {
    Main* g = Entity::m_game;
    return g != nullptr ? dynamic_cast<ControlPoint*>(g->EntityAt(levelIndex)) : nullptr;
}

}  // namespace

ControlPoint::ControlPoint(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_captureRadius(0.0f), m_captureTime(0), m_ownerFaction(-1), m_captureTimer(0),
      m_idForFaction10(0), m_idForFaction0(0), m_param8(0), m_flag(nullptr) {
    // A virtual call inside a constructor resolves to this class's own version, so a subclass
    // override would not run here.
    LoadFromEntity(file);
}

void ControlPoint::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 0);
    m_captureRadius = KeldaParams::Float(file, m_levelIndex, 1);
    int seconds = KeldaParams::Int(file, m_levelIndex, 5);
    // A capture time under 1 ms would divide by zero in the flag colour: 1 ms at least; at
    // most 10^6 s, so that the span 2T of the timer stays within an int.
    const int kMaxSeconds = 1000000;
    // Seconds become milliseconds after the clamp, so the product cannot overflow: 10^6 s gives T
    // = 10^9 and 2T = 2 * 10^9, still below 2147483647. Zero or negative seconds give 1 ms.
    m_captureTime = seconds < 1 ? 1 : (seconds > kMaxSeconds ? kMaxSeconds : seconds) * 1000;
    m_idForFaction10 = KeldaParams::Int(file, m_levelIndex, 6);
    m_idForFaction0 = KeldaParams::Int(file, m_levelIndex, 7);
    m_param8 = KeldaParams::Int(file, m_levelIndex, 8);
    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    // Without a scene the point keeps a null m_flag; the capture rules still work, and code that
    // uses the flag checks for null first.
    if (scene == nullptr) return;
    m_flag = scene->RequestObjectIdx(kFlagModel);
    if (m_flag != nullptr && scene->m_objIdxToResId != nullptr) m_flag->m_rawModelId = -scene->m_objIdxToResId[kFlagModel];
}

// Also the reset between rounds, through ResetControlPoints. Owner and timer are cleared before
// the flag check, so a point without a model is reset too.
void ControlPoint::Init() {
    m_ownerFaction = -1;
    m_captureTimer = 0;
    if (m_flag == nullptr) return;
    if (m_flag->m_anim != nullptr && m_flag->m_defaultAnimId >= 0)
        m_flag->m_anim->SetAnim(m_flag->m_defaultAnimId, false, false, 17);
    m_flag->m_tintColor = 0xFF0000;
}

void ControlPoint::Update() {
    Main* g = m_game;
    const int T = m_captureTime;

    // Visibility and flag colour along the timer.
    m_visible = IsVisible();
    // Position and box id go to the flag before its own Update, whose m_isVisible then replaces
    // the entity's result. Render and PushControlPointsToRenderList read that final m_visible.
    if (m_visible && m_flag != nullptr) {
        m_flag->m_objPos = *m_pos;
        m_flag->m_sceneVisBoxId = m_visBoxId;
        m_flag->Update();
        m_visible = m_flag->m_isVisible;
        // Maps -T..+T to 0..100: the timer at -T gives 0, at 0 gives 50 and at +T gives 100. The
        // three channels then blend from (221, 13, 13) to (161, 198, 12).
        int p = static_cast<int>((static_cast<float>(m_captureTimer + T) / (2.0f * static_cast<float>(T))) * 100.0f);
        int r = Math::InterpolateInt(221, 161, p);
        int gr = Math::InterpolateInt(13, 198, p);
        int b = Math::InterpolateInt(13, 12, p);
        m_flag->m_tintColor = (r << 16) | (gr << 8) | b;
    }

    // Only the host of a domination match runs the capture rules.
    if (g == nullptr || !g->IsMultiplayerGame() || g->m_networkGame == nullptr) return;
    NetworkGame* net = g->m_networkGame;
    if (!net->IsDominationMatch() || !net->m_isHost) return;

    // Who stands at the point.
    const float r2 = m_captureRadius * m_captureRadius;
    bool side10 = false, side0 = false;
    for (int i = 0; i < NetworkGame::kPlayerSlots; ++i) {
        NetworkPlayer& s = *net->GetSlot(i);
        if (!s.IsUsed() || !s.inGame || s.character == nullptr) continue;
        Actor* c = s.character;
        bool inRange = c != nullptr && c->m_life >= 1 && c->m_pos != nullptr &&
                       GetDistanceTo2(c->m_pos->x, c->m_pos->y, c->m_pos->z) <= r2;
        // The height counts here, as the distance is the three-dimensional one; the static
        // IsInRange measures on the ground plane. Any faction other than 10 counts for side 0.
        if (inRange) {
            s.controlPoint = m_levelIndex;
            if (s.faction == 10) side10 = true;
            else side0 = true;
        } else if (s.controlPoint == m_levelIndex) {
            // Cleared only when the slot names this point. Each point runs its own Update, so an
            // unconditional reset would wipe the mark another point has just set.
            s.controlPoint = -1;
        }
    }

    // Which way the timer runs: toward the side that stands there alone; with nobody there,
    // back toward the owner.
    int d = 0;
    // With both sides present no branch applies and d stays 0, so a contested timer stands still.
    if (side10 && !side0) {
        d = 1;
        // The exact comparison works because the clamp at the end of Update parks the timer on -T.
        // The step below then moves it off that value, so an attack is reported as it begins and
        // not on each later frame.
        if (m_captureTimer == -T)
            net->OnControlPointAttackedByFaction(m_levelIndex, 10, NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT);
    } else if (side0 && !side10) {
        d = -1;
        if (m_captureTimer == T)
            net->OnControlPointAttackedByFaction(m_levelIndex, 0, NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT);
    } else if (!side10 && !side0 && m_captureTimer != T) {
        // An owned point recovers toward its owner's end; one without an owner drifts back toward
        // 0, so 500 steps down and -500 steps up.
        if (m_ownerFaction == 10) d = 1;
        else if (m_ownerFaction == 0) d = -1;
        else d = m_captureTimer < 0 ? 1 : -1;
    }

    // A full timer conquers the point; a timer crossing 0 frees it.
    if (m_captureTimer >= T && side10) {
        m_captureTimer = T;
        if (m_ownerFaction != 10)
            net->OnControlPointConqueredByFaction(m_levelIndex, 10, NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT);
        m_ownerFaction = 10;
    } else if (m_captureTimer <= -T && side0) {
        m_captureTimer = -T;
        if (m_ownerFaction != 0)
            net->OnControlPointConqueredByFaction(m_levelIndex, 0, NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT);
        m_ownerFaction = 0;
    } else {
        if (m_ownerFaction == 0 && m_captureTimer >= 0 && side10) net->OnControlPointFreedByFaction(m_levelIndex, 10);
        else if (m_ownerFaction == 10 && m_captureTimer <= 0 && side0) net->OnControlPointFreedByFaction(m_levelIndex, 0);
        m_captureTimer += d * g->m_clampedFrameTime;
    }

    // The timer stays within its capture time either way.
    if (m_captureTimer > T) m_captureTimer = T;
    if (m_captureTimer < -T) m_captureTimer = -T;
}

void ControlPoint::Render(bool, bool, C3DVector*) {
    Main* g = m_game;
    if (!m_visible || m_flag == nullptr || g == nullptr || g->m_networkGame == nullptr ||
        !g->m_networkGame->IsDominationMatch())
        return;
    m_flag->SetPos(m_pos);
    // Unpacks the 0xRRGGBB tint into 0..1 channels; the 0xFF0000 set by Init becomes (1, 0, 0).
    if (Shader* s = g->m_shaderMgr.GetShader(kFlagShader)) {
        int c = m_flag->m_tintColor;
        s->SetConstantColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
        s->ApplyConstantColor();
    }
    int previous = g->ForceShader(kFlagShader);
    m_flag->RenderRotate(false, false, nullptr, m_yaw);
    // Puts back the shader forced before, so later draws are not left with the flag's.
    g->ForceShader(previous);
}

int ControlPoint::GetRemainingTime(int side) {
    // With T = 30000 and a timer of 10000, side 1 has 20 s left and side 0 has 40 s. The division
    // drops fractions, so the last 999 ms read as 0.
    return side != 0 ? (m_captureTime - m_captureTimer) / 1000 : (m_captureTime + m_captureTimer) / 1000;
}

C3DVector* ControlPoint::GetMapCenterPos() {
    for (int i = 0; i < ListedCount(); ++i) {
        ControlPoint* cp = ListedPoint(i);
        // The centre is the first point with the same id for both factions. The returned vector
        // still belongs to that point, so the caller must not delete it.
        if (cp != nullptr && cp->m_idForFaction10 == cp->m_idForFaction0) return cp->m_pos;
    }
    return nullptr;
}

void ControlPoint::GetControlPointsTimers(int* out, int n) {
    if (out == nullptr) return;
    for (int i = 0; i < ListedCount() && i < n; ++i) {
        ControlPoint* cp = ListedPoint(i);
        // An entry that is no control point writes 0 to keep positions aligned with the list;
        // elements past the list's end stay untouched.
        out[i] = cp != nullptr ? cp->m_captureTimer : 0;
    }
}

void ControlPoint::SetControlPointsTimers(int* in, int n) {
    if (in == nullptr) return;
    for (int i = 0; i < ListedCount() && i < n; ++i) {
        ControlPoint* cp = ListedPoint(i);
        if (cp == nullptr) continue;
        // The timers come from the host: kept within the point's own range.
        int t = in[i];
        const int T = cp->m_captureTime;
        if (t > T) t = T;
        if (t < -T) t = -T;
        cp->m_captureTimer = t;
        // Only a timer at either end sets the owner. With T = 30000, an input of 45000 is cut to
        // 30000 and gives faction 10, while 5000 leaves the previous owner in place.
        if (t >= T) cp->m_ownerFaction = 10;
        else if (t <= -T) cp->m_ownerFaction = 0;
    }
}

void ControlPoint::ResetControlPoints() {
    for (int i = 0; i < ListedCount(); ++i)
        if (ControlPoint* cp = ListedPoint(i)) cp->Init();
}

// True when all points share one owner: 10, 10 passes, while 10, 0 or a single -1 fails. A list
// without control points also returns true.
bool ControlPoint::AllConquered() {
    int owner = -1;
    for (int i = 0; i < ListedCount(); ++i) {
        ControlPoint* cp = ListedPoint(i);
        if (cp == nullptr) continue;
        if (cp->m_ownerFaction == -1) return false;
        if (owner != -1 && cp->m_ownerFaction != owner) return false;
        owner = cp->m_ownerFaction;
    }
    return true;
}

bool ControlPoint::IsInRange(int levelIndex, float x, float y) {
    ControlPoint* cp = PointAt(levelIndex);
    return cp != nullptr && cp->GetDistanceTo2(x, y) <= cp->m_captureRadius * cp->m_captureRadius;
}

void ControlPoint::SetOwnerFaction(int levelIndex, int faction) {
    ControlPoint* cp = PointAt(levelIndex);
    if (cp == nullptr) return;
    cp->m_ownerFaction = faction;
    // The timer jumps to the new owner's end. Left at 0 or below, a point given to faction 10
    // would count as freed as soon as side 0 stood on it. A faction of -1 keeps the timer.
    if (faction == 10) cp->m_captureTimer = cp->m_captureTime;
    else if (faction != -1) cp->m_captureTimer = -cp->m_captureTime;
}

int ControlPoint::GetOwnerFaction(int levelIndex) {
    ControlPoint* cp = PointAt(levelIndex);
    return cp != nullptr ? cp->m_ownerFaction : -1;
}

int ControlPoint::GetCPId(int levelIndex, int faction) {
    ControlPoint* cp = PointAt(levelIndex);
    if (cp == nullptr) return -1;
    return faction == 10 ? cp->m_idForFaction10 : cp->m_idForFaction0;
}

void ControlPoint::PushControlPointsToRenderList(C3DMatrix44* view, SceneRenderList* list) {
    for (int i = 0; i < ListedCount(); ++i) {
        ControlPoint* cp = ListedPoint(i);
        if (cp == nullptr) continue;
        // Marked hidden first and cleared only once the flag has passed the checks, so a skipped
        // point stays at 1 and keeps its old m_viewDepth.
        cp->m_hiddenFrames = 1;
        if (!cp->m_visible || cp->m_flag == nullptr) continue;
        if (list != nullptr) list->PushSceneObjectToExtraItems(cp->m_flag);
        cp->m_hiddenFrames = 0;
        if (view != nullptr) {
            float const* m = view->m;
            C3DVector const& p = *cp->m_pos;
            // Third row of the column-major view matrix times the position, which gives the
            // point's z in view space.
            cp->m_viewDepth = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        }
    }
}
