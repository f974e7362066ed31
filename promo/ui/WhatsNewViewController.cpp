/*
 * Runs the three front pages as one class, with m_type choosing texts, icons and link category.
 * setGame binds a borrowed game and restarts its slideshow; update then steps the slideshow
 * through changeScreen and turns touch releases into leaving, opening a link or opening the game
 * page. The shot views only borrow images, so these have to be dropped when the screenshots are
 * freed. openGameInformation hands the game over to the shared game page and depends on its order:
 * free, load, fill, clear the touch zones, show.
 */
#include "promo/ui/WhatsNewViewController.h"

#include <cstdio>

#include "promo/cVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/data/VitracStr.h"
#include "promo/gfx/ASpriteVitra.h"
#include "promo/gfx/UIImage.h"
#include "promo/ui/CatalogViewController.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

namespace {
// Tab bar titles by page type. The title on the page itself is chosen in setGame by the selected
// tab, whose numbers run in another order: tab 2 gives text 3, the entry of type 0 here.
int const kTitles[3] = {3, 9, 1};
int const kIcons[3][2] = {{cVitra::m_wnTabIcon, cVitra::m_WN_selected},
                          {cVitra::m_bsTabIcon, cVitra::m_BS_selected},
                          {cVitra::m_fyTabIcon, cVitra::m_FY_selected}};
// Each string has 11 characters and with its terminator exactly fills the game page's 12-byte
// m_category; a longer one would be cut there.
char const* const kCategories[3] = {"WN&ctg=INFO", "BS&ctg=INFO", "FY&ctg=INFO"};

UIImageView* Image(ASpriteVitra* sprite, int frame, CGRect rect) {
    UIImageView* view = new (VITRA_TAG) UIImageView();
    // The two shot views pass no sprite and frame -1, so they keep their constructor's values and
    // get a UIImage later from PutShot.
    if (sprite != nullptr || frame >= 0) view->initWithImage(sprite, frame);
    view->setFrame(rect);
    return view;
}
}

// A type outside 0 to 2 becomes 0, so m_type can index the tables unchecked. Sprite and fonts come
// from the cVitra instance, which has to exist before a page is built.
WhatsNewViewController::WhatsNewViewController(int type, int extra)
    : m_game(nullptr), m_slide(0), m_type(type < 0 || type > 2 ? 0 : type), m_slideStart(0), m_lastStep(0),
      m_extra(extra), m_changingView(false) {
    cVitra* vitra = cVitra::s_vitraInstance;
    ASpriteVitra* hud = vitra->hud();
    setTabTitle(VitracStr::GetNSStringT(kTitles[m_type]));
    m_tabIcon = kIcons[m_type][0];
    m_tabIconSelected = kIcons[m_type][1];
    m_back = new (VITRA_TAG) UIButton(1);
    m_back->initWithImage(hud, cVitra::m_backButtonImage);
    m_back->setFrame(CGRect{10, 5, 62, 61});
    m_shotArea = new (VITRA_TAG) UIButton(13);
    // Covers y 56 to 230 and so overlaps the buy button (y 46 to 97) and the video button (y 186
    // to 237). update tests those two first and clears the touch points after a hit.
    m_shotArea->setFrame(CGRect{0, 56, 320, 174});
    m_header = Image(hud, cVitra::m_header, CGRect{0, 6, 320, 43});
    m_buy = new (VITRA_TAG) UIButton(3);
    m_buy->initWithImage(hud, cVitra::m_buyButtonImage);
    m_buy->setFrame(CGRect{211, 46, 103, 51});
    m_buy->setEnabled(true);
    m_line1 = Image(hud, cVitra::m_line, CGRect{0, 240, 320, 2});
    m_line2 = Image(hud, cVitra::m_line, CGRect{0, 268, 320, 2});
    m_rank = Image(hud, cVitra::m_star, CGRect{11, 303, 116, 111});
    m_price = new (VITRA_TAG) UILabel();
    // Placed over the buy button: x is 251, y is 46 + 25.5 - 26 = 45.5 and the width is 51.
    m_price->setFrame(CGRect{211 + 40, 46 + 51 / 2.0f - 26, 103 - 52, 60});
    m_price->setAlignment(1);
    m_price->setFont(vitra->subtitleFont());
    m_price->setText(VitracStr::GetNSStringT(14));
    m_price->setTextColor(0x870000);
    m_video = new (VITRA_TAG) UIButton(2);
    m_video->initWithImage(hud, cVitra::m_videoButtonImage);
    m_video->setFrame(CGRect{211, 186, 103, 51});
    m_video->setEnabled(true);
    m_landscapeBezel = Image(hud, cVitra::m_screenshotBackgroundImage, CGRect{0, 56, 320, 174});
    m_portraitBezel = Image(hud, cVitra::m_screenshotBackgroundImageP, CGRect{0, 56, 320, 174});
    m_landscapeShot = Image(nullptr, -1, CGRect{32, 58, 256, 170});
    m_portraitShot = Image(nullptr, -1, CGRect{32, 58, 130, 170});
    m_name = new (VITRA_TAG) UILabel();
    m_name->setFrame(CGRect{10, 238, 300, 26});
    m_name->setAlignment(1);
    m_name->setFont(vitra->subtitleFont());
    m_name->setTextColor(0xFFFFFF);
    m_title = new (VITRA_TAG) UILabel();
    m_title->setFrame(CGRect{87, 1, 230, 25});
    m_title->setAlignment(1);
    m_title->setFont(vitra->titleFont());
    // Returns at once here, as m_game is still null; the slideshow begins after setGame.
    changeScreen();
}

// Deletes the views made in the constructor. m_game is borrowed and stays alive.
WhatsNewViewController::~WhatsNewViewController() {
    delete m_landscapeBezel;
    delete m_portraitBezel;
    delete m_landscapeShot;
    delete m_portraitShot;
    delete m_title;
    delete m_buy;
    delete m_video;
    delete m_shotArea;
    delete m_price;
    delete m_back;
    delete m_line1;
    delete m_line2;
    delete m_rank;
    delete m_name;
    delete m_header;
}

char const* WhatsNewViewController::category() const { return kCategories[m_type]; }

// Without a game this gives the portrait view, so the result is not null.
UIImageView* WhatsNewViewController::ShotView(int i) const {
    return m_game != nullptr && m_game->IsLandscape(i) ? m_landscapeShot : m_portraitShot;
}

// Needs m_game to be set. Landscape shots keep the fixed 256 x 170 frame, while the portrait frame
// takes the image's own size.
void WhatsNewViewController::PutShot(int i) {
    UIImage* shot = m_game->GetScreenshot(i);
    if (m_game->IsLandscape(i)) {
        m_landscapeShot->setImage(shot);
    } else {
        m_portraitShot->setImage(shot);
        // A missing image gives a 0 x 0 frame.
        int const w = shot != nullptr ? shot->width : 0, h = shot != nullptr ? shot->height : 0;
        m_portraitShot->setFrame(CGRect{32, 58, static_cast<float>(w), static_cast<float>(h)});
    }
}

void WhatsNewViewController::setGame(VitraGame* game) {
    cVitra* vitra = cVitra::s_vitraInstance;
    // A null game leaves the previous game and its slideshow in place; at most the title changes,
    // when the For you list is empty and tab 1 is selected.
    if (game == nullptr) {
        if (vitra->listCount(cVitra::kListForYou) == 0 && vitra->selectedTab() == 1) {
            m_title->setText(VitracStr::GetNSStringT(1));
        }
        return;
    }
    // Has to come first, since ShotView and PutShot read m_game.
    m_game = game;
    m_slide = 0;
    // Starts invisible, so the first shot fades in rather than flashing up.
    ShotView(0)->setAlpha(0);
    PutShot(0);
    m_slideStart = CFAbsoluteTimeGetCurrent();
    if (game->GetPrice() != nullptr) {
        m_price->setFont(vitra->subtitleFont());
        m_price->setText(game->GetPrice());
    } else {
        m_price->setFont(vitra->language() != 0 ? vitra->hudFont() : vitra->subtitleFont());
        m_price->setText(VitracStr::GetNSStringT(14));
    }
    m_price->setTextColor(0x870000);
    int const index = vitra->GetGameIndex();
    // The name comes from the list entry at the current index, not from the argument. An index out
    // of range, or an entry without a name, leaves the old text.
    VitraGame* front = index >= 0 && index < vitra->GetGameCount() ? vitra->GetGameList()[index] : nullptr;
    if (front != nullptr && front->GetName() != nullptr) m_name->setText(front->GetName());
    int const tab = vitra->selectedTab();
    m_title->setText(VitracStr::GetNSStringT(tab == 2 ? 3 : tab == 1 ? 1 : 10));
}

void WhatsNewViewController::changeScreen() {
    if (m_game == nullptr) return;
    // Taken before the slide may advance below, so after a change of orientation the hidden flags
    // follow at the next call.
    bool const landscape = m_game->IsLandscape(m_slide);
    m_portraitBezel->setHidden(landscape);
    m_portraitShot->setHidden(landscape);
    m_landscapeBezel->setHidden(!landscape);
    m_landscapeShot->setHidden(!landscape);
    double const now = CFAbsoluteTimeGetCurrent();
    // Each slide lasts 4 seconds, in the order 0, 1, 2, 0.
    if (now - m_slideStart > 4.0) {
        m_slideStart = now;
        m_slide = (m_slide + 1) % 3;
        PutShot(m_slide);
    }
    float const elapsed = static_cast<float>(CFAbsoluteTimeGetCurrent() - m_slideStart);
    // The ramp goes from 0 to 1 over one second, and after 3 seconds from 1 to 0. Subtracting 3
    // restarts its clock: 3.5 seconds after the start, lineal gets 0.5.
    float const alpha = elapsed <= 3.0f ? lineal(elapsed, 1.0f, 0, 1.0f) : lineal(elapsed - 3.0f, 1.0f, 1.0f, 0);
    ShotView(m_slide)->setAlpha(alpha);
}

void WhatsNewViewController::update() {
    cVitra* vitra = cVitra::s_vitraInstance;
    TouchManager* touches = vitra->touches();
    int const now = static_cast<int>(getCurrTimeMs());
    // Limits the slideshow to one step per 50 ms however often update is called.
    if (now - m_lastStep > 50) {
        m_lastStep = now;
        changeScreen();
    }
    bool const enabled = !vitra->dragging();
    m_back->setEnabled(enabled);
    m_buy->setEnabled(enabled);
    m_video->setEnabled(enabled);
    // The back flag works even while a drag has disabled the button. Returning here keeps the
    // other buttons from acting on a page that is being left.
    if ((m_back->isFrame(TouchManager::TOUCH_RELEASE) && m_back->enabled()) || vitra->backFlag()) {
        vitra->clearBack();
        touches->clearTouchPoints();
        vitra->setState(cVitra::kStateUnloading);
        return;
    }
    if (m_buy->isFrame(TouchManager::TOUCH_RELEASE) && m_buy->enabled()) {
        if (m_game != nullptr) m_game->OpenBuyLink(category());
        touches->clearTouchPoints();
    }
    if (m_video->isFrame(TouchManager::TOUCH_RELEASE) && m_video->enabled()) {
        if (m_game != nullptr) m_game->OpenVideoLink(category());
        touches->clearTouchPoints();
    }
    if (m_shotArea->isFrame(TouchManager::TOUCH_RELEASE) && m_shotArea->enabled()) {
        touches->clearTouchPoints();
        openGameInformation();
    }
}

void WhatsNewViewController::show() {
    m_buy->setAlpha(1.0f);
    m_video->setAlpha(1.0f);
    m_price->m_hiddenMark = false;
    m_line1->setHidden(false);
    m_line2->setHidden(false);
    m_header->setHidden(false);
    // Only type 1 shows the rank star. Bezels and shots are not unhidden here, as changeScreen
    // picks the right pair by orientation.
    m_rank->setHidden(m_type != 1);
    m_buy->show();
    m_video->show();
    m_back->show();
    m_shotArea->show();
    m_buy->setEnabled(true);
    m_video->setEnabled(true);
    m_back->setEnabled(true);
    m_shotArea->setEnabled(true);
}

void WhatsNewViewController::hide() {
    m_buy->setAlpha(0);
    m_video->setAlpha(0);
    m_landscapeBezel->setHidden(true);
    m_portraitBezel->setHidden(true);
    m_landscapeShot->setHidden(true);
    m_portraitShot->setHidden(true);
    m_line1->setHidden(true);
    m_line2->setHidden(true);
    m_header->setHidden(true);
    m_rank->setHidden(true);
    // Comes after the shot views are hidden, since the images they point to are released.
    cVitra::s_vitraInstance->FreeScreenshots();
}

// Clears only the borrowed pointers; PutShot sets them again at the next slide or setGame.
void WhatsNewViewController::forgetShots() {
    m_landscapeShot->setImage(nullptr);
    m_portraitShot->setImage(nullptr);
}

void WhatsNewViewController::loadScreenshots() {
    cVitra* vitra = cVitra::s_vitraInstance;
    // Loads nothing while the catalogue is unloading, when the images would no longer be wanted.
    if (vitra->currentState() != cVitra::kStateUnloading) vitra->LoadScreenshots();
}

void WhatsNewViewController::enableBackButton() {
    if (m_type != 1) return;
    m_back->setEnabled(true);
    m_back->setAlpha(1.0f);
}

void WhatsNewViewController::openGameInformation2() {
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr) return;
    // The cast gives null both for a null view and for a page of another class.
    if (auto* page = dynamic_cast<WhatsNewViewController*>(vitra->currentView())) page->openGameInformation();
}

void WhatsNewViewController::openGameInformation() {
    if (m_game == nullptr) return;
    cVitra* vitra = cVitra::s_vitraInstance;
    VitraGame* game = m_game;
    if (vitra->currentView() != nullptr) vitra->currentView()->hide();
    // hide() on a front page has already freed the shots; this call also covers a current view
    // that is null or does not free them.
    vitra->FreeScreenshots();
    // Must precede page->setGame, which reads screenshot 0 for its image and layout.
    game->LoadScreenshots();
    cGameInformation* page = vitra->gamePage();
    page->setFrom(category());
    page->setGame(game, this, game->m_priceUpdated);
    game->m_priceUpdated = false;
    // The 16 bytes leave 9 characters for code and language together, beside the underscore,
    // ".save" and the terminator; snprintf cuts anything longer.
    char marker[16], path[kVitraPathSize];
    snprintf(marker, sizeof marker, "%s_%s.save", game->GetCode(), cVitra::s_vitraDataLang);
    GetFileName(marker, false, path, sizeof path);
    // An empty path means there is no file name to delete. The result of remove is ignored, so a
    // marker that does not exist is no error.
    if (path[0] != 0) remove(path);
    // Cleared before the states are saved and the icon list is reloaded, so that both run with the
    // new value.
    game->m_new = false;
    vitra->savePricesStates();
    if (vitra->cataloguePage() != nullptr) vitra->cataloguePage()->loadIconList();
    vitra->touches()->clearTouchPoints();
    // Must come before page->show(), which adds touch zone 9; clearing later would remove it and
    // the page could not scroll.
    vitra->touches()->clearTouchZones();
    page->setActive(true);
    page->show();
    vitra->tabBar()->show();
}

void WhatsNewViewController::paint() {
    cVitra* vitra = cVitra::s_vitraInstance;
    // The landscape pair is drawn in the place of the portrait pair when the slide is wide.
    m_landscapeShot->paint();
    // Drawn after its shot, so the bezel lies over the image's edges. The hidden flags decide
    // which pair appears.
    m_landscapeBezel->paint();
    m_portraitShot->paint();
    m_portraitBezel->paint();
    m_line1->paint();
    m_line2->paint();
    m_header->paint();
    m_rank->paint();
    m_buy->paint();
    if (m_game != nullptr) m_price->paint();
    m_video->paint();
    m_back->paint();
    m_name->paint();
    m_title->paint();
    if (m_type == 1 && vitra->hud() != nullptr) {
        // Indexes 0 to 8 select one of nine numerals, drawn close to the star's centre at 11 + 58
        // = 69, 303 + 55.5 = 358.5. Other values draw the star alone.
        int const index = vitra->screenshotsRequested();
        if (index >= 0 && index <= 8) vitra->hud()->PaintFrame(cVitra::m_rankNumerals + index, 67, 357, 0, 0, 1.0f);
    }
}
