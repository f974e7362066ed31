// The overlay's main menu: its page, icons, stars, notice and reputation views, the
// placeholder avatars by language; and the text edit screen's page and buttons.
#include <string>
#include <vector>

#include "tools/datakit/content/NuveloArtKit.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace datakit {
namespace nvlart {

namespace {

constexpr uint32_t kGold = 0xF4C430FFu, kGoldDark = 0xB8860BFFu;
constexpr uint32_t kInk = 0xE6EEF8FFu;
// Dark enough for the white count on it.
constexpr uint32_t kBadge = 0xA82424FFu;
constexpr uint32_t kPageTop = 0x1E2E44FFu, kPageBottom = 0x0E1622FFu;
constexpr uint32_t kGood = 0x6CE06CFFu, kBad = 0xF06060FFu;

enum Glyph { kTrophyGlyph, kProfileGlyph, kLogoutGlyph, kMessagesGlyph, kChatGlyph, kFriendsGlyph };

void Person(Canvas& c, float cx, float cy, float scale, uint32_t colour) {
    c.Circle(cx, cy - 9.0f * scale, 7.0f * scale, colour);
    int w = static_cast<int>(26.0f * scale), h = static_cast<int>(14.0f * scale);
    RoundGradient(c, static_cast<int>(cx) - w / 2, static_cast<int>(cy), w, h, static_cast<int>(7.0f * scale), colour,
                  colour);
}

void Cup(Canvas& c, float cx, float cy, float s, uint32_t face, uint32_t shade) {
    c.Polygon({cx - 11 * s, cy - 12 * s, cx + 11 * s, cy - 12 * s, cx + 8 * s, cy + 1 * s, cx + 3 * s, cy + 4 * s,
               cx - 3 * s, cy + 4 * s, cx - 8 * s, cy + 1 * s},
              face);
    c.Line(cx - 11 * s, cy - 9 * s, cx - 15 * s, cy - 5 * s, 2.5f * s, face);
    c.Line(cx - 15 * s, cy - 5 * s, cx - 9 * s, cy, 2.5f * s, face);
    c.Line(cx + 11 * s, cy - 9 * s, cx + 15 * s, cy - 5 * s, 2.5f * s, face);
    c.Line(cx + 15 * s, cy - 5 * s, cx + 9 * s, cy, 2.5f * s, face);
    c.Fill(static_cast<int>(cx - 2 * s), static_cast<int>(cy + 4 * s), static_cast<int>(4 * s) + 1,
           static_cast<int>(5 * s), shade);
    c.Fill(static_cast<int>(cx - 8 * s), static_cast<int>(cy + 9 * s), static_cast<int>(16 * s) + 1,
           static_cast<int>(4 * s), face);
}

void Envelope(Canvas& c, int x, int y, int w, int h, uint32_t paper, uint32_t line) {
    c.Fill(x, y, w, h, paper);
    c.Line(static_cast<float>(x), static_cast<float>(y), x + w / 2.0f, y + h * 0.6f, 2.0f, line);
    c.Line(x + w / 2.0f, y + h * 0.6f, static_cast<float>(x + w), static_cast<float>(y), 2.0f, line);
}

void DrawGlyph(Canvas& c, Glyph glyph, float cx, float cy) {
    switch (glyph) {
        case kTrophyGlyph: Cup(c, cx, cy, 1.1f, kGold, kGoldDark); break;
        case kProfileGlyph: Person(c, cx, cy + 2.0f, 1.15f, kInk); break;
        case kLogoutGlyph:
            c.RoundFrame(static_cast<int>(cx) - 14, static_cast<int>(cy) - 15, 18, 30, 3, 3, kInk);
            Arrow(c, cx + 6.0f, cy, 9.0f, true, kAccent);
            break;
        case kMessagesGlyph:
            Envelope(c, static_cast<int>(cx) - 16, static_cast<int>(cy) - 11, 32, 22, kInk, 0x3C5470FFu);
            break;
        case kChatGlyph:
            c.RoundRect(static_cast<int>(cx) - 16, static_cast<int>(cy) - 14, 32, 22, 7, kInk);
            c.Polygon({cx - 8, cy + 6, cx - 1, cy + 6, cx - 10, cy + 15}, kInk);
            for (int k = -1; k <= 1; ++k) c.Circle(cx + 8.0f * k, cy - 3.0f, 2.2f, 0x3C5470FFu);
            break;
        case kFriendsGlyph:
            Person(c, cx + 7.0f, cy, 0.9f, 0x9FB8D8FFu);
            Person(c, cx - 6.0f, cy + 3.0f, 1.0f, kInk);
            break;
    }
}

// An icon tile of the main page: the face and its picture; the title goes below it.
Canvas IconTile(Glyph glyph, bool pressed) {
    Canvas c = Button(69, 71, pressed, 12);
    DrawGlyph(c, glyph, 34.0f, pressed ? 34.0f : 33.0f);
    return c;
}

// A count badge: a red disc under the number, at the icon's lower right.
void Badge(Canvas& c, float cx, float cy) {
    c.Circle(cx, cy, 12.0f, 0x00000060u);
    c.Circle(cx, cy - 1.0f, 11.0f, kBadge);
    c.Circle(cx, cy - 1.0f, 11.0f - 1.5f, 0xBC2C2CFFu);
}

void Thumb(Canvas& c, int x, int y, bool up, uint32_t colour) {
    // A fist with the thumb raised (or lowered): the palm, the thumb and the cuff.
    Canvas hand(48, 48, kClear);
    RoundGradient(hand, 14, 18, 24, 24, 6, colour, Mix(colour, 0x000000FFu, 0.3f));
    hand.RoundRect(16, 4, 10, 20, 5, colour);
    hand.Fill(6, 20, 8, 22, Mix(colour, 0x000000FFu, 0.2f));
    for (int k = 0; k < 3; ++k) hand.Fill(26, 24 + 6 * k, 10, 1, 0x00000050u);
    if (up) {
        c.Blit(hand, x, y);
        return;
    }
    Canvas flipped(48, 48, kClear);
    for (int j = 0; j < 48; ++j)
        for (int i = 0; i < 48; ++i) flipped.Plot(i, 47 - j, hand.At(i, j));
    c.Blit(flipped, x, y);
}

// "No photo" in each picture set's language (sets 0..4: EN, DE, FR, SP, IT).
const char* const kNoPhoto[5] = {"NO PHOTO", "KEIN FOTO", "SANS PHOTO", "SIN FOTO", "NO FOTO"};

}  // namespace

void AccountMenuFrames(SpriteBuilder& s) {
    // 114: the main page under everything: the background, the player's card, the six icons
    // at rest, the news panel, the place of the advertisement and the count badges.
    Canvas page(480, 320, kPageBottom);
    page.Gradient(0, 0, 480, 320, kPageTop, kPageBottom);
    FramedRound(page, 10, 20, 234, 150, 14, kPanelTop, kPanelBottom, 2, kEdge);
    const struct {
        Glyph glyph;
        int x, y;
    } icons[] = {{kProfileGlyph, 252, 10}, {kTrophyGlyph, 326, 10}, {kLogoutGlyph, 400, 10},
                 {kChatGlyph, 252, 96},    {kFriendsGlyph, 326, 96}, {kMessagesGlyph, 400, 96}};
    for (auto const& icon : icons) page.Blit(IconTile(icon.glyph, false), icon.x, icon.y);
    // (the news panel's top 3 pixels under the descenders of the icons' lower labels)
    FramedRound(page, 196, 185, 280, 93, 12, 0x2A3E5AFFu, 0x1A2636FFu, 1, kEdge);
    page.Fill(206, 206, 260, 1, 0x8FB4DC60u);
    RoundGradient(page, 2, 176, 196, 142, 10, 0x101A28FFu, 0x0A121CFFu);
    Badge(page, 383.0f, 157.0f);
    Badge(page, 457.0f, 157.0f);
    s.Picture(114, page, 0, 0);

    // 292: the advertisement's frame, drawn at (0, 174) over the picture.
    Canvas adFrame(200, 146, kClear);
    adFrame.RoundFrame(0, 0, 200, 146, 10, 3, kEdge);
    adFrame.RoundFrame(3, 3, 194, 140, 8, 1, 0x00000080u);
    s.Picture(292, adFrame, 0, 0);

    // 111: over the advertisement: the avatar's frame and the card's divider.
    Canvas card(480, 320, kClear);
    card.RoundFrame(16, 26, 105, 105, 8, 4, kEdge);
    card.RoundFrame(19, 29, 99, 99, 6, 1, 0x00000080u);
    card.Fill(136, 52, 100, 1, 0x8FB4DC80u);
    card.Fill(136, 90, 100, 1, 0x8FB4DC80u);
    s.Picture(111, card, 0, 0);

    // 112: the trophy after the total; 113 a filled star, 82 an empty one.
    Canvas trophy(24, 24, kClear);
    Cup(trophy, 12.0f, 11.0f, 0.75f, kGold, kGoldDark);
    s.Picture(112, trophy, 0, 0);
    Canvas star(20, 20, kClear);
    star.Star(10.0f, 10.5f, 9.5f, kGoldDark);
    star.Star(10.0f, 10.0f, 9.0f, kGold);
    s.Picture(113, star, 0, 0);
    Canvas emptyStar(20, 20, kClear);
    emptyStar.Star(10.0f, 10.0f, 9.0f, 0x8FB4DC90u);
    emptyStar.Star(10.0f, 10.5f, 5.5f, 0x1A2636FFu);
    s.Picture(82, emptyStar, 0, 0);

    // 115..120: the icons held down, at their places.
    const struct {
        int frame;
        Glyph glyph;
        int x, y;
    } pressed[] = {{115, kProfileGlyph, 252, 10}, {116, kTrophyGlyph, 326, 10},  {117, kLogoutGlyph, 400, 10},
                   {118, kChatGlyph, 252, 96},    {119, kFriendsGlyph, 326, 96}, {120, kMessagesGlyph, 400, 96}};
    for (auto const& p : pressed) s.Picture(p.frame, IconTile(p.glyph, true), p.x, p.y);

    // 230, 231: the leaderboard button at rest and held; its face ends inside the screen
    // (the touch rectangle runs on past the right edge).
    for (int down = 0; down < 2; ++down) {
        Canvas board = Button(191, 30, down != 0, 10);
        Cup(board, 18.0f, 15.0f, 0.55f, kGold, kGoldDark);
        s.Picture(230 + down, board, 285, 280);
    }

    // 122: the new-message notice's panel; 121: its envelope.
    s.Picture(122, Panel(284, 200), 98, 64);
    Canvas letter(76, 56, kClear);
    Envelope(letter, 4, 6, 68, 46, kInk, 0x3C5470FFu);
    Badge(letter, 64.0f, 12.0f);
    s.Picture(121, letter, 202, 120);

    // 32: the reputation detail's panel; 33 and 34: good and bad ratings.
    s.Picture(32, Panel(284, 190), 98, 80);
    Canvas up(48, 48, kClear);
    Thumb(up, 0, 0, true, kGood);
    s.Picture(33, up, 158, 150);
    Canvas down(48, 48, kClear);
    Thumb(down, 0, 0, false, kBad);
    s.Picture(34, down, 274, 150);

    // 225..229: no photo, in each picture set's language, at the main page's avatar size.
    for (int set = 0; set < 5; ++set) {
        Canvas none(97, 97, kClear);
        RoundGradient(none, 0, 0, 97, 97, 8, 0x5A6E88FFu, 0x34445AFFu);
        Person(none, 48.0f, 38.0f, 1.6f, 0xC8D4E4FFu);
        none.Fill(0, 70, 97, 27, 0x00000070u);
        int textHeight = 13;
        none.Text(48, 77, kNoPhoto[set], textHeight, kWhite, true);
        none.RoundFrame(0, 0, 97, 97, 8, 1, kEdge);
        s.Picture(225 + set, none, 0, 0);
    }

    // The text edit screen. 299: its page; 294: the text field under the line.
    Canvas editPage(480, 320, kPageBottom);
    editPage.Gradient(0, 0, 480, 162, kPageTop, kPageBottom);
    editPage.Fill(0, 160, 480, 160, 0x0A1018FFu);
    editPage.Fill(0, 158, 480, 2, kAccent);
    s.Picture(299, editPage, 0, 0);
    Canvas field(272, 40, kClear);
    RoundGradient(field, 0, 0, 272, 40, 8, 0x0A121CFFu, 0x1A2636FFu);   // dark: the line is light
    field.RoundFrame(0, 0, 272, 40, 8, 2, kEdge);
    field.Fill(8, 3, 256, 2, 0x00000060u);
    s.Picture(294, field, 106, 104);
    // 295..298: its back and confirm buttons, at rest and held.
    for (int down = 0; down < 2; ++down) {
        Canvas back = Button(100, 40, down != 0, 10);
        Arrow(back, 22.0f, 20.0f, 11.0f, false, kWhite);
        s.Picture(295 + down, back, 12, 88);
        Canvas ok = Button(64, 40, down != 0, 10);
        ok.Line(20.0f, 20.0f, 28.0f, 28.0f, 5.0f, kGood);
        ok.Line(27.0f, 28.0f, 44.0f, 11.0f, 5.0f, kGood);
        s.Picture(297 + down, ok, 406, 88);
    }
}

}  // namespace nvlart
}  // namespace datakit

namespace datakit {

// "ad.png": the advertisement picture the overlay's main menu shows in its lower left panel
// (200 x 146 at (0, 174)) once the advertisement reply has come: an evening sky over hills,
// the gold cup and three stars of the leaderboard on a badge above the screen's Back button
// (which covers x 11..123, y 75..115 of the picture). No lettering, so it fits every language.
Bytes NvlAdvertisementPicture() {
    using namespace nvlart;
    Canvas ad(200, 146, kPageBottom);
    ad.Gradient(0, 0, 200, 146, 0x3A5A8AFFu, 0xE89050FFu);
    ad.Circle(165.0f, 96.0f, 18.0f, 0xF8D070C0u);
    ad.Polygon({0, 104, 40, 84, 82, 100, 128, 80, 170, 98, 200, 88, 200, 146, 0, 146}, 0x3C5A3CFFu);
    ad.Polygon({0, 124, 56, 108, 110, 122, 160, 110, 200, 120, 200, 146, 0, 146}, 0x24382AFFu);
    RoundGradient(ad, 34, 8, 132, 58, 12, 0x1E2E44E8u, 0x0E1622E8u);
    ad.RoundFrame(34, 8, 132, 58, 12, 2, kGold);
    Cup(ad, 66.0f, 37.0f, 0.95f, kGold, kGoldDark);
    for (int i = 0; i < 3; ++i) {
        float x = 100.0f + 20.0f * static_cast<float>(i);
        ad.Star(x, 38.0f, 8.5f, kGoldDark);
        ad.Star(x, 37.5f, 8.0f, kGold);
    }
    return ad.Png();
}

}  // namespace datakit
