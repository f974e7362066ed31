#include "promo/gfx/UIImage.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "engine/GLDispatch.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"
#include "promo/io/VitraFileBytes.h"

void UIImage::release() {
    if (texture != 0) {
        g_gl.DeleteTextures(1, &texture);
        texture = 0;
    }
    delete[] pixels;
    pixels = nullptr;
    delete this;
}

unsigned int nexthigher(unsigned int v) {
    v -= 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1 == 0 ? 1 : v + 1;
}

namespace {
// The decoder's source: the file, and where the image's rows end. Once the last row of the
// last pass is decoded nothing more is read, so whatever follows the rows in the compressed
// stream (however much it would inflate to) is never inflated.
char const kRowsComplete[] = "Rows complete";

struct PngSource {
    FILE* file = nullptr;
    png_uint_32 lastPass = 0;     // the last pass that has rows
    png_uint_32 endRow = 0;       // the picture row after that pass's last row
    bool rowsKnown = false;
    bool rowsDone = false;
};
}

void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source != nullptr && source->rowsKnown &&
        (png_get_current_pass_number(png) > source->lastPass ||
         (png_get_current_pass_number(png) == source->lastPass &&
          png_get_current_row_number(png) >= source->endRow))) {
        source->rowsDone = true;   // the image is whole: stop here
        png_error(png, kRowsComplete);
    }
    if (source == nullptr || source->file == nullptr || fread(data, 1, length, source->file) != length) {
        png_error(png, "Read Error");
    }
}

void png_cpexcept_error(png_structp png, png_const_charp message) {
    if (message != kRowsComplete) printf("PNG FATAL ERROR\n");
    png_longjmp(png, 1);
}

namespace {
// Chunks the decoder skips unread (their CRC still checked): none changes the pixels as they
// are decoded here, and the compressed ones (text, colour profile) would be inflated.
png_byte const kSkippedChunks[] = {'b', 'K', 'G', 'D', 0, 'c', 'H', 'R', 'M', 0, 'e', 'X', 'I', 'f', 0,
                                   'g', 'A', 'M', 'A', 0, 'h', 'I', 'S', 'T', 0, 'i', 'C', 'C', 'P', 0,
                                   'i', 'T', 'X', 't', 0, 'o', 'F', 'F', 's', 0, 'p', 'C', 'A', 'L', 0,
                                   'p', 'H', 'Y', 's', 0, 's', 'B', 'I', 'T', 0, 's', 'C', 'A', 'L', 0,
                                   's', 'P', 'L', 'T', 0, 's', 'R', 'G', 'B', 0, 't', 'E', 'X', 't', 0,
                                   't', 'I', 'M', 'E', 0, 'z', 'T', 'X', 't', 0};
// What an unknown chunk may allocate (none is kept; this bounds libpng's own buffers).
png_alloc_size_t const kChunkMallocMax = 64 * 1024;
}

// Everything a decode holds between its shares. Every libpng call is made under a setjmp of
// the function that makes it, so an error jumps no further than that function's share.
struct UIImageLoader::State {
    PngSource source;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    UIImage* image = nullptr;
    int passes = 1;         // as the decoder walks them: every row once a pass
    int pass = 0;
    png_uint_32 row = 0;
    png_uint_32 height = 0;
    std::size_t rowBytes = 0;  // decoded bytes a row, as the texture takes them
    bool failed = false;

    // The decoder and the row table; the picture too unless it is whole.
    void FreeDecoder(bool keepImage) {
        delete[] rows;
        rows = nullptr;
        if (!keepImage && image != nullptr) {
            delete[] image->pixels;
            delete image;
            image = nullptr;
        }
        if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        png = nullptr;
        info = nullptr;
    }
    bool Whole() const { return pass >= passes; }
};

UIImageLoader::~UIImageLoader() { Cancel(); }

void UIImageLoader::Cancel() {
    if (m_state == nullptr) return;
    m_state->FreeDecoder(false);
    delete m_state;
    m_state = nullptr;
}

bool UIImageLoader::Begin(FILE* file, std::size_t maxRowBytes) {
    Cancel();
    if (file == nullptr) return false;
    unsigned char signature[8];
    if (fread(signature, 1, 8, file) != 8) {
        printf("LOAD PNG: can't read file\n");
        return false;
    }
    if (png_sig_cmp(signature, 0, 8) != 0) {
        printf("LOAD PNG: not really a png\n");
        return false;
    }
    m_state = new (VITRA_TAG) State();
    State* d = m_state;
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_cpexcept_error, nullptr);
    if (d->png == nullptr) {
        printf("LOAD PNG: Internal PNG create read struct failure\n");
        Cancel();
        return false;
    }
    d->info = png_create_info_struct(d->png);
    if (d->info == nullptr) {
        printf("LOAD PNG: Internal PNG create info struct failure\n");
        Cancel();
        return false;
    }
    d->source.file = file;
    if (setjmp(png_jmpbuf(d->png))) {
        Cancel();
        return false;
    }
    png_set_read_fn(d->png, &d->source, user_read_data_fcn);
    png_set_sig_bytes(d->png, 8);
    png_set_keep_unknown_chunks(d->png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
    png_set_keep_unknown_chunks(d->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_chunk_malloc_max(d->png, kChunkMallocMax);
    png_read_info(d->png, d->info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(d->png, d->info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(kMaxPngSide) ||
        height > static_cast<png_uint_32>(kMaxPngSide)) {
        printf("LOAD PNG: picture of %ux%u refused (sides up to %d)\n", static_cast<unsigned>(width),
               static_cast<unsigned>(height), kMaxPngSide);
        Cancel();
        return false;
    }
    // The rows as stored, one filter byte each: all the decoder will inflate.
    std::size_t const storedRowBytes = png_get_rowbytes(d->png, d->info) + 1;
    if (storedRowBytes > maxRowBytes / height) {
        printf("LOAD PNG: picture of %ux%u refused (rows of more than %zu bytes)\n", static_cast<unsigned>(width),
               static_cast<unsigned>(height), maxRowBytes);
        Cancel();
        return false;
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d->png);
    if (depth < 8) {
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_expand_gray_1_2_4_to_8(d->png);
        } else {
            png_set_packing(d->png);
        }
    }
    if (png_get_valid(d->png, d->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d->png);
    if (depth == 16) png_set_strip_16(d->png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
    // An interlaced picture is walked row by row once a pass, each pass's pixels put in place.
    d->passes = png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);
    png_get_IHDR(d->png, d->info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);

    d->image = new (VITRA_TAG) UIImage();
    UIImage* image = d->image;
    memset(image, 0, sizeof *image);
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->textureWidth = static_cast<int>(nexthigher(width));
    image->textureHeight = static_cast<int>(nexthigher(height));
    int const bytesPerPixel = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    image->rowStride = bytesPerPixel * image->textureWidth;
    std::size_t const stride = static_cast<std::size_t>(image->rowStride);
    std::size_t const bytes = static_cast<std::size_t>(image->textureHeight) * stride;
    d->rowBytes = png_get_rowbytes(d->png, d->info);
    if (d->rowBytes > stride) {
        printf("LOAD PNG: Internal PNG create image struct failure\n");
        Cancel();
        return false;
    }
    image->pixels = new (VITRA_TAG) unsigned char[bytes];  // zero-filled, as every new is
    d->height = height;
    d->rows = new (VITRA_TAG) png_bytep[height];
    for (png_uint_32 i = 0; i < height; ++i) d->rows[i] = image->pixels + i * stride;
    int const interlace = png_get_interlace_type(d->png, d->info);
    if (interlace == PNG_INTERLACE_NONE) {
        d->source.endRow = height;
    } else {
        // The last of the seven passes that holds pixels (a small image skips some). The
        // decoder counts picture rows in every pass, not the pass's own rows.
        for (int pass = 6; pass >= 0; --pass) {
            if (PNG_PASS_ROWS(height, pass) != 0 && PNG_PASS_COLS(width, pass) != 0) {
                d->source.lastPass = static_cast<png_uint_32>(pass);
                d->source.endRow = PNG_PASS_START_ROW(pass) +
                                   ((PNG_PASS_ROWS(height, pass) - 1) << PNG_PASS_ROW_SHIFT(pass)) + 1;
                break;
            }
        }
    }
    d->source.rowsKnown = true;
    return true;
}

bool UIImageLoader::More(std::size_t rowBytes) {
    State* d = m_state;
    if (d == nullptr || d->failed || d->Whole()) return false;
    if (setjmp(png_jmpbuf(d->png))) {
        if (d->source.rowsDone) {
            // Every row is in: what the decoder wanted to read after them is not needed.
            d->pass = d->passes;
        } else {
            d->failed = true;
        }
        d->FreeDecoder(!d->failed);
        return false;
    }
    // At least a row a share, however small the share.
    std::size_t done = 0;
    while (!d->Whole() && (done == 0 || done < rowBytes)) {
        png_read_row(d->png, d->rows[d->row], nullptr);
        done += d->rowBytes;
        if (++d->row == d->height) {
            d->row = 0;
            ++d->pass;
        }
    }
    if (!d->Whole()) return true;
    // The rows only: the rest of the compressed stream and the chunks after it are not read.
    d->FreeDecoder(true);
    return false;
}

UIImage* UIImageLoader::Finish() {
    State* d = m_state;
    if (d == nullptr) return nullptr;
    UIImage* image = nullptr;
    if (!d->failed && d->Whole()) {
        image = d->image;
        d->image = nullptr;
    }
    Cancel();
    return image;
}

UIImage* getPNG(FILE* file) {
    return getPNGWithin(file, kMaxPngRowBytes);
}

UIImage* getPNGWithin(FILE* file, std::size_t maxRowBytes) {
    UIImageLoader loader;
    if (!loader.Begin(file, maxRowBytes)) return nullptr;
    while (loader.More(static_cast<std::size_t>(-1))) {
    }
    return loader.Finish();
}

void uploadImage(UIImage* image) {
    if (image == nullptr) return;
    GLenum const format = image->hasAlpha() ? GL_RGBA : GL_RGB;
    g_gl.GenTextures(1, &image->texture);
    g_gl.BindTexture(GL_TEXTURE_2D, image->texture);
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image->textureWidth, image->textureHeight, 0,
                    format, GL_UNSIGNED_BYTE, image->pixels);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    delete[] image->pixels;
    image->pixels = nullptr;
}

UIImage* loadImage(FILE* file) {
    if (file == nullptr) return nullptr;
    int const kind = fgetc(file);
    if (kind == EOF) return nullptr;
    uint32_t value = 0;
    if (!vitra::ReadU32(file, &value)) return nullptr;
    UIImage* image = nullptr;
    if (kind == 0) {
        // The record's length says where the next field starts, whatever the decoder read
        // of it: an empty or broken picture leaves its field null and the rest readable.
        long const start = ftell(file);
        long const size = vitra::FileSize(file);
        if (start < 0 || size < 0 || static_cast<long long>(value) > size - start) {
            printf("LOAD IMAGE: picture of %u bytes past the end of the file\n", static_cast<unsigned>(value));
            fseek(file, 0, SEEK_END);
            return nullptr;
        }
        if (value > 0) image = getPNGWithin(file, kMaxPackagePictureBytes);
        fseek(file, start + static_cast<long>(value), SEEK_SET);
    } else {
        // A reference: the kind-0 record at the offset, which must lie inside the file.
        long const back = ftell(file);
        long const size = vitra::FileSize(file);
        if (back < 0 || size < 0 || static_cast<long long>(value) + 5 > size) {
            printf("LOAD IMAGE: picture reference %u outside the file\n", static_cast<unsigned>(value));
            return nullptr;
        }
        uint32_t length = 0;
        if (fseek(file, static_cast<long>(value), SEEK_SET) == 0 && fgetc(file) == 0 && vitra::ReadU32(file, &length)) {
            image = getPNGWithin(file, kMaxPackagePictureBytes);
        } else {
            printf("LOAD IMAGE: picture reference %u is not a picture\n", static_cast<unsigned>(value));
        }
        fseek(file, back, SEEK_SET);
    }
    uploadImage(image);
    return image;
}

void skipTexture(FILE* file) {
    if (file == nullptr) return;
    int const kind = fgetc(file);
    if (kind == EOF) return;
    if (kind == 0) {
        uint32_t length = 0;
        if (vitra::ReadU32(file, &length)) fseek(file, static_cast<long>(length), SEEK_CUR);
    } else {
        fseek(file, 4, SEEK_CUR);
    }
}

UIImage* loadImageFromFile(char const* path) {
    if (path == nullptr || path[0] == 0) return nullptr;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return nullptr;
    UIImage* image = getPNG(file);
    fclose(file);
    uploadImage(image);
    return image;
}

UIImage* loadDemoIcon(char const* demoCode) {
    char name[kVitraPathSize];
    int const n = snprintf(name, sizeof name, "%s_icon.png", demoCode != nullptr ? demoCode : "");
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof name) return nullptr;
    char path[kVitraPathSize];
    GetFileName(name, false, path);
    if (path[0] == 0) return nullptr;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return nullptr;
    UIImage* image = getPNG(file);
    fclose(file);
    uploadImage(image);
    return image;
}

unsigned char* getPng2Raw(FILE* file, int* textureWidth, int* textureHeight, int* width, int* height, bool* alpha) {
    UIImage* image = getPNG(file);
    if (image == nullptr) return nullptr;
    if (textureWidth != nullptr) *textureWidth = image->textureWidth;
    if (textureHeight != nullptr) *textureHeight = image->textureHeight;
    if (width != nullptr) *width = image->width;
    if (height != nullptr) *height = image->height;
    if (alpha != nullptr) *alpha = image->hasAlpha();
    unsigned char* pixels = image->pixels;
    image->pixels = nullptr;
    image->release();
    return pixels;
}

unsigned char* getPng2Raw(char const* path, int* textureWidth, int* textureHeight, int* width, int* height,
                          bool* alpha) {
    if (path == nullptr) return nullptr;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return nullptr;
    unsigned char* pixels = getPng2Raw(file, textureWidth, textureHeight, width, height, alpha);
    fclose(file);
    return pixels;
}

namespace {
std::size_t Pixels(int size) {
    return size > 0 ? static_cast<std::size_t>(size) * static_cast<std::size_t>(size) : 0;
}
void Store16(unsigned char* out, uint16_t v) { memcpy(out, &v, 2); }
}

void RGBA8888toRGBA4444(unsigned char* pixels, int size) {
    std::size_t const n = Pixels(size);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char const* p = pixels + 4 * i;
        uint16_t const v = static_cast<uint16_t>((p[0] & 0xF0) << 8 | (p[1] & 0xF0) << 4 | (p[2] & 0xF0) | p[3] >> 4);
        Store16(pixels + 2 * i, v);
    }
}

void RGBA8888toRGBA5551(unsigned char* pixels, int size) {
    std::size_t const n = Pixels(size);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char const* p = pixels + 4 * i;
        uint16_t const v =
            static_cast<uint16_t>((p[0] & 0xF8) << 8 | (p[1] & 0xF8) << 3 | (p[2] >> 3) << 1 | (p[3] != 0 ? 1 : 0));
        Store16(pixels + 2 * i, v);
    }
}

void RGBA8888toRGB888(unsigned char* pixels, int size) {
    std::size_t const n = Pixels(size);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char const r = pixels[4 * i], g = pixels[4 * i + 1], b = pixels[4 * i + 2];
        pixels[3 * i] = r;
        pixels[3 * i + 1] = g;
        pixels[3 * i + 2] = b;
    }
}

int ConvertToFormat(unsigned char* pixels, int size, int format, int* internalFormat, int* glFormat, int* type) {
    std::size_t const n = Pixels(size);
    switch (format) {
    case 0:
        *internalFormat = *glFormat = GL_RGBA;
        *type = GL_UNSIGNED_BYTE;
        return static_cast<int>(n * 4);
    case 2:
        RGBA8888toRGB888(pixels, size);
        *internalFormat = *glFormat = GL_RGB;
        *type = GL_UNSIGNED_BYTE;
        return static_cast<int>(n * 3);
    case 3:
        RGBA8888toRGBA5551(pixels, size);
        *internalFormat = *glFormat = GL_RGBA;
        *type = GL_UNSIGNED_SHORT_5_5_5_1;
        return static_cast<int>(n * 2);
    default:
        return 0;
    }
}
