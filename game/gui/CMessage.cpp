/*
 * Times, fades and draws one message box. Start rewinds the clock and the fade phase; each Update
 * then adds the frame time, moves the phase on, starts the voice sound and returns true once the
 * time is up. Render turns phase and clock into an opacity and draws either a speaker's text or a
 * kill line. Until m_game is set, Update and Render do nothing.
 */
#include "game/gui/CMessage.h"

#include <algorithm>

#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/weapons/Weapon.h"

namespace {

const int kTextColour = 0xFDE6AC;
const int kHeadShotWeapon = 51;       // the network game's weapon for a head-shot kill
const int kHeadShotIcon = 516;
const int kNoIcon = 486;
// Indexed by face 0..9; -1 leaves the portrait without a name.
const int kNameTexts[10] = {333, 335, 336, 328, 337, 338, 334, 339, -1, -1};
const int kContinueText = 170;
unsigned short const kEmptyText[1] = {0};

// The first touch slot that is held this frame (its active mark is 0).
bool AnyTouchActive(Main* game) {
    for (int slot = 0; slot < Main::kTouchSlots; ++slot) {
        if (game->m_touchPos[slot].z == 0) return true;
    }
    return false;
}

}  // namespace

CMessage::CMessage(int textId, int font, int time, int x, int y, int flags)
    : m_x(x), m_y(y), m_time(time), m_textId(textId), m_font(font), m_flags(flags) {}

void CMessage::Start(int face) {
    (void)face;  // each push sets the face itself
    m_elapsed = 0;
    m_fadePhase = FADE_IN;
}

bool CMessage::Update() {
    if (m_game == nullptr) return false;
    m_elapsed += m_game->m_frameTime;
    if (m_time >= 0 && m_elapsed > m_time) return true;
    // A negative time waits for a touch, which makes this a 200 msec message already in its
    // fade-out phase. GetOpacity then gives 1 - (0 - 180) / 20 = 10, clamped to 1, so the box
    // stays solid until 180 msec and fades over the last 20.
    if (m_time < 0 && AnyTouchActive(m_game)) {
        m_elapsed = 0;
        m_fadePhase = FADE_OUT;
        m_time = 200;
    }
    float const elapsed = static_cast<float>(m_elapsed);
    float const time = static_cast<float>(m_time);
    if (m_fadePhase == FADE_IN) {
        // A time of 2000 fades in over 200 msec and starts to fade out after 1800; one of 10000 is
        // capped at 500 msec in and goes out from 9000. A negative time makes both limits
        // negative, so the phase reaches FADE_OUT within two updates, where the clamp in
        // GetOpacity still yields 1.
        if (elapsed > std::min(0.1f * time, 500.0f)) m_fadePhase = FADE_SHOWN;
    } else if (m_fadePhase == FADE_SHOWN) {
        if (elapsed > 0.9f * time) m_fadePhase = FADE_OUT;
    }
    // The sound starts here and not at the push; SetSound clears the flag, so each push can play
    // its sound once.
    if (m_sound >= 0 && !m_soundStarted) {
        m_game->PlaySFX(m_sound, 0, false, false, -1, 8000);
        m_soundStarted = true;
    }
    return false;
}

float CMessage::GetOpacity() const {
    float const elapsed = static_cast<float>(m_elapsed);
    float const time = static_cast<float>(m_time);
    float a = 1.0f;
    if (m_fadePhase == FADE_IN) {
        float const span = std::min(0.1f * time, 500.0f);
        a = span != 0.0f ? elapsed / span : 1.0f;
    } else if (m_fadePhase == FADE_OUT) {
        float const span = 0.1f * time;
        a = span != 0.0f ? 1.0f - (elapsed - 0.9f * time) / span : 0.0f;
    }
    return std::max(0.0f, std::min(1.0f, a));
}

void CMessage::Render() {
    if (m_game == nullptr || m_font < 0 || m_font > 1) return;
    Font* font = m_game->m_fonts[m_font];
    Sprite* ui = m_game->m_sprites != nullptr ? m_game->m_sprites[0] : nullptr;
    GUILevel* hud = m_game->GetGuiLevel(SCREEN_HUD);
    if (font == nullptr || ui == nullptr || hud == nullptr) return;

    float const a = GetOpacity();
    bool const utf16 = font->m_utf16Mode;
    // The box variant: anchor item, box x, first frame, text offset and side.
    int anchor = 71, frame = 177, offset = 10, textAnchor = 0, slideSign = -1;
    bool mirrored = false;
    // The second-row flags win over FLAG_RIGHT, and anything else falls back to the left box.
    // Flags 3 (left and right) therefore draw the right box.
    if (m_flags & FLAG_LEFT_SECOND) {
        anchor = 72;
    } else if (m_flags & FLAG_RIGHT_SECOND) {
        anchor = 73;
        frame = 384;
    } else if (m_flags & FLAG_RIGHT) {
        frame = 384;
        mirrored = true;
    }
    if (frame == 384) {
        offset = -10;
        textAnchor = Font::ANCHOR_RIGHT;
        slideSign = 1;
    }
    int boxX = hud->GetParamValue(anchor, GUILevel::PARAM_X);
    int const boxY = hud->GetParamValue(anchor, GUILevel::PARAM_Y);
    // The right box shares item 71 with the left one and is mirrored across the 480 wide screen;
    // the second right box has its own item 73.
    if (mirrored) boxX = 480 - boxX;
    // Only the portrait and the name slide: at opacity 0.5 the left ones stand 50 pixels further
    // left, the right ones 50 further right, and at 1 they are in place.
    int const slide = static_cast<int>(slideSign * (1.0f - a) * 100.0f);
    unsigned short* text = m_textId >= 0 ? m_game->GetString(m_textId) : m_text;

    ui->SetAlpha(a);
    font->SetAlpha(a);
    font->m_sprite->SetConstColor(kTextColour);

    if (m_weapon < 0) {
        // From the base frame: -1 is the blinking marker, +1 the box for UTF-16 fonts, +2 onwards
        // the portraits. Face 3 on the left is 177 + 2 + 3 = 182.
        int const portrait = frame + 2 + m_face;
        if (m_face >= 0) ui->PaintFrame(portrait, boxX + slide, boxY, 0, 0, 0);
        ui->PaintFrame(utf16 ? frame + 1 : frame, boxX, boxY, 0, 0, 0);
        int const name = m_face >= 0 && m_face < 10 ? kNameTexts[m_face] : -1;
        if (name >= 0) {
            GLTrect r(0, 0, 0, 0);
            ui->GetFModuleRect(r, portrait, 0, 0, 0, 0, 0, 0);
            int const nameY = (r.y0 + r.y1) / 2 + boxY - (utf16 ? 3 : 0);
            font->DrawStringWrapped(m_game->GetString(name), 78, r.x1 + boxX + slide, nameY,
                                    textAnchor | Font::ANCHOR_VCENTER, false, 0, -1);
        }
        int const lines = font->DrawStringWrapped(text, 200, 0, 0, textAnchor, true, 0, -1);
        int const lineHeight = font->GetHeight() + font->m_lineSpacing;
        if (lines < 3 || m_time < 1) {
            font->DrawStringWrapped(text, 200, boxX + offset, boxY + 3, textAnchor, false, 0, -1);
        } else {
            int first = static_cast<int>(static_cast<long long>(lines) * m_elapsed / m_time);
            if (first & 1) --first;
            if (first + 2 < lines && m_elapsed % 500 < 250) ui->PaintFrame(frame - 1, boxX, boxY, 0, 0, 0);
            OGL2DSetClip(0, boxY + 2, 480, 2 * lineHeight + 1);
            font->DrawStringWrapped(text, 200, boxX + offset, boxY + 3, textAnchor, false, first, first + 1);
            OGL2DResetClip();
        }
    } else {
        ui->PaintFrame(utf16 ? frame + 1 : frame, boxX, boxY, 0, 0, 0);
        int const lineY = boxY + 20;
        int const lineAnchor = Font::ANCHOR_VCENTER;
        int x = boxX + offset;
        // The returned width moves x on, so the icon follows the first name directly, however
        // short it is.
        x += font->DrawStringLimitWidth(m_text, 78, x, lineY, lineAnchor) + 5;
        if (m_text2[0] == 0) {
            ui->PaintFrame(kNoIcon, x, lineY, 0, 0, 0);
        } else {
            int const icon = KillIcon(m_weapon);
            ui->PaintFrame(icon, x, lineY, 0, 0, 0);
            GLTrect r(0, 0, 0, 0);
            ui->GetFrameRect(r, icon, 0, 0, 0, 0, 0);
            x += r.Width() + 5;
            font->DrawStringLimitWidth(m_text2, 78, x, lineY, lineAnchor);
        }
    }
    ui->SetAlpha(1.0f);
    font->SetAlpha(1.0f);
    // Drawn after the alpha is back at 1, so the prompt does not fade with the box.
    if (m_time < 0) {
        font->DrawStringWrapped(m_game->GetString(kContinueText), 460, 240, 290,
                                Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    }
    font->m_sprite->SetConstColor(kTextColour);
}

int CMessage::KillIcon(int weapon) {
    // Tested before the table lookup, so a head shot gets its own icon whatever the weapon table
    // holds.
    if (weapon == kHeadShotWeapon) return kHeadShotIcon;
    if (weapon < 0 || weapon >= kWeaponTypes) return kNoIcon;
    int const frame = WeaponTypeValue(weapon, WCOL_MESSAGE_ICON);
    return frame < 0 ? kNoIcon : frame;
}

void CMessage::SetMsg(int textId) { m_textId = textId; }

// Copies through the formatter so the text is cut to the buffer.
void CMessage::SetMsg(unsigned short const* text) {
    __wsprintf(m_text, kTextUnits, "%S", text != nullptr ? text : kEmptyText);
    // Makes Render take m_text; an id left from an earlier message would win otherwise.
    m_textId = -1;
}

void CMessage::SetMsg2(unsigned short const* text) {
    __wsprintf(m_text2, kTextUnits, "%S", text != nullptr ? text : kEmptyText);
}
