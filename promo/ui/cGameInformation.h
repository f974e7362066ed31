#pragma once
#include "promo/ui/UIKit.h"

class VitraGame;

// The page of one game: icon with its reflection, name, stars and votes, buy and video
// buttons with the price, and the description with the first screenshot under it, which
// scroll together. Shows the demo's data while the catalogue list shows its demo table.
class cGameInformation : public UIViewController {
public:
    static constexpr int kRest = 175;

    cGameInformation();
    ~cGameInformation();
    void update() override;
    void paint() override;
    void hide() override {}
    void show() override;

    void setFrom(char const* category);
    void forgetShot() { m_screenshot->setImage(nullptr); }
    void setGame(VitraGame* game, UIViewController* from, bool priceUpdated);
    // The page has no background or views of its own to set or drop, and a title of any length.
    void removeViews() {}
    void initWithBackgroundImage(ASpriteVitra*) {}
    void showTitleOneLine() {}
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // What the tests look at.
    UILabel* description() const { return m_description; }
    UIImageView* screenshot() const { return m_screenshot; }
    UIImageView* star(int i) const { return m_stars[i]; }
    UILabel* votes() const { return m_votes; }
    UILabel* price() const { return m_price; }
    UILabel* title() const { return m_title; }
    int lowerBound() const;
    bool dragging() const { return m_drag; }
    int flingDuration() const { return m_flingDuration; }
    bool buttonsEnabled() const { return m_buy->enabled(); }

private:
    void Apply(int y);

    bool m_active;
    int m_flingDuration;
    int m_flingStart;
    int m_speed;
    int m_direction;
    bool m_drag;
    UIViewController* m_from;
    UIImageView* m_header;
    UILabel* m_title;
    UILabel* m_description;
    UIButton* m_buy;
    UIButton* m_video;
    UIButton* m_back;
    VitraGame* m_game;
    UIImageView* m_icon;
    UIImageView* m_screenshot;
    UIImageView* m_reflection;
    UILabel* m_price;
    UILabel* m_pageTitle;
    char m_category[12];
    UIImageView* m_stars[5];
    UILabel* m_votes;
    int m_descriptionHeight;
    int m_rest;
    int m_lastY;
};
