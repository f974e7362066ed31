/*
 * Builds the promotion catalogue's binary files in memory, low byte first. CatalogueStringsBar
 * turns each language into two consecutive entries, the texts and their offsets, and
 * ResourceLibrary packs all entries behind one offset table through ResourceLibraryRaw. The two
 * entry writers must measure text the same way, since the offsets are computed again from the
 * UTF-16 lengths instead of being taken from the written bytes.
 */
#include "tools/datakit/CatalogueWriters.h"

#include "promo/io/VitraResLibFormat.h"
#include "tools/datakit/ArchiveWriter.h"

namespace datakit {

namespace {
void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutUtf16(Bytes& out, std::string const& utf8) {
    for (char16_t unit : Utf16(utf8)) {
        PutU16(out, unit);
    }
}
}

Bytes ResourceLibrary(std::vector<Bytes> const& entries) {
    std::vector<uint32_t> offsets;
    Bytes data;
    offsets.push_back(0);
    for (Bytes const& entry : entries) {
        data.insert(data.end(), entry.begin(), entry.end());
        // Offsets count from the start of the data, not of the file: entries of 3 and 5 bytes give
        // 0, 3, 8 and a count field of 3.
        offsets.push_back(static_cast<uint32_t>(data.size()));
    }
    return ResourceLibraryRaw(static_cast<int16_t>(offsets.size()), offsets, data);
}

Bytes ResourceLibraryRaw(int16_t countField, std::vector<uint32_t> const& offsets, Bytes const& data) {
    Bytes out;
    PutU16(out, static_cast<uint16_t>(countField));
    for (uint32_t offset : offsets) {
        PutU32(out, offset);
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes CatalogueTextsEntry(std::vector<std::string> const& texts) {
    Bytes out;
    for (std::string const& text : texts) {
        PutUtf16(out, text);
        PutU16(out, 0);
    }
    return out;
}

Bytes CatalogueOffsetsEntry(std::vector<std::string> const& texts) {
    Bytes out;
    // The empty case is tested first because size() - 1 is unsigned and would wrap.
    uint32_t const m = texts.empty() ? 0 : static_cast<uint32_t>(texts.size() - 1);
    PutU16(out, m);
    uint32_t offset = 0;
    for (std::size_t k = 0; k + 1 < texts.size(); ++k) {
        // Two bytes per unit plus the closing 0 unit: "Hi" takes 6 bytes, so text 1 starts at 6.
        offset += static_cast<uint32_t>(2 * (Utf16(texts[k]).size() + 1));
        PutU16(out, offset);  // the offsets wrap past 65,535 as the reader expects
    }
    return out;
}

Bytes CatalogueStringsBar(std::vector<CatalogueLanguageTexts> const& languages) {
    std::vector<Bytes> entries;
    for (CatalogueLanguageTexts const& language : languages) {
        entries.push_back(CatalogueTextsEntry(language.texts));
        entries.push_back(CatalogueOffsetsEntry(language.texts));
    }
    return ResourceLibrary(entries);
}

Bytes Utf16TextFile(std::string const& utf8) {
    Bytes out = {0xFF, 0xFE};
    PutUtf16(out, utf8);
    return out;
}

}
