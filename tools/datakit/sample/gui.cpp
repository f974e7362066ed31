// The front end of the sample data set: the 53 GUI layouts of the "gui" archive and the
// interface, menu and picture sprites of the "sprites" archive. A dark olive military look
// on the 480 x 320 screen: a scrolling hills backdrop, a title band, list buttons 360 px
// wide in a frame of five 40 px rows, bottom buttons along the lower edge.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/GuiLayoutWriter.h"
#include "tools/datakit/SampleData.h"
#include "tools/datakit/content/SampleHud.h"
#include "tools/datakit/content/SampleTuning.h"

namespace {

using datakit::GraphItem;
using datakit::GuiItem;
using datakit::TextBox;
using datakit::TouchArea;

const int kMenuSlot = 5;
const int kBackgroundSlot = 4;
const int kListButton = 50;
const int kBottomButton = 54;  // a plain bottom button, for the ones that show a label
// Icon bottom buttons of the menu sprite, each followed by its pressed look.
const int kBackIconFrame = 66;
const int kNextIconFrame = 68;
const int kInfoIconFrame = 70;
const int kCatalogueIconFrame = 72;
const int kCatalogueButtonW = 200;  // the main menu's middle button, with room for its label
const int kOverlayIconFrame = 74;
const int kUseIconFrame = 76;  // a tick: take what the page shows
const int kNamePlateWidth = 84;  // beside a message portrait: a speaker name wrapped to 78 px
const int kLogoFrame = 78;     // the game's name, top left of the main menu
const int kSliderFillFrame = 120;
const int kSliderTrackFrame = 121;
const int kSliderKnobFrame = 122;
const int kMusicPlateFrame = 123;
const int kMusicButtonFrame = 124;  // five buttons, 124..128, pressed looks 194..198
const int kPageFrame = 46;           // a page's title band and foot line, over a picture or the game
const int kQuestionPlateFrame = 47;  // behind a yes/no question; 48 its pressed look, the same

// ---- sprites

// Palette of every sample sprite (index: colour).
enum {
    C_NONE, C_BLACK, C_DARK, C_OLIVE, C_KHAKI, C_SAND, C_RED, C_WHITE, C_GREY, C_SKY, C_GREEN, C_BROWN,
    C_ORANGE, C_STEEL, C_SHADE, C_LIGHT, C_NIGHT, C_DUSK, C_HILL, C_FIELD, C_MOON, C_MOON_RIM, C_COUNT
};
const std::vector<uint32_t> kPalette = {
    0x00FF00FFu, 0xFF000000u, 0xFF23281Au, 0xFF4B5320u, 0xFF8A8455u, 0xFFFDE6ACu, 0xFFC90101u, 0xFFFFFFFFu,
    0xFF5A5A5Au, 0xFF6E8FA8u, 0xFF3D5A2Eu, 0xFF6B4A2Bu, 0xFFD98A1Cu, 0xFF7D8A8Fu, 0x80000000u, 0xFFCEB692u,
    // The pages' pictures at dusk: dark enough that every text colour of the pages reads on them.
    0xFF1B2230u, 0xFF2A3447u, 0xFF1E2616u, 0xFF27301Cu, 0xFF3C4658u, 0xFF4A4428u,
};

typedef std::function<int(int x, int y)> PixelFn;

// Builds one sprite: modules laid into a 1024 px wide atlas (datakit::SpriteAtlas), frames
// placed at fixed numbers (unused numbers get an invisible 1 x 1 frame), animations of
// frames < 256.
class SpriteBuilder {
public:
    SpriteBuilder() {
        m_def.flags = static_cast<int32_t>(0x80808080u);
        m_def.palettes = {kPalette};
        m_blank = Module(1, 1, [](int, int) { return C_NONE; });
    }
    int Blank() const { return m_blank; }  // an invisible 1 x 1 piece
    int Module(int w, int h, PixelFn const& pixel) {
        datakit::Bytes block(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) block[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(pixel(x, y));
        }
        return m_atlas.Add(w, h, block);
    }
    struct Part { int module, ox, oy; };
    void Frame(int index, std::vector<Part> const& parts) {
        if (static_cast<int>(m_frames.size()) <= index) m_frames.resize(index + 1);
        m_frames[index] = parts;
        m_set.resize(m_frames.size(), false);
        m_set[index] = true;
    }
    void Anim(int index, std::vector<int> const& frames, int time) {
        if (static_cast<int>(m_anims.size()) <= index) m_anims.resize(index + 1);
        m_anims[index].clear();
        for (int f : frames) m_anims[index].push_back({f, time});
    }
    datakit::Bytes Build() {
        m_atlas.Place(m_def);
        for (size_t f = 0; f < m_frames.size(); ++f) {
            std::vector<Part> parts = m_set[f] ? m_frames[f] : std::vector<Part>{{m_blank, 0, 0}};
            m_def.frames.push_back({static_cast<int>(parts.size()), static_cast<int>(m_def.fmodules.size())});
            for (Part const& p : parts) m_def.fmodules.push_back({p.module, p.ox, p.oy, 0});
        }
        for (auto const& anim : m_anims) {
            std::vector<std::pair<int, int>> frames = anim.empty() ? std::vector<std::pair<int, int>>{{0, 1}} : anim;
            m_def.anims.push_back({static_cast<int>(frames.size()), static_cast<int>(m_def.aframes.size())});
            for (auto const& f : frames) m_def.aframes.push_back({f.first, f.second, 0, 0, 0});
        }
        return datakit::SpriteResource(m_def);
    }

private:
    datakit::SpriteDef m_def;
    datakit::SpriteAtlas m_atlas{1024};
    std::vector<std::vector<Part>> m_frames;
    std::vector<bool> m_set;
    std::vector<std::vector<std::pair<int, int>>> m_anims;
    int m_blank = 0;
};

PixelFn Box(int w, int h, int fill, int border, int border2 = -1) {
    return [=](int x, int y) {
        bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        bool inner = x == 1 || y == 1 || x == w - 2 || y == h - 2;
        if (edge) return border;
        if (inner && border2 >= 0) return border2;
        return fill;
    };
}

PixelFn Solid(int c) {
    return [=](int, int) { return c; };
}

PixelFn Disc(int r, int fill, int ring) {
    return [=](int x, int y) {
        int dx = x - r, dy = y - r, d = dx * dx + dy * dy;
        if (d > r * r) return static_cast<int>(C_NONE);
        return d > (r - 2) * (r - 2) ? ring : fill;
    };
}

// A triangle pointing right (dir 0), left (1), up (2) or down (3) in an s x s box.
PixelFn Arrow(int s, int dir, int c) {
    return [=](int x, int y) {
        int a = dir == 0 ? x : dir == 1 ? s - 1 - x : dir == 2 ? s - 1 - y : y;
        int b = dir <= 1 ? y : x;
        int half = (s - 1 - a) / 2;
        return (b >= s / 2 - half && b <= s / 2 + half) ? c : static_cast<int>(C_NONE);
    };
}

// Tiles a w x h area with one module of tw x th.
std::vector<SpriteBuilder::Part> Tiled(int module, int tw, int th, int x0, int y0, int w, int h) {
    std::vector<SpriteBuilder::Part> parts;
    for (int y = 0; y < h; y += th) {
        for (int x = 0; x < w; x += tw) parts.push_back({module, x0 + x, y0 + y});
    }
    return parts;
}

// The trophies' pictures, frames 7 to 32 (earned) and 33 to 58 (not yet): a medal on its
// ribbon, each with its own ribbon stripes and emblem; the locked ones in grey. The page draws
// them at the top of its name box: they hang above their anchor, clear of the name.
void AddTrophyPictures(SpriteBuilder& s) {
    int const metals[] = {C_ORANGE, C_SAND, C_LIGHT, C_KHAKI};
    int const stripes[] = {C_RED, C_SKY, C_GREEN, C_OLIVE, C_BROWN, C_STEEL};
    for (int a = 0; a < 26; ++a) {
        for (int locked = 0; locked < 2; ++locked) {
            int const metal = locked ? C_GREY : metals[a % 4];
            int const stripe = locked ? C_DARK : stripes[a % 6];
            int const stripe2 = locked ? C_GREY : stripes[(a / 6 + 2) % 6];
            int const emblem = a % 5;  // star, cross, chevron, ring, bar
            int ribbon = s.Module(24, 20, [=](int x, int) {
                if (x < 3 || x > 20) return static_cast<int>(C_BLACK);
                return x >= 10 && x <= 13 ? stripe2 : stripe;
            });
            int medal = s.Module(36, 36, [=](int x, int y) {
                int const dx = x - 18, dy = y - 18, d = dx * dx + dy * dy;
                if (d > 17 * 17) return static_cast<int>(C_NONE);
                if (d > 15 * 15) return static_cast<int>(C_BLACK);
                int const ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
                bool mark = false;
                switch (emblem) {
                case 0: mark = ax + ay <= 9 && (ax <= 2 || ay <= 2 || ax == ay); break;
                case 1: mark = (ax <= 2 && ay <= 9) || (ay <= 2 && ax <= 9); break;
                case 2: mark = ax <= 9 && (dy + ax >= -2 && dy + ax <= 3); break;
                case 3: mark = d >= 5 * 5 && d <= 8 * 8; break;
                default: mark = ay <= 2 && ax <= 10; break;
                }
                return mark ? static_cast<int>(C_DARK) : metal;
            });
            s.Frame(7 + a + 26 * locked, {{ribbon, -12, -88}, {medal, -18, -70}});
        }
    }
}

// ---- the multiplayer pages' art

const int kServerRowFrame = 210;   // the server list's row outline; 211 pressed
const int kJoinButtonFrame = 212;  // a row's join button; 213 pressed
const int kRefreshFrame = 214;     // the server list's refresh button; 215 pressed
const int kShortRowFrame = 216;    // a 28 px row of the match settings; 217 pressed
const int kSideButtonFrame = 218;  // a faction's join button, 210 px; 219 pressed

// Menu frames of the multiplayer pages: the score table's row stripe (58, centred on its
// anchor), the server list's row plate (81, centred on the row), the row outline, the join
// and refresh buttons, each followed by its pressed look.
void AddMultiplayerMenuFrames(SpriteBuilder& s) {
    int stripe = s.Module(440, 20, [](int x, int y) {
        return y == 0 || y == 19 || x == 0 || x == 439 ? static_cast<int>(C_DARK) : static_cast<int>(C_SHADE);
    });
    s.Frame(58, {{stripe, 20, -10}});
    int plate = s.Module(460, 38, [](int x, int y) {
        if (y == 37) return static_cast<int>(C_OLIVE);
        return (x + y) % 6 == 0 ? static_cast<int>(C_DARK) : static_cast<int>(C_SHADE);
    });
    s.Frame(81, {{plate, 10, -19}});
    int row = s.Module(370, 36, [](int x, int y) {
        bool edge = x <= 1 || y <= 1 || x >= 368 || y >= 34;
        return edge ? static_cast<int>(C_OLIVE) : static_cast<int>(C_NONE);
    });
    int rowOn = s.Module(370, 36, [](int x, int y) {
        bool edge = x <= 1 || y <= 1 || x >= 368 || y >= 34;
        return edge ? static_cast<int>(C_SAND) : (y % 3 == 0 ? static_cast<int>(C_OLIVE) : static_cast<int>(C_SHADE));
    });
    s.Frame(kServerRowFrame, {{row, 0, 0}});
    s.Frame(kServerRowFrame + 1, {{rowOn, 0, 0}});
    // (its face dark enough for the entries' colour on it)
    int join = s.Module(86, 36, Box(86, 36, C_FIELD, C_KHAKI, C_OLIVE));
    int joinOn = s.Module(86, 36, Box(86, 36, C_OLIVE, C_SAND, C_SAND));
    s.Frame(kJoinButtonFrame, {{join, 0, 0}});
    s.Frame(kJoinButtonFrame + 1, {{joinOn, 0, 0}});
    // The refresh button: a bottom button with two turning arrows at its left end.
    auto circling = [](int fill, int border, int glow) {
        return [=](int x, int y) {
            int c = Box(120, 38, fill, border, glow)(x, y);
            int const dx = x - 15, dy = y - 19, d = dx * dx + dy * dy;
            bool ring = d <= 8 * 8 && d >= 6 * 6 && !(dx > 0 && dy < 0 && dx > -dy);
            bool head = x >= 19 && x <= 24 && y >= 11 && y <= 11 + (24 - x) / 2 + 1;
            return ring || head ? static_cast<int>(C_SAND) : c;
        };
    };
    s.Frame(kRefreshFrame, {{s.Module(120, 38, circling(C_BLACK, C_KHAKI, C_OLIVE)), 0, 0}});
    s.Frame(kRefreshFrame + 1, {{s.Module(120, 38, circling(C_OLIVE, C_SAND, C_SAND)), 0, 0}});
    s.Frame(kShortRowFrame, {{s.Module(360, 28, Box(360, 28, C_DARK, C_OLIVE, C_SHADE)), 0, 0}});
    s.Frame(kShortRowFrame + 1, {{s.Module(360, 28, Box(360, 28, C_OLIVE, C_SAND, C_KHAKI)), 0, 0}});
    s.Frame(kSideButtonFrame, {{s.Module(210, 38, Box(210, 38, C_DARK, C_OLIVE, C_SHADE)), 0, 0}});
    s.Frame(kSideButtonFrame + 1, {{s.Module(210, 38, Box(210, 38, C_OLIVE, C_SAND, C_KHAKI)), 0, 0}});
}

// Rank insignia 458 to 463 of the interface sprite, left of a score table row's name:
// one and two bars, one to three chevrons, a star.
void AddRankInsignia(SpriteBuilder& s) {
    for (int rank = 0; rank < 6; ++rank) {
        int icon = s.Module(11, 11, [rank](int x, int y) {
            bool mark = false;
            if (rank <= 1) {
                mark = (y >= 2 && y <= 3) || (rank == 1 && y >= 6 && y <= 7);
            } else if (rank <= 4) {
                int const dx = x < 5 ? 5 - x : x - 5;
                for (int k = 0; k < rank - 1; ++k) {
                    int const top = 1 + 3 * k + (5 - dx) / 2;
                    mark = mark || (y >= top && y <= top + 1);
                }
            } else {
                int const dx = x < 5 ? 5 - x : x - 5, dy = y < 5 ? 5 - y : y - 5;
                mark = dx + dy <= 5 && (dx <= 1 || dy <= 1 || dx == dy);
            }
            return mark ? static_cast<int>(rank >= 5 ? C_ORANGE : C_SAND) : static_cast<int>(C_NONE);
        });
        s.Frame(458 + rank, {{icon, -5, -2}});
    }
}

// Archive entry 51, the five maps' pictures for the map choice, one frame each, 480 x 320:
// a sky, the map's skyline and its ground, each in the look of its place.
datakit::Bytes MapPictures() {
    SpriteBuilder s;
    struct Look { int sky, ground, ground2; };
    Look const looks[5] = {{C_SKY, C_STEEL, C_SKY},      // harbour: grey quays over water
                           {C_STEEL, C_GREY, C_KHAKI},   // quarry: grey rock terraces
                           {C_SKY, C_SAND, C_KHAKI},     // outpost: sand and fences
                           {C_STEEL, C_BROWN, C_DARK},   // rail yard: ballast and rails
                           {C_SKY, C_SAND, C_ORANGE}};   // oasis: dunes and palms
    int nameBand = s.Module(480, 56, [](int, int y) {
        return y == 0 || y == 55 ? static_cast<int>(C_OLIVE) : static_cast<int>(C_SHADE);
    });
    for (int map = 0; map < 5; ++map) {
        Look const look = looks[map];
        int sky = s.Module(160, 40, [=](int x, int y) { return (x * 7 + y * 13 + map) % 211 == 0 ? C_WHITE : look.sky; });
        int skyline = s.Module(480, 80, [=](int x, int y) {
            int const h = 79 - y;  // height above the ground line
            switch (map) {
            case 0: {  // cranes and sheds
                bool crane = (x % 160 >= 40 && x % 160 <= 43 && h < 70) || (x % 160 >= 20 && x % 160 <= 90 && h >= 66 && h <= 68);
                bool shed = x % 120 < 70 && h < 22;
                return crane ? static_cast<int>(C_ORANGE) : shed ? static_cast<int>(C_GREY) : look.sky;
            }
            case 1: {  // stepped rock faces
                int const top = 60 - ((x / 60) % 4) * 12 + (x % 60) / 10;
                return h < top ? ((h / 6) % 2 ? static_cast<int>(C_GREY) : static_cast<int>(C_STEEL)) : look.sky;
            }
            case 2: {  // watch towers and a fence
                bool tower = (x % 200 >= 90 && x % 200 <= 110 && h < 60 && h > 40) ||
                             ((x % 200 == 92 || x % 200 == 108) && h <= 40);
                bool fence = h < 12 && (x % 8 == 0 || h == 10 || h == 5);
                return tower || fence ? static_cast<int>(C_BROWN) : look.sky;
            }
            case 3: {  // wagons on the tracks
                bool wagon = x % 100 >= 6 && x % 100 <= 90 && h >= 6 && h < 34;
                bool wheel = (x % 100 >= 14 && x % 100 <= 22 && h < 8) || (x % 100 >= 74 && x % 100 <= 82 && h < 8);
                if (wheel) return static_cast<int>(C_BLACK);
                return wagon ? (x % 100 < 48 ? static_cast<int>(C_RED) : static_cast<int>(C_BROWN)) : look.sky;
            }
            default: {  // palms over dunes
                int const px = x % 140 - 70;
                bool trunk = px >= -2 && px <= 2 && h < 56;
                bool crown = h >= 50 && h <= 62 && px * px / 4 + (h - 56) * (h - 56) <= 60;
                int const dune = 14 + ((x / 3) % 40 < 20 ? (x / 3) % 40 : 40 - (x / 3) % 40) / 2;
                if (trunk) return static_cast<int>(C_BROWN);
                if (crown) return static_cast<int>(C_GREEN);
                return h < dune ? static_cast<int>(C_SAND) : look.sky;
            }
            }
        });
        int ground = s.Module(160, 40, [=](int x, int y) {
            switch (map) {
            case 0: return y % 10 == 0 || (x + 3 * y) % 37 == 0 ? static_cast<int>(C_WHITE) : static_cast<int>(C_SKY);
            case 3: return y % 20 == 4 || y % 20 == 5 ? static_cast<int>(C_STEEL) : x % 12 < 3 ? static_cast<int>(C_BROWN) : look.ground2;
            default: return (x * 5 + y * 3) % 23 == 0 ? look.ground2 : look.ground;
            }
        });
        std::vector<SpriteBuilder::Part> parts = Tiled(sky, 160, 40, 0, 0, 480, 120);
        parts.push_back({skyline, 0, 120});
        auto g = Tiled(ground, 160, 40, 0, 200, 480, 120);
        parts.insert(parts.end(), g.begin(), g.end());
        parts.push_back({nameBand, 0, 216});  // a shade under the map's name and page counter
        s.Frame(map, parts);
    }
    return s.Build();
}

// Archive entries 56 to 60, the skin choice's uniforms: six soldiers each, frame 2s the
// soldier, 2s + 1 the same soldier chosen (in a lit frame), drawn centred on the skin's
// area. 56 the Axis, 57 the Allies, 58 the Japanese army (level 14), 59 the Axis and 60 the
// Allies in desert kit (level 18).
datakit::Bytes UniformSheet(int entry) {
    SpriteBuilder s;
    struct Kit { int coat, trousers, helmet, trim; };
    Kit const kits[5] = {{C_GREY, C_STEEL, C_STEEL, C_BLACK},    // 56
                         {C_OLIVE, C_KHAKI, C_GREEN, C_BROWN},   // 57
                         {C_KHAKI, C_KHAKI, C_OLIVE, C_BROWN},   // 58
                         {C_SAND, C_KHAKI, C_SAND, C_BROWN},     // 59
                         {C_KHAKI, C_LIGHT, C_OLIVE, C_BROWN}};  // 60
    Kit const kit = kits[entry - 56];
    int chosen = s.Module(66, 170, [](int x, int y) {
        bool edge = x <= 1 || y <= 1 || x >= 64 || y >= 168;
        return edge ? static_cast<int>(C_SAND) : static_cast<int>(C_NONE);
    });
    for (int skin = 0; skin < 6; ++skin) {
        int soldier = s.Module(50, 150, [=](int x, int y) {
            int const cx = x - 25;
            int const ax = cx < 0 ? -cx : cx;
            // head gear: helmet, cap (skin 2) or helmet with goggles (skin 4)
            if (y < 16) {
                if (skin == 2) return y >= 8 && ax <= 9 ? kit.helmet : (y >= 12 && ax <= 12 ? kit.trim : static_cast<int>(C_NONE));
                bool dome = ax * ax + (y - 16) * (y - 16) <= 13 * 13;
                if (skin == 4 && y >= 10 && y <= 13 && ax <= 10) return static_cast<int>(C_BLACK);
                return dome ? kit.helmet : static_cast<int>(C_NONE);
            }
            if (y < 30) return ax <= 8 ? static_cast<int>(C_LIGHT) : static_cast<int>(C_NONE);  // face
            if (y < 34) return ax <= 5 ? (skin == 5 ? static_cast<int>(C_RED) : kit.coat) : static_cast<int>(C_NONE);
            if (y < 86) {  // coat, arms, belt, kit
                if (y >= 76 && y <= 79 && ax <= 15) return kit.trim;
                if (skin == 3 && ax <= 15 && (cx + (y - 34)) % 30 >= 0 && (cx + (y - 34)) % 30 <= 3 && cx + y - 34 < 44)
                    return kit.trim;
                if (skin == 1 && (cx == -16 || cx == 16) && y < 70) return static_cast<int>(C_BROWN);
                if (ax <= 15) return kit.coat;
                if (ax <= 21 && y < 80) return kit.coat;
                if (ax <= 21 && y < 84) return static_cast<int>(C_LIGHT);  // hands
                return static_cast<int>(C_NONE);
            }
            if (y < 138) return ax >= 2 && ax <= 13 ? kit.trousers : static_cast<int>(C_NONE);  // legs
            return ax >= 1 && ax <= 15 ? static_cast<int>(C_BLACK) : static_cast<int>(C_NONE);  // boots
        });
        s.Frame(2 * skin, {{soldier, -25, -75}});
        s.Frame(2 * skin + 1, {{chosen, -33, -85}, {soldier, -25, -75}});
    }
    return s.Build();
}

// Slot 4, the menu set: the background layers of layout 0 and the trophies' pictures.
datakit::Bytes MenuBackgroundSprite() {
    SpriteBuilder s;
    int sky = s.Module(160, 40, [](int, int y) { return y % 8 == 0 ? C_DARK : C_BLACK; });
    int dusk = s.Module(160, 40, Solid(C_DARK));
    std::vector<SpriteBuilder::Part> backdrop = Tiled(sky, 160, 40, 0, 0, 480, 160);
    auto lower = Tiled(dusk, 160, 40, 0, 160, 480, 160);
    backdrop.insert(backdrop.end(), lower.begin(), lower.end());
    s.Frame(0, backdrop);
    // Far hills, 480 px repeated twice so the layer can slide one screen to the left. The
    // pages' texts stand over the hills and the haze where a page has no plate of its own:
    // their colours are dark enough for every text colour of the pages.
    int far = s.Module(240, 80, [](int x, int y) {
        int top = 40 + (x % 120 < 60 ? x % 120 : 120 - x % 120) / 2;
        return y >= top ? C_MOON_RIM : C_NONE;
    });
    s.Frame(1, Tiled(far, 240, 80, 0, 170, 960, 80));
    int near = s.Module(160, 70, [](int x, int y) {
        int top = 20 + ((x * 7) % 160 < 80 ? (x * 7) % 160 : 160 - (x * 7) % 160) / 4;
        return y >= top ? C_FIELD : C_NONE;
    });
    s.Frame(2, Tiled(near, 160, 70, 0, 250, 960, 70));
    // Overlay: a thin band of haze across the horizon.
    int haze = s.Module(240, 6, [](int x, int) { return x % 4 == 0 ? C_OLIVE : C_NONE; });
    s.Frame(3, Tiled(haze, 240, 6, 0, 160, 480, 6));
    // The title bar: one box across the screen, drawn as two halves (a piece is at most 255
    // pixels wide) that leave no seam under the centred title.
    auto barHalf = [](int side) {
        return [side](int x, int y) { return y == 0 || y == 39 || x == side ? C_OLIVE : C_BLACK; };
    };
    s.Frame(4, {{s.Module(240, 40, barHalf(0)), 0, 0}, {s.Module(240, 40, barHalf(239)), 240, 0}});
    int foot = s.Module(240, 8, Solid(C_OLIVE));
    s.Frame(5, Tiled(foot, 240, 8, 0, 312, 480, 8));
    AddTrophyPictures(s);
    return s.Build();
}

// Slot 5, the menu sprite: buttons with their pressed looks, arrows, the control layout
// pictures, the popup box, toggles and the help pictures.
datakit::Bytes MenuSprite() {
    SpriteBuilder s;
    int list = s.Module(360, 38, Box(360, 38, C_DARK, C_OLIVE, C_SHADE));
    int listOn = s.Module(360, 38, Box(360, 38, C_OLIVE, C_SAND, C_KHAKI));
    int listHalf = s.Module(360, 38, Box(360, 38, C_GREEN, C_SAND));
    int bottom = s.Module(120, 38, Box(120, 38, C_BLACK, C_KHAKI, C_OLIVE));
    int bottomOn = s.Module(120, 38, Box(120, 38, C_OLIVE, C_SAND, C_SAND));
    int arrowRight = s.Module(14, 14, Arrow(14, 0, C_SAND));
    int arrowLeft = s.Module(24, 24, Arrow(24, 1, C_SAND));
    int arrowRightBig = s.Module(24, 24, Arrow(24, 0, C_SAND));
    int arrowUp = s.Module(20, 14, Arrow(20, 2, C_KHAKI));
    int arrowDown = s.Module(20, 14, Arrow(20, 3, C_KHAKI));
    int border = s.Module(240, 40, Solid(C_BLACK));
    int toggleOn = s.Module(60, 30, Box(60, 30, C_GREEN, C_SAND));
    int toggleOff = s.Module(60, 30, Box(60, 30, C_BLACK, C_GREY));
    int line = s.Module(400, 2, Solid(C_OLIVE));
    int popup = s.Module(280, 140, Box(280, 140, C_BLACK, C_SAND, C_OLIVE));
    int okButton = s.Module(80, 26, [](int x, int y) {
        // The popup's OK: a tick in its box.
        int c = Box(80, 26, C_OLIVE, C_SAND)(x, y);
        int tx = x - 28, ty = y - 5;
        bool down = tx >= 0 && tx < 8 && ty >= 8 + tx - 2 && ty <= 8 + tx + 1;
        bool up = tx >= 8 && tx < 24 && ty >= 15 - (tx - 8) - 2 && ty <= 15 - (tx - 8) + 1;
        return down || up ? static_cast<int>(C_SAND) : c;
    });
    int help = s.Module(120, 80, Box(120, 80, C_STEEL, C_SAND));
    int mark = s.Module(30, 30, Disc(15, C_ORANGE, C_SAND));

    // Frames drawn with their anchor at the item's top left.
    s.Frame(29, Tiled(border, 240, 40, 0, 0, 480, 40));
    s.Frame(30, Tiled(border, 240, 40, 0, -40, 480, 40));
    s.Frame(40, {{arrowRight, -14, -7}});  // the highlight arrow, left of its anchor, centred
    // The four control layouts as the phone's screen, 200 x 120, drawn centred: A, a move stick
    // on the left, a look area to swipe on the right and a fire button; B, the same with a
    // larger move stick set lower; C, no sticks: the left half is tapped to move, the right
    // half to aim and fire; D, a move stick, a look stick and a fire button between them.
    for (int layout = 0; layout < 4; ++layout) {
        int scheme = s.Module(200, 120, [layout](int x, int y) {
            auto ring = [&](int cx, int cy, int r) {
                int const d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d <= 7 * 7) return static_cast<int>(C_SAND);      // the knob
                if (d <= r * r && d > (r - 2) * (r - 2)) return static_cast<int>(C_KHAKI);
                return -1;
            };
            auto button = [&](int cx, int cy, int r) {
                int const d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d > r * r) return -1;
                return d > (r - 2) * (r - 2) ? static_cast<int>(C_SAND) : static_cast<int>(C_RED);
            };
            int c = -1;
            switch (layout) {
            case 0: c = ring(45, 78, 24); if (c < 0) c = button(155, 88, 16); break;
            case 1: c = ring(45, 84, 31); if (c < 0) c = button(155, 88, 16); break;
            case 2: {
                // A tap mark on each half.
                int const dx = (x < 100 ? x - 50 : x - 150), dy = y - 78, d = dx * dx + dy * dy;
                if ((d <= 12 * 12 && d > 10 * 10) || d <= 3 * 3) c = C_SAND;
                break;
            }
            default: c = ring(45, 80, 24); if (c < 0) c = ring(155, 80, 24); if (c < 0) c = button(100, 88, 14); break;
            }
            if (c >= 0) return c;
            if (x == 0 || y == 0 || x == 199 || y == 119) return static_cast<int>(C_OLIVE);
            if (layout == 2 && (x == 99 || x == 100)) return static_cast<int>(C_OLIVE);
            // The look area of A and B, and the right half of C, a shade lighter.
            bool const look = (layout <= 1 && x >= 100) || (layout == 2 && x > 100);
            return look ? static_cast<int>(C_DARK) : static_cast<int>(C_BLACK);
        });
        s.Frame(41 + layout, {{scheme, -100, -60}});
    }
    // The in-game pages' backdrop lets the HUD show through: only its tile lines are drawn,
    // under a title band as the front end's that keeps the page's title off the HUD's top row.
    int veil = s.Module(160, 64, [](int x, int y) { return x == 0 || y == 0 ? C_DARK : C_NONE; });
    int band = s.Module(240, 40, [](int, int y) { return y == 39 ? C_OLIVE : C_BLACK; });
    std::vector<SpriteBuilder::Part> backdrop = Tiled(band, 240, 40, 0, 0, 480, 40);
    auto veils = Tiled(veil, 160, 64, 0, 40, 480, 280);
    backdrop.insert(backdrop.end(), veils.begin(), veils.end());
    s.Frame(45, backdrop);
    // The title band and the foot line of a page that has no menu background of its own (a
    // picture, the game): the title stands on black, never on what lies beneath.
    auto titleHalf = [](int side) {
        return [side](int x, int y) { return y == 0 || y == 39 || x == side ? C_OLIVE : C_BLACK; };
    };
    std::vector<SpriteBuilder::Part> page = {{s.Module(240, 40, titleHalf(0)), 0, 0},
                                             {s.Module(240, 40, titleHalf(239)), 240, 0}};
    auto feet = Tiled(s.Module(240, 8, Solid(C_OLIVE)), 240, 8, 0, 312, 480, 8);
    page.insert(page.end(), feet.begin(), feet.end());
    s.Frame(kPageFrame, page);
    int question = s.Module(360, 110, Box(360, 110, C_DARK, C_OLIVE, C_BLACK));
    s.Frame(kQuestionPlateFrame, {{question, 0, 0}});
    s.Frame(kQuestionPlateFrame + 1, {{question, 0, 0}});
    s.Frame(50, {{list, 0, 0}});
    s.Frame(51, {{listOn, 0, 0}});
    s.Frame(52, {{listHalf, 0, 0}});
    s.Frame(53, {{listOn, 0, 0}});
    s.Frame(54, {{bottom, 0, 0}});
    s.Frame(55, {{bottomOn, 0, 0}});
    // Bottom buttons drawn as their frame only carry an icon: the frame and, one number up,
    // its pressed look.
    struct Icon { int frame; PixelFn pixel; };
    Icon const icons[] = {
        {kBackIconFrame, Arrow(22, 1, C_SAND)},
        {kNextIconFrame, Arrow(22, 0, C_SAND)},
        {kInfoIconFrame, [](int x, int y) {
             bool dot = x >= 9 && x <= 12 && y >= 1 && y <= 4;
             bool stem = x >= 9 && x <= 12 && y >= 8 && y <= 21;
             return dot || stem ? static_cast<int>(C_SAND) : static_cast<int>(C_NONE);
         }},
        {kOverlayIconFrame, [](int x, int y) {
             int a = Disc(6, C_SAND, C_SAND)(x, y), b = Disc(6, C_SAND, C_SAND)(x - 10, y - 8);
             return a != C_NONE ? a : b;
         }},
        {kUseIconFrame, [](int x, int y) {
             bool down = x >= 2 && x < 9 && y >= 10 + x - 2 && y <= 10 + x + 1;
             bool up = x >= 8 && x < 21 && y >= 17 - (x - 8) - 2 && y <= 17 - (x - 8) + 1;
             return down || up ? static_cast<int>(C_SAND) : static_cast<int>(C_NONE);
         }},
    };
    for (Icon const& icon : icons) {
        int glyph = s.Module(22, 22, icon.pixel);
        s.Frame(icon.frame, {{bottom, 0, 0}, {glyph, 49, 8}});
        s.Frame(icon.frame + 1, {{bottomOn, 0, 0}, {glyph, 50, 9}});
    }
    // The catalogue's button is wider, its grid at the left end: on the starts that give it its
    // label (six spaces, then "More games" in the small font) the label follows the grid
    // inside the button.
    int wide = s.Module(kCatalogueButtonW, 38, Box(kCatalogueButtonW, 38, C_BLACK, C_KHAKI, C_OLIVE));
    int wideOn = s.Module(kCatalogueButtonW, 38, Box(kCatalogueButtonW, 38, C_OLIVE, C_SAND, C_SAND));
    int grid = s.Module(22, 22, [](int x, int y) {
        return (x % 8 < 6 && y % 8 < 6) ? static_cast<int>(C_SAND) : static_cast<int>(C_NONE);
    });
    s.Frame(kCatalogueIconFrame, {{wide, 0, 0}, {grid, 10, 8}});
    s.Frame(kCatalogueIconFrame + 1, {{wideOn, 0, 0}, {grid, 11, 9}});
    // The game's name in block letters (5 x 7 cells of 2 px), for the main menu's title band.
    static char const* const kLetters[7][7] = {
        {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "},
        {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},
        {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"},
        {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "},
        {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
        {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"},
        {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"},
    };
    int logo = s.Module(88, 18, [](int x, int y) {
        x -= 2;  // a clear margin of 2 px
        y -= 2;
        if (x < 0 || y < 0 || y >= 14) return static_cast<int>(C_NONE);
        int const letter = x / 12, cx = (x % 12) / 2, cy = y / 2;
        if (letter >= 7 || cx >= 5) return static_cast<int>(C_NONE);
        return kLetters[letter][cy][cx] == '#' ? static_cast<int>(C_SAND) : static_cast<int>(C_NONE);
    });
    // The drawn picture can take one texel column past its module's right edge: a clear column
    // packed right after the name keeps the next module's border out of it.
    s.Module(2, 18, [](int, int) { return static_cast<int>(C_NONE); });
    s.Frame(kLogoFrame, {{logo, -2, 7}});
    s.Frame(56, {{toggleOn, 0, 0}});
    s.Frame(57, {{toggleOff, 0, 0}});
    s.Frame(58, {{line, 40, 0}});
    AddMultiplayerMenuFrames(s);
    // The leaderboard's active tab: the pressed look's border on a dark face, which its label
    // (in the entries' colour, not the pressed one's) reads on.
    s.Frame(38, {{s.Module(120, 38, Box(120, 38, C_DARK, C_SAND, C_SAND)), 0, 0}});
    s.Frame(60, {{popup, 0, 0}});
    s.Frame(61, {{okButton, 100, 106}});
    s.Frame(62, {{arrowUp, 0, 0}});
    s.Frame(63, {{arrowDown, 0, 0}});
    s.Frame(64, {{arrowLeft, 0, 0}});
    s.Frame(65, {{arrowRightBig, 0, 0}});
    for (int k = 0; k < 5; ++k) s.Frame(82 + k, {{help, -60, -40}, {mark, -60 + 20 * k, -15}});
    // The sound page's sliders: the filled bar, its empty track and the knob.
    int barFill = s.Module(280, 14, Box(280, 14, C_ORANGE, C_SAND));
    int barTrack = s.Module(280, 14, Box(280, 14, C_BLACK, C_KHAKI));
    int knob = s.Module(22, 34, Box(22, 34, C_KHAKI, C_SAND, C_OLIVE));
    s.Frame(kSliderFillFrame, {{barFill, 0, 0}});
    s.Frame(kSliderTrackFrame, {{barTrack, 0, 0}});
    s.Frame(kSliderKnobFrame, {{knob, -11, -10}});
    // The in-game music controls: a plate and five buttons, each with its pressed look 70 on.
    int plate = s.Module(220, 44, Box(220, 44, C_BLACK, C_OLIVE));
    s.Frame(kMusicPlateFrame, {{plate, 0, 0}});
    for (int k = 0; k < 5; ++k) {
        int button = s.Module(36, 36, Box(36, 36, C_DARK, C_KHAKI));
        int pressed = s.Module(36, 36, Box(36, 36, C_OLIVE, C_SAND));
        int glyph = s.Module(16, 16, Arrow(16, k % 2 == 0 ? 0 : 1, C_SAND));
        s.Frame(kMusicButtonFrame + k, {{button, 0, 0}, {glyph, 10, 10}});
        s.Frame(kMusicButtonFrame + k + 70, {{pressed, 0, 0}, {glyph, 10, 10}});
    }
    s.Anim(0, {51, 52, 51}, 1);   // list button pressed
    s.Anim(1, {55, 54, 55}, 1);   // bottom button pressed
    s.Anim(14, {56, 57, 56}, 1);  // toggle on
    s.Anim(15, {57, 56, 57}, 1);  // toggle off
    return s.Build();
}

// Slot 0, the interface sprite: small marked squares for every frame the HUD and the
// paged pages name, and two-frame animations.
datakit::Bytes InterfaceSprite() {
    SpriteBuilder s;
    std::vector<int> squares;
    int const colours[] = {C_OLIVE, C_KHAKI, C_STEEL, C_ORANGE, C_GREEN, C_BROWN, C_SAND, C_RED};
    for (int c : colours) squares.push_back(s.Module(24, 24, Box(24, 24, c, C_BLACK)));
    int card = s.Module(130, 90, Box(130, 90, C_DARK, C_KHAKI));
    int lock = s.Module(40, 40, Box(40, 40, C_BLACK, C_RED));
    int stick = s.Module(80, 80, Disc(40, C_SHADE, C_KHAKI));
    int fire = s.Module(70, 70, Disc(35, C_RED, C_SAND));
    for (int f = 0; f < 520; ++f) s.Frame(f, {{squares[f % 8], -12, -12}});
    AddRankInsignia(s);
    s.Frame(417, {{card, -65, -45}});
    s.Frame(493, {{lock, 45, -20}});  // over the middle of an unlockable's card
    // The padlock over a trophy not yet earned, on the medal's face (see the menu set).
    int padlock = s.Module(20, 24, [](int x, int y) {
        if (y < 10) {
            int const dx = x - 10, dy = y - 10, d = dx * dx + dy * dy;
            return d <= 8 * 8 && d >= 5 * 5 ? static_cast<int>(C_LIGHT) : static_cast<int>(C_NONE);
        }
        bool const keyhole = x >= 9 && x <= 10 && y >= 14 && y <= 19;
        return keyhole ? static_cast<int>(C_BLACK) : static_cast<int>(C_SAND);
    });
    s.Frame(492, {{padlock, -10, -65}});
    // The unlockables' cards: a portrait of a comrade in the colours of his unit, each its own.
    int const uniforms[] = {C_OLIVE, C_KHAKI, C_GREEN, C_BROWN, C_STEEL, C_OLIVE, C_KHAKI, C_GREEN};
    int const backs[] = {C_SKY, C_STEEL, C_DARK, C_SKY, C_DARK, C_GREY, C_SKY, C_STEEL};
    // Each card is two modules, the head above and the shoulders below: a message box shows
    // the head above its panel and sets the speaker's name beside it (the first module's
    // middle), the panel covering the shoulders. The name stands on a dark plate that comes
    // with the portrait (and slides in with it), so it reads on any sky; the plate holds two
    // lines of a name wrapped to 78 px.
    int namePlate = s.Module(kNamePlateWidth, 45, Box(kNamePlateWidth, 45, C_SHADE, C_KHAKI, C_OLIVE));
    for (int k = 0; k < 8; ++k) {
        int const uniform = uniforms[k], back = backs[k], helmet = k % 2 == 0;
        auto card = [=](int x, int y) {
            if (x < 2 || y < 2 || x > 127 || y > 87) return static_cast<int>(C_KHAKI);
            int const hx = x - 65, hy = y - 38;
            if (hx * hx + hy * hy <= 17 * 17) return static_cast<int>(C_SAND);  // the face
            if (helmet && hy < -6 && hx * hx + (hy + 6) * (hy + 6) <= 21 * 21) return uniform;
            if (!helmet && hy < -10 && hx * hx / 2 + (hy + 12) * (hy + 12) <= 18 * 18) return uniform;
            int const sy = y - 66;  // the shoulders
            if (sy >= 0 && hx * hx <= (34 + sy) * (34 + sy) / 1) return uniform;
            if (y >= 52 && y < 66 && hx >= -7 && hx <= 7) return static_cast<int>(C_SAND);  // the neck
            return back;
        };
        int head = s.Module(130, 45, card);
        int shoulders = s.Module(130, 45, [=](int x, int y) { return card(x, y + 45); });
        s.Frame(179 + k, {{head, 0, -45}, {shoulders, 0, 0}, {namePlate, 128, -45}});
    }
    // The message box: a panel each side (and its UTF-16 twin), the more-text arrow, the
    // heads of faces 8 and 9 and of every right-side face; the upper-message plates.
    int panel = s.Module(220, 56, Box(220, 56, C_SHADE, C_KHAKI, C_OLIVE));
    int more = s.Module(8, 8, Arrow(8, 3, C_SAND));
    int head = s.Module(40, 40, Disc(20, C_BROWN, C_SAND));
    for (int b : {177, 178}) s.Frame(b, {{panel, 0, 0}});
    for (int b : {384, 385}) s.Frame(b, {{panel, -220, 0}});
    s.Frame(176, {{more, 104, 46}});
    s.Frame(383, {{more, -116, 46}});
    for (int f : {187, 188}) s.Frame(f, {{head, 0, -42}});
    // A right-side face's first piece is an empty point just left of the head: the speaker's
    // name ends at its right edge, so it stands beside the head and clear of the screen edge.
    // Faces 8 and 9 (frames 394 and 395) have no name and so no plate.
    for (int f = 386; f <= 395; ++f) {
        if (f < 394) {
            s.Frame(f, {{s.Blank(), -46, -22}, {head, -40, -42}, {namePlate, -44 - kNamePlateWidth, -45}});
        } else {
            s.Frame(f, {{s.Blank(), -46, -22}, {head, -40, -42}});
        }
    }
    for (int n = 1; n <= 3; ++n) {
        int plate = s.Module(152, 16 * n + 4, Box(152, 16 * n + 4, C_SHADE, C_KHAKI));
        s.Frame(167 + 2 * n, {{plate, -3, -2}});
    }
    s.Frame(175, {{more, 140, 34}});
    // The kill line's icons between the two names: a skull for a kill with no weapon icon of
    // its own (a grenade, an explosion) and a helmet in the cross-hairs for a head shot.
    s.Frame(486, {{s.Module(20, 18, [](int x, int y) {
                       const int dx = x - 10, dy = y - 8;
                       const bool eye = (dx + 4) * (dx + 4) + (dy - 1) * (dy - 1) <= 5 ||
                                        (dx - 4) * (dx - 4) + (dy - 1) * (dy - 1) <= 5;
                       if (eye) return static_cast<int>(C_BLACK);
                       if (dx * dx + dy * dy <= 64 && y < 14) return static_cast<int>(C_LIGHT);
                       if (y >= 13 && x >= 6 && x <= 13 && (x % 2 == 0 || y == 13)) return static_cast<int>(C_LIGHT);
                       return static_cast<int>(C_NONE);
                   }),
                   0, -9}});
    s.Frame(516, {{s.Module(22, 22, [](int x, int y) {
                       const int dx = x - 11, dy = y - 11, d = dx * dx + dy * dy;
                       if ((d <= 100 && d >= 72) || (dx == 0 && (dy < -4 || dy > 4)) || (dy == 0 && (dx < -4 || dx > 4)))
                           return static_cast<int>(C_RED);
                       if (dy <= 1 && dx * dx + (dy - 1) * (dy - 1) <= 36) return static_cast<int>(C_OLIVE);
                       return static_cast<int>(C_NONE);
                   }),
                   0, -11}});
    s.Frame(20, {{stick, -40, -40}});
    s.Frame(21, {{fire, -35, -35}});
    for (int a = 0; a < 136; ++a) s.Anim(a, {(2 * a) % 250, (2 * a + 1) % 250}, 5);
    s.Anim(29, {21, 21}, 5);
    struct Sink : sample_hud::ArtSink {
        SpriteBuilder& b;
        explicit Sink(SpriteBuilder& builder) : b(builder) {}
        int Module(int w, int h, Pixels const& pixel) override { return b.Module(w, h, pixel); }
        void Frame(int index, std::vector<Part> const& parts) override {
            std::vector<SpriteBuilder::Part> p;
            for (Part const& q : parts) p.push_back({q.module, q.ox, q.oy});
            b.Frame(index, p);
        }
        void Anim(int index, std::vector<int> const& frames, int time) override { b.Anim(index, frames, time); }
    } sink(s);
    sample_hud::AddHudArt(sink);
    sample_hud::AddWeaponPictures(sink);
    // The campaign's congratulations: a medal on its ribbon, over the page's middle.
    int ribbon = s.Module(28, 30, [](int x, int) {
        return static_cast<int>(x < 2 || x > 25 ? C_BLACK : (x >= 11 && x <= 16 ? C_SAND : C_RED));
    });
    int medal = s.Module(48, 48, [](int x, int y) {
        int const dx = x - 24, dy = y - 24, d = dx * dx + dy * dy;
        if (d > 23 * 23) return static_cast<int>(C_NONE);
        if (d > 21 * 21) return static_cast<int>(C_BLACK);
        int const ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        bool const star = ax + ay <= 13 && (ax <= 3 || ay <= 3 || ax == ay);
        return static_cast<int>(star ? C_BROWN : C_ORANGE);
    });
    s.Frame(442, {{ribbon, -14, -50}, {medal, -24, -22}});
    return s.Build();
}

// A 480 x 320 picture at dusk: night sky, dark hills, a field and a black band at the foot,
// with a dim moon whose place varies with the seed. The pages draw their texts straight onto
// these pictures (titles in the band above, prompts in the band below), so nothing in them is
// bright. A level's or a match map's picture also holds, as its frame 1, the white plate the
// loading page's red headline (the mission, the map's name) stands on, in the middle of the
// page's headline box; the difficulty page shows the same picture, frame 0 alone, with its
// buttons where the plate would be.
datakit::Bytes Picture(int seed, bool headlinePlate = false) {
    SpriteBuilder s;
    int night = s.Module(160, 40, Solid(C_NIGHT));
    int sky = s.Module(160, 40, [](int, int y) { return y < 20 ? C_NIGHT : C_DUSK; });
    int hills = s.Module(160, 40, [=](int x, int y) {
        int top = 10 + ((x + seed * 13) % 80 < 40 ? (x + seed * 13) % 80 : 80 - (x + seed * 13) % 80) / 2;
        return y >= top ? C_HILL : C_DUSK;
    });
    int field = s.Module(160, 32, [=](int x, int y) { return (x + 3 * y + seed) % 11 == 0 ? C_DARK : C_FIELD; });
    int band = s.Module(160, 56, Solid(C_BLACK));
    int moon = s.Module(64, 64, Disc(32, C_MOON, C_MOON_RIM));
    std::vector<SpriteBuilder::Part> parts = Tiled(night, 160, 40, 0, 0, 480, 120);
    for (auto const& more : {Tiled(sky, 160, 40, 0, 120, 480, 40), Tiled(hills, 160, 40, 0, 160, 480, 40),
                             Tiled(field, 160, 32, 0, 200, 480, 64), Tiled(band, 160, 56, 0, 264, 480, 56)}) {
        parts.insert(parts.end(), more.begin(), more.end());
    }
    parts.push_back({moon, 40 + (seed * 53) % 360, 40});
    s.Frame(0, parts);
    if (headlinePlate) s.Frame(1, {{s.Module(160, 22, Box(160, 22, C_WHITE, C_OLIVE)), 160, 52}});
    return s.Build();
}

// The on-screen keyboard of the online login page (entry 9): frame 0 the plate with every
// key in its resting look, 1..32 each key's pressed look (its frame rectangle is the key),
// 33/40 the cancel button pressed and resting, 29/34/36/37/38 the labels of the layout
// keys, 41/42 the 101 glyphs in the keyboard's order (resting, pressed), 43 the text box.
// The plate is 170 px high and drawn 169 px down: frame coordinates are the screen's less 169.
const int kKeyboardHeight = 170;
const int kKeyboardTop = 320 - kKeyboardHeight;

struct KeyRect { int x, y, w, h; };

// Keys 1..32 on the screen: three letter rows and the row of layout keys, 40 px apart.
std::vector<KeyRect> KeyboardKeys() {
    std::vector<KeyRect> keys(33);
    int const top = kKeyboardTop + 8;
    for (int k = 0; k < 10; ++k) keys[1 + k] = {k * 48, top, 48, 40};
    for (int k = 0; k < 9; ++k) keys[11 + k] = {24 + k * 48, top + 40, 48, 40};
    keys[27] = {0, top + 80, 72, 40};
    for (int k = 0; k < 7; ++k) keys[20 + k] = {72 + k * 48, top + 80, 48, 40};
    keys[28] = {408, top + 80, 72, 40};
    keys[29] = {0, top + 120, 72, 40};
    keys[30] = {72, top + 120, 72, 40};
    keys[31] = {144, top + 120, 192, 40};
    keys[32] = {336, top + 120, 144, 40};
    return keys;
}

datakit::Bytes KeyboardSprite() {
    SpriteBuilder s;
    int const dy = -(kKeyboardHeight - 1);
    std::vector<uint32_t> codes;
    const char order[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890-/:;()$&@\".,?!'[]{}#%^*+=_\\|~<>";
    for (const char* p = order; *p != 0; ++p) codes.push_back(static_cast<unsigned char>(*p));
    for (uint32_t c : {0x20ACu, 0xA3u, 0xA5u, uint32_t('o'), uint32_t('.'), uint32_t(','), uint32_t('?'), uint32_t('!')}) {
        codes.push_back(c);
    }
    int const glyphHeight = 18;
    std::vector<datakit::GlyphBitmap> glyphs = datakit::RasteriseGlyphs(datakit::SampleLatinFontFile(), glyphHeight, codes);
    // One module per glyph and colour, one per key size and look: the sprite's frame
    // modules index at most 256 modules.
    std::map<std::pair<size_t, int>, int> glyphCache;
    std::map<std::pair<int, int>, int> boxCache;
    auto keyBox = [&](int w, int h, bool pressed) {
        auto key = std::make_pair(w, pressed ? 1 : 0);
        auto found = boxCache.find(key);
        if (found != boxCache.end()) return found->second;
        int const m = pressed ? s.Module(w, h, Box(w, h, C_OLIVE, C_SAND, C_KHAKI))
                              : s.Module(w, h, Box(w, h, C_BLACK, C_KHAKI, C_OLIVE));
        boxCache[key] = m;
        return m;
    };
    auto glyphModule = [&](size_t i, int colour) {
        auto key = std::make_pair(i, colour);
        auto found = glyphCache.find(key);
        if (found != glyphCache.end()) return found->second;
        datakit::GlyphBitmap const g = i < glyphs.size() ? glyphs[i] : datakit::GlyphBitmap{1, {0}};
        int const w = g.width > 0 ? g.width : 1;
        int const m = s.Module(12, glyphHeight, [=](int x, int y) {
            int const gx = x - (12 - w) / 2;
            if (gx < 0 || gx >= w) return static_cast<int>(C_NONE);
            size_t const at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(gx);
            return at < g.ink.size() && g.ink[at] != 0 ? colour : static_cast<int>(C_NONE);
        });
        glyphCache[key] = m;
        return m;
    };
    // A word of glyphs as frame parts centred on (cx, cy) in frame coordinates.
    auto label = [&](std::string const& text, int cx, int cy, int colour) {
        std::vector<SpriteBuilder::Part> parts;
        int x = cx - static_cast<int>(text.size()) * 6;
        for (char c : text) {
            size_t i = 0;
            while (i < codes.size() && codes[i] != static_cast<unsigned char>(c)) ++i;
            parts.push_back({glyphModule(i, colour), x, cy - glyphHeight / 2});
            x += 12;
        }
        return parts;
    };
    std::vector<KeyRect> const keys = KeyboardKeys();
    // 0: the plate and every key at rest, the layout keys' fixed labels.
    // The plate in two halves: a module holds at most 65535 pixels.
    PixelFn const plateLook = Box(480, kKeyboardHeight, C_DARK, C_OLIVE);
    int const half = kKeyboardHeight / 2;
    std::vector<SpriteBuilder::Part> plate = {
        {s.Module(480, half, plateLook), 0, kKeyboardTop + dy},
        {s.Module(480, kKeyboardHeight - half, [=](int x, int y) { return plateLook(x, y + half); }), 0,
         kKeyboardTop + half + dy}};
    for (int k = 1; k <= 32; ++k) {
        KeyRect const r = keys[k];
        plate.push_back({keyBox(r.w - 4, r.h - 4, false), r.x + 2, r.y + 2 + dy});
    }
    auto addLabel = [&](std::vector<SpriteBuilder::Part>& parts, std::string const& text, int key, int colour) {
        KeyRect const r = keys[key];
        for (auto const& part : label(text, r.x + r.w / 2, r.y + r.h / 2 + dy, colour)) parts.push_back(part);
    };
    addLabel(plate, "^", 27, C_SAND);
    addLabel(plate, "<", 28, C_SAND);
    addLabel(plate, "OK", 32, C_SAND);
    s.Frame(0, plate);
    for (int k = 1; k <= 32; ++k) {
        KeyRect const r = keys[k];
        s.Frame(k, {{keyBox(r.w - 4, r.h - 4, true), r.x + 2, r.y + 2 + dy}});
    }
    // The layout keys' labels: 36 "123" and 38 "ABC" at rest, 34 "ABC" pressed, 37 "#+=".
    std::vector<SpriteBuilder::Part> pressed29 = {{keyBox(68, 36, true), keys[29].x + 2, keys[29].y + 2 + dy}};
    addLabel(pressed29, "123", 29, C_WHITE);
    s.Frame(29, pressed29);
    std::vector<SpriteBuilder::Part> l34, l36, l37, l38;
    addLabel(l34, "ABC", 29, C_WHITE);
    addLabel(l36, "123", 29, C_SAND);
    addLabel(l37, "#+=", 30, C_SAND);
    addLabel(l38, "ABC", 29, C_SAND);
    s.Frame(34, l34);
    s.Frame(36, l36);
    s.Frame(37, l37);
    s.Frame(38, l38);
    // The cancel button, top right: a cross in its box.
    auto cross = [](int fill, int ink) {
        return [=](int x, int y) {
            int const c = Box(56, 36, fill, C_SAND)(x, y);
            int const dx = x - 28, dy2 = y - 18;
            bool const on = dx >= -9 && dx <= 9 && (dx - dy2 >= -1 && dx - dy2 <= 1 ? true : dx + dy2 >= -1 && dx + dy2 <= 1);
            return on ? ink : c;
        };
    };
    s.Frame(40, {{s.Module(56, 36, cross(C_BLACK, C_SAND)), 0, 0}});
    s.Frame(33, {{s.Module(56, 36, cross(C_OLIVE, C_WHITE)), 0, 0}});
    std::vector<SpriteBuilder::Part> resting, lit;
    for (size_t i = 0; i < 101; ++i) {
        resting.push_back({glyphModule(i, C_SAND), 0, 0});
        lit.push_back({glyphModule(i, C_WHITE), 0, 0});
    }
    s.Frame(41, resting);
    s.Frame(42, lit);
    s.Frame(43, {{s.Module(200, 36, Box(200, 36, C_BLACK, C_KHAKI, C_DARK)), 0, 0}});
    return s.Build();
}

datakit::Bytes SpritesArchive() {
    std::vector<datakit::Bytes> entries(56);
    entries[0] = InterfaceSprite();
    entries[4] = MenuBackgroundSprite();
    entries[5] = MenuSprite();
    entries[10] = InterfaceSprite();
    for (int e : {1, 2, 3, 8, 12, 13}) entries[e] = Picture(e);
    for (int e = 15; e <= 50; ++e) entries[e] = Picture(e, true);  // two a level or match map slot
    for (int e = 52; e <= 55; ++e) entries[e] = Picture(e);
    entries[51] = MapPictures();
    for (int e = 56; e <= 60; ++e) entries.push_back(UniformSheet(e));
    entries[9] = KeyboardSprite();
    return datakit::Archive(entries);
}

// ---- layouts


GuiItem Hidden() {
    return GraphItem(0, 0, kMenuSlot, 0, -1, 0);
}

// Pads items up to (but not including) index n with invisible graph items.
void PadTo(std::vector<GuiItem>& items, int n) {
    while (static_cast<int>(items.size()) < n) items.push_back(Hidden());
}

// A list page: rows from exactly firstArea, 40 px apart from y 56 inside the frame (closer
// when a page that does not scroll has more than five), then bottomCount bottom buttons
// along the lower edge. Rows of a scrolling list past the fifth wait below the frame. The
// scroll arrows take items 0 and 1 where the first row leaves room for them.
// A single bottom button is the back button; pages with more give their own frames.
std::vector<GuiItem> ListLayout(int firstArea, int rows, int bottomCount, int rowY = 56, bool scrolls = false,
                                std::vector<int> bottomFrames = {}) {
    if (bottomFrames.empty()) bottomFrames.assign(4, bottomCount == 1 ? kBackIconFrame : kBottomButton);
    int pitch = rows > 5 && !scrolls ? 212 / rows : 40;
    std::vector<GuiItem> items;
    if (firstArea > 0) items.push_back(GraphItem(450, 60, kMenuSlot, 62, -1, 1));   // 0 up arrow
    if (firstArea > 1) items.push_back(GraphItem(450, 236, kMenuSlot, 63, -1, 1));  // 1 down arrow
    PadTo(items, firstArea);
    for (int i = 0; i < rows; ++i) {
        items.push_back(TouchArea(60, rowY + pitch * i, 360, pitch - 2, kListButton, 0));
    }
    int const xs1[] = {180}, xs2[] = {40, 320}, xs3[] = {20, 180, 340}, xs4[] = {0, 120, 240, 360};
    int const* xs = bottomCount == 1 ? xs1 : bottomCount == 2 ? xs2 : bottomCount == 3 ? xs3 : xs4;
    for (int j = 0; j < bottomCount && j < 4; ++j) {
        int frame = j < static_cast<int>(bottomFrames.size()) ? bottomFrames[j] : kBottomButton;
        items.push_back(TouchArea(xs[j], 272, 120, 38, frame, frame == kBottomButton ? 1 : -1));
    }
    return items;
}

// A list that never scrolls (all its rows fit the frame) and its back button: no scroll arrows.
std::vector<GuiItem> FixedListLayout(int firstArea, int rows) {
    std::vector<GuiItem> items = ListLayout(firstArea, rows, 1);
    for (int i = 0; i < firstArea && i < 2; ++i) items[i] = Hidden();
    return items;
}

std::vector<GuiItem> BackgroundLayout() {
    return {
        GraphItem(0, 0, kBackgroundSlot, 0),   // 0 backdrop
        GraphItem(0, 0, kBackgroundSlot, 1),   // 1 far hills (layer 1)
        GraphItem(0, 0, kBackgroundSlot, 2),   // 2 near hills (layer 2)
        GraphItem(0, 0, kBackgroundSlot, 3),   // 3 haze overlay
        GraphItem(0, 0, kBackgroundSlot, 4),   // 4 title bar
        GraphItem(0, 0, kMenuSlot, kPageFrame),  // 5 title band and foot line, also over pictures and play
        TextBox(10, 0, 460, 40, 1, 1, 1),      // 6 title box
        TextBox(10, 280, 460, 40, 1, 1, 0),    // 7 lower text box
    };
}

// Layout 1, the main menu: arrows, two logos (Western and Asian glyph sets), the list frame
// (4), rows 5 to 9, bottom buttons 10 to 12, the drag clip 13.
std::vector<GuiItem> MainMenuLayout() {
    std::vector<GuiItem> items =
        ListLayout(5, 5, 3, 60, true, {kInfoIconFrame, kCatalogueIconFrame, kOverlayIconFrame});
    // 2 and 3: the game's name for the Western and the Asian glyph sets (the same block letters).
    items[2] = GraphItem(20, 4, kMenuSlot, kLogoFrame, -1, 1);
    items[3] = GraphItem(20, 4, kMenuSlot, kLogoFrame, -1, 1);
    // 4: the list frame, which is also the list clip of the painters and the drag band.
    items[4] = TextBox(50, 56, 380, 204, 0, 0, 0);
    items.push_back(TextBox(50, 56, 380, 204, 0, 0, 0));  // 13 drag clip
    // 10 to 12: the info button, the wider catalogue button, the overlay button.
    items[10] = TouchArea(10, 272, 120, 38, kInfoIconFrame, -1);
    items[11] = TouchArea(140, 272, kCatalogueButtonW, 38, kCatalogueIconFrame, -1);
    items[12] = TouchArea(350, 272, 120, 38, kOverlayIconFrame, -1);
    return items;
}

// Layout 14, the language page: the drag band (2), the seven language rows from area 3 (the
// list scrolls: the rows past the fifth wait below the band, which ends where the sixth row
// begins, so they take no touch over the back button), the back button (10), the clip (12).
std::vector<GuiItem> LanguageLayout() {
    std::vector<GuiItem> items = ListLayout(3, 7, 0, 56, true);
    items[2] = TextBox(50, 56, 380, 200, 0, 0, 0);
    items.push_back(TouchArea(180, 272, 120, 38, kBackIconFrame, -1));  // 10 back
    items.push_back(Hidden());
    items.push_back(TextBox(50, 56, 380, 204, 0, 0, 0));  // 12 clip
    return items;
}

std::vector<GuiItem> CampaignsLayout() {
    std::vector<GuiItem> items = ListLayout(1, 5, 1);
    items.push_back(TouchArea(0, 0, 40, 40));      // 7 hidden spots of the unlock sequence
    items.push_back(TouchArea(440, 0, 40, 40));    // 8
    items.push_back(TouchArea(0, 272, 40, 48));    // 9
    return items;
}

std::vector<GuiItem> DifficultyLayout() {
    // 0-2: the description boxes. The descriptions wrap to 440 px and end 10 px inside a
    // box's right edge, so the boxes span the screen less 10 px on each side.
    std::vector<GuiItem> items = {TextBox(10, 96, 460, 38, 0, 2, 0), TextBox(10, 176, 460, 38, 0, 2, 0),
                                  TextBox(10, 256, 460, 16, 0, 2, 0)};
    // 3-5: the three difficulties, each above its description box.
    for (int i = 0; i < 3; ++i) items.push_back(TouchArea(60, 56 + 80 * i, 360, 38, kListButton, 0));
    items.push_back(TouchArea(180, 272, 120, 38, kBackIconFrame, -1));  // 6 back
    return items;
}

// Layout 18, the yes/no dialogs: the question (0, a touch area on a dark plate, where the
// entry painter wraps it: it reads over a picture or the game), Yes (1), No (2) and the
// hidden back button (3).
std::vector<GuiItem> ConfirmLayout() {
    return {TouchArea(60, 56, 360, 110, kQuestionPlateFrame, -1), TouchArea(60, 176, 360, 38, kListButton, 0),
            TouchArea(60, 220, 360, 38, kListButton, 0), TouchArea(180, 272, 120, 38, kBackIconFrame, -1)};
}

// Layout 42, the paged screen.
std::vector<GuiItem> PagedLayout() {
    std::vector<GuiItem> items = {
        GraphItem(8, 140, kMenuSlot, 64, -1, 1),   // 0 previous page arrow
        GraphItem(448, 140, kMenuSlot, 65, -1, 1), // 1 next page arrow
        TextBox(10, 40, 460, 30, 1, 1, 1),         // 2 title
        TextBox(30, 80, 420, 150, 1, 1, 0),        // 3 description without picture
        TextBox(30, 180, 420, 60, 1, 1, 0),        // 4 description, ends above the page counter
        TextBox(0, 80, 480, 110, 1, 1, 0),         // 5 picture line
        TextBox(200, 246, 80, 20, 1, 1, 0),        // 6 page counter
    };
    // The control layouts' labels by their centres, each over the control it names in the
    // picture (drawn 200 x 120 around 240, 160): A 7 move, 8 aim, 9 fire; B 10 to 12 the same;
    // C 13 move, 14 aim and fire; D 15 move, 16 fire, 17 aim.
    int const labels[][2] = {{185, 128}, {290, 112}, {295, 154}, {185, 122}, {290, 112}, {295, 154},
                             {190, 126}, {290, 126}, {185, 128}, {240, 160}, {295, 128}};
    for (auto const& l : labels) items.push_back(TextBox(l[0] - 60, l[1] - 10, 120, 20, 1, 1, 0));  // 7-17
    items.push_back(TextBox(0, 36, 480, 232, 0, 0, 0));                       // 18 page clip
    items.push_back(TouchArea(40, 272, 120, 38, kBackIconFrame, -1));          // 19 bottom button 0: back
    items.push_back(TouchArea(320, 272, 120, 38, kUseIconFrame, -1));          // 20 bottom button 1: use
    items.push_back(TouchArea(0, 36, 480, 232));                               // 21 swipe area
    return items;
}

// Layout 50, the popup: its box, its frame, the text box and the closing area.
std::vector<GuiItem> PopupLayout() {
    return {GraphItem(100, 80, kMenuSlot, 60), GraphItem(100, 80, kMenuSlot, 61), TextBox(110, 90, 260, 90, 1, 1, 1),
            TouchArea(100, 80, 280, 160)};
}

// Layout 34, the sound page: filled bars 0, 2, 4 (drawn clipped to their knob) over their
// tracks 1, 3, 5; knobs 6..8; labels 9..11 above the bars; the bars' range 12; the knobs'
// touch areas 13..15 (also the label entries' areas); back 16.
std::vector<GuiItem> SoundLayout() {
    const int barX = 100, barW = 280, firstBarY = 92, pitch = 62;
    std::vector<GuiItem> items;
    for (int k = 0; k < 3; ++k) {
        items.push_back(GraphItem(barX, firstBarY + pitch * k, kMenuSlot, kSliderFillFrame, -1, 0));
        items.push_back(GraphItem(barX, firstBarY + pitch * k, kMenuSlot, kSliderTrackFrame));
    }
    for (int k = 0; k < 3; ++k) items.push_back(GraphItem(barX, firstBarY + pitch * k, kMenuSlot, kSliderKnobFrame));
    for (int k = 0; k < 3; ++k) items.push_back(TextBox(barX, firstBarY - 30 + pitch * k, barW, 26, 1, 0, 0));
    items.push_back(TextBox(barX, 0, barW, 1, 0, 0, 0));
    for (int k = 0; k < 3; ++k) items.push_back(TouchArea(barX - 20, firstBarY - 14 + pitch * k, 40, 44, 1, -1));
    items.push_back(TouchArea(180, 272, 120, 38, kBackIconFrame, -1));
    return items;
}

// Layouts 10 and 11, the options in the front end and in game: the drag band (2), the rows
// from area 3, the back button, then the drag clip (11 and 14).
// A list that fits the frame does not scroll: a scrolling list's rows past the fifth wait
// over the back button, and would take its taps.
// In game the rows past the fifth (shown only with the hidden sequence) wait below the back
// button, off the screen, so they never take its taps.
std::vector<GuiItem> OptionsLayout(int rows) {
    const bool scrolls = rows > 7;
    std::vector<GuiItem> items = ListLayout(3, rows, 1, 56, scrolls);
    if (scrolls) {
        for (int i = 5; i < rows; ++i) items[3 + i] = TouchArea(60, 56 + 40 * i + 64, 360, 38, kListButton, 0);
    }
    items[2] = TextBox(50, 56, 380, 204, 0, 0, 0);
    items.push_back(TextBox(50, 56, 380, 204, 0, 0, 0));
    return items;
}

// A slider page (layouts 35 and 36): filled bar 0 over its track 1, the knob 2, the entry
// texts from item 3 on the entries' rows, the bar's range item, then the entry areas from
// firstArea, the knob's touch area (the slider label's entry) among them, and the back button.
// sliderRow is the row of the label; the bar lies under it.
std::vector<GuiItem> SliderPageLayout(int firstArea, int rows, int sliderRow) {
    const int barX = 100, barW = 280, rowY = 44, pitch = 30;
    std::vector<int> rowYs;
    int y = rowY;
    for (int r = 0; r < rows; ++r) {
        rowYs.push_back(y);
        y += r == sliderRow ? pitch + 40 : pitch;
    }
    const int barY = rowYs[sliderRow] + 34;
    std::vector<GuiItem> items = {GraphItem(barX, barY, kMenuSlot, kSliderFillFrame, -1, 0),
                                  GraphItem(barX, barY, kMenuSlot, kSliderTrackFrame),
                                  GraphItem(barX, barY, kMenuSlot, kSliderKnobFrame)};
    for (int r = 0; r < rows; ++r) {
        if (r == sliderRow) {
            items.push_back(TextBox(barX, rowYs[r], barW, 28, 1, 0, 0));
        } else {
            items.push_back(TextBox(60, rowYs[r], 360, 28, 1, 1, 0));
        }
    }
    PadTo(items, firstArea - 1);
    items.push_back(TextBox(barX, 0, barW, 1, 0, 0, 0));  // the bars' range
    for (int r = 0; r < rows; ++r) {
        if (r == sliderRow) {
            items.push_back(TouchArea(barX - 20, barY - 14, 40, 44, 1, -1));
        } else {
            items.push_back(TouchArea(60, rowYs[r], 360, 28, kListButton, 0));
        }
    }
    items.push_back(TouchArea(180, 272, 120, 38, kBackIconFrame, -1));
    return items;
}

// Layout 47, the in-game music controls along the top edge: buttons 1..5 (graphs 6, 7, 10,
// 8, 9), the plate 11; all hidden until the controls open.
std::vector<GuiItem> MusicControlsLayout() {
    const int x0 = 134, y = 46;
    std::vector<GuiItem> items = {Hidden()};
    int const graphs[] = {6, 7, 10, 8, 9};
    for (int k = 0; k < 5; ++k) items.push_back(TouchArea(x0 + 8 + 42 * k, y + 4, 36, 36, 1, -1, 1));
    PadTo(items, 12);
    for (int k = 0; k < 5; ++k) items[graphs[k]] = GraphItem(x0 + 8 + 42 * k, y + 4, kMenuSlot, kMusicButtonFrame + k, -1, 0);
    items[11] = GraphItem(x0, y, kMenuSlot, kMusicPlateFrame, -1, 0);
    return items;
}

std::vector<GuiItem> LoadingLayout() {
    // Area 2 takes the tap that leaves the briefing, the loading and the level-end pages: the
    // whole screen. The message pages stack the headline (5) above the text box (3), whose
    // body ends above its title line; the pulsing prompt (4) and the loading label (6) sit
    // below it.
    return {GraphItem(0, 0, kMenuSlot, kPageFrame),      // 0 frame of the message pages
            TextBox(20, 40, 440, 40, 1, 1, 1),           // 1
            TouchArea(0, 0, 480, 320, 0),                // 2 the tap
            TextBox(20, 90, 440, 170, 2, 1, 0),          // 3 title and body
            TextBox(20, 272, 440, 30, 1, 1, 0),          // 4 continue prompt
            TextBox(20, 44, 440, 36, 1, 1, 1),           // 5 headline
            TextBox(20, 272, 200, 30, 1, 0, 1)};         // 6 loading label
}

// Layout 43, the trophies page: the page arrows (0, 1), the name (2) and description (3)
// boxes the achievement pages after a level also use, the page counter (4, bottom left), the
// earned line (5), the page clip (6), the back button (7, bottom right, clear of the progress
// lines under the description) and the swipe area (9).
std::vector<GuiItem> TrophiesLayout() {
    return {GraphItem(8, 140, kMenuSlot, 64, -1, 1),
            GraphItem(448, 140, kMenuSlot, 65, -1, 1),
            TextBox(20, 100, 440, 40, 1, 1, 1),
            TextBox(40, 140, 400, 80, 1, 1, 0),
            TextBox(10, 282, 100, 20, 1, 1, 0),
            TextBox(20, 224, 440, 24, 1, 1, 0),
            TextBox(0, 40, 480, 250, 0, 0, 0),
            TouchArea(350, 272, 120, 38, kBackIconFrame, -1),
            Hidden(),
            TouchArea(0, 40, 480, 230)};
}

// Layout 44, the about page: the credits box (3) between the title band and the back button
// (4), and over it the area that takes the finger (5).
std::vector<GuiItem> AboutLayout() {
    return {Hidden(), Hidden(), Hidden(), TextBox(40, 48, 400, 216, 0, 1, 0),
            TouchArea(180, 272, 120, 38, kBackIconFrame, -1), TouchArea(40, 48, 400, 216, 1, -1)};
}

// The online pages. 28, the login page: the name and password boxes (1, 2), the switch's
// label (3), the two fields (4, 5; placed by the page at x 100, 320 wide), log in, the
// community and the password retrieval (6..8), the remember-me switch (9) and back (10).
// 29, the login status: the message (1), back (2) and continue (3). 30, the online menu:
// create, join, leaderboard (0..2) and back (3). 31, the leaderboard: column headers
// (text areas 0..4), the five columns (5..9: rank, name, kills, score, deaths), the two
// tabs (10, 11) and back (12).
void OnlineLayouts(std::vector<std::vector<GuiItem>>& l) {
    l[28] = {Hidden(),
             TextBox(230, 52, 190, 36, 1, 0, 1),
             TextBox(230, 94, 190, 36, 1, 0, 1),
             TextBox(20, 272, 170, 38, 1, 2, 0),
             TouchArea(100, 52, 320, 36, -1, -1),
             TouchArea(100, 94, 320, 36, -1, -1),
             TouchArea(60, 140, 360, 38, kListButton, 0),
             TouchArea(60, 182, 360, 38, kListButton, 0),
             TouchArea(60, 224, 360, 38, kListButton, 0),
             TouchArea(200, 276, 60, 30, 57, -1),
             TouchArea(360, 272, 120, 38, kBackIconFrame, -1)};
    // (item 1 is also where the multiplayer pages' wait panels write their text)
    // (back and continue apart: a hidden entry's area still takes the touches on it)
    // The login status page has no title of its own: the game's name fills the title bar, as
    // on the main menu.
    l[29] = {GraphItem(20, 4, kMenuSlot, kLogoFrame, -1, 1), TextBox(110, 90, 260, 120, 1, 1, 1), TouchArea(20, 272, 120, 38, kBackIconFrame, -1),
             TouchArea(340, 272, 120, 38, kNextIconFrame, -1)};
    l[30] = ListLayout(0, 3, 1, 76);
    l[31] = {TextBox(10, 44, 50, 24, 1, 1, 0),  TextBox(60, 44, 150, 24, 1, 1, 0), TextBox(290, 44, 80, 24, 1, 1, 0),
             TextBox(210, 44, 80, 24, 1, 1, 0), TextBox(370, 44, 100, 24, 1, 1, 0),
             TextBox(10, 70, 50, 20, 1, 1, 0),  TextBox(60, 70, 150, 20, 1, 1, 0), TextBox(210, 70, 80, 20, 1, 1, 0),
             TextBox(290, 70, 80, 20, 1, 1, 0), TextBox(370, 70, 100, 20, 1, 1, 0),
             TouchArea(0, 272, 120, 38, kBottomButton, 1), TouchArea(120, 272, 120, 38, kBottomButton, 1),
             TouchArea(360, 272, 120, 38, kBackIconFrame, -1)};
    // 20, the friends list: the scroll arrows (0, 1), the list clip (2), the label (3), the
    // name column (4, names end at its right edge), the row frame (5, one per friend, 40 px
    // apart), back (6) and the list area (7).
    l[20] = {GraphItem(450, 60, kMenuSlot, 62, -1, 1), GraphItem(450, 236, kMenuSlot, 63, -1, 1),
             TextBox(50, 56, 380, 204, 0, 0, 0), TextBox(60, 272, 280, 38, 1, 0, 0),
             TextBox(60, 56, 340, 38, 1, 2, 0), TouchArea(60, 56, 360, 38, kListButton, 0),
             TouchArea(360, 272, 120, 38, kBackIconFrame, -1), TouchArea(50, 56, 380, 204, -1, -1)};
}

// ---- the multiplayer pages' layouts

// Layout 19, the server list: the scroll arrows (0, 1), the list's clip (2), the column
// headers (3 to 6; the small font, so the longer languages' headers fit their columns), the
// columns (7 name, 8 type, 9 map, 10 players; their x), the first row's outline (11) and join
// button (12), back (13), the list's touch area (14), refresh (15).
std::vector<GuiItem> ServerListLayout() {
    int const top = 72, rowH = 40;
    return {GraphItem(450, top + 2, kMenuSlot, 62, -1, 1),
            GraphItem(450, top + 5 * rowH - 16, kMenuSlot, 63, -1, 1),
            TextBox(10, top, 460, 5 * rowH, 0, 0, 0),
            TextBox(20, 44, 96, 26, 1, 0, 0),
            TextBox(120, 44, 124, 26, 1, 0, 0),
            TextBox(248, 44, 86, 26, 1, 0, 0),
            TextBox(334, 44, 46, 26, 1, 0, 0),
            TextBox(20, top, 96, rowH, 1, 0, 0),
            TextBox(120, top, 124, rowH, 1, 0, 0),
            TextBox(248, top, 86, rowH, 1, 0, 0),
            TextBox(352, top, 28, rowH, 1, 0, 0),
            TouchArea(10, top + 2, 370, 36, kServerRowFrame, -1),
            TouchArea(384, top + 2, 86, 36, kJoinButtonFrame, -1),
            TouchArea(20, 272, 120, 38, kBackIconFrame, -1),
            TouchArea(10, top, 460, 5 * rowH),
            TouchArea(340, 272, 120, 38, kRefreshFrame, -1)};
}

// Layout 24, match settings: the entries' labels (0 to 6) and the create label (7) over
// their areas, the four cycling rows (8 to 11), the three on/off switches (12 to 14) right of
// their labels, create (15) and back (16, also the wait panel's cancel).
std::vector<GuiItem> MatchSettingsLayout() {
    std::vector<GuiItem> items;
    int const pitch = 30, y0 = 46;
    for (int r = 0; r < 7; ++r) items.push_back(TextBox(60, y0 + pitch * r, r < 4 ? 360 : 290, pitch - 2, 1, 2, 1));
    items.push_back(TextBox(340, 272, 120, 38, 1, 2, 1));
    for (int r = 0; r < 4; ++r) items.push_back(TouchArea(60, y0 + pitch * r, 360, pitch - 2, kShortRowFrame, -1));
    for (int r = 4; r < 7; ++r) items.push_back(TouchArea(360, y0 + pitch * r - 1, 60, 30, 56, 14));
    items.push_back(TouchArea(340, 272, 120, 38, kBottomButton, 1));
    items.push_back(TouchArea(20, 272, 120, 38, kBackIconFrame, -1));
    return items;
}

// Layout 25, the server information: six value lines without buttons (0 to 5), back (6) and
// join (7).
std::vector<GuiItem> ServerInfoLayout() {
    std::vector<GuiItem> items;
    for (int r = 0; r < 6; ++r) items.push_back(TouchArea(40, 48 + 36 * r, 400, 32, 1, -1));
    items.push_back(TouchArea(20, 272, 120, 38, kBackIconFrame, -1));
    items.push_back(TouchArea(340, 272, 120, 38, kBottomButton, 1));
    return items;
}

// Layouts 26 and 27, the faction choice: the players' names (0 to 5 the Allies on the left, 6
// to 11 the Axis on the right), the two sides' headings (12, 13), join buttons (14, 15),
// friends (16, between back and continue), back (17) and continue (18).
std::vector<GuiItem> FactionLayout() {
    std::vector<GuiItem> items;
    for (int side = 0; side < 2; ++side) {
        for (int r = 0; r < 6; ++r) items.push_back(TextBox(20 + 230 * side, 76 + 24 * r, 210, 22, 1, 0, 0));
    }
    items.push_back(TouchArea(20, 44, 210, 28, 1, -1));
    items.push_back(TouchArea(250, 44, 210, 28, 1, -1));
    items.push_back(TouchArea(20, 226, 210, 38, kSideButtonFrame, -1));
    items.push_back(TouchArea(250, 226, 210, 38, kSideButtonFrame, -1));
    items.push_back(TouchArea(180, 272, 120, 38, kBottomButton, 1));
    items.push_back(TouchArea(20, 272, 120, 38, kBackIconFrame, -1));
    items.push_back(TouchArea(340, 272, 120, 38, kNextIconFrame, -1));
    return items;
}

// Layout 32, the end of a match: rematch (0, right) and quit (1, left) under the score table.
std::vector<GuiItem> MatchEndLayout() {
    return {TouchArea(340, 278, 120, 38, kBottomButton, 1), TouchArea(20, 278, 120, 38, kBottomButton, 1)};
}

// Layout 48, the map choice: the page arrows (0, 1), the map's name (2), the page counter
// (3), back (4), continue (5) and the swipe area (6).
std::vector<GuiItem> MapChoiceLayout() {
    return {GraphItem(8, 140, kMenuSlot, 64, -1, 1),
            GraphItem(448, 140, kMenuSlot, 65, -1, 1),
            TextBox(0, 214, 480, 40, 1, 1, 1),
            TextBox(200, 252, 80, 18, 1, 1, 0),
            TouchArea(20, 272, 120, 38, kBackIconFrame, -1),
            TouchArea(340, 272, 120, 38, kNextIconFrame, -1),
            TouchArea(0, 40, 480, 230)};
}

// Layout 49, the skin choice: back (2), continue (3) and the six uniforms' areas (4 to 9);
// the buttons stand clear of the waiting line along the foot.
std::vector<GuiItem> SkinChoiceLayout() {
    std::vector<GuiItem> items = {Hidden(), Hidden(), TouchArea(20, 258, 120, 38, kBackIconFrame, -1),
                                  TouchArea(340, 258, 120, 38, kNextIconFrame, -1)};
    for (int k = 0; k < 6; ++k) items.push_back(TouchArea(12 + 76 * k, 50, 72, 200, 1, -1));
    return items;
}

std::vector<std::vector<GuiItem>> Layouts() {
    std::vector<std::vector<GuiItem>> l(53);
    l[0] = BackgroundLayout();
    l[1] = MainMenuLayout();
    l[2] = ListLayout(5, 5, 3, 60, true);
    l[3] = CampaignsLayout();
    // The campaign pages: a bottom button sits at area 1 + its entry index, so each page has
    // as many list rows as its menu has entries before the back button.
    int const campaignRows[] = {2, 3, 5, 2};
    for (int s = 4; s <= 7; ++s) l[s] = ListLayout(1, campaignRows[s - 4], 1);
    l[8] = FixedListLayout(1, 3);
    l[9] = DifficultyLayout();
    l[10] = OptionsLayout(7);
    l[11] = OptionsLayout(10);
    l[12] = FixedListLayout(1, 5);
    l[13] = FixedListLayout(1, 3);
    l[14] = LanguageLayout();
    l[15] = ListLayout(1, 5, 1);
    l[16] = sample_hud::HudLayout();
    l[17] = ListLayout(1, 1, 1);
    l[18] = ConfirmLayout();
    for (int s = 19; s <= 32; ++s) l[s] = ListLayout(1, 8, 2, 56, s == 19 || s == 20);
    // The multiplayer pages.
    l[19] = ServerListLayout();
    for (int s = 21; s <= 23; ++s) l[s] = ListLayout(0, 2, 1);
    l[24] = MatchSettingsLayout();
    l[25] = ServerInfoLayout();
    l[26] = FactionLayout();
    l[27] = FactionLayout();
    l[29][1] = TextBox(110, 90, 260, 120, 1, 1, 1);  // the text of the wait and lost popups
    l[32] = MatchEndLayout();
    // 33, the status page: the message (1, a touch area without a button, wrapped there) and
    // the back button (2).
    l[33] = {Hidden(), TouchArea(60, 56, 360, 200, 1, -1), TouchArea(180, 272, 120, 38, kBackIconFrame, -1)};
    l[34] = SoundLayout();
    l[35] = SliderPageLayout(10, 6, 5);
    l[36] = SliderPageLayout(7, 3, 0);
    for (int s = 37; s <= 39; ++s) {
        l[s] = sample_tuning::TuningLayout(s, {kMenuSlot, kSliderTrackFrame, kSliderKnobFrame, kBottomButton, kBackIconFrame});
    }
    l[40] = LoadingLayout();
    l[41] = ListLayout(0, 2, 1);
    l[42] = PagedLayout();
    l[43] = TrophiesLayout();
    l[44] = AboutLayout();
    l[45] = ListLayout(1, 1, 1);
    l[46] = ListLayout(1, 6, 4);
    l[47] = MusicControlsLayout();
    l[48] = MapChoiceLayout();
    l[49] = SkinChoiceLayout();
    l[50] = PopupLayout();
    l[51] = ListLayout(1, 1, 1);
    l[52] = ListLayout(1, 1, 1);
    OnlineLayouts(l);
    return l;
}

}  // namespace

SAMPLE_DATA(gui) {
    std::vector<datakit::Bytes> entries;
    for (auto const& layout : Layouts()) entries.push_back(datakit::GuiLayout(layout));
    bool ok = datakit::WriteFile(dir + "gui.bin", datakit::Archive(entries));
    ok = datakit::WriteFile(dir + "sprites.bin", SpritesArchive()) && ok;
    return ok;
}
