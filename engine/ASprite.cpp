/*
 * Holds the parts of a sprite that need no drawing: colour conversion, release of its tables and
 * textures, and lookups. The lookups check their index and answer 0 or null when it is out of
 * range, so they also work on an emptied sprite.
 */
#include "engine/ASprite.h"

#include "engine/GLDispatch.h"

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha: 0xFFFF8040 gives 0xFC08.
unsigned short ASpritePalette::ToNativeColorS(unsigned int argb) {
    return (unsigned short)(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) | ((argb >> 3) & 0x001F));
}

void ASpritePalette::SetColour(int i, unsigned int argb) {
    // The stored colour has no alpha, so this flag is the only trace of it; later opaque colours
    // do not reset it.
    if ((argb >> 24) < 0xFF) {
        m_hasAlpha = true;
    }
    if (i >= 0 && i < m_colors.Count()) {
        m_colors[i] = (short)ToNativeColorS(argb);
    }
}

ASprite::ASprite()
    : m_constructorValue(0), m_pixelFormat(0), m_currentPalette(0), m_textures(nullptr), m_textureCount(0),
      m_atlasWidth(0), m_atlasHeight(0), m_atlasWidthExp(0), m_atlasHeightExp(0), m_bytesPerTexel(0),
      m_wideIndices(false) {}

ASprite::~ASprite() { Clear(); }

// Can be called repeatedly, as the pointer and count are reset. The current palette index
// survives.
void ASprite::Clear() {
    if (m_textures != nullptr) {
        for (int i = 0; i < m_textureCount; ++i) {
            GLuint name = (GLuint)m_textures[i];
            if (name != 0) g_gl.DeleteTextures(1, &name);
        }
        delete[] m_textures;
        m_textures = nullptr;
    }
    m_textureCount = 0;
    m_modules.Alloc(0);
    m_moduleData.Alloc(0);
    m_frameFModuleCount.Alloc(0);
    m_frameFirstFModule.Alloc(0);
    m_fmodules.Alloc(0);
    m_animLength.Alloc(0);
    m_animFirstFrame.Alloc(0);
    m_aframes.Alloc(0);
    m_palettes.Alloc(0);
    m_atlasWidth = m_atlasHeight = 0;
    m_atlasWidthExp = m_atlasHeightExp = 0;
    m_bytesPerTexel = 0;
}

int ASprite::GetNumberOfAnimationFrames(int anim) const {
    if (anim < 0 || anim >= m_animLength.Count()) return 0;
    return m_animLength[anim];
}

int ASprite::GetNumberOfFModules(int frame) const {
    if (frame < 0 || frame >= m_frameFModuleCount.Count()) return 0;
    // The cast keeps counts above 32767 from turning negative.
    return (unsigned short)m_frameFModuleCount[frame];
}

ModuleInfo const* ASprite::GetModule(int module) const {
    if (module < 0 || module >= m_modules.Count()) return nullptr;
    return &m_modules[module];
}

ASpritePalette const* ASprite::GetPalette(int p) const {
    if (p < 0 || p >= m_palettes.Count()) return nullptr;
    return &m_palettes[p];
}

unsigned int ASprite::GetCurrentTextureGlId() const {
    // SetCurrentPalette stores its argument unchecked, so the range is tested here.
    if (m_textures == nullptr || m_currentPalette < 0 || m_currentPalette >= m_textureCount) return 0;
    return (unsigned int)m_textures[m_currentPalette];
}
