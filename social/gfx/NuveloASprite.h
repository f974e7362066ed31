#pragma once
#include <cstdint>

namespace nuvelo {
class CGLImage;
class CNuveloGraphics;
class CNuveloImage;
class CNuveloIndexedImage;
}

// The overlay's sprite: modules cut from one texture, frames of positioned modules and
// animations of timed frames, read from a ".bsprite" record; the texture is "<image>.gtx",
// shared with other sprites through the overlay object's image registry.
//
// Record (little-endian): version (991: one-byte frame rectangles, no module type byte),
// flags (0x10 module sizes, 0x20 module positions, 0x400 six-byte frame-module records,
// 0x1000 no frame rectangles, 0x2000 collision rectangles), then the module, frame-module,
// frame, animation-frame and animation tables, each after its 16-bit count. A record whose
// counts run past its end, or whose tables name modules, frame-modules, frames or animation
// frames that are not there, is refused: the sprite stays empty (logged).
class CNuveloASprite {
public:
    static const int kAnimationSlots = 12;
    static const int kVersion991 = 991;
    static const uint32_t kModuleSizes = 0x10, kModulePositions = 0x20, kSixByteFModules = 0x400,
                          kNoFrameRects = 0x1000, kCollisionRects = 0x2000;

    CNuveloASprite();
    // A ".bsprite" record in memory from data + offset, size bytes long (no texture).
    CNuveloASprite(char* data, int offset, int size);
    // The record "<name>.bsprite" and the texture "<image or name>.gtx" (rows reversed with
    // reverseRows); palette is not read.
    CNuveloASprite(char const* name, char const* image, int palette, bool reverseRows);
    ~CNuveloASprite();
    CNuveloASprite(CNuveloASprite const&) = delete;
    CNuveloASprite& operator=(CNuveloASprite const&) = delete;

    void Load(char const* name, char const* image, int palette, bool reverseRows);
    void LoadSprite(char const* name);
    // Parses a record; false (and an empty sprite) when it is refused.
    bool Load(char* data, int offset, int size);
    void LoadImage(char const* name, int palette, bool reverseRows);
    void SetImage(nuvelo::CNuveloIndexedImage* image, bool keyOnFirstEntry);
    static void arraycopy(char* source, int sourceOffset, char* destination, int destinationOffset, int n);

    bool IsEmpty() const { return m_moduleCount == 0 && m_frameCount == 0 && m_animationCount == 0; }
    int GetModuleCount() const { return m_moduleCount; }
    int GetFrameCount() const { return m_frameCount; }
    int GetAnimationCount() const { return m_animationCount; }
    nuvelo::CNuveloImage* GetImage() const { return m_image; }

    int GetModuleWidth(int module) const;
    int GetModuleHeight(int module) const;  // modulo 256
    int GetFrameWidth(int frame) const;     // modulo 256
    int GetFrameHeight(int frame) const;    // modulo 256
    int GetFrameCollisionLeft(int frame) const { return Collision(frame, 0); }
    int GetFrameCollisionTop(int frame) const { return Collision(frame, 1); }
    int GetFrameCollisionRight(int frame) const { return Collision(frame, 2); }
    int GetFrameCollisionBottom(int frame) const { return Collision(frame, 3); }
    int GetFModules(int frame) const;
    int GetFrameModuleX(int frame, int k) const;
    int GetFrameModuleY(int frame, int k) const;
    int GetFrameModuleWidth(int frame, int k) const;
    int GetFrameModuleHeight(int frame, int k) const;  // modulo 256
    int GetAFrames(int animation) const;
    int GetAnimFrame(int animation, int k) const;
    int GetAFrameTime(int animation, int k) const;
    void SetCurrentPalette(int palette) { m_palette = palette; }
    int GetCurrentPalette() const { return m_palette; }

    // Rectangles as {left, top, right, bottom} in 24.8 fixed point; x and y already in it.
    void GetModuleRect(int* rect, int module, int x, int y) const;
    void GetFModuleRect(int* rect, int frame, int k, int, int, int, int, int) const;
    void GetFrameRect(int* rect, int frame, int x, int y, int flags, int offsetX, int offsetY) const;
    void GetAFrameRect(int* rect, int animation, int k, int x, int y, int flags, int offsetX, int offsetY) const;

    void PaintModule(nuvelo::CNuveloGraphics* g, int module, int x, int y, int flags);
    void PaintFModule(nuvelo::CNuveloGraphics* g, int frame, int k, int x, int y, int flags, int = 0, int = 0);
    void PaintFrame(nuvelo::CNuveloGraphics* g, int frame, int x, int y, int flags, int offsetX, int offsetY);
    void PaintAFrame(nuvelo::CNuveloGraphics* g, int animation, int k, int x, int y, int flags, int offsetX,
                     int offsetY);

    void SetCurrentAnimation(int slot, int animation, bool loop);
    void SetCurrentAnimation(int animation, bool loop) { SetCurrentAnimation(0, animation, loop); }
    int GetCurrentAnimation(int slot) const;
    int GetCurrentAnimation() const { return GetCurrentAnimation(0); }
    int GetCurrentAnimationFrame(int slot) const;
    int GetCurrentAnimationFrame() const { return GetCurrentAnimationFrame(0); }
    bool IsAnimationDone(int slot) const;
    bool IsAnimationDone() const { return IsAnimationDone(0); }
    int PaintAndUpdateCurrentAnimation(nuvelo::CNuveloGraphics* g, int slot, int x, int y, int flags, int offsetX,
                                       int offsetY);
    int PaintAndUpdateCurrentAnimation(nuvelo::CNuveloGraphics* g, int x, int y, int flags, int offsetX,
                                       int offsetY) {
        return PaintAndUpdateCurrentAnimation(g, 0, x, y, flags, offsetX, offsetY);
    }

    // kind < 0: the source; 0: null; else a new array of count colours (the caller's),
    // grey for kind 4 (alpha kept), zero for the others.
    static int* GenPalette(int kind, int* source, int count);

private:
    struct FModule {
        int module, x, y, flags;
    };
    struct AFrame {
        int frame, time, x, y, flags;
    };
    struct Slot {
        int animation = 0;
        int frame = 0;
        int ticks = 0;
        bool loop = false;
    };

    void Free();
    bool ValidFrame(int frame) const { return frame >= 0 && frame < m_frameCount; }
    bool ValidModule(int module) const { return module >= 0 && module < m_moduleCount; }
    // Frame-module k of frame f (six-byte records only); false when there is none.
    bool FModuleOf(int frame, int k, FModule& out) const;
    bool AFrameOf(int animation, int k, AFrame& out) const;
    int Collision(int frame, int which) const;
    bool SlotValid(int slot) const { return slot >= 0 && slot < kAnimationSlots; }

    uint32_t m_flags = 0;
    int m_moduleCount = 0;
    int16_t* m_moduleX = nullptr;
    int16_t* m_moduleY = nullptr;
    uint16_t* m_moduleWidth = nullptr;
    uint16_t* m_moduleHeight = nullptr;
    int m_frameCount = 0;
    uint8_t* m_frameFModuleCount = nullptr;
    int16_t* m_frameFirstFModule = nullptr;
    int16_t* m_frameRects = nullptr;      // x, y, width, height per frame
    int8_t* m_frameCollisions = nullptr;  // left, top, right, bottom per frame
    int m_fmoduleCount = 0;
    int m_fmoduleSize = 0;
    uint8_t* m_fmodules = nullptr;
    int m_animationCount = 0;
    uint8_t* m_animAFrameCount = nullptr;
    int16_t* m_animFirstAFrame = nullptr;
    int m_aframeCount = 0;
    int16_t* m_aframes = nullptr;  // frame, time, x, y, flags per animation frame
    int m_palette = 0;
    nuvelo::CNuveloImage* m_image = nullptr;
    nuvelo::CGLImage* m_ownedImage = nullptr;
    bool m_imageLoaded = false;
    Slot m_slots[kAnimationSlots];
};
