// The loading page's skip and pulsing prompt, the cut-scene skip on the HUD, the death
// screen's choices and respawn, the online pages' lost-connection check, and the state of
// the HUD indicators (damage arrow, top-left message, upper messages and their painter, objective arrow).
#include "game/Main.h"

#include <initializer_list>

#include "game/net/CSkarnet.h"
#include "engine/Font.h"
#include "engine/Math.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/entities/MCActor.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "game/sound/SoundIds.h"
#include "platform/GameState.h"
#include "platform/System.h"

// One value per achievement, in index order. The array is sized by kAchievements, so raising that
// count without adding a value here would silently leave a 0 at the end.
const int Main::k_achievement_completed_value[SaveFileFormat::kAchievements] = {
    20, 3, 10, 3, 10, 5, 30, 15, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1};
// Maps each index to itself at present, but must keep as many entries as there are achievements.
const int Main::k_achievement_nu_velo_index[SaveFileFormat::kAchievements] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// Folds 32 indices into the values 0 to 12, with neighbours sharing a value: indices 2, 3 and 4
// all give 1.
const int Main::m_vendry_map[32] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5,
                                    5, 6, 6, 6, 7, 7, 8, 9, 9, 10, 11, 11, 11, 12, 12, 12};
const int Main::STATS_SCORE[6] = {5, 100, 1000, 250, 250, 10000};
int Main::m_newCampaign = 0;

namespace {
// Loading page (layout 40).
const int kLoadingSkipArea = 2;
const int kLoadingTextItem = 4;
const int kContinueText = 170;
// HUD areas (layout 16).
const int kAreaContinue = 14;
const int kAreaRestart = 15;
const int kAreaQuit = 16;
const int kAreaRespawn = 17;           // not an area: the multiplayer respawn
const int kAreaSkipCinematic = 22;
// Menus the death screen and the connection check open.
const int kMenuRestartConfirm = 21;
const int kMenuQuitConfirm = 31;
const int kMenuQuitMatchAlone = 34;
const int kMenuQuitMatch = 33;
const int kMenuOnlineLogin = 64;
const int kMenuConnectionLost = 24;
const int kMenuLoggedOut = 29;
const int kRespawnDelay = 3001;        // msec after the death time
// Entity types of the bodies a faction change takes.
const int kBodyFaction10 = 0;
const int kBodyFaction0 = 34;
const int kBodyFaction0Japan = 35;
const int kDamageArrowLife = 1000;     // msec
const int kFrameFromElsewhere = 274;
// Upper message line (layout 16).
const int kUpperMessageAnchor = 70;
// Told apart from other negative ids, such as the -1 that marks a line as empty.
const int kUpperMessageLiteral = -100;  // the line's own buffer holds the text
const int kUpperMessageWidth = 145;     // px
const int kMessageTextColour = 0xFDE6AC;
const int kUpperMessageRed = static_cast<int>(0xFFFF0000u);

// The result codes that end an online session. UpdateLobbyConnectionStatus sends 16464 to the
// logged-out menu and the others to the connection-lost menu.
bool IsLostConnectionCode(int code) {
    return code == 16464 || code == 41 || code == 40 || code == 50 || code == -2;
}
}  // namespace

void Main::UpdateIGLoading() {
    GUILevel* layout = GetGuiLevel(SCREEN_LOADING);
    // Set on each update before the touch query below, so the area reacts whatever kind the layout
    // gave it.
    if (layout != nullptr) layout->SetParamValue(kLoadingSkipArea, GUILevel::PARAM_KIND, GUILevel::KIND_TOUCH_AREA);
    // The back key goes on as the tap does: these pages have no way back.
    if (GetFirstTouchArea(TOUCH_RELEASED, SCREEN_LOADING) != kLoadingSkipArea && !TakeBackKey()) return;
    // Applies to clients alone: a host, a connected client or a single-player game goes on to the
    // normal skip.
    if (m_multiplayerMode != 0 && m_networkGame != nullptr && !m_networkGame->m_isHost &&
        !m_networkGame->m_connected) {
        // A client that never reached its host goes back to the menus.
        m_networkGame->DisconnectClient();
        setState(GS_MENUS_LOADING);
        return;
    }
    UpdateSkipLoading(false);
}

void Main::PaintIGLoading() {
    Font* font = m_fonts[0];
    GUILevel* layout = GetGuiLevel(SCREEN_LOADING);
    if (font == nullptr || layout == nullptr) return;
    int const x = layout->GetParamValue(kLoadingTextItem, GUILevel::PARAM_X);
    int const y = layout->GetParamValue(kLoadingTextItem, GUILevel::PARAM_Y);
    int const w = layout->GetParamValue(kLoadingTextItem, GUILevel::PARAM_W);
    int const h = layout->GetParamValue(kLoadingTextItem, GUILevel::PARAM_H);
    int phase = m_gameTime % 2000;
    // The remainder of a negative time is negative in C++, and it is brought back into 0 to 1999
    // here.
    if (phase < 0) phase += 2000;
    // Fades the prompt out and in again every two seconds: phase 0 gives 1.0, 500 gives 0.5, 1000
    // gives 0 and 1500 gives 0.5 again.
    float alpha = static_cast<float>(phase > 1000 ? phase - 1000 : 1000 - phase) / 1000.0f;
    if (alpha > 1.0f) alpha = 1.0f;
    font->SetAlpha(alpha);
    font->DrawString(GetString(kContinueText), x + w / 2, y + h / 2, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER);
    font->SetAlpha(1.0f);
}

void Main::UpdateIGCinematic() {
    // Leaving early also leaves the back key untaken, so it stays available to other handlers
    // while no cut-scene runs.
    if (m_cinematicMgr == nullptr || !m_cinematicMgr->m_running) return;
    if (IsAreaReleased(SCREEN_HUD, kAreaSkipCinematic, false) || TakeBackKey()) m_cinematicMgr->Skip();
}

// Collects one choice per update from three sources, the later ones taking precedence: a tap on
// the HUD, the back key if no area was released, and in multiplayer the respawn. The switch then
// acts on it.
void Main::UpdateIGDead() {
    // While the question opened by restart or quit is on the screen, it gets the input alone, and
    // the death screen below does not react.
    if (m_guiScreen == SCREEN_CONFIRM) {
        UpdateGUI(SCREEN_CONFIRM);
        return;
    }
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (hud != nullptr) {
        // Turns off the normal HUD controls first, then enables the three choices in single
        // player. A multiplayer game offers none of them and waits for the respawn.
        hud->DisableTouchAreas();
        if (m_multiplayerMode == 0) {
            for (int area : {kAreaContinue, kAreaRestart, kAreaQuit}) {
                hud->SetParamValue(area, GUILevel::PARAM_KIND, GUILevel::KIND_TOUCH_AREA);
            }
        }
    }
    int const held = GetFirstTouchArea(TOUCH_HELD, SCREEN_HUD);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_HUD);
    ProcessOptionSelected(held);
    m_touchedArea = held;
    // One flag for the restart and the quit choices: leaving the death state reloads the
    // checkpoint only when neither was taken.
    m_deathRestartPending = 0;
    // The back key asks the quit question, as the quit choice does.
    if (TakeBackKey() && released < 0) released = kAreaQuit;

    NetworkGame* net = m_multiplayerMode != 0 ? m_networkGame : nullptr;
    if (net != nullptr) {
        // Cut to 32 bits so that the difference survives a wrap of the clock: with a 32-bit death
        // time of 0xFFFFFF00 and now at 0x00000B00 it is 3072, enough for the respawn. A death
        // time of 0 means that none is being waited for.
        uint32_t const now = static_cast<uint32_t>(System::CurrentTimeMillis());
        if (net->m_respawnRequest || (net->m_deathTime != 0 && now - net->m_deathTime >= kRespawnDelay)) {
            released = kAreaRespawn;
        }
    }

    switch (released) {
    case kAreaRespawn: {
        ResetInput();
        if (net == nullptr) break;
        // Both triggers are cleared together, otherwise the next update in this state would
        // respawn again.
        net->m_respawnRequest = false;
        net->m_deathTime = 0;
        NetworkPlayer* player = net->GetThisPlayer();
        if (player != nullptr) {
            // A requested change of side waits for the respawn. It swaps faction 10 and 0 and
            // moves the player into a body of the new side, chosen by entity type and, for faction
            // 0, by the kind of level.
            if (net->m_factionChangePending) {
                net->m_factionChangePending = false;
                int const faction = net->GetPlayerFaction(-1);
                int bodyType = -1;
                if (faction == 10) {
                    net->SetPlayerFaction(0, true);
                    bodyType = IsJpLevel(m_levelId) ? kBodyFaction0Japan : kBodyFaction0;
                } else if (faction == 0) {
                    net->SetPlayerFaction(10, true);
                    bodyType = kBodyFaction10;
                }
                MCActor* body = nullptr;
                // Searches from the end of the table and settles on the first entity of the wanted
                // type. For any other faction bodyType stays -1 and the loop does not run. If no
                // suitable body is found, the player keeps the old one.
                for (int i = m_entityTableSize - 1; i >= 0 && bodyType >= 0; --i) {
                    Entity* e = EntityAt(i);
                    if (e != nullptr && e->m_templateId == bodyType) {
                        body = dynamic_cast<MCActor*>(e);
                        break;
                    }
                }
                if (body != nullptr) {
                    SwitchControl(body, true);
                    player->character = body;
                    player->SetRank(player->rank);   // the rank's health goes with the player
                }
                net->InvertNPCAllyFlag();
            }
            // Sent after the change of side, so the signal carries the new faction.
            net->SendGameSignal(NetworkGame::SIGNAL_PLAYER_RESPAWN, net->GetPlayerFaction(-1), -1,
                                ALL_CONNECTED);
        }
        setState(m_guiScreen == SCREEN_MUSIC_PLAYER ? GS_MUSIC_PLAYER : GS_PLAY);
        break;
    }
    case kAreaContinue:
        ResetInput();
        setState(GS_PLAY);
        PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
        break;
    case kAreaRestart:
        // Survives while the question is open, because that path returns before the flag is
        // cleared. If the player backs out of it, the next update clears the flag again.
        m_deathRestartPending = 1;
        if (m_menu != nullptr) m_menu->PushMenu(kMenuRestartConfirm, SCREEN_CONFIRM, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
        break;
    case kAreaQuit: {
        m_deathRestartPending = 1;
        int menu = kMenuQuitConfirm;
        if (m_multiplayerMode != 0) {
            // A player who is alone in the match gets a different question from one who would
            // leave others behind.
            menu = m_networkGame != nullptr && m_networkGame->m_playerCount == 1 ? kMenuQuitMatchAlone
                                                                                     : kMenuQuitMatch;
        }
        if (m_menu != nullptr) m_menu->PushMenu(menu, SCREEN_CONFIRM, -1);
        PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
        break;
    }
    default:
        break;
    }
}

// Returns 1 when there is nothing to handle, and 0 after a lost connection has been cleaned up and
// the menus have changed, so the caller's page may no longer be the current one.
int Main::UpdateLobbyConnectionStatus() {
    CSkarnet* online = CSkarnet::Instance();
    bool const onlineMatch = m_networkGame != nullptr && m_networkGame->IsOnline();
    if (!onlineMatch || online == nullptr || !IsLostConnectionCode(online->m_resultCode)) return 1;
    // Kept in a local because the stored code is cleared below, which stops the same loss from
    // being handled twice, while the choice of menu still needs it.
    int const code = online->m_resultCode;
    m_nvlOnlineGameState = NVL_IDLE;  // the overlay's request ends with the connection
    m_networkGame->m_connectionType = 0;
    online->m_resultCode = 0;
    m_onlineWaitState = 0;  // the wait panel belongs to the pages left below
    if (m_networkGame->m_connecting || m_networkGame->m_connected) m_networkGame->DisconnectClient();
    online->LeaveFromOnline();
    if (m_menu != nullptr) {
        // Goes back to the login page first, so that closing the status message leads there and
        // not to a page that needs the connection.
        m_menu->PopToMenu(kMenuOnlineLogin);
        m_menu->PushMenu(code == 16464 ? kMenuLoggedOut : kMenuConnectionLost, SCREEN_STATUS, -1);
    }
    return 0;
}

// ---- HUD indicators

void Main::InitDamageArrow(float x, float y, int frame) {
    // A running arrow is normally kept until it expires. The exception is frame 274 arriving from
    // another position while a different frame is shown, which takes over and restarts the time.
    if (m_damageArrowTime >= 0) {
        bool const replaces = frame == kFrameFromElsewhere && m_damageArrowFrame != kFrameFromElsewhere &&
                              (x != m_damageArrowX || y != m_damageArrowY);
        if (!replaces) return;
    }
    m_damageArrowTime = kDamageArrowLife;
    m_damageArrowX = x;
    m_damageArrowY = y;
    m_damageArrowFrame = frame;
}

void Main::UpdateDamageArrow() {
    // A negative time means that no arrow is active. The countdown may overshoot: 10 msec left and
    // a frame of 16 leave -6, and it stops there.
    if (m_damageArrowTime >= 0) m_damageArrowTime -= m_realFrameTime;
}

void Main::SetTopLeftMessage(int ms) { m_topLeftMessageTime = ms; }

void Main::UpdateTopLeftMessage() {
    // Counts in m_frameTime, while the damage arrow and the upper messages count in
    // m_realFrameTime.
    if (m_topLeftMessageTime > 0) m_topLeftMessageTime -= m_frameTime;
}

bool Main::HasTopLeftMessage() { return m_topLeftMessageTime > 0; }

void Main::ResetTopLeftMessage() {
    m_topLeftMessageTime = 0;
    m_topLeftMessage[0] = 0;
}

void Main::UpdateUpperMessages() {
    if (m_multiplayerMode != 0) return;
    for (int line = 2; line >= 0; --line) {
        if (m_upperMessageBlink[line] > 0) m_upperMessageBlink[line] -= m_realFrameTime;
    }
}

// Empties the three lines by id and text; a blink time still running is left as it is.
void Main::ResetUpperMessages() {
    for (int line = 2; line >= 0; --line) {
        m_upperMessageId[line] = -1;
        for (unsigned short& unit : m_upperMessageText[line]) unit = 0;
    }
}

void Main::UpdateObjectiveArrow() {
    if (m_player == nullptr || m_player->m_pos == nullptr) return;
    if (m_cinematicMgr != nullptr && m_cinematicMgr->m_running) return;
    Objective* objective = Objective::GetNearestObjectiveFromPos(m_player->m_pos);
    if (objective == nullptr || objective->m_targetPos == nullptr) return;
    C3DVector const& from = *m_player->m_pos;
    C3DVector const& to = *objective->m_targetPos;
    float const target = Math::Atan2(to.x - from.x, to.y - from.y);
    // A requested snap sets the heading at once instead of sweeping towards it. The early returns
    // above leave the flag set, so it takes effect on the first update that has an objective.
    if (m_objectiveArrowSnap) {
        m_objectiveArrowHeading = target;
        m_objectiveArrowSnap = 0;
        return;
    }
    // The step grows with the frame time, so the turning speed does not depend on the frame rate:
    // 50 msec allow a step of 9, which makes 180 per second.
    Math::InterpolateAngleWithSpeed(m_objectiveArrowHeading, target, 0.18f * static_cast<float>(m_realFrameTime));
}

void Main::PaintUpperMessages() {
    Font* font = m_fonts[0];
    Sprite* ui = m_sprites != nullptr ? m_sprites[0] : nullptr;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (font == nullptr || ui == nullptr || hud == nullptr) return;
    // One line is shown at a time, and the highest index that holds a message wins; the lower ones
    // wait until it is emptied.
    int line = 2;
    while (line >= 0 && m_upperMessageId[line] < 0 && m_upperMessageId[line] != kUpperMessageLiteral) --line;
    if (line < 0) return;
    unsigned short* text = m_upperMessageId[line] >= 0 ? GetString(m_upperMessageId[line]) : m_upperMessageText[line];
    // Used for its line count, which decides between the fixed plate and the paged display.
    int const lines = font->DrawStringWrapped(text, kUpperMessageWidth, 0, 0, 0, true, 0, -1);
    if (lines <= 0) return;

    int x = hud->GetParamValue(kUpperMessageAnchor, GUILevel::PARAM_X);
    int const y = hud->GetParamValue(kUpperMessageAnchor, GUILevel::PARAM_Y);
    if (m_multiplayerMode != 0) x += 40;
    ui->SetAlpha(m_controlOpacity);
    font->SetAlpha(m_controlOpacity);
    int const blink = m_upperMessageBlink[line];
    // Alternates every quarter second while the blink time runs: 400 msec left paints red, 600
    // left has remainder 100 and paints the normal colour.
    font->m_sprite->SetConstColor(blink > 0 && blink % 500 >= 250 ? kUpperMessageRed : kMessageTextColour);

    int const anchor = 0;  // left, top
    // Up to three lines fit on a plate of their own, with one frame for each count. In UTF-16 mode
    // anything above one line is paged.
    if (lines == 1 || (lines <= 3 && !font->m_utf16Mode)) {
        ui->PaintFrame(lines == 1 ? 169 : lines == 2 ? 171 : 173, x, y, 0, 0, 0);
        font->DrawStringWrapped(text, kUpperMessageWidth, x, y, anchor, false, 0, -1);
    } else {
        // Two lines at a time, a page every three seconds.
        int const lineHeight = font->GetHeight() + font->m_lineSpacing;
        // Unsigned, so the page index cannot become negative.
        unsigned int const clock = static_cast<unsigned int>(m_gameTime);
        // A cycle lasts 1500 msec per line. Five lines take 7500 msec: pages 0 and 1 stay for 3000
        // each, and the last page with its single line for 1500.
        unsigned int const page = clock % static_cast<unsigned int>(lines * 1500) / 3000u;
        ui->PaintFrame(171, x, y, 0, 0, 0);
        // The extra frame blinks while there are lines below the current page: with five lines on
        // pages 0 and 1, but not on page 2.
        if ((page + 1) * 2 < static_cast<unsigned int>(lines) && clock % 500u < 250u) {
            ui->PaintFrame(175, x, y, 0, 0, 0);
        }
        // The whole text is painted and shifted up by two lines per page, and this clip leaves
        // just the two current ones visible. With a line height of 16, page 1 starts 32 pixels
        // higher.
        OGL2DSetClip(0, y - 1, 480, 2 * lineHeight + 1);
        font->DrawStringWrapped(text, kUpperMessageWidth, x, y - 2 * static_cast<int>(page) * lineHeight, anchor,
                                false, 0, -1);
        OGL2DResetClip();
    }
    // The sprite and the font are shared with the rest of the HUD, so colour and alpha go back to
    // their normal values.
    font->m_sprite->SetConstColor(kMessageTextColour);
    ui->SetAlpha(1.0f);
    font->SetAlpha(1.0f);
}
