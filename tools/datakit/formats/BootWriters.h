#pragma once
#include <cstdint>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the pictures the boot and the title draw: full-screen true-colour sprites
// (one module, frame 0 paints it at the origin) and the "sprites" pack with the entries
// the boot loads (0, 4, 5, 10 small sprites; 11 and 12 the splashes; 13 the Japanese and
// 14 the other languages' title picture).
namespace datakit {

// The main colour of each boot picture (ARGB, opaque): the splashes' field and the title
// pictures' ground.
const uint32_t kSplash1Colour = 0xFFB02020u;
const uint32_t kSplash2Colour = 0xFF2040B0u;
const uint32_t kTitleColour = 0xFF208040u;
const uint32_t kTitleJpColour = 0xFF806020u;

// A width x height picture of one colour with a frame and a band of the accent colour.
Bytes PictureSprite(int width, int height, uint32_t colour, uint32_t accent);
// The sprite pack with the boot's entries; pictures of width x height (480 x 320 for the
// game, smaller for quick tests).
Bytes BootSpritesArchive(int width, int height);
// The sprite pack of another writer with the boot's pictures (11 to 14) put in and its small
// sprites (0, 4, 5, 10) added where it has none.
Bytes WithBootPictures(Bytes const& archive, int width, int height);
// The entries of an index-addressed archive; none when the file is not one.
std::vector<Bytes> ArchiveEntries(Bytes const& file);

}
