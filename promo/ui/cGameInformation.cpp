/*
 * Shows one game and scrolls its description and first screenshot as a single column. setGame
 * fills the views and measures the text; that height then fixes the screenshot's place and the
 * scroll limit. show adds the touch zone that update reads to start, follow and end a drag, and a
 * quick release goes on as a fling that slows over one second. Both kinds of movement go through
 * Apply, so text and image stay together. The game and its images are borrowed, and setGame has to
 * run before show.
 */
#include "promo/ui/cGameInformation.h"

#include <cstdio>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/gfx/ASpriteVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/data/VitracStr.h"
#include "promo/gfx/Graphics2D.h"
#include "promo/gfx/UIImage.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

cGameInformation::cGameInformation()
    : m_active(false), m_flingDuration(0), m_flingStart(0), m_speed(0), m_direction(0), m_drag(false),
      m_from(nullptr), m_game(nullptr), m_category{}, m_descriptionHeight(0), m_rest(kRest), m_lastY(0) {
    cVitra* vitra = cVitra::s_vitraInstance;
    ASpriteVitra* hud = vitra->hud();
    m_header = new (VITRA_TAG) UIImageView();
    m_header->initWithImage(hud, cVitra::m_header);
    m_header->setFrame(CGRect{0, 6, 320, 43});
    m_header->setHidden(false);
    m_back = new (VITRA_TAG) UIButton(1);
    m_back->initWithImage(hud, cVitra::m_backButtonImage);
    m_back->setFrame(CGRect{10, 5, 62, 61});
    m_pageTitle = new (VITRA_TAG) UILabel();
    m_pageTitle->setFrame(CGRect{87, 1, 230, 25});
    m_pageTitle->setAlignment(1);
    m_pageTitle->setFont(vitra->titleFont());
    m_pageTitle->setText(VitracStr::GetNSStringT(16));
    m_icon = new (VITRA_TAG) UIImageView();
    m_icon->setFrame(CGRect{10, 70, 63, 63});
    m_icon->setAlpha(1.0f);
    m_title = new (VITRA_TAG) UILabel();
    m_title->setFrame(CGRect{90, 72, 150, 48});
    m_title->setFont(vitra->subtitleFont());
    m_title->setTextColor(0);
    m_description = new (VITRA_TAG) UILabel();
    m_description->setFrame(CGRect{7, 175, 310, 250});
    m_description->setFont(vitra->infoFont());
    m_description->setTextColor(0);
    m_reflection = new (VITRA_TAG) UIImageView();
    m_reflection->setFrame(CGRect{10, 122, 63, 31});
    // Takes the lower half of the 63-pixel icon. It has to follow setFrame, which would reset the
    // module to start at 0, 0.
    m_reflection->setModule(CGRect{0, 31, 63, 31});
    m_reflection->setTransform(2);
    // The first two corners start at 0.4 opacity and the last two at 0, so the reflection fades
    // out across its height.
    VertexColorFloat fade = {{{1, 1, 1, 0.4f}, {1, 1, 1, 0.4f}, {1, 1, 1, 0}, {1, 1, 1, 0}}};
    m_reflection->setColorArray(fade);
    m_reflection->setAlpha(1.0f);
    m_reflection->setHidden(false);
    for (int i = 0; i < 5; ++i) {
        m_stars[i] = new (VITRA_TAG) UIImageView();
        m_stars[i]->initWithImage(hud, cVitra::m_ratingStarFull);
        // The stars stand 18 apart, at x 92, 110, 128, 146 and 164.
        m_stars[i]->setFrame(CGRect{static_cast<float>(92 + 18 * i), 90, 15, 14});
    }
    m_votes = new (VITRA_TAG) UILabel();
    m_votes->setFrame(CGRect{190, 95, 100, 20});
    m_votes->setTextColor(0x870000);
    m_votes->setHighlightedTextColor(0xFFFFE5);
    m_votes->setFont(vitra->infoFont());
    m_buy = new (VITRA_TAG) UIButton(3);
    m_buy->initWithImage(hud, cVitra::m_buyButtonImage);
    m_buy->setFrame(CGRect{198, 107, 103, 51});
    m_video = new (VITRA_TAG) UIButton(2);
    m_video->initWithImage(hud, cVitra::m_videoButtonImage);
    m_video->setFrame(CGRect{85, 107, 103, 51});
    m_price = new (VITRA_TAG) UILabel();
    // Lies over the buy button: x 241, y 107 + 25.5 - 26 = 106.5, width 52.
    m_price->setFrame(CGRect{198 + 43, 107 + 51 / 2.0f - 26, 103 - 51, 60});
    m_price->setAlignment(1);
    m_price->setFont(vitra->subtitleFont());
    m_price->setTextColor(0x870000);
    m_price->setText(VitracStr::GetNSStringT(14));
    // Gets no frame yet, as its size and place depend on the game given to setGame.
    m_screenshot = new (VITRA_TAG) UIImageView();
}

// Deletes the page's own views; m_game and m_from belong to others and are left alone.
cGameInformation::~cGameInformation() {
    delete m_header;
    delete m_title;
    delete m_description;
    delete m_buy;
    delete m_video;
    delete m_back;
    delete m_icon;
    delete m_screenshot;
    delete m_reflection;
    delete m_price;
    delete m_pageTitle;
    for (UIImageView* star : m_stars) delete star;
    delete m_votes;
}

void cGameInformation::setFrom(char const* category) {
    // Copies the text, so the caller's string need not outlive the call. At most 11 characters are
    // kept, and null becomes an empty category.
    snprintf(m_category, sizeof m_category, "%s", category != nullptr ? category : "");
}

void cGameInformation::setGame(VitraGame* game, UIViewController* from, bool) {
    cVitra* vitra = cVitra::s_vitraInstance;
    m_from = from;
    m_game = game;
    // With a null game the views keep their old contents, but the buy and video links do nothing,
    // because update checks m_game.
    if (game == nullptr) return;
    // Decides once for the whole page whether title, rating, votes, price, text and icon come from
    // the demo or the full game.
    bool const demo = vitra->catalogueShowsDemos();
    for (UIImageView* star : m_stars) star->setHidden(game->m_noRating);
    m_votes->m_hiddenMark = game->m_noRating;
    int const rating = demo ? game->m_demoRating : game->m_rating;
    for (int i = 0; i < 5; ++i) m_stars[i]->setFrameIndex(StarFrame(i, rating));
    m_title->setText(demo ? game->GetDemoTitle() : game->GetName());
    m_title->setFrame(CGRect{90, 72, 150, 48});
    m_title->AlignText();
    // Counted from 72 rather than from the current y, so repeated calls do not drift. A taller
    // title starts higher: a height of 30 gives y 42.
    m_title->setY(static_cast<float>(72 - m_title->getHeight()));
    SetVotesText(m_votes, demo ? game->m_demoVotes : game->m_votes);
    char const* price = demo ? game->GetDemoPrice() : game->GetPrice();
    if (price != nullptr) {
        m_price->setFont(vitra->subtitleFont());
        m_price->setText(price);
    } else {
        // The replacement text may need another font than a price does, so the font is set again
        // in both branches; the label is reused from game to game.
        m_price->setFont(vitra->language() != 0 ? vitra->hudFont() : vitra->subtitleFont());
        m_price->setText(VitracStr::GetNSStringT(14));
    }
    m_price->setTextColor(0x870000);
    m_description->setText(demo ? game->GetDemoDescription() : game->GetDescription());
    m_description->setFrame(CGRect{10, demo ? 160.0f : 175.0f, 300, 250});
    m_rest = kRest;
    m_description->AlignText();
    // Read after text, frame and AlignText are in place, since the screenshot's position and
    // lowerBound are built on this height.
    m_descriptionHeight = m_description->getHeight();
    m_description->enableClip(CGRect{12, 160, 310, 270});
    UIImage* icon = demo ? game->GetDemoIcon() : game->GetIcon();
    m_icon->setImage(icon);
    m_icon->setFrame(CGRect{10, 70, 63, 63});
    m_icon->setHidden(false);
    m_reflection->setImage(icon);
    UIImage* shot = game->GetScreenshot(0);
    int const w = shot != nullptr ? shot->width : 0, h = shot != nullptr ? shot->height : 0;
    m_screenshot->setImage(shot);
    // Centred on the 320-wide page, 25 below the text: a 130-wide shot gets x 95, and a text of
    // height 200 at y 175 puts it at y 400. Apply uses the same 25.
    m_screenshot->setFrame(CGRect{static_cast<float>(160 - w / 2),
                                  m_description->frame().y + static_cast<float>(m_descriptionHeight + 25),
                                  static_cast<float>(w), static_cast<float>(h)});
    // Ends any scrolling left from the previous game, which would otherwise move the new text.
    m_flingDuration = 0;
    m_drag = false;
}

void cGameInformation::show() {
    m_back->show();
    m_buy->show();
    m_video->show();
    m_back->setEnabled(true);
    m_buy->setEnabled(true);
    m_video->setEnabled(true);
    m_screenshot->setHidden(false);
    m_screenshot->setAlpha(1.0f);
    cVitra* vitra = cVitra::s_vitraInstance;
    CGRect const& d = m_description->frame();
    // The zone takes x and width from the description but the full height of the screen, so a drag
    // that leaves the text area is still followed. update checks where the press began.
    vitra->touches()->addTouchZone(9, 0, static_cast<int>(d.x), 0, static_cast<unsigned int>(d.width), 480);
}

// The smallest y the description may scroll to. There the screenshot rests at m_rest + k + 25
// whatever the text's length: 170 for a narrow or missing shot, 250 for a wide one. With height
// 400 and a narrow shot the result is 175 - 30 - 400 = -255.
int cGameInformation::lowerBound() const {
    int const k = m_screenshot->frame().width < 200 ? -30 : 50;
    return m_rest + k - m_descriptionHeight;
}

// Moves both parts of the column. setY leaves the screenshot's module and x untouched.
void cGameInformation::Apply(int y) {
    m_description->setY(static_cast<float>(y));
    m_screenshot->setY(static_cast<float>(m_descriptionHeight + y + 25));
}

void cGameInformation::update() {
    cVitra* vitra = cVitra::s_vitraInstance;
    TouchManager* touches = vitra->touches();
    int y = static_cast<int>(m_description->frame().y);
    int const now = static_cast<int>(getCurrTimeMs());
    if (m_flingDuration != 0) {
        // Unsigned, so a clock that stepped back gives a huge value and ends the fling.
        unsigned int const elapsed = static_cast<unsigned int>(now - m_flingStart);
        if (elapsed > static_cast<unsigned int>(m_flingDuration)) {
            m_flingDuration = 0;
        } else {
            // A quarter of the drag speed is the first step, falling linearly to zero. Speed 80
            // gives 20 pixels per update at the start and 20 - 20 * 500 / 1000 = 10 halfway.
            int const v = m_speed * 25 / 100;
            int const step = (v - static_cast<int>(static_cast<unsigned int>(v) * elapsed /
                                                   static_cast<unsigned int>(m_flingDuration))) *
                             m_direction;
            y += step;
            // Direction 1 moves the text down towards m_rest, -1 moves it up towards lowerBound,
            // so each needs one limit.
            if (m_direction > 0 && y > m_rest) y = m_rest;
            if (m_direction < 0 && y < lowerBound()) y = lowerBound();
            Apply(y);
        }
    }
    // Requires m_drag, so a release that began above the text starts no fling.
    if (touches->isTouchZone(9, TouchManager::TOUCH_RELEASE) && m_drag) {
        m_drag = false;
        // m_drag is already false, which enables the buttons again in this same call; the points
        // are cleared before their release tests below.
        touches->clearTouchPoints();
        if (m_speed > 2) {
            m_flingStart = now;
            m_flingDuration = 1000;
        }
    } else if (touches->isTouchZone(9, TouchManager::TOUCH_PREVIOUS) && m_drag) {
        int const cy = touches->getTouchPoint(0)->y;
        if (cy > m_lastY) {
            // The speed is the distance since the last sample, capped at 100. An unmoved finger
            // keeps the earlier speed and direction. The cap applies to the fling only; the drag
            // itself follows the full distance.
            m_speed = cy - m_lastY < 100 ? cy - m_lastY : 100;
            m_direction = 1;
        } else if (cy < m_lastY) {
            m_speed = m_lastY - cy < 100 ? m_lastY - cy : 100;
            m_direction = -1;
        }
        int const d = cy - m_lastY;
        m_lastY = cy;
        y = static_cast<int>(m_description->frame().y);
        if (d > 0) {
            y += d;
            if (y > m_rest) y = m_rest;
            Apply(y);
        } else if (d < 0) {
            y += d;
            if (y < lowerBound()) y = lowerBound();
            Apply(y);
        }
    } else if (touches->isTouchZone(9, TouchManager::TOUCH_PRESS)) {
        TouchPoint* point = touches->getTouchPoint(0);
        // Only presses below y 174 start a drag, which leaves the buttons at y 107 to 158 out of
        // it. Zeroing the duration lets a touch stop a running fling.
        if (point->pressY > 174 && !m_drag) {
            m_drag = true;
            m_lastY = point->y;
            m_flingDuration = 0;
            m_speed = 0;
            m_direction = 0;
        } else if (point->pressY <= 174) {
            m_drag = false;
        }
    }
    bool const enabled = !m_drag;
    m_back->setEnabled(enabled);
    m_buy->setEnabled(enabled);
    m_video->setEnabled(enabled);
    // The back flag also works during a drag, unlike the button.
    if ((m_back->isFrame(TouchManager::TOUCH_RELEASE) && enabled) || vitra->backFlag()) {
        vitra->clearBack();
        hide();
        m_active = false;
        touches->clearTouchPoints();
        // Cleared before the tab bar and the page are shown, so that zones they add are kept. The
        // selected page may be null and is then just not shown.
        touches->clearTouchZones();
        UIViewController* page = vitra->tabBar()->selectedViewController();
        vitra->setCurrentView(page);
        vitra->tabBar()->show();
        if (page != nullptr) page->show();
        return;
    }
    if (m_buy->isFrame(TouchManager::TOUCH_RELEASE) && enabled && m_game != nullptr) {
        // Cleared before the link is opened, so the same release is not taken for a second tap.
        touches->clearTouchPoints();
        m_game->OpenBuyLink(m_category);
    }
    if (m_video->isFrame(TouchManager::TOUCH_RELEASE) && enabled && m_game != nullptr) {
        touches->clearTouchPoints();
        m_game->OpenVideoLink(m_category);
    }
}

void cGameInformation::paint() {
    cVitra* vitra = cVitra::s_vitraInstance;
    m_header->paint();
    m_header->paint();
    m_back->paint();
    m_pageTitle->paint();
    for (UIImageView* star : m_stars) star->paint();
    if (!m_votes->m_hiddenMark) m_votes->paint();
    m_icon->paint();
    m_reflection->paint();
    m_title->paint();
    m_buy->paint();
    m_price->paint();
    m_video->paint();
    // Sends out what is queued before the scissor is switched on; otherwise the header, icon and
    // buttons could be clipped with the text.
    vitra->graphics()->Flush();
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts y from the bottom, so a height of 305 leaves everything below 480 - 305 = 175
    // from the top, the value of kRest. Scrolled text and image cannot cover the icon and buttons.
    glScissor(0, 0, 320, 305);
    m_description->paint();
    vitra->graphics()->Flush();
    m_screenshot->paint();
    // The queued screenshot has to be drawn while the scissor is still on, or it would escape the
    // clipping.
    vitra->graphics()->Flush();
    glDisable(GL_SCISSOR_TEST);
    // Puts the full-screen rectangle back for later code that enables the scissor.
    glScissor(0, 0, 320, 480);
}
