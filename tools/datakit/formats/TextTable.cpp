/*
 * Loads a language table into a map from id to text. The whole file is read in binary, cut at line
 * feeds and checked line by line. The first bad line ends the read, and out is cleared on each
 * failure, so callers never get a partial table.
 */
#include "tools/datakit/formats/TextTable.h"

#include <cstdio>
#include <cstdlib>

namespace datakit {

char const* const kTextTableTags[7] = {"en", "de", "fr", "it", "es", "ja", "zh"};

namespace {
std::string Unescape(std::string const& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Other backslashes are copied as they are, and a backslash cannot itself be escaped: two
        // of them before an 'n' give one backslash and a line break.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}
}

bool ReadTextTable(std::string const& path, std::map<int, std::string>& out, std::string& error) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot open the text table " + path;
        return false;
    }
    std::string all;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) all.append(buffer, n);
    std::fclose(f);

    size_t start = 0;
    int lineNumber = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        // When the last line has no line feed this steps past the size, which ends the loop.
        start = end + 1;
        // Counted before the skip below, so messages give the true line even after comments and
        // blanks.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        size_t tab = line.find('\t');
        char* idEnd = nullptr;
        long id = tab == std::string::npos ? -1 : std::strtol(line.c_str(), &idEnd, 10);
        // The number must end exactly at the tab, which refuses "12x". An empty id needs the tab
        // == 0 test: strtol would convert nothing, return 0 and leave idEnd at the line's start.
        if (tab == std::string::npos || tab == 0 || idEnd != line.c_str() + tab || id < 0 || id > 65535) {
            error = where + "expected a text id, a tab and the text";
            out.clear();
            return false;
        }
        if (!out.emplace(static_cast<int>(id), Unescape(line.substr(tab + 1))).second) {
            error = where + "text id " + std::to_string(id) + " appears twice";
            out.clear();
            return false;
        }
    }
    return true;
}

}
