#pragma once
#include "promo/ui/UIKit.h"

class VitraGame;

// The catalogue tab: a scrolling list of every game, or of every demo, one row each; a
// tap on a row opens the game page.
class CatalogViewController : public UIViewController {
public:
    static constexpr int kRowSlots = 512;

    CatalogViewController();
    ~CatalogViewController();
    void update() override;
    void paint() override;
    void hide() override;
    void show() override;

    void loadIconList();
    void setGameList();
    void cleanTable();
    int numberOfRowsInSection() const;
    void changeTable();
    void pushGameInfo(int row);
    void updateTanlblePosY(int dy);
    // The list keeps no background, highlights or views of its own to set or drop.
    void initWithBackgroundImage(UIImage*) {}
    void unhighlightIcons() {}
    void removeViews() {}
    void reloadData() {}

    bool showsFullTable() const { return m_fullTable; }
    UITableView* row(int i) const;  // of the current table
    int pressedRow() const { return m_pressedRow; }
    int flingDuration() const { return m_flingDuration; }
    bool backEnabled() const { return m_backButton->enabled(); }

private:
    void BuildRow(UITableView** slot, VitraGame* game, int r, bool demo);

    bool m_fullTable;
    bool m_rememberedTable;
    VitraGame** m_list;
    int m_count;
    int m_demoCount;
    bool m_tracking;
    int m_pressedRow;
    int m_flingDuration;
    int m_flingStart;
    int m_speed;
    int m_direction;
    UILabel* m_title;
    UIImageView* m_header;
    UIButton* m_backButton;
    UIImageView* m_separator;
    UIButton* m_segment;
    UILabel* m_fullLabel;
    UILabel* m_demoLabel;
    UITableView* m_rows[kRowSlots];
    UITableView* m_demoRows[kRowSlots];
    int m_lastY;
};
