/*
 * Declares the views that the catalogue's pages are built from. A page holds its views by pointer,
 * fills them through their setters and draws them from its own paint in the order the picture
 * needs; the inline setters only store state. A label is prepared in steps: text and frame first,
 * then AlignText, then getHeight. A button adds an enabled flag and a touch test, which the owning
 * page combines in its update. The tab bar holds five pages and tells which one is selected.
 */
#pragma once
#include "promo/gfx/Graphics2D.h"
#include "promo/util/CGRect.h"

class ASpriteVitra;
class ASpriteFont;
class UIImage;

// The catalogue's widget kit: a base view with four operations, image views, buttons bound
// to touch zones, labels drawn with the bitmap fonts, a catalogue row and the tab bar. All
// geometry in the 320 x 480 portrait frame, origin top left.
class UIViewController {
public:
    // tabTitle() is null until setTabTitle has given the page a title.
    UIViewController() : m_tabIcon(0), m_tabIconSelected(0), m_tabTitle(nullptr) {}
    virtual void update() {}
    virtual void paint() {}
    virtual void hide() {}
    virtual void show() {}
    // Virtual, so that deleting a page or view through a base pointer runs its own destructor.
    virtual ~UIViewController();

    void setTabTitle(wchar_t const* title);
    wchar_t const* tabTitle() const { return m_tabTitle; }
    int m_tabIcon;
    int m_tabIconSelected;

protected:
    wchar_t* m_tabTitle;

private:
    // Copying is off for the derived views too. They hold raw pointers, which a copied view would
    // share.
    UIViewController(UIViewController const&) = delete;
    UIViewController& operator=(UIViewController const&) = delete;
};

class UIImageView : public UIViewController {
public:
    UIImageView();
    void update() override {}
    void paint() override;

    void initWithImage(ASpriteVitra* sprite, int frame) {
        m_sprite = sprite;
        m_frameIndex = frame;
    }
    // Resets m_module to the full size at 0, 0, so a setModule that picks part of an image has to
    // come after this call. moveBy and setY change only y and keep the module.
    void setFrame(CGRect frame) {
        m_frame = frame;
        m_module = CGRect{0, 0, frame.width, frame.height};
    }
    void setModule(CGRect module) { m_module = module; }
    void setAlpha(float alpha) { m_alpha = alpha; }
    void setTransform(int transform) { m_transform = transform; }
    void setImage(UIImage* image) { m_image = image; }
    void setUserInteractionEnabled(bool on) { m_interaction = on; }
    // Also switches the colours on; no setter here switches them off again.
    void setColorArray(VertexColorFloat colours) {
        m_colours = colours;
        m_useColours = true;
    }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool hidden() const { return m_hidden; }
    CGRect const& frame() const { return m_frame; }
    void moveBy(float dy) { m_frame.y += dy; }
    void setY(float y) { m_frame.y = y; }
    int frameIndex() const { return m_frameIndex; }
    void setFrameIndex(int frame) { m_frameIndex = frame; }
    float alpha() const { return m_alpha; }
    UIImage* image() const { return m_image; }
    int transform() const { return m_transform; }

protected:
    ASpriteVitra* m_sprite;
    int m_frameIndex;
    CGRect m_frame;
    CGRect m_module;
    bool m_hidden;
    bool m_interaction;
    float m_alpha;
    UIImage* m_image;
    int m_transform;
    VertexColorFloat m_colours;
    bool m_useColours;
};

class UIButton : public UIImageView {
public:
    explicit UIButton(int touchId);
    void update() override {}
    void paint() override;
    void show() override;
    // Hides the UIImageView version, which is not virtual. Through a UIButton pointer only m_frame
    // changes and m_module stays; through a UIImageView pointer the module is reset as well.
    void setFrame(CGRect frame) { m_frame = frame; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    bool isFrame(int flags);
    int touchId() const { return m_touchId; }

private:
    int m_touchId;
    bool m_enabled;
};

class UILabel : public UIViewController {
public:
    UILabel();
    ~UILabel();
    void update() override {}
    void paint() override;

    void setFont(ASpriteFont* font) { m_font = font; }
    ASpriteFont* font() const { return m_font; }
    void setAlignment(int alignment) { m_alignment = alignment; }
    void setFrame(CGRect frame) { m_frame = frame; }
    CGRect const& frame() const { return m_frame; }
    void moveBy(float dy) { m_frame.y += dy; }
    void setY(float y) { m_frame.y = y; }
    void setTextColor(int colour) { m_colour = colour; }
    int textColor() const { return m_colour; }
    void setHighlightedTextColor(int colour) { m_highlighted = colour; }
    // Clipping stays on after the first call; a later call just replaces the rectangle.
    void enableClip(CGRect clip) {
        m_clip = clip;
        m_clipEnabled = true;
    }
    void setText(wchar_t const* text);
    void setText(char const* text);
    wchar_t const* text() const { return m_text; }
    int getHeight() const;
    void AlignText();
    void TrunkText();
    // Set by the owner, which may also test it: the game page skips painting its votes label while
    // this is true.
    bool m_hiddenMark;

private:
    ASpriteFont* m_font;
    int m_alignment;
    int m_colour;
    int m_highlighted;
    CGRect m_frame;
    wchar_t* m_text;
    bool m_clipEnabled;
    CGRect m_clip;
};

// One row of the catalogue list; the list paints its parts.
class UITableView : public UIViewController {
public:
    UITableView();
    ~UITableView();
    UILabel* name;
    UILabel* votes;
    UILabel* price;
    UIImageView* arrow;
    UIImageView* icon;
    UIImageView* newMark;
    UIImageView* stars[5];
};

class UITabBarController {
public:
    // The five pointers start null with index 0 selected, so selectedViewController() can return
    // null before setViewControllers and callers have to check it.
    UITabBarController() : m_views{}, m_selected(0) {}
    void setViewControllers(UIViewController* a, UIViewController* b, UIViewController* c, UIViewController* d,
                            UIViewController* e);
    UIViewController* selectedViewController() const { return m_views[m_selected]; }
    int selectedIndex() const { return m_selected; }
    void update();
    void paint();
    void show();
    void hide() {}

private:
    UITabBarController(UITabBarController const&) = delete;
    UITabBarController& operator=(UITabBarController const&) = delete;

    UIViewController* m_views[5];
    int m_selected;
};

// Star frame of star i for a rating in half stars.
int StarFrame(int i, int rating);
// The votes text: "1 " and text 48 for one vote, else the number, a space and text 47.
void SetVotesText(UILabel* label, int votes);
