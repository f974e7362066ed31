#pragma once

class Main;

// The one menu navigation stack of the game, with the services every page shares: 100
// dynamic UTF-16 strings that list entries may show, a popup message that fades in over
// any screen and closes on a touch, and the slide of the multiplayer in-game menu.
//
// The stack holds 10 (menu id, GUI screen id) levels; a push on a full stack and a pop
// below level 0 are refused (nothing changes). Program lifetime (owned by Main as m_menu);
// allocates only the dynamic strings.
class Menu {
public:
    static constexpr int kDepth = 10;
    static constexpr int kDynamicStrings = 100;
    // Popup states.
    enum { POPUP_CLOSED = -1, POPUP_FADE_IN = 0, POPUP_SHOWN = 1, POPUP_FADE_OUT = 2 };

    Menu();
    ~Menu();
    Menu(Menu const&) = delete;
    Menu& operator=(Menu const&) = delete;

    // Stack.
    void PushMenu(int menu, int screen, int parentScreen);
    void PopMenu(int count);
    void PopToMenu(int menu);
    void ChangeMenu(int menu, int screen, int parentScreen);
    void ResetMenu() { m_top = -1; }
    int GetCurrentMenu() const;
    int GetCurrentGuiScreen() const;
    int GetParentMenu() const;
    int GetDepth() const { return m_top + 1; }

    // Dynamic strings.
    void InitDynamicStrings();
    int AddDynamicString(const unsigned short* text);  // the slot, -1 when all are taken
    unsigned short* GetDynamicString(int slot) const;
    void RemoveDynamicString(int slot);
    void RemoveAllDynamicStrings();
    void CleanDynamicStrings();
    void Clean() { CleanDynamicStrings(); }

    // Popup.
    void SetPopup(int textId);
    void ExitPopup() { m_popupState = POPUP_FADE_OUT; }
    void UpdatePopup();
    void RenderPopup();
    int GetPopupState() const { return m_popupState; }
    float GetPopupAlpha() const { return m_popupAlpha; }
    int GetPopupTextId() const { return m_popupTextId; }

    // Multiplayer in-game menu slide (HUD items 34-36, 76-81).
    void ResetMPIngameMenu();
    void SetMPIngameMenuOut(bool slideBack);
    bool IsMPIngameMenuOut() const { return m_slideX == kSlideOutX; }
    void UpdateMPIngameMenu();
    int GetMPIngameMenuX() const { return m_slideX; }

    static constexpr int kSlideOutX = 50;

    int m_menuIds[kDepth];
    int m_screenIds[kDepth];
    int m_top;
    unsigned short** m_dynamicStrings;
    Main* m_game;
    unsigned char m_mpMenuState;  // 1 out, else in
    int m_slideStartX;
    int m_slideX;
    unsigned char m_scoreboardShown;
    int m_popupState;
    float m_popupAlpha;
    int m_popupTextId;
};
