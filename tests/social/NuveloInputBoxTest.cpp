// The overlay's on-screen keyboard: its layouts by language, the keys' results and edits,
// the mail-domain key from "oconf.bar", and the keys painted through a recording handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/shell/NuveloInputBox.h"
#include "tests/social/NuveloWidgetFixture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/OnlineConfig.h"

using nuvelo::_event;

namespace {

// Drives the keyboard with single touch events and checks the result code, the text, the pressed
// key and the pictures painted. The helpers find a letter by asking the box for its rectangle, so
// they follow the language, the case and the symbol layout; the special keys are tapped at fixed
// points. A press changes only the look, and the release does the key's work. An overlay is built
// before each box, because the layout follows its language and the box is not handed one.
const int kTop = 162;

// The keys of the current layout whose rectangles start at row y, in order.
std::string Row(NuveloInputBox const& box, int y, int* firstX = nullptr) {
    std::string row;
    for (int k = 0; k < box.GetKeyCount(); ++k) {
        nuvelo::_TouchRect r = box.GetKeyRect(k);
        if (r.y != y) continue;
        // firstX is written only for the first key found, so a row without keys leaves the
        // caller's value alone; LayoutsByLanguage starts it at -1, which no expected column
        // equals.
        if (row.empty() && firstX != nullptr) *firstX = r.x;
        row += box.GetKeyChar(k);
    }
    return row;
}

// Returns the release's result and drops the press's: 2 for a typed character, 3 for backspace, 1
// for shift or the layout toggle, 0 where nothing happens.
int Tap(NuveloInputBox& box, int x, int y) {
    box.updateInputBox(Touch(_event::kPressed, x, y));
    return box.updateInputBox(Touch(_event::kReleased, x, y));
}

// The centre of the key typing c in the current layout.
nuvelo::_TouchPoint KeyOf(NuveloInputBox const& box, char c) {
    for (int k = 0; k < box.GetKeyCount(); ++k) {
        if (box.GetKeyChar(k) == c) {
            nuvelo::_TouchRect r = box.GetKeyRect(k);
            return {r.x + r.width / 2, r.y + r.height / 2};
        }
    }
    // ADD_FAILURE does not stop the test, so a point is still needed; (-100, -100) lies off the
    // keyboard, and the tap that follows types nothing.
    ADD_FAILURE() << "no key " << c;
    return {-100, -100};
}

int TapKey(NuveloInputBox& box, char c) {
    // Looked up again for each tap, since shift and the toggle change which characters exist: 'W'
    // is found only in upper case.
    nuvelo::_TouchPoint p = KeyOf(box, c);
    return Tap(box, p.x, p.y);
}

// Special keys' centres.
const nuvelo::_TouchPoint kBackspace{450, 260}, kSpace{240, 300}, kShift{30, 260}, kToggle{40, 300}, kOk{430, 300};

}  // namespace

TEST(NuveloInputBox, LayoutsByLanguage) {
    struct Case {
        int language;
        std::string rows[3];
        int rowX[3];
    } const cases[] = {
        {3, {"azertyuiop", "qsdfghjklm", "wxcvbn"}, {3, 3, 99}},
        {2, {"qwertzuiop", "asdfghjkl", "yxcvbnm"}, {3, 27, 75}},
        {0, {"qwertyuiop", "asdfghjkl", "zxcvbnm"}, {3, 27, 75}},
        {4, {"qwertyuiop", "asdfghjkl", "zxcvbnm"}, {3, 27, 75}},
    };
    for (Case const& c : cases) {
        CNuvelo overlay(nullptr, nullptr, nullptr, c.language, nullptr, true);
        NuveloInputBox box(200, kTop, nullptr);  // x is not used
        EXPECT_EQ(26, box.GetKeyCount());
        for (int row = 0; row < 3; ++row) {
            int x = -1;
            EXPECT_EQ(c.rows[row], Row(box, kTop + 40 * row, &x)) << c.language << " row " << row;
            // Keys are 44 wide and 48 apart, and each row is centred on x = 241: ten keys start at
            // 3, nine at 27, seven at 75, and the six of the AZERTY third row at 99.
            EXPECT_EQ(c.rowX[row], x) << c.language << " row " << row;
        }
        nuvelo::_TouchRect second = box.GetKeyRect(1);
        EXPECT_EQ((std::vector<int>{51, kTop, 44, 36}), (std::vector<int>{second.x, second.y, second.width, second.height}));
        // A release with no press before it is enough to switch the layout. The symbols have 10 +
        // 10 + 7 = 27 keys, one more than the letters.
        box.updateInputBox(Touch(_event::kReleased, kToggle.x, kToggle.y));
        EXPECT_EQ(27, box.GetKeyCount());
        int x = -1;
        EXPECT_EQ("1234567890", Row(box, kTop, &x));
        EXPECT_EQ("!@$%^&*()_", Row(box, kTop + 40, &x));
        EXPECT_EQ(3, x);
        EXPECT_EQ(".,?:;+-", Row(box, kTop + 80, &x));
        EXPECT_EQ(75, x);
    }
}

TEST(NuveloInputBox, KeysEditTheText) {
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    ClickRecorder observer;
    NuveloInputBox box(0, kTop, &observer);
    EXPECT_STREQ("", box.getInputBoxString());

    nuvelo::_TouchPoint q = KeyOf(box, 'q');
    EXPECT_EQ(1, box.updateInputBox(Touch(_event::kPressed, q.x, q.y)));  // shown pressed, no text
    EXPECT_EQ(NuveloInputBox::kPressChar, box.GetPressedKind());
    EXPECT_EQ(0, box.GetPressedKey());
    EXPECT_STREQ("", box.getInputBoxString());
    EXPECT_EQ(1, box.updateInputBox(Touch(_event::kHeld, q.x, q.y)));
    EXPECT_EQ(2, box.updateInputBox(Touch(_event::kReleased, q.x, q.y)));
    EXPECT_EQ(NuveloInputBox::kPressNone, box.GetPressedKind());
    EXPECT_STREQ("q", box.getInputBoxString());
    EXPECT_EQ(0, box.updateInputBox(Touch(_event::kNone, q.x, q.y)));

    EXPECT_EQ(2, Tap(box, kSpace.x, kSpace.y));
    // Shift is a lock, not a one-time key: the upper case outlasts the 'W' typed below and the
    // trip through the symbols.
    EXPECT_EQ(1, Tap(box, kShift.x, kShift.y));
    EXPECT_FALSE(box.IsLowerCase());
    EXPECT_EQ(2, TapKey(box, 'W'));
    EXPECT_STREQ("q W", box.getInputBoxString());
    EXPECT_EQ(3, Tap(box, kBackspace.x, kBackspace.y));
    EXPECT_STREQ("q ", box.getInputBoxString());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(3, Tap(box, kBackspace.x, kBackspace.y));  // empty stays empty
    EXPECT_STREQ("", box.getInputBoxString());

    // Symbols: shift is not a key there; the toggle back restores the upper case.
    EXPECT_EQ(1, Tap(box, kToggle.x, kToggle.y));
    EXPECT_FALSE(box.IsLetters());
    EXPECT_EQ(0, Tap(box, kShift.x, kShift.y));
    EXPECT_FALSE(box.IsLowerCase());
    EXPECT_EQ(2, TapKey(box, '%'));
    EXPECT_EQ(1, Tap(box, kToggle.x, kToggle.y));
    EXPECT_EQ('Q', box.GetKeyChar(0));
    EXPECT_STREQ("%", box.getInputBoxString());

    // OK: the Go button's click to the observer; outside every key: nothing.
    EXPECT_EQ(1, box.updateInputBox(Touch(_event::kPressed, kOk.x, kOk.y)));
    EXPECT_EQ(NuveloInputBox::kPressOk, box.GetPressedKind());
    EXPECT_EQ(1, box.updateInputBox(Touch(_event::kReleased, kOk.x, kOk.y)));
    EXPECT_EQ(std::vector<int>{1}, observer.clicks);
    EXPECT_EQ(0, Tap(box, 240, 100));
    EXPECT_EQ(0, Tap(box, 73, 250));  // between the shift key and the third row
    EXPECT_STREQ("%", box.getInputBoxString());

    NuveloInputBox alone(0, kTop, nullptr);
    // With no observer to click, OK answers 0 where it answered 1 above.
    EXPECT_EQ(0, Tap(alone, kOk.x, kOk.y));

    char text[] = "abc";
    box.setInputBoxString(text);
    EXPECT_STREQ("abc", box.getInputBoxString());
    EXPECT_EQ(2, TapKey(box, 'Q'));
    EXPECT_STREQ("abcQ", box.getInputBoxString());
    box.setInputBoxString(nullptr);
    EXPECT_STREQ("", box.getInputBoxString());
    box.setInputBoxString(text);
    box.deleteTextInTextBox();
    EXPECT_STREQ("", box.getInputBoxString());
}

TEST(NuveloInputBox, MailDomainKey) {
    TempProgramDir dir;
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    {  // no configuration: the default
        NuveloInputBox box(0, kTop, nullptr);
        EXPECT_STREQ(NuveloInputBox::kDefaultMailDomain, box.GetMailDomain());
    }
    datakit::WriteFile(dir.path() + "oconf.bar",
                       datakit::OconfFile({{"Kwi", "1207"}, {"MailDomain", "@mail.example.org"}}));
    // The file is in place before this box is built, so the domain it types comes from the
    // MailDomain entry; the box above had no file to read.
    NuveloInputBox box(0, kTop, nullptr);
    Tap(box, kToggle.x, kToggle.y);
    // One key adds the whole domain and answers 2 like a single character; '@' stays an ordinary
    // key and adds only itself.
    EXPECT_EQ(2, TapKey(box, '^'));
    EXPECT_STREQ("@mail.example.org", box.getInputBoxString());
    EXPECT_EQ(2, TapKey(box, '@'));
    EXPECT_STREQ("@mail.example.org@", box.getInputBoxString());
}

TEST(NuveloInputBox, KeysPainted) {
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    WidgetHandler screen;
    NuveloInputBox box(0, kTop, nullptr);
    nuvelo::_TouchPoint w = KeyOf(box, 'w');
    box.updateInputBox(Touch(_event::kPressed, w.x, w.y));
    box.showTextBox(&screen);
    std::vector<std::string> calls = screen.Calls();
    // Each key: its face, then its letter in font 0 centred at x + 22 with its bottom at y + 32.
    EXPECT_EQ("region 300 500 8 6 0 3 162", calls[0]);
    EXPECT_EQ("region 81 0 10 12 0 20 182", calls[1]);  // 'q'
    EXPECT_EQ("region 301 500 8 6 0 51 162", calls[2]);
    std::vector<std::string> frames;
    for (std::string const& c : calls) {
        if (c.find(" 500 ") != std::string::npos) frames.push_back(c.substr(7, 3));
    }
    // 26 letter faces, then backspace, space, shift, toggle and OK in that order, so the special
    // keys start at index 26.
    ASSERT_EQ(31u, frames.size());
    EXPECT_EQ((std::vector<std::string>{"303", "304", "309", "313", "315"}),
              std::vector<std::string>(frames.begin() + 26, frames.end()));
    // The toggle's label in font 1 after its face.
    EXPECT_NE(std::string::npos, calls[calls.size() - 2].find(" 1 10 12 0 "));

    struct Case {
        _event::Phase phase;
        nuvelo::_TouchPoint at;
        std::vector<std::string> specials;
    } const cases[] = {
        {_event::kPressed, kBackspace, {"302", "304", "309", "313", "315"}},
        {_event::kHeld, kSpace, {"303", "305", "309", "313", "315"}},
        {_event::kPressed, kShift, {"303", "304", "307", "313", "315"}},
        {_event::kPressed, kToggle, {"303", "304", "309", "312", "315"}},
        {_event::kPressed, kOk, {"303", "304", "309", "313", "314"}},
    };
    // The cases share one box and none releases its key, so each press or hold just moves the
    // pressed look; nothing is typed or toggled in between.
    for (Case const& c : cases) {
        box.updateInputBox(Touch(c.phase, c.at.x, c.at.y));
        box.showTextBox(&screen);
        std::vector<std::string> got;
        for (std::string const& line : screen.Frames()) got.push_back(line.substr(0, 3));
        EXPECT_EQ(c.specials, std::vector<std::string>(got.begin() + 26, got.end()));
    }
    Tap(box, kShift.x, kShift.y);  // upper case
    box.updateInputBox(Touch(_event::kPressed, kShift.x, kShift.y));
    box.showTextBox(&screen);
    EXPECT_EQ("306", screen.Frames()[28].substr(0, 3));
    // An event without a touch drops the pressed look but does not act: the frame goes from 306 to
    // 308, and the case stays upper.
    box.updateInputBox(Touch(_event::kNone, 0, 0));
    box.showTextBox(&screen);
    EXPECT_EQ("308", screen.Frames()[28].substr(0, 3));
    Tap(box, kToggle.x, kToggle.y);  // symbols
    box.showTextBox(&screen);
    std::vector<std::string> symbols = screen.Frames();
    // The extra symbol key moves shift from index 28 to 29; it is still painted, though it cannot
    // be tapped here.
    ASSERT_EQ(32u, symbols.size());
    EXPECT_EQ("307", symbols[29].substr(0, 3));
}
