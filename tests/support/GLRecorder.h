#pragma once
#include <string>
#include <vector>

// Records the engine's GL calls (through g_gl) as text lines such as "Enable 0xb71" while
// passing each call on to the real GL. Install() swaps the dispatch entries; the
// destructor puts the real ones back.
class GLRecorder {
public:
    GLRecorder();
    ~GLRecorder();

    void Clear();
    std::vector<std::string> const& Calls() const;
    // Number of recorded calls whose text starts with prefix.
    int Count(std::string const& prefix) const;
    bool Has(std::string const& line) const;
    std::string Dump() const;
};
