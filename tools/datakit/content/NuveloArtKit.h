// The drawing kit of the social overlay's "menu" sprite: the builder that places pictures on
// the atlas as frames, the shared shapes and colours, and one function a screen family that
// adds its frames to the sprite (NuveloArt*.cpp).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace datakit {
namespace nvlart {

// A sprite under construction: frames of pictures placed at screen (or frame) positions.
class SpriteBuilder {
public:
    SpriteBuilder(int textureWidth, int frames) : m_atlas(textureWidth), m_frames(static_cast<size_t>(frames)) {}

    int Module(Canvas const& picture) {
        m_tables.modules.push_back(m_atlas.Add(picture));
        return static_cast<int>(m_tables.modules.size()) - 1;
    }
    void Place(int frame, int module, int x, int y) { m_frames[static_cast<size_t>(frame)].push_back({module, x, y, 0}); }
    // A frame of one picture at (x, y); its rectangle is the picture's.
    void Picture(int frame, Canvas const& picture, int x, int y) {
        Place(frame, Module(picture), x, y);
        SetRect(frame, x, y, picture.width(), picture.height());
    }
    void SetRect(int frame, int x, int y, int w, int h) { m_rects[frame] = {x, y, w, h}; }
    // Whether a frame has pictures already: a frame several screen families draw is added
    // by the first.
    bool Defined(int frame) const { return !m_frames[static_cast<size_t>(frame)].empty(); }

    NvlArt Build() {
        for (size_t f = 0; f < m_frames.size(); ++f) {
            NvlSpriteFrame frame;
            frame.first = static_cast<int>(m_tables.fmodules.size());
            frame.count = static_cast<int>(m_frames[f].size());
            auto rect = m_rects.find(static_cast<int>(f));
            if (rect != m_rects.end()) {
                for (int k = 0; k < 4; ++k) frame.rect[k] = rect->second[static_cast<size_t>(k)];
            }
            for (NvlSpriteFModule const& fm : m_frames[f]) m_tables.fmodules.push_back(fm);
            m_tables.frames.push_back(frame);
        }
        return NvlArt{NvlSprite(m_tables), m_atlas.Gtx()};
    }

private:
    NvlAtlas m_atlas;
    NvlSpriteTables m_tables;
    std::vector<std::vector<NvlSpriteFModule>> m_frames;
    std::map<int, std::vector<int>> m_rects;
};

// Colours (0xRRGGBBAA).
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0xFFFFFF00u;  // a blank picture
constexpr uint32_t kFaceTop = 0x3C5470FFu, kFaceBottom = 0x22324AFFu;        // a button at rest
constexpr uint32_t kPressedTop = 0x6FA8E8FFu, kPressedBottom = 0x3C72B4FFu;  // held down
constexpr uint32_t kEdge = 0x8FB4DCFFu, kPressedEdge = 0xE0F0FFFFu;
constexpr uint32_t kPanelTop = 0x24344AF4u, kPanelBottom = 0x141E2CF4u;
constexpr uint32_t kAccent = 0xF08008FFu;
// An accent button's face (Log in, Continue, the keyboard's OK): dark enough for its white label.
constexpr uint32_t kAccentTop = 0x9C4A06FFu, kAccentBottom = 0x7A3A00FFu;
constexpr uint32_t kAccentPressedTop = 0xB05408FFu, kAccentPressedBottom = 0x8A4200FFu;
constexpr uint32_t kShade = 0x00000060u;

bool InRound(int i, int j, int w, int h, int r);
// A rounded shape filled top to bottom from one colour to another.
void RoundGradient(Canvas& c, int x, int y, int w, int h, int r, uint32_t top, uint32_t bottom);
// The same with a rim of `rim` pixels in `edge` around it.
inline void FramedRound(Canvas& c, int x, int y, int w, int h, int r, uint32_t top, uint32_t bottom, int rim,
                        uint32_t edge) {
    RoundGradient(c, x, y, w, h, r, top, bottom);
    c.RoundFrame(x, y, w, h, r, rim, edge);
}
// A list's scroll bar track, 8 wide.
inline Canvas ScrollTrack(int h) {
    Canvas track(8, h, kClear);
    RoundGradient(track, 0, 0, 8, h, 4, 0x8A96A8A0u, 0x8A96A8A0u);
    return track;
}
// A button face: shadow, gradient, a lighter rim and a gloss on the upper half.
Canvas Button(int w, int h, bool pressed, int radius = 8);
void Arrow(Canvas& c, float cx, float cy, float size, bool right, uint32_t colour);
// The message box: a panel with a title strip holding an icon left of the title.
Canvas Panel(int w, int h);

// The frames of each screen family, in the order NvlMenuArt adds them.
void MenuFrames(SpriteBuilder& s);       // widgets: buttons, keys, message box, edit fields
void LoginPageFrames(SpriteBuilder& s);  // the Login page
void AccountMenuFrames(SpriteBuilder& s);   // the overlay's main menu (NuveloArtMenu.cpp)
void ProfileFrames(SpriteBuilder& s);       // profile, pickers, password form (NuveloArtProfile.cpp)
void SocialScreenFrames(SpriteBuilder& s);  // messages and trophies (NuveloArtSocial.cpp)
void FriendsFrames(SpriteBuilder& s);       // friends, detail and comparison (NuveloArtFriends.cpp)
void ChatFrames(SpriteBuilder& s);          // chat rooms, colours, invitations (NuveloArtChat.cpp)

}  // namespace nvlart
}  // namespace datakit
