// The fixed-function shader table and the "fonts" archive of the sample data set. Latin
// glyphs come from DejaVu; the Japanese and Chinese sets hold exactly the characters their
// language tables use, rasterised from the WenQuanYi font that scripts/deps installs.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/SampleData.h"
#include "tools/datakit/formats/TextTable.h"

namespace {
const char kCjkFontFile[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char kCjkFontPackage[] = "fonts-wqy-zenhei";
const char kWideAlphabetFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every character of the language table at index language; false with a message.
bool TableCodes(int language, std::vector<uint32_t>& codes) {
    std::map<int, std::string> table;
    std::string error;
    std::string path = std::string(CORVANE_SAMPLE_TEXTS_DIR "/") + datakit::kTextTableTags[language] + ".txt";
    if (!datakit::ReadTextTable(path, table, error)) {
        fprintf(stderr, "make-sample-data: %s\n", error.c_str());
        return false;
    }
    for (auto const& entry : table) {
        for (char16_t unit : datakit::Utf16(entry.second)) codes.push_back(unit);
    }
    return true;
}
}

SAMPLE_DATA(graphics) {
    bool ok = datakit::WriteFile(dir + "shader_data.bin", datakit::ShaderData(datakit::StandardShaders()));
    char const* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    std::string fontFile;
    for (char const* c : candidates) {
        if (access(c, R_OK) == 0) {
            fontFile = c;
            break;
        }
    }
    if (fontFile.empty()) {
        fprintf(stderr, "make-sample-data: the Latin glyphs need %s (Debian package fonts-dejavu-core; scripts/deps "
                "installs it)\n", candidates[1]);
        return false;
    }
    if (access(kCjkFontFile, R_OK) != 0) {
        fprintf(stderr,
                "make-sample-data: the Japanese and Chinese glyphs need %s (Debian package %s; scripts/deps "
                "installs it)\n",
                kCjkFontFile, kCjkFontPackage);
        return false;
    }
    datakit::CjkFontSource cjk;
    cjk.fontFile = kCjkFontFile;
    if (!TableCodes(5, cjk.jpCodes) || !TableCodes(6, cjk.chCodes)) return false;
    datakit::FontSet fonts;
    std::string error;
    if (!datakit::MakeFonts(fontFile, 12, cjk, fonts, error)) {
        fprintf(stderr, "make-sample-data: fonts: %s\n", error.c_str());
        return false;
    }
    // What peers write in other scripts (names, chat): the overlay's characters, from its
    // regular face and the CJK font, on cells as tall as the Japanese font's.
    if (!datakit::GameWideGlyphs(kWideAlphabetFontFile, kCjkFontFile, 12, 14, datakit::NvlWideCoverage(),
                                 fonts.wideGlyphs, error)) {
        fprintf(stderr, "make-sample-data: the fonts' glyphs of other scripts: %s\n", error.c_str());
        return false;
    }
    ok = datakit::WriteFile(dir + "fonts.bin", datakit::FontsArchive(fonts)) && ok;
    return ok;
}
