/*
 * Draws plain two-colour pictures for the boot screens and packs them into sprite archives.
 * BootSpritesArchive starts from nothing, while WithBootPictures unpacks an existing archive and
 * keeps its other entries; both place the pictures through PutBootPictures. An archive that cannot
 * be read unpacks to no entries, so WithBootPictures then gives the same result as
 * BootSpritesArchive.
 */
#include "tools/datakit/BootWriters.h"

#include <vector>

#include "engine/LibFormat.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/GfxWriters.h"

namespace datakit {

Bytes PictureSprite(int width, int height, uint32_t colour, uint32_t accent) {
    SpriteDef d;
    d.modules = {{0, 0, width, height}};
    d.fmodules = {{0, 0, 0, 0}};
    d.frames = {{1, 0}};
    d.pixelFormat = 3;  // 565: opaque pictures
    d.tcWidth = width;
    d.tcHeight = height;
    d.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    // A 480 wide picture gets a border of 8 pixels; one of 16 would round down to 0 and gets 1.
    int border = width / 60 > 0 ? width / 60 : 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool frame = x < border || y < border || x >= width - border || y >= height - border;
            // At 480 x 320 the band covers rows 128 to 159 and columns 60 to 419.
            bool band = y >= height * 2 / 5 && y < height / 2 && x >= width / 8 && x < width * 7 / 8;
            if (frame || band) d.argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = accent;
        }
    }
    return SpriteResource(d);
}

namespace {
void PutBootPictures(std::vector<Bytes>& entries, int width, int height) {
    // Makes index 14 valid; a longer archive keeps its further entries.
    if (entries.size() < 15) entries.resize(15);
    Bytes small = PictureSprite(16, 16, 0xFFC0C0C0u, 0xFF404040u);
    for (int entry : {0, 4, 5, 10}) {
        // Only gaps are filled here, whereas entries 11 to 14 below are replaced whatever they
        // held.
        if (entries[static_cast<size_t>(entry)].empty()) entries[static_cast<size_t>(entry)] = small;
    }
    entries[11] = PictureSprite(width, height, kSplash1Colour, 0xFFF0D0A0u);
    entries[12] = PictureSprite(width, height, kSplash2Colour, 0xFFF0D0A0u);
    entries[13] = PictureSprite(width, height, kTitleJpColour, 0xFFF0F0F0u);
    entries[14] = PictureSprite(width, height, kTitleColour, 0xFFF0F0F0u);
}
}

Bytes BootSpritesArchive(int width, int height) {
    std::vector<Bytes> entries;
    PutBootPictures(entries, width, height);
    return Archive(entries);
}

Bytes WithBootPictures(Bytes const& archive, int width, int height) {
    std::vector<Bytes> entries = ArchiveEntries(archive);
    PutBootPictures(entries, width, height);
    return Archive(entries);
}

std::vector<Bytes> ArchiveEntries(Bytes const& file) {
    std::vector<Bytes> entries;
    if (file.size() < static_cast<size_t>(LibFormat::kHeaderSize)) return entries;
    // The count is stored low byte first and includes the closing offset, so a count of 16
    // describes 15 entries.
    int count = file[0] | file[1] << 8;
    int64_t start = LibFormat::DataStart(count);
    if (count < 1 || start > static_cast<int64_t>(file.size())) return entries;
    auto offset = [&](int i) {
        size_t at = LibFormat::kHeaderSize + static_cast<size_t>(i) * LibFormat::kOffsetSize;
        return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
               static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
    };
    for (int i = 0; i + 1 < count; ++i) {
        // Summed in 64 bits, so a large stored offset cannot wrap around and pass the range check.
        uint64_t from = static_cast<uint64_t>(start) + offset(i), to = static_cast<uint64_t>(start) + offset(i + 1);
        // One bad range rejects the whole archive, so callers never get a partial list with
        // entries missing at the end.
        if (from > to || to > file.size()) return std::vector<Bytes>();
        entries.emplace_back(file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(to));
    }
    return entries;
}

}
