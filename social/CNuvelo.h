#pragma once

#include <vector>

#include "social/gfx/NuveloGL3DCamera.h"
#include "social/gfx/NuveloGlRenderer.h"
#include "social/gfx/NuveloTouchRect.h"

// The social overlay's application object as the rest of the overlay sees it: the interface
// screens and widgets use, its fields, accessors, the language table, the image registry and
// the profile and trophy files.
class NuveloState;
class NuveloStateChatInvitation;
class NuveloStateDisconnect;
class CNuveloFont;
class CNuveloWideGlyphs;
class CNuveloASprite;
namespace nuvelo {
class CGLImage;
class CNuveloDisplay;
class CNuveloGraphics;
class CNuveloImage;
class CNuveloResFile;
class CNuveloResourceManager;
class CNuveloTouchpad;
class StringManager;
}

// What screens and widgets ask of the overlay object. Never deleted through this interface.
class NuveloStateHandler {
public:
    virtual bool PushNuveloState(NuveloState* state) = 0;
    virtual bool PopNuveloState(bool switchIn) = 0;
    virtual NuveloState* GetCurState() = 0;
    virtual void TerminateGame() = 0;
    virtual void ClearScreen() = 0;
    virtual CNuveloFont* GetFont(int index) = 0;
    virtual nuvelo::CNuveloGraphics* GetGraphics() = 0;
    virtual CNuveloASprite* GetASprite(int index) = 0;
    virtual void DrawButton(nuvelo::_TouchRect rect) = 0;
    virtual void DrawImage(nuvelo::CNuveloImage* image, int x, int y, int anchor) = 0;

protected:
    ~NuveloStateHandler() = default;
};

// Overlay language index 0..5: EN, EN, DE, FR, IT, SP.
const int kNuveloLanguageCount = 6;
extern char const* const LANG_FOR_SERVER[kNuveloLanguageCount];  // the code a server is sent
extern int const ZUV_LANG_MAP[kNuveloLanguageCount];             // the picture set of the buttons

const int kNuveloSpriteCount = 2;       // "menu", "flag"
const int kNuveloFontCount = 14;        // "font1" .. "font14"
const int kNuveloStackSlots = 20;       // slot 0 never used
const int kNuveloImageNames = 20;
const int kNuveloImageNameSize = 20;
const int kNuveloImageEntries = 19;

// The advertisement the Login screen fills from the feed.
struct NuveloAdvertisement {
    char title[128];
    char description[128];
    char link[128];
    char fileType[10];
    int attachmentId;
    int fileSize;
    int width;
    int height;
    int times;
    nuvelo::CGLImage* picture;  // owned
};

class CNuvelo final : public NuveloStateHandler {
public:
    // The host pointers are kept and never read; the device token is kept by pointer.
    CNuvelo(void* host1, void* host2, void* host3, int language, char* deviceToken, bool leaderboardEntry);
    ~CNuvelo();

    // Loads the fonts, pictures and texts and puts up the first page, all at once.
    void Initialize();
    // The same a share a turn, as the game opens the overlay: StartOpening sets it going,
    // each Update then runs one share (its pictures read and put up about kOpeningShareBytes
    // at a time) and draws nothing until the first page is up. Touches and the back key that
    // come meanwhile wait for the first page.
    void StartOpening();
    bool IsOpening() const { return m_openStep >= 0; }
    static const int kOpeningShareBytes = 768 * 1024;
    // While the opening runs, a picture that is a record of the packs is only queued: its
    // image stays empty until its shares have come. False when there is no such record (the
    // caller reads it at once).
    bool QueuePicture(nuvelo::CGLImage* image, char const* name, bool reverseRows);
    int Update();
    void handleTouch(float x, float y, bool pressed);
    // The back gesture (Escape on the desktop): the top screen takes it at the next Update.
    void handleBackKey() { m_bBackPending = true; }
    // A character typed on a desktop keyboard (Backspace 8, Enter 13): while the top screen
    // edits a text it is kept (true) and typed there at the next Update, as the on-screen key
    // that types it; at most kTypedKeys wait, more are dropped. False: no screen takes text.
    bool handleKey(int character);
    static const int kTypedKeys = 32;

    // NuveloStateHandler
    bool PushNuveloState(NuveloState* state) override;
    bool PopNuveloState(bool switchIn) override;
    NuveloState* GetCurState() override { return m_stateStack[m_stateTop]; }
    int GetStackDepth() const { return m_stateTop; }
    void TerminateGame() override { m_bEnded = true; }
    void ClearScreen() override;
    CNuveloFont* GetFont(int index) override {
        return index >= 0 && index < kNuveloFontCount ? m_pFonts[index] : nullptr;
    }
    nuvelo::CNuveloGraphics* GetGraphics() override { return m_pGraphics; }
    CNuveloASprite* GetASprite(int index) override {
        return index >= 0 && index < kNuveloSpriteCount ? m_pASprites[index] : nullptr;
    }
    void DrawButton(nuvelo::_TouchRect rect) override;
    void DrawImage(nuvelo::CNuveloImage* image, int x, int y, int anchor) override;

    nuvelo::CNuveloDisplay* GetDisplay() const { return m_pDisplay; }
    nuvelo::CNuveloResourceManager* GetResourceManager() const { return m_pResourceManager; }
    nuvelo::StringManager* GetStringManager() const { return m_pStringManager; }
    // The first screen of the 20 slots, from slot 0 up, whose State() is 6 (chat rooms).
    NuveloState* GetChatState();

    // The popups a screen raises for CNuvelo::Update to push. The invitation popup stays
    // pending while it is shown; it clears itself when it goes. A disconnect popup offered
    // while one is pending is refused (false; the caller deletes it) and the pending one
    // observes again.
    NuveloStateChatInvitation* GetPendingInvitation() const { return m_pChatInvitation; }
    void SetPendingInvitation(NuveloStateChatInvitation* popup) { m_pChatInvitation = popup; }
    NuveloStateDisconnect* GetPendingDisconnect() const { return m_pDisconnect; }
    bool SetPendingDisconnect(NuveloStateDisconnect* popup);

    int GetLanguage() const { return m_language; }
    int getLang() const;  // the picture set of the current language
    char* GetDeviceToken() const { return m_deviceToken; }
    char const* GetDeviceId() const { return m_deviceId; }
    bool IsLeaderboardEntry() const { return m_bLeaderboardEntry; }
    bool IsInviteToPlay() const { return m_bInviteToPlay; }
    bool IsSkipModeChoice() const { return m_bSkipModeChoice; }
    NuveloAdvertisement& GetAdvertisement() { return m_ad; }

    void SetOrientation(int) {}
    void DropGameModeChooseScreen() { m_bSkipModeChoice = true; }
    void SetInviteToPlay(bool invite) { m_bInviteToPlay = invite; }

    // Images shared by sprites and fonts, by file name. A registration beyond the 19th is
    // refused (false) and logged.
    bool RegisterImage(char const* name, nuvelo::CGLImage* image);
    nuvelo::CGLImage* GetImageByName(char const* name);
    int GetImageCount() const { return m_imageCount; }

    // The latest touch as the host handed it (and how many times it did).
    float GetTouchX() const { return m_touchX; }
    float GetTouchY() const { return m_touchY; }
    bool IsTouchDown() const { return m_touchPressed; }
    int GetTouchCount() const { return m_touchCount; }

    // "profile.sav" and "trophy.sav" in the data folder; usable without an overlay object.
    // Files are written whole to a temporary file first and are readable by the owner only.
    static int SaveUserInfo(bool remember, char const* name, char const* password, int stamp);
    static int ReadUserInfo(char* name, int nameSize, char* password, int passwordSize, int* stamp);
    static int ReadTrophyAccount();
    static int BindTrophyAccount(int account);
    static unsigned char* LoadTrophyData(int account);  // 1005 flags (delete[]), or null
    static int NotifyTrophy(int index);
    // A damaged "profile.sav" or "trophy.sav" met by the calls above is renamed
    // "<name>.damaged" and not overwritten; true once after that happened.
    static bool TakeDamagedFileNotice();
    static bool s_damagedFileSetAside;

private:
    struct QueuedPicture;
    // One share of the opening; false once the first page is up.
    bool OpenStep(int budgetBytes);
    // Queued pictures loaded until about budgetBytes are read; true when none is left.
    bool LoadQueuedPictures(int& budgetBytes);
    void DropQueuedPictures();
    void SetupScreen();
    void LoadFont(int index);
    void PopNuveloStateAction();
    void Paint();

    nuvelo::StringManager* m_pStringManager;
    CNuveloASprite* m_pASprites[kNuveloSpriteCount];
    NuveloStateChatInvitation* m_pChatInvitation;
    NuveloStateDisconnect* m_pDisconnect;
    bool m_bPopPending;
    bool m_bBackPending = false;
    bool m_bEnded;
    nuvelo::CNuveloResFile* m_pResFile;
    nuvelo::CNuveloResourceManager* m_pResourceManager;
    nuvelo::CNuveloDisplay* m_pDisplay;
    CNuveloGlRenderer m_renderer;
    CNuveloGL3DCamera m_camera;
    int m_screenWidth;
    int m_screenHeight;
    nuvelo::CNuveloGraphics* m_pGraphics;
    CNuveloFont* m_pFonts[kNuveloFontCount];
    CNuveloWideGlyphs* m_pWideGlyphs = nullptr;  // every font's glyphs of other scripts
    nuvelo::CNuveloTouchpad* m_pTouchpad;
    NuveloState* m_stateStack[kNuveloStackSlots];
    int m_stateTop;
    std::vector<NuveloState*> m_popped;   // popped screens, deleted by the next Update
    void* m_host[3];
    int m_language;
    char* m_deviceToken;
    char m_deviceId[64];
    bool m_bLeaderboardEntry;
    bool m_bInviteToPlay;
    bool m_bSkipModeChoice;
    NuveloAdvertisement m_ad;
    float m_touchX;
    float m_touchY;
    bool m_touchPressed;
    int m_touchCount;
    int m_typedKeys[kTypedKeys] = {};
    int m_typedCount = 0;
    int m_openStep = -1;          // the opening's next share; -1 when it is not running
    int m_openShare = 0;          // the next share within a share that takes several
    bool m_openFonts = false;     // this opening loads the fonts from their own pack
    bool m_queuePictures = false; // this share queues the pictures its sprites ask for
    std::vector<QueuedPicture*> m_queuedPictures;
    int m_imageCount;
    char m_imageNames[kNuveloImageNames][kNuveloImageNameSize];
    nuvelo::CGLImage* m_images[kNuveloImageEntries];
};

// The one overlay object, set by its constructor; null while none exists.
extern CNuvelo* g_pNuveloInstance;
