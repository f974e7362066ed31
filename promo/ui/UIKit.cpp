/*
 * Draws the widgets of the promo screens and tests them for touches. They reach graphics, sprites
 * and the touch manager through the cVitra singleton. Drawing and touch are separate: paint puts a
 * button or the tab bar on screen, but show is what registers the zones their touch tests ask for.
 * A label owns a copy of its text, and a table row owns its widgets. The helpers at the end turn a
 * rating and a vote count into what a row shows.
 */
#include "promo/ui/UIKit.h"

#include <cstdio>
#include <cstring>

#include "promo/cVitra.h"
#include "promo/gfx/ASpriteVitra.h"
#include "promo/data/VitracStr.h"
#include "promo/gfx/ASpriteFont.h"
#include "promo/gfx/UIImage.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

namespace {
// The result is a new array that the caller must free with delete[]. Callers rule out null first.
wchar_t* CopyWide(wchar_t const* text) {
    int const n = m_wcslen(text);
    wchar_t* copy = new (VITRA_TAG) wchar_t[static_cast<std::size_t>(n) + 1];
    if (n > 0) memcpy(copy, text, static_cast<std::size_t>(n) * sizeof(wchar_t));
    copy[n] = 0;
    return copy;
}
}

UIViewController::~UIViewController() { delete[] m_tabTitle; }

void UIViewController::setTabTitle(wchar_t const* title) {
    if (title == nullptr) return;
    delete[] m_tabTitle;
    m_tabTitle = CopyWide(title);
}

// ---- image views

UIImageView::UIImageView()
    : m_sprite(nullptr), m_frameIndex(0), m_frame{0, 0, 0, 0}, m_module{0, 0, 0, 0}, m_hidden(true),
      m_interaction(false), m_alpha(0), m_image(nullptr), m_transform(0), m_colours(), m_useColours(false) {}

void UIImageView::paint() {
    if (m_hidden) return;
    if (m_sprite != nullptr) {
        m_sprite->PaintFrame(m_frameIndex, static_cast<int>(m_frame.x), static_cast<int>(m_frame.y), 0,
                             static_cast<unsigned int>(m_transform), m_alpha);
        return;
    }
    // Without a sprite the image's texture is drawn. Texture sizes below 1 are refused, as the
    // coordinates are divided by them.
    if (m_image == nullptr || m_image->textureWidth < 1 || m_image->textureHeight < 1) return;
    int const w = m_image->width;
    // The width comes from the image but the height from m_module, so a module height of 0 draws
    // nothing.
    int const h = static_cast<int>(m_module.height);
    if (w < 1 || h < 1) return;
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr || vitra->graphics() == nullptr) return;
    int const mx = static_cast<int>(m_module.x), my = static_cast<int>(m_module.y);
    // Left, top, right and bottom as fractions of the texture: 64 pixels from mx = 0 in a 128-wide
    // texture run from 0 to 0.5. Transform bit 2 swaps top and bottom, which turns the picture
    // upside down.
    fixed uv[4];
    uv[0] = fixed(mx) / m_image->textureWidth;
    uv[2] = fixed(mx + w) / m_image->textureWidth;
    if ((m_transform & 2) != 0) {
        uv[1] = fixed(my + h) / m_image->textureHeight;
        uv[3] = fixed(my) / m_image->textureHeight;
    } else {
        uv[1] = fixed(my) / m_image->textureHeight;
        uv[3] = fixed(my + h) / m_image->textureHeight;
    }
    vitra->graphics()->paintModule(static_cast<short>(m_frame.x), static_cast<short>(m_frame.y), 0,
                                   static_cast<short>(w), static_cast<short>(h), m_image->texture, uv, 0, true,
                                   m_alpha, 0xFFFFFF, m_useColours, &m_colours);
}

// ---- buttons

UIButton::UIButton(int touchId) : m_touchId(touchId), m_enabled(false) {}

bool UIButton::isFrame(int flags) {
    cVitra* vitra = cVitra::s_vitraInstance;
    return vitra != nullptr && vitra->touches() != nullptr && vitra->touches()->isTouchZone(m_touchId, flags);
}

// Unlike an image view, a button draws at full alpha and does not look at m_hidden.
void UIButton::paint() {
    if (m_sprite == nullptr) return;
    cVitra* vitra = cVitra::s_vitraInstance;
    if (isFrame(TouchManager::TOUCH_CURRENT) && m_enabled && vitra != nullptr && !vitra->m_popupShown) {
        m_sprite->setColor(Point3DFloat{0.5f, 0.5f, 0.5f});
    }
    m_sprite->PaintFrame(m_frameIndex, static_cast<int>(m_frame.x), static_cast<int>(m_frame.y), 0,
                         static_cast<unsigned int>(m_transform), 1.0f);
}

// The zone takes the frame as it is now, so after a change of frame show must run again for
// touches to follow.
void UIButton::show() {
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr || vitra->touches() == nullptr) return;
    vitra->touches()->addTouchZone(m_touchId, 0, static_cast<int>(m_frame.x), static_cast<int>(m_frame.y),
                                   static_cast<unsigned int>(m_frame.width), static_cast<unsigned int>(m_frame.height));
}

// ---- labels

UILabel::UILabel()
    : m_hiddenMark(false), m_font(nullptr), m_alignment(0), m_colour(0xFFFFFF), m_highlighted(0),
      m_frame{0, 0, 0, 0}, m_text(nullptr), m_clipEnabled(false), m_clip{0, 0, 0, 0} {}

UILabel::~UILabel() { delete[] m_text; }

void UILabel::setText(wchar_t const* text) {
    if (text == nullptr) return;
    // Copied before the old text is freed, so a label can be given its own text.
    wchar_t* copy = CopyWide(text);
    delete[] m_text;
    m_text = copy;
}

void UILabel::setText(char const* text) {
    if (text == nullptr) return;
    std::size_t const n = strlen(text);
    wchar_t* copy = new (VITRA_TAG) wchar_t[n + 1];
    // The cast through unsigned char keeps bytes above 127 positive: 0xE9 becomes 233. Each byte
    // gives one character, so multi-byte sequences are not joined.
    for (std::size_t i = 0; i < n; ++i) copy[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    copy[n] = 0;
    delete[] m_text;
    m_text = copy;
}

int UILabel::getHeight() const {
    if (m_text == nullptr || m_font == nullptr) return 0;
    return m_font->getHeight(m_text);
}

// The array the font returns becomes the label's own, freed with delete[] by the next setText or
// the destructor.
void UILabel::AlignText() {
    if (m_text == nullptr || m_font == nullptr) return;
    m_text = m_font->AlignText(m_text, m_frame);
}

void UILabel::TrunkText() {
    if (m_text == nullptr || m_font == nullptr) return;
    m_font->TrunkText(m_text, m_frame);
}

void UILabel::paint() {
    if (m_text == nullptr || m_font == nullptr) return;
    int x, y;
    // Alignment 1 hands the font the middle of the frame: {87, 1, 230, 25} gives x = 202 and y =
    // 13, with the half cut off. Other values use the top left corner.
    if (m_alignment == 1) {
        x = static_cast<int>(m_frame.x + m_frame.width / 2);
        y = static_cast<int>(m_frame.y + m_frame.height / 2);
    } else {
        x = static_cast<int>(m_frame.x);
        y = static_cast<int>(m_frame.y);
    }
    m_font->setColor(Point3DFloat{static_cast<float>((m_colour >> 16) & 0xFF) / 255.0f,
                                  static_cast<float>((m_colour >> 8) & 0xFF) / 255.0f,
                                  static_cast<float>(m_colour & 0xFF) / 255.0f});
    if (m_clipEnabled) m_font->setClip(&m_clip);
    m_font->DrawString(m_text, fixed(x), fixed(y), fixed(0), m_alignment, 0, 0, 1, fixed(1), fixed(1));
    // Labels share fonts, so a clip left set would also cut the next label's text.
    m_font->setClip(nullptr);
}

// ---- catalogue rows

UITableView::UITableView()
    : name(nullptr), votes(nullptr), price(nullptr), arrow(nullptr), icon(nullptr), newMark(nullptr), stars{} {}

UITableView::~UITableView() {
    delete name;
    delete votes;
    delete price;
    delete arrow;
    delete icon;
    delete newMark;
    for (UIImageView* star : stars) delete star;
}

// ---- tab bar

void UITabBarController::setViewControllers(UIViewController* a, UIViewController* b, UIViewController* c,
                                            UIViewController* d, UIViewController* e) {
    // Five views are stored, but drawing and touch cover the first four.
    m_views[0] = a;
    m_views[1] = b;
    m_views[2] = c;
    m_views[3] = d;
    m_views[4] = e;
    show();
}

void UITabBarController::paint() {
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr || vitra->hud() == nullptr) return;
    ASpriteVitra* hud = vitra->hud();
    hud->PaintFrame(cVitra::m_TabBG, 0, 431, 0, 0, 1.0f);
    for (int i = 0; i < 4; ++i) {
        UIViewController* view = m_views[i];
        if (view == nullptr) continue;
        if (i == m_selected) {
            hud->PaintFrame(cVitra::m_TabBTN, 80 * i + 45, 456, 0, 0, 1.0f);
            hud->PaintFrame(view->m_tabIconSelected, 80 * i + 40, 450, 0, 0, 1.0f);
        } else {
            hud->PaintFrame(view->m_tabIcon, 80 * i + 40, 450, 0, 0, 1.0f);
        }
        if (vitra->hudFont() != nullptr && view->tabTitle() != nullptr) {
            vitra->hudFont()->setColor(Point3DFloat{1, 1, 1});
            vitra->hudFont()->DrawString(view->tabTitle(), fixed(80 * i + 40), fixed(470), fixed(0), 1, 0, 0, 1,
                                         fixed(1), fixed(1));
        }
    }
}

void UITabBarController::show() {
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr) return;
    if (vitra->touches() != nullptr) {
        // Tab i answers to zone 4 + i, so other widgets must keep off zones 4 to 7. Tab 2 covers x
        // from 160 to 239.
        for (int i = 0; i < 4; ++i) vitra->touches()->addTouchZone(4 + i, 0, 80 * i, 436, 80, 44);
    }
    vitra->clearDrag();
}

void UITabBarController::update() {
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr || vitra->touches() == nullptr) return;
    for (int i = 0; i < 4; ++i) {
        if (!vitra->touches()->isTouchZone(4 + i, TouchManager::TOUCH_PRESS)) continue;
        // The old view is hidden while m_selected still points to it. The zones are then dropped
        // before the bar and the new view add theirs; clearing them later would remove the new
        // ones too.
        if (m_views[m_selected] != nullptr) m_views[m_selected]->hide();
        m_selected = i;
        if (vitra->gamePage() != nullptr) vitra->gamePage()->setActive(false);
        vitra->touches()->clearTouchPoints();
        vitra->touches()->clearTouchZones();
        show();
        if (m_views[i] != nullptr) m_views[i]->show();
        vitra->setCurrentView(nullptr);
        return;
    }
}

// ---- shared row texts

int StarFrame(int i, int rating) {
    // The rating counts half stars. With rating 7, stars 0 to 2 are full (6 <= 7), star 3 is half
    // (8 <= 8) and star 4 is empty (10 > 8).
    if (2 * (i + 1) <= rating) return cVitra::m_ratingStarFull;
    if (2 * (i + 1) <= rating + 1) return cVitra::m_ratingStarHalf;
    return cVitra::m_ratingStarEmpty;
}

// Only a count of exactly 1 takes text 48; 0 takes 47 like the larger counts. The longest number
// is 12 characters with its sign and space, so 16 extra places also hold the ending zero.
void SetVotesText(UILabel* label, int votes) {
    wchar_t const* word = VitracStr::GetNSStringT(votes == 1 ? 48 : 47);
    int const n = m_wcslen(word);
    wchar_t* text = new (VITRA_TAG) wchar_t[static_cast<std::size_t>(n) + 16];
    char number[16];
    snprintf(number, sizeof number, "%d ", votes);
    int at = 0;
    for (char const* c = number; *c != 0; ++c) text[at++] = static_cast<wchar_t>(*c);
    for (int i = 0; i < n; ++i) text[at++] = word[i];
    text[at] = 0;
    label->setText(text);
    delete[] text;
}
