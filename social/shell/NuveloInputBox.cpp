/*
 * An on-screen keyboard that edits a text it owns. Touches come in through updateInputBox and
 * single characters through typeKey; both end in PressCharKey or PressSpecialKey, which change the
 * text or the page and return a code for what happened. m_layout and m_rects describe the page in
 * use: key k is the k-th key character of the one and the k-th rectangle of the other, so they
 * have to match. showTextBox draws that page with the highlight left by the last updateInputBox;
 * the text itself is not drawn here.
 */
#include "social/shell/NuveloInputBox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Online/SkarnConfigFile.h"
#include "platform/ProgramEntry.h"
#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/shell/SkarnObserver.h"

char const* const NuveloInputBox::kDefaultMailDomain = "@skarnet.com";

namespace {

// Each row's keys in order; '|' and a digit d start the next row d x 24 pixels right of the
// first. The symbols are formatted (their "%%" gives one '%').
struct LetterLayout {
    char const* lower;
    char const* upper;
};
const LetterLayout kAzerty = {"azertyuiop|0qsdfghjklm|4wxcvbn", "AZERTYUIOP|0QSDFGHJKLM|4WXCVBN"};
const LetterLayout kQwertz = {"qwertzuiop|1asdfghjkl|3yxcvbnm", "QWERTZUIOP|1ASDFGHJKL|3YXCVBNM"};
const LetterLayout kQwerty = {"qwertyuiop|1asdfghjkl|3zxcvbnm", "QWERTYUIOP|1ASDFGHJKL|3ZXCVBNM"};
char const* const kSymbolFormat = "1234567890|0!@$%%^&*()_|3.,?:;+-";
// This key appends the mail domain, so '^' itself never enters the text through a key.
const char kMailKey = '^';

const int kLanguageGerman = 2;
const int kLanguageFrench = 3;

const int kKeyWidth = 44;
const int kKeyHeight = 36;
const int kKeyStep = 48;
const int kRowStep = 40;
const int kRowIndent = 24;
const int kLeft = 3;

// Sprite 0's frames.
const int kCharFrame = 300, kCharPressedFrame = 301;
// Pressed frames follow no common step: they come after the normal frame for characters and space,
// before it for the other keys, so each one is named.
const int kBackspaceFrame = 303, kBackspacePressedFrame = 302;
const int kSpaceFrame = 304, kSpacePressedFrame = 305;
const int kShiftSymbolFrame = 307;
const int kShiftLowerFrame = 309, kShiftLowerPressedFrame = 307;
const int kShiftUpperFrame = 308, kShiftUpperPressedFrame = 306;
const int kToggleFrame = 313, kTogglePressedFrame = 312;
const int kOkFrame = 315, kOkPressedFrame = 314;
const int kKeyFont = 0;
const int kLabelFont = 1;
const int kOkId = 1;  // the Go button of every screen

// Skips each '|' with its digit, so kQwerty gives 10 + 9 + 7 = 26. The test of p[1] keeps a
// closing '|' from stepping over the terminator.
int CountKeys(char const* layout) {
    int count = 0;
    for (char const* p = layout; *p != '\0'; ++p) {
        if (*p == '|') {
            if (p[1] != '\0') {
                ++p;
            }
            continue;
        }
        ++count;
    }
    return count;
}

// The key-th key of layout, or '\0'.
char KeyChar(char const* layout, int key) {
    int count = 0;
    for (char const* p = layout; *p != '\0'; ++p) {
        if (*p == '|') {
            if (p[1] != '\0') {
                ++p;
            }
            continue;
        }
        // The skipping above must match CountKeys and BuildRects, or characters and rectangles
        // drift apart. In kQwerty key 10 is 'a', the first after "|1".
        if (count == key) {
            return *p;
        }
        ++count;
    }
    return '\0';
}

void TakeMailDomain(void* context, const char* key, const char* value) {
    if (strcmp(key, "MailDomain") == 0 && value[0] != '\0') {
        *static_cast<std::string*>(context) = value;
    }
}

// Starts from the default, which stands unless the file gives a MailDomain that is not empty. The
// result belongs to the box, whose destructor frees it with delete[].
char* ReadMailDomain() {
    std::string domain = NuveloInputBox::kDefaultMailDomain;
    char path[1024];
    snprintf(path, sizeof(path), "%s/%s", g_nuveloAdsolutePath != nullptr ? g_nuveloAdsolutePath : "", "oconf.bar");
    SkarnReadConfigFile(path, TakeMailDomain, &domain);
    return nuvelo::SKN_API_STRNEW(domain.c_str());
}

}  // namespace

NuveloInputBox::NuveloInputBox(int, int y, nuvelo::SkarnObserver* observer)
    : m_layout(nullptr), m_lower(new char[kLayoutSize]), m_upper(new char[kLayoutSize]),
      m_symbols(new char[kLayoutSize]), m_rects(nullptr), m_letterRects(nullptr), m_symbolRects(nullptr),
      m_special{}, m_pressedKind(kPressNone), m_pressedKey(-1), m_text(nullptr), m_length(0), m_bLetters(true),
      m_bLowerCase(true), m_observer(observer), m_mailDomain(ReadMailDomain()) {
    // Read once, so a later language change does not reach an existing box; with no instance, 0
    // selects kQwerty.
    int language = g_pNuveloInstance != nullptr ? g_pNuveloInstance->GetLanguage() : 0;
    LetterLayout const& letters =
        language == kLanguageFrench ? kAzerty : language == kLanguageGerman ? kQwertz : kQwerty;
    snprintf(m_lower, kLayoutSize, "%s", letters.lower);
    snprintf(m_upper, kLayoutSize, "%s", letters.upper);
    // The symbols are the format itself, with no arguments, so a '%' added to them must be
    // doubled.
    snprintf(m_symbols, kLayoutSize, kSymbolFormat);
    // Built from m_lower but used for m_upper too: both cases of a layout need the same number of
    // keys and the same digit in each row.
    m_letterRects = new nuvelo::_TouchRect[CountKeys(m_lower)];
    m_symbolRects = new nuvelo::_TouchRect[CountKeys(m_symbols)];
    BuildRects(m_lower, m_letterRects, y);
    BuildRects(m_symbols, m_symbolRects, y);
    m_layout = m_lower;
    m_rects = m_letterRects;

    // These places are fixed and do not move with y. With y 162 the third row lies at 162 + 2 * 40
    // = 242, level with shift and backspace.
    m_special[kBackspaceKey].Set(422, 242, 68, 36);
    m_special[kSpaceKey].Set(105, 282, 270, 36);
    m_special[kShiftKey].Set(3, 242, 68, 36);
    m_special[kToggleKey].Set(3, 282, 92, 36);
    m_special[kOkKey].Set(386, 282, 92, 36);
}

NuveloInputBox::~NuveloInputBox() {
    delete[] m_lower;
    delete[] m_upper;
    delete[] m_symbols;
    delete[] m_letterRects;
    delete[] m_symbolRects;
    delete[] m_text;
    delete[] m_mailDomain;
}

// rects must have room for CountKeys(layout) entries. In kQwerty the '1' puts 'a' at x 1 * 24 + 3
// = 27, and the '3' puts 'z' at x 75, just right of the shift key, which ends at 71.
void NuveloInputBox::BuildRects(char const* layout, nuvelo::_TouchRect* rects, int top) {
    int x = kLeft, y = top, key = 0;
    for (char const* p = layout; *p != '\0'; ++p) {
        if (*p == '|') {
            if (p[1] == '\0') {
                break;
            }
            ++p;
            y += kRowStep;
            x = (*p - '0') * kRowIndent + kLeft;
            continue;
        }
        rects[key++].Set(static_cast<short>(x), static_cast<short>(y), kKeyWidth, kKeyHeight);
        x += kKeyStep;
    }
}

int NuveloInputBox::GetKeyCount() const {
    return CountKeys(m_layout);
}

char NuveloInputBox::GetKeyChar(int key) const {
    return key >= 0 && key < GetKeyCount() ? KeyChar(m_layout, key) : '\0';
}

nuvelo::_TouchRect NuveloInputBox::GetKeyRect(int key) const {
    nuvelo::_TouchRect none{};
    return key >= 0 && key < GetKeyCount() ? m_rects[key] : none;
}

// Copies into a new buffer of the exact size and frees the old one last. A null m_text goes with
// length 0, so the first append has nothing to copy.
void NuveloInputBox::Append(char const* more) {
    int extra = static_cast<int>(strlen(more));
    char* grown = new char[m_length + extra + 1];
    if (m_text != nullptr) {
        memcpy(grown, m_text, static_cast<size_t>(m_length));
    }
    memcpy(grown + m_length, more, static_cast<size_t>(extra));
    m_length += extra;
    grown[m_length] = '\0';
    delete[] m_text;
    m_text = grown;
}

// Drops one byte, so a mail domain added by one key takes a press for each of its characters.
// Removing the last byte leaves an empty text, not a null one, hence both checks.
void NuveloInputBox::RemoveLast() {
    if (m_text == nullptr || m_length == 0) {
        return;
    }
    char* shorter = new char[m_length];
    memcpy(shorter, m_text, static_cast<size_t>(m_length - 1));
    --m_length;
    shorter[m_length] = '\0';
    delete[] m_text;
    m_text = shorter;
}

void NuveloInputBox::setInputBoxString(char* text) {
    // The old text is freed before the new one is read, so text must not be the box's own buffer.
    // An empty string is stored as null.
    delete[] m_text;
    m_text = nullptr;
    m_length = 0;
    if (text != nullptr && text[0] != '\0') {
        m_text = nuvelo::SKN_API_STRNEW(text);
        m_length = static_cast<int>(strlen(m_text));
    }
}

void NuveloInputBox::deleteTextInTextBox() {
    setInputBoxString(nullptr);
}

// Character keys are tried first, then the special ones. Press and hold only set the highlight; a
// key acts on release, wherever the press began. Clearing the highlight at each call makes it
// vanish when the finger lifts or slides off.
int NuveloInputBox::updateInputBox(nuvelo::_event event) {
    m_pressedKind = kPressNone;
    m_pressedKey = -1;
    nuvelo::_TouchPoint point{event.x, event.y};
    bool released = event.phase == nuvelo::_event::kReleased;
    bool down = event.phase == nuvelo::_event::kPressed || event.phase == nuvelo::_event::kHeld;

    int keys = GetKeyCount();
    for (int key = 0; key < keys; ++key) {
        if (!m_rects[key].Contain(point)) {
            continue;
        }
        if (released) {
            return PressCharKey(KeyChar(m_layout, key));
        }
        if (down) {
            m_pressedKind = kPressChar;
            m_pressedKey = key;
            return kHandled;
        }
        return kNoKey;
    }

    struct SpecialKey {
        Special key;
        int kind;
    };
    const SpecialKey order[] = {{kBackspaceKey, kPressBackspace}, {kSpaceKey, kPressSpace}, {kOkKey, kPressOk},
                                {kShiftKey, kPressShift},         {kToggleKey, kPressToggle}};
    for (SpecialKey const& s : order) {
        // Shift would put a letter layout in m_layout while m_rects still holds the symbol page,
        // so it is passed over there.
        if (s.key == kShiftKey && !m_bLetters) {
            continue;
        }
        if (!m_special[s.key].Contain(point)) {
            continue;
        }
        if (down) {
            m_pressedKind = s.kind;
            return kHandled;
        }
        if (!released) {
            return kNoKey;
        }
        return PressSpecialKey(s.key);
    }
    return kNoKey;
}

int NuveloInputBox::PressCharKey(char c) {
    if (c == kMailKey) {
        Append(m_mailDomain);
    } else {
        char one[2] = {c, '\0'};
        Append(one);
    }
    return kTextGrew;
}

// Accepts a character found in any of the three layouts, whichever page is shown, and does not
// change the page. 'A' works in lower case, '#' gives kNoKey, and '^' appends the mail domain as
// its touch key does.
int NuveloInputBox::typeKey(int character) {
    if (character == '\b') return PressSpecialKey(kBackspaceKey);
    if (character == '\r') return PressSpecialKey(kOkKey);
    if (character == ' ') return PressSpecialKey(kSpaceKey);
    if (character < ' ' || character >= 0x7F) return kNoKey;
    for (char const* layout : {m_lower, m_upper, m_symbols}) {
        for (int key = 0; key < CountKeys(layout); ++key) {
            if (KeyChar(layout, key) == character) return PressCharKey(static_cast<char>(character));
        }
    }
    return kNoKey;
}

int NuveloInputBox::PressSpecialKey(int special) {
    switch (special) {
    case kBackspaceKey:
        RemoveLast();
        return kBackspace;
    case kSpaceKey:
        Append(" ");
        return kTextGrew;
    case kOkKey:
        // Leaves the text alone and reports a click on item kOkId; without an observer the key
        // counts as not hit.
        if (m_observer == nullptr) {
            return kNoKey;
        }
        m_observer->OnMenuItemClicked(kOkId);
        return kHandled;
    case kShiftKey:
        m_bLowerCase = !m_bLowerCase;
        m_layout = m_bLowerCase ? m_lower : m_upper;
        return kHandled;
    case kToggleKey:
        m_bLetters = !m_bLetters;
        // m_bLowerCase survives the symbol page, so the letters come back in the case they were
        // left in. m_rects changes along with m_layout because the symbols have 27 keys and the
        // letters 26.
        if (m_bLetters) {
            m_layout = m_bLowerCase ? m_lower : m_upper;
            m_rects = m_letterRects;
        } else {
            m_layout = m_symbols;
            m_rects = m_symbolRects;
        }
        return kHandled;
    default:
        return kNoKey;
    }
}

// Nothing is drawn without sprite 0, while a missing font only leaves its labels out.
void NuveloInputBox::showTextBox(NuveloStateHandler* handler) {
    if (handler == nullptr) {
        return;
    }
    CNuveloFont* keyFont = handler->GetFont(kKeyFont);
    CNuveloFont* labelFont = handler->GetFont(kLabelFont);
    nuvelo::CNuveloGraphics* g = handler->GetGraphics();
    CNuveloASprite* sprite = handler->GetASprite(0);
    if (sprite == nullptr) {
        return;
    }
    auto paint = [&](nuvelo::_TouchRect const& r, int frame) { sprite->PaintFrame(g, frame, r.x, r.y, 0, 0, 0); };

    int keys = GetKeyCount();
    for (int key = 0; key < keys; ++key) {
        nuvelo::_TouchRect const& r = m_rects[key];
        bool pressed = m_pressedKind == kPressChar && m_pressedKey == key;
        paint(r, pressed ? kCharPressedFrame : kCharFrame);
        if (keyFont != nullptr) {
            char one[2] = {KeyChar(m_layout, key), '\0'};
            keyFont->DrawString(g, one, r.x + 22, r.y + 32, 33);
        }
    }

    paint(m_special[kBackspaceKey], m_pressedKind == kPressBackspace ? kBackspacePressedFrame : kBackspaceFrame);
    paint(m_special[kSpaceKey], m_pressedKind == kPressSpace ? kSpacePressedFrame : kSpaceFrame);
    int shift;
    bool shiftPressed = m_pressedKind == kPressShift;
    // Shift does nothing on the symbol page, so its frame there ignores the highlight.
    if (!m_bLetters) {
        shift = kShiftSymbolFrame;
    } else if (m_bLowerCase) {
        shift = shiftPressed ? kShiftLowerPressedFrame : kShiftLowerFrame;
    } else {
        shift = shiftPressed ? kShiftUpperPressedFrame : kShiftUpperFrame;
    }
    paint(m_special[kShiftKey], shift);

    nuvelo::_TouchRect const& toggle = m_special[kToggleKey];
    paint(toggle, m_pressedKind == kPressToggle ? kTogglePressedFrame : kToggleFrame);
    if (labelFont != nullptr) {
        labelFont->DrawString(g, m_bLetters ? ".?123" : "ABC", toggle.x + 46, toggle.y + 26, 33);
    }
    paint(m_special[kOkKey], m_pressedKind == kPressOk ? kOkPressedFrame : kOkFrame);
}
