#pragma once
#include <map>
#include <string>

namespace datakit {

// A table of texts for one language, as the sample data keeps them: UTF-8 lines
// "id<TAB>text"; empty lines and lines starting with '#' are skipped; the two characters
// "\n" in a text stand for a line break. Ids are 0 .. 65535 and appear once.
// False with a message naming the file and line when the file cannot be read or a line
// breaks these rules; out then holds nothing.
bool ReadTextTable(std::string const& path, std::map<int, std::string>& out, std::string& error);

// Where make-sample-data and the tests find the language tables: <dir>/<tag>.txt, tag one of
// en de fr it es ja zh (the order of the game's language indexes).
extern char const* const kTextTableTags[7];

}
