// The multiplayer score table: over the running match while the scoreboard button is on,
// and on the end-of-match page with the winner and the match's new achievements.
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/Menu.h"
#include "game/net/NetworkGame.h"
#include "game/scene/CameraController.h"

namespace {
const unsigned int kColourText = 0xFDE6AC;
const unsigned int kColourLocal = 0xFF00FF00;
const unsigned int kColourAbsent = 0xFF7F7F7F;
// Top and left are zero: they add no flag to an anchor and only make the calls below readable.
const int kAnchorTop = 0;
const int kAnchorLeft = 0;
const int kStripeFrame = 58;
// The rank is added to this frame, so ranks 0 to 5 use 458 to 463.
const int kRankFrame = 458;
const int kRanks = 6;
// These ids lie above the single-player pages 11 to 20 but use bits of the same m_newAchievements.
const int kFirstMPAchievement = 21;
const int kLastMPAchievement = 25;
const int kTextBuffer = 256;
const int kRowHeight = 20;   // a player's row
const int kPlateMargin = 4;  // of the table's plate over play, above and below its texts

void Colour(Sprite* glyphs, unsigned int rgb) {
    if (glyphs != nullptr) glyphs->SetConstColor(static_cast<int>(rgb));
}

// A peer's name, at most 31 units, always terminated.
void CopyName(unsigned short* out, unsigned short const* in) {
    int n = 0;
    while (n < 31 && in[n] != 0) {
        out[n] = in[n];
        ++n;
    }
    out[n] = 0;
}
}  // namespace

// The table is laid out with one running y, which the lambdas below read and the row drawing
// advances, so the order of their calls is the layout.
void Main::PaintMPStatistics(bool final) {
    NetworkGame* net = m_networkGame;
    if (net == nullptr) return;
    Font* small = m_fonts[0];
    Font* large = m_fonts[1];
    unsigned short text[kTextBuffer];
    // A client without a connection has no table to show. It gets a popup with the login status,
    // or a message if the connection was lost or the player left.
    if (!net->m_isHost && !net->m_connected) {
        m_menuTitle = -1;
        EnableMenuItem(104, false, -1);
        PaintGraphItem(SCREEN_POPUP, 0, 0, 0, 1.0f);
        Colour(m_titleFontSprite, kColourText);
        if (!net->m_connectionLost && !net->m_leftOnline) {
            PaintTextAreaItem(SCREEN_LOGIN_STATUS, 112, 1, -1, -1, -1, 0, 0);
        } else if (large != nullptr) {
            large->DrawStringWrapped(GetString(115), 230, 240, 160, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false,
                                     0, -1);
        }
        return;
    }
    if (small == nullptr || large == nullptr) return;
    // 1 means the Allies won and -1 the Axis. During the match it stays 0, so no team is marked as
    // winner.
    int const winner = final ? net->GetWinningTeam() : 0;
    // An undecided domination match gets an extra score column left of the kills. The table then
    // starts lower to make room for that column's heading.
    bool const twoColumns = net->IsDominationMatch() && winner == 0;
    int y = twoColumns ? 55 : 40;
    // The rows in their order, sorted once: the plate over play is sized by them too.
    int alliesSlots[NetworkGame::MAX_PLAYERS];
    int axisSlots[NetworkGame::MAX_PLAYERS];
    int const alliesCount = net->GetSortedPlayers(true, alliesSlots);
    // The classic death match has no teams: all its rows come from the first list.
    int const axisCount = net->IsClassicDeathMatch() ? 0 : net->GetSortedPlayers(false, axisSlots);
    if (m_state == GS_PLAY) {
        DrawFillRect(0x000000, 0.5f, 0, 0, 480, 320);
        // Over play the table stands on a darker plate of its own: the veiled scene alone
        // leaves its light texts too faint over a bright sky.
        int bottom = y + 25 + kRowHeight * alliesCount;
        // These heights must match the steps of y at the end of the method. From y 40 with 4 and 3
        // players the rows end at 265, so the plate runs from 36 to 269.
        if (!net->IsClassicDeathMatch()) bottom += 25 + 10 + 25 + kRowHeight * axisCount;
        int const top = y - kPlateMargin - (twoColumns ? large->GetHeight() : 0);
        DrawFillRect(0x000000, 0.5f, 0, top, 480, bottom + kPlateMargin - top);
    }
    int const K = twoColumns ? 330 : 290;
    int const D = 420;
    int const centreTop = Font::ANCHOR_HCENTER | kAnchorTop;
    Colour(m_titleFontSprite, kColourText);
    Colour(m_textFontSprite, kColourText);
    large->DrawString(GetString(86), K, y, centreTop);
    large->DrawString(GetString(87), D, y, centreTop);

    Sprite* menu = m_sprites != nullptr ? m_sprites[5] : nullptr;
    Sprite* interface = m_sprites != nullptr ? m_sprites[0] : nullptr;
    auto rows = [&](int const* slots, int n, bool axisRows) {
        for (int r = 0; r < n; ++r) {
            NetworkPlayer* p = net->GetSlot(slots[r]);
            if (p == nullptr) continue;
            // The two lists tell an absent player by different fields: a negative waypoint for the
            // Axis, inGame for the others.
            bool const absent = axisRows ? p->waypoint < 0 : !p->inGame;
            unsigned int colour = kColourText;
            // Tested first, so the local player's row keeps its own colour even when absent.
            if (p->playerId == net->m_localPlayerId) {
                colour = kColourLocal;
            } else if (absent) {
                colour = kColourAbsent;
            }
            // A stripe lies under every second row, starting with the first.
            if (r % 2 == 0 && menu != nullptr) menu->PaintFrame(kStripeFrame, 0, y + small->GetHeight() / 2, 0, 0, 0);
            Colour(m_textFontSprite, colour);
            unsigned short name[32];
            CopyName(name, p->name);
            // The name ends by x 222 at the latest, short of the kills column at 290 or 330.
            small->DrawStringLimitWidth(name, 200, 22, y, kAnchorLeft | kAnchorTop);
            if (p->rank >= 0 && p->rank < kRanks && interface != nullptr) {
                interface->PaintFrame(kRankFrame + p->rank, 10, y + 5, 0, 0, 0);
            }
            __wsprintf(text, kTextBuffer, "%d", p->kills);
            small->DrawString(text, K, y, centreTop);
            __wsprintf(text, kTextBuffer, "%d", p->deaths);
            small->DrawString(text, D, y, centreTop);
            Colour(m_textFontSprite, kColourText);
            y += kRowHeight;
        }
    };
    auto teamScore = [&](int score, bool withHeader) {
        if (twoColumns) {
            if (withHeader) {
                // y is already one line below the column titles; going back 25 and adding the font
                // height puts the heading's bottom level with theirs, and longer text grows
                // upwards.
                large->DrawStringWrapped(GetString(119), 100, K - 100, y - 25 + large->GetHeight(),
                                         Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM, false, 0, -1);
            }
            __wsprintf(text, kTextBuffer, "%d", score);
            large->DrawString(text, K - 100, y, centreTop);
            __wsprintf(text, kTextBuffer, "-");
            large->DrawString(text, K, y, centreTop);
        } else if (net->IsDominationMatch()) {
            // Once a domination match is won, the team rows show a dash instead of the score.
            __wsprintf(text, kTextBuffer, "-");
            large->DrawString(text, K, y, centreTop);
        } else {
            __wsprintf(text, kTextBuffer, "%d", score);
            large->DrawString(text, K, y, centreTop);
        }
        __wsprintf(text, kTextBuffer, "-");
        large->DrawString(text, D, y, centreTop);
    };
    auto teamRow = [&](int textId, bool won) {
        if (won) {
            __wsprintf(text, kTextBuffer, "%S - %S", GetString(textId), GetString(74));
        } else {
            __wsprintf(text, kTextBuffer, "%S", GetString(textId));
        }
        large->DrawString(text, 22, y, kAnchorLeft | kAnchorTop);
    };
    if (!net->IsClassicDeathMatch()) {
        y += 25;
        teamRow(72, final && winner == 1);
        teamScore(net->GetAlliesScore(), true);
        y += 25;
        rows(alliesSlots, alliesCount, false);
        y += 10;
        teamRow(73, final && winner == -1);
        teamScore(net->GetAxisScore(), false);
        y += 25;
        rows(axisSlots, axisCount, true);
    } else {
        y += 25;
        rows(alliesSlots, alliesCount, false);
    }

    // The list grows in text: with bits 21 and 23 set it becomes the label, a space, text 1525, a
    // comma and text 1527.
    if (final && m_newAchievements != 0) {
        __wsprintf(text, kTextBuffer, "%S", GetString(1675));
        bool first = true;
        for (int id = kFirstMPAchievement; id <= kLastMPAchievement; ++id) {
            if (!(m_newAchievements & (1 << id))) continue;
            unsigned short line[kTextBuffer];
            // Built in a second buffer and copied back, because text is an argument here and must
            // not be the target as well.
            __wsprintf(line, kTextBuffer, first ? "%S %S" : "%S, %S", text, GetString(1504 + id));
            __wsprintf(text, kTextBuffer, "%S", line);
            first = false;
        }
        // Bits outside 21 to 25 alone leave first true, and no label without names is drawn.
        if (!first) {
            Colour(m_textFontSprite, kColourText);
            small->DrawStringWrapped(text, 460, 240, 285, Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM, false, 0, -1);
        }
    }
    // Both font sprites keep the table's text colour on return; it is not reset here.
    Colour(m_textFontSprite, kColourText);
    Colour(m_titleFontSprite, kColourText);
}
