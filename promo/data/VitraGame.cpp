/*
 * Holds one catalogue game's state and brings in its pictures and texts from a package, which is
 * either a record in the shared pack or a loose file. ReadPackIndex must run before
 * CheckForStatus, which settles availability and whether m_packIndex points into the pack or is -1
 * for a loose file. OpenSource follows that index, and LoadRes and LoadNextScreenshot then walk
 * the same record in its fixed order: splash, icon, three texts, three screenshots. Both pass the
 * texts through the controller's one work buffer, so its content doesn't survive a load. A package
 * that can't be opened makes the game unavailable.
 */
#include "promo/data/VitraGame.h"

#include <cstdlib>
#include <cstring>

#include "platform/pdl/PDL.h"
#include "promo/cVitra.h"
#include "promo/gfx/UIImage.h"
#include "promo/gfx/VitraTexture.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"
#include "promo/io/VitraFileBytes.h"

VitraGame::PackEntry* VitraGame::s_packs = nullptr;
int VitraGame::s_packCount = 0;

namespace {
char const kPackFile[] = "textures";
// 15 bytes of name and a u32 offset.
int const kPackEntryBytes = 19;

// The fifth character is what refuses a long code: for "ABCDE" n is 4 at the 'E'. Null and empty
// codes are refused too.
bool IsCode(char const* code) {
    if (code == nullptr) return false;
    std::size_t n = 0;
    for (; code[n] != 0; ++n) {
        char const c = code[n];
        bool const ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok || n >= 4) return false;
    }
    return n >= 1;
}

// Null stays null, and the caller owns the copy and frees it with delete[].
char* CopyText(char const* text) {
    if (text == nullptr) return nullptr;
    std::size_t const n = strlen(text);
    char* copy = new (VITRA_TAG) char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

// A u32 byte length and that many bytes into the work buffer; the byte count, or -1 when
// the text is longer than the buffer or the bytes left in the file.
long ReadText(FILE* file, unsigned char* buffer) {
    // The length is checked against both limits before anything is read. No zero is added behind
    // the text, so the caller has to go by the returned count; 0 is a valid empty text.
    uint32_t length = 0;
    if (!vitra::ReadU32(file, &length)) return -1;
    long const here = ftell(file);
    long const size = vitra::FileSize(file);
    if (here < 0 || size < 0 || length > static_cast<uint32_t>(cVitra::kWorkBufferSize) ||
        static_cast<long long>(length) > size - here) {
        return -1;
    }
    if (length > 0 && fread(buffer, 1, length, file) != length) return -1;
    return static_cast<long>(length);
}
}

VitraGame::VitraGame()
    : m_new(false), m_noRating(false), m_rating(0), m_demoRating(0), m_votes(0), m_demoVotes(0),
      m_priceUpdated(false),
      m_splash(nullptr), m_name(nullptr), m_shortName(nullptr), m_description(nullptr),
      m_logo(nullptr), m_icon(nullptr), m_screenshots{nullptr, nullptr, nullptr},
      m_url{}, m_md5{}, m_fileName{}, m_price(nullptr), m_demoPrice(nullptr),
      m_demoIcon(nullptr), m_demoTitle(nullptr), m_demoDescription(nullptr),
      m_code{}, m_demoCode{}, m_priorities{},
      m_available(false), m_upToDate(false), m_resourcesLoaded(false), m_screenshotsLoaded(false), m_screenshotsRead(0),
      m_packIndex(-1), m_demoFiles(0), m_downloaded(false), m_packageRefused(false) {
    // Random values from 0 to 9 stand in until SetPriority replaces them.
    for (int& priority : m_priorities) priority = rand() % 10;
}

// Images are given up with release, while the splash and the texts are deleted. The logo goes the
// same way, so an image passed to SetLogo belongs to the game from then on.
VitraGame::~VitraGame() {
    delete m_splash;
    if (m_logo != nullptr) m_logo->release();
    if (m_icon != nullptr) m_icon->release();
    if (m_demoIcon != nullptr) m_demoIcon->release();
    for (UIImage* shot : m_screenshots) {
        if (shot != nullptr) shot->release();
    }
    FreeTexts();
    delete[] m_demoTitle;
    delete[] m_demoDescription;
    delete[] m_price;
    delete[] m_demoPrice;
}

void VitraGame::FreeTexts() {
    delete[] m_name;
    delete[] m_shortName;
    delete[] m_description;
    // Nulled so that a second call, or the destructor after a failed load, has nothing left to
    // free.
    m_name = m_shortName = m_description = nullptr;
}

// An unavailable game reports 0 whatever is stored; the stored values stay and count again once it
// is available.
int VitraGame::GetPriority(int i) const {
    if (!m_available || i < 0 || i >= 4) return 0;
    return m_priorities[i];
}

void VitraGame::SetPriority(int value, int i) {
    if (i >= 0 && i < 4) m_priorities[i] = value;
}

// False for a missing screenshot and for a square one.
bool VitraGame::IsLandscape(int i) const {
    // By the picture's own sides: a 240 x 160 picture has a square 256 x 256 texture.
    UIImage const* shot = GetScreenshot(i);
    return shot != nullptr && shot->width > shot->height;
}

// A refused code leaves the earlier one in place. The field is cleared first because the copy
// brings no zero: "AB" after "WXYZ" would otherwise read "ABYZ".
void VitraGame::SetCode(char const* code) {
    if (!IsCode(code)) return;
    memset(m_code, 0, sizeof m_code);
    memcpy(m_code, code, strlen(code));
}

void VitraGame::SetDemoCode(char const* code) {
    if (!IsCode(code)) return;
    memset(m_demoCode, 0, sizeof m_demoCode);
    memcpy(m_demoCode, code, strlen(code));
}

void VitraGame::SetMD5(char const* md5) {
    // 33 bytes take the terminating zero along. Any other length leaves the earlier digest.
    if (md5 != nullptr && strlen(md5) == 32) memcpy(m_md5, md5, 33);
}

// An empty name is ignored, so a record without one leaves a new game's m_fileName empty, and
// CheckForStatus then chooses the name itself.
void VitraGame::SetFileName(char const* name) {
    if (name == nullptr) return;
    std::size_t const n = strlen(name);
    if (n >= 2 && n < sizeof m_fileName) memcpy(m_fileName, name, n + 1);
}

void VitraGame::SetURL(char const* url) {
    if (url == nullptr) return;
    std::size_t const n = strlen(url);
    if (n >= 2 && n < sizeof m_url) memcpy(m_url, url, n + 1);
}

// Takes ownership and deletes the splash held so far, so the texture already set must not be
// passed again.
void VitraGame::SetSplash(VitraTexture* splash) {
    delete m_splash;
    m_splash = splash;
}

// Takes ownership and releases the picture it replaces. With i outside 0 to 2 nothing is taken
// over and the image stays the caller's.
void VitraGame::SetScreenshot(UIImage* image, int i) {
    if (i < 0 || i >= 3) return;
    if (m_screenshots[i] != nullptr) m_screenshots[i]->release();
    m_screenshots[i] = image;
}

// The old texts are freed before the new ones are copied, so neither argument may be this game's
// own GetPrice or GetDemoPrice, and pointers taken from those end here.
void VitraGame::SetPrices(char const* price, char const* demoPrice) {
    delete[] m_price;
    delete[] m_demoPrice;
    m_price = CopyText(price);
    m_demoPrice = CopyText(demoPrice);
}

// "XXXX" is the code for no demo; any other text, an empty one included, counts as a demo.
bool VitraGame::hasDemo() const { return strcmp(m_demoCode, "XXXX") != 0; }

// Opens up to three files on each call. LoadRes keeps the answer in m_demoFiles, which
// hasDemoAndFiles uses instead.
bool VitraGame::hasDemoAndFilesSlow() const {
    if (!hasDemo()) return false;
    char const* lang = cVitra::s_vitraDataLang;
    char names[3][64];
    snprintf(names[0], sizeof names[0], "%s_icon.png", m_demoCode);
    snprintf(names[1], sizeof names[1], "%s_gametitle_%s.txt", m_demoCode, lang);
    snprintf(names[2], sizeof names[2], "%s_gamedescription_%s.txt", m_demoCode, lang);
    for (char const* name : names) {
        FILE* file = openFile(name);
        if (file == nullptr) return false;
        fclose(file);
    }
    return true;
}

void VitraGame::ReadPackIndex() {
    // Read once: after a success s_packs is set, even for a pack of no games, while a failure
    // leaves it null and the next call tries again.
    if (s_packs != nullptr) return;
    s_packCount = 0;
    FILE* file = openFile(kPackFile);
    if (file == nullptr) {
        printf("VITRA: no pack \"%s\"\n", kPackFile);
        return;
    }
    uint32_t count = 0;
    long const size = vitra::FileSize(file);
    // Ten entries need 4 + 10 * 19 = 194 bytes. The product is taken in 64 bits, so a damaged
    // count can't wrap round to a small size and pass.
    if (!vitra::ReadU32(file, &count) || size < 0 ||
        static_cast<long long>(count) * kPackEntryBytes > static_cast<long long>(size) - 4) {
        printf("VITRA: pack \"%s\" has no whole index\n", kPackFile);
        fclose(file);
        return;
    }
    PackEntry* packs = new (VITRA_TAG) PackEntry[count > 0 ? count : 1];
    memset(packs, 0, sizeof(PackEntry) * (count > 0 ? count : 1));
    // The first byte behind the index; a smaller offset would point into the index itself.
    long long const records = 4 + static_cast<long long>(count) * kPackEntryBytes;
    for (uint32_t k = 0; k < count; ++k) {
        // Entries not reached after a failed read keep the empty names set by the memset.
        if (fread(packs[k].name, 1, 15, file) != 15 || !vitra::ReadU32(file, &packs[k].offset)) break;
        packs[k].name[15] = 0;
        // An entry whose record lies outside the file is left out (its name never matches).
        if (packs[k].offset < records || static_cast<long long>(packs[k].offset) >= size) {
            memset(packs[k].name, 0, sizeof packs[k].name);
        }
    }
    fclose(file);
    s_packs = packs;
    s_packCount = static_cast<int>(count);
}

// Indices the games still hold lose their meaning here: with s_packs null, OpenSource fails for
// them and marks the game unavailable.
void VitraGame::FreePackIndex() {
    delete[] s_packs;
    s_packs = nullptr;
    s_packCount = 0;
}

int VitraGame::PackIndexForFile(char const* name) {
    // The empty name has to be refused, because entries left out of the index have empty names and
    // would match it.
    if (name == nullptr || name[0] == 0 || s_packs == nullptr) return -1;
    for (int k = 0; k < s_packCount; ++k) {
        if (strcmp(s_packs[k].name, name) == 0) return k;
    }
    return -1;
}

void VitraGame::CheckForStatus() {
    // No name was configured, so the pack is tried with the locale first and then without:
    // "ABCD_EN_US.VTR", then "ABCD_EN.VTR". The name chosen stays in m_fileName, so a later call
    // takes one of the other two branches.
    if (m_fileName[0] == 0) {
        snprintf(m_fileName, sizeof m_fileName, "%s_%s_%s.VTR", m_code, cVitra::s_vitraDataLang,
                 cVitra::s_vitraDataLocale);
        m_packIndex = PackIndexForFile(m_fileName);
        if (m_packIndex < 0) {
            snprintf(m_fileName, sizeof m_fileName, "%s_%s.VTR", m_code, cVitra::s_vitraDataLang);
            m_packIndex = PackIndexForFile(m_fileName);
        }
        m_available = m_upToDate = m_packIndex >= 0;
    } else if (fileExists(m_fileName)) {
        m_available = true;
        m_packIndex = -1;
        // A loose file counts as available even when its digest differs; the digest decides just
        // whether it is up to date.
        m_upToDate = MD5Matches(m_fileName, m_md5);
    } else {
        // With a configured name but no loose file, a copy in the pack makes the game available
        // but not up to date.
        m_packIndex = PackIndexForFile(m_fileName);
        m_available = m_packIndex >= 0;
        m_upToDate = false;
    }
}

bool VitraGame::MarkDownloaded() {
    // Taken before m_available is set below, or the result would be false every time.
    bool const newly = !m_available;
    m_downloaded = true;
    m_available = m_upToDate = true;
    m_resourcesLoaded = false;
    // Turns OpenSource from the pack to the loose file; clearing m_resourcesLoaded lets LoadRes
    // run again. Screenshots already read stay until ReleaseScreenshots.
    m_packIndex = -1;
    return newly;
}

// On success the caller closes the file. An index of 0 or more that is outside the table opens
// nothing and ends as a failure below.
FILE* VitraGame::OpenSource(bool checkFirstByte) {
    FILE* file = nullptr;
    if (m_packIndex >= 0 && m_packIndex < s_packCount && s_packs != nullptr) {
        file = openFile(kPackFile);
        if (file != nullptr && fseek(file, static_cast<long>(s_packs[m_packIndex].offset), SEEK_SET) != 0) {
            fclose(file);
            file = nullptr;
        }
    } else if (m_packIndex < 0) {
        file = openFile(m_fileName);
        if (file != nullptr && checkFirstByte) {
            int const first = fgetc(file);
            // An empty file is refused as well, since fgetc then returns EOF, which isn't 0.
            if (first != 0) {
                printf("VITRA: package %s is not usable\n", m_fileName);
                fclose(file);
                m_available = m_upToDate = false;
                m_packageRefused = m_downloaded;
                return nullptr;
            }
        }
        // The check has consumed a byte that belongs to the record, so reading starts again from
        // the front.
        if (file != nullptr) fseek(file, 0, SEEK_SET);
    }
    if (file == nullptr) {
        printf("VITRA: package of %s cannot be opened\n", m_code);
        m_available = m_upToDate = false;
    }
    return file;
}

void VitraGame::LoadRes() {
    if (!m_available || m_resourcesLoaded) return;
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr) return;
    // Opened before anything is released: when this fails, the resources loaded earlier stay.
    FILE* file = OpenSource(true);
    if (file == nullptr) return;
    SetSplash(nullptr);
    if (m_icon != nullptr) m_icon->release();
    if (m_demoIcon != nullptr) m_demoIcon->release();
    m_icon = m_demoIcon = nullptr;
    FreeTexts();
    // The splash is decoded when one of priorities 1 to 3 is set. The stored values are read
    // directly, and either branch leaves the file at the icon.
    if (m_priorities[1] != 0 || m_priorities[2] != 0 || m_priorities[3] != 0) {
        m_splash = loadTexture(file, nullptr, 0, 0);
    } else {
        skipTexture(file);
    }
    m_icon = loadImage(file);
    wchar_t** texts[3] = {&m_name, &m_shortName, &m_description};
    for (wchar_t** text : texts) {
        // Each text is converted before the next one overwrites the shared work buffer.
        long const n = ReadText(file, vitra->workBuffer());
        if (n < 0) {
            // A record cut short: nothing of it is used, and the game is not shown.
            printf("VITRA: package of %s is cut short\n", m_code);
            fclose(file);
            SetSplash(nullptr);
            if (m_icon != nullptr) m_icon->release();
            m_icon = nullptr;
            FreeTexts();
            m_packageRefused = m_downloaded;
            // With m_available false, LoadRes returns at once until CheckForStatus or
            // MarkDownloaded sets it again.
            m_available = m_upToDate = false;
            return;
        }
        *text = bufferToACHAR(reinterpret_cast<char const*>(vitra->workBuffer()), static_cast<unsigned int>(n));
    }
    m_resourcesLoaded = true;
    fclose(file);
    delete[] m_demoTitle;
    delete[] m_demoDescription;
    m_demoTitle = m_demoDescription = nullptr;
    // The demo's parts come from loose files, not from the package, so they are loaded after it is
    // closed.
    if (hasDemoAndFilesSlow()) {
        m_demoIcon = loadDemoIcon(m_demoCode);
        m_demoTitle = loadDemoTitle(m_demoCode, cVitra::s_vitraDataLang);
        m_demoDescription = loadDemoDescription(m_demoCode, cVitra::s_vitraDataLang);
        m_demoFiles = 1;
    } else {
        m_demoFiles = 2;
    }
}

// Ends after at most three pictures, or at the first call that returns false.
void VitraGame::LoadScreenshots() {
    while (!m_screenshotsLoaded && LoadNextScreenshot()) {
    }
}

// Each call opens the package anew and passes over what was read before. With m_screenshotsRead at
// 2, it skips splash and icon, reads past the three texts, skips two screenshots and decodes the
// third. A failure leaves the count as it was.
bool VitraGame::LoadNextScreenshot() {
    if (!m_available || m_screenshotsLoaded) return false;
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra == nullptr) return false;
    FILE* file = OpenSource(false);
    if (file == nullptr) return false;
    skipTexture(file);
    skipTexture(file);
    for (int i = 0; i < 3; ++i) {
        if (ReadText(file, vitra->workBuffer()) < 0) {
            printf("VITRA: package of %s is cut short\n", m_code);
            fclose(file);
            return false;
        }
    }
    for (int i = 0; i < m_screenshotsRead; ++i) skipTexture(file);
    SetScreenshot(loadImage(file), m_screenshotsRead);
    // Counted whether or not a picture came back, so a broken one doesn't hold up those after it.
    if (++m_screenshotsRead == 3) m_screenshotsLoaded = true;
    fclose(file);
    return true;
}

void VitraGame::ReleaseScreenshots() {
    for (UIImage*& shot : m_screenshots) {
        if (shot != nullptr) shot->release();
        shot = nullptr;
    }
    // Both are reset together, so the next LoadNextScreenshot starts with the first picture again.
    m_screenshotsRead = 0;
    m_screenshotsLoaded = false;
}

void VitraGame::OpenLink(bool buy) {
    cVitra* vitra = cVitra::s_vitraInstance;
    char udid[128];
    memset(udid, 0, sizeof udid);
    PDL_GetUniqueID(udid, 64);
    // At most 64 bytes are asked for, and this zero ends the text even if all of them are filled.
    udid[64] = 0;
    // The demo's code goes into the link while the catalogue shows demos, otherwise the full
    // game's.
    char const* game = vitra != nullptr && vitra->catalogueShowsDemos() ? m_demoCode : m_code;
    char link[512];
    memset(link, 0, sizeof link);
    if (buy) {
        snprintf(link, sizeof link,
                 "%s/redir/?from=%s&op=PALM&pp=1&game=%s&ver=%s&lg=%s&country=%s&d=Palm_Pre&f=1.0&udid=%s",
                 cVitra::s_redirectServer, cVitra::s_vitraDataGame, game, cVitra::s_vitraDataVersion,
                 cVitra::s_vitraDataLang, cVitra::s_vitraDataLocale, udid);
    } else {
        snprintf(link, sizeof link,
                 "%s/redir/?from=%s&op=PALM&game=%s&t=video&ver=%s&lg=%s&country=%s&d=Palm_Pre&f=1.0&udid=%s",
                 cVitra::s_redirectServer, cVitra::s_vitraDataGame, game, cVitra::s_vitraDataVersion,
                 cVitra::s_vitraDataLang, cVitra::s_vitraDataLocale, udid);
    }
    // Without a controller the link is built but not opened.
    if (vitra != nullptr) vitra->openUrl(link, buy, buy ? 11 : 12);
}

// The argument is ignored; the link comes from the game's own codes and the controller's settings.
void VitraGame::OpenBuyLink(char const*) { OpenLink(true); }
void VitraGame::OpenVideoLink(char const*) { OpenLink(false); }
