// The fixed-function shader table and the "fonts" archive of the sample data set.
#include <unistd.h>

#include "tools/datakit/GfxWriters.h"
#include "tools/datakit/SampleData.h"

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
    datakit::FontSet fonts = datakit::MakeFonts(fontFile, 12);
    ok = datakit::WriteFile(dir + "fonts.bin", datakit::FontsArchive(fonts)) && ok;
    return ok;
}
