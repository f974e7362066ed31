#pragma once
#include <cstddef>

#include "social/gfx/NuveloTouchRect.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/shell/NuveloState.h"

class NuveloMenu;
namespace nuvelo {
class CGLImage;
}

// The player's own profile: avatar, country, user name, password and e-mail with its flag.
// Edits stay in the screen's fields until Go on the main view sends them as one chain
// (user name 14, then e-mail, flag and country 82, then avatar 71), reads the user again (81)
// and pops; a changed name also rewrites "profile.sav", moves the per-user terms record and
// logs the chat in again, the screen popping once it is back. A chat server that does not sign
// the player in within the login page's wait ends in the same time-out message; the
// connection is dropped and closing the message returns to the Login page. Three sub-views share the
// object: the avatar picker, the country picker (paged grids, NuveloStateProfile_pickers.cpp)
// and the password form (NuveloStateProfile_password.cpp).
// The avatar pictures are the avatar list's, one per entry, loaded from the picture cache or
// downloaded one at a time; they live until the list is loaded again or the screen goes.
class NuveloStateProfile : public NuveloState {
public:
    // Sub-states.
    enum {
        PROFILE_MAIN = 1,
        PROFILE_AVATAR = 2,
        PROFILE_COUNTRY = 3,
        PROFILE_PASSWORD = 4,
        PROFILE_PROCESS = 7,
        PROFILE_MESSAGE = 8,
    };
    // Items of the main view and of the password form.
    enum {
        kItemAvatar = 2560,
        kItemCountry = 2561,
        kItemName = 2562,
        kItemEmail = 2563,
        kItemPassword = 2564,
        kItemEmailFlag = 2565,
        kItemOldPassword = 2567,
        kItemNewPassword = 2568,
        kItemConfirmation = 2569,
        kItemPasswordOk = 2571,
    };
    static const int kNameSize = 16;      // user name and the three password fields
    static const int kEmailSize = 128;
    static const int kAvatarIdSize = 32;

    explicit NuveloStateProfile(NuveloStateHandler* handler);
    ~NuveloStateProfile() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int request, char* payload, int length) override;
    void OnRequestFailure(int request, int code) override;
    void OnChatConnected() override;
    void OnChatDisconnect(int code) override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kProfile; }
    bool IsProcess() override { return m_subState == PROFILE_PROCESS; }
    // The back gesture is the bottom menu's Back of the view shown; none while waiting or
    // while a message is up (the box lives as long as the screen).
    bool BackBlocked() const override;

    void SetEmailFlag(bool flag);
    // The first failing input check shows its message (sub-state 8) and gives false.
    bool CheckProfile();
    bool SendChangeUsername();
    bool SendChangeUserInfo();
    bool SendChangeAvatar();

    // The avatar catalogue and the pickers (NuveloStateProfile_pickers.cpp).
    void InitSelAvatarData();
    void LoadAvatarListFromLocal();
    bool CheckAvatarList();   // true when every picture is there; else asks for the first missing
    void PageDown();
    void PageUp();

    // What the screen holds, for the overlay's tests and its painting.
    int GetSubState() const { return m_subState; }
    int GetPrevSubState() const { return m_prevSubState; }
    int GetCountry() const { return m_country; }
    char const* GetAvatarId() const { return m_avatarId; }
    char const* GetPickedAvatarId() const { return m_pickedAvatarId; }
    int GetChosenAvatar() const { return m_chosenAvatar; }
    // The edited texts, written in place as the text edit screen does.
    char* GetEmail() { return m_email; }
    char* GetUserName() { return m_userName; }
    bool GetEmailFlag() const { return m_emailFlag; }
    bool IsRelogin() const { return m_relogin; }
    bool IsChatWaiting() const { return m_chatWait.IsPending(); }
    bool IsPasswordDone() const { return m_passwordDone; }
    char* GetOldPassword() { return m_oldPassword; }
    char* GetNewPassword() { return m_newPassword; }
    char* GetConfirmation() { return m_confirmation; }
    NuveloMenu* GetMainMenu() const { return m_mainMenu; }
    NuveloMenu* GetPasswordMenu() const { return m_passwordMenu; }
    int GetAvatarCount() const { return m_avatarCount; }
    nuvelo::CGLImage* GetAvatarPicture(int i) const {
        return m_avatarPictures != nullptr && i >= 0 && i < m_avatarCount ? m_avatarPictures[i] : nullptr;
    }
    int GetDownloadIndex() const { return m_downloadIndex; }
    int GetScrollX() const { return m_scrollX; }
    int GetSelection() const { return m_selection; }
    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    int GetFlyTarget() const { return m_flyTarget; }
    bool IsFlying() const { return m_flying; }
    bool IsGrowing() const { return m_growing; }
    bool IsLeftArrowHeld() const { return m_leftArrowHeld; }
    bool IsRightArrowHeld() const { return m_rightArrowHeld; }

private:
    static void CopyBounded(char* dst, size_t size, char const* src);
    void ShowMessage(int titleString, char const* text, int previous);
    void ShowError(char const* text, int previous);   // titled as an error
    void PushEdit(int titleString, char* target, bool masked, unsigned maxLength);
    void SendNextAfterUserInfo();   // 71, else 81
    void SaveProfile(char const* name, char const* password);
    void LoginChatAgain();
    void OnChatLoginTimedOut();
    void ReturnToLogin();
    void MoveTermsRecord(char const* oldName, char const* newName);
    void PaintView(int view);
    // Background and frame (and a picker's panel) with the view's title; graphics and the menu
    // sprite must be there.
    void PaintPage(bool picker, int font, int title);

    bool HandleEventMain(nuvelo::_event event);
    void PaintMain();

    // NuveloStateProfile_pickers.cpp
    void OpenCountryPicker();
    void OnAvatarList();
    void OnAvatarPicture(char* payload, int length);
    void OnAvatarPictureFailed();
    void UpdatePicker();
    void PickerMenuItem(int id);
    bool HandleEventSelAvatar(nuvelo::_event event);
    bool HandleEventSelCountry(nuvelo::_event event);
    bool PickerDragRelease();   // the page a released drag turns to; true when it moved
    void PickerDragTo(int x);
    void PickerArrowsReleased();
    void StartPickFlight(int target, int column, int y);
    void PaintSelAvatar();
    void PaintSelCountry();
    void PaintPageDotsAndArrows();
    void PaintListAvatar(int index, int x, int y, int w, int h);
    int AvatarItemX(int p) const;
    int CountryItemX(int p) const;
    void ClearPickerAnimation();

    // NuveloStateProfile_password.cpp
    void BuildPasswordMenu();
    void OpenPasswordForm();
    void PasswordMenuItem(int id);
    void CheckAndSendPassword();
    void OnPasswordChanged();
    bool HandleEventChangePwd(nuvelo::_event event);
    void PaintChangePwd();

    nuvelo::_TouchRect m_avatarPreview;
    nuvelo::_TouchRect m_flagPreview;
    NuveloMenu* m_mainMenu;
    NuveloMenu* m_passwordMenu;
    int m_country;                        // 1..83
    char m_avatarId[kAvatarIdSize];
    int m_chosenAvatar;                   // avatar list index, -1 until the list is known
    char m_email[kEmailSize];
    char m_userName[kNameSize];
    bool m_emailFlag;
    char m_oldPassword[kNameSize];
    char m_newPassword[kNameSize];
    char m_confirmation[kNameSize];
    bool m_passwordDone;                  // closing the message ends the password form
    bool m_relogin;                       // the name changed: the chat logs in again after 81
    ChatSignInWait m_chatWait;
    bool m_chatTimedOut;                  // the time-out's message is up; closing it goes to Login
    int m_subState;
    int m_prevSubState;

    // Picker state, shared by both grids.
    int m_scrollX;                        // <= 0; page p rests at -p * page width
    int m_lastScrollX;
    int m_selection;                      // avatar index + 1 (0 none), or country 1..83
    int m_listX;
    int m_listY;
    int m_viewWidth;
    int m_pageWidth;
    int m_totalWidth;
    int m_itemCount;
    int m_itemSize;
    int m_itemSpacing;
    int m_touchX;
    bool m_drag;
    bool m_moved;
    int m_pageCount;
    int m_page;
    int m_dotsX;
    int m_dotsY;
    int m_stillFrames;
    int m_velocity;
    int m_itemsPerPage;
    float m_flyX;
    float m_flyY;
    float m_flyDx;
    float m_flyDy;
    bool m_flying;
    int m_flyTarget;                      // -1 none
    float m_scale;
    bool m_growing;
    float m_baseScale;
    bool m_leftArrowHeld;
    bool m_rightArrowHeld;
    bool m_tap;

    nuvelo::CGLImage** m_avatarPictures;  // owned, entries owned; null entry = not loaded yet
    int m_avatarCount;
    int m_downloadIndex;                  // -1 none
    char m_pickedAvatarId[kAvatarIdSize];
    int m_downloadFailures;               // failures in a row of the picture at download index
};
