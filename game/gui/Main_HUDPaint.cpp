// Drawing of the in-play HUD: the painter and its fixed order, the indicators, the weapon
// panel, and the overlays over it (pause page, cut-scene hint, dying effect, death screen).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/C3DAniPlayer.h"
#include "engine/C3DRenderObject.h"
#include "engine/Font.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLTrect.h"
#include "engine/Math.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "game/scene/CameraController.h"
#include "game/weapons/Weapon.h"
#include "platform/System.h"

// Paints the in-play HUD over the scene on a 480 by 320 screen, taking positions from the items of
// the GUI layouts. PaintIGNormal drives a frame: it calls the indicators and the weapon panel in
// an order where later drawing covers earlier drawing, and the pause, dying and death overlays are
// separate entry points. Opacity, tint, rotation and scale live on shared sprites and fonts, so
// code that changes them has to set them back before the next user draws. Numbers and times are
// formatted into the one g_stringBuffer, which must be drawn before it is filled again. Some
// painting also moves state on, such as the network averages and the disconnect countdown.
unsigned short g_stringBuffer[256];

namespace {

const int kTintFigures = 0xCEB692;
const int kTintText = 0xFDE6AC;
const int kTintPrompt = 0xFFFFFF;
const int kTintWarning = 0xFF0000;
const int kTintTitle = 0xC90101;
const int kBottomBarY = 290;     // the death screen's bottom bar
const int kDeathTextMargin = 3;  // above the death text's lines, for the accents
// The plate behind a HUD text that stands alone over play.
const int kPlatePadding = 3;
const float kPlateOpacity = 0.6f;

bool CutScenePlays(Main const& g) {
    return g.m_cinematicMgr != nullptr && g.m_cinematicMgr->m_running;
}

// Null while there is no sprite table. Callers test the result or go through the helpers below,
// which accept null.
Sprite* Interface(Main const& g) {
    return g.m_sprites != nullptr ? g.m_sprites[0] : nullptr;
}

void SetS0Alpha(Main const& g, float alpha) {
    if (Sprite* s = Interface(g)) s->SetAlpha(alpha);
}

void Tint(Sprite* s, int rgb) {
    if (s != nullptr) s->SetConstColor(rgb);
}

void Untint(Sprite* s) {
    if (s != nullptr) s->ResetConstColor();
}

// Opacity of a triangle blink with period p at game time t.
float Blink(unsigned int t, int p) {
    // Distance from the middle of the period, as a fraction of half of it. With p = 1000, t = 0
    // gives 1, 250 gives 0.5, 500 gives 0 and 750 gives 0.5 again. p must be at least 2, or half
    // becomes zero.
    int half = p / 2;
    int d = std::abs(half - static_cast<int>(t % static_cast<unsigned int>(p)));
    float v = static_cast<float>(d) / static_cast<float>(half);
    return v < 1.0f ? v : 1.0f;
}

// Animation a of the interface sprite played by frame count.
int CountedFrame(Sprite* s, int anim, unsigned int frameCount) {
    // Returns -1 for an animation without frames. The time of frame 0 serves for the whole
    // animation, with 0 taken as 1 to keep the division valid: with a time of 3 and 4 frames,
    // count 10 gives 10 / 3 = 3, and count 14 gives 4, which wraps to frame 0.
    int n = s->GetNumberOfAnimationFrames(anim);
    if (n <= 0) return -1;
    unsigned int t = static_cast<unsigned int>(s->GetAFrameTime(anim, 0));
    if (t == 0) t = 1;
    return static_cast<int>((frameCount / t) % static_cast<unsigned int>(n));
}

void PaintCounted(Main const& g, int anim, int x, int y, int flags) {
    Sprite* s = Interface(g);
    if (s == nullptr) return;
    int frame = CountedFrame(s, anim, static_cast<unsigned int>(g.m_frameCounter));
    if (frame >= 0) s->PaintAFrame(anim, frame, x, y, flags, 0, 0);
}

// A missing layout or an item index out of range reads as 0, so callers can compute positions
// without checks of their own. The result then falls back to the screen origin plus the caller's
// offsets.
int ItemParam(Main const& g, int screen, int item, int param) {
    GUILevel* layout = g.GetGuiLevel(screen);
    if (layout == nullptr || item < 0 || item >= layout->GetItemCount()) return 0;
    return layout->GetParamValue(item, param);
}

// An item the layout does not have counts as hidden.
bool ItemVisible(Main const& g, int item) {
    GUILevel* hud = g.GetGuiLevel(SCREEN_HUD);
    return hud != nullptr && item >= 0 && item < hud->GetItemCount() &&
           hud->GetParamValue(item, GUILevel::PARAM_VISIBLE) != 0;
}

// Slots out of range give null, so a slot of -1 meaning "none" can be passed straight in.
Weapon* WeaponOf(Actor* a, int slot) {
    if (a == nullptr || a->m_weapons == nullptr || slot < 0 || slot >= a->m_weaponCount) return nullptr;
    return a->m_weapons[slot];
}

// The HUD icon frame of a weapon type, -1 for no icon or no type.
int IconOf(Weapon const* w) {
    if (w == nullptr || w->m_type < 0 || w->m_type >= kWeaponTypes) return -1;
    return WeaponTypeValue(w->m_type, WCOL_HUD_ICON);
}

// Judged from the kind of the actor's current state, not from the weapon. It therefore speaks only
// for the weapon in hand.
bool Reloading(Actor* a) {
    if (a == nullptr || a->m_actorData == nullptr) return false;
    ActorState* s = a->m_actorData->GetState(a->m_state);
    return s != nullptr && s->m_kind == ActorState::KIND_RELOAD;
}

// Current and total time (msec) of the actor's first model part's animation.
void AnimTimes(Actor* a, int& current, int& total) {
    // Both are cleared first so that each early return leaves total at 0, which the caller tests
    // before dividing by it.
    current = total = 0;
    if (a->m_models == nullptr || a->m_actorData == nullptr || a->m_modelVariant < 0) return;
    if (a->m_actorData->m_partCount < 1 || a->m_models[a->m_modelVariant] == nullptr) return;
    GLObjAnimation3D* part = a->m_models[a->m_modelVariant][0];
    if (part == nullptr || part->m_pRenderObject == nullptr) return;
    C3DAniChannel& channel = part->m_pRenderObject->m_player.m_channel;
    current = static_cast<int>(channel.m_time * 1000.0f);
    total = static_cast<int>(channel.GetAniLength() * 1000.0f);
}

}  // namespace

// ---- the fire button and the sticks

void Main::RenderFireButton(int x, int y) {
    // The frame number comes from the count and timing of animation 29 whichever animation is
    // drawn, so a change of look keeps its place in the cycle. If the chosen animation is shorter
    // than that, its frame 0 is used.
    Sprite* s = Interface(*this);
    if (s == nullptr) return;
    int anim = 29;
    // The other looks apply on the HUD page alone. There a fire touch of 0 or more wins over flag
    // 0x40000.
    if (m_guiScreen == SCREEN_HUD) {
        if (m_fireTouch >= 0) {
            anim = 73;
        } else if (m_controlsFlags & 0x40000) {
            anim = 117;
        }
    }
    int n = s->GetNumberOfAnimationFrames(29);
    unsigned int t = n > 0 ? static_cast<unsigned int>(s->GetAFrameTime(29, 0)) : 0;
    if (n <= 0 || s->GetNumberOfAnimationFrames(anim) <= 0) return;
    int frame = static_cast<int>((static_cast<unsigned int>(m_frameCounter) / (t ? t : 1)) % static_cast<unsigned int>(n));
    if (frame >= s->GetNumberOfAnimationFrames(anim)) frame = 0;
    s->SetAlpha(m_controlOpacity);
    s->PaintAFrame(anim, frame, x, y, 0, 0, 0);
    s->SetAlpha(1.0f);
}

// ---- the painter

void Main::PaintIGNormal() {
    // Leaving here also skips the work done while painting: the top-left message update, the 30
    // second warning, the network averages and the disconnect countdown.
    if (m_hudHidden) return;
    MCActor* a = m_player;
    Sprite* s0 = Interface(*this);
    Font* text = m_fonts[0];
    Font* title = m_fonts[1];
    bool const cutScene = CutScenePlays(*this);
    // Black, although the opacity comes from m_redOverlay, the same value that PaintIGDying uses
    // for its red.
    if (a != nullptr && a->m_state == Actor::STATE_RESTART) DrawFillRect(0, m_redOverlay, 0, 0, 480, 320);
    if (!cutScene) PaintEnemyName();
    OGL2DFlush();
    if (a != nullptr) {
        a->PaintSniper();
        a->PaintHurt();
    }
    // Read once, because it holds back both the touch controls here and the weapon panel further
    // down.
    bool const meleeNoReact = a != nullptr && a->IsInMeleeNoReact();
    if (a != nullptr && !cutScene && !m_levelEnded && !a->IsInHeadShotSpecialEffect() && !meleeNoReact) {
        // In these flags a set bit hides its control: 0x200 the left stick, 0x100 the right stick,
        // 0x400 the fire button.
        if (!(m_controlsFlags & 0x200) && m_leftJoystick != nullptr) m_leftJoystick->RenderJoystick(true);
        if (!(m_controlsFlags & 0x100) && m_rightJoystick != nullptr) m_rightJoystick->RenderJoystick(false);
        bool fire = !(m_controlsFlags & 0x400) && !a->IsGlider() && !a->IsJeep() && m_controlsLayout != -1 &&
                    m_controlsLayout != 3;
        // In layout 2 the fire button appears only together with the right stick.
        if (m_controlsLayout == 2) fire = fire && m_rightJoystick != nullptr && m_rightJoystick->m_shown;
        if (fire) RenderFireButton(m_fireButtonX, m_fireButtonY);
    }
    // Objectives are drawn at full opacity. The control opacity is put back afterwards for the
    // drawing that follows.
    SetS0Alpha(*this, 1.0f);
    Objective::PaintObjectives2D();
    SetS0Alpha(*this, m_controlOpacity);
    PaintMeleeInterface();
    // During a cut scene item 43 takes the place of the whole list of visible items, and only
    // while the player has life left.
    if (cutScene) {
        if (a != nullptr && a->m_life > 0) PaintGraphItem(SCREEN_HUD, 43, 0, 0, m_controlOpacity);
    } else {
        // The layout's visibility switches choose the warning. Item 74 wins when both are on, and
        // -1 means no warning.
        int warning = ItemVisible(*this, 74) ? 29 : ItemVisible(*this, 75) ? 30 : -1;
        if (warning >= 0 && title != nullptr) {
            Tint(m_titleFontSprite, kTintPrompt);
            title->SetAlpha(Blink(static_cast<unsigned int>(m_gameTime), 1000));
            title->DrawString(GetString(warning), 240, 80, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
            title->SetAlpha(1.0f);
            Untint(m_titleFontSprite);
        }
        PaintAllVisibleItems(SCREEN_HUD, m_controlOpacity);
    }
    if (m_controlsFlags & 0x10000) PaintCounted(*this, 137, 240, 160, 0);
    if (!cutScene) Mp3Menu_IGInterfacePaint();
    if (ItemVisible(*this, 45) && text != nullptr && a != nullptr) {
        text->SetAlpha(m_controlOpacity);
        Tint(m_textFontSprite, kTintFigures);
        __wsprintf(g_stringBuffer, 256, "%d", a->GetGrenadeCount());
        int const x = ItemParam(*this, SCREEN_HUD, 45, GUILevel::PARAM_X) - 10;
        int const y = ItemParam(*this, SCREEN_HUD, 45, GUILevel::PARAM_Y) + 13;
        // The count stands over play beside its button: a dark plate behind it.
        int const w = text->GetLineWidth(g_stringBuffer, 256) + 2 * kPlatePadding;
        int const h = text->GetHeight() + 2 * kPlatePadding;
        DrawFillRect(0x000000, kPlateOpacity * m_controlOpacity, x + kPlatePadding - w, y + kPlatePadding - h, w, h);
        text->DrawString(g_stringBuffer, x, y, Font::ANCHOR_RIGHT | Font::ANCHOR_BOTTOM);
        text->SetAlpha(1.0f);
    }
    if (IsMultiplayerGame() && text != nullptr) {
        if (ItemVisible(*this, 83)) {
            Tint(m_textFontSprite, kTintFigures);
            // Without a network game the count is shown as 0.
            int tags = m_networkGame != nullptr ? m_networkGame->GetPlayerDogTags(-1) : 0;
            __wsprintf(g_stringBuffer, 256, "%d", tags);
            text->DrawString(g_stringBuffer, ItemParam(*this, SCREEN_HUD, 83, GUILevel::PARAM_X) + 29,
                             ItemParam(*this, SCREEN_HUD, 83, GUILevel::PARAM_Y) + 31, Font::ANCHOR_BOTTOM);
        }
        // Shown only while the match phase is 0. The plate's opacity is multiplied by the blink,
        // so at a blink of 0.5 it stands at 0.3.
        if (m_networkGame != nullptr && m_networkGame->m_matchPhase == 0) {
            float const blink = Blink(static_cast<unsigned int>(m_gameTime), 2000);
            unsigned short* waiting = GetString(65);
            // The text stands over play: a dark plate behind it, fading with it.
            int const w = text->GetLineWidth(waiting, 256) + 2 * kPlatePadding;
            int const h = text->GetHeight() + 2 * kPlatePadding;
            DrawFillRect(0x000000, kPlateOpacity * blink, 240 - w / 2, 308 - h / 2, w, h);
            Tint(m_textFontSprite, kTintText);
            text->SetAlpha(blink);
            text->DrawString(waiting, 240, 308, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
            text->SetAlpha(1.0f);
        }
    }
    // Flag 0x4000 hides the weapon panel and, with it, the grenade direction mark below.
    if (!cutScene && !m_levelEnded && !(m_controlsFlags & 0x4000) && !meleeNoReact) {
        PaintWeaponPanel();
        // The panel may return early, before its own reset, so full opacity is set here for the
        // drawing that follows.
        SetS0Alpha(*this, 1.0f);
        if (text != nullptr) text->SetAlpha(1.0f);
        if ((m_grenadeWarning & 1) && m_grenadeWarningTimer <= 599 && s0 != nullptr) {
            // A direction outside [0, 360) is wrapped first so the sector stays in 0..7.
            float dir = std::fmod(m_grenadeDirection, 360.0f);
            if (dir < 0.0f) dir += 360.0f;
            int sector = static_cast<int>(dir / 45.0f);
            if (sector > 7) sector = 7;
            s0->PaintFrame(499 + sector, ItemParam(*this, SCREEN_HUD, 47, GUILevel::PARAM_X),
                           ItemParam(*this, SCREEN_HUD, 47, GUILevel::PARAM_Y), 0, 0, 0);
        }
    }
    SetS0Alpha(*this, 1.0f);
    PaintDamageArrow();
    PaintCountdownTimer();
    bool const meleePhase1 = m_mc != nullptr && m_mc->IsInMelee() && m_mc->m_meleePhase == 1;
    if (a != nullptr && !a->IsInSniperZoom() && !cutScene && !m_levelEnded && !meleePhase1) PaintUpperMessages();
    // The message is updated even when there is no font to draw it with.
    if (HasTopLeftMessage()) {
        UpdateTopLeftMessage();
        if (text != nullptr) {
            int const x = ItemParam(*this, SCREEN_HUD, 70, GUILevel::PARAM_X);
            int const y = ItemParam(*this, SCREEN_HUD, 70, GUILevel::PARAM_Y) + 50;
            // The message stands over play: a dark plate behind its lines.
            int const lines = text->DrawStringWrapped(m_topLeftMessage, 145, x, y, 0, true, 0, -1);
            if (lines > 0) {
                int const w = std::min(text->GetLineWidth(m_topLeftMessage, 256), 145) + 2 * kPlatePadding;
                // Spacing lies between lines only, so one spacing is taken off. Three lines of
                // height 12 with spacing 2 give 3 * 14 - 2 + 6 = 46.
                int const h = lines * (text->GetHeight() + text->m_lineSpacing) - text->m_lineSpacing + 2 * kPlatePadding;
                DrawFillRect(0x000000, kPlateOpacity, x - kPlatePadding, y - kPlatePadding, w, h);
            }
            text->DrawStringWrapped(m_topLeftMessage, 145, x, y, 0, false, 0, -1);
        }
    }
    // Must run each frame in a network game, since it also folds the sample counters into
    // percentages.
    PaintLossLagStatus();
    if (m_state == GS_PLAY && m_menu != nullptr && m_menu->m_scoreboardShown) {
        PaintMPStatistics(false);
        PaintGraphItem(SCREEN_HUD, 82, 0, 0, m_controlOpacity);
    }
    OGL2DFlush();
}

// ---- the weapon panel

void Main::PaintWeaponPanel() {
    MCActor* a = m_player;
    Sprite* s0 = Interface(*this);
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    // Item 13 is the panel's box, so the layout needs at least 14 items.
    if (a == nullptr || s0 == nullptr || hud == nullptr || hud->GetItemCount() <= 13) return;
    int s = -1;
    Weapon* w = nullptr;
    if (a->m_weaponCount >= 1) {
        s = a->m_currentWeapon;
        // While the grenade or flare slot is in use the panel goes on showing the weapon held
        // before it. That weapon is then not the current one, so its reload and heat texts stay
        // off.
        if (s == a->m_grenadeSlot || s == a->m_flareSlot) s = a->m_previousWeapon;
        w = WeaponOf(a, s);
    }
    int f = IconOf(w);
    if (f < 0) return;
    int const x = hud->GetParamValue(13, GUILevel::PARAM_X), y = hud->GetParamValue(13, GUILevel::PARAM_Y);
    int const sw = hud->GetParamValue(13, GUILevel::PARAM_W), sh = hud->GetParamValue(13, GUILevel::PARAM_H);
    int const cx = x + sw / 2, cy = y + sh / 2;
    // The scrolling strip is the box less 18 on each side. Icons, bars and ammo figures are
    // clipped to it so a sliding weapon does not spill over the button's edges.
    int const bx = x + 18, bw = sw - 36;
    int n = -1, nextIcon = -1;
    if (m_mc != nullptr) {
        // The sign of the scroll offset picks the neighbour that slides in: below zero the one in
        // direction 1, above zero the one in direction -1. At offset 0 there is none, and nextIcon
        // stays -1.
        if (m_weaponScrollOffset < 0) n = m_mc->GetNextWeapon(-1, 1);
        if (m_weaponScrollOffset > 0) n = m_mc->GetNextWeapon(-1, -1);
        if (n >= 0) nextIcon = IconOf(WeaponOf(m_mc, n));
    }
    int d = m_weaponScrollOffset;
    Font* text = m_fonts[0];
    Font* title = m_fonts[1];
    s0->SetAlpha(m_controlOpacity);
    s0->PaintFrame(m_weaponButtonPressed ? 418 : 417, cx, cy, 0, 0, 0);
    if (a->CanSwitchWeapon()) {
        s0->PaintFrame(413, cx, cy, 0, 0, 0);
        s0->PaintFrame(415, cx, cy, 0, 0, 0);
    }
    // The first pass draws the shown weapon and the second the one sliding in, with f, s, w and d
    // swapped at the end of the body. With a box 100 wide and an offset of -30, the first stands
    // at cx - 30 and the second at cx + 70. Without a neighbour f turns -1 and the loop ends after
    // one pass.
    for (int r = 2; r > 0 && f >= 0 && w != nullptr; --r) {
        OGL2DSetClip(bx, 0, bw, 320);
        s0->PaintFrame(f, cx + d, cy, 0, 0, 0);
        OGL2DResetClip();
        if (m_controlsFlags & 0x400000) PaintCounted(*this, 8, cx, cy, 0);
        GLTrect bar;
        int barWidth = 0;
        bool const current = s == a->m_currentWeapon;
        bool const reload = current && Reloading(a);
        // Three frames in a row serve a weapon: f is the icon, f + 1 the bar and f + 2 the place
        // of the ammo figures. During a reload the bar follows the animation, so 500 of 2000 msec
        // fills a quarter of its width.
        if (reload) {
            s0->GetFrameRect(bar, f + 1, cx, cy, 0, 0, 0);
            int now, total;
            AnimTimes(a, now, total);
            barWidth = total > 0 ? bar.Width() * now / total : 0;
        } else {
            s0->GetFrameRect(bar, f + 1, cx + d, cy, 0, 0, 0);
            // A weapon that can overheat shows its heat percentage on the bar, others show the
            // share of the clip that is left. With a bar 60 wide, 15 bullets of a clip of 30 give
            // 30. A clip size of 0 leaves the bar empty instead of dividing by zero.
            if (w->m_isOverheated || w->WeaponCanOverheat()) {
                barWidth = w->m_heatPercent * bar.Width() / 100;
            } else {
                int clip = IsWeaponType(w->m_type) ? WeaponTypeValue(w->m_type, WCOL_CLIP) : 0;
                barWidth = clip > 0 ? bar.Width() * w->m_bulletsInClip / clip : 0;
            }
        }
        // Flag 0x8000 hides the bar. Further down it also suppresses the reload text and shows the
        // clip count as 0.
        if (!(m_controlsFlags & 0x8000)) {
            int left = bar.x0;
            // Cuts the filled part to the strip. With bx = 18, a bar starting at 10 and filled for
            // 40 loses 8 and becomes 32 wide from 18. A bar pushed wholly outside ends at zero or
            // less and is not drawn.
            if (left < bx) {
                barWidth -= bx - left;
                left = bx;
            }
            if (left + barWidth > bx + bw) barWidth = bx + bw - left;
            if (barWidth > 0) {
                // The bar frame is painted whole, and the clip window lets through only the filled
                // part.
                OGL2DSetClip(left, 0, barWidth, 320);
                s0->ResetConstColor();
                s0->PaintFrame(f + 1, cx + d, cy, 0, 0, 0);
                OGL2DResetClip();
            }
        }
        OGL2DResetClip();
        if (text != nullptr) text->SetAlpha(m_controlOpacity);
        // The texts concern the weapon in hand only, and one at most is shown: reloading first,
        // then hot, then overheated.
        if (current) {
            if (reload && !(m_controlsFlags & 0x8000)) {
                if (text != nullptr) {
                    text->DrawString(GetString(1724), x + 6, y + sh + 15, Font::ANCHOR_BOTTOM);
                }
            } else if (w->m_isHot && title != nullptr) {
                Tint(m_titleFontSprite, kTintPrompt);
                title->SetAlpha(Blink(static_cast<unsigned int>(m_gameTime), 500));
                title->DrawString(GetString(1723), 240, 220, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
                title->SetAlpha(1.0f);
                Untint(m_titleFontSprite);
            } else if (w->m_isOverheated && title != nullptr) {
                Tint(m_titleFontSprite, kTintWarning);
                title->SetAlpha(1.0f);
                title->DrawString(GetString(1722), 240, 220, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
                Untint(m_titleFontSprite);
            }
        }
        // Weapons of kelda type 5 and those that can overheat show no ammo figures.
        if (Weapon::GetWeaponKeldaType(w->m_type) != 5 && !w->WeaponCanOverheat() && text != nullptr) {
            GLTrect q;
            // The rectangle is taken at the origin, so its lower right corner serves as an offset
            // from the panel's centre. The figures end at that corner and slide along with d.
            s0->GetFModuleRect(q, f + 2, 0, 0, 0, 0, 0, 0);
            int c = (m_controlsFlags & 0x8000) ? 0 : w->m_bulletsInClip;
            // A reserve of -1 is written as dashes: 12 in the clip gives "12/--", while a reserve
            // of 90 gives "12/90".
            if (w->m_bullets == -1) {
                __wsprintf(g_stringBuffer, 256, "%d/--", c);
            } else {
                __wsprintf(g_stringBuffer, 256, "%d/%d", c, w->m_bullets);
            }
            OGL2DSetClip(bx, 0, bw, 320);
            Tint(m_textFontSprite, kTintFigures);
            text->DrawString(g_stringBuffer, q.x1 + cx + d, q.y1 + cy, Font::ANCHOR_RIGHT | Font::ANCHOR_BOTTOM);
            OGL2DResetClip();
        }
        // Prepares the second pass. A neighbour that yields no weapon sets f to -1, which stops
        // the loop.
        f = nextIcon;
        s = n;
        w = s >= 0 ? WeaponOf(a, s) : nullptr;
        if (w == nullptr) f = -1;
        int const stripW = hud->GetParamValue(13, GUILevel::PARAM_W);
        // One box width away from the outgoing weapon, on the side the new one comes from.
        if (m_weaponScrollOffset < 0) d = m_weaponScrollOffset + stripW;
        if (m_weaponScrollOffset > 0) d = m_weaponScrollOffset - stripW;
    }
    s0->SetAlpha(1.0f);
    if (text != nullptr) text->SetAlpha(1.0f);
}

// ---- indicators

// A clock stands over the scene: a dark plate under it, sized for its widest time, keeps it
// readable over a pale sky (its red needs a plate nearly black).
static void PaintClockPlate(Font const& font, int x, int y) {
    // The array has no terminating zero, so its length of 5 is passed along. The fixed sample
    // keeps the plate the same width while the digits change. The 8 adds 4 on either side.
    static unsigned short const widest[] = {'0', '0', ':', '0', '0'};
    int const w = font.GetLineWidth(widest, 5) + 8;
    DrawFillRect(0x000000, 1.0f, x - w / 2, y - 1, w, font.GetHeight() + 2);
}

// Single player shows m_countdownTime, where a negative value means no clock and 0 is still drawn.
// A network game shows the match time instead, and only while the match runs with at least 1000
// left.
void Main::PaintCountdownTimer() {
    Font* title = m_fonts[1];
    Font* text = m_fonts[0];
    int const x69 = ItemParam(*this, SCREEN_HUD, 69, GUILevel::PARAM_X);
    if (!IsMultiplayerGame()) {
        if (m_countdownTime < 0 || title == nullptr) return;
        Font::FormatTime(g_stringBuffer, 256, m_countdownTime);
        int const y69 = ItemParam(*this, SCREEN_HUD, 69, GUILevel::PARAM_Y);
        PaintClockPlate(*title, x69, y69);
        Tint(m_titleFontSprite, kTintWarning);
        title->DrawString(g_stringBuffer, x69, y69, Font::ANCHOR_HCENTER);
        Untint(m_titleFontSprite);
        return;
    }
    NetworkGame* net = m_networkGame;
    if (net == nullptr || net->m_matchRunning != 1 || net->m_timeLeft < 1000) return;
    Font::FormatTime(g_stringBuffer, 256, net->m_timeLeft);
    if (net->m_timeLeft <= 30999) {
        // The message goes out once, on a paint that finds the time between 30001 and 30999, and
        // m_warningPushed keeps later paints in that window from repeating it. It comes before the
        // font test, so it does not depend on the title font.
        if (!net->m_warningPushed && net->m_timeLeft > 30000) {
            if (m_messageSystem != nullptr) m_messageSystem->PushMessage(133, -1, -1, 1, true);
            net->m_warningPushed = 1;
        }
        if (title == nullptr) return;
        PaintClockPlate(*title, x69, 3);
        Tint(m_titleFontSprite, kTintWarning);
        title->DrawString(g_stringBuffer, x69, 3, Font::ANCHOR_HCENTER);
        Untint(m_titleFontSprite);
    } else if (text != nullptr) {
        PaintClockPlate(*text, x69, 3);
        Tint(m_textFontSprite, kTintFigures);
        text->DrawString(g_stringBuffer, x69, 3, Font::ANCHOR_HCENTER);
        Untint(m_textFontSprite);
    }
}

// Draws names from far to near so that nearer ones land on top, without sorting or extra storage.
// Each round picks the farthest candidate still closer than the last one drawn: distances 90, 40
// and 10 are drawn in that order, and a fourth round finds nobody and returns. Both comparisons
// must stay strict, since the shrinking limit is what ends the loop.
void Main::PaintEnemyName() {
    if (m_player == nullptr || m_npcPool == nullptr) return;
    float limit = IsMultiplayerGame() ? 6000000.0f : 1000000.0f;
    for (;;) {
        float best = 0.0f;
        NPC* pick = nullptr;
        for (int i = 0; i < m_npcPoolSize; ++i) {
            NPC* npc = m_npcPool[i];
            if (npc == nullptr || npc->m_nameTextId == -1 || !npc->m_visible || !npc->IsActive() ||
                !npc->IsInfantry()) {
                continue;
            }
            float d = npc->GetDistanceTo2(m_player);
            if (d < limit && d > best) {
                best = d;
                pick = npc;
            }
        }
        if (pick == nullptr) return;
        pick->RenderName();
        limit = best;
    }
}

void Main::PaintDamageArrow() {
    Sprite* s0 = Interface(*this);
    // A negative m_damageArrowTime means there is no arrow to show.
    if (CutScenePlays(*this) || m_damageArrowTime < 0 || m_player == nullptr || s0 == nullptr) return;
    float a = Math::Atan2(m_damageArrowX - m_player->m_pos->x, m_damageArrowY - m_player->m_pos->y);
    float r = Math::SubAngle(m_player->GetYaw(), a);
    // The arrow fades as its time runs down: 500 gives 0.45, and from about 1112 upward it is held
    // at 1.
    float alpha = m_damageArrowTime * 0.9f / 1000.0f;
    s0->SetAlpha(alpha < 1.0f ? alpha : 1.0f);
    s0->SetRotation(0.0f, 0.0f, r);
    s0->SetScale(3.0f, 3.0f, 3.0f);
    // Places the arrow on a circle of radius 80 round the screen centre: r = 0 puts it at (240,
    // 80), straight above, and r = 90 at (320, 160), to the right.
    float rad = r * 3.14159265f / 180.0f;
    s0->PaintFrame(m_damageArrowFrame, 240 + static_cast<int>(80.0f * std::sin(rad)),
                   160 - static_cast<int>(80.0f * std::cos(rad)), 128, 0, 0);
    // Rotation and scale stay on the interface sprite, so without this reset later HUD pieces
    // would come out turned and three times as large.
    s0->SetScale(1.0f, 1.0f, 1.0f);
    s0->SetRotation(0.0f, 0.0f, 0.0f);
    s0->SetAlpha(1.0f);
}

void Main::PaintLossLagStatus() {
    NetworkGame* net = m_networkGame;
    if (!IsMultiplayerGame() || net == nullptr) return;
    // The host shows no connection marks and drops its counters, so they do not build up.
    if (net->m_isHost) {
        net->m_framesReceived = net->m_framesExpected = 0;
        net->m_leadSum = net->m_leadSamples = 0;
        return;
    }
    // A percentage is renewed only after more than 20 samples, and then the counters restart.
    // Between renewals the last value stays on show.
    if (net->m_framesExpected > 20) {
        net->m_receptionPercent = net->m_framesReceived * 100 / net->m_framesExpected;
        net->m_framesReceived = net->m_framesExpected = 0;
    }
    if (net->m_leadSamples > 20) {
        // The mean lead as a share of the render delay in use: a mean of 50 against a delay of 100
        // gives 50. It can pass 100, which the colour function clamps.
        int mean = net->m_leadSum / net->m_leadSamples;
        int delay = net->m_isLocal ? NetworkGame::LOCAL_RENDER_TIME_DELAY : NetworkGame::ONLINE_RENDER_TIME_DELAY;
        net->m_bufferPercent = mean * 100 / delay;
        net->m_leadSum = net->m_leadSamples = 0;
    }
    Sprite* s0 = Interface(*this);
    // Runs from red at 0 to green at 100, with blue held at 0.
    auto colour = [](int p) {
        p = p < 0 ? 0 : p > 100 ? 100 : p;
        return (Math::InterpolateInt(255, 0, p) << 16) | (Math::InterpolateInt(0, 255, p) << 8) |
               Math::InterpolateInt(0, 0, p);
    };
    if (s0 != nullptr) {
        s0->SetConstColor(colour(net->m_receptionPercent));
        s0->PaintFrame(374, 5, 150, 0, 0, 0);
        // The buffer mark needs a second player. The one above it, for reception, is always drawn
        // for a client.
        if (net->m_playerCount > 1) {
            s0->SetConstColor(colour(net->m_bufferPercent));
            s0->PaintFrame(374, 5, 160, 0, 0, 0);
        }
        s0->ResetConstColor();
        // On for the first half of each second of game time.
        if (net->m_poorConnection && static_cast<unsigned int>(m_gameTime) % 1000 < 500) {
            s0->PaintFrame(375, 16, 155, 0, 0, 0);
        }
    }
    if (net->m_disconnectWarning) {
        uint32_t now = static_cast<uint32_t>(System::CurrentTimeMillis());
        // The countdown drops by one at most per paint, once 951 msec or more have passed since
        // the last step. The unsigned difference holds across a wrap of the 32-bit clock: from
        // 0xFFFFFF00 to 0x300 it is 1024. At 0 the number disappears but the text stays while the
        // warning is set.
        if (net->m_disconnectCountdown >= 1 && now - net->m_lastCountdownStep >= 951) {
            --net->m_disconnectCountdown;
            net->m_lastCountdownStep = now;
        }
        if (Font* title = m_fonts[1]) {
            Tint(m_titleFontSprite, kTintTitle);
            title->DrawString(GetString(159), 240, 150, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
            if (net->m_disconnectCountdown >= 1) {
                __wsprintf(g_stringBuffer, 256, "%d", net->m_disconnectCountdown);
                title->DrawString(g_stringBuffer, 240, 170, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
            }
            Untint(m_titleFontSprite);
        }
    }
}

void Main::PaintMeleeInterface() {
    MCActor* a = m_player;
    if (CutScenePlays(*this) || a == nullptr || !a->IsMC() || m_mc == nullptr || !m_mc->IsInMelee()) return;
    Sprite* s0 = Interface(*this);
    Font* title = m_fonts[1];
    SetS0Alpha(*this, 1.0f);
    int const phase = m_mc->m_meleePhase;
    // Phase 5 shows no prompt at all. Phase 0 shows text 29 alone, and the other phases show text
    // 28 with animation 134.
    if (phase == 5) return;
    int prompt = 29;
    if (phase != 0) {
        prompt = 28;
        if (s0 != nullptr) {
            int n = s0->GetNumberOfAnimationFrames(134);
            // Counts up as m_meleeTime falls, one frame per 100: 1500 gives frame 0 and 1200 gives
            // frame 3. Times above 1500 would go negative and are held at 0, and the modulo wraps
            // long runs.
            int frame = (1500 - m_mc->m_meleeTime) / 100;
            if (frame < 0) frame = 0;
            if (n > 0) s0->PaintAFrame(134, frame % n, 240, 160, 128, 0, 0);
        }
    }
    if (title != nullptr) {
        Tint(m_titleFontSprite, kTintPrompt);
        title->SetAlpha(Blink(static_cast<unsigned int>(m_gameTime), 500));
        title->DrawString(GetString(prompt), 240, 220, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
        title->SetAlpha(1.0f);
        Untint(m_titleFontSprite);
    }
    SetS0Alpha(*this, 1.0f);
}

// ---- overlays

void Main::PaintIGMenu() {
    PaintPageBackground();  // the HUD beneath, dimmed, as under every in-game page
    PaintMenu(SCREEN_PAUSE, m_firstRowArea, true, false);
}

// The hint is centred in the box of HUD item 22.
void Main::PaintIGCinematic() {
    if (!CutScenePlays(*this)) return;
    Font* text = m_fonts[0];
    if (text == nullptr) return;
    int x = ItemParam(*this, SCREEN_HUD, 22, GUILevel::PARAM_X), y = ItemParam(*this, SCREEN_HUD, 22, GUILevel::PARAM_Y);
    int w = ItemParam(*this, SCREEN_HUD, 22, GUILevel::PARAM_W), h = ItemParam(*this, SCREEN_HUD, 22, GUILevel::PARAM_H);
    Tint(m_textFontSprite, kTintPrompt);
    text->DrawString(GetString(169), x + w / 2, y + h / 2, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
    // The text font is left tinted with kTintText here, not reset to its own colours.
    Tint(m_textFontSprite, kTintText);
}

void Main::PaintIGDying() {
    float const f = m_redOverlay;
    DrawFillRect(0xFF0000, f, 0, 0, 480, 320);
    // Slides the black bars in as the overlay grows: f = 0 gives b = -30, with both bars just off
    // screen, 0.2 gives -15, with half of each showing, and 0.4 gives 0. At that point they cover
    // 0 to 30 and 290 to 320, the same bands PaintIGDead fills.
    int const b = static_cast<int>((f * 30.0f) / 0.4f) - 30;
    DrawFillRect(0, 1.0f, 0, b, 480, 30);
    DrawFillRect(0, 1.0f, 0, 290 - b, 480, 30);
    Sprite* borders = m_sprites != nullptr ? m_sprites[5] : nullptr;
    if (borders != nullptr) {
        // The border frames move with their bars, the lower one by the opposite amount.
        borders->PaintFrame(29, 0, b, 0, 0, 0);
        borders->PaintFrame(30, 0, -b, 0, 0, 0);
    }
}

void Main::PaintIGDead() {
    // The confirm page takes the place of the death screen entirely while it is open.
    if (m_guiScreen == SCREEN_CONFIRM) {
        PaintGUI(SCREEN_CONFIRM);
        return;
    }
    Font* title = m_fonts[1];
    DrawFillRect(0, 1.0f, 0, 0, 480, 30);
    DrawFillRect(0, 1.0f, 0, kBottomBarY, 480, 320 - kBottomBarY);
    PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
    if (!IsMultiplayerGame()) {
        Tint(m_titleFontSprite, kTintText);
        m_currentMenu = MENU_ID_DEATH_CHOICES;
        // Layout items 14 to 16 hold the choices 0 to 2.
        for (int i = 0; i < 3; ++i) PaintMenuItem(SCREEN_HUD, 14 + i, i, 1.0f, 6, 0);
        Untint(m_titleFontSprite);
        if (title != nullptr) {
            int y6 = ItemParam(*this, SCREEN_MENU_BG, 6, GUILevel::PARAM_Y);
            int h6 = ItemParam(*this, SCREEN_MENU_BG, 6, GUILevel::PARAM_H);
            Tint(m_titleFontSprite, kTintTitle);
            title->DrawString(GetString(1677), 240, y6 + h6 / 2, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
            Untint(m_titleFontSprite);
        }
    } else {
        GUILevel* hud = GetGuiLevel(SCREEN_HUD);
        if (hud != nullptr && hud->GetItemCount() > 60) {
            // The frame is worked out from the layout's initial value, not the current one. Adding
            // 1 to the current frame would move it further with each paint while area 17 is
            // touched.
            int initial = hud->GetInitialParamValue(60, GUILevel::PARAM_FRAME);
            hud->SetParamValue(60, GUILevel::PARAM_FRAME, m_touchedArea == 17 ? initial + 1 : initial);
            PaintGraphItem(SCREEN_HUD, 60, 0, 0, 1.0f);
        }
        if (title != nullptr) title->DrawString(GetString(118), 240, 10, Font::ANCHOR_HCENTER);
    }
    if (title != nullptr) {
        int x7 = ItemParam(*this, SCREEN_MENU_BG, 7, GUILevel::PARAM_X);
        int y7 = ItemParam(*this, SCREEN_MENU_BG, 7, GUILevel::PARAM_Y);
        int w7 = ItemParam(*this, SCREEN_MENU_BG, 7, GUILevel::PARAM_W);
        int h7 = ItemParam(*this, SCREEN_MENU_BG, 7, GUILevel::PARAM_H);
        int const anchor = Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM;
        // A text of more lines than the bottom bar holds stands on the bar carried up behind
        // it, never on the reddened scene.
        int const top = y7 + h7 - title->GetStringWrappedPixelHeight(m_deathString, 410, anchor) - kDeathTextMargin;
        // The text is anchored at its bottom, so more lines push its top upward. With the bottom
        // at 315 and the margin of 3, a height of 40 gives top = 272 and a black fill 18 high down
        // to 290, while a height of 20 gives 292 and needs none.
        if (top < kBottomBarY) DrawFillRect(0, 1.0f, 0, top, 480, kBottomBarY - top);
        Tint(m_titleFontSprite, kTintText);
        title->DrawStringWrapped(m_deathString, 410, x7 + w7 / 2, y7 + h7, anchor, false, 0, -1);
        title->SetAlpha(1.0f);
    }
}
