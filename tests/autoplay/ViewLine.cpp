/*
 * Turns one line of trace text back into a PlayerView. Fields are found by name, so their order in
 * the line does not matter, and a field that is absent leaves the value a fresh PlayerView has.
 * Single values are converted in place, while lists are walked entry by entry up to the size of
 * the array they fill.
 */
#include "tests/autoplay/ViewLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The text of field `key` (up to the next space), or null.
char const* Field(std::string const& line, char const* key, std::string& value) {
    // The space in front and the "=" behind make the whole name match: "page" does not find
    // "pager=", nor "hud" find "hudr=".
    std::string const k = std::string(" ") + key + "=";
    size_t const at = line.find(k);
    if (at == std::string::npos) return nullptr;
    size_t const from = at + k.size();
    size_t const to = line.find(' ', from);
    value = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    // Points into value, so it holds only until value next changes; when the field is missing,
    // value keeps its earlier text.
    return value.c_str();
}

void Rects(std::string const& text, PlayerView::Rect* rects) {
    if (text == "-") return;
    char const* p = text.c_str();
    while (*p != '\0') {
        int area = 0, x = 0, y = 0, w = 0, h = 0;
        // An entry is area:x:y:w:h, so "3:10:20:30:40" puts 10, 20, 30, 40 in rects[3]. The area
        // comes from the text and is used as an index, hence the range check; a bad entry is
        // skipped and the walk goes on.
        if (sscanf(p, "%d:%d:%d:%d:%d", &area, &x, &y, &w, &h) == 5 && area >= 0 && area < PlayerView::kAreas)
            rects[area] = PlayerView::Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                                           static_cast<int16_t>(h)};
        char const* next = strchr(p, ';');
        if (next == nullptr) break;
        p = next + 1;
    }
}

}  // namespace

bool ReadViewLine(std::string const& line, PlayerView& v) {
    if (line.compare(0, 11, "TRACE view ") != 0) return false;
    std::string f;
    // Cleared only after the prefix matched: another kind of line leaves v as it was, but one cut
    // short leaves it reset.
    v = PlayerView();
    // "ms" has to be looked up last, because the next line converts what f then holds.
    if (Field(line, "way", f) == nullptr || Field(line, "ms", f) == nullptr) return false;  // cut short
    v.ms = static_cast<uint32_t>(strtoul(f.c_str(), nullptr, 10));
    if (Field(line, "frame", f)) v.frame = static_cast<uint32_t>(strtoul(f.c_str(), nullptr, 10));
    if (Field(line, "state", f)) v.state = atoi(f.c_str());
    if (Field(line, "screen", f)) v.screen = atoi(f.c_str());
    if (Field(line, "moving", f)) v.pageMoving = f == "1";
    if (Field(line, "play", f)) v.inPlay = f == "1";
    if (Field(line, "scene", f)) v.cutScene = f == "1";
    if (Field(line, "foot", f)) v.onFoot = f == "1";
    if (Field(line, "drive", f)) v.driving = f == "1";
    if (Field(line, "moved", f)) v.moved = strtof(f.c_str(), nullptr);
    if (Field(line, "slide", f)) sscanf(f.c_str(), "%f,%f", &v.slideAhead, &v.slideLeft);
    if (Field(line, "heading", f)) v.heading = strtof(f.c_str(), nullptr);
    if (Field(line, "life", f)) sscanf(f.c_str(), "%d/%d", &v.life, &v.maxLife);
    int hurt = 0;
    // The flag alone is enough here; without a second number the turn keeps its default. The arrow
    // below needs both.
    if (Field(line, "hurt", f) && sscanf(f.c_str(), "%d,%f", &hurt, &v.hurtTurn) >= 1) v.hurtArrow = hurt != 0;
    int grenade = 0;
    if (Field(line, "grenade", f) && sscanf(f.c_str(), "%d,%f", &grenade, &v.grenadeTurn) >= 1) v.grenadeWarning = grenade != 0;
    if (Field(line, "dash", f)) v.dashIcon = atoi(f.c_str());
    if (Field(line, "hud", f)) v.hudAreas = strtoull(f.c_str(), nullptr, 16);
    int shown = 0, locked = 0;
    if (Field(line, "arrow", f) && sscanf(f.c_str(), "%d,%f", &shown, &v.arrowTurn) == 2) v.arrow = shown != 0;
    if (Field(line, "task", f)) v.taskText = atoi(f.c_str());
    if (Field(line, "box", f)) v.messageBox = f == "1";
    if (Field(line, "prompt", f)) v.promptText = atoi(f.c_str());
    if (Field(line, "cross", f) && sscanf(f.c_str(), "%f,%f,%d", &v.crossX, &v.crossY, &locked) == 3) {
        v.crossLocked = locked == 1;
        v.crossFar = locked == 2;
    }
    if (Field(line, "clip", f)) sscanf(f.c_str(), "%d/%d,%f", &v.clip, &v.clipSize, &v.reloading);
    // Zero or less counts as not zoomed, and v.zoom then keeps its default.
    if (Field(line, "zoom", f) && strtof(f.c_str(), nullptr) > 0.0f) {
        v.zoomed = true;
        v.zoom = strtof(f.c_str(), nullptr);
    }
    if (Field(line, "rows", f) && f != "-") {
        char const* p = f.c_str();
        while (*p != '\0' && v.rowCount < PlayerView::kRows) {
            int text = 0, open = 0, area = 0;
            // A malformed entry takes no slot, so the filled rows stay contiguous.
            if (sscanf(p, "%d:%d:%d", &text, &open, &area) == 3)
                v.rows[v.rowCount++] = PlayerView::Row{text, open != 0, static_cast<int16_t>(area)};
            char const* next = strchr(p, ';');
            if (next == nullptr) break;
            p = next + 1;
        }
    }
    if (Field(line, "page", f)) v.pageAreas = strtoull(f.c_str(), nullptr, 16);
    if (Field(line, "pager", f)) Rects(f, v.pageRect);
    if (Field(line, "hudr", f)) Rects(f, v.hudRect);
    if (Field(line, "seen", f) && f != "-") {
        char const* p = f.c_str();
        while (*p != '\0' && v.seenCount < PlayerView::kSeen) {
            int x = 0, y = 0, h = 0, used = 0;
            // %n stores how many characters were read and is not counted in the result, hence 3.
            // For "100,50,20av;" used is 9, and the marks are "av".
            if (sscanf(p, "%d,%d,%d%n", &x, &y, &h, &used) == 3) {
                // The marks after the numbers: 'a' an ally, 'v' a vehicle.
                char const* end = strchr(p, ';');
                std::string const marks(p + used, end != nullptr ? end : p + strlen(p));
                v.seen[v.seenCount++] = PlayerView::Seen{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(h),
                                                         marks.find('a') != std::string::npos,
                                                         marks.find('v') != std::string::npos};
            }
            char const* next = strchr(p, ';');
            if (next == nullptr) break;
            p = next + 1;
        }
    }
    if (Field(line, "sight", f)) {
        char const* p = f.c_str();
        // Too few numbers leave the remaining places at their defaults; surplus ones are ignored.
        for (int i = 0; i < PlayerView::kSights && p != nullptr; ++i) {
            v.sight[i] = strtof(p, nullptr);
            p = strchr(p, ',');
            if (p != nullptr) ++p;
        }
    }
    // Read again because f has since held other fields; the check at the top already proved it
    // present.
    Field(line, "way", f);
    char const* p = f.c_str();
    for (int i = 0; i < PlayerView::kSights && p != nullptr; ++i) {
        // Each entry is a pair such as "2.5+10", giving wayAt 2.5 and wayRun 10; without the "+"
        // part wayRun keeps its default.
        sscanf(p, "%f+%f", &v.wayAt[i], &v.wayRun[i]);
        p = strchr(p, ',');
        if (p != nullptr) ++p;
    }
    return true;
}
