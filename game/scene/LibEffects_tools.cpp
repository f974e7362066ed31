// Post-effect tools: TGA loading and screenshots, the fake motion blur and the GL state dump.
#include <cstdio>
#include <new>

#include "engine/GLDispatch.h"
#include "game/scene/LibEffects.h"

namespace LibEffects {

namespace {
// The first 12 bytes of an uncompressed true-colour TGA without id field or colour map.
unsigned char const kTgaHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// With both sides capped here, width * height * 4 is at most 67108864, which fits even a 32-bit
// size_t.
size_t const kTgaMaxSide = 4096;

// Takes null as well, so a failed fopen can share the return path of a bad header.
bool Refuse(FILE* f) {
    if (f != nullptr) fclose(f);
    return false;
}
}  // namespace

// The image is written only after every check and the full read have succeeded, so a refused file
// leaves its fields as they were.
bool LoadTGA(TextureImage* image, char* path) {
    if (image == nullptr || path == nullptr) return false;
    FILE* f = fopen(path, "rb");
    unsigned char header[12];
    unsigned char info[6];
    if (f == nullptr || fread(header, 1, sizeof(header), f) != sizeof(header)) return Refuse(f);
    for (size_t i = 0; i < sizeof(header); ++i) {
        if (header[i] != kTgaHeader[i]) return Refuse(f);
    }
    if (fread(info, 1, sizeof(info), f) != sizeof(info)) return Refuse(f);
    // Sizes are stored low byte first: bytes 128 and 2 give 128 + 512 = 640.
    size_t width = info[0] + 256u * info[1];
    size_t height = info[2] + 256u * info[3];
    unsigned int bpp = info[4];
    if (width == 0 || height == 0 || width > kTgaMaxSide || height > kTgaMaxSide || (bpp != 24 && bpp != 32)) {
        return Refuse(f);
    }
    size_t bytesPerPixel = bpp / 8;
    size_t size = width * height * bytesPerPixel;
    // The pixels must be in the file before anything is allocated for them.
    long here = ftell(f);
    if (here < 0 || fseek(f, 0, SEEK_END) != 0) return Refuse(f);
    long end = ftell(f);
    // Extra bytes after the pixels are accepted, only too few are refused: a 2 x 2 picture at 24
    // bits needs 12 bytes after the 18 of the header. The seek back is needed because measuring
    // left the position at the end.
    if (end < here || static_cast<size_t>(end - here) < size || fseek(f, here, SEEK_SET) != 0) return Refuse(f);
    unsigned char* pixels = new (std::nothrow) unsigned char[size];
    if (pixels == nullptr) return Refuse(f);
    if (fread(pixels, 1, size, f) != size) {
        delete[] pixels;
        return Refuse(f);
    }
    fclose(f);
    // TGA stores blue first and GL expects red first, so bytes 0 and 2 of each pixel change
    // places; a fourth byte, the alpha, stays.
    for (size_t i = 0; i + 2 < size; i += bytesPerPixel) {
        unsigned char b = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = b;
    }
    image->m_width = static_cast<unsigned int>(width);
    image->m_height = static_cast<unsigned int>(height);
    image->m_bpp = bpp;
    image->m_pData = pixels;
    GLenum format = bpp == 24 ? GL_RGB : GL_RGBA;
    g_gl.GenTextures(1, &image->m_textureId);
    g_gl.BindTexture(GL_TEXTURE_2D, image->m_textureId);
    // Only level 0 is uploaded, and the default minifying filter wants mipmaps; without this the
    // texture would be incomplete.
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, pixels);
    return true;
}

int Manager::TakeScreenShot(char const* path) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A negative size must become 0 before the conversion, or it would turn into a huge size_t.
    size_t width = viewport[2] > 0 ? static_cast<size_t>(viewport[2]) : 0;
    size_t height = viewport[3] > 0 ? static_cast<size_t>(viewport[3]) : 0;
    size_t size = width * height * 4;
    unsigned char* pixels = new unsigned char[size + 1];
    // Rows arrive bottom first, which is also the TGA order when the descriptor byte is 0, so
    // nothing is flipped. Four bytes per pixel keep each row a multiple of the default pack
    // alignment, hence without padding.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Back to the blue-first order of the file, with alpha forced to opaque whatever the
    // framebuffer held.
    for (size_t i = 0; i < size; i += 4) {
        unsigned char r = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = r;
        pixels[i + 3] = 255;
    }
    FILE* f = path != nullptr ? fopen(path, "wb") : nullptr;
    if (f == nullptr) {
        delete[] pixels;
        return 1;
    }
    unsigned char const info[6] = {static_cast<unsigned char>(width & 0xFF), static_cast<unsigned char>(width / 256),
                                   static_cast<unsigned char>(height & 0xFF),
                                   static_cast<unsigned char>(height / 256), 32, 0};
    bool written = fwrite(kTgaHeader, 1, sizeof(kTgaHeader), f) == sizeof(kTgaHeader) &&
                   fwrite(info, 1, sizeof(info), f) == sizeof(info) && fwrite(pixels, 1, size, f) == size;
    // A file cut short (a full disk) is a failed screenshot, not a good one.
    bool closed = fclose(f) == 0;
    delete[] pixels;
    return written && closed ? 0 : 1;
}

// Target 3 carries the accumulated picture from call to call, and target 0 supplies the scene. The
// mix goes through target 5 because GL does not define drawing into a texture while sampling from
// it.
void Manager::DoFakeMotionBlur() {
    RenderTargetGroup** t = m_targets;
    if (t[0] == nullptr || t[3] == nullptr || t[5] == nullptr) return;  // no Begin yet: nothing to blur

    // The old picture into the scratch target, the new scene at half weight over it.
    BeginRenderTargetGroup(t[5]);
    disableTexture(1);
    glClear(GL_COLOR_BUFFER_BIT);
    g_gl.Disable(GL_BLEND);
    enableTexture(0, t[3]->m_texture);
    draw(t[3], 0, 0.0f);
    g_gl.Enable(GL_BLEND);
    // Result is source * alpha + destination * (1 - alpha): at alpha 0.5, an old value of 200
    // under a new 100 gives 150.
    g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 0.5f);
    enableTexture(0, t[0]->m_texture);
    draw(t[0], 0, 0.0f);
    EndRenderTargetGroup(t[5]);

    // The mix becomes the accumulated picture.
    BeginRenderTargetGroup(t[3]);
    g_gl.Disable(GL_BLEND);
    disableTexture(1);
    enableTexture(0, t[5]->m_texture);
    draw(t[5], 0, 0.0f);
    EndRenderTargetGroup(t[3]);

    BeginRenderTargetGroup(nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    g_gl.Disable(GL_BLEND);
    disableTexture(1);
    enableTexture(0, t[3]->m_texture);
    draw(t[3], 1, 0.0f);
    enableTexture(0, t[0]->m_texture);
    g_gl.Enable(GL_BLEND);
    g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw(t[0], 1, 0.0f);
}

// Copies the current GL state into the members, 16 floats for each matrix and 4 each for viewport
// and colour, matching the array sizes.
void Manager::DumpOpenglInfo() {
    glGetFloatv(GL_PROJECTION_MATRIX, m_glProjection);
    glGetFloatv(GL_MODELVIEW_MATRIX, m_glModelView);
    glGetFloatv(GL_VIEWPORT, m_glViewport);
    glGetFloatv(GL_CURRENT_COLOR, m_glColour);
}

void Manager::Shutdown() {
    // The loop variable is a reference so that the member itself is cleared; a second call then
    // deletes null, which does nothing.
    for (RenderTargetGroup*& target : m_targets) {
        delete target;
        target = nullptr;
    }
}

}  // namespace LibEffects
