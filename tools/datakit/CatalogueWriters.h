#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the promotion catalogue's files.
namespace datakit {

// A resource library of the entries in order (one more offset than entries).
Bytes ResourceLibrary(std::vector<Bytes> const& entries);
// A library from a count field and offset table as given (for malformed fixtures).
Bytes ResourceLibraryRaw(int16_t countField, std::vector<uint32_t> const& offsets, Bytes const& data);

// One language of "strings.bar": texts[k] is the text of id k (UTF-8).
struct CatalogueLanguageTexts {
    std::vector<std::string> texts;
};
// The texts entry: every text as UTF-16LE units with a 0 unit after each.
Bytes CatalogueTextsEntry(std::vector<std::string> const& texts);
// The offsets entry: u16 M, then the byte offsets of the texts 1 .. M in the texts entry.
Bytes CatalogueOffsetsEntry(std::vector<std::string> const& texts);
// "strings.bar": entries 2L (texts) and 2L + 1 (offsets) for each language index L.
Bytes CatalogueStringsBar(std::vector<CatalogueLanguageTexts> const& languages);

// A UTF-16LE text file with its FF FE mark.
Bytes Utf16TextFile(std::string const& utf8);

}
