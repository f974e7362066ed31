#pragma once
// Texts read against what is drawn behind them. A page is drawn twice in the same turn, once
// as the player sees it and once with the draws bound to a font's texture left out; the
// pixels that differ are the letters, and what the second picture holds at those pixels is
// their backing. A letter pixel's contrast is the WCAG ratio of the text's colour against
// that backing.
#include <GLES/gl.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace contrast {

// A screen as the player sees it: RGB, top left first.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint8_t const* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

// Runs draw() with the GL draw calls watched: with letters false, a draw made while one of
// the font textures is bound is left out. The entry points are put back afterwards.
void DrawWatched(std::set<GLuint> const& fontTextures, bool letters, std::function<void()> const& draw);

// The portrait render target read back: turned to the landscape screen the player sees
// (screen (x, y) is target (319 - y, x)), or as it stands for an upright page.
Picture LandscapeTarget();
Picture UprightTarget();

// A PPM of the picture in $CORVANE_HUD_SHOTS/<name>.ppm when that folder is set.
void Keep(Picture const& p, std::string const& name);

double Contrast(uint8_t const* a, uint8_t const* b);

// A text of a page: the box it stands in (screen pixels) and the contrast it must keep.
struct Text {
    char const* what;
    int x, y, w, h;
    double least;
};
const double kBody = 4.5;
const double kLarge = 3.0;  // large text (titles)

struct Reading {
    int letters = 0;     // letter pixels of the text's own colour
    double least = 0.0;  // the lowest contrast among them
    int worstX = -1, worstY = -1;
};

// The letters of a box are its pixels that differ between the pictures. The text's colour
// is the colour, among those a good share of the letter pixels show, that stands out most
// from the backing (the edges of smoothed letters blend with the backing, and shadows and
// outlines stand out less than the text); the letter pixels of that colour are read.
Reading Read(Picture const& shown, Picture const& bare, Text const& t);

// How many pixels of a box change with the letters: 0 when no text is drawn there.
int LetterPixels(Picture const& shown, Picture const& bare, int x0, int y0, int w, int h);

// A page's readings, checked: each text has letters and keeps its contrast. Prints each
// text's figure and the page's lowest ratio; returns that ratio.
double ExpectReadable(std::string const& page, Picture const& shown, Picture const& bare,
                      std::vector<Text> const& texts);

struct Box {
    int x, y, w, h;
};
// The screen around a panel (480 x 320): the boxes to leave out when only the panel's texts
// are read, the page behind it being dimmed.
std::vector<Box> Around(Box panel);

// Every text of a page, found without a table of boxes: the letter pixels joined into lines
// (pixels a few columns apart on neighbouring rows belong together), each line read as a
// text of its own. A line whose box's centre stands in one of `large` is large text (3:1),
// any other body text (4.5:1); a line whose centre stands in one of `ignore` (the letters of
// a dimmed scene behind the page, an entry drawn as unavailable) and a line of fewer than 20
// letter pixels (a caret, a dot) are left out. Checks each line, prints the page's lowest
// ratio and returns it (0 with no text). The boxes of the lines read go to `lines` when given.
double ExpectEveryLineReadable(std::string const& page, Picture const& shown, Picture const& bare,
                               std::vector<Box> const& large = {}, std::vector<Box> const& ignore = {},
                               std::vector<Box>* lines = nullptr);

// No line of text stands across the edge of a control's rectangle (a label half on its
// button, a text running over a neighbour): each line is inside a control or clear of it.
void ExpectNoLineAcross(std::string const& page, std::vector<Box> const& lines, std::vector<Box> const& controls);

}  // namespace contrast

// The game's screen as the player sees it, with or without the letters of its fonts.
class Main;
namespace contrast {
Picture DrawGame(Main& game, bool letters);
// The rectangles of the touch areas of the game's current menu page (in the menus or the pause
// menu; none in another state): its controls.
std::vector<Box> GameControls(Main& game);
}  // namespace contrast
