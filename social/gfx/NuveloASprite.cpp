/*
 * Turns a sprite record into flat tables and paints from them. An animation is a run of timed
 * steps, each step names a frame, a frame is a run of placed modules, and a module is a rectangle
 * of the picture. Load checks the links between these tables once, so later calls need to test
 * only the numbers their caller gives. The picture is loaded separately and may be shared with
 * others. Slots hold playback state, which moves on only when a slot is painted. Paint positions
 * are whole units, while the rectangle functions work in 256ths.
 */
#include "social/gfx/NuveloASprite.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloResFile.h"
#include "social/gfx/NuveloStream.h"

namespace {

// Little-endian reads inside [0, size) of a record; a read past the end fails the reader.
class RecordReader {
public:
    RecordReader(uint8_t const* data, int size) : m_data(data), m_size(size) {}
    // A failed read clears m_ok for good, so every later read fails too and yields 0. A caller can
    // therefore read a whole series and test Ok once at the end. The 64-bit argument keeps a count
    // times a size from overflowing.
    bool Has(int64_t bytes) const { return m_ok && bytes >= 0 && m_pos + bytes <= m_size; }
    int U8() { return Has(1) ? m_data[m_pos++] : Fail(); }
    // The byte is reinterpreted as signed, so 0xFE gives -2.
    int S8() { return static_cast<int8_t>(U8()); }
    int U16() {
        if (!Has(2)) return Fail();
        int v = m_data[m_pos] | (m_data[m_pos + 1] << 8);
        m_pos += 2;
        return v;
    }
    int S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        // The two halves are read in separate statements because the order of two calls inside one
        // expression is not fixed, and the low half must be read first.
        uint32_t low = static_cast<uint32_t>(U16());
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    // Looks without moving on, and gives -1 at the end without failing the reader.
    int Peek() const { return Has(1) ? m_data[m_pos] : -1; }
    bool Bytes(uint8_t* out, int64_t n) {
        // Fail marks the reader and returns 0, so this expression is false.
        if (!Has(n)) return Fail() != 0;
        std::memcpy(out, m_data + m_pos, static_cast<size_t>(n));
        m_pos += static_cast<int>(n);
        return true;
    }
    bool Ok() const { return m_ok; }

private:
    int Fail() {
        m_ok = false;
        return 0;
    }
    uint8_t const* m_data;
    int m_size;
    int m_pos = 0;
    bool m_ok = true;
};

// Sprite flags 1 (flip horizontally), 2 (flip vertically) and 4 (quarter turn) as the
// graphics context's transform codes.
const int kFlagsToTransform[8] = {0, 2, 1, 3, 5, 7, 4, 6};

}  // namespace

CNuveloASprite::CNuveloASprite() {}

CNuveloASprite::CNuveloASprite(char* data, int offset, int size) { Load(data, offset, size); }

CNuveloASprite::CNuveloASprite(char const* name, char const* image, int palette, bool reverseRows) {
    Load(name, image, palette, reverseRows);
}

CNuveloASprite::~CNuveloASprite() {
    Free();
    // After Load has taken a shared picture m_imageLoaded is true but m_ownedImage is null, so the
    // shared one is left alone.
    if (m_imageLoaded) delete m_ownedImage;
}

// Releases the tables but not the picture, and also works on a sprite that never loaded, since
// deleting null does nothing. Playback in the slots is reset as well, because their animation
// numbers belong to the old tables.
void CNuveloASprite::Free() {
    delete[] m_moduleX;
    delete[] m_moduleY;
    delete[] m_moduleWidth;
    delete[] m_moduleHeight;
    delete[] m_frameFModuleCount;
    delete[] m_frameFirstFModule;
    delete[] m_frameRects;
    delete[] m_frameCollisions;
    delete[] m_fmodules;
    delete[] m_animAFrameCount;
    delete[] m_animFirstAFrame;
    delete[] m_aframes;
    m_moduleX = m_moduleY = nullptr;
    m_moduleWidth = m_moduleHeight = nullptr;
    m_frameFModuleCount = nullptr;
    m_frameFirstFModule = nullptr;
    m_frameRects = nullptr;
    m_frameCollisions = nullptr;
    m_fmodules = nullptr;
    m_animAFrameCount = nullptr;
    m_animFirstAFrame = nullptr;
    m_aframes = nullptr;
    m_flags = 0;
    // With no animations GetAFrames gives 0, and an fmodule size of 0 makes FModuleOf refuse, so
    // an empty sprite answers queries without touching its null tables.
    m_moduleCount = m_frameCount = m_fmoduleCount = m_fmoduleSize = m_animationCount = m_aframeCount = 0;
    for (Slot& s : m_slots) s = Slot();
}

void CNuveloASprite::Load(char const* name, char const* image, int palette, bool reverseRows) {
    // The old picture must go and the pointers be cleared first: LoadImage does not set
    // m_ownedImage when it finds a shared picture, and a stale pointer would be deleted a second
    // time.
    if (m_imageLoaded) delete m_ownedImage;
    m_ownedImage = nullptr;
    m_image = nullptr;
    m_imageLoaded = false;
    LoadSprite(name);
    LoadImage(image != nullptr ? image : name, palette, reverseRows);
}

void CNuveloASprite::LoadSprite(char const* name) {
    char resource[256];
    std::snprintf(resource, sizeof resource, "%s.bsprite", name != nullptr ? name : "");
    nuvelo::CNuveloMemoryStream* stream = new nuvelo::CNuveloMemoryStream(resource);
    int length = stream->GetLength();
    std::vector<char> bytes(static_cast<size_t>(length > 0 ? length : 0));
    // Only the bytes really read are passed on, so a short read meets the bounds checks of Load
    // instead of being parsed as zeros.
    int got = length > 0 ? stream->Read(bytes.data(), length) : 0;
    Load(bytes.data(), 0, got);
    stream->Close();
    delete stream;
}

// size is the end of the data counted from data, not a length from offset: offset 10 with size 50
// leaves 40 bytes. On failure the sprite is left empty, since the old tables are freed before
// anything is tested.
bool CNuveloASprite::Load(char* data, int offset, int size) {
    Free();
    if (data == nullptr || offset < 0 || size <= offset) {
        if (size > 0 || data != nullptr) nuvelo::SKN_DEBUG_OUT("[Sprite] empty sprite record\n");
        return false;
    }
    RecordReader in(reinterpret_cast<uint8_t const*>(data) + offset, size - offset);
    int version = in.U16();
    uint32_t flags = in.U32();
    bool oneByteRects = version == kVersion991;
    bool ok = in.Ok();

    int modules = in.U16();
    int moduleBytes = ((flags & kModulePositions) ? 4 : 0) + ((flags & kModuleSizes) ? 4 : 0);
    // The size is tested before anything is allocated, so a count the record cannot hold costs no
    // memory. With positions and sizes both present, 100 modules need 800 bytes.
    ok = ok && in.Has(static_cast<int64_t>(modules) * moduleBytes);
    if (ok) {
        m_moduleCount = modules;
        // The spare element keeps an array of no modules valid, and the zero fill gives a defined
        // value to whatever the record leaves out.
        m_moduleX = new int16_t[modules + 1]();
        m_moduleY = new int16_t[modules + 1]();
        m_moduleWidth = new uint16_t[modules + 1]();
        m_moduleHeight = new uint16_t[modules + 1]();
        // Skipped bytes are not part of the size test above, so the loop watches Ok itself and the
        // result is taken again afterwards.
        for (int m = 0; m < modules && in.Ok(); ++m) {
            if (!oneByteRects && in.Peek() == 0) in.U8();  // a leading zero byte is skipped
            if (flags & kModulePositions) {
                m_moduleX[m] = static_cast<int16_t>(in.S16());
                m_moduleY[m] = static_cast<int16_t>(in.S16());
            }
            if (flags & kModuleSizes) {
                m_moduleWidth[m] = static_cast<uint16_t>(in.U16());
                m_moduleHeight[m] = static_cast<uint16_t>(in.U16());
            }
        }
        ok = in.Ok();
    }

    // From here on a section reads its count only while all is well; after a failure the counts
    // stay 0 and control falls through to the refusal at the end.
    int fmodules = ok ? in.U16() : 0;
    // Both sizes are stored, but FModuleOf decodes only the six-byte kind, so frames built from
    // four-byte records have no modules to paint.
    int fmoduleSize = (flags & kSixByteFModules) ? 6 : 4;
    ok = ok && in.Ok() && in.Has(static_cast<int64_t>(fmodules) * fmoduleSize);
    if (ok) {
        m_fmoduleCount = fmodules;
        m_fmoduleSize = fmoduleSize;
        m_fmodules = new uint8_t[static_cast<size_t>(fmodules) * fmoduleSize + 1];
        ok = in.Bytes(m_fmodules, static_cast<int64_t>(fmodules) * fmoduleSize);
    }

    int frames = ok ? in.U16() : 0;
    int rectBytes = (flags & kNoFrameRects) ? 0 : (oneByteRects ? 4 : 8);
    int collisionBytes = (flags & kCollisionRects) ? 4 : 0;
    // Four bytes for count and first index, plus the optional rectangles: 10 frames with 8-byte
    // and collision rectangles need 10 * (4 + 8 + 4) = 160 bytes.
    ok = ok && in.Ok() && in.Has(static_cast<int64_t>(frames) * (4 + rectBytes + collisionBytes));
    if (ok) {
        m_frameCount = frames;
        m_frameFModuleCount = new uint8_t[frames + 1]();
        m_frameFirstFModule = new int16_t[frames + 1]();
        for (int f = 0; f < frames; ++f) {
            m_frameFModuleCount[f] = static_cast<uint8_t>(in.U8());
            // The byte between the count and the first index is read only to step over it; the
            // animation table has one in the same place.
            in.U8();
            m_frameFirstFModule[f] = static_cast<int16_t>(in.S16());
        }
        if (!(flags & kNoFrameRects)) {
            // Four values a frame in the order x, y, width, height, so frame 2 starts at index 8.
            m_frameRects = new int16_t[static_cast<size_t>(frames) * 4 + 1]();
            for (int v = 0; v < frames * 4; ++v) {
                m_frameRects[v] = static_cast<int16_t>(oneByteRects ? in.S8() : in.S16());
            }
        }
        if (flags & kCollisionRects) {
            m_frameCollisions = new int8_t[static_cast<size_t>(frames) * 4 + 1]();
            for (int v = 0; v < frames * 4; ++v) m_frameCollisions[v] = static_cast<int8_t>(in.S8());
        }
        ok = in.Ok();
    }

    int aframes = ok ? in.U16() : 0;
    ok = ok && in.Ok() && in.Has(static_cast<int64_t>(aframes) * 7);
    if (ok) {
        m_aframeCount = aframes;
        // A step takes 1 + 1 + 2 + 2 + 1 = 7 bytes in the record and is widened to five values
        // here: frame, time, x, y, flags.
        m_aframes = new int16_t[static_cast<size_t>(aframes) * 5 + 1]();
        for (int a = 0; a < aframes; ++a) {
            m_aframes[a * 5 + 0] = static_cast<int16_t>(in.U8());
            m_aframes[a * 5 + 1] = static_cast<int16_t>(in.U8());
            m_aframes[a * 5 + 2] = static_cast<int16_t>(in.S16());
            m_aframes[a * 5 + 3] = static_cast<int16_t>(in.S16());
            m_aframes[a * 5 + 4] = static_cast<int16_t>(in.U8());
        }
        ok = in.Ok();
    }

    int animations = ok ? in.U16() : 0;
    ok = ok && in.Ok() && in.Has(static_cast<int64_t>(animations) * 4);
    if (ok) {
        m_animationCount = animations;
        m_animAFrameCount = new uint8_t[animations + 1]();
        m_animFirstAFrame = new int16_t[animations + 1]();
        for (int a = 0; a < animations; ++a) {
            m_animAFrameCount[a] = static_cast<uint8_t>(in.U8());
            in.U8();
            m_animFirstAFrame[a] = static_cast<int16_t>(in.S16());
        }
        ok = in.Ok();
    }

    // Every index the tables hold names something that is there.
    for (int f = 0; ok && f < m_frameCount; ++f) {
        int first = m_frameFirstFModule[f], count = m_frameFModuleCount[f];
        // A frame without modules may carry any first index, as it is not used. Otherwise the
        // whole run must fit: first 10 with count 5 needs at least 15 entries.
        ok = count == 0 || (first >= 0 && first + count <= m_fmoduleCount);
    }
    for (int k = 0; ok && m_fmoduleSize == 6 && k < m_fmoduleCount; ++k) {
        uint8_t const* r = m_fmodules + k * 6;
        ok = r[0] + 256 * (r[5] >> 6) < m_moduleCount;
    }
    for (int a = 0; ok && a < m_animationCount; ++a) {
        int first = m_animFirstAFrame[a], count = m_animAFrameCount[a];
        ok = count == 0 || (first >= 0 && first + count <= m_aframeCount);
    }
    // The frame number was read as one unsigned byte, so it cannot be negative and only the upper
    // bound needs a test.
    for (int k = 0; ok && k < m_aframeCount; ++k) ok = m_aframes[k * 5] < m_frameCount;
    if (!ok) {
        nuvelo::SKN_DEBUG_OUT("[Sprite] sprite record refused: its counts or indices run past its tables\n");
        // Drops the tables filled so far, so a refused record leaves an empty sprite and not a
        // half-filled one.
        Free();
        return false;
    }
    // Stored only once everything has passed; PaintModule reads these flags to learn whether
    // module rectangles exist.
    m_flags = flags;
    return true;
}

void CNuveloASprite::LoadImage(char const* name, int, bool reverseRows) {
    m_imageLoaded = true;
    char key[256];
    std::snprintf(key, sizeof key, "%s.gtx", name != nullptr ? name : "");
    if (g_pNuveloInstance != nullptr) {
        if (nuvelo::CGLImage* shared = g_pNuveloInstance->GetImageByName(key)) {
            // Only m_image is set: the picture belongs to someone else, and m_ownedImage stays as
            // Load left it.
            m_image = shared;
            return;
        }
    }
    // While the overlay opens a share a turn, a texture of its packs waits for its shares.
    if (g_pNuveloInstance != nullptr && g_pNuveloInstance->IsOpening()) {
        nuvelo::CGLImage* queued = new nuvelo::CGLImage();
        // When the picture is queued its content comes later, though the sprite already points to
        // it. When the queue refuses, the object is deleted and the texture is read directly
        // below.
        if (g_pNuveloInstance->QueuePicture(queued, key, reverseRows)) {
            m_ownedImage = queued;
            m_image = m_ownedImage;
            g_pNuveloInstance->RegisterImage(key, m_ownedImage);
            return;
        }
        delete queued;
    }
    // A texture from a pack is read and put up a piece at a time, never held whole.
    nuvelo::CNuveloStream* stream = nuvelo::CNuveloRecordStream::Open(nuvelo::GetResourceManager(), key);
    // The picture reads from the stream while it is constructed, so the stream is closed and
    // deleted only after this.
    m_ownedImage = new nuvelo::CGLImage(*stream, reverseRows);
    stream->Close();
    delete stream;
    m_image = m_ownedImage;
    if (g_pNuveloInstance != nullptr) g_pNuveloInstance->RegisterImage(key, m_ownedImage);
}

void CNuveloASprite::SetImage(nuvelo::CNuveloIndexedImage* image, bool keyOnFirstEntry) {
    // The given picture is borrowed: the destructor deletes m_ownedImage, not m_image, so the
    // caller must keep it alive while the sprite paints.
    m_image = image;
    if (keyOnFirstEntry && image != nullptr && image->GetPaletteData() != nullptr) {
        image->SetColorKey(image->GetPaletteData()[0]);
        image->EnableColorKey(true);
    }
}

void CNuveloASprite::arraycopy(char* source, int sourceOffset, char* destination, int destinationOffset, int n) {
    if (source == nullptr || destination == nullptr || n <= 0) return;
    // memmove allows the two ranges to overlap, as when bytes are shifted within one buffer. The
    // offsets are not checked against the buffers.
    std::memmove(destination + destinationOffset, source + sourceOffset, static_cast<size_t>(n));
}

// ---- queries

int CNuveloASprite::GetModuleWidth(int module) const { return ValidModule(module) ? m_moduleWidth[module] : 0; }

int CNuveloASprite::GetModuleHeight(int module) const {
    return ValidModule(module) ? m_moduleHeight[module] & 0xFF : 0;
}

int CNuveloASprite::GetFrameWidth(int frame) const {
    // One-byte rectangles were read as signed, so a width of 200 is held as -56; the mask brings
    // back 200.
    return ValidFrame(frame) && m_frameRects != nullptr ? m_frameRects[frame * 4 + 2] & 0xFF : 0;
}

int CNuveloASprite::GetFrameHeight(int frame) const {
    return ValidFrame(frame) && m_frameRects != nullptr ? m_frameRects[frame * 4 + 3] & 0xFF : 0;
}

int CNuveloASprite::Collision(int frame, int which) const {
    // which picks one of the four values of the frame and is not checked, so it must be 0 to 3.
    return ValidFrame(frame) && m_frameCollisions != nullptr ? m_frameCollisions[frame * 4 + which] : 0;
}

int CNuveloASprite::GetFModules(int frame) const { return ValidFrame(frame) ? m_frameFModuleCount[frame] : 0; }

bool CNuveloASprite::FModuleOf(int frame, int k, FModule& out) const {
    // k is tested against this frame's own count, so it cannot reach into the next frame's
    // modules; Load has already proved that the run lies inside the table.
    if (!ValidFrame(frame) || m_fmoduleSize != 6 || k < 0 || k >= m_frameFModuleCount[frame]) return false;
    uint8_t const* r = m_fmodules + (m_frameFirstFModule[frame] + k) * 6;
    // The last byte shares its bits: the top two extend the module number and the low four are
    // flags. With r[0] = 5 and r[5] = 0x41 the module is 5 + 256 = 261 and the flags are 1.
    out.module = r[0] + 256 * (r[5] >> 6);
    out.x = static_cast<int16_t>(r[1] | (r[2] << 8));
    out.y = static_cast<int16_t>(r[3] | (r[4] << 8));
    out.flags = r[5] & 0x0F;
    return true;
}

int CNuveloASprite::GetFrameModuleX(int frame, int k) const {
    FModule r{};
    return FModuleOf(frame, k, r) ? r.x : 0;
}

int CNuveloASprite::GetFrameModuleY(int frame, int k) const {
    FModule r{};
    return FModuleOf(frame, k, r) ? r.y : 0;
}

int CNuveloASprite::GetFrameModuleWidth(int frame, int k) const {
    FModule r{};
    return FModuleOf(frame, k, r) ? GetModuleWidth(r.module) : 0;
}

int CNuveloASprite::GetFrameModuleHeight(int frame, int k) const {
    FModule r{};
    return FModuleOf(frame, k, r) ? GetModuleHeight(r.module) : 0;
}

int CNuveloASprite::GetAFrames(int animation) const {
    return animation >= 0 && animation < m_animationCount ? m_animAFrameCount[animation] : 0;
}

bool CNuveloASprite::AFrameOf(int animation, int k, AFrame& out) const {
    // GetAFrames gives 0 for an unknown animation, so this one test covers both a bad animation
    // and a bad step.
    if (k < 0 || k >= GetAFrames(animation)) return false;
    int16_t const* r = m_aframes + (m_animFirstAFrame[animation] + k) * 5;
    out = AFrame{r[0], r[1], r[2], r[3], r[4] & 0x0F};
    return true;
}

int CNuveloASprite::GetAnimFrame(int animation, int k) const {
    AFrame r{};
    return AFrameOf(animation, k, r) ? r.frame : 0;
}

int CNuveloASprite::GetAFrameTime(int animation, int k) const {
    AFrame r{};
    return AFrameOf(animation, k, r) ? r.time : 0;
}

// Fills left, top, right and bottom. x and y are already in 256ths, so only the size is scaled: a
// width of 10 adds 2560.
void CNuveloASprite::GetModuleRect(int* rect, int module, int x, int y) const {
    rect[0] = x;
    rect[1] = y;
    rect[2] = x + GetModuleWidth(module) * 256;
    // The height comes from the table and not from GetModuleHeight, which keeps only the low eight
    // bits and would turn 300 into 44.
    rect[3] = y + (ValidModule(module) ? m_moduleHeight[module] : 0) * 256;
}

void CNuveloASprite::GetFModuleRect(int* rect, int frame, int k, int, int, int, int, int) const {
    FModule r{};
    // A module that does not exist gives a rectangle of four zeros. Otherwise the result is
    // relative to the frame's origin and unflipped, as the unnamed arguments have no effect.
    if (!FModuleOf(frame, k, r)) r = FModule{0, 0, 0, 0};
    rect[0] = r.x * 256;
    rect[1] = r.y * 256;
    rect[2] = rect[0] + GetFrameModuleWidth(frame, k) * 256;
    rect[3] = rect[1] + GetFrameModuleHeight(frame, k) * 256;
}

void CNuveloASprite::GetFrameRect(int* rect, int frame, int x, int y, int flags, int offsetX, int offsetY) const {
    int rx = 0, ry = 0, rw = GetFrameWidth(frame), rh = GetFrameHeight(frame);
    if (ValidFrame(frame) && m_frameRects != nullptr) {
        rx = m_frameRects[frame * 4];
        ry = m_frameRects[frame * 4 + 1];
    }
    // A flip mirrors the rectangle about the origin. With rx = -5, rw = 20 and no offset, the
    // plain frame spans -5 to 15 around x; flipped, dx is 15 and it spans -15 to 5.
    int dx = (flags & 1) ? offsetX + rx + rw : offsetX - rx;
    int dy = (flags & 2) ? offsetY + ry + rh : offsetY - ry;
    rect[0] = x - dx * 256;
    rect[1] = y - dy * 256;
    rect[2] = rect[0] + rw * 256;
    rect[3] = rect[1] + rh * 256;
}

void CNuveloASprite::GetAFrameRect(int* rect, int animation, int k, int x, int y, int flags, int offsetX,
                                   int offsetY) const {
    AFrame r{};
    if (!AFrameOf(animation, k, r)) r = AFrame{0, 0, 0, 0, 0};
    // The step's own offset counts only when the caller sets this bit. GetFrameRect subtracts
    // offsets, so an unflipped step with x = 3 goes in as -3 and moves the rectangle right by 3.
    if (flags & 0x20) {
        offsetX += (flags & 1) ? r.x : -r.x;
        offsetY += (flags & 2) ? r.y : -r.y;
    }
    // Combining by exclusive or lets two flips cancel: a step flipped horizontally, painted with
    // flag 1, comes out unflipped.
    GetFrameRect(rect, r.frame, x, y, r.flags ^ flags, offsetX, offsetY);
}

// ---- painting

void CNuveloASprite::PaintModule(nuvelo::CNuveloGraphics* g, int module, int x, int y, int flags) {
    if (g == nullptr || !ValidModule(module)) return;
    // Without both tables the rectangle in the picture is unknown, so nothing is painted.
    if (!(m_flags & kModuleSizes) || !(m_flags & kModulePositions)) return;
    int w = m_moduleWidth[module], h = m_moduleHeight[module];
    if (w < 1 || h < 1) return;
    // The mask keeps the index inside the eight-entry table; flags 4, for example, selects
    // transform 5.
    g->DrawRegion(m_image, m_moduleX[module], m_moduleY[module], w, h, kFlagsToTransform[flags & 7], x, y,
                  static_cast<unsigned>(m_palette));
}

void CNuveloASprite::PaintFModule(nuvelo::CNuveloGraphics* g, int frame, int k, int x, int y, int flags, int, int) {
    FModule r{};
    if (!FModuleOf(frame, k, r)) return;
    int px = (flags & 1) ? x - r.x : x + r.x;
    int py = (flags & 2) ? y - r.y : y + r.y;
    // A mirrored module grows to the other side of its position, so its size is taken off as well.
    // With x = 100, r.x = 4 and width 10 it covers 104 to 114 unflipped and 86 to 96 flipped.
    if (flags & 1) px -= m_moduleWidth[r.module];
    if (flags & 2) py -= m_moduleHeight[r.module];
    PaintModule(g, r.module, px, py, r.flags ^ flags);
}

void CNuveloASprite::PaintFrame(nuvelo::CNuveloGraphics* g, int frame, int x, int y, int flags, int, int) {
    nuvelo::DrawRun run(g);   // a frame's modules share the sprite's picture
    for (int k = 0; k < GetFModules(frame); ++k) PaintFModule(g, frame, k, x, y, flags);
}

void CNuveloASprite::PaintAFrame(nuvelo::CNuveloGraphics* g, int animation, int k, int x, int y, int flags,
                                 int offsetX, int offsetY) {
    AFrame r{};
    if (!AFrameOf(animation, k, r)) return;
    // The step's offset follows the caller's flip, not the step's own: r.x = 3 moves the frame
    // right by 3, or left by 3 when flag 1 is set. Unlike in GetAFrameRect, it is applied without
    // needing flag 0x20.
    int dx = (flags & 1) ? offsetX + r.x : offsetX - r.x;
    int dy = (flags & 2) ? offsetY + r.y : offsetY - r.y;
    PaintFrame(g, r.frame, x - dx, y - dy, r.flags ^ flags, dx, dy);
}

void CNuveloASprite::SetCurrentAnimation(int slot, int animation, bool loop) {
    if (!SlotValid(slot)) return;
    // Starts from the first step even when the same animation is already running, so calling this
    // on every paint would hold it there. The animation number is checked only when it is used.
    m_slots[slot] = Slot{animation, 0, 0, loop};
}

int CNuveloASprite::GetCurrentAnimation(int slot) const { return SlotValid(slot) ? m_slots[slot].animation : 0; }

int CNuveloASprite::GetCurrentAnimationFrame(int slot) const {
    // Gives the sprite's frame number for the current step, while the slot's own frame field
    // counts steps within the animation.
    return SlotValid(slot) ? GetAnimFrame(m_slots[slot].animation, m_slots[slot].frame) : 0;
}

bool CNuveloASprite::IsAnimationDone(int slot) const {
    if (!SlotValid(slot)) return false;
    Slot const& s = m_slots[slot];
    // A looping animation is never done. One without steps is not either, since its last step
    // would be -1 and the slot's frame starts at 0.
    if (s.loop || s.frame != GetAFrames(s.animation) - 1) return false;
    return s.ticks >= GetAFrameTime(s.animation, s.frame);
}

int CNuveloASprite::PaintAndUpdateCurrentAnimation(nuvelo::CNuveloGraphics* g, int slot, int x, int y, int flags,
                                                   int offsetX, int offsetY) {
    if (!SlotValid(slot)) return 0;
    Slot& s = m_slots[slot];
    // Painting comes before counting, so the first call shows the first step. A step with time 3
    // is painted by three calls; one with time 0 is still painted once.
    PaintAFrame(g, s.animation, s.frame, x, y, flags, offsetX, offsetY);
    ++s.ticks;
    if (s.ticks >= GetAFrameTime(s.animation, s.frame)) {
        ++s.frame;
        if (s.frame < GetAFrames(s.animation)) {
            s.ticks = 0;
        } else if (s.loop) {
            s.frame = 0;
            s.ticks = 0;
        } else {
            // Stays on the last step and leaves ticks alone, which is what keeps IsAnimationDone
            // true on later calls.
            s.frame = GetAFrames(s.animation) > 0 ? GetAFrames(s.animation) - 1 : 0;
        }
    }
    return s.frame;
}

int* CNuveloASprite::GenPalette(int kind, int* source, int count) {
    // A negative kind hands back the caller's own array, while the other non-null results are new
    // arrays the caller must free with delete[]. Compare the result with source before freeing it.
    if (kind < 0) return source;
    if (kind == 0 || count <= 0) return nullptr;
    int* out = new int[count]();
    if (kind == 4 && source != nullptr) {
        for (int i = 0; i < count; ++i) {
            uint32_t c = static_cast<uint32_t>(source[i]);
            // The average of the three colour bytes, rounded down, with the top byte kept:
            // 0xFF306090 gives (48 + 96 + 144) / 3 = 96, so the entry becomes 0xFF606060.
            uint32_t grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
            out[i] = static_cast<int>((c & 0xFF000000u) | (grey << 16) | (grey << 8) | grey);
        }
    }
    return out;
}
