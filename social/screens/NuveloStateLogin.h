#pragma once
#include <cstdint>

#include "social/shell/NuveloState.h"

class NuveloMenu;
struct TrophyInfo;

// The server's language code by the overlay's language index 0..5 is LANG_FOR_SERVER
// (social/CNuvelo.h). The first index whose code equals code; 0 when none does.
int getLangIndexFromServer(char const* code);

// The text of the first element whose name begins with tag, copied into out: at most
// outSize - 1 bytes, then a NUL. Nothing is written for an empty tag; out is emptied when
// the element has no opening, no '>' after it or no closing tag.
void getXMLContent(char* out, char const* xml, char const* tag, int outSize = 1024);

// The wait for the chat server to sign the player in, which the login page and the profile
// (after a name change) both start. A server that takes the connection but never signs the
// player in is given up after as long as any web request is waited for; the page then drops
// the connection and shows the time-out's message (kTimeoutCode's text, titled as an error).
class ChatSignInWait {
public:
    static const uint32_t kTimeoutMs = 18000;
    static const int kTimeoutCode = 41;

    void Start();   // from now on the overlay clock
    void Stop() { m_pending = false; }
    bool IsPending() const { return m_pending; }
    // True once, at the first call after the wait has run out; the wait is over then.
    bool RunOut();

private:
    bool m_pending = false;
    uint32_t m_startMs = 0;   // overlay clock (ms) when the sign-in started
};

// The overlay's first and bottom screen: the login page, registration, forgotten password
// and the terms page, each a sub-state of this one object, with a message box or a waiting
// mark over the page. After the web login it runs the fixed chain of requests (terms check,
// attention, friend and message counts, trophy award, user information, avatar,
// advertisement), signs in to the chat and, on the chat's confirmation, pushes the
// overlay's main menu. Popping it ends the overlay.
class NuveloStateLogin : public NuveloState {
public:
    enum OnlineSubState {
        ONLINE_NONE = 0,
        ONLINE_LOGIN = 1,
        ONLINE_REGISTER = 2,
        ONLINE_FORGET = 3,
        ONLINE_PROCESS = 4,    // waiting for a reply over the previous page
        ONLINE_PROTOCOL = 5,   // the terms page
        ONLINE_MESSAGE = 6,    // message box over the previous page
    };
    static const int kNameSize = 16;    // user name and passwords: 15 characters
    static const int kEmailSize = 128;
    static const int kStampSize = 128;
    static const int kTextWindowHeight = 160;
    static const uint32_t kChatLoginTimeoutMs = ChatSignInWait::kTimeoutMs;
    static const int kChatTimeoutCode = ChatSignInWait::kTimeoutCode;

    explicit NuveloStateLogin(NuveloStateHandler* handler);
    ~NuveloStateLogin() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int id, char* data, int length) override;
    void OnRequestFailure(int id, int code) override;
    void OnChatConnected() override;
    void OnChatDisconnect(int code) override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kLogin; }
    bool IsProcess() override { return m_subState == ONLINE_PROCESS; }
    // No back gesture while waiting or over a message (the box lives as long as the screen).
    bool BackBlocked() const override;

    void SetSubState(OnlineSubState state);
    void SetEmailFlag(bool on);
    void SetRememberMe(bool on);
    void SaveProfile();
    void LoadProfile();
    void SendCreate();
    void PaintLogin();
    void PaintRegister();
    void PaintForget();
    void PaintProtocol();

    // Awards the trophies of list that "trophy.sav" marks earned for the logged-in account
    // (request 85). Returns the sum of their values, or -1 when nothing was sent; the list is
    // freed and set to null in every case.
    static int UploadTrophyData(TrophyInfo*& list, int count);

    // The conditions stamp ("gct") and user number ("un") of a login reply: each key's
    // following token, read from the first length bytes, into kStampSize bytes (cut to fit,
    // always terminated). The last of each key counts; a missing one leaves its flag false.
    static void ReadLoginTokens(char const* data, int length, char* stamp, bool& hasStamp, char* number,
                                bool& hasNumber);

    OnlineSubState GetSubState() const { return m_subState; }
    OnlineSubState GetPrevSubState() const { return m_prevSubState; }
    int GetErrorCode() const { return m_errorCode; }
    bool IsAwaitingReply() const { return m_awaitingReply; }
    bool IsAskingLogin() const { return m_askLogin; }
    bool IsTermsAccepted() const { return m_termsAccepted; }
    bool GetEmailFlag() const { return m_emailFlag; }
    int GetTimeStamp() const { return m_timeStamp; }
    char const* GetConditionStamp() const { return m_conditionStamp; }
    char const* GetTermsText() const { return m_termsText; }
    char* GetUserName() { return m_userName; }
    // Back on the login page after a lost connection: the fields take the stored login again
    // (they were cleared when the chat confirmed the last one); nothing is sent.
    void RefillFromProfile();
    char* GetPassword() { return m_password; }
    char* GetConfirmPassword() { return m_confirmPassword; }
    char* GetEmail() { return m_email; }
    NuveloMenu* GetPageMenu(OnlineSubState page) const;
    NuveloMenu* GetConfirmMenu() const { return m_confirmMenu; }
    // The terms page's scrolling, in pixels.
    int GetTextHeight() const { return m_textHeight; }
    int GetThumbLength() const { return m_thumbLength; }
    int GetThumbPosition() const { return m_thumbPosition; }
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetScrollSpeed() const { return m_scrollSpeed; }

private:
    void BuildLoginMenu();
    void BuildRegisterMenu();
    void BuildForgetMenu();
    void BuildProtocolMenu();
    void PushEdit(int title, char* text, bool masked, unsigned maximum);
    void ShowError(int code);
    void StartWaiting();
    void SendLogin();
    void TakeLoginReply(char const* data, int length);
    void TakeTerms(char const* data, int length);
    void TakeUserInfo();
    void TakeAvatar(char const* data, int length);
    void TakeAdvertisement(char const* data, int length);
    void LoginChat();
    // "gcTime_<name>" for a name of 1 to 15 allowed characters; false for any other name.
    bool ConditionFileName(char* out, int size) const;
    void WriteConditionFile();
    bool ConditionAccepted() const;
    void SetTermsAccepted(bool on);
    bool HandleProtocolScroll(nuvelo::_event const& event);
    void CheckChatTimeout();
    void ClampScroll(int upper);
    void PaintBackground();
    void PaintPage(OnlineSubState page);
    void PaintField(int id, NuveloMenu* menu, char const* text, bool masked, int dy, int anchor, int cut);

    char m_userName[kNameSize];
    char m_password[kNameSize];
    char m_confirmPassword[kNameSize];
    char m_email[kEmailSize];
    bool m_emailFlag;
    int m_timeStamp;
    NuveloMenu* m_loginMenu;
    NuveloMenu* m_registerMenu;
    NuveloMenu* m_forgetMenu;
    NuveloMenu* m_confirmMenu;
    NuveloMenu* m_protocolMenu;
    bool m_askLogin;
    bool m_toLogin;
    int m_errorCode;
    OnlineSubState m_subState;
    OnlineSubState m_prevSubState;
    int m_trophyCount;
    TrophyInfo* m_trophyList;
    int m_requestTime;        // overlay clock (ms) when the awaited request was sent
    ChatSignInWait m_chatWait;
    bool m_awaitingReply;
    bool m_termsAccepted;
    char* m_termsText;
    char* m_conditionStamp;   // kStampSize bytes
    bool m_termsAfterLogin;
    int m_textHeight;
    int m_thumbLength;
    int m_thumbPosition;
    bool m_thumbHeld;
    int m_scrollOffset;
    int m_prevScrollOffset;
    int m_lastTouchY;
    bool m_textHeld;
    int m_scrollSpeed;
};
