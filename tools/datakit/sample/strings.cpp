// The seven string packs, from the language tables in sample/texts/<tag>.txt. An id that a
// table lacks gets a marker naming the language and the id ("DE text 1676"), so a screen
// shows which text it is missing; the ids the program draws today are in every table.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/SampleData.h"
#include "tools/datakit/formats/TextTable.h"
#include "tools/datakit/formats/FormatTexts.h"

namespace {
// Text ids 0 .. kTextCount - 1 cover every id the game draws.
const int kTextCount = 2000;
}

SAMPLE_DATA(strings) {
    // Archive names and marker tags by language index.
    char const* const archives[7] = {"TEXT_EN", "TEXT_DE", "TEXT_FR", "TEXT_IT", "TEXT_SP", "TEXT_JP", "TEXT_CH"};
    char const* const markers[7] = {"EN", "DE", "FR", "IT", "ES", "JA", "ZH"};
    bool ok = true;
    for (int language = 0; language < 7; ++language) {
        std::map<int, std::string> table;
        std::string error;
        std::string path = std::string(CORVANE_SAMPLE_TEXTS_DIR "/") + datakit::kTextTableTags[language] + ".txt";
        if (!datakit::ReadTextTable(path, table, error)) {
            fprintf(stderr, "make-sample-data: %s\n", error.c_str());
            ok = false;
            continue;
        }
        for (datakit::FormatText const& f : datakit::kFormatTexts) {
            auto text = table.find(f.id);
            if (text != table.end() && !datakit::HasOneConversion(text->second, f.conversion)) {
                fprintf(stderr, "make-sample-data: %s: text %d needs exactly one %%%c\n", path.c_str(), f.id, f.conversion);
                ok = false;
            }
        }
        std::vector<std::u16string> texts;
        texts.reserve(kTextCount);
        for (int id = 0; id < kTextCount; ++id) {
            auto found = table.find(id);
            if (found != table.end()) {
                texts.push_back(datakit::Utf16(found->second));
                continue;
            }
            char text[32];
            snprintf(text, sizeof(text), "%s text %d", markers[language], id);
            texts.push_back(datakit::Utf16(text));
        }
        datakit::Bytes archive = datakit::Archive({datakit::StringPack(texts)});
        ok = datakit::WriteFile(dir + archives[language] + ".bin", archive) && ok;
    }
    return ok;
}
