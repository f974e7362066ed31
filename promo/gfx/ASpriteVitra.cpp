/*
 * Loads the tables and the texture of a sprite and paints its modules, frames and animations.
 * Painting goes from an animation to its current frame, from a frame to its frame modules, and
 * from there to a textured rectangle in PaintModule or into a nested frame. loadSprite reads the
 * tables and refuses a file whose frames or animations reach past them. The texture comes whole
 * from loadSprite or in shares from repeated loadImageShare calls, and until it is there nothing
 * is painted.
 */
#include "promo/gfx/ASpriteVitra.h"

#include <cstdio>
#include <cstring>

#include "platform/Clock.h"
#include "promo/gfx/Graphics2D.h"
#include "promo/gfx/UIImage.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

// Shared by all sprites and rewritten by PaintModule, so the values hold only for the paintModule
// call that follows.
fixed ASpriteVitra::uv[4];

namespace {
// Reads a u16 count and count x perEntry u16 values; false when the file is cut short.
bool ReadTable(FILE* file, int perEntry, int* count, uint16_t** table) {
    unsigned char b[2];
    if (fread(b, 1, 2, file) != 2) return false;
    *count = b[0] | b[1] << 8;
    *table = nullptr;
    if (*count == 0) return true;
    std::size_t const values = static_cast<std::size_t>(*count) * static_cast<std::size_t>(perEntry);
    unsigned char* raw = new (VITRA_TAG) unsigned char[values * 2];
    bool const whole = fread(raw, 1, values * 2, file) == values * 2;
    if (whole) {
        *table = new (VITRA_TAG) uint16_t[values];
        for (std::size_t i = 0; i < values; ++i) (*table)[i] = static_cast<uint16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
    }
    delete[] raw;
    // A null table must not keep a count, since the range checks elsewhere look at the counts and
    // not at the pointers.
    if (!whole) *count = 0;
    return whole;
}

// Offsets are stored as unsigned values in two's complement, so 65,534 means -2.
int Signed(uint16_t v) { return static_cast<int16_t>(v); }
}

ASpriteVitra::ASpriteVitra()
    : m_format(0),
      m_moduleCount(0), m_modules(nullptr),
      m_frameCount(0), m_frames(nullptr),
      m_fmoduleCount(0), m_fmodules(nullptr),
      m_animationCount(0), m_animations(nullptr),
      m_aframeCount(0), m_aframes(nullptr),
      m_textureWidth(0), m_textureHeight(0),
      m_currentAnimation(0), m_currentAFrame(0), m_aframeTimer(0),
      m_animationEnded(false),
      m_graphics(nullptr),
      m_image(nullptr),
      m_alpha(1.0f), m_r(1.0f), m_g(1.0f), m_b(1.0f),
      m_alphaSwitch(false),
      m_nesting(0),
      m_visits(0),
      m_imageLoading(nullptr),
      m_imageFile(nullptr) {
    m_scaleX = 1;
    m_scaleY = 1;
}

ASpriteVitra::~ASpriteVitra() { release(); }

// The counts go to zero together with the pointers, so the range checks in the paint and lookup
// methods then reject any index.
void ASpriteVitra::FreeTables() {
    delete[] m_modules;
    delete[] m_frames;
    delete[] m_fmodules;
    delete[] m_animations;
    delete[] m_aframes;
    m_modules = m_frames = m_fmodules = m_animations = m_aframes = nullptr;
    m_moduleCount = m_frameCount = m_fmoduleCount = m_animationCount = m_aframeCount = 0;
}

void ASpriteVitra::InitSprite() {
    FreeTables();
    m_scaleX = 1;
    m_scaleY = 1;
    m_r = m_g = m_b = 1.0f;
    m_alpha = 1.0f;
    m_alphaSwitch = false;
    m_animationEnded = false;
    m_currentAnimation = m_currentAFrame = m_aframeTimer = 0;
}

void ASpriteVitra::FreeImageLoading() {
    delete m_imageLoading;
    m_imageLoading = nullptr;
    if (m_imageFile != nullptr) fclose(m_imageFile);
    m_imageFile = nullptr;
}

void ASpriteVitra::release() {
    FreeTables();
    FreeImageLoading();
    if (m_image != nullptr) {
        m_image->release();
        m_image = nullptr;
    }
}

unsigned int ASpriteVitra::getTextureName() const { return m_image != nullptr ? m_image->texture : 0; }

// Returns 0, -13 when the file cannot be opened, or another negative code for the part that
// failed. An image that does not load is no error here: the tables stay usable and the result is
// still 0.
int ASpriteVitra::loadSprite(char const* name, char const* folder, bool withImage) {
    release();
    InitSprite();
    char path[kVitraPathSize];
    int n = snprintf(path, sizeof path, "%s/%s/sprite.bsprite", folder != nullptr ? folder : "",
                     name != nullptr ? name : "");
    FILE* file = (n > 0 && static_cast<std::size_t>(n) < sizeof path) ? fopen(path, "rb") : nullptr;
    if (file == nullptr) return -13;
    int result = 0;
    int const format = fgetc(file);
    if (format == EOF) {
        result = -1;
    } else {
        m_format = static_cast<uint8_t>(format);
        // The file holds the tables in this fixed order. As read below, a frame module is index,
        // x, y and flags; a frame starts with its count and first frame module; an animation frame
        // is frame, duration, x, y and flags; an animation is count and first animation frame.
        if (!ReadTable(file, 5, &m_moduleCount, &m_modules)) result = -1;
        else if (!ReadTable(file, 4, &m_fmoduleCount, &m_fmodules)) result = -2;
        else if (!ReadTable(file, 6, &m_frameCount, &m_frames)) result = -3;
        else if (!ReadTable(file, 5, &m_aframeCount, &m_aframes)) result = -6;
        else if (!ReadTable(file, 2, &m_animationCount, &m_animations)) result = -7;
    }
    fclose(file);
    // Every frame's modules and every animation's frames must lie in their tables.
    for (int f = 0; result == 0 && f < m_frameCount; ++f) {
        if (m_frames[6 * f] + m_frames[6 * f + 1] > m_fmoduleCount) result = -3;
    }
    // PaintAnimationFrame relies on this check when it indexes the animation frames. An animation
    // with count 3 and first 10 needs a table of at least 13.
    for (int a = 0; result == 0 && a < m_animationCount; ++a) {
        if (m_animations[2 * a] + m_animations[2 * a + 1] > m_aframeCount) result = -7;
    }
    if (result != 0) {
        printf("SPRITE: %s is not a whole sprite (%d)\n", path, result);
        FreeTables();
        return result;
    }
    if (withImage) {
        n = snprintf(path, sizeof path, "%s/%s/image.mp3", folder != nullptr ? folder : "", name != nullptr ? name : "");
        if (n > 0 && static_cast<std::size_t>(n) < sizeof path) m_image = loadImageFromFile(path);
        if (m_image != nullptr) {
            m_textureWidth = m_image->textureWidth;
            m_textureHeight = m_image->textureHeight;
        }
        Clock::Delay(1);
    }
    return 0;
}

// Call this again for as long as it returns true. The first call opens the file and later ones
// pass rowBytes to the loader, ignoring name and folder. False means finished, already loaded or
// failed, so it does not prove that there is an image.
bool ASpriteVitra::loadImageShare(char const* name, char const* folder, std::size_t rowBytes) {
    if (m_image != nullptr) return false;
    if (m_imageLoading == nullptr) {
        char path[kVitraPathSize];
        int const n = snprintf(path, sizeof path, "%s/%s/image.mp3", folder != nullptr ? folder : "",
                               name != nullptr ? name : "");
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return false;
        m_imageFile = fopen(path, "rb");
        if (m_imageFile == nullptr) return false;
        m_imageLoading = new (VITRA_TAG) UIImageLoader();
        if (!m_imageLoading->Begin(m_imageFile, kMaxPngRowBytes)) {
            FreeImageLoading();
            return false;
        }
        return true;  // the header and the blank pixels are this frame's share
    }
    if (m_imageLoading->More(rowBytes)) return true;
    // The image has to be taken out of the loader before the loader is deleted. It may be null,
    // hence the check further down.
    m_image = m_imageLoading->Finish();
    FreeImageLoading();
    uploadImage(m_image);
    if (m_image != nullptr) {
        m_textureWidth = m_image->textureWidth;
        m_textureHeight = m_image->textureHeight;
    }
    Clock::Delay(1);
    return false;
}

int ASpriteVitra::FModuleOX(int i) const { return i >= 0 && i < m_fmoduleCount ? Signed(m_fmodules[4 * i + 1]) : 0; }
int ASpriteVitra::FModuleOY(int i) const { return i >= 0 && i < m_fmoduleCount ? Signed(m_fmodules[4 * i + 2]) : 0; }
// Gives -1 outside the table, because 0 is a valid module.
int ASpriteVitra::FModuleIndex(int i) const { return i >= 0 && i < m_fmoduleCount ? m_fmodules[4 * i] : -1; }
int ASpriteVitra::ModuleWidth(int m) const { return m >= 0 && m < m_moduleCount ? m_modules[5 * m + 3] : 0; }
int ASpriteVitra::ModuleHeight(int m) const { return m >= 0 && m < m_moduleCount ? m_modules[5 * m + 4] : 0; }
int ASpriteVitra::animationLength(int a) const { return a >= 0 && a < m_animationCount ? m_animations[2 * a] : 0; }

void ASpriteVitra::PaintModule(int module, int x, int y, int z, int w, int h, unsigned int flags) {
    if (m_image == nullptr || module < 0 || module >= m_moduleCount) return;
    uint16_t const* m = m_modules + 5 * module;
    int const wc = w < m[3] ? w : m[3];
    int const hc = h < m[4] ? h : m[4];
    if (wc < 1 || hc < 1) return;
    int s0 = m[1], s1 = m[1], t0 = m[2], t1 = m[2];
    // Mirroring swaps the texture edges: a part from 32 to 48 in a texture 128 wide gives 0.25 to
    // 0.375, or 0.375 to 0.25 when mirrored. PaintFModule has already taken the width off x, and
    // it is added back here.
    if (flags & 1) {
        s0 += wc;
        x += wc;
    } else {
        s1 += wc;
    }
    if (flags & 2) {
        t0 += hc;
    } else {
        t1 += hc;
    }
    uv[0] = fixed(s0) / m_textureWidth;
    uv[1] = fixed(t0) / m_textureHeight;
    uv[2] = fixed(s1) / m_textureWidth;
    uv[3] = fixed(t1) / m_textureHeight;
    // Red sits in the high byte: 1.0, 0.5 and 0 become 255, 127 and 0, packed as 0xFF7F00.
    int const colour = static_cast<int>(m_r * 255.0f) << 16 | static_cast<int>(m_g * 255.0f) << 8 |
                       static_cast<int>(m_b * 255.0f);
    if (m_graphics != nullptr) {
        m_graphics->paintModule(static_cast<short>(x), static_cast<short>(y), static_cast<short>(z),
                                static_cast<short>(wc), static_cast<short>(hc), m_image->texture, uv, 0,
                                m_alphaSwitch, m_alpha, colour, false, nullptr);
    }
    // Colour and alpha switch last for one painted module. A caller that paints several has to set
    // them before each, as DrawStringSub does with the colour.
    m_alphaSwitch = false;
    m_r = m_g = m_b = 1.0f;
}

void ASpriteVitra::PaintFModule(int frame, int i, int x, int y, int z, unsigned int flags, int, int) {
    if (frame < 0 || frame >= m_frameCount) return;
    int const k = m_frames[6 * frame + 1] + i;
    if (i < 0 || k >= m_fmoduleCount) return;
    uint16_t const* fm = m_fmodules + 4 * k;
    int const index = fm[0];
    int const ox = Signed(fm[1]), oy = Signed(fm[2]);
    unsigned int const own = fm[3];
    // Mirroring also turns the offset around: x 100 with offset 4 gives 96, and the width of 20
    // taken off below leads to 76.
    x = (flags & 1) ? x - ox : x + ox;
    y = (flags & 2) ? y - oy : y + oy;
    // Exclusive or lets two mirrors cancel out, so a mirrored module in a mirrored frame is
    // painted straight. The mask drops bit 0x10, which only tells that the index names a frame and
    // not a module.
    unsigned int const combined = (own & 15u) ^ flags;
    if ((own & 0x10u) == 0) {
        if (combined & 1) x -= ModuleWidth(index);
        if (combined & 2) y -= ModuleHeight(index);
        PaintModule(index, x, y, z, ModuleWidth(index), ModuleHeight(index), combined);
    } else {
        PaintFrame(index, x, y, z, combined, 1.0f);
    }
}

void ASpriteVitra::PaintFrame(int frame, int x, int y, int z, unsigned int flags, float alpha) {
    if (m_image == nullptr || frame < 0 || frame >= m_frameCount) return;
    m_alpha = m_alphaSwitch ? alpha : 1.0f;
    PaintFrameAt(frame, x, y, z, flags);
}

void ASpriteVitra::PaintFrameAt(int frame, int x, int y, int z, unsigned int flags) {
    if (m_nesting >= kMaxFrameNesting) return;  // a frame naming itself, or too deep a nest
    // Nested frames come back here through PaintFModule, so the visits are cleared only at the
    // outermost level and limit the whole tree. Depth alone would not be enough: frames of 100
    // entries nested three deep make over a million visits.
    if (m_nesting == 0) m_visits = 0;
    ++m_nesting;
    int const count = m_frames[6 * frame];
    for (int i = 0; i < count && m_visits < kMaxFrameModuleVisits; ++i) {
        ++m_visits;
        PaintFModule(frame, i, x, y, z, flags, 0, 0);
    }
    // A return added before this line would leave the depth raised, and after enough of them no
    // frame would be painted.
    --m_nesting;
}

// m_currentAFrame indexes the whole animation frame table, while aframe counts from the
// animation's first entry. An aframe outside the animation selects the first entry and marks the
// animation as ended.
void ASpriteVitra::SetCurrAnimation(int animation, int aframe) {
    if (animation < 0 || animation >= m_animationCount) return;
    m_currentAnimation = animation;
    int const first = m_animations[2 * animation + 1];
    if (aframe >= 0 && aframe < m_animations[2 * animation]) {
        m_currentAFrame = first + aframe;
        m_animationEnded = false;
    } else {
        m_currentAFrame = first;
        m_animationEnded = true;
    }
}

void ASpriteVitra::PaintAnimation(int x, int y, int z, unsigned int flags) {
    if (m_image == nullptr || m_currentAFrame < 0 || m_currentAFrame >= m_aframeCount) return;
    PaintFrame(m_aframes[5 * m_currentAFrame], x, y, z, flags, 1.0f);
}

// Unlike the overload above, each call also moves the animation on by one step. Asking for an
// animation other than the current one starts it at its first frame.
void ASpriteVitra::PaintAnimation(int animation, int x, int y, int z, unsigned int flags) {
    if (m_image == nullptr || animation < 0 || animation >= m_animationCount) return;
    int const first = m_animations[2 * animation + 1];
    if (animation == m_currentAnimation) {
        SetCurrAnimation(animation, m_currentAFrame - first);
    } else {
        SetCurrAnimation(animation, 0);
        if (m_currentAFrame < m_aframeCount) m_aframeTimer = m_aframes[5 * m_currentAFrame + 1];
    }
    if (m_currentAFrame >= m_aframeCount) return;  // an animation without frames
    int const drawn = m_currentAFrame;
    PaintFrame(m_aframes[5 * drawn], x, y, z, flags, 1.0f);
    // A timer of 3 is painted at 3, 2 and 1, so the frame shows for three calls; 0 and 1 both show
    // it once.
    if (m_aframeTimer < 2) {
        m_aframeTimer = m_aframes[5 * drawn + 1];
        ++m_currentAFrame;
        // With first 4 and 3 frames, indexes 4 to 6 belong to the animation and 7 wraps back to 4.
        // The ended flag set here is cleared again by the next call, so it has to be read in
        // between.
        if (m_currentAFrame > first + m_animations[2 * animation] - 1) {
            m_animationEnded = true;
            m_currentAFrame = first;
        } else {
            m_animationEnded = false;
        }
    } else {
        --m_aframeTimer;
    }
}

// Paints one chosen animation frame with its own offset and flags, leaving the running animation
// and its timer alone.
void ASpriteVitra::PaintAnimationFrame(int animation, int aframe, int x, int y, int z, unsigned int flags) {
    if (m_image == nullptr || animation < 0 || animation >= m_animationCount) return;
    if (aframe < 0 || aframe >= m_animations[2 * animation]) return;
    uint16_t const* af = m_aframes + 5 * (m_animations[2 * animation + 1] + aframe);
    PaintFrame(af[0], x + Signed(af[2]), y + Signed(af[3]), z, flags ^ af[4], 1.0f);
}
