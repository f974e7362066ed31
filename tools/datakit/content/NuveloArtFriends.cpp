// The friends screen: the list's title band, state dots and small stars, the detail panel
// with its large stars, trophy, default photo and the three labelled buttons in each picture
// set's language, and the comparison's list panels, row shading, marks and scroll tracks.
#include <string>

#include "tools/datakit/content/NuveloArtKit.h"

namespace datakit {
namespace nvlart {
namespace {

constexpr uint32_t kGold = 0xE8B430FFu, kGoldDark = 0xA87A10FFu;
constexpr uint32_t kGood = 0x3CB454FFu, kBad = 0xD04040FFu;

// The detail view's buttons by picture set (0 English, 1 German, 2 French, 3 Spanish,
// 4 Italian): invite to chat, send a message, compare.
const char* const kInvite[5] = {"INVITE TO CHAT", "ZUM CHAT EINLADEN", "INVITER AU CHAT", "INVITAR AL CHAT",
                                "INVITA IN CHAT"};
const char* const kMessage[5] = {"SEND A MESSAGE", "NACHRICHT SENDEN", "ENVOYER UN MESSAGE", "ENVIAR MENSAJE",
                                 "INVIA MESSAGGIO"};
const char* const kCompare[5] = {"COMPARE", "VERGLEICHEN", "COMPARER", "COMPARAR", "CONFRONTA"};
const int kPictureSets = 5;

void Frame(SpriteBuilder& s, int frame, Canvas const& picture, int x, int y) {
    if (!s.Defined(frame)) {
        s.Picture(frame, picture, x, y);
    }
}

// A trophy cup in a box of s pixels at (x, y).
void Cup(Canvas& c, float x, float y, float s) {
    c.Polygon({x + 0.15f * s, y, x + 0.85f * s, y, x + 0.78f * s, y + 0.45f * s, x + 0.5f * s, y + 0.6f * s,
               x + 0.22f * s, y + 0.45f * s},
              kGold);
    c.Line(x + 0.12f * s, y + 0.12f * s, x + 0.02f * s, y + 0.25f * s, s * 0.07f, kGoldDark);
    c.Line(x + 0.02f * s, y + 0.25f * s, x + 0.2f * s, y + 0.38f * s, s * 0.07f, kGoldDark);
    c.Line(x + 0.88f * s, y + 0.12f * s, x + 0.98f * s, y + 0.25f * s, s * 0.07f, kGoldDark);
    c.Line(x + 0.98f * s, y + 0.25f * s, x + 0.8f * s, y + 0.38f * s, s * 0.07f, kGoldDark);
    c.Fill(static_cast<int>(x + 0.44f * s), static_cast<int>(y + 0.58f * s), static_cast<int>(0.12f * s) + 1,
           static_cast<int>(0.2f * s), kGoldDark);
    c.Fill(static_cast<int>(x + 0.25f * s), static_cast<int>(y + 0.78f * s), static_cast<int>(0.5f * s),
           static_cast<int>(0.14f * s) + 1, kGold);
}

Canvas Star(int size, bool filled) {
    Canvas c(size, size, kClear);
    float const h = static_cast<float>(size) / 2.0f;
    if (filled) {
        c.Star(h, h + 0.5f, h - 0.5f, kGoldDark);
        c.Star(h, h, h - 1.0f, kGold);
    } else {
        c.Star(h, h, h - 1.0f, 0x8FB4DC90u);
        c.Star(h, h + 0.5f, (h - 1.0f) * 0.6f, 0x1A2636FFu);
    }
    return c;
}

// A speech bubble (chat), an envelope (message) or two bars (compare) left of a label.
enum Symbol { kBubble, kLetter, kBars };

Canvas LabelButton(bool pressed, Symbol symbol, char const* label, int width = 165) {
    Canvas c = Button(width, 64, pressed, 12);
    switch (symbol) {
    case kBubble:
        RoundGradient(c, 12, 14, 34, 24, 9, 0xE8EEF6FFu, 0xC8D4E4FFu);
        c.Polygon({20.0f, 36.0f, 30.0f, 36.0f, 18.0f, 46.0f}, 0xC8D4E4FFu);
        for (int k = 0; k < 3; ++k) c.Circle(21.0f + 8.0f * static_cast<float>(k), 26.0f, 2.5f, 0x3C5470FFu);
        break;
    case kLetter:
        c.Fill(12, 18, 34, 24, 0xF4F1E6FFu);
        c.Line(12.0f, 18.0f, 29.0f, 31.0f, 2.0f, 0xB8AE90FFu);
        c.Line(46.0f, 18.0f, 29.0f, 31.0f, 2.0f, 0xB8AE90FFu);
        break;
    case kBars:
        c.Fill(14, 22, 9, 22, kGood);
        c.Fill(26, 14, 9, 30, kAccent);
        c.Fill(38, 28, 9, 16, 0x6FA8E8FFu);
        break;
    }
    // The label in up to two lines right of the symbol.
    std::string text(label);
    size_t cut = text.size() > 10 ? text.rfind(' ', 10 + text.size() / 4) : std::string::npos;
    if (cut == std::string::npos || cut == 0) {
        c.Text(width - 59, 25, text, 13, kWhite, true);
    } else {
        c.Text(width - 59, 16, text.substr(0, cut), 13, kWhite, true);
        c.Text(width - 59, 34, text.substr(cut + 1), 13, kWhite, true);
    }
    return c;
}

void ListFrames(SpriteBuilder& s) {
    // 93: the list's page over the shared backdrop, with its title band; drawn one pixel
    // right and up (the title sits at (65, 39)).
    Canvas page(480, 320, kClear);
    page.Gradient(0, 0, 480, 320, 0x1E2C40FFu, 0x0E1622FFu);
    page.Gradient(0, 0, 480, 54, 0x2C4466FFu, 0x182436FFu);
    page.Fill(0, 54, 480, 2, kAccent);
    page.Fill(0, 56, 480, 2, 0x00000050u);
    // two figures, left of the title
    page.Circle(26.0f, 20.0f, 7.0f, 0xC8D4E4FFu);
    RoundGradient(page, 15, 29, 22, 16, 7, 0xC8D4E4FFu, 0xA8B8CCFFu);
    page.Circle(43.0f, 23.0f, 6.0f, 0x8FB4DCFFu);
    RoundGradient(page, 34, 31, 19, 14, 6, 0x8FB4DCFFu, 0x6F94BCFFu);
    Frame(s, 93, page, -1, 1);

    // 90: not reachable on the chat (offline, or a request not answered); 91: reachable.
    for (int k = 0; k < 2; ++k) {
        Canvas dot(18, 18, kClear);
        dot.Circle(9.0f, 9.5f, 8.0f, 0x00000060u);
        dot.Circle(9.0f, 9.0f, 7.5f, k == 0 ? 0x7A8698FFu : kGood);
        dot.Circle(7.0f, 6.5f, 2.5f, 0xFFFFFF70u);
        Frame(s, 90 + k, dot, 0, 0);
    }

    // 269, 270: the list's small stars, filled and empty.
    Frame(s, 269, Star(14, true), 0, 0);
    Frame(s, 270, Star(14, false), 0, 0);
}

void DetailFrames(SpriteBuilder& s) {
    // 80: the detail panel over the backdrop: the photo's frame, the friend's card and the
    // state box.
    Canvas panel(480, 320, kClear);
    FramedRound(panel, 8, 6, 464, 238, 14, kPanelTop, kPanelBottom, 1, kEdge);
    panel.RoundFrame(18, 11, 105, 105, 8, 3, kEdge);
    panel.Fill(134, 38, 200, 1, 0x8FB4DC80u);
    panel.Fill(134, 72, 200, 1, 0x8FB4DC80u);
    RoundGradient(panel, 338, 46, 60, 92, 10, 0x101A28C0u, 0x0A121CC0u);
    s.Picture(80, panel, 0, 0);

    // 81: a filled large star (82, the empty one, comes with the main menu).
    Frame(s, 81, Star(20, true), 0, 0);
    Frame(s, 82, Star(20, false), 0, 0);

    // 79: the trophy after the detail's score.
    Canvas trophy(26, 26, kClear);
    Cup(trophy, 1.0f, 1.0f, 24.0f);
    Frame(s, 79, trophy, 0, 0);

    // 293: the large default photo.
    Canvas none(97, 97, kClear);
    RoundGradient(none, 0, 0, 97, 97, 8, 0x5A6E88FFu, 0x34445AFFu);
    none.Circle(48.0f, 36.0f, 17.0f, 0xC8D4E4FFu);
    RoundGradient(none, 18, 58, 61, 39, 20, 0xC8D4E4FFu, 0xA8B8CCFFu);
    none.RoundFrame(0, 0, 97, 97, 8, 1, kEdge);
    Frame(s, 293, none, 0, 0);

    // 38 + 8L .. 44 + 8L: invite (drawn 86 pixels left of its place), message and compare,
    // at rest and (four frames on) held. The message button leaves its first pixels to the
    // Back button beside it.
    for (int set = 0; set < kPictureSets; ++set) {
        for (int held = 0; held < 2; ++held) {
            int const base = 38 + 8 * set + 4 * held;
            Frame(s, base, LabelButton(held != 0, kBubble, kInvite[set]), 277, 175);
            Frame(s, base + 1, LabelButton(held != 0, kLetter, kMessage[set], 153), 117, 242);
            Frame(s, base + 2, LabelButton(held != 0, kBars, kCompare[set]), 277, 242);
        }
    }
}

void CompareFrames(SpriteBuilder& s) {
    // 281: the common games' list panel; 280: the trophies' list panel.
    Canvas games(480, 320, kClear);
    // (the column titles stand above it)
    FramedRound(games, 26, 160, 430, 134, 12, 0x101A28E0u, 0x0A121CE0u, 1, kEdge);
    s.Picture(281, games, 0, 0);
    Canvas trophies(480, 320, kClear);
    FramedRound(trophies, 26, 132, 430, 158, 12, 0x101A28E0u, 0x0A121CE0u, 1, kEdge);
    s.Picture(280, trophies, 0, 0);

    // 191: a common game's row shading (30 high); 192: a trophy's (48 high).
    Canvas gameRow(400, 30, kClear);
    RoundGradient(gameRow, 0, 0, 400, 30, 6, 0x2C4466A0u, 0x22344EA0u);
    s.Picture(191, gameRow, 0, 0);
    Canvas trophyRow(400, 48, kClear);
    RoundGradient(trophyRow, 0, 0, 400, 48, 8, 0x2C4466A0u, 0x22344EA0u);
    s.Picture(192, trophyRow, 0, 0);

    // 193: earned, a tick; 194: not earned, a cross.
    Canvas tick(36, 36, kClear);
    tick.Circle(18.0f, 18.0f, 16.0f, 0x0A121CFFu);
    tick.Line(9.0f, 18.0f, 15.0f, 25.0f, 4.5f, kGood);
    tick.Line(14.0f, 25.0f, 27.0f, 10.0f, 4.5f, kGood);
    s.Picture(193, tick, 0, 0);
    Canvas cross(36, 36, kClear);
    cross.Circle(18.0f, 18.0f, 16.0f, 0x0A121CFFu);
    cross.Line(11.0f, 11.0f, 25.0f, 25.0f, 4.0f, kBad);
    cross.Line(25.0f, 11.0f, 11.0f, 25.0f, 4.0f, kBad);
    s.Picture(194, cross, 0, 0);

    // 282, 283: the scroll bar tracks of the two lists (the thumb is 98).
    Canvas gameTrack = ScrollTrack(124);
    Frame(s, 282, gameTrack, 434, 162);
    Canvas trophyTrack = ScrollTrack(148);
    Frame(s, 283, trophyTrack, 434, 136);
}

}  // namespace

void FriendsFrames(SpriteBuilder& s) {
    ListFrames(s);
    DetailFrames(s);
    CompareFrames(s);
}

}  // namespace nvlart
}  // namespace datakit
