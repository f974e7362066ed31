#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The data kit: writers for the formats the program reads. Tests build their fixtures
// with it and make-sample-data writes the sample data set with it.
namespace datakit {

typedef std::vector<uint8_t> Bytes;

// Writes bytes to path; false when the file cannot be written completely.
bool WriteFile(std::string const& path, Bytes const& bytes);

}
