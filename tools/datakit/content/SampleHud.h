#pragma once
#include <functional>
#include <vector>

#include "tools/datakit/formats/GuiLayoutWriter.h"

// The in-play HUD of the sample data: layout 16 (controls, strips, indicators' anchors),
// layout 15 (the pause list) and the HUD art of the interface sprite (sprite slot 0).
namespace sample_hud {

// Where the art goes: the interface sprite's builder. Pixels are palette indices of the
// sample palette; a frame is a list of (module, x offset, y offset).
struct ArtSink {
    typedef std::function<int(int x, int y)> Pixels;
    struct Part { int module, ox, oy; };
    virtual ~ArtSink() = default;
    virtual int Module(int w, int h, Pixels const& pixel) = 0;
    virtual void Frame(int index, std::vector<Part> const& parts) = 0;
    virtual void Anim(int index, std::vector<int> const& frames, int time) = 0;
};

// The HUD icon frame of a weapon class in the interface sprite, as column 20 of the
// weapon-type table names it; its fill bar and count marker follow it.
int WeaponIconFrame(int weaponClass);

std::vector<datakit::GuiItem> HudLayout();
void AddHudArt(ArtSink& sink);
// The weapons' pictures at twice the icon's size, centred on their anchor, in the frames the
// weapon help pages and the bonus-weapon page draw.
void AddWeaponPictures(ArtSink& sink);

}  // namespace sample_hud
