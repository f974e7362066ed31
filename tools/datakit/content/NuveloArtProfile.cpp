// The profile screen, the avatar and country pickers and the password form.
#include <string>

#include "tools/datakit/content/NuveloArtKit.h"

namespace datakit {
namespace nvlart {

namespace {

// A label drawn centred in a button face, its height lowered until it fits the width.
void Label(Canvas& c, int cx, int cy, int maxWidth, std::string const& text, uint32_t colour) {
    int height = 15;
    for (; height > 8; --height) {
        Canvas probe(4 * maxWidth, height + 4, 0);
        if (probe.Text(0, 0, text, height, kWhite) <= maxWidth) break;
    }
    c.Text(cx, cy - height / 2, text, height, colour, true);
}

// A chevron pointing left or right in a w x h box.
Canvas Chevron(int w, int h, bool right, bool held) {
    Canvas c(w, h, 0xFFFFFF00u);
    uint32_t colour = held ? kAccent : 0xC8D4E4FFu;
    float x0 = right ? 5.0f : static_cast<float>(w) - 5.0f;
    float x1 = right ? static_cast<float>(w) - 5.0f : 5.0f;
    float mid = static_cast<float>(h) / 2.0f;
    c.Line(x0, 5.0f, x1, mid, 5.0f, colour);
    c.Line(x1, mid, x0, static_cast<float>(h) - 5.0f, 5.0f, colour);
    return c;
}

// A 24 x 24 check box, ticked or empty.
Canvas CheckBox(bool ticked, bool pressed) {
    Canvas c(24, 24, 0xFFFFFF00u);
    FramedRound(c, 0, 0, 24, 24, 5, pressed ? kPressedTop : 0xE8EEF6FFu, pressed ? kPressedBottom : 0xFFFFFFFFu, 2, pressed ? kPressedEdge : kEdge);
    if (ticked) {
        c.Line(5.0f, 12.0f, 10.0f, 18.0f, 3.5f, 0x2F9E44FFu);
        c.Line(10.0f, 18.0f, 19.0f, 6.0f, 3.5f, 0x2F9E44FFu);
    }
    return c;
}

}  // namespace

void ProfileFrames(SpriteBuilder& s) {
    // 2: the page of the account screens: a dark backdrop over the whole screen and a title
    // band. Other screens draw it too: whichever family comes first adds it.
    if (!s.Defined(2)) {
        Canvas strip(16, 320, 0xFFFFFF00u);
        strip.Gradient(0, 0, 16, 320, 0x1C2A3EFFu, 0x0C121CFFu);
        int tile = s.Module(strip);
        for (int x = 0; x < 480; x += 16) s.Place(2, tile, x, 0);
        Canvas band(480, 66, 0xFFFFFF00u);
        band.Gradient(0, 0, 480, 62, 0x2C4466FFu, 0x1A283CFFu);
        band.Fill(0, 62, 480, 2, kAccent);
        band.Fill(0, 64, 480, 2, 0x00000050u);
        s.Place(2, s.Module(band), 0, 0);
        s.SetRect(2, 0, 0, 480, 320);
    }

    // 1: the panel behind a picker's grid, its page dots and the arrows beside it.
    Canvas panel(404, 186, 0xFFFFFF00u);
    RoundGradient(panel, 2, 3, 402, 183, 14, 0x00000060u, 0x00000060u);
    FramedRound(panel, 0, 0, 400, 182, 14, kPanelTop, kPanelBottom, 2, kEdge);
    s.Picture(1, panel, 40, 84);

    // 4..7: the arrows (left, left held, right, right held) at their touch areas.
    s.Picture(4, Chevron(20, 40, false, false), 25, 145);
    s.Picture(5, Chevron(20, 40, false, true), 25, 145);
    s.Picture(6, Chevron(20, 40, true, false), 433, 145);
    s.Picture(7, Chevron(20, 40, true, true), 433, 145);

    // 12, 13: a page dot, and the dot of the current page; drawn at the dot's place.
    Canvas dot(9, 9, 0xFFFFFF00u);
    dot.Circle(4.0f, 4.0f, 3.5f, 0x8FB4DC90u);
    s.Picture(12, dot, 0, 0);
    Canvas current(9, 9, 0xFFFFFF00u);
    current.Circle(4.0f, 4.0f, 4.0f, kAccent);
    s.Picture(13, current, 0, 0);

    // 16, 17: the e-mail flag's box ticked and empty at the item's corner; 18 pressed, drawn
    // 5 pixels up and left of it.
    s.Picture(16, CheckBox(true, false), 2, 4);
    s.Picture(17, CheckBox(false, false), 2, 4);
    s.Picture(18, CheckBox(false, true), 7, 9);

    // 83: a text field, drawn below its label; its text is drawn in the light font over it.
    if (!s.Defined(83)) {
        Canvas field(368, 30, 0xFFFFFF00u);
        FramedRound(field, 0, 0, 368, 30, 7, 0x0E1622FFu, 0x1C2A3EFFu, 1, kEdge);
        field.Fill(8, 2, 352, 1, 0x00000060u);
        s.Picture(83, field, 0, 0);
    }

    // 94: the separator between two rows.
    if (!s.Defined(94)) {
        Canvas line(480, 2, 0xFFFFFF00u);
        line.Fill(12, 0, 456, 1, 0x8FB4DC60u);
        line.Fill(12, 1, 456, 1, 0x00000060u);
        s.Picture(94, line, 0, 0);
    }

    // 99, 100: the password form's confirm button, its label drawn by the form.
    s.Picture(99, Button(113, 38, false, 10), 368, 277);
    s.Picture(100, Button(113, 38, true, 10), 368, 277);

    // 137..141: the edit button of each picture set (English, German, French, Spanish,
    // Italian), 142..146 pressed, drawn 7 pixels up and left with a glow.
    char const* const labels[5] = {"Edit", "Bearbeiten", "Modifier", "Editar", "Modifica"};
    for (int set = 0; set < 5; ++set) {
        Canvas normal = Button(79, 26, false, 7);
        Label(normal, 39, 12, 70, labels[set], kWhite);
        s.Picture(137 + set, normal, 0, 0);
        Canvas pressed(93, 40, 0xFFFFFF00u);
        RoundGradient(pressed, 2, 2, 89, 36, 12, 0xF0800840u, 0xF0800840u);
        Canvas face = Button(79, 26, true, 7);
        Label(face, 39, 13, 70, labels[set], kWhite);
        pressed.Blit(face, 7, 7);
        s.Picture(142 + set, pressed, 0, 0);
    }

    // 277, 278: the badges of avatars that cannot be picked, in the picture's corner: 278 a
    // clock (not ready yet), 277 a cross (refused).
    Canvas clock(22, 22, 0xFFFFFF00u);
    clock.Circle(11.0f, 11.0f, 10.0f, 0x1A283CE0u);
    clock.Circle(11.0f, 11.0f, 8.0f, 0xE8EEF6FFu);
    clock.Line(11.0f, 11.0f, 11.0f, 5.0f, 2.0f, 0x1A283CFFu);
    clock.Line(11.0f, 11.0f, 15.0f, 13.0f, 2.0f, 0x1A283CFFu);
    s.Picture(278, clock, 40, 40);
    Canvas cross(22, 22, 0xFFFFFF00u);
    cross.Circle(11.0f, 11.0f, 10.0f, 0xC03030F0u);
    cross.Line(6.0f, 6.0f, 16.0f, 16.0f, 3.0f, kWhite);
    cross.Line(16.0f, 6.0f, 6.0f, 16.0f, 3.0f, kWhite);
    s.Picture(277, cross, 40, 40);
}

}  // namespace nvlart
}  // namespace datakit
