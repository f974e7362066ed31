#pragma once

#include "engine/GLTrect.h"

class BufferStream;
class BoundedReader;
class C3DVector;
class DataStream;

// Arrays of the sprite tables: a count and the elements. Filled once per sprite with
// Alloc (which replaces the old elements); operator[] does not check the index, callers
// check against Count().
template <typename T>
class SpriteArray {
public:
    SpriteArray() : m_count(0), m_data(nullptr) {}
    explicit SpriteArray(int n) : m_count(0), m_data(nullptr) { Alloc(n); }
    ~SpriteArray() { delete[] m_data; }
    SpriteArray(SpriteArray const&) = delete;
    SpriteArray& operator=(SpriteArray const&) = delete;

    void Alloc(int n) {
        delete[] m_data;
        m_data = nullptr;
        m_count = 0;
        if (n > 0) {
            m_data = new T[n];
            m_count = n;
        }
    }
    T& operator[](int i) { return m_data[i]; }
    T const& operator[](int i) const { return m_data[i]; }
    int Count() const { return m_count; }
    T* Data() { return m_data; }

private:
    int m_count;
    T* m_data;
};

struct ModuleInfo {
    int x, y, w, h;
    int offset;  // of the module's palette indices in the pixel-index array
};

struct FModuleData {
    unsigned short index;
    short ox, oy;
    unsigned char flags;
};

struct AFrameData {
    unsigned char frame;  // low 8 bits of the frame index
    unsigned char time;
    short ox, oy;
    unsigned char flags;
};

typedef SpriteArray<short> ShortArray;
typedef SpriteArray<unsigned char> ByteArray;
typedef SpriteArray<ModuleInfo> ModuleInfo_Array;
typedef SpriteArray<FModuleData> FModuleData_Array;
typedef SpriteArray<AFrameData> AFrameData_Array;

// One palette in the native RGB 565 form.
class ASpritePalette {
public:
    ASpritePalette() : m_hasAlpha(false), m_trueColor(false) {}
    void SetColour(int i, unsigned int argb);
    static unsigned short ToNativeColorS(unsigned int argb);

    ShortArray m_colors;
    bool m_hasAlpha;
    bool m_trueColor;
};
typedef SpriteArray<ASpritePalette> Palette_Array;

// A sprite resource: modules cut from one picture, frames of modules, animations of frames,
// and one GL texture per palette holding the picture as a power-of-two atlas. Load checks
// every count, index and size against the data and the tables before anything is built:
// a malformed resource leaves an empty sprite with no texture. Painting checks the indices
// it is given and never recurses deeper than kMaxNesting frames.
class ASprite {
public:
    ASprite();
    virtual ~ASprite();

    enum { kMaxNesting = 8 };

    virtual void Load(BufferStream& s);
    virtual void LoadSpriteIndexed(DataStream& s);
    virtual void LoadSpriteTC(DataStream& s);
    virtual void LoadSpriteTC_4444(DataStream& s);
    virtual void LoadSpriteTC_565(DataStream& s);
    virtual void PaintModule(int module, int x, int y, int flags) = 0;
    virtual void PaintBegin() = 0;
    virtual void PaintEnd() = 0;
    virtual void SetRotation(float, float, float) {}
    virtual void SetScale(float, float, float) {}
    virtual void SetRotation(C3DVector*) {}
    virtual void SetScale(C3DVector*) {}

    int GetNumberOfPalettes() const { return m_palettes.Count(); }
    void SetCurrentPalette(int p) { m_currentPalette = p; }
    int GetCurrentPalette() const { return m_currentPalette; }
    int GetNumberOfAnimationFrames(int anim) const;
    int GetNumberOfModules() const { return m_modules.Count(); }
    int GetNumberOfFrames() const { return m_frameFModuleCount.Count(); }
    int GetNumberOfFModules(int frame) const;
    ModuleInfo const* GetModule(int module) const;
    bool HasTexture() const { return m_textures != nullptr; }
    int GetAtlasWidth() const { return m_atlasWidth; }
    int GetAtlasHeight() const { return m_atlasHeight; }
    int GetPixelFormat() const { return m_pixelFormat; }
    ASpritePalette const* GetPalette(int p) const;
    // The GL name of the current palette's texture; 0 when there is none.
    unsigned int GetCurrentTextureGlId() const;

    // ASprite_paint.cpp
    void PaintFrame(int frame, int x, int y, int flags, int hx, int hy);
    void PaintFModule(int frame, int fm, int x, int y, int flags, int hx, int hy);
    void PaintAFrame(int anim, int aframe, int x, int y, int flags, int hx, int hy);
    int GetAFrameTime(int anim, int aframe) const;
    void GetAFrameDisplacement(GLTrect& r, int anim, int aframe) const;
    void GetModuleRect(GLTrect& r, int module, int x, int y, int flags) const;
    void GetFModuleRect(GLTrect& r, int frame, int fm, int x, int y, int flags, int hx, int hy) const;
    void GetFrameRect(GLTrect& r, int frame, int x, int y, int flags, int hx, int hy) const;
    int GetAFrameFrame(int anim, int aframe) const;
    int GetAFrameFrameFirstModule(int anim, int aframe) const;
    int GetFModuleModuleIndex(int frame, int fmodule) const;
    void GetAFrameRect(GLTrect& r, int anim, int aframe, int x, int y, int flags, int hx, int hy) const;
    static int GetTransformFromFlags(int flags);
    // An 8-bit channel as the 4 bits of an RGBA 4444 texel: min(15, (v + 7) >> 4).
    static int Quantise4(int v) { int n = (v + 7) >> 4; return n > 15 ? 15 : n; }
    GLTrect GetFrameBounds(int frame) const;

protected:
    // The frame-module record fm of a frame, or null when either index is out of range.
    FModuleData const* FModule(int frame, int fm) const;
    AFrameData const* AFrame(int anim, int aframe) const;
    void PaintFrameNested(int frame, int x, int y, int flags, int hx, int hy, int depth);
    void PaintFModuleNested(int frame, int fm, int x, int y, int flags, int hx, int hy, int depth);
    void GetFrameRectNested(GLTrect& r, int frame, int x, int y, int flags, int hx, int hy, int depth) const;
    void GetFModuleRectNested(GLTrect& r, int frame, int fm, int x, int y, int flags, int hx, int hy,
                              int depth) const;

    // ASprite_load.cpp
    bool ReadTables(BoundedReader& in);
    bool CheckTables() const;
    bool ReadIndexed(BoundedReader& in);
    bool ReadTrueColour(BoundedReader& in, int format);
    void Clear();
    unsigned int MakeTexture(int glFormat, int glType, void const* pixels);

public:
    int m_constructorValue;
    unsigned char m_pixelFormat;
    ModuleInfo_Array m_modules;
    ByteArray m_moduleData;
    ShortArray m_frameFModuleCount;
    ShortArray m_frameFirstFModule;
    FModuleData_Array m_fmodules;
    ByteArray m_animLength;
    ShortArray m_animFirstFrame;
    AFrameData_Array m_aframes;
    Palette_Array m_palettes;
    int m_currentPalette;
    int* m_textures;
    int m_textureCount;
    int m_atlasWidth, m_atlasHeight;
    int m_atlasWidthExp, m_atlasHeightExp;
    int m_bytesPerTexel;
    bool m_wideIndices;
};

// Index of a frame-module or animation-frame record: the stored index with bits 8-9 taken
// from bits 6-7 of its flags.
inline int SpriteRecordIndex(int stored, int flags) { return stored | ((flags & 0xC0) << 2); }
