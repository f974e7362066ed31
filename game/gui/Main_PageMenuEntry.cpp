// One page of a paged menu (screen 42): its title, its description and the pictures of
// the control layouts, help sections, unlockables and level notes.
#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"

namespace {
const unsigned int kTextColor = 0xFDE6AC;

// Pairs a description's text id (d) with the sprite frame painted for it. Pick searches these
// tables.
struct FramePick {
    int d, frame;
};
const FramePick kRow41Icons[] = {{1583, 225}, {1584, 198}, {1585, 246}, {1586, 252}, {1587, 464}, {1588, 249},
                                 {1589, 228}, {1590, 243}, {1591, 465}, {1592, 219}, {1593, 466}};
const FramePick kRow42Frames[] = {{1595, 82}, {1596, 85}, {1597, 83}, {1598, 84}, {1599, 86}};

// One entry of the unlockables menu: d is the description's text id that selects the entry, frame
// its picture, and text the string drawn beside the picture once it is unlocked.
struct Unlockable {
    int d, frame, lockSlot, text;  // lockSlot -1 never locked, -2 achievement 16
};
const Unlockable kUnlockables[] = {{340, 179, -1, 333}, {341, 182, 1, 328}, {342, 184, 2, 338},
                                   {343, 183, 3, 337},  {344, 180, 6, 335}, {345, 186, 8, 339},
                                   {346, 185, 9, 334},  {347, 181, -2, 336}};

// Row 18 labels: per page (item, text) pairs, 0-terminated.
const int kLayoutLabels[4][4][2] = {
    {{7, 24}, {8, 25}, {9, 26}, {0, 0}},
    {{10, 24}, {11, 25}, {12, 26}, {0, 0}},
    {{13, 24}, {14, 27}, {0, 0}, {0, 0}},
    {{15, 24}, {16, 26}, {17, 25}, {0, 0}},
};

// Linear search for a text id. It returns -1 when the id has no entry, and callers test for that
// before painting, so an id without a picture still gets its title and description.
int Pick(FramePick const* table, int n, int d) {
    for (int i = 0; i < n; ++i) {
        if (table[i].d == d) return table[i].frame;
    }
    return -1;
}
}  // namespace

// A menu row holds two entries per page: the title at 2 * page and the description at 2 * page +
// 1. The title is drawn first, then the switch paints the pictures for the current menu. The
// switch may also replace the description id d, choose another text box or ask for bottom
// alignment. The shared code at the end draws whatever d and box have become, so a new case only
// has to set them.
void Main::PaintPageMenuEntry(int page, int xOffset, float alpha) {
    GUILevel* layout = GetGuiLevel(SCREEN_PAGED);
    Font* text = m_fonts[0];
    Font* title = m_fonts[1];
    if (layout == nullptr || text == nullptr || title == nullptr || m_currentMenu < 0 || m_currentMenu >= kMenuRows) {
        return;
    }
    int const* row = MENU_ITEMS[m_currentMenu];
    // Both entries of the page must lie inside the row: page 3 reads entries 6 and 7, so the row
    // needs at least eight.
    if (page < 0 || 2 * page + 1 >= kMenuRowLength) return;
    Sprite* titleGlyphs = m_titleFontSprite ? m_titleFontSprite : title->m_sprite;
    Sprite* textGlyphs = m_textFontSprite ? m_textFontSprite : text->m_sprite;
    // Horizontal positions are built from X, so title, pictures and text slide together when the
    // page offset changes.
    int X = static_cast<int>(m_pageOffset) + xOffset;
    auto px = [layout](int item, int p) { return layout->GetParamValue(item, p); };
    // Pictures are centred 240 units from the page's left edge, half of the 480-wide screen, and
    // on the vertical middle of layout item 5.
    int pictureX = X + 240;
    int pictureY = px(5, GUILevel::PARAM_Y) + px(5, GUILevel::PARAM_H) / 2;
    int lift = text->m_utf16Mode ? 3 : 0;
    Sprite* slot0 = m_sprites ? m_sprites[0] : nullptr;
    Sprite* slot5 = m_sprites ? m_sprites[5] : nullptr;

    if (titleGlyphs) titleGlyphs->SetConstColor(0xFFFFFF);
    if (textGlyphs) textGlyphs->SetConstColor(kTextColor);

    // The mask drops the flag bits above the text id. An entry whose masked bits are all set has
    // no title, and neither has 1625.
    int titleId = row[2 * page] & MENU_TEXT_MASK;
    if (titleId != 1625 && titleId != MENU_TEXT_MASK) {
        title->DrawStringWrapped(GetString(titleId), 460, X + px(2, 2) + px(2, 5) / 2, px(2, 3) + px(2, 6) / 2,
                                 Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    }

    // The controls menu draws everything itself and returns early. It therefore has to restore the
    // sprite alpha and the glyph colours on its own, because the clean-up at the end of the method
    // isn't reached.
    if (m_currentMenu == MENU_ID_CONTROLS) {
        if (slot5) {
            slot5->SetAlpha(alpha);
            slot5->PaintFrame(page + 41, X + 240, 160, 0, 0, 0);
        }
        if (page >= 0 && page < 4) {
            // A label item of 0 ends the list early: page 0 draws items 7, 8 and 9, while page 2
            // stops after 13 and 14.
            for (int i = 0; i < 4 && kLayoutLabels[page][i][0] != 0; ++i) {
                int item = kLayoutLabels[page][i][0];
                text->DrawStringWrapped(GetString(kLayoutLabels[page][i][1]), 460, X + px(item, 2) + px(item, 5) / 2,
                                        px(item, 3) + px(item, 6) / 2 - lift,
                                        Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
            }
        }
        if (slot5) slot5->SetAlpha(1.0f);
        if (titleGlyphs) titleGlyphs->ResetConstColor();
        if (textGlyphs) textGlyphs->SetConstColor(kTextColor);
        return;
    }

    int d = row[2 * page + 1] & MENU_TEXT_MASK;
    int box = 4;
    bool bottomAligned = false;
    int frameTime0 = 1, frameCount0 = 1, f = 0;
    if (slot0 != nullptr) {
        frameTime0 = slot0->GetAFrameTime(0, 0);
        frameCount0 = slot0->GetNumberOfAnimationFrames(0);
        // Both values are divisors below, so zero or negative ones are raised to 1.
        if (frameTime0 <= 0) frameTime0 = 1;
        if (frameCount0 <= 0) frameCount0 = 1;
        // The shared animation clock, timed by animation 0. With a frame time of 2, 10 frames and
        // a counter of 25, it gives 25 / 2 = 12, then 12 % 10 = frame 2.
        f = (m_frameCounter / frameTime0) % frameCount0;
    }
    // An animation shorter than animation 0 shows its own frames in turn.
    auto paintAnim = [slot0, f, alpha](int anim, int frame, int x, int y) {
        // The modulo keeps the frame in range: frame 7 of a four-frame animation shows frame 3. An
        // empty animation is left out, which also avoids a division by zero. The lambda uses slot0
        // unchecked, so callers must have tested it.
        int n = slot0->GetNumberOfAnimationFrames(anim);
        if (n <= 0) return;
        slot0->SetAlpha(alpha);
        slot0->PaintAFrame(anim, frame % n, x, y, 0, 0, 0);
        (void)f;
    };

    switch (m_currentMenu) {
    case 40:
        if (slot0 == nullptr) break;
        switch (d) {
        // This page has no picture, so its description goes into box 3 instead of the usual box 4.
        case 1605: box = 3; break;
        case 1607: {
            // Animation 134 is stepped by its own frame time and length. The shared f never goes
            // past the length of animation 0, so a longer animation would not show its last frames
            // with it.
            int t = slot0->GetAFrameTime(134, 0);
            int n = slot0->GetNumberOfAnimationFrames(134);
            if (t > 0 && n > 0) paintAnim(134, (m_frameCounter / t) % n, pictureX, pictureY);
            break;
        }
        case 1608: paintAnim(107, f, pictureX, pictureY); break;
        case 1609: paintAnim(108, f, pictureX - 60, pictureY); paintAnim(109, f, pictureX + 60, pictureY); break;
        case 1610: paintAnim(110, f, pictureX - 60, pictureY); paintAnim(111, f, pictureX + 60, pictureY); break;
        case 1611: paintAnim(104, f, pictureX, pictureY); break;
        case 1612: paintAnim(88, f, pictureX, pictureY); break;
        case 1613: paintAnim(99, f, pictureX, pictureY); break;
        case 1614:
            paintAnim(5, f, pictureX - 120, pictureY);
            paintAnim(13, f, pictureX, pictureY);
            paintAnim(14, f, pictureX + 120, pictureY);
            break;
        case 1615: paintAnim(105, f, pictureX, pictureY); break;
        case 1616:
            paintAnim(113, f, pictureX - 90, pictureY + 45);
            paintAnim(114, f, pictureX + 30, pictureY + 45);
            break;
        default: break;
        }
        break;
    case 41:
        if (d == 1594) {
            box = 3;
        } else if (slot0 != nullptr) {
            slot0->SetAlpha(alpha);
            // Frame 417 is painted first so that the icon lies on top of it. An id without an icon
            // leaves the frame empty.
            slot0->PaintFrame(417, pictureX, pictureY, 0, 0, 0);
            int icon = Pick(kRow41Icons, sizeof(kRow41Icons) / sizeof(kRow41Icons[0]), d);
            if (icon >= 0) slot0->PaintFrame(icon, pictureX, pictureY, 0, 0, 0);
        }
        break;
    case 42: {
        int frame = Pick(kRow42Frames, sizeof(kRow42Frames) / sizeof(kRow42Frames[0]), d);
        if (frame >= 0 && slot5 != nullptr) {
            slot5->SetAlpha(alpha);
            slot5->PaintFrame(frame, pictureX, pictureY, 0, 0, 0);
        }
        break;
    }
    case 43:
        if (slot0 == nullptr) break;
        slot0->SetAlpha(alpha);
        if (d == 1631) {
            slot0->PaintFrame(514, pictureX, pictureY, 0, 0, 0);
        } else if (d == 1632) {
            static const int kOffsets[6] = {-125, -75, -25, 25, 75, 120};
            for (int k = 0; k < 6; ++k) slot0->PaintFrame(508 + k, pictureX + kOffsets[k], pictureY, 0, 0, 0);
        } else if (d == 1633) {
            paintAnim(125, f, pictureX - 100, pictureY);
            paintAnim(127, f, pictureX, pictureY);
            paintAnim(128, f, pictureX + 50, pictureY);
            paintAnim(129, f, pictureX + 100, pictureY);
        } else if (d == 1634) {
            // The clip is opened to the whole 480 by 320 screen for the leaderboard rows, and set
            // to layout item 18 once they are painted, which limits what is drawn afterwards.
            OGL2DSetClip(0, 0, 480, 320);
            static const int kTexts[5] = {161, 162, 164, 163, 165};
            for (int k = 0; k < 5; ++k) PaintTextAreaItem(SCREEN_LEADERBOARD, kTexts[k], k, -1, -1, -1, X, 40);
            GUILevel* help = GetGuiLevel(SCREEN_LEADERBOARD);
            int middle = help ? help->GetParamValue(5, 3) + help->GetParamValue(5, 6) / 2 : 0;
            if (slot5) {
                for (int k = 1; k <= 2; ++k) slot5->PaintFrame(58, X, middle + 40 * k, 0, 0, 0);
            }
            OGL2DSetClip(px(18, 2), px(18, 3), px(18, 5), px(18, 6));
        }
        break;
    case MENU_ID_UNLOCKABLES:
        for (Unlockable const& u : kUnlockables) {
            if (u.d != d) continue;
            // A lockSlot of -2 asks for achievement 16, a slot from 0 up asks whether that level
            // is unlocked, and -1 fails both tests and so is never locked.
            bool locked = u.lockSlot == -2 ? !IsAchievementCompleted(16) : (u.lockSlot >= 0 && !IsLevelUnlocked(u.lockSlot));
            if (slot0) {
                slot0->SetAlpha(alpha);
                slot0->PaintFrame(u.frame, pictureX - 65, pictureY, 0, 0, 0);
            }
            if (locked) {
                if (slot0) slot0->PaintFrame(493, pictureX - 65, pictureY, 0, 0, 0);
                // Text 235 takes the place of the description in the shared draw at the end.
                // Changing d inside the loop does no harm because the loop ends right after.
                d = 235;
            } else {
                // The frame's rectangle is measured with the picture at the origin, so r.x1 is its
                // right edge relative to the paint position. The text starts there, centred on the
                // picture's height.
                GLTrect r(0, 0, 0, 0);
                if (slot0) slot0->GetFModuleRect(r, u.frame, 0, 0, 0, 0, 0, 0);
                text->DrawStringWrapped(GetString(u.text), 78, pictureX - 65 + r.x1, pictureY + (r.y0 + r.y1) / 2,
                                        Font::ANCHOR_VCENTER, false, 0, -1);
            }
            break;
        }
        break;
    case MENU_ID_LEVEL_NOTES: {
        // Text ids 282 to 294 stand for level slots 0 to 12, and the heading of each note is 13
        // ids lower: d = 285 is slot 3 with heading 272.
        int slot = d - 282;
        if (slot >= 0 && slot <= 12 && IsLevelUnlocked(slot)) {
            // The line count is needed before the heading can be placed. The note ends at the
            // bottom of its box, so with 3 lines of height 14 the heading's bottom goes 4 * 14 =
            // 56 above the box bottom, one line clear of the note.
            int lines = text->DrawStringWrapped(GetString(d), px(4, 5), 0, 0, 0, true, 0, -1);
            int lineHeight = text->GetHeight() + text->m_lineSpacing;
            text->DrawString(GetString(d - 13), X + px(4, 2), px(4, 3) + px(4, 6) - (lines + 1) * lineHeight,
                             Font::ANCHOR_BOTTOM);
            bottomAligned = true;
        } else {
            // A locked level, or an id outside the range, shows text 234 instead and keeps the
            // centred layout.
            d = 234;
        }
        break;
    }
    default:
        break;
    }
    // Other painting uses the same sprites, so the page's fade must not stay set on them.
    if (m_currentMenu >= 40 && m_currentMenu <= 43) {
        if (slot0) slot0->SetAlpha(1.0f);
        if (slot5) slot5->SetAlpha(1.0f);
    }
    if (m_currentMenu == MENU_ID_UNLOCKABLES && slot0) slot0->SetAlpha(1.0f);

    int bx = X + px(box, 2) + px(box, 5) / 2;
    if (bottomAligned) {
        text->DrawStringWrapped(GetString(d), px(box, 5), bx, px(box, 3) + px(box, 6) - lift,
                                Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM, false, 0, -1);
    } else {
        text->DrawStringWrapped(GetString(d), px(box, 5), bx, px(box, 3) + px(box, 6) / 2 - lift,
                                Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    }
    // The title glyphs lose their constant colour here, but the text glyphs are left with
    // kTextColor set.
    if (titleGlyphs) titleGlyphs->ResetConstColor();
    if (textGlyphs) textGlyphs->SetConstColor(kTextColor);
}
