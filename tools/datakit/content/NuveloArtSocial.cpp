// The message and trophy screens: the mail pages, their rows, marks and buttons, the text
// window with its scroll bar, and the trophy carousel's page, grid and marks.
#include <cmath>

#include "tools/datakit/content/NuveloArtKit.h"

namespace datakit {
namespace nvlart {
namespace {

constexpr uint32_t kPaper = 0xF4F1E6FFu, kPaperEdge = 0xB8AE90FFu;
constexpr uint32_t kGold = 0xE8B430FFu, kGoldDark = 0xA87A10FFu;

// A closed envelope (unread) or an opened one with its letter showing (read).
Canvas Envelope(bool open) {
    Canvas c(36, 31, kClear);
    int top = open ? 9 : 4;
    c.Fill(1, top, 34, 22, open ? 0xC8C0A8FFu : kPaper);
    c.Line(1.0f, static_cast<float>(top), 34.0f, static_cast<float>(top), 1.5f, kPaperEdge);
    c.Line(1.0f, static_cast<float>(top + 21), 34.0f, static_cast<float>(top + 21), 1.5f, kPaperEdge);
    c.Line(1.0f, static_cast<float>(top), 1.0f, static_cast<float>(top + 21), 1.5f, kPaperEdge);
    c.Line(34.0f, static_cast<float>(top), 34.0f, static_cast<float>(top + 21), 1.5f, kPaperEdge);
    if (open) {
        c.Fill(6, 1, 24, 18, kWhite);
        c.Fill(9, 5, 18, 2, 0x8A96A8FFu);
        c.Fill(9, 10, 14, 2, 0x8A96A8FFu);
        c.Polygon({1.0f, 18.0f, 18.0f, 27.0f, 34.0f, 18.0f, 34.0f, 30.0f, 1.0f, 30.0f}, 0xDCD4BCFFu);
    } else {
        c.Line(1.0f, static_cast<float>(top), 18.0f, static_cast<float>(top + 12), 1.5f, kPaperEdge);
        c.Line(34.0f, static_cast<float>(top), 18.0f, static_cast<float>(top + 12), 1.5f, kPaperEdge);
        c.Circle(30.0f, 6.0f, 5.0f, kAccent);  // the unread mark
    }
    return c;
}

// A round button face with a symbol drawn by the caller.
Canvas Round(int size, bool pressed) {
    return Button(size, size, pressed, size / 2 - 2);
}

// A trophy cup.
void Cup(Canvas& c, float x, float y, float s, uint32_t colour, uint32_t dark) {
    c.Polygon({x + 0.15f * s, y, x + 0.85f * s, y, x + 0.78f * s, y + 0.45f * s, x + 0.5f * s, y + 0.6f * s,
               x + 0.22f * s, y + 0.45f * s},
              colour);
    c.Line(x + 0.12f * s, y + 0.12f * s, x + 0.02f * s, y + 0.25f * s, s * 0.07f, dark);
    c.Line(x + 0.02f * s, y + 0.25f * s, x + 0.2f * s, y + 0.38f * s, s * 0.07f, dark);
    c.Line(x + 0.88f * s, y + 0.12f * s, x + 0.98f * s, y + 0.25f * s, s * 0.07f, dark);
    c.Line(x + 0.98f * s, y + 0.25f * s, x + 0.8f * s, y + 0.38f * s, s * 0.07f, dark);
    c.Fill(static_cast<int>(x + 0.44f * s), static_cast<int>(y + 0.58f * s), static_cast<int>(0.12f * s) + 1,
           static_cast<int>(0.2f * s), dark);
    c.Fill(static_cast<int>(x + 0.25f * s), static_cast<int>(y + 0.78f * s), static_cast<int>(0.5f * s),
           static_cast<int>(0.14f * s) + 1, colour);
}

void MailFrames(SpriteBuilder& s) {
    // 127: the mail pages' backdrop under the title band (the title is drawn at (65, 28)).
    Canvas page(480, 320, kClear);
    page.Gradient(0, 0, 480, 320, 0x1E2C40FFu, 0x0E1622FFu);
    page.Gradient(0, 0, 480, 48, 0x2C4466FFu, 0x182436FFu);
    page.Fill(0, 48, 480, 2, kAccent);
    page.Blit(Envelope(false), 16, 9);
    s.Picture(127, page, 0, 0);

    // 271: the selected row's highlight; drawn at the row's top.
    Canvas row(470, 44, kClear);
    FramedRound(row, 0, 0, 470, 44, 8, 0x3C72B4C0u, 0x2C5690C0u, 1, kEdge);
    s.Picture(271, row, 5, 1);

    // 150, 151: read and unread marks, drawn at the row's mark place.
    s.Picture(150, Envelope(true), 0, 0);
    s.Picture(151, Envelope(false), 0, -5);

    // 152, 154: more rows above (drawn 3 pixels up, in the title band) and below the list
    // window, above the buttons.
    Canvas up(40, 14, kClear);
    up.Polygon({20.0f, 1.0f, 38.0f, 13.0f, 2.0f, 13.0f}, kAccent);
    s.Picture(152, up, 220, 37);
    Canvas down(40, 14, kClear);
    down.Polygon({2.0f, 1.0f, 38.0f, 1.0f, 20.0f, 13.0f}, kAccent);
    s.Picture(154, down, 220, 236);

    for (int pressed = 0; pressed < 2; ++pressed) {
        bool const held = pressed != 0;
        // 156: new message, a pen over a sheet.
        Canvas pen = Round(56, held);
        pen.Fill(16, 14, 20, 26, kPaper);
        pen.Line(22.0f, 36.0f, 42.0f, 16.0f, 5.0f, kAccent);
        pen.Line(19.0f, 39.0f, 22.0f, 36.0f, 3.0f, kWhite);
        s.Picture(156 + pressed, pen, 257, 252);
        // 158: delete, a bin.
        Canvas bin = Round(56, held);
        bin.Fill(18, 20, 20, 22, 0xD0D8E4FFu);
        bin.Fill(15, 15, 26, 4, 0xD0D8E4FFu);
        bin.Fill(24, 11, 8, 4, 0xD0D8E4FFu);
        for (int k = 0; k < 3; ++k) bin.Fill(22 + 5 * k, 23, 2, 16, 0x51627AFFu);
        s.Picture(158 + pressed, bin, 334, 252);
        // 160: the outbox, an envelope with an arrow going out.
        Canvas out = Round(56, held);
        out.Blit(Envelope(false), 10, 16);
        Arrow(out, 40.0f, 16.0f, 8.0f, true, kAccent);
        s.Picture(160 + pressed, out, 410, 252);
        // 162: reload, a circular arrow; drawn 5 pixels up.
        Canvas reload = Button(56, 32, held, 10);
        for (int a = 30; a < 320; a += 6) {
            float r = static_cast<float>(a) * 3.14159265f / 180.0f;
            reload.Circle(28.0f + std::sin(r) * 9.0f, 16.0f - std::cos(r) * 9.0f, 1.8f, kWhite);
        }
        reload.Polygon({22.0f, 4.0f, 30.0f, 8.0f, 22.0f, 12.0f}, kWhite);
        s.Picture(162 + pressed, reload, 410, 21);
        // 77: delete in the read view, the bin on a smaller face (the outbox draws it 230 lower).
        Canvas small = Round(44, held);
        small.Fill(14, 16, 16, 18, 0xD0D8E4FFu);
        small.Fill(11, 12, 22, 3, 0xD0D8E4FFu);
        small.Fill(18, 9, 8, 3, 0xD0D8E4FFu);
        s.Picture(77 + pressed, small, 410, 36);
        // 86: reply, an arrow turning back.
        Canvas reply = Round(56, held);
        reply.Line(22.0f, 26.0f, 38.0f, 26.0f, 4.0f, kWhite);
        reply.Line(38.0f, 26.0f, 40.0f, 38.0f, 4.0f, kWhite);
        Arrow(reply, 18.0f, 26.0f, 8.0f, false, kWhite);
        s.Picture(86 + pressed, reply, 410, 252);
        // 88: add the sender as a friend, a figure and a plus.
        Canvas add = Round(56, held);
        add.Circle(24.0f, 20.0f, 7.0f, 0xC8D4E4FFu);
        RoundGradient(add, 13, 29, 22, 14, 7, 0xC8D4E4FFu, 0xA8B8CCFFu);
        add.Fill(36, 25, 12, 4, kAccent);
        add.Fill(40, 21, 4, 12, kAccent);
        s.Picture(88 + pressed, add, 410, 182);
        // 128: pick the recipient from the friend list, a figure and a list.
        Canvas pick = Round(56, held);
        pick.Circle(20.0f, 21.0f, 6.0f, 0xC8D4E4FFu);
        RoundGradient(pick, 11, 29, 18, 12, 6, 0xC8D4E4FFu, 0xA8B8CCFFu);
        for (int k = 0; k < 3; ++k) pick.Fill(32, 18 + 7 * k, 12, 3, kWhite);
        s.Picture(128 + pressed, pick, 410, 37);
    }

    // 130: the recipient field; 131: the text window of the read view and the form.
    Canvas field(216, 28, kClear);
    FramedRound(field, 0, 0, 216, 28, 6, 0x0A1018FFu, 0x18243AFFu, 1, kEdge);
    s.Picture(130, field, 100, 66);
    Canvas window(292, 170, kClear);
    FramedRound(window, 0, 0, 292, 170, 10, 0x0A1018FFu, 0x141E2CFFu, 1, kEdge);
    s.Picture(131, window, 98, 109);

    // 182: the text's scroll bar track; 98: its thumb (also the trophy grid's).
    Canvas track = ScrollTrack(164);
    s.Picture(182, track, 1, 8);
    Canvas thumb(16, 16, kClear);
    FramedRound(thumb, 0, 0, 16, 16, 6, kPressedTop, kPressedBottom, 1, kPressedEdge);
    s.Picture(98, thumb, 1, 0);
}

void TrophyFrames(SpriteBuilder& s) {
    // 147: one carousel page, drawn at its left edge in page coordinates.
    Canvas page(326, 268, kClear);
    RoundGradient(page, 3, 4, 323, 264, 14, 0x00000070u, 0x00000070u);
    FramedRound(page, 0, 0, 322, 264, 14, kPanelTop, kPanelBottom, 2, kEdge);
    page.RoundFrame(6, 8, 61, 61, 6, 1, kEdge);  // the game icon's place
    page.Fill(10, 104, 302, 1, 0x8FB4DC60u);
    page.Fill(10, 108, 302, 1, 0x8FB4DC30u);
    s.Picture(147, page, 0, 0);

    // 148: the selected trophy's ring in the grid.
    Canvas ring(62, 58, kClear);
    ring.RoundFrame(0, 0, 62, 58, 9, 3, kAccent);
    s.Picture(148, ring, 0, 0);

    // 149: the grid's scroll bar track.
    Canvas track = ScrollTrack(144);
    s.Picture(149, track, 0, 0);

    // 258: a trophy not earned yet, a padlock on a dim tile.
    Canvas locked(54, 48, kClear);
    FramedRound(locked, 3, 0, 48, 48, 8, 0x3A4658FFu, 0x2A3444FFu, 1, 0x5A6A80FFu);
    locked.RoundFrame(19, 9, 16, 18, 7, 3, 0x8A96A8FFu);
    RoundGradient(locked, 15, 20, 24, 18, 3, 0x8A96A8FFu, 0x6A7688FFu);
    locked.Circle(27.0f, 28.0f, 2.5f, 0x2A3444FFu);
    s.Picture(258, locked, 0, 0);

    // 268: the trophy mark after a value.
    Canvas cup(22, 22, kClear);
    Cup(cup, 1.0f, 1.0f, 20.0f, kGold, kGoldDark);
    s.Picture(268, cup, 0, 0);
}

}  // namespace

void SocialScreenFrames(SpriteBuilder& s) {
    MailFrames(s);
    TrophyFrames(s);
}

}  // namespace nvlart
}  // namespace datakit
