/*
 * Creates GL textures and fills them with images, either from raw texels or from a PVR version 2
 * file held in memory. The constructor makes the GL name, and both upload paths check the image's
 * sizes against the data before they hand anything to GL. UploadStreamPixels expects the width and
 * height to be in the members already, while LoadPVRFromBuffer takes its sizes from the PVR
 * header. Binding goes around the state cache, so a GL context must be current and the cached
 * entries are spoiled on each bind.
 */
#include "engine/Texture.h"

#include <cstdint>
#include <cstring>

#include "engine/GLDispatch.h"
#include "engine/OGLWrapper.h"
#include "engine/PvrtcDecoder.h"
#include "engine/TextureFormat.h"
#include "platform/System.h"

#ifndef GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
#define GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG 0x8C00
#define GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG 0x8C01
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif

void BindTextureDirect(unsigned int name) {
    g_gl.BindTexture(GL_TEXTURE_2D, name);
    // Not -1: the 2D layer binds -1 for untextured quads and must still reach GL then.
    g_pTexMapGLID[0] = -2;
    // Both entries are reset because the function does not ask which unit is active.
    g_pTexMapGLID[1] = -2;
}

void TexEnvModulateDirect() {
    g_gl.TexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_tevMode[0] = -1;
    g_tevMode[1] = -1;
}

namespace {

// The casts come before the shifts so that a top byte of 0x80 or more is not shifted into the sign
// of an int. The bytes 34 00 00 00 (hex) give 52, whatever the host's byte order or the pointer's
// alignment.
uint32_t ReadU32(unsigned char const* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Rows of w texels of the given size: alignment 4 unless the row length is not a multiple
// of 4, so that GL never reads past the end of the last row.
void SetUnpackAlignmentFor(int width, int bytesPerTexel) {
    // Five RGB888 texels make a row of 15 bytes: 15 & 3 is 3, so alignment 1 is set. With 4, GL
    // would step 16 bytes a row and skew the image.
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, ((width * bytesPerTexel) & 3) == 0 ? 4 : 1);
}

bool s_pvrtcChecked = false;
bool s_pvrtcSupported = false;

// Looks the extension up on the first call and keeps the answer for the rest of the run, so that
// first call needs a current GL context.
bool HasPvrtc() {
    if (!s_pvrtcChecked) {
        s_pvrtcSupported = GLHasExtension("GL_IMG_texture_compression_pvrtc");
        s_pvrtcChecked = true;
    }
    return s_pvrtcSupported;
}

}

Texture::Texture(int id)
    : m_textureId(id), m_archiveEntry(-1), m_glName(0), m_hasAlpha(false), m_gradedAlpha(false),
      m_width(0), m_height(0), m_loaded(false), m_hasImage(false) {
    // The name has no image yet; it is left bound, with the active unit set to modulate.
    g_gl.GenTextures(1, &m_glName);
    BindTextureDirect(m_glName);
    TexEnvModulateDirect();
}

Texture::~Texture() {
    if (m_glName != 0) {
        g_gl.DeleteTextures(1, &m_glName);
    }
}

void Texture::GetParameters(unsigned int* name, unsigned int* width, unsigned int* height, bool* alpha) {
    if (name) *name = m_glName;
    if (width) *width = (unsigned int)m_width;
    if (height) *height = (unsigned int)m_height;
    if (alpha) *alpha = m_hasAlpha;
}

void Texture::DisplayOnce(unsigned int name) {
    // Static because GL keeps the client pointers after the function has returned.
    static const short vertices[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    static const float coords[8] = {0, 1, 1, 1, 1, 0, 0, 0};
    static const unsigned short indices[6] = {0, 1, 2, 0, 3, 2};
    OGLSetVertexClientState(true, false);
    OGLSetColorClientState(false, false);  // no stale colour pointer may be read
    OGLSetTexCoordClientState(0, true, false);
    EnableTexture2D(false);
    BindTextureDirect(name);
    g_gl.VertexPointer(2, GL_SHORT, 0, vertices);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, coords);
    g_gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
    DisableTexture2D(false);
    OGLSetVertexClientState(false, false);
    OGLSetTexCoordClientState(0, false, false);
}

// Translates the format, then checks the sides and the data length before touching the texture. On
// false nothing was uploaded and m_hasImage is left as it was.
bool Texture::UploadStreamPixels(int format, unsigned char const* data, int size) {
    GLenum glFormat, type;
    int bytesPerTexel;
    m_hasAlpha = false;
    m_gradedAlpha = false;
    switch (format) {
    case TEXFMT_RGB565: glFormat = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; bytesPerTexel = 2; break;
    case TEXFMT_RGBA5551:
        glFormat = GL_RGBA; type = GL_UNSIGNED_SHORT_5_5_5_1; bytesPerTexel = 2;
        m_hasAlpha = true;
        break;
    case TEXFMT_RGBA4444:
        glFormat = GL_RGBA; type = GL_UNSIGNED_SHORT_4_4_4_4; bytesPerTexel = 2;
        m_hasAlpha = true;
        m_gradedAlpha = true;
        break;
    case TEXFMT_RGBA8888: glFormat = GL_RGBA; type = GL_UNSIGNED_BYTE; bytesPerTexel = 4; break;
    case TEXFMT_RGB888: glFormat = GL_RGB; type = GL_UNSIGNED_BYTE; bytesPerTexel = 3; break;
    default: return false;
    }
    if (m_width < 1 || m_height < 1 || m_width > TEXTURE_MAX_SIDE || m_height > TEXTURE_MAX_SIDE) {
        System::Println("Texture::LoadFromFile: texture %d has a bad size %dx%d", m_textureId, m_width, m_height);
        return false;
    }
    // Rows are packed without padding: 256 x 256 texels of RGB565 need 131,072 bytes. Surplus
    // bytes are accepted and ignored.
    int64_t needed = (int64_t)m_width * m_height * bytesPerTexel;
    if (size < needed) {
        System::Println("Texture::LoadFromFile: texture %d holds %d bytes, needs %lld", m_textureId, size,
                        (long long)needed);
        return false;
    }
    BindTextureDirect(m_glName);
    // Textures flagged with alpha sample level 0 alone; the others get a mipmap chain built by GL.
    // GL_GENERATE_MIPMAP has to be set before TexImage2D, because the chain is made when level 0
    // is specified.
    if (m_hasAlpha || m_gradedAlpha) {
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 0);
    } else {
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        g_gl.TexParameterx(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
    }
    SetUnpackAlignmentFor(m_width, bytesPerTexel);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, (GLint)glFormat, m_width, m_height, 0, glFormat, type, data);
    m_hasImage = true;
    return true;
}

// Goes over the levels twice: the first pass adds up their sizes, the second uploads them, so a
// file cut short is refused before GL has received part of it.
int Texture::LoadPVRFromBuffer(unsigned char* data, unsigned int size) {
    if (data == nullptr || size < PVR_HEADER_SIZE) {
        System::Println("Texture::LoadPVRFromBuffer: texture %d: PVR file shorter than its header", m_textureId);
        return 0;
    }
    uint32_t header[PVR_HEADER_WORDS];
    for (int i = 0; i < PVR_HEADER_WORDS; ++i) header[i] = ReadU32(data + i * 4);
    bool alpha = header[PVR_HDR_ALPHA_MASK] != 0;
    m_hasAlpha = alpha;
    m_gradedAlpha = alpha;
    // The low byte is the pixel type and bit 8 the mipmap flag: flags of 0x119 mean type 25
    // (PVR_TYPE_PVRTC4) with mipmaps.
    uint32_t pixelType = header[PVR_HDR_FLAGS] & 0xFF;
    uint32_t bpp = header[PVR_HDR_BPP];
    uint32_t width = header[PVR_HDR_WIDTH];
    uint32_t height = header[PVR_HDR_HEIGHT];

    bool compressed;
    GLenum glFormat = GL_RGBA, type = GL_UNSIGNED_BYTE, compressedFormat = 0;
    uint32_t expectedBpp;
    switch (pixelType) {
    case PVR_TYPE_4444: compressed = false; type = GL_UNSIGNED_SHORT_4_4_4_4; expectedBpp = 16; break;
    case PVR_TYPE_5551: compressed = false; type = GL_UNSIGNED_SHORT_5_5_5_1; expectedBpp = 16; break;
    case PVR_TYPE_8888: compressed = false; type = GL_UNSIGNED_BYTE; expectedBpp = 32; break;
    case PVR_TYPE_PVRTC2:
        compressed = true;
        expectedBpp = 2;
        compressedFormat = alpha ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
        break;
    case PVR_TYPE_PVRTC4:
        compressed = true;
        expectedBpp = 4;
        compressedFormat = alpha ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
        break;
    default:
        System::Print("breakpoint failed: %d:%s\n", __LINE__, __FILE__);
        return 0;
    }
    // The level sizes below are computed from bpp, so it must agree with the pixel type; the limit
    // on the sides keeps those products within 32 bits.
    if (bpp != expectedBpp || width < 1 || height < 1 || width > TEXTURE_MAX_SIDE || height > TEXTURE_MAX_SIDE) {
        System::Println("Texture::LoadPVRFromBuffer: texture %d: bad PVR header (%ux%u, %u bpp, type %u)",
                        m_textureId, width, height, bpp, pixelType);
        return 0;
    }
    // The header's count leaves out the base level, hence the + 1.
    uint32_t levels = (header[PVR_HDR_FLAGS] & PVR_FLAG_MIPMAPS) ? header[PVR_HDR_MIPMAP_COUNT] + 1 : 1;
    // Thirteen levels take a side of 4096 down to 1 (twelve halvings), and levelSize has room for
    // just that many.
    if (levels > 13) {
        System::Println("Texture::LoadPVRFromBuffer: texture %d: %u mipmap levels", m_textureId, levels);
        return 0;
    }
    // Check that every level lies inside the data before anything is uploaded.
    uint32_t levelSize[13];
    uint64_t offset = PVR_HEADER_SIZE;
    {
        uint32_t w = width, h = height;
        for (uint32_t l = 0; l < levels; ++l) {
            if (compressed) {
                // A PVRTC level has a minimum stored size of 16 x 8 texels at 2 bpp and 8 x 8 at 4
                // bpp, 32 bytes either way. A 4 x 4 level at 4 bpp therefore still takes 32 bytes,
                // not 8.
                uint32_t minW = bpp == 2 ? 16 : 8;
                levelSize[l] = (bpp * (h < 8 ? 8 : h) * (w < minW ? minW : w) + 7) / 8;
            } else {
                levelSize[l] = (bpp * h * w + 7) / 8;
            }
            offset += levelSize[l];
            // Each side stops at 1 on its own: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
            w = w / 2 < 1 ? 1 : w / 2;
            h = h / 2 < 1 ? 1 : h / 2;
        }
    }
    // One 8 x 8 PVRTC level at 4 bpp needs 52 + 32 = 84 bytes; a longer file passes.
    if (offset > size) {
        System::Println("Texture::LoadPVRFromBuffer: texture %d: %u levels need %llu bytes, file has %u",
                        m_textureId, levels, (unsigned long long)offset, size);
        return 0;
    }

    BindTextureDirect(m_glName);
    g_gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (float)GL_LINEAR_MIPMAP_NEAREST);
    g_gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (float)GL_LINEAR);
    // Without the extension, compressed levels are decoded to RGBA in memory and uploaded as plain
    // texels.
    bool native = compressed && HasPvrtc();
    unsigned char* p = data + PVR_HEADER_SIZE;
    uint32_t w = width, h = height;
    for (uint32_t l = 0; l < levels; ++l) {
        if (native) {
            g_gl.CompressedTexImage2D(GL_TEXTURE_2D, (GLint)l, compressedFormat, (GLsizei)w, (GLsizei)h, 0,
                                      (GLsizei)levelSize[l], p);
        } else if (compressed) {
            unsigned char* rgba = new unsigned char[(size_t)w * h * 4];
            if (Pvrtc::Decode(p, levelSize[l], (int)w, (int)h, (int)bpp, rgba)) {
                // Rows of w * 4 bytes always suit alignment 4; it is set again because an earlier
                // upload may have left 1.
                g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
                g_gl.TexImage2D(GL_TEXTURE_2D, (GLint)l, GL_RGBA, (GLsizei)w, (GLsizei)h, 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, rgba);
            }
            delete[] rgba;
        } else {
            SetUnpackAlignmentFor((int)w, (int)(bpp / 8));
            g_gl.TexImage2D(GL_TEXTURE_2D, (GLint)l, (GLint)glFormat, (GLsizei)w, (GLsizei)h, 0, glFormat, type, p);
        }
        // This step and the halving must match the checking pass, or p would leave the range that
        // was checked.
        p += levelSize[l];
        w = w / 2 < 1 ? 1 : w / 2;
        h = h / 2 < 1 ? 1 : h / 2;
    }
    m_hasImage = true;
    return 0;
}
