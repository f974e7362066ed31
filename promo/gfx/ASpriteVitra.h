#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "promo/gfx/fixed.h"

class GraphicsXD;
class UIImage;
class UIImageLoader;

struct Point3DFloat {
    float x, y, z;
};

// The catalogue's sprite: rectangular modules cut from one texture, frames of positioned
// modules (or other frames, at most kMaxFrameNesting deep and kMaxFrameModuleVisits in all), and animations of timed frames,
// read from "<folder>/<name>/sprite.bsprite" with its picture "image.mp3" beside it, and
// drawn by queuing quads in the 2D renderer. Without a picture nothing is drawn.
class ASpriteVitra {
public:
    static int const kMaxFrameNesting = 8;
    // Frame modules one top-level frame may visit: nested frames that name several frames
    // each would otherwise multiply (the renderer queues fewer quads than this anyway).
    static int const kMaxFrameModuleVisits = 4000;
    static fixed uv[4];  // s0, t0, s1, t1 of the module being queued, shared by all sprites

    ASpriteVitra();
    ~ASpriteVitra();

    void InitSprite();
    void release();

    // 0, or -13 (no sprite file), -1 modules, -2 frame modules, -3 frames, -6 animation
    // frames, -7 animations (a table cut short, or ranges pointing outside their tables).
    int loadSprite(char const* name, char const* folder, bool withImage);

    // The picture of a sprite loaded without it, decoded a share at a time: each call decodes
    // about rowBytes more of "<folder>/<name>/image.mp3" and is true while more is left. Once
    // whole it is put up as loadSprite puts it up; a missing or broken picture leaves none.
    bool loadImageShare(char const* name, char const* folder, std::size_t rowBytes);

    void setGraphics(GraphicsXD* g) { m_graphics = g; }
    void setColor(Point3DFloat c) { m_r = c.x; m_g = c.y; m_b = c.z; }
    Point3DFloat getColor() const { return Point3DFloat{m_r, m_g, m_b}; }
    void setAlpha(float alpha) { m_alpha = alpha; m_alphaSwitch = true; }
    unsigned int getTextureName() const;
    int getTextureWidth() const { return m_textureWidth; }
    int getTextureHeight() const { return m_textureHeight; }
    void setTextureWidth(int w) { m_textureWidth = w; }
    void setTextureHeight(int h) { m_textureHeight = h; }
    void setTextureName(unsigned int) {}
    bool hasImage() const { return m_image != nullptr; }

    int FModuleOX(int i) const;
    int FModuleOY(int i) const;
    int ModuleWidth(int m) const;
    int ModuleHeight(int m) const;
    int FModuleIndex(int i) const;  // -1 outside the table
    int frameModuleCount() const { return m_fmoduleCount; }
    int moduleCount() const { return m_moduleCount; }
    int frameCount() const { return m_frameCount; }
    int animationCount() const { return m_animationCount; }
    int animationLength(int animation) const;  // aframes of an animation, 0 outside

    void PaintModule(int module, int x, int y, int z, int w, int h, unsigned int flags);
    void PaintFModule(int frame, int i, int x, int y, int z, unsigned int flags, int, int);
    void PaintFrame(int frame, int x, int y, int z, unsigned int flags, float alpha);

    void SetCurrAnimation(int animation, int aframe);
    void SetCurrAFrame(int aframe) { m_currentAFrame = aframe; }
    bool isAnimationEnded() const { return m_animationEnded; }
    int currentAFrame() const { return m_currentAFrame; }
    void PaintAnimation(int x, int y, int z, unsigned int flags);
    void PaintAnimation(int animation, int x, int y, int z, unsigned int flags);
    void PaintAnimationFrame(int animation, int aframe, int x, int y, int z, unsigned int flags);

protected:
    fixed m_scaleX, m_scaleY;
    uint8_t m_format;
    int m_moduleCount;
    uint16_t* m_modules;   // 5 per module: (unused), x, y, width, height
    int m_frameCount;
    uint16_t* m_frames;    // 6 per frame: module count, first frame module, 4 unused
    int m_fmoduleCount;
    uint16_t* m_fmodules;  // 4 per frame module: index, ox, oy (signed), flags
    int m_animationCount;
    uint16_t* m_animations;  // 2 per animation: aframe count, first aframe
    int m_aframeCount;
    uint16_t* m_aframes;   // 5 per aframe: frame, time, ox, oy (signed), flags
    int m_textureWidth, m_textureHeight;
    int m_currentAnimation, m_currentAFrame, m_aframeTimer;
    bool m_animationEnded;
    GraphicsXD* m_graphics;
    UIImage* m_image;
    float m_alpha;
    float m_r, m_g, m_b;
    bool m_alphaSwitch;
    int m_nesting;
    int m_visits;

private:
    ASpriteVitra(ASpriteVitra const&) = delete;
    ASpriteVitra& operator=(ASpriteVitra const&) = delete;

    void PaintFrameAt(int frame, int x, int y, int z, unsigned int flags);
    void FreeTables();
    void FreeImageLoading();

    UIImageLoader* m_imageLoading;  // a picture being decoded a share at a time, and its file
    FILE* m_imageFile;
};
