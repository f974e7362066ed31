// The social overlay's picture sprites: "menu" (the widgets' frames) and "flag" (the
// countries), drawn on the kit's canvas and placed on one texture each.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/content/NuveloArtKit.h"

namespace datakit {

NvlSpriteModule NvlAtlas::Add(Canvas const& picture) {
    int w = picture.width(), h = picture.height();
    if (m_x + w + 1 > m_width) {
        m_x = 1;
        m_y += m_rowHeight + 1;
        m_rowHeight = 0;
    }
    Placed p{m_x, m_y, w, h, {}};
    p.rgba.reserve(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.rgba.push_back(picture.At(x, y));
    m_placed.push_back(std::move(p));
    NvlSpriteModule m;
    m.x = m_x;
    m.y = m_y;
    m.width = w;
    m.height = h;
    m_x += w + 1;
    if (h > m_rowHeight) m_rowHeight = h;
    return m;
}

int NvlAtlas::Height() const {
    int used = m_y + m_rowHeight + 1;
    int h = 1;
    while (h < used) h *= 2;
    return h;
}

Bytes NvlAtlas::Gtx() const {
    int height = Height();
    // Transparent white: filtering at a picture's edge fades it rather than darkening it.
    std::vector<uint32_t> texels(static_cast<size_t>(m_width * height), 0xFFFFFF00u);
    for (Placed const& p : m_placed)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                texels[static_cast<size_t>((p.y + y) * m_width + p.x + x)] = p.rgba[static_cast<size_t>(y * p.w + x)];
    // Rows bottom up, as the overlay uploads them (its sprites read row 0 at the top).
    Bytes data;
    data.reserve(texels.size() * 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < m_width; ++x) {
            uint32_t c = texels[static_cast<size_t>(y * m_width + x)];
            data.push_back(static_cast<uint8_t>(c >> 24));
            data.push_back(static_cast<uint8_t>(c >> 16));
            data.push_back(static_cast<uint8_t>(c >> 8));
            data.push_back(static_cast<uint8_t>(c));
        }
    }
    return GtxTexture(0x1908, 0x1401, m_width, height, data);  // GL_RGBA, GL_UNSIGNED_BYTE
}

namespace nvlart {

bool InRound(int i, int j, int w, int h, int r) {
    int cx = i < r ? r : (i >= w - r ? w - r - 1 : i);
    int cy = j < r ? r : (j >= h - r ? h - r - 1 : j);
    int dx = i - cx, dy = j - cy;
    return dx * dx + dy * dy <= r * r;
}

// A rounded shape filled top to bottom from one colour to another.
void RoundGradient(Canvas& c, int x, int y, int w, int h, int r, uint32_t top, uint32_t bottom) {
    for (int j = 0; j < h; ++j) {
        uint32_t colour = Mix(top, bottom, h > 1 ? static_cast<float>(j) / static_cast<float>(h - 1) : 0.0f);
        for (int i = 0; i < w; ++i)
            if (InRound(i, j, w, h, r)) c.Plot(x + i, y + j, colour);
    }
}

// A button face: shadow, gradient, a lighter rim and a gloss on the upper half.
Canvas Button(int w, int h, bool pressed, int radius) {
    Canvas c(w, h, 0xFFFFFF00u);
    RoundGradient(c, 1, 2, w - 2, h - 2, radius, kShade, kShade);
    RoundGradient(c, 0, pressed ? 1 : 0, w - 1, h - 2, radius, pressed ? kPressedTop : kFaceTop,
                  pressed ? kPressedBottom : kFaceBottom);
    c.RoundFrame(0, pressed ? 1 : 0, w - 1, h - 2, radius, 1, pressed ? kPressedEdge : kEdge);
    RoundGradient(c, 3, pressed ? 3 : 2, w - 7, (h - 2) / 2 - 2, radius - 3 > 1 ? radius - 3 : 1, 0xFFFFFF30u,
                  0xFFFFFF08u);
    return c;
}

void Arrow(Canvas& c, float cx, float cy, float size, bool right, uint32_t colour) {
    float d = right ? 1.0f : -1.0f;
    c.Polygon({cx + d * size, cy, cx - d * size * 0.2f, cy - size, cx - d * size * 0.2f, cy - size * 0.45f,
               cx - d * size, cy - size * 0.45f, cx - d * size, cy + size * 0.45f, cx - d * size * 0.2f,
               cy + size * 0.45f, cx - d * size * 0.2f, cy + size},
              colour);
}

// The message box: a panel with a title strip holding an icon left of the title.
Canvas Panel(int w, int h) {
    Canvas c(w, h, 0xFFFFFF00u);
    RoundGradient(c, 2, 3, w - 2, h - 3, 12, 0x00000070u, 0x00000070u);
    RoundGradient(c, 0, 0, w - 2, h - 3, 12, kPanelTop, kPanelBottom);
    RoundGradient(c, 2, 2, w - 6, 34, 10, 0x4A6E9AFFu, 0x2C4466FFu);
    c.Fill(2, 36, w - 6, 2, 0x8FB4DC80u);
    c.RoundFrame(0, 0, w - 2, h - 3, 12, 2, kEdge);
    // The icon: an 'i' in a ring.
    c.Circle(22.0f, 19.0f, 11.0f, kAccent);
    c.Circle(22.0f, 19.0f, 9.0f, 0x2C4466FFu);
    c.Fill(21, 17, 3, 8, kWhite);
    c.Fill(21, 12, 3, 3, kWhite);
    return c;
}

void MenuFrames(SpriteBuilder& s) {
    // 0: the screens' background, one dark tile repeated (a frame holds at most 255 modules);
    // drawn in a colour, the full-screen dim. The trophy carousel stands on it alone.
    Canvas backdrop(32, 32, 0x0E1622FFu);
    int tile = s.Module(backdrop);
    for (int y = 0; y < 320; y += 32)
        for (int x = 0; x < 480; x += 32) s.Place(0, tile, x, y);
    s.SetRect(0, 0, 0, 480, 320);

    // 8..11: Back and Go at the foot of every screen, each face within its rectangle (rows
    // of a page reach down to y 250). Back's label ends at its rectangle's right edge, top
    // aligned: the face reaches 12 pixels further right so the label stays off its border.
    // Most screens give Back no label, so its face is a whole picture on its own: a long
    // arrow low across the button, with the top right free for the label where there is
    // one. The face ends left of x 88, clear of the boxes that pages tick at x 90.
    // Go's label sits centred above its rectangle.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas back = Button(76, 40, pressed != 0, 10);
        float const y = pressed ? 25.0f : 24.0f;
        back.Polygon({10.0f, y, 22.0f, y - 8.0f, 22.0f, y - 2.5f, 64.0f, y - 2.5f, 64.0f, y + 2.5f, 22.0f, y + 2.5f,
                      22.0f, y + 8.0f},
                     kWhite);
        s.Place(8 + pressed, s.Module(back), 11, 249);
        s.SetRect(8 + pressed, 12, 251, 64, 36);
        Canvas go = Button(66, 40, pressed != 0, 10);
        Arrow(go, 33.0f, 16.0f, 9.0f, true, pressed ? kWhite : kAccent);
        s.Place(10 + pressed, s.Module(go), 405, 249);
        s.SetRect(10 + pressed, 406, 251, 64, 36);
    }

    // 20 and 132: the message box, plain and with room for the confirm buttons.
    s.Picture(20, Panel(282, 153), 98, 84);
    s.SetRect(20, 99, 85, 280, 150);
    s.Picture(132, Panel(282, 168), 98, 74);
    s.SetRect(132, 99, 75, 280, 165);

    // 133..136: accept (a tick) and decline (a cross), normal and pressed.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas yes = Button(63, 45, pressed != 0);
        yes.Line(19.0f, 23.0f, 28.0f, 32.0f, 5.0f, 0x6CE06CFFu);
        yes.Line(27.0f, 32.0f, 44.0f, 12.0f, 5.0f, 0x6CE06CFFu);
        s.Picture(133 + pressed, yes, 276, 182);
        Canvas no = Button(63, 45, pressed != 0);
        no.Line(21.0f, 12.0f, 42.0f, 32.0f, 5.0f, 0xF06060FFu);
        no.Line(42.0f, 12.0f, 21.0f, 32.0f, 5.0f, 0xF06060FFu);
        s.Picture(135 + pressed, no, 141, 182);
    }

    // 195: the loading panel; 196..207: the spinner's twelve bars, each a step round. Drawn
    // tinted: the panel dark, the bars in the tint's colour.
    Canvas shade(84, 84, 0xFFFFFF00u);
    RoundGradient(shade, 0, 0, 84, 84, 14, 0x303030FFu, 0x202020FFu);
    s.Picture(195, shade, 198, 118);
    for (int k = 0; k < 12; ++k) {
        Canvas bar(64, 64, 0xFFFFFF00u);
        float a = static_cast<float>(k) * 3.14159265f / 6.0f;
        float dx = std::sin(a), dy = -std::cos(a);
        bar.Line(32.0f + dx * 14.0f, 32.0f + dy * 14.0f, 32.0f + dx * 27.0f, 32.0f + dy * 27.0f, 6.0f, kWhite);
        s.Picture(196 + k, bar, 208, 128);
    }

    // 224: the default avatar; 232..239: waiting for a picture, a dot going round.
    auto avatar = [](bool person) {
        Canvas c(64, 64, 0xFFFFFF00u);
        FramedRound(c, 0, 0, 64, 64, 8, 0x5A6E88FFu, 0x34445AFFu, 1, kEdge);
        if (person) {
            c.Circle(32.0f, 24.0f, 11.0f, 0xC8D4E4FFu);
            RoundGradient(c, 12, 39, 40, 30, 14, 0xC8D4E4FFu, 0xA8B8CCFFu);
            c.Fill(1, 62, 62, 2, 0xFFFFFF00u);
        }
        return c;
    };
    s.Picture(224, avatar(true), 0, 0);
    for (int k = 0; k < 8; ++k) {
        Canvas c = avatar(false);
        for (int d = 0; d < 8; ++d) {
            float a = static_cast<float>(d) * 3.14159265f / 4.0f;
            uint32_t colour = d == k ? kAccent : (d == (k + 7) % 8 ? 0xF0800890u : 0xC8D4E460u);
            c.Circle(32.0f + std::sin(a) * 18.0f, 32.0f - std::cos(a) * 18.0f, d == k ? 5.0f : 4.0f, colour);
        }
        s.Picture(232 + k, c, 0, 0);
    }

    // 300..315: the keyboard, each frame painted at its key's corner.
    for (int pressed = 0; pressed < 2; ++pressed) {
        s.Picture(300 + pressed, Button(44, 36, pressed != 0, 6), 0, 0);
        Canvas bs = Button(68, 36, pressed != 0, 6);  // backspace: 303, pressed 302
        bs.Polygon({18.0f, 17.0f, 27.0f, 9.0f, 50.0f, 9.0f, 50.0f, 25.0f, 27.0f, 25.0f}, kWhite);
        bs.Line(32.0f, 13.0f, 41.0f, 21.0f, 2.5f, kFaceBottom);
        bs.Line(41.0f, 13.0f, 32.0f, 21.0f, 2.5f, kFaceBottom);
        s.Picture(303 - pressed, bs, 0, 0);
        Canvas space = Button(270, 36, pressed != 0, 6);  // 304, pressed 305
        space.Fill(115, 21, 40, 2, 0xFFFFFFC0u);
        space.Fill(115, 16, 2, 6, 0xFFFFFFC0u);
        space.Fill(153, 16, 2, 6, 0xFFFFFFC0u);
        s.Picture(304 + pressed, space, 0, 0);
        Canvas toggle = Button(92, 36, pressed != 0, 6);  // 313, pressed 312; its label is text
        s.Picture(313 - pressed, toggle, 0, 0);
        s.Picture(310 + pressed, Button(68, 36, pressed != 0, 6), 0, 0);  // a plain wide key
        Canvas ok = Button(92, 36, pressed != 0, 6);  // 315, pressed 314
        FramedRound(ok, 0, pressed, 91, 34, 6, pressed ? kAccentPressedTop : kAccentTop,
                    pressed ? kAccentPressedBottom : kAccentBottom, 1, 0xFFD8A0FFu);
        ok.Text(46, 9, "OK", 18, kWhite, true);
        s.Picture(315 - pressed, ok, 0, 0);
    }
    // Shift: 309 lower case, 308 upper case (the arrow filled), 307 pressed in lower case and
    // the key in the symbol layout (dimmed), 306 pressed in upper case.
    auto shift = [](bool pressed, bool filled, uint32_t ink) {
        Canvas c = Button(68, 36, pressed, 6);
        std::vector<float> arrow = {34.0f, 6.0f, 47.0f, 19.0f, 40.0f, 19.0f, 40.0f, 28.0f,
                                    28.0f, 28.0f, 28.0f, 19.0f, 21.0f, 19.0f};
        c.Polygon(arrow, ink);
        if (!filled) c.Polygon({34.0f, 10.0f, 42.0f, 17.5f, 37.5f, 17.5f, 37.5f, 25.5f, 30.5f, 25.5f, 30.5f, 17.5f,
                                26.0f, 17.5f},
                               pressed ? kPressedBottom : kFaceBottom);
        return c;
    };
    s.Picture(306, shift(true, true, kWhite), 0, 0);
    s.Picture(307, shift(true, false, 0xFFFFFFA0u), 0, 0);
    s.Picture(308, shift(false, true, kWhite), 0, 0);
    s.Picture(309, shift(false, false, kWhite), 0, 0);
}

// The Login screen's pages: 14 the title band, 31 the overlay's emblem and name (also drawn
// small on the terms page), 108 the login page's two fields, 15 the registration page's four,
// 25/26 log in, 27/28 register (also create), 29/30 forgotten password, 84/85 send, 95 the
// terms page's scroll track, 96 the terms page, 209..223 continue in each language's
// picture set (enabled, pressed, disabled).
namespace {

// A text field: a dark box with its label's strip on top and the input line below.
Canvas Field(int w, int h) {
    Canvas c(w, h, 0xFFFFFF00u);
    RoundGradient(c, 1, 2, w - 1, h - 2, 9, kShade, kShade);
    FramedRound(c, 0, 0, w - 1, h - 2, 9, kPanelTop, kPanelBottom, 1, kEdge);
    FramedRound(c, 5, h - 27, w - 11, 22, 6, 0x0A121CFFu, 0x16222FFFu, 1, 0x8FB4DC70u);
    return c;
}

// An icon button with the label above it (the label is the menu's text).
Canvas IconButton(bool pressed, int icon) {
    Canvas c = Button(62, 65, pressed, 10);
    uint32_t ink = pressed ? kWhite : 0xDCE8F6FFu;
    if (icon == 0) {   // register: a person and a plus
        c.Circle(25.0f, 22.0f, 8.0f, ink);
        RoundGradient(c, 12, 33, 26, 16, 8, ink, ink);
        c.Fill(41, 30, 12, 4, kAccent);
        c.Fill(45, 26, 4, 12, kAccent);
    } else if (icon == 1) {   // forgotten password: a key
        c.Circle(22.0f, 30.0f, 9.0f, ink);
        c.Circle(22.0f, 30.0f, 4.0f, kFaceBottom);
        c.Fill(29, 28, 22, 5, ink);
        c.Fill(44, 33, 4, 7, ink);
        c.Fill(38, 33, 4, 5, ink);
    } else {   // send: an envelope
        c.Fill(14, 20, 34, 24, ink);
        c.Line(14.0f, 20.0f, 31.0f, 34.0f, 2.5f, kFaceBottom);
        c.Line(48.0f, 20.0f, 31.0f, 34.0f, 2.5f, kFaceBottom);
    }
    return c;
}

}  // namespace

void LoginPageFrames(SpriteBuilder& s) {
    Canvas band(480, 48, 0xFFFFFF00u);
    band.Gradient(0, 0, 480, 44, 0x2C4466FFu, 0x182436FFu);
    band.Fill(0, 44, 480, 2, kAccent);
    band.Fill(0, 46, 480, 2, 0x00000050u);
    s.Picture(14, band, 0, 0);

    // The emblem: two linked nodes in a ring, and the name beside it.
    Canvas logo(190, 40, 0xFFFFFF00u);
    logo.Circle(20.0f, 20.0f, 16.0f, kAccent);
    logo.Circle(20.0f, 20.0f, 13.0f, 0x2C4466FFu);
    logo.Line(14.0f, 15.0f, 26.0f, 25.0f, 2.5f, kWhite);
    logo.Circle(14.0f, 15.0f, 4.5f, kWhite);
    logo.Circle(26.0f, 25.0f, 4.5f, kWhite);
    logo.Text(44, 9, "NUVELO", 22, kWhite);
    s.Picture(31, logo, 12, 4);

    // Login page: the fields of items 259 and 260.
    Canvas field = Field(366, 53);
    int wide = s.Module(field);
    s.Place(108, wide, 58, 92);
    s.Place(108, wide, 58, 149);
    s.SetRect(108, 58, 92, 366, 110);

    // Registration page: the fields of items 513..516.
    int narrow = s.Module(Field(200, 48));
    s.Place(15, narrow, 36, 98);
    s.Place(15, narrow, 243, 98);
    s.Place(15, narrow, 35, 155);
    s.Place(15, narrow, 243, 155);
    s.SetRect(15, 35, 98, 408, 105);

    // Log in: a wide accent button, a door arrow left of the centred label.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas b(163, 63, 0xFFFFFF00u);
        RoundGradient(b, 2, 3, 161, 60, 14, kShade, kShade);
        RoundGradient(b, 0, pressed, 160, 59, 14, pressed ? kAccentPressedTop : kAccentTop,
                      pressed ? kAccentPressedBottom : kAccentBottom);
        b.RoundFrame(0, pressed, 160, 59, 14, 2, 0xFFD8A0FFu);
        RoundGradient(b, 4, 2 + pressed, 152, 26, 11, 0xFFFFFF14u, 0xFFFFFF04u);
        Arrow(b, 26.0f, 30.0f + static_cast<float>(pressed), 12.0f, true, kWhite);
        s.Picture(25 + pressed, b, 174, 250);
    }
    // Register (drawn 65 pixels to the left of its place on the login page) and forgotten
    // password, each under its label.
    for (int pressed = 0; pressed < 2; ++pressed) {
        s.Picture(27 + pressed, IconButton(pressed != 0, 0), 406, 249);
        s.Picture(29 + pressed, IconButton(pressed != 0, 1), 406, 249);
    }
    // Send: Go's place on the forgotten-password page, below its label.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas send = Button(64, 40, pressed != 0, 10);
        send.Fill(17, 9, 30, 20, pressed ? kWhite : 0xDCE8F6FFu);
        send.Line(17.0f, 9.0f, 32.0f, 21.0f, 2.5f, kFaceBottom);
        send.Line(47.0f, 9.0f, 32.0f, 21.0f, 2.5f, kFaceBottom);
        s.Picture(84 + pressed, send, 406, 251);
    }

    // Terms page: the band, the text's panel and its scroll track.
    Canvas terms(480, 244, 0xFFFFFF00u);
    terms.Gradient(0, 0, 480, 44, 0x2C4466FFu, 0x182436FFu);
    terms.Fill(0, 44, 480, 2, kAccent);
    FramedRound(terms, 20, 54, 442, 174, 12, kPanelTop, kPanelBottom, 2, kEdge);
    s.Picture(96, terms, 0, 0);
    Canvas track(8, 150, 0xFFFFFF00u);
    FramedRound(track, 0, 0, 8, 150, 4, 0x4A5E7AFFu, 0x3A4C66FFu, 1, 0x8FB4DCB0u);
    s.Picture(95, track, 0, 0);   // painted at its place on the page

    // Continue, in each language's picture set: EN, DE, FR, SP, IT.
    char const* const kContinue[5] = {"CONTINUE", "WEITER", "CONTINUER", "CONTINUAR", "CONTINUA"};
    for (int set = 0; set < 5; ++set) {
        for (int look = 0; look < 3; ++look) {   // enabled, pressed, disabled
            Canvas b(113, 28, 0xFFFFFF00u);
            bool off = look == 2;
            RoundGradient(b, 0, 0, 113, 28, 8, off ? 0x4A5462FFu : (look == 1 ? kAccentPressedTop : kAccentTop),
                          off ? 0x343C48FFu : (look == 1 ? kAccentPressedBottom : kAccentBottom));
            b.RoundFrame(0, 0, 113, 28, 8, 1, off ? 0x7A8494FFu : 0xFFD8A0FFu);
            b.Text(56, 8, kContinue[set], 13, off ? 0xA0A8B4FFu : kWhite, true);
            s.Picture(209 + 3 * set + look, b, 355, 276);
        }
    }
}

}  // namespace nvlart

NvlArt NvlMenuArt() {
    using namespace nvlart;
    SpriteBuilder s(1024, kNvlMenuFrames);
    MenuFrames(s);
    LoginPageFrames(s);
    AccountMenuFrames(s);
    ProfileFrames(s);
    SocialScreenFrames(s);
    FriendsFrames(s);
    ChatFrames(s);
    return s.Build();
}

}  // namespace datakit
