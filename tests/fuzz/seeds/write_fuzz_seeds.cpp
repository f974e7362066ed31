// write-fuzz-seeds TARGET DIR: writes the seed inputs of one fuzz target into DIR.
// write-fuzz-seeds --dict TARGET FILE: writes its dictionary to FILE (empty when it has none).
// write-fuzz-seeds --all DIR: every target's seeds into DIR/TARGET/ (emptied first) and its
// dictionary into DIR/TARGET.dict, in one start: the writers share what they build (the sample
// level set) and the sanitizer build's start-up is paid once, not twice a target.
// Exits non-zero when a file could not be written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "tests/fuzz/seeds/SeedRegistry.h"

namespace {
struct Entry {
    char const* target;
    FuzzSeedWriter writer;
};
Entry s_entries[128];
int s_count = 0;

struct DictEntry {
    char const* target;
    FuzzDictWriter writer;
};
DictEntry s_dicts[128];
int s_dictCount = 0;
int s_failures = 0;

// One dictionary line: the token quoted, with quotes, backslashes and bytes outside
// printable ASCII escaped.
std::string DictLine(std::string const& token) {
    std::string line = "\"";
    for (unsigned char c : token) {
        if (c == '"' || c == '\\' || c < 0x20 || c > 0x7E) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            line += hex;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line + "\"\n";
}

int WriteDict(char const* target, char const* path);

int WriteAll(std::string const& root) {
    namespace fs = std::filesystem;
    std::set<std::string> targets;
    for (int i = 0; i < s_count; ++i) targets.insert(s_entries[i].target);
    for (int i = 0; i < s_dictCount; ++i) targets.insert(s_dicts[i].target);
    int status = 0;
    for (std::string const& target : targets) {
        std::string const dir = root + "/" + target;
        std::error_code error;
        fs::remove_all(dir, error);
        if (!fs::create_directories(dir, error)) {
            fprintf(stderr, "write-fuzz-seeds: cannot make %s: %s\n", dir.c_str(), error.message().c_str());
            status = 1;
            continue;
        }
        for (int i = 0; i < s_count; ++i) {
            if (target == s_entries[i].target) s_entries[i].writer(dir);
        }
        if (WriteDict(target.c_str(), (dir + ".dict").c_str()) != 0) status = 1;
    }
    return s_failures > 0 ? 1 : status;
}

int WriteDict(char const* target, char const* path) {
    std::string text;
    std::set<std::string> written;
    for (int i = 0; i < s_dictCount; ++i) {
        if (strcmp(s_dicts[i].target, target) != 0) continue;
        for (std::string const& token : s_dicts[i].writer()) {
            if (!token.empty() && written.insert(token).second) text += DictLine(token);
        }
    }
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        fprintf(stderr, "write-fuzz-seeds: cannot write %s\n", path);
        if (f != nullptr) std::fclose(f);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
}  // namespace

int RegisterFuzzSeeds(char const* target, FuzzSeedWriter writer) {
    if (s_count < 128) {
        s_entries[s_count++] = {target, writer};
    }
    return s_count;
}

int RegisterFuzzDict(char const* target, FuzzDictWriter writer) {
    if (s_dictCount < 128) {
        s_dicts[s_dictCount++] = {target, writer};
    }
    return s_dictCount;
}

std::string LittleEndian(long long value, int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>((static_cast<unsigned long long>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

void WriteSeed(std::string const& dir, char const* name, datakit::Bytes const& bytes) {
    if (!datakit::WriteFile(dir + "/" + name, bytes)) {
        fprintf(stderr, "write-fuzz-seeds: cannot write %s/%s\n", dir.c_str(), name);
        ++s_failures;
    }
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--dict") == 0) return WriteDict(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "--all") == 0) return WriteAll(argv[2]);
    if (argc != 3) {
        fprintf(stderr, "usage: write-fuzz-seeds TARGET DIR | --dict TARGET FILE | --all DIR\n");
        return 2;
    }
    for (int i = 0; i < s_count; ++i) {
        if (strcmp(s_entries[i].target, argv[1]) == 0) {
            s_entries[i].writer(argv[2]);
            return s_failures > 0 ? 1 : 0;
        }
    }
    // A target without registered seeds starts from an empty corpus.
    return 0;
}
