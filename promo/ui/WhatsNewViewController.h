#pragma once
#include "promo/ui/UIKit.h"

class VitraGame;

// The What's new (type 0), Best sellers (1) and For you (2) pages: the front game of the
// cover flow with a slideshow of its three screenshots, buy and video buttons with the
// price, its name, and on Best sellers its rank.
class WhatsNewViewController : public UIViewController {
public:
    WhatsNewViewController(int type, int extra);
    ~WhatsNewViewController();
    void update() override;
    void paint() override;
    void hide() override;
    void show() override;

    void setGame(VitraGame* game);
    void openGameInformation();
    // The game page of whatever front page the catalogue shows now (nothing on another page).
    void openGameInformation2();
    bool shouldRender() const { return true; }
    // No timer, grey veil or one-line title on these pages.
    void killTimer() {}
    void grayScreen() {}
    void showTitleOneLine() {}
    void loadScreenshots();
    void enableBackButton();
    void changeScreen();
    char const* category() const;
    bool isChangingView() const { return m_changingView; }
    void setChangingView(bool changing) { m_changingView = changing; }
    int extra() const { return m_extra; }  // the constructor's second argument
    // The screenshots were released: the views drop them.
    void forgetShots();

    VitraGame* game() const { return m_game; }
    int slide() const { return m_slide; }
    int type() const { return m_type; }
    UIImageView* portraitShot() const { return m_portraitShot; }
    UIImageView* landscapeShot() const { return m_landscapeShot; }
    bool buttonsEnabled() const { return m_buy->enabled(); }
    UILabel* name() const { return m_name; }

private:
    UIImageView* ShotView(int i) const;
    void PutShot(int i);

    VitraGame* m_game;
    int m_slide;
    int m_type;
    double m_slideStart;
    UIImageView* m_landscapeBezel;
    UIImageView* m_portraitBezel;
    UIImageView* m_landscapeShot;
    UIImageView* m_portraitShot;
    int m_lastStep;
    UILabel* m_title;
    UIButton* m_buy;
    UIButton* m_video;
    UIButton* m_shotArea;
    UILabel* m_price;
    UIButton* m_back;
    int m_extra;
    UIImageView* m_line1;
    UIImageView* m_line2;
    UIImageView* m_rank;
    UILabel* m_name;
    UIImageView* m_header;
    bool m_changingView;
};
