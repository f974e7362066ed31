/*
 * Reads bytes from a stdio file that the source opens, measures once and closes. The size is taken
 * at opening, so later growth of the file is not seen by Length().
 */
#include "promo/io/VitraIFileReadI.h"

#include "promo/util/VitraNew.h"

char GLOBAL_FILE_PATH[256];

namespace {
// Ends at the start of the file rather than the earlier position, which suits a file just opened;
// failure counts as size 0.
int64_t FileSize(FILE* file) {
    if (fseek(file, 0, SEEK_END) != 0) return 0;
    long const size = ftell(file);
    rewind(file);
    return size > 0 ? size : 0;
}
}

VitraIFileReadI* VitraIFileReadI::Open(void* name, int, int) {
    char path[1024];
    int const n = snprintf(path, sizeof path, "%s%s", GLOBAL_FILE_PATH,
                           name != nullptr ? static_cast<char const*>(name) : "");
    // snprintf returns the length it needed, so a value of 1024 or more means a truncated path,
    // which is refused rather than opened.
    FILE* file = n > 0 && static_cast<std::size_t>(n) < sizeof path ? fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        printf("file open err\n");
        return nullptr;
    }
    VitraIFileReadI* source = new (VITRA_TAG) VitraIFileReadI();
    source->m_file = file;
    source->m_size = FileSize(file);
    return source;
}

int VitraIFileReadI::GetSize(void* name, int, int) {
    if (name == nullptr) return 0;
    FILE* file = fopen(static_cast<char const*>(name), "rb");
    if (file == nullptr) return 0;
    int64_t const size = FileSize(file);
    fclose(file);
    return size > INT32_MAX ? INT32_MAX : static_cast<int>(size);
}

VitraIFileReadI::~VitraIFileReadI() { VitraIFileReadI::Close(); }

int VitraIFileReadI::Read(void* dst, unsigned int n) {
    if (m_file == nullptr || dst == nullptr || n == 0) return 0;
    return static_cast<int>(fread(dst, 1, n, m_file));
}

int VitraIFileReadI::Skip(int n) {
    if (m_file != nullptr && n >= 1) {
        fseek(m_file, n, SEEK_CUR);
    }
    return 0;
}

void VitraIFileReadI::Close() {
    if (m_file != nullptr) {
        fclose(m_file);
        // Cleared so that the destructor, which calls Close() again, does not close the file
        // twice.
        m_file = nullptr;
    }
    VitraIResourceReadI::Close();
}
