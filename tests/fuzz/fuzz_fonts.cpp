// The boot's font loading on arbitrary "fonts" archives: the Latin map, the Japanese and
// Chinese tables and the four font sprites, for each kind of language; the fonts it makes
// then measure a text without reading outside their tables, also after language changes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "game/Main.h"
#include "platform/ProgramEntry.h"
#include "tests/fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 400000) return 0;
    std::string dir;
    static bool noGl = (GLDispatchInstallNull(), true);  // no GL context in the fuzz run
    (void)noGl;
    Main* game = FuzzGame("fonts", dir);
    FILE* f = fopen((dir + "fonts.bin").c_str(), "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);

    unsigned short text[] = {'A', 'z', ' ', 0xE9, 0x65E5, 0x4E2D, 0x3002, 0xFFFF, 0};
    for (int language : {0, 2, 5, 6}) {
        game->m_language = language;
        game->LoadFonts(language);
        for (Font* font : game->m_fonts) {
            if (font == nullptr) __builtin_trap();
            if (font->GetLanguage() != language) __builtin_trap();
            font->GetLineWidth(text, 8);
        }
    }
    // Language changes between the Latin, French and both UTF-16 sets over the same archive
    // (each kind of set into each other kind once): a change that cannot read its fonts keeps
    // the language and the fonts it had.
    game->m_language = 0;
    game->LoadFonts(0);
    for (int language : {5, 2, 6, 0}) {
        int before = game->m_language;
        game->ChangeLanguage(language);
        if (game->m_language != language && game->m_language != before) __builtin_trap();
        for (Font* font : game->m_fonts) {
            if (font == nullptr) __builtin_trap();
            if (font->GetLanguage() != game->m_language) __builtin_trap();
            font->GetLineWidth(text, 8);
        }
    }
    game->FreeFonts();
    return 0;
}
