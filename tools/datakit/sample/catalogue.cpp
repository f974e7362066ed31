// The promotion catalogue's folder vitra/: its text pack "strings.bar" in the six
// catalogue languages (EN, JP, DE, FR, IT, SP, the order of its language indexes).
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/CatalogueWriters.h"
#include "tools/datakit/SampleData.h"

namespace {
struct CatalogueText {
    int id;
    char const* text[6];
};

// The texts the catalogue's pages draw, by id.
CatalogueText const kCatalogueTexts[] = {
    {1, {"For you", "\xE3\x81\x8A\xE3\x81\x99\xE3\x81\x99\xE3\x82\x81", "F\xC3\xBCr dich", "Pour vous",
         "Per te", "Para ti"}},
    {2, {"Catalogue", "\xE3\x82\xAB\xE3\x82\xBF\xE3\x83\xAD\xE3\x82\xB0", "Katalog", "Catalogue",
         "Catalogo", "Cat\xC3\xA1logo"}},
    {3, {"What's new", "\xE6\x96\xB0\xE7\x9D\x80", "Neuheiten", "Nouveaut\xC3\xA9s", "Novit\xC3\xA0",
         "Novedades"}},
    {9, {"Best sellers", "\xE3\x83\x99\xE3\x82\xB9\xE3\x83\x88\xE3\x82\xBB\xE3\x83\xA9\xE3\x83\xBC",
         "Bestseller", "Meilleures ventes", "Pi\xC3\xB9 venduti", "M\xC3\xA1s vendidos"}},
    {10, {"Top games", "\xE4\xBA\xBA\xE6\xB0\x97\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", "Top-Spiele",
          "Top jeux", "Giochi top", "Juegos top"}},
    {12, {"Connection error. Please try again later.",
          "\xE6\x8E\xA5\xE7\xB6\x9A\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\xE3\x80\x82\xE5\xBE\x8C\xE3\x81\xA7"
          "\xE3\x82\x82\xE3\x81\x86\xE4\xB8\x80\xE5\xBA\xA6\xE3\x81\x8A\xE8\xA9\xA6\xE3\x81\x97\xE3\x81\x8F"
          "\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84\xE3\x80\x82",
          "Verbindungsfehler. Bitte versuche es sp\xC3\xA4ter erneut.",
          "Erreur de connexion. R\xC3\xA9" "essayez plus tard.", "Errore di connessione. Riprova pi\xC3\xB9 tardi.",
          "Error de conexi\xC3\xB3n. Int\xC3\xA9ntalo m\xC3\xA1s tarde."}},
    {14, {"Buy", "\xE8\xB3\xBC\xE5\x85\xA5", "Kaufen", "Acheter", "Compra", "Comprar"}},
    {16, {"Game info", "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE6\x83\x85\xE5\xA0\xB1", "Spielinfo",
          "Infos du jeu", "Info gioco", "Info del juego"}},
    {19, {"Network", "\xE3\x83\x8D\xE3\x83\x83\xE3\x83\x88\xE3\x83\xAF\xE3\x83\xBC\xE3\x82\xAF", "Netzwerk",
          "R\xC3\xA9seau", "Rete", "Red"}},
    {47, {"votes", "\xE7\xA5\xA8", "Stimmen", "votes", "voti", "votos"}},
    {48, {"vote", "\xE7\xA5\xA8", "Stimme", "vote", "voto", "voto"}},
    {49, {"Full games", "\xE8\xA3\xBD\xE5\x93\x81\xE7\x89\x88", "Vollversionen", "Jeux complets",
          "Giochi completi", "Juegos completos"}},
    {50, {"Demos", "\xE4\xBD\x93\xE9\xA8\x93\xE7\x89\x88", "Demos", "D\xC3\xA9mos", "Demo", "Demos"}},
};
int const kLastCatalogueText = 50;
}

SAMPLE_DATA(catalogue) {
    std::string const folder = dir + "vitra";
    mkdir(folder.c_str(), 0755);
    std::vector<datakit::CatalogueLanguageTexts> languages(6);
    for (int language = 0; language < 6; ++language) {
        languages[language].texts.assign(kLastCatalogueText + 1, std::string());
        for (CatalogueText const& text : kCatalogueTexts) {
            languages[language].texts[text.id] = text.text[language];
        }
    }
    if (!datakit::WriteFile(folder + "/strings.bar", datakit::CatalogueStringsBar(languages))) {
        fprintf(stderr, "make-sample-data: cannot write %s/strings.bar\n", folder.c_str());
        return false;
    }
    return true;
}
