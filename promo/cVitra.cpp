#include "promo/cVitra.h"

#include <cstdio>
#include <cstring>

#include "promo/util/VitraNew.h"

cVitra* cVitra::s_vitraInstance = nullptr;
char cVitra::s_vitraDataGame[5] = {0};
char cVitra::s_vitraDataVersion[6] = {0};
signed char cVitra::s_vitraDataLangs = 0;
char cVitra::s_vitraDataLang[3] = {'E', 'N', 0};
char cVitra::s_vitraDataLocale[3] = {'U', 'S', 0};
char cVitra::s_redirectServer[128] = "http://promo.corvane.invalid";
wchar_t* cVitra::_map_JP = nullptr;
int cVitra::_map_size_JP = 0;
cVitra::UrlRequest cVitra::s_lastUrlRequest = {{0}, false, 0, 0};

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
    : m_dataFolder(CopyText(dataFolder)),
      m_saveFolder(CopyText(saveFolder)),
      m_language(language),
      m_currentState(kStateClosed) {
    s_vitraInstance = this;
}

cVitra::~cVitra() {
    if (s_vitraInstance == this) {
        s_vitraInstance = nullptr;
    }
    delete[] _map_JP;
    _map_JP = nullptr;
    _map_size_JP = 0;
    delete[] m_dataFolder;
    delete[] m_saveFolder;
}

void cVitra::openUrl(char const* url, bool buy, int kind) {
    snprintf(s_lastUrlRequest.url, sizeof s_lastUrlRequest.url, "%s", url != nullptr ? url : "");
    s_lastUrlRequest.buy = buy;
    s_lastUrlRequest.kind = kind;
    ++s_lastUrlRequest.count;
}
