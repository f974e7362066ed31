// The chat screen and its invitation popup: the room page with its light list window, the
// side buttons, the message field and caret, the tabs' separator, the speech bubbles, the
// not-a-friend mark, the colour panel with its eight swatches, and the popup's panel.
#include <cmath>

#include "tools/datakit/content/NuveloArtKit.h"

namespace datakit {
namespace nvlart {
namespace {

constexpr uint32_t kPaper = 0xE9EEF5FFu, kPaperEdge = 0x8FA4BEFFu;
constexpr uint32_t kOwnTop = 0xFFFFFFFFu, kOwnBottom = 0xDDEBFAFFu, kOwnEdge = 0x6C96C8FFu;
constexpr uint32_t kOtherTop = 0xFFFBEAFFu, kOtherBottom = 0xF6EBC6FFu, kOtherEdge = 0xC0A050FFu;

// The chat colours (0xRRGGBBAA) of the swatches, in colour-index order.
constexpr uint32_t kSwatches[8] = {0x692500FFu, 0x00167EFFu, 0x005483FFu, 0x006A0EFFu,
                                   0x928000FFu, 0x810259FFu, 0x000000FFu, 0xA30001FFu};

// The bubbles span x 74..378; a tail points to the talker's side (right for others, left for
// the player). The top piece is 12 pixels, a middle 9, the bottom 25.
constexpr int kBubbleLeft = 74, kBubbleWidth = 305;

Canvas BubblePiece(bool own, int part) {
    int const heights[3] = {12, 9, 25};
    int h = heights[part];
    Canvas c(kBubbleWidth + 12, h, kClear);
    uint32_t top = own ? kOwnTop : kOtherTop, bottom = own ? kOwnBottom : kOtherBottom;
    uint32_t edge = own ? kOwnEdge : kOtherEdge;
    int x = 6;
    // The whole bubble is drawn as one 44-pixel-high shape; each piece takes its rows.
    int from = part == 0 ? 0 : (part == 1 ? 12 : 19);
    Canvas whole(kBubbleWidth + 12, 44, kClear);
    FramedRound(whole, x, 0, kBubbleWidth, 44, 10, top, bottom, 1, edge);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < whole.width(); ++i) c.Plot(i, j, whole.At(i, from + j));
    }
    if (part == 2) {   // the tail, near the bottom
        if (own) {
            c.Polygon({7.0f, 8.0f, 0.0f, 18.0f, 10.0f, 14.0f}, top);
            c.Line(7.0f, 8.0f, 0.5f, 17.5f, 1.0f, edge);
        } else {
            float r = static_cast<float>(x + kBubbleWidth);
            c.Polygon({r - 1.0f, 8.0f, r + 6.0f, 18.0f, r - 4.0f, 14.0f}, bottom);
            c.Line(r - 1.0f, 8.0f, r + 5.5f, 17.5f, 1.0f, edge);
        }
    }
    return c;
}

// A side button of the room view, 42 x 44, with its symbol.
Canvas SideButton(int symbol, bool pressed) {
    Canvas c = Button(42, 44, pressed, 8);
    float cy = pressed ? 22.0f : 21.0f;
    uint32_t ink = kWhite;
    switch (symbol) {
        case 0:   // invite: a figure and a plus
            c.Circle(17.0f, cy - 6.0f, 5.0f, 0xC8D4E4FFu);
            RoundGradient(c, 9, static_cast<int>(cy), 16, 10, 5, 0xC8D4E4FFu, 0xA8B8CCFFu);
            c.Fill(27, static_cast<int>(cy) - 2, 10, 3, kAccent);
            c.Fill(30, static_cast<int>(cy) - 5, 3, 10, kAccent);
            break;
        case 1:   // a new room: a speech bubble and a plus
            RoundGradient(c, 8, static_cast<int>(cy) - 11, 22, 16, 6, ink, 0xD8E4F4FFu);
            c.Polygon({12.0f, cy + 4.0f, 11.0f, cy + 10.0f, 18.0f, cy + 4.0f}, 0xD8E4F4FFu);
            c.Fill(27, static_cast<int>(cy) + 2, 10, 3, kAccent);
            c.Fill(30, static_cast<int>(cy) - 1, 3, 10, kAccent);
            break;
        case 2:   // leave the room: a door and an arrow out
            c.Fill(9, static_cast<int>(cy) - 12, 14, 24, 0xC8D4E4FFu);
            c.Fill(12, static_cast<int>(cy) - 9, 8, 18, kFaceBottom);
            Arrow(c, 29.0f, cy, 7.0f, true, kAccent);
            break;
        default:   // close the chat: a cross
            c.Line(13.0f, cy - 8.0f, 29.0f, cy + 8.0f, 4.0f, 0xF06060FFu);
            c.Line(29.0f, cy - 8.0f, 13.0f, cy + 8.0f, 4.0f, 0xF06060FFu);
            break;
    }
    return c;
}

void RoomFrames(SpriteBuilder& s) {
    // 181: over the account page: the tab strip, the light list window left of the talker
    // column, the avatar's frame and the message bar.
    Canvas page(480, 320, kClear);
    FramedRound(page, 132, 17, 346, 37, 8, 0x3C5470FFu, 0x22324AFFu, 1, kEdge);
    FramedRound(page, 62, 68, 318, 204, 10, kPaper, 0xDCE4EEFFu, 2, kPaperEdge);
    page.RoundFrame(3, 13, 54, 54, 6, 2, kEdge);
    RoundGradient(page, 4, 272, 472, 42, 10, 0x101A28E0u, 0x0A121CE0u);
    s.Picture(181, page, 0, 0);

    // 169..176: invite, new room, leave, close, at rest and held.
    const int frames[4] = {169, 171, 173, 175};
    const int ys[4] = {88, 135, 182, 228};
    for (int b = 0; b < 4; ++b) {
        for (int pressed = 0; pressed < 2; ++pressed) s.Picture(frames[b] + pressed, SideButton(b, pressed != 0), 12, ys[b]);
    }

    // 166, 167: the colour button, four dots of the palette.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas c = Button(46, 34, pressed != 0, 8);
        const float dots[4][2] = {{15.0f, 11.0f}, {31.0f, 11.0f}, {15.0f, 23.0f}, {31.0f, 23.0f}};
        for (int d = 0; d < 4; ++d) c.Circle(dots[d][0], dots[d][1] + static_cast<float>(pressed), 5.0f, kSwatches[d * 2 + 1] | 0x60606000u);
        s.Picture(166 + pressed, c, 9, 275);
    }

    // 178: the message field; 177: its caret, drawn at the field's first character.
    Canvas field(336, 30, kClear);
    FramedRound(field, 0, 0, 336, 30, 8, 0xFFFFFFFFu, 0xE8EEF6FFu, 1, kEdge);
    s.Picture(178, field, 64, 277);
    Canvas caret(2, 20, kClear);
    caret.Fill(0, 0, 2, 20, 0x22324AFFu);
    s.Picture(177, caret, 0, 1);

    // 168: the line between two tabs.
    Canvas line(2, 32, kClear);
    line.Fill(0, 3, 1, 26, 0x8FB4DC90u);
    line.Fill(1, 3, 1, 26, 0x00000060u);
    s.Picture(168, line, 0, 0);

    // 241: not a friend yet: a small figure with a question mark, left of a talker's name.
    Canvas mark(14, 14, kClear);
    mark.Circle(7.0f, 7.0f, 7.0f, kAccent);
    mark.Text(7, 1, "?", 11, kWhite, true);
    s.Picture(241, mark, 0, 0);

    // 285..290: the bubbles' top, bottom and middle pieces, the player's then the others'.
    for (int own = 1; own >= 0; --own) {
        int const offset = own ? 0 : 1;
        s.Picture(285 + offset, BubblePiece(own != 0, 0), kBubbleLeft - 6, 0);
        s.Picture(287 + offset, BubblePiece(own != 0, 2), kBubbleLeft - 6, 0);
        s.Picture(289 + offset, BubblePiece(own != 0, 1), kBubbleLeft - 6, 0);
    }
}

void ColourFrames(SpriteBuilder& s) {
    // 284: the colour panel; its title is drawn centred at (190, 83).
    Canvas panel = Panel(285, 201);
    RoundGradient(panel, 24, 64, 236, 122, 10, 0x0A1018FFu, 0x141E2CFFu);
    s.Picture(284, panel, 99, 58);
    // 259: the ring round the highlighted swatch.
    Canvas ring(46, 46, kClear);
    ring.RoundFrame(0, 0, 46, 46, 9, 3, kAccent);
    s.Picture(259, ring, 0, 0);
    // 260..267: the swatches.
    for (int i = 0; i < 8; ++i) {
        Canvas swatch(35, 35, kClear);
        FramedRound(swatch, 0, 0, 35, 35, 6, kSwatches[i], kSwatches[i], 2, 0xFFFFFFC0u);
        RoundGradient(swatch, 3, 3, 29, 12, 4, 0xFFFFFF40u, 0xFFFFFF08u);
        s.Picture(260 + i, swatch, 0, 0);
    }
}

void InvitationFrames(SpriteBuilder& s) {
    // 102: the popup's panel (the inviter's photo takes the title strip's left end); 103: the
    // photo's frame and the line under the title.
    Canvas panel(294, 206, kClear);
    RoundGradient(panel, 2, 3, 292, 203, 12, 0x00000070u, 0x00000070u);
    RoundGradient(panel, 0, 0, 292, 203, 12, kPanelTop, kPanelBottom);
    RoundGradient(panel, 2, 2, 288, 34, 10, 0x4A6E9AFFu, 0x2C4466FFu);
    panel.Fill(2, 36, 288, 2, 0x8FB4DC80u);
    panel.RoundFrame(0, 0, 292, 203, 12, 2, kEdge);
    s.Picture(102, panel, 94, 74);
    Canvas frame(480, 320, kClear);
    frame.RoundFrame(114, 89, 53, 53, 6, 2, kEdge);
    frame.Fill(176, 158, 196, 1, 0x8FB4DC60u);
    s.Picture(103, frame, 0, 0);
    // 104..107: decline and accept, at rest and held.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas no = Button(63, 45, pressed != 0);
        no.Line(21.0f, 12.0f, 42.0f, 32.0f, 5.0f, 0xF06060FFu);
        no.Line(42.0f, 12.0f, 21.0f, 32.0f, 5.0f, 0xF06060FFu);
        s.Picture(104 + pressed, no, 107, 223);
        Canvas yes = Button(63, 45, pressed != 0);
        yes.Line(19.0f, 23.0f, 28.0f, 32.0f, 5.0f, 0x6CE06CFFu);
        yes.Line(27.0f, 32.0f, 44.0f, 12.0f, 5.0f, 0x6CE06CFFu);
        s.Picture(106 + pressed, yes, 314, 223);
    }
}

}  // namespace

void ChatFrames(SpriteBuilder& s) {
    RoomFrames(s);
    ColourFrames(s);
    InvitationFrames(s);
}

}  // namespace nvlart
}  // namespace datakit
