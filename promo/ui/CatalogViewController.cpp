/*
 * Builds, scrolls and draws the two tables of the catalogue, one of games and one of those with a
 * demo. setGameList makes the rows from a list borrowed from cVitra, and each row then carries its
 * own screen position, so scrolling means moving its widgets. update turns touches into a tap, a
 * drag or a fling and passes a tap to pushGameInfo, which opens the game page. show has to run
 * before touches arrive, as it registers the zones that update tests.
 */
#include "promo/ui/CatalogViewController.h"

#include <cstdio>
#include <cstring>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/gfx/ASpriteVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/data/VitracStr.h"
#include "promo/gfx/Graphics2D.h"
#include "promo/ui/cGameInformation.h"
#include "promo/util/TouchManager.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

// Lays out the fixed part of the page, which stays put while the rows scroll. The row arrays start
// out null, so the destructor can run before setGameList has built anything.
CatalogViewController::CatalogViewController()
    : m_fullTable(true), m_rememberedTable(true), m_list(nullptr), m_count(0), m_demoCount(0), m_tracking(false),
      m_pressedRow(-1), m_flingDuration(0), m_flingStart(0), m_speed(0), m_direction(0), m_rows{}, m_demoRows{},
      m_lastY(0) {
    cVitra* vitra = cVitra::s_vitraInstance;
    ASpriteVitra* hud = vitra->hud();
    setTabTitle(VitracStr::GetNSStringT(2));
    m_tabIcon = cVitra::m_catalogTabIcon;
    m_tabIconSelected = cVitra::m_CAT_selected;
    m_title = new (VITRA_TAG) UILabel();
    m_title->setFrame(CGRect{87, 1, 230, 25});
    m_title->setAlignment(1);
    m_title->setFont(vitra->titleFont());
    m_title->setText(VitracStr::GetNSStringT(2));
    m_header = new (VITRA_TAG) UIImageView();
    m_header->initWithImage(hud, cVitra::m_header);
    m_header->setFrame(CGRect{0, 6, 320, 43});
    m_header->setHidden(false);
    m_backButton = new (VITRA_TAG) UIButton(1);
    m_backButton->initWithImage(hud, cVitra::m_backButtonImage);
    m_backButton->setFrame(CGRect{10, 5, 62, 61});
    m_backButton->setEnabled(true);
    m_separator = new (VITRA_TAG) UIImageView();
    m_separator->initWithImage(hud, cVitra::m_line);
    m_separator->setFrame(CGRect{0, 78, 320, 2});
    m_separator->setHidden(false);
    m_segment = new (VITRA_TAG) UIButton(10);
    m_segment->initWithImage(hud, cVitra::m_selectionImage);
    m_segment->setFrame(CGRect{76, 41, 204, 33});
    m_segment->setHidden(false);
    m_fullLabel = new (VITRA_TAG) UILabel();
    m_fullLabel->setFrame(CGRect{92, 45, 80, 20});
    m_fullLabel->setAlignment(1);
    m_fullLabel->setFont(vitra->subtitleFont());
    m_fullLabel->setText(VitracStr::GetNSStringT(49));
    m_fullLabel->setTextColor(0xFFFFFF);
    m_demoLabel = new (VITRA_TAG) UILabel();
    m_demoLabel->setFrame(CGRect{186, 45, 80, 20});
    m_demoLabel->setAlignment(1);
    m_demoLabel->setFont(vitra->subtitleFont());
    m_demoLabel->setText(VitracStr::GetNSStringT(50));
    m_demoLabel->setTextColor(0x870000);
}

CatalogViewController::~CatalogViewController() {
    cleanTable();
    delete m_title;
    delete m_header;
    delete m_backButton;
    delete m_separator;
    delete m_segment;
    delete m_fullLabel;
    delete m_demoLabel;
}

// The list stays with cVitra and is not freed here. show and pushGameInfo look row numbers up in
// it again, so rows and list must come from the same loading.
void CatalogViewController::loadIconList() {
    cVitra* vitra = cVitra::s_vitraInstance;
    m_list = vitra->list(cVitra::kListCatalogue);
    m_count = vitra->listCount(cVitra::kListCatalogue);
}

int CatalogViewController::numberOfRowsInSection() const { return m_fullTable ? m_count : m_demoCount; }

// Null for a number outside the slots and for a slot whose list entry was null, so callers test
// the result.
UITableView* CatalogViewController::row(int i) const {
    if (i < 0 || i >= kRowSlots) return nullptr;
    return m_fullTable ? m_rows[i] : m_demoRows[i];
}

// Makes one complete row at its unscrolled place, 70 pixels below the one before: row 2 has base
// 140 and its icon at y = 225. For a demo row, r counts demos and not list entries, so the places
// and the printed numbers close up over games without a demo.
void CatalogViewController::BuildRow(UITableView** slot, VitraGame* game, int r, bool demo) {
    cVitra* vitra = cVitra::s_vitraInstance;
    ASpriteVitra* hud = vitra->hud();
    float const base = static_cast<float>(70 * r);
    UITableView* row = new (VITRA_TAG) UITableView();
    row->icon = new (VITRA_TAG) UIImageView();
    row->icon->setFrame(CGRect{5, base + 85, 63, 63});
    row->icon->setImage(demo ? game->GetDemoIcon() : game->GetIcon());
    row->icon->setAlpha(1.0f);
    row->icon->setHidden(false);
    row->arrow = new (VITRA_TAG) UIImageView();
    row->arrow->initWithImage(hud, cVitra::m_arrowUpImage);
    row->arrow->setFrame(CGRect{296, base + 104, 63, 63});
    row->arrow->setAlpha(1.0f);
    row->arrow->setHidden(false);
    row->newMark = new (VITRA_TAG) UIImageView();
    row->newMark->initWithImage(hud, cVitra::m_newIcon);
    row->newMark->setFrame(CGRect{42, base + 85, 43, 23});
    row->newMark->setAlpha(1.0f);
    row->newMark->setHidden(demo || !game->m_new);
    int const rating = demo ? game->m_demoRating : game->m_rating;
    for (int j = 0; j < 5; ++j) {
        row->stars[j] = new (VITRA_TAG) UIImageView();
        row->stars[j]->initWithImage(hud, StarFrame(j, rating));
        row->stars[j]->setFrame(CGRect{static_cast<float>(73 + 18 * j), base + 124, 15, 14});
        row->stars[j]->setAlpha(1.0f);
        row->stars[j]->setHidden(game->m_noRating);
    }
    // The name: "<r + 1>. " and the name, cut to the label's width.
    wchar_t const* name = demo ? game->GetDemoTitle() : game->GetName();
    int const n = m_wcslen(name);
    // snprintf cuts the number to at most 15 characters, so 16 extra places also hold the ending
    // zero.
    wchar_t* text = new (VITRA_TAG) wchar_t[static_cast<std::size_t>(n) + 16];
    char number[16];
    snprintf(number, sizeof number, "%d. ", r + 1);
    int at = 0;
    for (char const* c = number; *c != 0; ++c) text[at++] = static_cast<wchar_t>(*c);
    for (int i = 0; i < n; ++i) text[at++] = name[i];
    text[at] = 0;
    // Frame, font and text come before TrunkText, which hands the frame to the font and does
    // nothing without one. The label keeps its own copy, so the array can go afterwards.
    row->name = new (VITRA_TAG) UILabel();
    row->name->setFrame(CGRect{73, base + 108, 170, 20});
    row->name->setFont(vitra->subtitleFont());
    row->name->setTextColor(0x870000);
    row->name->setText(text);
    row->name->TrunkText();
    delete[] text;
    row->votes = new (VITRA_TAG) UILabel();
    row->votes->setFrame(CGRect{170, base + 129, 100, 20});
    row->votes->setFont(vitra->infoFont());
    row->votes->setTextColor(0x870000);
    SetVotesText(row->votes, demo ? game->m_demoVotes : game->m_votes);
    row->price = new (VITRA_TAG) UILabel();
    row->price->setTextColor(0x870000);
    int const language = vitra->language();
    // A demo shows text 50 in place of a price, and a known price is shown as it is. Otherwise
    // text 14 stands in, and the language decides the font, the frame height and, for 3 and 5, a
    // start 10 pixels further left.
    if (demo) {
        row->price->setFrame(CGRect{257, base + 108, 50, 20});
        row->price->setFont(language != 0 ? vitra->hudFont() : vitra->subtitleFont());
        row->price->setText(VitracStr::GetNSStringT(50));
    } else if (game->GetPrice() != nullptr) {
        row->price->setFrame(CGRect{245, base + 110, 50, 20});
        row->price->setFont(vitra->subtitleFont());
        row->price->setText(game->GetPrice());
    } else if (language == 0) {
        row->price->setFrame(CGRect{245, base + 110, 50, 20});
        row->price->setFont(vitra->subtitleFont());
        row->price->setText(VitracStr::GetNSStringT(14));
    } else {
        float const x = language == 3 || language == 5 ? 235.0f : 245.0f;
        row->price->setFrame(CGRect{x, base + 110, 50, 10});
        row->price->setFont(vitra->hudFont());
        row->price->setText(VitracStr::GetNSStringT(14));
    }
    *slot = row;
}

// Builds both tables. The slots are overwritten, not deleted, so cleanTable must have released any
// earlier rows first. A full row keeps the index of its list entry, with a gap for a null one,
// while demo rows are packed: demos at entries 0 and 2 become demo rows 0 and 1.
void CatalogViewController::setGameList() {
    loadIconList();
    m_demoCount = 0;
    for (int i = 0; i < m_count; ++i) {
        if (m_list[i] != nullptr && m_list[i]->hasDemoAndFiles()) ++m_demoCount;
    }
    for (int i = 0; i < kRowSlots; ++i) m_rows[i] = m_demoRows[i] = nullptr;
    int demoRow = 0;
    for (int i = 0; i < m_count && i < kRowSlots; ++i) {
        if (m_list[i] == nullptr) continue;
        BuildRow(&m_rows[i], m_list[i], i, false);
        if (m_list[i]->hasDemoAndFiles()) {
            BuildRow(&m_demoRows[demoRow], m_list[i], demoRow, true);
            ++demoRow;
        }
    }
}

// The slots are nulled after deleting, so a second call, or the destructor, finds nothing left to
// free.
void CatalogViewController::cleanTable() {
    for (int i = 0; i < kRowSlots; ++i) {
        delete m_rows[i];
        delete m_demoRows[i];
        m_rows[i] = m_demoRows[i] = nullptr;
    }
}

// Row positions are not touched, so each table comes back where it was scrolled to. The pressed
// row is dropped because its number may mean another game in the other table.
void CatalogViewController::changeTable() {
    m_pressedRow = -1;
    m_fullTable = !m_fullTable;
    m_segment->setTransform(m_fullTable ? 0 : 1);
    m_fullLabel->setTextColor(m_fullTable ? 0xFFFFFF : 0x870000);
    m_demoLabel->setTextColor(m_fullTable ? 0x870000 : 0xFFFFFF);
}

// The flag is saved before changeTable flips it, so that show can bring the demo table back.
void CatalogViewController::hide() {
    m_rememberedTable = m_fullTable;
    if (!m_fullTable) changeTable();
}

void CatalogViewController::show() {
    if (m_fullTable != m_rememberedTable) changeTable();
    m_backButton->show();
    m_segment->show();
    // pushGameInfo clears m_new after the rows were built, so the marks are read again here. Demo
    // rows keep theirs hidden and need no refresh.
    if (m_fullTable) {
        for (int i = 0; i < m_count && i < kRowSlots; ++i) {
            if (m_rows[i] != nullptr && m_list[i] != nullptr) m_rows[i]->newMark->setHidden(!m_list[i]->m_new);
        }
    }
    cVitra::s_vitraInstance->touches()->addTouchZone(11, 0, 0, 0, 320, 480);
}

// Moves the widgets of the current table by dy pixels, cut so that the list stops at its ends.
// Five rows or fewer fit on the page and do not move.
void CatalogViewController::updateTanlblePosY(int dy) {
    int const n = numberOfRowsInSection();
    if (n <= 5 || row(0) == nullptr || row(n - 1) == nullptr) return;
    // The first icon stops at y = 85: from 60, a dy of 40 would reach 100, so it becomes 25.
    if (dy > 0 && row(0)->icon->frame().y + static_cast<float>(dy) >= 85) {
        dy = static_cast<int>(85 - row(0)->icon->frame().y);
    }
    // The last icon stops at y = 363: from 380, a dy of -30 would reach 350, so it becomes -17.
    if (dy < 0 && row(n - 1)->icon->frame().y + static_cast<float>(dy) <= 363) {
        dy = static_cast<int>(363 - row(n - 1)->icon->frame().y);
    }
    float const d = static_cast<float>(dy);
    for (int i = 0; i < n; ++i) {
        UITableView* r = row(i);
        if (r == nullptr) continue;
        r->icon->moveBy(d);
        r->arrow->moveBy(d);
        for (UIImageView* star : r->stars) star->moveBy(d);
        r->name->moveBy(d);
        r->votes->moveBy(d);
        r->price->moveBy(d);
        r->newMark->moveBy(d);
    }
}

void CatalogViewController::update() {
    cVitra* vitra = cVitra::s_vitraInstance;
    TouchManager* touches = vitra->touches();
    vitra->setSelectedTab(3);
    int const now = static_cast<int>(getCurrTimeMs());
    if (m_flingDuration != 0) {
        unsigned int const elapsed = static_cast<unsigned int>(now - m_flingStart);
        if (elapsed > static_cast<unsigned int>(m_flingDuration)) {
            m_flingDuration = 0;
        } else {
            // The fling starts at a quarter of the last drag speed and falls in a straight line to
            // 0. A speed of 100 gives v = 25, and after 1000 of 2000 ms the step is 25 - 12 = 13
            // pixels.
            int const v = m_speed * 25 / 100;
            updateTanlblePosY((v - static_cast<int>(static_cast<unsigned int>(v) * elapsed /
                                                    static_cast<unsigned int>(m_flingDuration))) *
                              m_direction);
        }
    }
    if (m_segment->isFrame(TouchManager::TOUCH_PRESS)) {
        changeTable();
        touches->clearTouchPoints();
    }
    // A release with a pressed row is a tap. Without one it ends a scroll, and only a last speed
    // above 2 starts a fling.
    if (touches->isTouchZone(11, TouchManager::TOUCH_RELEASE) && m_tracking) {
        m_tracking = false;
        if (m_pressedRow < 0) {
            touches->clearTouchPoints();
            if (m_speed > 2) {
                m_flingStart = now;
                m_flingDuration = 2000;
            }
        } else {
            pushGameInfo(m_pressedRow);
            // The game page has taken over the screen and its touch zones, so the back button code
            // below is left out.
            return;
        }
    } else if (touches->isTouchZone(11, TouchManager::TOUCH_PREVIOUS) && m_tracking) {
        // Dropping the row turns the touch into a scroll, so the later release opens no page.
        m_pressedRow = -1;
        int const cy = touches->getTouchPoint(0)->y;
        // The speed is capped at 100, but the list still follows the finger by the full distance.
        // Without movement the earlier speed and direction stay for the fling.
        if (cy > m_lastY) {
            m_speed = cy - m_lastY < 100 ? cy - m_lastY : 100;
            m_direction = 1;
        } else if (cy < m_lastY) {
            m_speed = m_lastY - cy < 100 ? m_lastY - cy : 100;
            m_direction = -1;
        }
        updateTanlblePosY(cy - m_lastY);
        m_lastY = cy;
    } else if (touches->isTouchZone(11, TouchManager::TOUCH_PRESS)) {
        TouchPoint* point = touches->getTouchPoint(0);
        // Zone 11 covers the whole screen, so presses on the header and its buttons, above y = 80,
        // are sorted out here.
        if (point->pressY < 80) {
            m_tracking = false;
        } else {
            m_tracking = true;
            m_speed = m_direction = m_flingDuration = 0;
            m_pressedRow = -1;
            int const cy = point->pressY;
            for (int i = 0; i < numberOfRowsInSection(); ++i) {
                UITableView* r = row(i);
                if (r == nullptr) continue;
                float const top = r->icon->frame().y;
                // Both bounds are strict: with the icon at y = 85, presses from 86 to 154 hit the
                // row.
                if (top < static_cast<float>(cy) && static_cast<float>(cy) < top + 70) {
                    m_pressedRow = i;
                    break;
                }
            }
            m_lastY = point->pressY;
        }
    }
    // The button is off while a list touch is tracked; the back flag works in either case.
    m_backButton->setEnabled(!m_tracking);
    if ((m_backButton->isFrame(TouchManager::TOUCH_RELEASE) && m_backButton->enabled()) || vitra->backFlag()) {
        vitra->clearBack();
        touches->clearTouchPoints();
        vitra->setState(cVitra::kStateUnloading);
    }
}

void CatalogViewController::pushGameInfo(int rowIndex) {
    cVitra* vitra = cVitra::s_vitraInstance;
    VitraGame* game = nullptr;
    if (m_fullTable) {
        if (rowIndex >= 0 && rowIndex < m_count) game = m_list[rowIndex];
    } else {
        // Demo rows hold no link to their game, so the list is counted through with the same test
        // that setGameList used: if entries 0 and 2 have demos, demo row 1 leads to entry 2.
        int seen = 0;
        for (int i = 0; i < m_count; ++i) {
            if (m_list[i] == nullptr || !m_list[i]->hasDemoAndFiles()) continue;
            if (seen++ == rowIndex) {
                game = m_list[i];
                break;
            }
        }
    }
    m_pressedRow = -1;
    if (game == nullptr) return;
    vitra->FreeScreenshots();
    game->LoadScreenshots();
    cGameInformation* page = vitra->gamePage();
    page->setFrom("WN&ctg=INFO");
    page->setGame(game, this, game->m_priceUpdated);
    game->m_priceUpdated = false;
    char marker[16], path[kVitraPathSize];
    // The name joins the game's code and the data language, so markers under other names stay.
    snprintf(marker, sizeof marker, "%s_%s.save", game->GetCode(), cVitra::s_vitraDataLang);
    GetFileName(marker, false, path, sizeof path);
    if (path[0] != 0) remove(path);
    game->m_new = false;
    vitra->savePricesStates();
    vitra->touches()->clearTouchPoints();
    // The zones go before the page and the tab bar are shown, since tabBar()->show() adds its own
    // again. Cleared later, the tabs would no longer react.
    vitra->touches()->clearTouchZones();
    if (vitra->currentView() != nullptr) vitra->currentView()->hide();
    page->setActive(true);
    page->show();
    vitra->tabBar()->show();
}

void CatalogViewController::paint() {
    cVitra* vitra = cVitra::s_vitraInstance;
    m_header->paint();
    m_title->paint();
    m_backButton->paint();
    m_separator->paint();
    m_segment->paint();
    m_fullLabel->paint();
    m_demoLabel->paint();
    // Flushing on both sides of the scissored part keeps the header out of the clip and the rows
    // inside it. GL counts the box from the bottom edge, so 400 of 480 lines leave the top 80 to
    // the header.
    vitra->graphics()->Flush();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 320, 400);
    int const n = numberOfRowsInSection();
    for (int i = 0; i < n; ++i) {
        UITableView* r = row(i);
        if (r == nullptr) continue;
        float const y = r->icon->frame().y;
        if (y < 30 || y > 430) continue;
        bool const pressed = i == m_pressedRow;
        // The labels turn white for this paint only. The dark red is put back below, because
        // otherwise only BuildRow sets it.
        if (pressed) {
            if (vitra->hud() != nullptr) {
                vitra->hud()->PaintFrame(cVitra::m_Table_Cell, 0, static_cast<int>(y - 4), 0, 0, 1.0f);
            }
            r->name->setTextColor(0xFFFFFF);
            r->votes->setTextColor(0xFFFFFF);
            r->price->setTextColor(0xFFFFFF);
        }
        r->icon->paint();
        r->arrow->paint();
        // BuildRow gives all five stars the same hidden flag, so the first one answers for them,
        // and the votes text goes with them.
        if (!r->stars[0]->hidden()) {
            for (UIImageView* star : r->stars) star->paint();
            r->votes->paint();
        }
        r->name->paint();
        r->price->paint();
        r->newMark->paint();
        if (vitra->hud() != nullptr) vitra->hud()->PaintFrame(cVitra::m_line, 0, static_cast<int>(y + 65), 0, 0, 1.0f);
        if (pressed) {
            r->name->setTextColor(0x870000);
            r->votes->setTextColor(0x870000);
            r->price->setTextColor(0x870000);
        }
    }
    vitra->graphics()->Flush();
    glScissor(0, 0, 320, 480);
    glDisable(GL_SCISSOR_TEST);
}
