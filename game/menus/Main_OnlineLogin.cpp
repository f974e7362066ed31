// The online login page (GUI screen 28, menu 64): user name and password fields, log in,
// the social overlay, password retrieval, the remember-me switch and back; a touch on a
// field opens the on-screen keyboard over the page, which edits the front end's value in
// place. Log in and retrieval hand over to the login status page (menu 65).
#include <cstdio>
#include <cstring>

#include "engine/ASprite.h"
#include "engine/Font.h"
#include "engine/GLTrect.h"
#include "engine/Sprite.h"
#include "engine/UnicodeConvert.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/CSkarnet.h"
#include "game/sound/SoundIds.h"
#include "platform/System.h"
#include "social/CNuvelo.h"

namespace {
// A touch area minus this value is the row index in the menu table, so area 4 is row 0.
const int kFirstArea = 4;
const int kTitle = 78;
const int kNameArea = 4;
const int kPasswordArea = 5;
const int kRememberArea = 9;
const int kNameBox = 1;
const int kPasswordBox = 2;
const int kRememberLabel = 3;
const int kFieldX = 100;
const int kFieldWidth = 320;
const int kKeyboardEntry = 9;   // "sprites" archive entry and sprite slot
const int kKeyboardSlot = 9;
// Limits both the characters and the bytes of a value, so a text with characters of several bytes
// holds fewer of them.
const int kMaxChars = 15;
const int kShowLastMs = 1000;

// Text ids double as the identity of a menu entry: the update switches on them, not on the row's
// position.
enum { TEXT_LOGIN = 142, TEXT_NAME = 143, TEXT_PASSWORD = 144, TEXT_OVERLAY = 145, TEXT_RETRIEVE = 146,
       TEXT_REMEMBER = 147, TEXT_NO_NAME = 148, TEXT_NO_PASSWORD = 149, TEXT_LOGGING_IN = 154,
       TEXT_RETRIEVING = 155, TEXT_BACK = 168 };

// What the page has to do next. Init sets ACTION_OPENED, whose negative value tells the next
// update to load the fields; touches set the others, which the same update carries out.
enum { ACTION_OPENED = -1, ACTION_NONE = 0, ACTION_LOGIN = 1, ACTION_OVERLAY = 2, ACTION_RETRIEVE = 3,
       ACTION_EDIT_NAME = 4, ACTION_EDIT_PASSWORD = 5 };

// Keyboard frames.
enum { KB_BACKGROUND = 0, KB_SHIFT = 27, KB_DELETE = 28, KB_LETTERS_DIGITS = 29, KB_SYMBOLS = 30, KB_DONE = 32,
       KB_CANCEL_PRESSED = 33, KB_LABEL_DIGITS = 34, KB_LABEL_LETTERS = 36, KB_LABEL_SYMBOLS = 37,
       KB_LABEL_DIGITS_ON = 38, KB_CANCEL = 40, KB_GLYPHS = 41, KB_GLYPHS_PRESSED = 42, KB_BOX = 43 };

// One row per layout: 0 letters, 1 digits, 2 symbols. Key k, counted from 1, types column k - 1,
// so key 11 is A, - or - by layout.
const char kKeyMap[3][27] = {
    "QWERTYUIOPASDFGHJKLZXCVBNM",
    "1234567890-/:;()$&@\".,?!'\\",
    "[]{}#%^*+=-_\\|~<>@\x80\xA3\xA5.,?!'",
};

// The keyboard's glyph order: a character's glyph is the module with its first index here.
const char kFontMap[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-/:;()$&@\".,?!'[]{}#%^*+=_\\|~<>\x80\xA3\xA5o.,?!";
// Counts the characters of kFontMap without its terminating zero and must follow any change to
// that text.
const int kFontMapSize = 101;

// The characters of the three high keys, entered as UTF-8.
const char* WideKey(unsigned char c) {
    // The parameter is unsigned because a plain char may be negative, and 0x80 would then match no
    // case. Null means the character is a single byte in UTF-8 and can be stored as it is.
    switch (c) {
    case 0x80: return "\xE2\x82\xAC";   // euro
    case 0xA3: return "\xC2\xA3";       // pound
    case 0xA5: return "\xC2\xA5";       // yen
    default: return nullptr;
    }
}

// The byte length of the last UTF-8 character of text (length bytes).
int LastCharBytes(const char* text, int length) {
    // Steps back over continuation bytes, those of the form 10xxxxxx, to the lead byte: the euro's
    // E2 82 AC gives 3. The length must be above 0, since an empty text still gives 1.
    int n = 1;
    while (n < length && (static_cast<unsigned char>(text[length - n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Characters in a UTF-8 text.
int CharCount(const char* text) {
    int n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // Counts every byte that is not a continuation byte, so an a followed by a euro is 4 bytes
        // but 2 characters.
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    }
    return n;
}

bool Inside(GLTrect const& r, int x, int y) {
    // The edges do not count as inside, so a touch exactly on the line shared by two keys hits
    // neither.
    return x > r.x0 && x < r.x1 && y > r.y0 && y < r.y1;
}
}  // namespace

// Finds the glyph index of a key's character, or -1. On the letters layout without shift a capital
// is looked up as its small letter: Q gives 42 instead of 16. Typing reads the character back from
// kFontMap at this index, so the painted key and the typed text agree.
int Main::getCharId(char c) const {
    if (c == 0) return -1;
    char look = c;
    if (m_keyboardLayout == 0 && m_keyboardShift == 0 && c >= 'A' && c <= 'Z') look = static_cast<char>(c + 32);
    for (int i = 0; i < kFontMapSize; ++i) {
        if (kFontMap[i] == look) return i;
    }
    return -1;
}

// Copies the longest tail of the text that fits the width, so the end being typed stays in view.
// The output has no size parameter: the caller must provide room for the whole text and its zero.
// Null text gives an empty result.
void Main::GetDisplayTextInBox(unsigned short* out, unsigned short* text, int width) {
    out[0] = 0;
    if (text == nullptr) return;
    Font* font = m_fonts[1];
    int length = unicode_strlen(text);
    int start = 0;
    while (start < length && font != nullptr && font->GetLineWidth(text + start, length - start) > width) ++start;
    // The extra element is the terminating zero, which is copied even when no character fits.
    memcpy(out, text + start, static_cast<size_t>(length - start + 1) * sizeof(unsigned short));
}

// Loads the login into the online object and copies it to the 16-bit fields used for painting. The
// UTF-8 values in the online object are the ones edited and sent on; the fields just mirror them.
void Main::InitTextFields(bool fromStorage) {
    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr) return;
    online->m_rememberMe = m_rememberLogin;
    online->LoadProfile(m_rememberLogin || fromStorage);
    _ConvertUTF8ToUnicode(m_userNameField, online->m_userName);
    _ConvertUTF8ToUnicode(m_passwordField, online->m_password);
}

void Main::DelTextFields() {}

void Main::InitMPOnlineLogin() {
    GUILevel* layout = GetGuiLevel(SCREEN_ONLINE_LOGIN);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    InitCurrentMenu(m_currentMenu, kTitle);
    m_loginAction = ACTION_OPENED;
    // The update takes no touches on the rows until this has gone back to 0.
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    SetButtonOn(kRememberArea, m_rememberLogin);
    if (CSkarnet* online = CSkarnet::Instance()) online->m_resultCode = 0;
    if (layout != nullptr) {
        // Has to come after ResetAllValues, which would otherwise undo these settings of the two
        // fields.
        for (int area : {kNameArea, kPasswordArea}) {
            layout->SetParamValue(area, GUILevel::PARAM_VISIBLE, 1);
            layout->SetParamValue(area, GUILevel::PARAM_FORCED_DISABLED, 0);
            layout->SetParamValue(area, GUILevel::PARAM_X, kFieldX);
            layout->SetParamValue(area, GUILevel::PARAM_W, kFieldWidth);
        }
    }
    LoadSpecificSprite(kKeyboardEntry, kKeyboardSlot);
    // 0 means the keyboard is closed, 1 that it edits the name and 2 the password. It starts on
    // the letters with shift on.
    m_keyboardField = 0;
    m_keyboardLayout = 0;
    m_keyboardShift = 1;
}

// Writes the rows of the status page into the shared menu table and then opens it. The rows are
// set before the push so that the page starts with them; they keep these values until the next
// call.
void Main::OpenLoginStatus(int textId, bool back, bool hideMessage) {
    int* row = MENU_ITEMS[MENU_ID_LOGIN_STATUS];
    row[0] = textId | MENU_WRAPPED | (hideMessage ? MENU_HIDDEN : 0);
    // Keeps the row's text and replaces just the hidden bit, so a back button hidden by one call
    // returns with the next call that wants it.
    row[1] = (row[1] & ~MENU_HIDDEN) | (back ? 0 : MENU_HIDDEN);
    row[2] |= MENU_HIDDEN;
    m_menu->PushMenu(MENU_ID_LOGIN_STATUS, SCREEN_LOGIN_STATUS, -1);
}

// One pass refreshes the fields, turns a touch into m_loginAction and carries that action out in
// the switch at the end. While the keyboard is open it stops after the refresh and leaves the
// input to UpdateKeyboard.
void Main::UpdateMPOnlineLogin() {
    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr) return;
    // In this state the login starts without a touch, as if the log in button had been pressed.
    if (m_nvlOnlineGameState == 2) m_loginAction = ACTION_LOGIN;
    if (m_loginAction < 0) {
        m_loginAction = ACTION_NONE;
        InitTextFields(false);
    }
    // Copied on every update because the keyboard changes the UTF-8 values directly.
    _ConvertUTF8ToUnicode(m_userNameField, online->m_userName);
    _ConvertUTF8ToUnicode(m_passwordField, online->m_password);
    UpdateGrid();
    if (m_keyboardField != 0) return;

    if (!m_listFading) {
        int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_ONLINE_LOGIN);
        int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_ONLINE_LOGIN);
        ProcessOptionSelected(held);
        if (TakeMenuPress(held, released) && released >= m_firstRowArea) {
            int index = released - m_firstRowArea;
            // An area beyond the menu's last row counts as disabled, so the table is not read past
            // the rows in use.
            int entry = index < m_menuItemCount ? MENU_ITEMS[m_currentMenu][index] : MENU_DISABLED;
            if (!(entry & (MENU_DISABLED | MENU_HIDDEN))) {
                int const text = entry & MENU_TEXT_MASK;
                // The two fields act on the first release; the buttons below wait for PressOrAct
                // to let them through.
                if (text == TEXT_NAME || text == TEXT_PASSWORD) {
                    m_loginAction = text == TEXT_NAME ? ACTION_EDIT_NAME : ACTION_EDIT_PASSWORD;
                    PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
                } else if (PressOrAct(released)) {
                    bool clear = true;
                    switch (text) {
                    case TEXT_LOGIN:
                        m_loginAction = ACTION_LOGIN;
                        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
                        break;
                    case TEXT_OVERLAY:
                        m_loginAction = ACTION_OVERLAY;
                        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
                        break;
                    case TEXT_RETRIEVE:
                        // Without a name the login action is used instead, which finds the name
                        // empty and shows the missing name message.
                        m_loginAction = online->m_userName[0] != '\0' ? ACTION_RETRIEVE : ACTION_LOGIN;
                        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
                        break;
                    case TEXT_REMEMBER:
                        m_rememberLogin = !m_rememberLogin;
                        online->m_rememberMe = m_rememberLogin;
                        SetButtonOn(released, m_rememberLogin);
                        if (!m_rememberLogin) {
                            online->LoadProfile(false);
                            InitTextFields(false);
                        }
                        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
                        break;
                    case TEXT_BACK:
                        // Leaving by back also gives up a request to go online, which would
                        // otherwise force the login again when the page is next updated.
                        m_nvlOnlineGameState = 0;
                        m_menu->PopMenu(1);
                        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
                        clear = false;
                        break;
                    default:
                        break;
                    }
                    m_lastTouchedArea = -2;
                    if (clear) {
                        m_pressedArea = -1;
                        m_pressedAnimDone = false;
                    }
                    // After back the page has been popped, so the actions below must not run for
                    // it any more.
                    if (!clear) return;
                }
            }
        }
    }

    switch (m_loginAction) {
    case ACTION_LOGIN:
        // The action stays set after the status page is pushed, so this test keeps later updates
        // from pushing a second one.
        if (m_menu->GetCurrentMenu() != MENU_ID_ONLINE_LOGIN) break;
        if (online->m_userName[0] != '\0' && online->m_password[0] != '\0') {
            if (m_nvlOnlineGameState == 3) m_nvlOnlineGameState = 2;
            OpenLoginStatus(TEXT_LOGGING_IN, true, false);
        } else {
            // The name is checked first: with both fields empty the player is asked for the name.
            OpenLoginStatus(online->m_userName[0] == '\0' ? TEXT_NO_NAME : TEXT_NO_PASSWORD, true, false);
            // Leaves state 2, or the next update of this page would force the login again and
            // bring back the message before the player could type. State 3 remembers the request,
            // and a login with both fields filled turns it back into 2.
            if (m_nvlOnlineGameState == 2) m_nvlOnlineGameState = 3;
        }
        break;
    case ACTION_OVERLAY:
        StartNuvelo();
        CNuvelo::SaveUserInfo(false, "", "", 0);
        m_loginAction = ACTION_NONE;
        m_pressedArea = -1;
        break;
    case ACTION_RETRIEVE:
        if (m_menu->GetCurrentMenu() != MENU_ID_ONLINE_LOGIN) break;
        if (online->m_userName[0] != '\0') OpenLoginStatus(TEXT_RETRIEVING, false, true);
        else OpenLoginStatus(TEXT_NO_NAME, true, false);
        break;
    case ACTION_EDIT_NAME:
    case ACTION_EDIT_PASSWORD:
        m_keyboardField = m_loginAction == ACTION_EDIT_NAME ? 1 : 2;
        m_loginAction = ACTION_NONE;
        // Keeps the value from before the edit, since the keyboard writes each key straight into
        // it and cancel needs something to restore.
        if (m_keyboardField == 1) _ConvertUTF8ToUnicode(m_userNameBackup, online->m_userName);
        else _ConvertUTF8ToUnicode(m_passwordBackup, online->m_password);
        m_pressedArea = -1;
        break;
    default:
        break;
    }
}

// ---- the on-screen keyboard

namespace {
// The keyboard's placement: key rectangles are their frames moved down by y0.
struct KeyboardGeometry {
    // Borrowed from the sprite table; may be null, in which case both tests below return false and
    // leave the rectangle untouched.
    ASprite* sprite;
    int y0;
    bool Key(int key, GLTrect& r) const {
        if (sprite == nullptr || key >= sprite->GetNumberOfFrames()) return false;
        sprite->GetFrameRect(r, key, 0, 0, 0, 0, 0);
        r.y0 += y0;
        r.y1 += y0;
        return true;
    }
    // Moves the cancel frame to the right edge of the 480 wide screen: one from 0 to 60 becomes
    // 420 to 480. It is not shifted by y0, because this key sits at the top, apart from the
    // others.
    bool Cancel(GLTrect& r) const {
        if (sprite == nullptr || KB_CANCEL >= sprite->GetNumberOfFrames()) return false;
        sprite->GetFrameRect(r, KB_CANCEL, 0, 0, 0, 0, 0);
        int const w = r.Width();
        r.x1 = r.x1 + 480 - w;
        r.x0 = 480 - w;
        return true;
    }
};

// Works out the offset from the height of the background frame, less one. Hit testing and painting
// both call it, so the keys react where they are drawn.
KeyboardGeometry Geometry(Sprite** sprites) {
    KeyboardGeometry g{sprites != nullptr ? sprites[kKeyboardSlot] : nullptr, 0};
    if (g.sprite != nullptr && g.sprite->GetNumberOfFrames() > 0) {
        GLTrect r;
        g.sprite->GetFrameRect(r, KB_BACKGROUND, 0, 0, 0, 0, 0);
        g.y0 = r.Height() - 1;
    }
    return g;
}
}  // namespace

// Handles a released touch on the open keyboard: cancel first, then the first key that contains
// the point.
void Main::UpdateKeyboard() {
    if (m_keyboardField == 0) return;
    CSkarnet* online = CSkarnet::Instance();
    if (online == nullptr) return;
    char* value = m_keyboardField == 1 ? online->m_userName : online->m_password;
    int const slot = 0;
    if (m_touchEnd[slot].z != 0) return;   // nothing released this frame
    int const x = m_touchEnd[slot].x, y = m_touchEnd[slot].y;
    KeyboardGeometry const g = Geometry(m_sprites);
    GLTrect r;
    if (g.Cancel(r) && Inside(r, x, y)) {
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        // Puts back the text saved when the keyboard opened, undoing all keys typed since then.
        _ConvertUnicodeToUTF8(value, m_keyboardField == 1 ? m_userNameBackup : m_passwordBackup, CSkarnet::kNameSize);
        m_keyboardField = 0;
        // Drops the touch, so the page that takes over once the keyboard is closed does not act on
        // it too.
        ResetTouches();
        return;
    }
    for (int key = 1; key <= 32; ++key) {
        if (!g.Key(key, r) || !Inside(r, x, y)) continue;
        // The position was copied to x and y beforehand, so the touch can be cleared before the
        // key acts and one release types one character.
        ResetTouches();
        m_touchEnd[slot].x = m_touchEnd[slot].y = 0;
        m_touchPos[slot].x = m_touchPos[slot].y = 0;
        PressKeyboardKey(key);
        break;
    }
}

// Edits a local copy and writes it back at the end, so the value changes in one step. Screen
// touches and TypeKeyboardKey both come through here.
void Main::PressKeyboardKey(int key) {
    CSkarnet* online = CSkarnet::Instance();
    if (m_keyboardField == 0 || online == nullptr) return;
    char* value = m_keyboardField == 1 ? online->m_userName : online->m_password;
    char text[CSkarnet::kNameSize];
    // Copies the full buffer size, so both values must be at least kNameSize bytes long.
    memcpy(text, value, sizeof(text));
    text[sizeof(text) - 1] = '\0';
    int n = static_cast<int>(strlen(text));
    if (key >= 1 && key <= 26) {
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        char c = kKeyMap[m_keyboardLayout][key - 1];
        int id = getCharId(c);
        if (id < 0) id = getCharId('?');
        // Read from the glyph map and not from the key map, because getCharId has already applied
        // the shift state.
        unsigned char const typed = static_cast<unsigned char>(kFontMap[id]);
        const char* wide = WideKey(typed);
        // Room for the longest character, the euro with 3 bytes, and its zero.
        char piece[4] = {static_cast<char>(typed), 0, 0, 0};
        if (wide != nullptr) strcpy(piece, wide);
        int const pieceLength = static_cast<int>(strlen(piece));
        // The 16th character replaces the 15th; whole characters only in 15 bytes.
        if (CharCount(text) >= kMaxChars && n > 0) n -= LastCharBytes(text, n);
        while (n > 0 && n + pieceLength > kMaxChars) n -= LastCharBytes(text, n);
        // Fourteen letters followed by a euro would take 17 bytes, so two letters are dropped
        // first and 12 + 3 = 15 bytes remain. The buffer must hold 16 bytes for the zero to fit.
        memcpy(text + n, piece, static_cast<size_t>(pieceLength));
        n += pieceLength;
        text[n] = '\0';
        m_lastKeyTime = System::CurrentTimeMillis();
    } else if (key == KB_SHIFT) {
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        // Shift has no effect on the digits and symbols, but its state is kept for the return to
        // the letters.
        if (m_keyboardLayout == 0) m_keyboardShift = m_keyboardShift ? 0 : 1;
    } else if (key == KB_DELETE) {
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        if (n > 0) {
            n -= LastCharBytes(text, n);
            text[n] = '\0';
        }
    } else if (key == KB_LETTERS_DIGITS) {
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        // Goes back to the letters from the digits, and to the digits from either other layout.
        m_keyboardLayout = m_keyboardLayout == 1 ? 0 : 1;
    } else if (key == KB_SYMBOLS) {
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        m_keyboardLayout = 2;
    } else if (key == KB_DONE) {
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        m_keyboardField = 0;
    }
    // After done the field is 0 and nothing is copied; earlier keys have already stored their
    // result.
    if (m_keyboardField != 0) memcpy(value, text, sizeof(text));
}

// Lets a physical keyboard type through the on-screen one by finding the key that produces the
// character. The result tells whether the character was taken, which is also true for those that
// no key can type.
bool Main::TypeKeyboardKey(int character) {
    if (m_keyboardField == 0 || m_state != GS_MENUS || m_guiScreen != SCREEN_ONLINE_LOGIN) return false;
    if (character == '\b') {
        PressKeyboardKey(KB_DELETE);
        return true;
    }
    if (character == '\r') {
        PressKeyboardKey(KB_DONE);
        return true;
    }
    if (character <= ' ' || character >= 0x7F) return true;   // taken, but no key types it
    // The layout and case whose key types the character: letters in either case on the
    // letters, the rest wherever a key shows it first.
    int layout = -1, key = -1, shift = m_keyboardShift;
    char const c = static_cast<char>(character);
    for (int l = 0; l < 3 && key < 0; ++l) {
        // The letters row holds capitals alone, so a small letter is searched as its capital: a
        // finds key 11 on layout 0 with shift off.
        char const look = l == 0 && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        for (int k = 0; k < 26; ++k) {
            if (kKeyMap[l][k] == look) {
                layout = l;
                key = k + 1;
                if (l == 0) shift = c >= 'a' && c <= 'z' ? 0 : 1;
                break;
            }
        }
    }
    if (key < 0) return true;
    int const ownLayout = m_keyboardLayout, ownShift = m_keyboardShift;
    // Layout and shift are borrowed for this one press and restored afterwards, so the keyboard on
    // screen does not change. Keys 1 to 26 alter neither, so restoring loses nothing.
    m_keyboardLayout = layout;
    m_keyboardShift = shift;
    PressKeyboardKey(key);
    m_keyboardLayout = ownLayout;
    m_keyboardShift = ownShift;
    return true;
}

void Main::PaintMPOnlineLogin() {
    PaintMenu(m_guiScreen, m_firstRowArea, false, false);
    PaintTextAreaItem(m_guiScreen, TEXT_REMEMBER, kRememberLabel, 0, 0, -1, 0, 0);
    // With the keyboard open, PaintKeyBoard draws the fields in its own way.
    if (m_keyboardField != 0) return;
    GUILevel* layout = GetGuiLevel(SCREEN_ONLINE_LOGIN);
    Font* font = m_fonts[1];
    ASprite* keyboard = m_sprites != nullptr ? m_sprites[kKeyboardSlot] : nullptr;
    if (layout == nullptr || font == nullptr) return;
    int const x = layout->GetParamValue(kNameBox, GUILevel::PARAM_X);
    int const y = layout->GetParamValue(kNameBox, GUILevel::PARAM_Y);
    int const w = layout->GetParamValue(kNameBox, GUILevel::PARAM_W);
    int const h = layout->GetParamValue(kNameBox, GUILevel::PARAM_H);
    int const x2 = layout->GetParamValue(kPasswordBox, GUILevel::PARAM_X);
    int const y2 = layout->GetParamValue(kPasswordBox, GUILevel::PARAM_Y);
    int const h2 = layout->GetParamValue(kPasswordBox, GUILevel::PARAM_H);
    if (keyboard != nullptr) keyboard->PaintFrame(KB_BOX, x - 10, y, 0, 0, 0);
    font->DrawStringLimitWidth(m_userNameField, w - 5, x, y + h / 2, Font::ANCHOR_VCENTER);
    if (keyboard != nullptr) keyboard->PaintFrame(KB_BOX, x2 - 10, y2, 0, 0, 0);
    unsigned short stars[CSkarnet::kNameSize] = {};
    int const count = unicode_strlen(m_passwordField);
    // Stops one short of the array size, so the last element stays the terminating zero.
    for (int i = 0; i < count && i < CSkarnet::kNameSize - 1; ++i) stars[i] = '*';
    if (count > 0) font->DrawStringLimitWidth(stars, w - 5, x2, y2 + h2 / 2, Font::ANCHOR_VCENTER);
}

// Draws both fields, the background and then the keys over it. The field being edited shows the
// end of its text, the other one is drawn as on the page itself.
void Main::PaintKeyBoard() {
    if (m_keyboardField == 0) return;
    GUILevel* layout = GetGuiLevel(SCREEN_ONLINE_LOGIN);
    Font* font = m_fonts[1];
    KeyboardGeometry const g = Geometry(m_sprites);
    if (layout == nullptr || font == nullptr || g.sprite == nullptr) return;
    int const x = layout->GetParamValue(kNameBox, GUILevel::PARAM_X);
    int const y1 = layout->GetParamValue(kNameBox, GUILevel::PARAM_Y);
    int const w = layout->GetParamValue(kNameBox, GUILevel::PARAM_W);
    int const h = layout->GetParamValue(kNameBox, GUILevel::PARAM_H);
    int const y2 = layout->GetParamValue(kPasswordBox, GUILevel::PARAM_Y);
    unsigned short shown[CSkarnet::kNameSize + 1];
    unsigned short stars[CSkarnet::kNameSize + 1] = {};
    int const count = unicode_strlen(m_passwordField);
    for (int i = 0; i < count && i < CSkarnet::kNameSize - 1; ++i) stars[i] = '*';
    g.sprite->PaintFrame(KB_BOX, x - 10, y1, 0, 0, 0);
    g.sprite->PaintFrame(KB_BOX, x - 10, y2, 0, 0, 0);
    if (m_keyboardField == 1) {
        GetDisplayTextInBox(shown, m_userNameField, w - 15);
        font->DrawString(shown, x, y1 + h / 2, Font::ANCHOR_VCENTER);
        if (count > 0) font->DrawStringLimitWidth(stars, w - 5, x, y2 + h / 2, Font::ANCHOR_VCENTER);
    } else {
        font->DrawStringLimitWidth(m_userNameField, w - 5, x, y1 + h / 2, Font::ANCHOR_VCENTER);
        if (count > 0) {
            // The character typed last stays readable for up to a second before it turns into a
            // star.
            if (System::CurrentTimeMillis() - m_lastKeyTime <= kShowLastMs) stars[count - 1] = m_passwordField[count - 1];
            GetDisplayTextInBox(shown, stars, w - 15);
            font->DrawString(shown, x, y2 + h / 2, Font::ANCHOR_VCENTER);
        }
    }
    g.sprite->PaintFrame(KB_BACKGROUND, 0, g.y0, 0, 0, 0);
    int const slot = 0;
    bool const touching = m_touchPos[slot].z == 0;
    int const px = m_touchPos[slot].x, py = m_touchPos[slot].y;
    GLTrect r;
    bool const cancelPressed = g.Cancel(r) && touching && Inside(r, px, py);
    GLTrect cancelFrame;
    g.sprite->GetFrameRect(cancelFrame, KB_CANCEL, 0, 0, 0, 0, 0);
    g.sprite->PaintFrame(cancelPressed ? KB_CANCEL_PRESSED : KB_CANCEL, 480 - cancelFrame.Width(), 0, 0, 0, 0);
    // The background already shows the keys at rest, so a key's own frame is painted just while it
    // is pressed; glyphs and labels go on top.
    for (int key = 1; key <= 32; ++key) {
        if (!g.Key(key, r)) continue;
        bool const pressed = touching && Inside(r, px, py);
        int glyph = -1;
        if (key <= 26) {
            glyph = getCharId(kKeyMap[m_keyboardLayout][key - 1]);
            if (glyph < 0) glyph = getCharId('?');
        }
        int const gx = (r.x0 + r.x1) / 2 - 6, gy = (r.y0 + r.y1) / 2 - 9;
        if (pressed) {
            // Shift outside the letters and the symbols key on its own layout change nothing, so
            // neither shows a pressed frame.
            bool const ownFrame = !(key == KB_SHIFT && m_keyboardLayout != 0) && !(key == KB_SYMBOLS && m_keyboardLayout == 2);
            if (ownFrame) g.sprite->PaintFrame(key, 0, g.y0, 0, 0, 0);
            if (glyph >= 0) g.sprite->PaintFModule(KB_GLYPHS_PRESSED, glyph, gx, gy, 0, 0, 0);
            if (key == KB_LETTERS_DIGITS && m_keyboardLayout == 0) g.sprite->PaintFrame(KB_LETTERS_DIGITS, 0, g.y0, 0, 0, 0);
            if (key == KB_LETTERS_DIGITS && m_keyboardLayout == 1) g.sprite->PaintFrame(KB_LABEL_DIGITS, 0, g.y0, 0, 0, 0);
            if (key == KB_SYMBOLS && m_keyboardLayout == 2) g.sprite->PaintFrame(KB_LABEL_SYMBOLS, 0, g.y0, 0, 0, 0);
        } else {
            if (glyph >= 0) g.sprite->PaintFModule(KB_GLYPHS, glyph, gx, gy, 0, 0, 0);
            if (key == KB_LETTERS_DIGITS) {
                g.sprite->PaintFrame(m_keyboardLayout == 1 ? KB_LABEL_DIGITS_ON : KB_LABEL_LETTERS, 0, g.y0, 0, 0, 0);
            }
            if (key == KB_SYMBOLS) g.sprite->PaintFrame(KB_LABEL_SYMBOLS, 0, g.y0, 0, 0, 0);
        }
    }
}
