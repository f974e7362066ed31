#pragma once
#include <cstdint>
#include <cstdio>

class UIImage;
class VitraTexture;

// One game of the catalogue: its codes, package, list priorities and availability, and the
// resources loaded on demand from its package (in the pack "textures" or a downloaded
// "<code>_<lang>[_<locale>].VTR"): the splash cover, icon, three texts and three screenshots,
// plus the demo's loose files. Allocated with the tagged new; owns everything it loads.
class VitraGame {
public:
    struct PackEntry {
        char name[16];    // 15 bytes from the file and a terminating zero
        uint32_t offset;  // of the game's resource record in "textures"
    };
    static PackEntry* s_packs;
    static int s_packCount;

    VitraGame();
    ~VitraGame();

    VitraTexture* GetSplash() const { return m_splash; }
    wchar_t* GetName() const { return m_name; }
    wchar_t* GetShortName() const { return m_shortName; }
    wchar_t* GetDescription() const { return m_description; }
    UIImage* GetLogo() const { return m_logo; }
    UIImage* GetIcon() const { return m_icon; }
    UIImage* GetDemoIcon() const { return m_demoIcon; }
    UIImage* GetScreenshot(int i) const { return i >= 0 && i < 3 ? m_screenshots[i] : nullptr; }
    char const* GetURL() const { return m_url; }
    char const* GetFileName() const { return m_fileName; }
    char const* GetMD5() const { return m_md5; }
    char const* GetCode() const { return m_code; }
    char const* GetDemoCode() const { return m_demoCode; }
    char* GetPrice() const { return m_price; }
    char* GetDemoPrice() const { return m_demoPrice; }
    wchar_t* GetDemoTitle() const { return m_demoTitle; }
    wchar_t* GetDemoDescription() const { return m_demoDescription; }
    bool HasScreenshotsLoaded() const { return m_screenshotsLoaded; }
    bool HasResourcesLoaded() const { return m_resourcesLoaded; }
    bool IsAvailable() const { return m_available; }
    bool IsUpToDate() const { return m_upToDate; }
    int PackIndex() const { return m_packIndex; }
    int DemoFilesState() const { return m_demoFiles; }
    // The package downloaded since the catalogue opened could not be used: it is not fetched
    // again while the catalogue stays open (the same answer would come back, over and over).
    // A package left by an earlier opening is fetched anew once.
    bool PackageRefused() const { return m_packageRefused; }

    int GetPriority(int i) const;
    void SetPriority(int value, int i);
    bool IsLandscape(int i) const;  // screenshot i is wider than high

    // Codes name files and links: only 1 to 4 of [A-Za-z0-9_-] are taken.
    void SetCode(char const* code);
    void SetDemoCode(char const* code);
    void SetMD5(char const* md5);            // exactly 32 characters
    void SetFileName(char const* name);      // 2 to 15 characters
    void SetURL(char const* url);            // 2 to 254 characters
    void SetSplash(VitraTexture* splash);
    void SetScreenshot(UIImage* image, int i);
    void SetLogo(UIImage* logo) { m_logo = logo; }
    // The configuration's two texts (the first is the price); copies are kept.
    void SetPrices(char const* price, char const* demoPrice);

    bool hasDemo() const;
    bool hasDemoAndFiles() const { return hasDemo() && m_demoFiles == 1; }
    bool hasDemoAndFilesSlow() const;

    static void ReadPackIndex();
    static void FreePackIndex();
    static int PackIndexForFile(char const* name);

    void CheckForStatus();
    // Its package was just saved: available (true when it was not before), up to date, and
    // read again from the file by the next LoadRes.
    bool MarkDownloaded();
    void LoadRes();
    void LoadScreenshots();
    // The next of the three screenshots, one picture a call: true when one was decoded (its
    // field stays null for a broken picture), false with nothing done for a game without its
    // package or with all three in. HasScreenshotsLoaded holds once the third is in.
    bool LoadNextScreenshot();
    void ReleaseScreenshots();
    void OpenBuyLink(char const*);
    void OpenVideoLink(char const*);

    // Filled by the configuration reader.
    bool m_new;
    bool m_noRating;
    int m_rating, m_demoRating, m_votes, m_demoVotes;
    bool m_priceUpdated;

private:
    VitraGame(VitraGame const&) = delete;
    VitraGame& operator=(VitraGame const&) = delete;

    // The game's resource record, positioned; null when there is none to read.
    FILE* OpenSource(bool checkFirstByte);
    void FreeTexts();
    void OpenLink(bool buy);

    VitraTexture* m_splash;
    wchar_t* m_name;
    wchar_t* m_shortName;
    wchar_t* m_description;
    UIImage* m_logo;
    UIImage* m_icon;
    UIImage* m_screenshots[3];
    char m_url[255];
    char m_md5[33];
    char m_fileName[16];
    char* m_price;
    char* m_demoPrice;
    UIImage* m_demoIcon;
    wchar_t* m_demoTitle;
    wchar_t* m_demoDescription;
    char m_code[5];
    char m_demoCode[5];
    int m_priorities[4];
    bool m_available;
    bool m_upToDate;
    bool m_resourcesLoaded;
    bool m_screenshotsLoaded;
    int m_screenshotsRead;  // 0 to 3, in order
    int m_packIndex;
    int m_demoFiles;  // 0 not looked at, 1 the three demo files exist, 2 they don't
    bool m_downloaded;  // a package of this game was saved since the catalogue opened
    bool m_packageRefused;
};
