#pragma once
#include <cstddef>
#include <cstdio>

#include <png.h>

// One picture of the catalogue as a GL texture. The decoded rows are held only until the
// upload; the texture's sides are the powers of two at or above the picture's, the picture
// in its top-left corner and the rest zero. Allocated with the tagged new; release() frees
// the texture, any pixels left and the record itself.
class UIImage {
public:
    int height;              // picture height in pixels
    int width;               // picture width in pixels
    unsigned char* pixels;   // texture height x row stride bytes, until uploaded
    unsigned int texture;    // GL texture name, 0 for none
    int textureHeight;
    int textureWidth;
    int rowStride;           // bytes per row: 3 or 4 per pixel x texture width

    bool hasAlpha() const { return textureWidth > 0 && rowStride / textureWidth == 4; }
    void release();
};

// Pictures larger than this on either side are refused before anything is allocated.
static int const kMaxPngSide = 2048;
// A game package's picture (cover, icon, screenshot) inflates at most this many bytes of
// rows, filter bytes included: a cover of 169 x 255 or a screenshot of 240 x 200 in RGBA
// fits. Decoding the worst picture within it (noise behind the costliest row filter) takes
// about 8 M instructions, inside one frame's budget; a larger picture is refused like a
// broken one.
static unsigned int const kMaxPackagePictureBytes = 192 * 1024;

// The rows of the largest picture of any kind (four 16-bit channels a pixel), filter bytes included.
static std::size_t const kMaxPngRowBytes = static_cast<std::size_t>(kMaxPngSide) * (8u * kMaxPngSide + 1);

// Decoded bytes of rows one frame takes of a picture decoded a share at a time: about 3 M
// instructions of the catalogue's own pictures, 6 M of noise behind the costliest row filter.
static std::size_t const kPictureShareBytes = 128 * 1024;

unsigned int nexthigher(unsigned int v);

// Decodes the PNG starting at the file's position up to its last row: whatever follows the
// rows (in the compressed stream or in later chunks) is neither read nor inflated, and the
// file is left where the decoder stopped. Null, with a line on standard output, for
// anything that is not a PNG with every row whole of at most kMaxPngSide pixels a side.
UIImage* getPNG(FILE* file);
// The same for a picture whose rows inflate to at most maxRowBytes bytes (filter bytes
// included); a larger one is refused before any row is read.
UIImage* getPNGWithin(FILE* file, std::size_t maxRowBytes);
// A PNG picture decoded a share of rows at a time, so that no frame decodes a large picture
// whole: Begin reads the header and makes the picture's zeroed pixels, More decodes rows until
// about `rowBytes` decoded bytes of them are done (a row at least), Finish hands over the
// picture (not yet uploaded) exactly as getPNGWithin leaves it. The file stays the caller's
// and must stay open and unread by others until Finish. One picture at a time; allocates in
// Begin only; frees whatever is left when cancelled or destroyed.
class UIImageLoader {
public:
    UIImageLoader() = default;
    ~UIImageLoader();
    // False, with its line on standard output, for anything getPNGWithin refuses at its header.
    bool Begin(FILE* file, std::size_t maxRowBytes);
    // True while rows are left; false once the picture is whole or its rows proved broken.
    bool More(std::size_t rowBytes);
    // The whole picture, or null for a broken one or one not yet whole; the loader is empty again.
    UIImage* Finish();
    void Cancel();
    bool Busy() const { return m_state != nullptr; }

private:
    struct State;
    State* m_state = nullptr;
    UIImageLoader(UIImageLoader const&) = delete;
    UIImageLoader& operator=(UIImageLoader const&) = delete;
};

// The decoder's read function; its io pointer is the decode's source (UIImage.cpp).
void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length);
void png_cpexcept_error(png_structp png, png_const_charp message);

// Makes the GL texture of a decoded picture and frees its pixels.
void uploadImage(UIImage* image);

// Picture records of the game packages: kind byte 0, u32 length, the PNG; or any other
// kind, then the u32 file offset of a kind-0 record of the same file whose PNG is used.
UIImage* loadImage(FILE* file);
void skipTexture(FILE* file);
UIImage* loadDemoIcon(char const* demoCode);  // "<code>_icon.png" of the data folder
UIImage* loadImageFromFile(char const* path);

// Bare pixel buffers (tagged new[]; the caller frees them with delete[]).
unsigned char* getPng2Raw(FILE* file, int* textureWidth, int* textureHeight, int* width, int* height, bool* alpha);
unsigned char* getPng2Raw(char const* path, int* textureWidth, int* textureHeight, int* width, int* height, bool* alpha);

// In-place conversions of a size x size RGBA8888 buffer.
void RGBA8888toRGBA4444(unsigned char* pixels, int size);
void RGBA8888toRGBA5551(unsigned char* pixels, int size);
void RGBA8888toRGB888(unsigned char* pixels, int size);
// Format 0 RGBA8888, 2 RGB888, 3 RGBA5551; the byte size, 0 for any other format.
int ConvertToFormat(unsigned char* pixels, int size, int format, int* internalFormat, int* glFormat, int* type);
