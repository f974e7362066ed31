#pragma once
#include "social/shell/NuveloState.h"

class CNuveloFont;
class NuveloMenu;

// The mail-box screen: the inbox and outbox header lists, one message read, and the form
// that writes one. Opened from the main menu on the inbox (the header list already fetched
// and its titles decoded), or from the friends screen with a recipient on the form, which
// then closes itself once the message is sent. Every request runs through MESSAGE_PROCESS,
// every error and question through MESSAGE_BOX; both return to the previous sub-state.
// Owns its five menus; the header list and bodies belong to the shared message object and
// are decoded in place.
class NuveloStateMessage : public NuveloState {
public:
    enum {
        MESSAGE_INBOX = 0,
        MESSAGE_READ = 1,
        MESSAGE_WRITE = 2,
        MESSAGE_OUTBOX = 3,
        MESSAGE_PROCESS = 4,
        MESSAGE_BOX = 5,
    };
    // Menu item ids.
    enum {
        kItemNew = 2048,
        kItemDelete = 2049,
        kItemReload = 2052,
        kItemOutbox = 2053,
        kItemReply = 2304,
        kItemReadDelete = 2305,
        kItemAddFriend = 2306,
        kItemPickFriend = 2817,
    };
    static const int kRecipientSize = 16;  // 15 characters and the NUL
    static const int kTitleSize = 32;
    static const int kBodySize = 180;     // 179 characters and the NUL
    static const int kDisplaySize = 184;  // the body and the caret
    static const int kDateSize = 32;

    // A null recipient opens the inbox; otherwise the form addressed to it. The name is kept
    // by pointer and must outlive the screen.
    NuveloStateMessage(NuveloStateHandler* handler, char* recipient);
    ~NuveloStateMessage() override;

    void OnMenuItemClicked(int id) override;
    void OnRequestSuccess(int request, char* data, int length) override;
    void OnRequestFailure(int request, int code) override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kMessage; }
    bool IsProcess() override { return m_state == MESSAGE_PROCESS; }

    // The first "http://" (any case) with at least one character after it: [start, end) up to
    // the first tab, newline, return or space; -1 and -1 when there is none.
    static void checkHttpLink(const char* text, int& start, int& end);
    // A "year-month-day hour:minute:second" text in the order and separators of a language
    // (-1: the overlay's), numbers below 10 padded; at most size bytes with the NUL.
    static void GetDateTimeStrByLang(const char* date, char* out, int size, int language);
    // Base64 text in a buffer of capacity bytes replaced by what it decodes to, with a NUL;
    // the decoded text is cut to the buffer.
    static void DecodeInPlace(char* text, int capacity);
    bool IsTouchInLinkArea(int x, int y);
    int GetNewMsgCount();
    void ChangeOffset(int offset);
    void ChangeMsgBoxOffset(int offset, int lines, int visible, CNuveloFont* font, int barLength);

    // Read access for the overlay's own checks.
    int GetSubState() const { return m_state; }
    int GetPrevSubState() const { return m_prevState; }
    int GetSelected() const { return m_selected; }
    int GetOffset() const { return m_offset; }
    int GetThumbPosition() const { return m_thumbPos; }
    int GetSpeed() const { return m_speed; }
    int GetLineCount() const { return m_lineCount; }
    bool IsConfirmShown() const { return m_bConfirm; }
    bool IsReadingSent() const { return m_bReadingSent; }
    char* GetRecipient() { return m_recipient; }
    char* GetBody() { return m_body; }
    char const* GetTitle() const { return m_title; }
    int GetLinkStart() const { return m_linkStart; }
    int GetLinkEnd() const { return m_linkEnd; }
    int const* GetLinkArea() const { return m_linkArea; }
    NuveloMenu* GetInboxMenu() const { return m_inboxMenu; }
    NuveloMenu* GetReadMenu() const { return m_readMenu; }
    NuveloMenu* GetWriteMenu() const { return m_writeMenu; }
    NuveloMenu* GetConfirmMenu() const { return m_confirmMenu; }
    NuveloMenu* GetOutboxMenu() const { return m_outboxMenu; }

private:
    void PaintMessageBox();
    void PaintMessageSendBox();
    void PaintMessageRead();
    void PaintMessageWrite();
    void PaintHScoreBar();
    void PaintList(bool sent);
    void PaintView(int state);

    bool HandleListEvent(nuvelo::_event const& event, NuveloMenu* menu);
    bool HandleTextEvent(nuvelo::_event const& event, NuveloMenu* menu, bool reading);
    void OpenRow(int row);
    void SendMessage();
    void ShowBox(char const* title, char const* text, bool confirm);
    void ShowError(char const* text);
    void EnterProcess(int previous);
    void RequestInbox(int previous);
    void RequestOutbox(int previous);
    int ShownMessage();  // list index of the message being read, -1 when none
    int CurrentView() const;  // the list, message or form on screen, under any box or wait
    void SetReadButtons(bool reply, bool addFriend);
    void ShowReadButtons(int shown);
    void NotifyUnreadCount(int count);
    void OpenEditor(char const* title, char* target, int maxLength, bool multiLine);
    void OpenFriendPicker();
    void PushOrDrop(NuveloState* screen);
    int TextLineHeight();
    int TextLineSpacing();

    int m_state;
    int m_prevState;
    int m_selected;
    char m_recipient[kRecipientSize];
    char* m_givenRecipient;
    char m_title[kTitleSize];
    char m_body[kBodySize];
    char m_display[kDisplaySize];
    int m_rowHeight;
    int m_listTop;
    int m_listHeight;
    int m_thumbPos;
    int m_offset;
    int m_prevOffset;
    int m_lastY;
    bool m_bFingerDown;
    bool m_bMoved;
    int m_speed;
    bool m_bThumbHeld;
    bool m_bConfirm;
    NuveloMenu* m_inboxMenu;
    NuveloMenu* m_readMenu;
    NuveloMenu* m_writeMenu;
    NuveloMenu* m_confirmMenu;
    NuveloMenu* m_outboxMenu;
    bool m_bDeletePending;
    bool m_bSentNotice;
    bool m_bReadAfterRefresh;
    bool m_bReadingSent;
    int m_lineCount;
    int m_linkStart;
    int m_linkEnd;
    int m_linkArea[4];
    bool m_bLinkPressed;
};
