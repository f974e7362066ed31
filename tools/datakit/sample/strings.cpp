// The seven string packs: placeholder texts of our own, one per text id, marked with the
// language and the id so a screen shows which text it draws.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/SampleData.h"

namespace {
// Text ids 0 .. kTextCount - 1 cover every id the game draws.
const int kTextCount = 2000;
}

SAMPLE_DATA(strings) {
    struct Language {
        char const* archive;
        char const* tag;
    };
    Language const languages[] = {{"TEXT_EN", "EN"}, {"TEXT_DE", "DE"}, {"TEXT_FR", "FR"}, {"TEXT_IT", "IT"},
                                  {"TEXT_SP", "ES"}, {"TEXT_JP", "JA"}, {"TEXT_CH", "ZH"}};
    bool ok = true;
    for (Language const& language : languages) {
        std::vector<std::u16string> texts;
        texts.reserve(kTextCount);
        for (int id = 0; id < kTextCount; ++id) {
            char text[32];
            snprintf(text, sizeof(text), "%s text %d", language.tag, id);
            texts.push_back(datakit::Utf16(text));
        }
        datakit::Bytes archive = datakit::Archive({datakit::StringPack(texts)});
        ok = datakit::WriteFile(dir + language.archive + ".bin", archive) && ok;
    }
    return ok;
}
