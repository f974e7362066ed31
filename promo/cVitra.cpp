#include "promo/cVitra.h"

#include <cstring>

#include "promo/util/VitraNew.h"

cVitra* cVitra::s_vitraInstance = nullptr;

namespace {
char* CopyText(char const* text) {
    if (text == nullptr) {
        text = "";
    }
    std::size_t const n = strlen(text);
    char* copy = new (VITRA_TAG) char[n + 1];
    memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}
}

cVitra::cVitra(char const* dataFolder, char const* saveFolder, int language)
    : m_dataFolder(CopyText(dataFolder)), m_saveFolder(CopyText(saveFolder)), m_language(language) {
    s_vitraInstance = this;
}

cVitra::~cVitra() {
    if (s_vitraInstance == this) {
        s_vitraInstance = nullptr;
    }
    delete[] m_dataFolder;
    delete[] m_saveFolder;
}
