// The menu painters: one entry with its button frame, pressed look and (value) text, the
// list pages, the paged screen and the scrolling menu background.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/scene/CameraController.h"

namespace {
// The sprite in this slot supplies the button frames, the pressed animations, the arrow beside a
// highlighted entry and the backdrop used when PaintMenu is told to leave out the background.
const int kMenuSpriteSlot = 5;
// Counted in 16-bit units, not bytes, since the buffer is an array of unsigned short and this
// number goes to the formatter as its size.
const int kTextBuffer = 256;
const unsigned int kColorNormal = 0xCEB692;
const unsigned int kColorHighlight = 0xFDE6AC;
const unsigned int kColorTitle = 0xC90101;

// Parses field `field` (counted from 1) of a '|'-separated decimal text; 0 when absent.
int LobbyField(char const* text, int field) {
    int index = 1;
    char const* p = text;
    // Stops right behind the separator that precedes the wanted field. For "10|25|3" and field 2,
    // p ends on "25|3" and strtol reads 25, stopping at the next bar. An empty field holds no
    // digits and so reads as 0, the same as an absent one.
    while (*p != 0 && index < field) {
        if (*p == '|') ++index;
        ++p;
    }
    if (index != field) return 0;
    return static_cast<int>(std::strtol(p, nullptr, 10));
}
}  // namespace

// Picks one of three sources for the session values: the lobby's text, the joined server's data,
// or the player's own settings. The create screen skips the first two, so it shows what the player
// has set even while a lobby or server is known.
void Main::SelectMenuMPValues(MenuMPContext const& ctx, int screen, MenuMPValues& out) {
    // The branches below rely on this: the flags and the player count that a branch does not set
    // must read as false and 0.
    std::memset(&out, 0, sizeof(out));
    if (!ctx.isLocal && screen != SCREEN_MP_CREATE && ctx.hasLobby) {
        // The lobby text may fill its array without a terminator, so it is copied into a buffer
        // one byte longer and closed there. LobbyField runs until it meets a zero.
        char text[sizeof(ctx.lobbyText) + 1];
        std::memcpy(text, ctx.lobbyText, sizeof(ctx.lobbyText));
        text[sizeof(ctx.lobbyText)] = 0;
        out.timeLimit = LobbyField(text, 1);
        out.scoreLimit = LobbyField(text, 2);
        out.type = LobbyField(text, 3);
        out.maxPlayers = LobbyField(text, 4);
        // Field 5 is passed over. A text "10|25|1|8|0|14" gives time limit 10, score limit 25,
        // type 1, eight players at most and map 14.
        out.map = LobbyField(text, 6);
        out.players = ctx.lobbyPlayers;
        out.hasPlayers = true;
        out.mapFromServer = true;
    } else if (!ctx.isHost && screen != SCREEN_MP_CREATE && ctx.hasServer) {
        out.timeLimit = ctx.serverTimeLimit;
        out.scoreLimit = ctx.serverScoreLimit;
        out.type = ctx.serverType;
        out.map = ctx.serverMap;
        out.players = ctx.serverPlayers;
        out.maxPlayers = ctx.serverMaxPlayers;
        out.hasPlayers = true;
        out.mapFromServer = true;
    } else {
        // Own settings carry no player count, so hasPlayers stays false and the players entry
        // prints the maximum alone. The map is an index from 0 here, not a level number, which is
        // why mapFromServer stays false too.
        out.timeLimit = ctx.ownTimeLimit;
        out.scoreLimit = ctx.ownScoreLimit;
        out.type = ctx.ownType;
        out.map = ctx.ownMap;
        out.maxPlayers = ctx.ownMaxPlayers;
    }
    // The server name follows the session kind alone.
    if (!ctx.isLocal) {
        // The precision caps the read at the size of lobbyName, so a name that fills its array
        // without a terminator is not read past its end.
        std::snprintf(out.name8, sizeof(out.name8), "%.*s", static_cast<int>(sizeof(ctx.lobbyName)), ctx.lobbyName);
    } else {
        out.nameIsWide = true;
        int n = 0;
        // Copies at most 31 units, which leaves index 31 for the terminator in the longest case.
        while (n < 31 && ctx.serverName[n] != 0) {
            out.name16[n] = ctx.serverName[n];
            ++n;
        }
        out.name16[n] = 0;
    }
}

// Turns a text id into the string its entry shows. An id listed in the switch adds a value or
// swaps in another text according to the current settings; an id that is not listed prints its own
// text unchanged.
void Main::FormatMenuEntryText(int t, int screen, unsigned short* out, int size) {
    if (out == nullptr || size <= 0) return;
    auto S = [this](int id) { return GetString(id); };
    auto onOff = [this](bool on) { return GetString(on ? 173 : 174); };
    MenuMPContext ctx;
    MenuMPValues mp;
    // The session data is gathered just for the ids that print it. A new case outside these ids
    // must not read ctx or mp without extending this condition, because they are not filled for
    // it.
    if (t >= 93 && t <= 102) {
        GetMenuMPContext(ctx);
        SelectMenuMPValues(ctx, screen, mp);
    } else if (t == 229) {
        GetMenuMPContext(ctx);
    }
    switch (t) {
    case 1:
        __wsprintf(out, size, "%S", S(m_continueLevelId == -1 ? 2 : 1));
        break;
    case 4:
    case 109:
        __wsprintf(out, size, "      %S", S(t));
        break;
    case 77:
    case 78:
        __wsprintf(out, size, "%S          ", S(t));
        break;
    case 110:
        __wsprintf(out, size, "%S      ", S(t));
        break;
    case 93:
        // During a match the session's rule is shown; outside one, the player's own setting for
        // the next match.
        __wsprintf(out, size, "%S %S", S(93), onOff(ctx.inMultiplayer ? ctx.lifeRegeneration : m_mpLifeRegeneration));
        break;
    case 94:
        __wsprintf(out, size, "%S %S", S(94), onOff(m_mpAutoAim));
        break;
    case 95:
        __wsprintf(out, size, "%S %S", S(95), onOff(ctx.teamAutoBalance));
        break;
    case 96:
    case 97: {
        // Two entries share this code: 96 prints the time limit behind label 85, 97 the score
        // limit behind label 86. A limit of 0 is shown as text 103 instead of a number.
        int label = t == 96 ? 85 : 86;
        int value = t == 96 ? mp.timeLimit : mp.scoreLimit;
        if (value == 0) {
            __wsprintf(out, size, "%S %S", S(label), S(103));
        } else {
            __wsprintf(out, size, "%S %d", S(label), value);
        }
        break;
    }
    case 98:
        // The names of the types are consecutive texts from 105, so type 2 prints text 107.
        __wsprintf(out, size, "%S %S", S(88), S(105 + mp.type));
        break;
    case 100:
        if (mp.hasPlayers) {
            __wsprintf(out, size, "%S %d/%d", S(90), mp.players, mp.maxPlayers);
        } else {
            __wsprintf(out, size, "%S %d", S(90), mp.maxPlayers);
        }
        break;
    case 101:
        // Both map numberings end in the same texts from 80 on: level 16 from a server gives 66 +
        // 16 = 82, and own map index 2 gives 80 + 2 = 82.
        if (mp.mapFromServer) {
            // A peer's level byte: a level that is no map names the first.
            __wsprintf(out, size, "%S %S", S(91), S(66 + (mp.map >= 14 && mp.map <= 18 ? mp.map : 14)));
        } else {
            __wsprintf(out, size, "%S %S", S(91), S(80 + mp.map));
        }
        break;
    case 102:
        // The format has to match the buffer: %S takes the 16-bit name, %s the byte name. Only one
        // of the two is filled, depending on the session kind.
        if (mp.nameIsWide) {
            __wsprintf(out, size, "%S %S", S(92), mp.name16);
        } else {
            __wsprintf(out, size, "%S %s", S(92), mp.name8);
        }
        break;
    case 111:
    case 116:
    case 117:
    case 154: {
        // Adds zero to three dots in turn, one second each, over a four-second cycle: at 1500 msec
        // there is one dot, at 2500 two, at 3500 three.
        int time = m_gameTime % 4000;
        char const* format = time <= 1000 ? "%S" : time <= 2000 ? "%S." : time <= 3000 ? "%S.." : "%S...";
        __wsprintf(out, size, format, S(t));
        break;
    }
    case 183:
        __wsprintf(out, size, "%S", S(m_blood ? 183 : 184));
        break;
    case 192:
        __wsprintf(out, size, "%S", S(m_postEffectsOption ? 192 : 193));
        break;
    case 199:
        // A value outside 0 to 2 falls back to the first of the three texts, so a bad setting
        // cannot pick an unrelated string.
        __wsprintf(out, size, "%S", S(199 + (m_bloomTarget >= 0 && m_bloomTarget <= 2 ? m_bloomTarget : 0)));
        break;
    case 202:
        __wsprintf(out, size, "%S", S(m_postEffectsOption ? 202 : 203));
        break;
    case 204:
        // Shows whether the effects object exists at this moment, unlike entries 192 and 202,
        // which show the stored option.
        __wsprintf(out, size, "%S", S(m_postEffects != nullptr ? 204 : 205));
        break;
    case 222:
        __wsprintf(out, size, "%S", S(222 + m_autoAimClass));
        break;
    case 229: {
        // In a match both the session's mode and the player's own option must allow auto aim. In
        // single player the option counts unless the difficulty is 2.
        bool on = ctx.inMultiplayer ? (ctx.autoAimMode && m_autoAim) : (m_autoAim && m_difficulty != 2);
        __wsprintf(out, size, "%S %S", S(229), onOff(on));
        break;
    }
    case 230:
        __wsprintf(out, size, "%S %S", S(230), onOff(m_autoLevelling));
        break;
    case 231:
        __wsprintf(out, size, "%S %S", S(231), onOff(m_leftHanded));
        break;
    case 232:
        __wsprintf(out, size, "%S %S", S(232), onOff(m_invertAxis));
        break;
    case 253:
        __wsprintf(out, size, "%S", S(253 + m_controlsLayout));
        break;
    case 257:
        __wsprintf(out, size, "%S", S(m_invulnerable ? 258 : 257));
        break;
    case 259:
        __wsprintf(out, size, "%S", S(m_allWeapons ? 260 : 259));
        break;
    case 263:
        __wsprintf(out, size, "%S %S", S(263), S(m_orientation == 2 ? 261 : 262));
        break;
    default:
        __wsprintf(out, size, "%S", S(t));
        break;
    }
}

// Paints one entry in up to two parts: bit 2 of parts is the button frame, bit 4 the text, and 6
// is both. The frame comes first because a pressed animation also yields the displacement the text
// moves by. The opacity is read back from the glyph sprite, so callers set it with SetFontsAlpha
// beforehand; offset affects just the highlight and the arrow.
void Main::PaintMenuItem(int screen, int area, int entry, float, int parts, int offset) {
    GUILevel* layout = GetGuiLevel(screen);
    // Both indices are checked before the lookup, as MENU_ITEMS is a plain table of kMenuRows by
    // kMenuRowLength.
    if (layout == nullptr || m_currentMenu < 0 || m_currentMenu >= kMenuRows || entry < 0 ||
        entry >= kMenuRowLength) {
        return;
    }
    int const* row = MENU_ITEMS[m_currentMenu];
    int value = row[entry];
    if (value & MENU_HIDDEN) return;
    bool bottom = (value & MENU_BOTTOM_BUTTON) != 0;
    bool disabled = (value & MENU_DISABLED) != 0;
    int r = area;
    if (!bottom) {
        // A hidden entry takes up no area, so the ones after it move up to close the gap. With
        // entry 1 hidden, entry 3 given area 7 is painted in area 6. Bottom buttons have fixed
        // places and skip this.
        for (int i = 0; i < entry; ++i) {
            if (row[i] & MENU_HIDDEN) --r;
        }
    }
    int textId = value & MENU_TEXT_MASK;
    int fontIndex = (screen == SCREEN_SERVER_LIST || screen == SCREEN_FRIENDS_LIST || textId == 4) ? 0 : 1;
    Font* font = m_fonts[fontIndex];
    Sprite* glyphs = fontIndex == 0 ? m_textFontSprite : m_titleFontSprite;
    // Without a sprite of its own for this font, the entry uses the font's own glyph sprite, so
    // that the opacity and the colour still have something to act on.
    if (glyphs == nullptr && font != nullptr) glyphs = font->m_sprite;
    float opacity = glyphs ? glyphs->GetAlpha() : 1.0f;

    int x = layout->GetParamValue(r, GUILevel::PARAM_X);
    int y = layout->GetParamValue(r, GUILevel::PARAM_Y);
    int w = layout->GetParamValue(r, GUILevel::PARAM_W);
    int h = layout->GetParamValue(r, GUILevel::PARAM_H);
    int f = layout->GetParamValue(r, GUILevel::PARAM_BUTTON_FRAME);
    int a = layout->GetParamValue(r, GUILevel::PARAM_PRESSED_ANIM);
    int dx = 0, dy = 0;
    Sprite* menuSprite = m_sprites ? m_sprites[kMenuSpriteSlot] : nullptr;

    if ((parts & 2) && menuSprite != nullptr) {
        // A bottom button is its icon alone: a disabled one shows it at half strength, as a
        // disabled entry shows its label.
        menuSprite->SetAlpha(bottom && disabled ? opacity * 0.5f : opacity);
        // The resting frame is painted unless this area is the touched one. Frame 1 has no pressed
        // look, and a disabled entry does not react to the touch.
        if (f == 1 || m_touchedArea != r || disabled) {
            menuSprite->PaintFrame(f, x, y, 0, 0, 0);
        } else if (a == -1) {
            // With no animation, the pressed look is the frame right after the resting one, and
            // the press counts as finished at once.
            menuSprite->PaintFrame(f + 1, x, y, 0, 0, 0);
            m_pressedAnimDone = true;
        } else {
            int count = menuSprite->GetNumberOfAnimationFrames(a);
            // Holds the last frame once the animation has run out, so the button stays pressed
            // while it is touched. An animation without frames paints nothing here and is reported
            // as done below.
            int frame = m_pressFrame < count ? m_pressFrame : (count > 0 ? count - 1 : 0);
            if (count > 0) {
                menuSprite->PaintAFrame(a, frame, x, y, 0, 0, 0);
                GLTrect d;
                menuSprite->GetAFrameDisplacement(d, a, frame);
                dx = d.x0;
                dy = d.y0;
            }
            // Advances one step per paint, so painting the frame part twice in one game frame
            // would double the speed. With four frames the counter runs from 0 to 3, and the done
            // flag is set when the paint reaches 3.
            if (m_pressFrame < count - 1) {
                ++m_pressFrame;
            } else {
                m_pressedAnimDone = true;
            }
        }
        // The sprite is shared by other entries and pages, so its alpha must not stay at this
        // entry's value.
        menuSprite->SetAlpha(1.0f);
    }

    if (!(parts & 4) || font == nullptr) return;
    unsigned short text[kTextBuffer];
    // Music rows hand over their text painting along with the displacement, and leave before the
    // font's alpha and colour are touched, so nothing needs to be put back.
    if (value & MENU_MUSIC_ENTRY) {
        GLTrect displacement(dx, dy, dx, dy);
        Mp3Menu_PaintListItemStr(entry, area, displacement);
        return;
    }
    if (value & MENU_DYNAMIC_STRING) {
        // For these entries the masked bits are an index into the menu's own strings, not a text
        // id.
        unsigned short* dynamic = m_menu ? m_menu->GetDynamicString(textId) : nullptr;
        __wsprintf(text, kTextBuffer, "%S", dynamic);
    } else if (value & MENU_NO_TEXT) {
        return;
    } else {
        FormatMenuEntryText(textId, screen, text, kTextBuffer);
    }

    if (disabled) font->SetAlpha(opacity * 0.5f);
    // A nonzero offset moves the highlight to another row than the touched one: with offset 2 and
    // area 5 touched, the row in area 7 lights up.
    bool highlighted = m_touchedArea + offset == r;
    if (glyphs) glyphs->SetConstColor(highlighted ? kColorHighlight : kColorNormal);
    if (value & MENU_WRAPPED) {
        font->DrawStringWrapped(text, w, x + w / 2 + dx, y + h / 2 + dy, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER,
                                false, 0, -1);
    } else {
        bool left = (value & MENU_LEFT_ALIGNED) != 0;
        // Text keeps 10 pixels from the edge it is aligned to; right-aligned text is anchored by
        // its end, so it grows to the left.
        int tx = (left ? x + 10 : x + w - 10) + dx;
        int ty = y + h / 2 + dy;
        int anchor = Font::ANCHOR_VCENTER | (left ? 0 : Font::ANCHOR_RIGHT);
        if (highlighted) {
            font->DrawString(text, tx, ty, anchor);
            if (!(value & (MENU_NO_ARROW | MENU_DISABLED)) && offset == 0 && menuSprite != nullptr) {
                int width = font->GetLineWidth(text, kTextBuffer);
                // The arrow follows the measured text. With x 20, w 200 and a text 100 wide, a
                // right-aligned entry puts it at 110, where the text begins; a left-aligned one at
                // 160, beyond its end.
                int ax = (left ? x + width + 40 : x + w - 10 - width) + dx;
                menuSprite->PaintFrame(40, ax, ty, 0, 0, 0);
            }
        } else if (textId == 102) {
            // Entry 102 holds the server name, whose length is not known in advance, so its width
            // is limited while the row is not highlighted.
            font->DrawStringLimitWidth(text, 200, tx, ty, anchor);
        } else {
            font->DrawString(text, tx, ty, anchor);
        }
    }
    if (glyphs) glyphs->ResetConstColor();
    if (disabled) font->SetAlpha(opacity);
}

// ---- list pages

namespace {
// Sets the alpha on the fonts and also on the two glyph sprites, since PaintMenuItem reads its
// opacity from those sprites. The painters below set the list's opacity with it and put 1.0 back
// at the end.
void SetFontsAlpha(Main* game, float alpha) {
    for (Font* font : game->m_fonts) {
        if (font) font->SetAlpha(alpha);
    }
    if (game->m_textFontSprite) game->m_textFontSprite->SetAlpha(alpha);
    if (game->m_titleFontSprite) game->m_titleFontSprite->SetAlpha(alpha);
}

// Confines the rows of a scrollable page to area 4 of the main menu layout, whichever page is
// shown, so rows scrolled out do not run over the title or the buttons. Other pages get the whole
// 480 by 320 screen. The caller resets the clip afterwards.
void ListClip(Main* game, int screen) {
    GUILevel* frame = game->GetGuiLevel(SCREEN_MAIN_MENU);
    if (Main::IsMenuScrollable(screen) && frame != nullptr) {
        OGL2DSetClip(frame->GetParamValue(4, GUILevel::PARAM_X), frame->GetParamValue(4, GUILevel::PARAM_Y),
                     frame->GetParamValue(4, GUILevel::PARAM_W), frame->GetParamValue(4, GUILevel::PARAM_H));
    } else {
        OGL2DSetClip(0, 0, 480, 320);
    }
}

void PaintTitle(Main* game, int fontIndex, Sprite* glyphs) {
    if (game->m_menuTitle == -1 || game->m_listFading) return;
    Font* font = game->m_fonts[fontIndex];
    GUILevel* bg = game->GetGuiLevel(SCREEN_MENU_BG);
    if (font == nullptr) return;
    // Centres the title in area 6 of the background layout: y 4 and height 22 would give 15, which
    // is also the fallback without a layout.
    int cy = bg ? bg->GetParamValue(6, GUILevel::PARAM_Y) + bg->GetParamValue(6, GUILevel::PARAM_H) / 2 : 15;
    if (glyphs) glyphs->SetConstColor(kColorTitle);
    font->DrawStringWrapped(game->GetString(game->m_menuTitle), 460, 240, cy,
                            Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    if (glyphs) glyphs->ResetConstColor();
}
}  // namespace

// Paints a page from back to front: background, title, the layout's visible items, the list rows
// inside the clip, and the bottom buttons after the clip is lifted.
void Main::PaintMenu(int screen, int firstArea, bool noBackground, bool withOverlay) {
    float a = GetListOpacity();
    bool drewMenuBackground = false;
    Sprite* menuSprite = m_sprites ? m_sprites[kMenuSpriteSlot] : nullptr;
    if (noBackground) {
        if (menuSprite) menuSprite->PaintFrame(45, 0, 0, 0, 0, 0);
    } else if (m_currentMenu == MENU_ID_DIFFICULTY || m_currentMenu == MENU_ID_CONFIRM_NEW_GAME) {
        if (m_sprites && m_sprites[15]) m_sprites[15]->PaintFrame(0, 0, 0, 0, 0, 0);
    } else if (m_currentMenu >= 5 && m_currentMenu <= 8) {
        if (m_sprites && m_sprites[52]) m_sprites[52]->PaintFrame(0, 0, 0, 0, 0, 0);
    } else {
        if (withOverlay) {
            RenderMenuBG();
        } else {
            RenderMenuBGNoEffects();
        }
        // Both background painters already paint item 5, so this flag keeps it from being painted
        // a second time further down.
        drewMenuBackground = true;
    }

    GUILevel* frame = GetGuiLevel(SCREEN_MAIN_MENU);
    if (screen == SCREEN_MAIN_MENU && m_menuTitle == -1 && frame != nullptr) {
        // Both variants are marked invisible so that PaintAllVisibleItems passes them over; the
        // one that suits the font mode is then painted here with the list's opacity.
        frame->SetParamValue(2, GUILevel::PARAM_VISIBLE, 0);
        frame->SetParamValue(3, GUILevel::PARAM_VISIBLE, 0);
        bool wide = m_fonts[0] != nullptr && m_fonts[0]->m_utf16Mode;
        PaintGraphItem(SCREEN_MAIN_MENU, wide ? 3 : 2, 0, 0, a);
    } else if (!drewMenuBackground) {
        PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
    }

    bool const pauseMenu = screen == SCREEN_PAUSE && m_currentMenu == MENU_ID_PAUSE;
    if (pauseMenu && m_fonts[0] != nullptr && m_fonts[0]->m_utf16Mode) {
        PaintTitle(this, 0, m_textFontSprite);
        // Has to come after PaintTitle, which resets the constant colour of the same sprite when
        // it is done.
        if (m_textFontSprite) m_textFontSprite->SetConstColor(kColorHighlight);
    } else {
        PaintTitle(this, 1, m_titleFontSprite);
    }

    // The title is painted before this line and therefore does not take the list's opacity.
    SetFontsAlpha(this, a);
    PaintAllVisibleItems(screen, a);
    // Bottom buttons are the last entries of the row. With eight entries and two buttons, entries
    // 0 to 5 go into the clipped list, while 6 and 7 are painted outside it.
    int listed = m_menuItemCount - m_menuBottomButtonCount;
    ListClip(this, screen);
    for (int i = 0; i < listed; ++i) PaintMenuItem(screen, firstArea + i, i, a, 6, 0);
    OGL2DResetClip();
    for (int i = listed; i < m_menuItemCount; ++i) PaintMenuItem(screen, firstArea + i, i, a, 6, 0);
    SetFontsAlpha(this, 1.0f);
}

// The frames half of a page painted in two passes, with PaintMenuOnlyTexts as the other. Press
// animations advance in this pass, but their displacement is local to PaintMenuItem, so texts
// painted in the second pass stay in place.
void Main::PaintMenuNoTexts(int screen, int firstArea, bool noBackground) {
    float a = GetListOpacity();
    if (!noBackground) RenderMenuBG();
    SetFontsAlpha(this, a);
    PaintAllVisibleItems(screen, a);
    int listed = m_menuItemCount - m_menuBottomButtonCount;
    ListClip(this, screen);
    for (int i = 0; i < listed; ++i) PaintMenuItem(screen, firstArea + i, i, a, 2, 0);
    OGL2DResetClip();
    for (int i = listed; i < m_menuItemCount; ++i) PaintMenuItem(screen, firstArea + i, i, a, 2, 0);
    SetFontsAlpha(this, 1.0f);
}

// Paints no background, so it can go over what is already on the screen. The offset moves the
// highlight away from the touched row, and any value but 0 also drops the arrow.
void Main::PaintMenuOnlyTexts(int screen, int firstArea, int offset) {
    float a = GetListOpacity();
    PaintTitle(this, 1, m_titleFontSprite);
    SetFontsAlpha(this, a);
    int listed = m_menuItemCount - m_menuBottomButtonCount;
    ListClip(this, screen);
    for (int i = 0; i < listed; ++i) PaintMenuItem(screen, firstArea + i, i, a, 4, offset);
    OGL2DResetClip();
    for (int i = listed; i < m_menuItemCount; ++i) PaintMenuItem(screen, firstArea + i, i, a, 4, offset);
    SetFontsAlpha(this, 1.0f);
}

void Main::PaintPageMenu() {
    float a = GetListOpacity();
    // An untextured veil: whatever the scene or the HUD left bound must not show through it.
    DrawFillRect(0x000000, 0.75f, 0, 0, 480, 320);
    if (m_textFontSprite) m_textFontSprite->SetConstColor(kColorHighlight);
    if (m_titleFontSprite) m_titleFontSprite->SetConstColor(0xFFFFFF);
    SetFontsAlpha(this, a);
    // Outside the menus state the scrolling background is left out, and the veiled scene stays
    // visible behind the page.
    if (m_state != GS_MENUS) {
        PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
    } else {
        RenderMenuBGNoEffects();
    }
    PaintAllVisibleItems(42, 1.0f);
    // Entries come in pairs, two to a page. Twelve entries with two bottom buttons make five
    // pages, and the buttons start at entry 2 * 5 = 10; this holds as long as the number of listed
    // entries is even.
    int pageCount = (m_menuItemCount - m_menuBottomButtonCount) / 2;
    for (int j = 0; j < m_menuBottomButtonCount; ++j) PaintMenuItem(42, 19 + j, 2 * pageCount + j, a, 6, 0);
    PaintTitle(this, 1, m_titleFontSprite);

    GUILevel* layout = GetGuiLevel(SCREEN_PAGED);
    if (layout != nullptr && pageCount > 0) {
        OGL2DSetClip(layout->GetParamValue(18, GUILevel::PARAM_X), layout->GetParamValue(18, GUILevel::PARAM_Y),
                     layout->GetParamValue(18, GUILevel::PARAM_W), layout->GetParamValue(18, GUILevel::PARAM_H));
        // The current page is painted with its two neighbours one screen width to either side, so
        // a sideways move brings the next page into view. The clip cuts off what lies outside area
        // 18.
        PaintPageMenuEntry(m_menuPage, 0, a);
        // Adding pageCount before the remainder keeps the index from going negative: page 0 of
        // five has page 4 on its left.
        PaintPageMenuEntry((m_menuPage - 1 + pageCount) % pageCount, -480, a);
        PaintPageMenuEntry((m_menuPage + 1) % pageCount, 480, a);
        OGL2DResetClip();
        unsigned short counter[32];
        __wsprintf(counter, 32, "%d/%d", m_menuPage + 1, pageCount);
        if (m_fonts[0]) {
            int x = layout->GetParamValue(6, GUILevel::PARAM_X), y = layout->GetParamValue(6, GUILevel::PARAM_Y);
            int w = layout->GetParamValue(6, GUILevel::PARAM_W), h = layout->GetParamValue(6, GUILevel::PARAM_H);
            m_fonts[0]->DrawStringWrapped(counter, w, x + w / 2, y + h / 2, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER,
                                          false, 0, -1);
        }
    }
    SetFontsAlpha(this, 1.0f);
}

// ---- menu background

namespace {
// Moves the two drifting layers and paints them over the still one. The scroll advances with each
// call, so a second background paint in the same frame would speed it up. The second layer moves
// on odd frames alone, at half the speed of the first.
void StepBackground(Main* game) {
    game->m_menuBgScroll[0] -= 1;
    if (game->m_frameCounter & 1) game->m_menuBgScroll[1] -= 1;
    for (int& offset : game->m_menuBgScroll) {
        // An offset of -479 is kept and -480, a full screen width, starts over at 0.
        if (offset < -479) offset = 0;
    }
    game->PaintGraphItem(SCREEN_MENU_BG, 0, 0, 0, 1.0f);
    game->PaintGraphItem(SCREEN_MENU_BG, 1, game->m_menuBgScroll[0], 0, 1.0f);
    game->PaintGraphItem(SCREEN_MENU_BG, 2, game->m_menuBgScroll[1], 0, 1.0f);
}
}  // namespace

void Main::RenderMenuBG() {
    StepBackground(this);
    PaintGraphItem(SCREEN_MENU_BG, 3, 0, 0, 1.0f);
    PaintGraphItem(SCREEN_MENU_BG, 4, 0, 0, 1.0f);
    PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
}

// Leaves out item 3 and darkens the band from y 30 to 290 by 30 percent. The band is filled last,
// so it also dims the parts of the items it covers.
void Main::RenderMenuBGNoEffects() {
    StepBackground(this);
    PaintGraphItem(SCREEN_MENU_BG, 4, 0, 0, 1.0f);
    PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
    DrawFillRect(0x000000, 0.3f, 0, 30, 480, 260);
}
