#pragma once
#include <string>
#include <vector>

#include "tools/datakit/formats/CatalogueWriters.h"

// The sample promotion catalogue: six games of our own with covers, icons, screenshots and
// texts in the catalogue's six languages (EN, JP, DE, FR, IT, SP), two of them with demos,
// the HUD sprite, the eight fonts, the Japanese character map and the text pack.
namespace datakit {

struct SampleCatalogueGame {
    char const* code;
    char const* demoCode;  // "XXXX": no demo
    char const* name[6];
    char const* shortName[6];
    char const* description[6];
    char const* demoTitle[6];
    char const* demoDescription[6];
};
// The first kSampleCataloguePackGames are in the pack "textures"; the last one only on the
// catalogue server, named by its configuration.
std::vector<SampleCatalogueGame> const& SampleCatalogueGames();
int const kSampleCataloguePackGames = 6;
// The catalogue's language codes in language-index order.
extern char const* const kSampleCatalogueLanguages[6];
// The texts of "strings.bar": id -> six languages.
struct SampleCatalogueText {
    int id;
    char const* text[6];
};
std::vector<SampleCatalogueText> const& SampleCatalogueTexts();
int const kSampleCatalogueLastText = 50;

// The record of a game in one language (pictures keyed by the game's code).
CatalogueGameRecord SampleCatalogueRecord(SampleCatalogueGame const& game, int language);
// The Japanese map: the space and ASCII, then every character the Japanese texts use.
std::u16string SampleCatalogueJapaneseMap();

// The HUD sprite "vitra_hud" and its picture.
BSprite SampleCatalogueHudSprite(Bytes& png);

// The configuration: the six packed games (the default "VitraConfig", no ratings), or all
// seven with ratings and votes (what the catalogue server sends).
std::vector<CatalogueConfigGame> SampleCatalogueConfig(bool served);
// "demodata": the two demos' icons, titles and descriptions in the six languages.
Bytes SampleCatalogueDemoData();

// Writes every file of the folder; false with a message in error.
bool WriteSampleCatalogue(std::string const& folder, std::string& error);
// The catalogue server's content: "config" (the downloaded configuration), the seventh
// game's packages "<code>_<lang>.VTR" and the first game's English package.
bool WriteSampleCatalogueServer(std::string const& folder, std::string& error);

}
