// The social overlay's font and picture packs: "nvl_font.pak" (font1 .. font14 on the one
// texture "font.gtx", and the glyphs of other scripts "wide1" .. with "wide.codes") and
// "nvl_res.pak" (the sprites "menu" and "flag" with their textures). The other scripts' glyphs
// come from DejaVu Sans (Latin, Greek, Cyrillic) and the WenQuanYi font's 12-pixel bitmaps (kana,
// ideographs, Hangul; GPL with its font embedding exception), which scripts/deps installs;
// without them the packs are not made.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/SampleData.h"

namespace {

const char kRegularFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kBoldFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char kAlphabetFontPackage[] = "fonts-dejavu-core";
const char kIdeographFontFile[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char kIdeographFontPackage[] = "fonts-wqy-zenhei";

// False, with the file and its package named, when a font the packs are drawn from is missing.
bool FontsPresent() {
    std::pair<char const*, char const*> const needed[] = {{kRegularFontFile, kAlphabetFontPackage},
                                                          {kBoldFontFile, kAlphabetFontPackage},
                                                          {kIdeographFontFile, kIdeographFontPackage}};
    for (auto const& need : needed) {
        if (access(need.first, R_OK) != 0) {
            fprintf(stderr, "make-sample-data: the overlay's fonts need %s (Debian package %s; scripts/deps installs it)\n",
                    need.first, need.second);
            return false;
        }
    }
    return true;
}

}  // namespace

SAMPLE_DATA(nvl_packs) {
    std::vector<datakit::Bytes> fonts;
    datakit::Bytes fontTexture;
    std::string error;
    std::vector<datakit::NvlFontStyle> styles(std::begin(datakit::kNvlSampleFonts), std::end(datakit::kNvlSampleFonts));
    if (!FontsPresent()) return false;
    if (!datakit::NvlFonts(styles, kRegularFontFile, kBoldFontFile, false, fonts, fontTexture, error)) {
        fprintf(stderr, "make-sample-data: %s\n", error.c_str());
        return false;
    }
    std::vector<std::pair<std::string, datakit::Bytes>> fontPack;
    for (size_t i = 0; i < fonts.size(); ++i) fontPack.push_back({"font" + std::to_string(i + 1) + ".bsprite", fonts[i]});
    fontPack.push_back({"font.gtx", fontTexture});
    datakit::NvlWideSet wide;
    if (!datakit::NvlWideGlyphs(kRegularFontFile, kIdeographFontFile, 12, 14, datakit::NvlWideCoverage(), wide,
                                error)) {
        fprintf(stderr, "make-sample-data: the overlay's glyphs of other scripts: %s\n", error.c_str());
        return false;
    }
    for (size_t i = 0; i < wide.sprites.size(); ++i) {
        std::string const name = "wide" + std::to_string(i + 1);
        fontPack.push_back({name + ".bsprite", wide.sprites[i]});
        fontPack.push_back({name + ".gtx", wide.textures[i]});
    }
    fontPack.push_back({"wide.codes", wide.codes});

    datakit::NvlArt menu = datakit::NvlMenuArt();
    datakit::NvlArt flag = datakit::NvlFlagArt();
    std::vector<std::pair<std::string, datakit::Bytes>> resPack = {
        {"menu.bsprite", menu.sprite}, {"menu.gtx", menu.gtx}, {"flag.bsprite", flag.sprite}, {"flag.gtx", flag.gtx}};
    return datakit::WriteFile(dir + "nvl_font.pak", datakit::NvlPack(fontPack, 1)) &&
           datakit::WriteFile(dir + "nvl_res.pak", datakit::NvlPack(resPack, 1)) &&
           datakit::WriteFile(dir + "ad.png", datakit::NvlAdvertisementPicture());
}
