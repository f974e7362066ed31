/*
 * Builds a made-up game catalogue from tables in the code and writes it to disk, with font files
 * as its outside input. A game's position in the games table also selects its colours, its scene
 * and its row of ranks and prices, so these tables must keep one order. Drawing functions paint
 * scenes and return PNG bytes, which SampleCatalogueRecord joins with one language's texts.
 * WriteSampleCatalogue writes the packed form with HUD sprite and fonts,
 * WriteSampleCatalogueServer the configuration and loose game files for download. Both stop at the
 * first failure, set error and leave earlier files in place.
 */
#include "tools/datakit/content/SampleCatalogue.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/PngWriter.h"
#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

// The position here is the language index used throughout: it picks the column of the text arrays
// and the code in file names. Index 0 carries the pictures and index 1 feeds the Japanese
// character map, so reordering the codes means reordering the text columns and those two uses as
// well.
char const* const kSampleCatalogueLanguages[6] = {"EN", "JP", "DE", "FR", "IT", "SP"};

// The ids have gaps, and WriteSampleCatalogue uses an id directly as an index, so no id may exceed
// kSampleCatalogueLastText. The table is built on the first call and lives until the program ends,
// which lets callers keep references into it.
std::vector<SampleCatalogueText> const& SampleCatalogueTexts() {
    static std::vector<SampleCatalogueText> const texts = {
        {1, {"For you", "おすすめ", "Für dich", "Pour vous", "Per te", "Para ti"}},
        {2, {"Catalogue", "カタログ", "Katalog", "Catalogue", "Catalogo", "Catálogo"}},
        {3, {"What's new", "新着", "Neuheiten", "Nouveautés", "Novità", "Novedades"}},
        {9, {"Best sellers", "ベストセラー", "Bestseller", "Top ventes", "Più venduti", "Más vendidos"}},
        {10, {"Top games", "人気ゲーム", "Top-Spiele", "Top jeux", "Giochi top", "Juegos top"}},
        {12, {"Connection error. Please try again later.", "接続エラー。後でもう一度お試しください。",
              "Verbindungsfehler. Bitte versuche es später erneut.", "Erreur de connexion. Réessayez.",
              "Errore di connessione. Riprova più tardi.", "Error de conexión. Inténtalo más tarde."}},
        {14, {"Buy", "購入", "Kaufen", "Acheter", "Compra", "Comprar"}},
        {16, {"Game info", "ゲーム情報", "Spielinfo", "Infos du jeu", "Info gioco", "Info del juego"}},
        {19, {"Network", "ネットワーク", "Netzwerk", "Réseau", "Rete", "Red"}},
        {47, {"votes", "票", "Stimmen", "votes", "voti", "votos"}},
        {48, {"vote", "票", "Stimme", "vote", "voto", "voto"}},
        {49, {"Full games", "製品版", "Spiele", "Jeux", "Giochi", "Juegos"}},
        {50, {"Demos", "体験版", "Demos", "Démos", "Demo", "Demos"}},
    };
    return texts;
}

// Callers must pass references to these very entries, since IndexOf finds a game by its address. A
// demo code of XXXX marks a game without a demo, and its demo texts are then null. The first
// kSampleCataloguePackGames entries go into the pack and the one after them is the server's
// addition, so a new packed game belongs before that one.
std::vector<SampleCatalogueGame> const& SampleCatalogueGames() {
    static std::vector<SampleCatalogueGame> const games = {
        {"SKRL", "SKRD",
         {"Skyline Rally", "スカイラインラリー", "Skyline Rally", "Skyline Rally", "Skyline Rally", "Skyline Rally"},
         {"Skyline", "スカイライン", "Skyline", "Skyline", "Skyline", "Skyline"},
         {"Race through neon city streets at night. Drift past rivals, unlock twelve cars and take the championship.",
          "夜の街を駆け抜けろ。ライバルをドリフトで抜き去り、十二台の車を手に入れて王者を目指そう。",
          "Rase nachts durch die Straßen der Neonstadt. Drifte an Rivalen vorbei, schalte zwölf Autos frei und hol dir die Meisterschaft.",
          "Foncez de nuit dans les rues d'une ville néon. Dérapez devant vos rivaux, débloquez douze voitures et remportez le championnat.",
          "Corri di notte per le strade della città al neon. Supera i rivali in derapata, sblocca dodici auto e vinci il campionato.",
          "Corre de noche por las calles de una ciudad de neón. Adelanta a tus rivales derrapando, desbloquea doce coches y gana el campeonato."},
         {"Skyline Rally Demo", "スカイラインラリー 体験版", "Skyline Rally Demo", "Skyline Rally Démo",
          "Skyline Rally Demo", "Skyline Rally Demo"},
         {"Try the first three races of the city circuit for free.", "街のサーキットの最初の三レースを無料で遊べます。",
          "Spiele die ersten drei Rennen des Stadtkurses kostenlos.",
          "Essayez gratuitement les trois premières courses du circuit urbain.",
          "Prova gratis le prime tre gare del circuito cittadino.",
          "Prueba gratis las tres primeras carreras del circuito urbano."}},
        {"REEF", "XXXX",
         {"Deep Reef", "ディープリーフ", "Deep Reef", "Deep Reef", "Deep Reef", "Deep Reef"},
         {"Deep Reef", "リーフ", "Deep Reef", "Deep Reef", "Deep Reef", "Deep Reef"},
         {"Dive into a living coral reef. Explore sunken wrecks, photograph rare fish and uncover the secret of the lost lagoon.",
          "生きたサンゴ礁に潜ろう。沈没船を探検し、珍しい魚を撮影して、失われた入り江の秘密を解き明かそう。",
          "Tauche in ein lebendiges Korallenriff. Erkunde versunkene Wracks, fotografiere seltene Fische und lüfte das Geheimnis der verlorenen Lagune.",
          "Plongez dans un récif de corail vivant. Explorez des épaves, photographiez des poissons rares et percez le secret du lagon perdu.",
          "Immergiti in una barriera corallina viva. Esplora relitti sommersi, fotografa pesci rari e svela il segreto della laguna perduta.",
          "Sumérgete en un arrecife de coral vivo. Explora barcos hundidos, fotografía peces raros y descubre el secreto de la laguna perdida."},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"IRBA", "XXXX",
         {"Iron Bastion", "アイアンバスティオン", "Iron Bastion", "Iron Bastion", "Iron Bastion", "Iron Bastion"},
         {"Bastion", "バスティオン", "Bastion", "Bastion", "Bastion", "Bastion"},
         {"Hold the fortress against wave after wave. Build towers, train archers and defend the kingdom across forty battles.",
          "押し寄せる敵から要塞を守り抜け。塔を建て、弓兵を鍛え、四十の戦いで王国を守ろう。",
          "Halte die Festung gegen Welle um Welle. Baue Türme, bilde Bogenschützen aus und verteidige das Königreich in vierzig Schlachten.",
          "Tenez la forteresse face aux vagues d'ennemis. Construisez des tours, entraînez des archers et défendez le royaume en quarante batailles.",
          "Difendi la fortezza da ondate di nemici. Costruisci torri, addestra arcieri e proteggi il regno in quaranta battaglie.",
          "Defiende la fortaleza oleada tras oleada. Construye torres, entrena arqueros y protege el reino en cuarenta batallas."},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"STCO", "STCD",
         {"Star Courier", "スタークーリエ", "Star Courier", "Star Courier", "Star Courier", "Star Courier"},
         {"Courier", "クーリエ", "Courier", "Courier", "Courier", "Courier"},
         {"Deliver cargo across a galaxy at war. Upgrade your ship, dodge asteroid fields and outrun pirate squadrons.",
          "戦争中の銀河に荷物を届けよう。宇宙船を強化し、小惑星帯をかわして海賊の部隊を振り切れ。",
          "Liefere Fracht durch eine Galaxie im Krieg. Rüste dein Schiff auf, weiche Asteroidenfeldern aus und entkomme Piratenstaffeln.",
          "Livrez des cargaisons dans une galaxie en guerre. Améliorez votre vaisseau, évitez les astéroïdes et semez les escadrons pirates.",
          "Consegna carichi in una galassia in guerra. Potenzia la tua nave, schiva gli asteroidi e semina le squadriglie pirata.",
          "Entrega cargamentos en una galaxia en guerra. Mejora tu nave, esquiva asteroides y deja atrás a los escuadrones piratas."},
         {"Star Courier Demo", "スタークーリエ 体験版", "Star Courier Demo", "Star Courier Démo", "Star Courier Demo",
          "Star Courier Demo"},
         {"Fly the first five deliveries of the campaign for free.", "キャンペーンの最初の五つの配達を無料でプレイできます。",
          "Fliege die ersten fünf Lieferungen der Kampagne kostenlos.",
          "Effectuez gratuitement les cinq premières livraisons de la campagne.",
          "Vola gratis le prime cinque consegne della campagna.",
          "Vuela gratis las cinco primeras entregas de la campaña."}},
        {"MYTI", "XXXX",
         {"Mystic Tiles", "ミスティックタイル", "Mystic Tiles", "Mystic Tiles", "Mystic Tiles", "Mystic Tiles"},
         {"Tiles", "タイル", "Tiles", "Tiles", "Tiles", "Tiles"},
         {"Match glowing tiles to break ancient seals. Two hundred puzzles, three temples and a relaxing soundtrack.",
          "光るタイルをそろえて古代の封印を解こう。二百のパズルと三つの神殿、心地よい音楽。",
          "Kombiniere leuchtende Steine und brich uralte Siegel. Zweihundert Rätsel, drei Tempel und entspannende Musik.",
          "Associez des tuiles lumineuses pour briser des sceaux anciens. Deux cents puzzles, trois temples et une musique apaisante.",
          "Abbina tessere luminose per spezzare antichi sigilli. Duecento rompicapi, tre templi e una colonna sonora rilassante.",
          "Une fichas brillantes para romper sellos antiguos. Doscientos rompecabezas, tres templos y una música relajante."},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"PGLF", "XXXX",
         {"Pocket Golf", "ポケットゴルフ", "Pocket Golf", "Pocket Golf", "Pocket Golf", "Pocket Golf"},
         {"Golf", "ゴルフ", "Golf", "Golf", "Golf", "Golf"},
         {"Eighteen holes in your pocket. Read the wind, pick your club and sink the ball on sunny island courses.",
          "ポケットに十八ホール。風を読み、クラブを選んで、南の島のコースでカップインを決めよう。",
          "Achtzehn Löcher für die Hosentasche. Lies den Wind, wähle deinen Schläger und versenke den Ball auf sonnigen Inselplätzen.",
          "Dix-huit trous dans votre poche. Lisez le vent, choisissez votre club et rentrez la balle sur des parcours ensoleillés.",
          "Diciotto buche in tasca. Leggi il vento, scegli il bastone e manda la pallina in buca su campi soleggiati.",
          "Dieciocho hoyos en tu bolsillo. Lee el viento, elige tu palo y mete la bola en campos de islas soleadas."},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        // Served by the catalogue server only: the game a downloaded configuration adds.
        {"FRST", "XXXX",
         {"Frost Peak", "フロストピーク", "Frost Peak", "Frost Peak", "Frost Peak", "Frost Peak"},
         {"Frost", "フロスト", "Frost", "Frost", "Frost", "Frost"},
         {"Carve down the frozen north face. Chain tricks over crevasses, race the avalanche and claim every summit.",
          "凍った北壁を滑り降りろ。クレバスの上でトリックをつなぎ、雪崩と競争して全ての頂上を制覇しよう。",
          "Fahre die gefrorene Nordwand hinab. Verbinde Tricks über Gletscherspalten, rase der Lawine davon und erobere jeden Gipfel.",
          "Dévalez la face nord gelée. Enchaînez les figures au-dessus des crevasses, battez l'avalanche et conquérez chaque sommet.",
          "Scendi lungo la parete nord ghiacciata. Concatena acrobazie sopra i crepacci, batti la valanga e conquista ogni vetta.",
          "Desciende por la cara norte helada. Encadena trucos sobre las grietas, gana a la avalancha y conquista cada cumbre."},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    return games;
}

namespace {
// Each game's look: two background colours, an accent and its motif (the game's index).
struct GameLook {
    // Colours are packed as red, green, blue and alpha from the highest byte down: 0xFFD23FFF is
    // an opaque yellow, and 0x00000090 a translucent black.
    uint32_t top, bottom, accent;
    char const* genre;
};
// Indexed by the game's position in SampleCatalogueGames without a range check, so a game added
// there needs a look at the same position.
GameLook const kLooks[7] = {
    {0x1B1045FFu, 0xD2386CFFu, 0xFFD23FFFu, "RACING"},
    {0x0B6E99FFu, 0x03243FFFu, 0xFF8C42FFu, "ADVENTURE"},
    {0x5A6B7DFFu, 0x2B2118FFu, 0xC0392BFFu, "STRATEGY"},
    {0x02010AFFu, 0x1E2A5AFFu, 0x6CE5E8FFu, "ACTION"},
    {0x3D1C5EFFu, 0x120724FFu, 0x9BF6FFFFu, "PUZZLE"},
    {0x7EC8F2FFu, 0xE8F6FFFFu, 0x2E8B3AFFu, "SPORTS"},
    {0x9FC5E8FFu, 0xF4F9FFFFu, 0x1D4E89FFu, "SNOWBOARD"},
};

// The game's scene over the whole canvas: its world, as the cover and screenshots show it.
void Scene(Canvas& c, int game, int variant) {
    // Nearly all measures are fractions of the canvas, because the same scene has to fill a 63 x
    // 63 icon, a 169 x 255 cover and both screenshot shapes. The variant runs from 0 to 2 and
    // shifts some elements, so that pictures of one game differ.
    int const w = c.width(), h = c.height();
    float const fw = static_cast<float>(w), fh = static_cast<float>(h);
    GameLook const& look = kLooks[game];
    // The backdrop must come first: what follows is painted from back to front over it.
    c.Gradient(0, 0, w, h, look.top, look.bottom);
    switch (game) {
    case 0: {  // night city and a road
        for (int k = 0; k < 9; ++k) {
            // The remainders give uneven but repeatable sizes, so that each run draws the same
            // city. On the cover (169 x 255, variant 1) building 1 is 18 + 7 = 25 wide and 51 + 48
            // = 99 high. Buildings start w / 9 apart but are wider than that, so a later one
            // covers the right edge of the one before.
            int const bw = w / 9 + (k * 7) % 9, bh = h / 5 + (k * 37 + variant * 11) % (h / 3);
            int const bx = k * w / 9;
            c.Fill(bx, h / 2 - bh, bw - 2, bh, 0x140A2EFFu);
            // Windows stand 6 pixels apart across and 7 down. A step across changes the tested sum
            // by 18 and a step down by 35, so rows alternate between fully lit and every second
            // window dark, which leaves about a quarter of them unlit.
            for (int wy = h / 2 - bh + 4; wy < h / 2 - 4; wy += 7)
                for (int wx = bx + 3; wx < bx + bw - 5; wx += 6)
                    if ((wx * 3 + wy * 5 + k) % 4 != 0) c.Fill(wx, wy, 2, 3, 0xFFE08AC0u);
        }
        c.Fill(0, h / 2, w, h - h / 2, 0x2A2A36FFu);
        // The polygon is a flat list of x, y pairs. The road narrows from the full width at the
        // bottom to 16 percent of it at the horizon, which gives the depth.
        c.Polygon({fw * 0.42f, fh * 0.5f, fw * 0.58f, fh * 0.5f, fw, fh, 0.0f, fh}, 0x3B3B4AFFu);
        for (int k = 0; k < 5; ++k) {
            // The dashes widen towards the viewer: dash k reaches 1 + k pixels to each side at its
            // top and 2 + k at its bottom, where the next one takes up. The last runs from 0.91 to
            // 0.95 of the height.
            float const y0 = fh * (0.55f + 0.09f * static_cast<float>(k)), y1 = y0 + fh * 0.04f;
            c.Polygon({fw * 0.5f - 1.0f - static_cast<float>(k), y0, fw * 0.5f + 1.0f + static_cast<float>(k), y0,
                       fw * 0.5f + 2.0f + static_cast<float>(k), y1, fw * 0.5f - 2.0f - static_cast<float>(k), y1},
                      look.accent);
        }
        // Variant 1 puts the car in the middle of the road; 0 and 2 move it 12 percent of the
        // width to the left and right. The car's parts are sized from cw, so it keeps its shape at
        // other canvas widths.
        float const carX = fw * (0.5f + 0.12f * static_cast<float>(variant - 1)), carY = fh * 0.8f, cw = fw * 0.26f;
        c.RoundRect(static_cast<int>(carX - cw / 2), static_cast<int>(carY - cw * 0.22f), static_cast<int>(cw),
                    static_cast<int>(cw * 0.3f), 4, 0xE63946FFu);
        c.RoundRect(static_cast<int>(carX - cw * 0.3f), static_cast<int>(carY - cw * 0.38f),
                    static_cast<int>(cw * 0.6f), static_cast<int>(cw * 0.2f), 3, 0x9D0208FFu);
        c.Circle(carX - cw * 0.3f, carY + cw * 0.08f, cw * 0.09f, 0x111111FFu);
        c.Circle(carX + cw * 0.3f, carY + cw * 0.08f, cw * 0.09f, 0x111111FFu);
        c.Fill(static_cast<int>(carX - cw / 2), static_cast<int>(carY - cw * 0.12f), 4, 3, 0xFFF3B0FFu);
        break;
    }
    case 1: {  // the reef
        for (int k = 0; k < 7; ++k) {
            float const x = fw * (0.08f + 0.14f * static_cast<float>(k));
            uint32_t const coral = k % 2 ? 0xFF6B6BFFu : 0xF7B267FFu;
            c.Circle(x, fh * 0.92f, fw * 0.07f, coral);
            c.Line(x, fh, x - fw * 0.03f, fh * 0.78f, 3.0f, coral);
            c.Line(x, fh * 0.9f, x + fw * 0.05f, fh * 0.75f, 3.0f, coral);
        }
        // The sand goes over the feet of the corals. Its rectangle is a whole canvas high and
        // starts near the bottom, so the drawing relies on the canvas cutting off what lies
        // outside, as do other shapes that cross an edge.
        c.Fill(0, static_cast<int>(fh * 0.95f), w, h, 0xE9D8A6FFu);
        for (int k = 0; k < 4; ++k) {
            // Each fish keeps its depth, while the variant moves it to the next of four columns
            // and wraps. With variant 1 the fish at k = 3 gets (3 + 1) % 4 = 0 and swims at 0.2 of
            // the width.
            float const fx = fw * (0.2f + 0.2f * static_cast<float>((k + variant) % 4)),
                        fy = fh * (0.3f + 0.12f * static_cast<float>(k));
            float const s = fw * 0.06f;
            uint32_t const fish = k % 2 ? 0xFFD166FFu : look.accent;
            // The tail is drawn before the body so that the circle covers the joint, and the eye
            // goes on last.
            c.Polygon({fx - s, fy, fx - s * 1.6f, fy - s * 0.5f, fx - s * 1.6f, fy + s * 0.5f}, fish);
            c.Circle(fx, fy, s * 0.7f, fish);
            c.Circle(fx + s * 0.35f, fy - s * 0.15f, s * 0.12f, 0x000000FFu);
        }
        // Bubble positions are hundredths of the canvas. As 37 shares no factor with 100, the ten
        // bubbles get ten different columns; their heights stay in the upper 70 percent, away from
        // the sand.
        for (int k = 0; k < 10; ++k)
            c.Circle(fw * static_cast<float>((k * 37 + variant * 13) % 100) / 100.0f,
                     fh * static_cast<float>((k * 53) % 70) / 100.0f, 1.5f + static_cast<float>(k % 3), 0xFFFFFF70u);
        break;
    }
    case 2: {  // the fortress
        c.Circle(fw * 0.8f, fh * 0.18f, fw * 0.08f, 0xF4D35EFFu);
        c.Polygon({0, fh * 0.7f, fw * 0.3f, fh * 0.5f, fw * 0.6f, fh * 0.68f, fw, fh * 0.55f, fw, fh, 0, fh},
                  0x3E5C3AFFu);
        int const wallY = static_cast<int>(fh * 0.55f), wallH = static_cast<int>(fh * 0.3f);
        c.Fill(static_cast<int>(fw * 0.15f), wallY, static_cast<int>(fw * 0.7f), wallH, 0x8D99AEFFu);
        // Seven battlements, each half as wide as the step between them, leave equal gaps. They
        // have the wall's colour and sit 6 pixels above it, so they read as one piece.
        for (int k = 0; k < 7; ++k)
            c.Fill(static_cast<int>(fw * (0.15f + 0.1f * static_cast<float>(k))), wallY - 6, static_cast<int>(fw * 0.05f),
                   6, 0x8D99AEFFu);
        // The towers come after the wall and cover its ends: the wall runs from 0.15 to 0.85 of
        // the width, the towers from 0.1 to 0.25 and from 0.75 to 0.9.
        for (int t = 0; t < 2; ++t) {
            int const tx = static_cast<int>(fw * (t == 0 ? 0.1f : 0.75f));
            c.Fill(tx, wallY - static_cast<int>(fh * 0.15f), static_cast<int>(fw * 0.15f),
                   wallH + static_cast<int>(fh * 0.15f), 0x6C7A89FFu);
            c.Line(static_cast<float>(tx) + fw * 0.075f, static_cast<float>(wallY) - fh * 0.15f,
                   static_cast<float>(tx) + fw * 0.075f, static_cast<float>(wallY) - fh * 0.27f, 2.0f, 0x333333FFu);
            c.Polygon({static_cast<float>(tx) + fw * 0.075f, static_cast<float>(wallY) - fh * 0.27f,
                       static_cast<float>(tx) + fw * 0.2f, static_cast<float>(wallY) - fh * 0.24f,
                       static_cast<float>(tx) + fw * 0.075f, static_cast<float>(wallY) - fh * 0.21f},
                      look.accent);
        }
        c.RoundRect(static_cast<int>(fw * 0.44f), wallY + wallH / 3, static_cast<int>(fw * 0.12f), wallH * 2 / 3, 6,
                    0x3D2B1FFFu);
        // Higher variants draw more circles, and the remainder keeps them on the canvas. Variant 1
        // gives four, at 0.1, 0.35, 0.6 and 0.85 of the width; the fifth of variant 2 lands on the
        // first place again instead of at 1.1.
        for (int k = 0; k < 3 + variant; ++k)
            c.Circle(fw * (0.1f + 0.25f * static_cast<float>(k % 4)), fh * 0.93f, fw * 0.025f, 0x2B2118FFu);
        break;
    }
    case 3: {  // deep space
        // The remainders by width and height keep the sixty stars inside the canvas at any size,
        // and every third star is bluish.
        for (int k = 0; k < 60; ++k)
            c.Plot((k * 97 + variant * 31) % w, (k * 57 + k * k) % h, k % 3 ? 0xFFFFFFFFu : 0x9BB1FFFFu);
        c.Circle(fw * 0.75f, fh * 0.3f, fw * 0.2f, 0xC77DFFFFu);
        // The darker disc lies a little up and to the left of the pale one, which leaves a lit
        // crescent on the planet's lower right side.
        c.Circle(fw * 0.7f, fh * 0.27f, fw * 0.2f, 0x7B2CBFFFu);
        c.Line(fw * 0.45f, fh * 0.36f, fw * 1.05f, fh * 0.24f, 3.0f, 0xE0AAFFC0u);
        // The ship is built around (sx, sy) in units of s, so moving or resizing it takes only
        // these three values. The variants place it at 0.35, 0.45 and 0.55 of the width.
        float const sx = fw * (0.35f + 0.1f * static_cast<float>(variant)), sy = fh * 0.68f, s = fw * 0.12f;
        c.Polygon({sx, sy - s * 1.4f, sx + s * 0.7f, sy + s * 0.6f, sx, sy + s * 0.3f, sx - s * 0.7f, sy + s * 0.6f},
                  0xDDE1E4FFu);
        c.Polygon({sx - s * 0.2f, sy + s * 0.4f, sx + s * 0.2f, sy + s * 0.4f, sx, sy + s * 1.1f}, look.accent);
        c.Circle(sx, sy - s * 0.3f, s * 0.2f, 0x48CAE4FFu);
        for (int k = 0; k < 3; ++k)
            c.Circle(fw * (0.15f + 0.3f * static_cast<float>(k)), fh * (0.85f - 0.1f * static_cast<float>(k % 2)),
                     fw * 0.04f, 0x6D597AFFu);
        break;
    }
    case 4: {  // the tile board
        int const cols = 5, rows = 6;
        // The extra column and the two extra rows in the divisors reserve a margin around the
        // board. On the cover 169 / 6 = 28 and 255 / 8 = 31, so cells are 28 pixels and remain
        // square.
        int const cell = std::min(w / (cols + 1), h / (rows + 2));
        // The board is centred and then lowered by a third of a cell to make room for the glow
        // above it. On the cover ox is (169 - 140) / 2 = 14 and oy is 43 + 9 = 52.
        int const ox = (w - cols * cell) / 2, oy = (h - rows * cell) / 2 + cell / 3;
        uint32_t const tiles[4] = {0x9BF6FFFFu, 0xFFC6FFFFu, 0xFDFFB6FFu, 0xCAFFBFFFu};
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                // A step to the right adds 3 and a step down adds 5, neither a multiple of 4, so
                // tiles that share a side differ in colour. The variant shifts all the colours by
                // one.
                uint32_t const t = tiles[(i * 3 + j * 5 + variant) % 4];
                // The darker tile is drawn first and stays visible as a rim around the lighter
                // face: one pixel at the top and sides and two at the bottom, since the face is
                // one pixel less high than wide.
                c.RoundRect(ox + i * cell + 2, oy + j * cell + 2, cell - 4, cell - 4, cell / 5, Mix(t, 0x000000FFu, 0.35f));
                c.RoundRect(ox + i * cell + 3, oy + j * cell + 3, cell - 6, cell - 7, cell / 5, t);
                c.Circle(static_cast<float>(ox + i * cell + cell / 2), static_cast<float>(oy + j * cell + cell / 2),
                         static_cast<float>(cell) / 6.0f, 0xFFFFFFA0u);
            }
        c.Circle(fw * 0.5f, static_cast<float>(oy) - static_cast<float>(cell) * 0.6f, static_cast<float>(cell) * 0.4f,
                 0xFFFFFF60u);
        break;
    }
    case 6: {  // the snowy peaks
        // The far mountain, the near one, their snow caps and the foreground slope are layered in
        // this order. Each cap reuses its mountain's summit point, so moving a summit means
        // changing both polygons.
        c.Polygon({0, fh * 0.75f, fw * 0.3f, fh * 0.25f, fw * 0.55f, fh * 0.7f, 0, fh}, 0x5B7DA8FFu);
        c.Polygon({fw * 0.35f, fh, fw * 0.7f, fh * 0.18f, fw, fh * 0.62f, fw, fh}, 0x3E5F8AFFu);
        c.Polygon({fw * 0.62f, fh * 0.36f, fw * 0.7f, fh * 0.18f, fw * 0.78f, fh * 0.36f}, 0xFFFFFFFFu);
        c.Polygon({fw * 0.22f, fh * 0.42f, fw * 0.3f, fh * 0.25f, fw * 0.38f, fh * 0.42f}, 0xFFFFFFFFu);
        c.Polygon({0, fh * 0.82f, fw, fh * 0.7f, fw, fh, 0, fh}, 0xF4F9FFFFu);
        // The rider and the board share rx, which the variant moves from 0.3 to 0.6 of the width.
        float const rx = fw * (0.3f + 0.15f * static_cast<float>(variant));
        c.Line(rx - fw * 0.06f, fh * 0.8f, rx + fw * 0.06f, fh * 0.77f, 3.0f, look.accent);
        c.Circle(rx, fh * 0.74f, fw * 0.025f, 0xE63946FFu);
        for (int k = 0; k < 14; ++k) {
            c.Circle(fw * static_cast<float>((k * 37) % 100) / 100.0f, fh * static_cast<float>((k * 53 + variant * 17) % 60) / 100.0f,
                     1.5f, 0xFFFFFFD0u);
        }
        break;
    }
    // Index 5 arrives here, as it has no case of its own. A game added without a scene would also
    // get this one, provided it has an entry in kLooks.
    default: {  // the island course
        c.Circle(fw * 0.2f, fh * 0.2f, fw * 0.09f, 0xFFF3B0FFu);
        c.Polygon({0, fh * 0.6f, fw * 0.4f, fh * 0.5f, fw, fh * 0.58f, fw, fh, 0, fh}, 0x55A630FFu);
        c.Polygon({0, fh * 0.75f, fw * 0.5f, fh * 0.68f, fw, fh * 0.76f, fw, fh, 0, fh}, look.accent);
        c.Circle(fw * 0.7f, fh * 0.7f, fw * 0.12f, 0x80B918FFu);
        c.Circle(fw * 0.72f, fh * 0.69f, fw * 0.025f, 0x111111FFu);
        c.Line(fw * 0.72f, fh * 0.69f, fw * 0.72f, fh * 0.45f, 2.0f, 0xEEEEEEFFu);
        c.Polygon({fw * 0.72f, fh * 0.45f, fw * 0.86f, fh * 0.49f, fw * 0.72f, fh * 0.53f}, 0xE63946FFu);
        c.Circle(fw * (0.3f + 0.1f * static_cast<float>(variant)), fh * 0.86f, fw * 0.03f, 0xFFFFFFFFu);
        break;
    }
    }
}

// The y is the top of the first line, and a second line starts exactly one height below it.
void Words(Canvas& c, std::string const& title, int y, int height, uint32_t colour) {
    // A title of two words on two lines when it is too wide for one.
    std::string first = title, second;
    size_t const space = title.find(' ');
    // The width is estimated at three fifths of the height per byte, which suits the English names
    // this is called with. At height 26 on the cover, Skyline Rally gives 13 * 26 * 3 / 5 = 202,
    // more than 161, and is split; Deep Reef gives 140 and stays on one line. Only the first space
    // splits, so a title without a space is drawn as it is.
    if (space != std::string::npos && static_cast<int>(title.size()) * height * 3 / 5 > c.width() - 8) {
        first = title.substr(0, space);
        second = title.substr(space + 1);
    }
    // The translucent black copy, one pixel right and down, must come before the coloured one: it
    // is the shadow that keeps the title readable on bright scenes.
    c.Text(c.width() / 2 + 1, y + 1, first, height, 0x000000A0u, true);
    c.Text(c.width() / 2, y, first, height, colour, true);
    if (!second.empty()) {
        c.Text(c.width() / 2 + 1, y + height + 1, second, height, 0x000000A0u, true);
        c.Text(c.width() / 2, y + height, second, height, colour, true);
    }
}

Bytes Cover(int game) {
    Canvas c(169, 255);
    Scene(c, game, 1);
    // Darkens the top 90 rows, fading to nothing, after the scene and before the title, so that
    // white letters stand out on any game's sky.
    c.Gradient(0, 0, 169, 90, 0x00000090u, 0x00000000u);
    Words(c, SampleCatalogueGames()[static_cast<size_t>(game)].name[0], 12, 26, 0xFFFFFFFFu);
    c.Fill(0, 232, 169, 23, 0x000000B0u);
    // The genre sits inside the dark strip that fills the last 23 rows, with 84 as the middle of
    // the 169 pixel width.
    c.Text(84, 236, kLooks[game].genre, 14, kLooks[game].accent, true);
    c.RoundFrame(0, 0, 169, 255, 4, 2, 0xFFFFFF50u);
    return c.Png();
}

Bytes Icon(int game) {
    Canvas c(63, 63);
    // The scene goes to a separate canvas because its shapes know nothing of rounded corners; only
    // the pixels within the rounded square are then copied, and the corners of the result are not
    // drawn on.
    Canvas inner(63, 63);
    Scene(inner, game, 0);
    for (int y = 0; y < 63; ++y)
        for (int x = 0; x < 63; ++x) {
            // Clamps the pixel to the inner square from 10 to 52 and keeps it if it lies within 10
            // pixels of that point. Pixel (3, 3) has 49 + 49 = 98 and stays, (2, 3) has 64 + 49 =
            // 113 and is dropped, while along the straight edges the distance is at most 10.
            int const cx = x < 10 ? 10 : (x > 52 ? 52 : x), cy = y < 10 ? 10 : (y > 52 ? 52 : y);
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 100) c.Plot(x, y, inner.At(x, y));
        }
    // Takes the first byte of the English name, so that name has to begin with a plain ASCII
    // letter; a longer UTF-8 character would be cut.
    std::string const letter(1, SampleCatalogueGames()[static_cast<size_t>(game)].name[0][0]);
    c.Text(33, 13, letter, 38, 0x00000090u, true);
    c.Text(31, 11, letter, 38, 0xFFFFFFFFu, true);
    c.RoundFrame(0, 0, 63, 63, 10, 2, 0xFFFFFF80u);
    return c.Png();
}

// Wide ones 240 x 160, the tall one 112 x 168: the pages draw them unscaled from (32, 58), and a
// tall one has 170 pixels above the name under the slideshow.
Bytes Screenshot(int game, int shot) {
    // Shot 2 is the tall one for each game. Its size must keep matching the bezel in HUD frame 22,
    // as the wide size must match frame 1.
    bool const portrait = shot == 2;
    Canvas c(portrait ? 112 : 240, portrait ? 168 : 160);
    Scene(c, game, shot);
    // The game's own HUD: score, lives and a pause button.
    c.Fill(0, 0, c.width(), 16, 0x00000080u);
    static int const scores[3] = {12450, 3080, 78215};
    // The game's index shifts the score, so that no two games show the same number for a shot:
    // shot 0 of game 1 reads 12450 + 1111 = 13561. Only shots 0 to 2 have a score.
    c.Text(4, 2, "SCORE " + std::to_string(scores[shot] + game * 1111), portrait ? 9 : 12, 0xFFFFFFFFu);
    // Lives and pause bars are placed from the right edge so that they fit both widths: at 240 the
    // lives are centred on 210, 218 and 226, and the bars start at 232 and 235.
    for (int k = 0; k < 3; ++k) c.Circle(static_cast<float>(c.width() - 30 + 8 * k), 8.0f, 3.0f, kLooks[game].accent);
    c.Fill(c.width() - 8, 4, 2, 8, 0xFFFFFFFFu);
    c.Fill(c.width() - 5, 4, 2, 8, 0xFFFFFFFFu);
    return c.Png();
}

// Uses variant 2, so that the demo's picture differs from the full game's icon, which uses variant
// 0. The banner takes the bottom 19 rows and lets a little of the scene through.
Bytes DemoIcon(int game) {
    Canvas c(63, 63);
    Scene(c, game, 2);
    c.Fill(0, 44, 63, 19, 0xE63946E0u);
    c.Text(31, 46, "DEMO", 14, 0xFFFFFFFFu, true);
    c.RoundFrame(0, 0, 63, 63, 6, 2, 0xFFFFFF80u);
    return c.Png();
}

// Gives names such as SKRL.cover. They do not contain the language, so the records of one game
// refer to the same picture names in all six languages.
std::string Key(SampleCatalogueGame const& game, char const* what) { return std::string(game.code) + "." + what; }

// Compares addresses, not codes: a copy of an entry is not found and yields 0, which means the
// first game's pictures. Pass references obtained from SampleCatalogueGames.
int IndexOf(SampleCatalogueGame const& game) {
    auto const& games = SampleCatalogueGames();
    for (size_t k = 0; k < games.size(); ++k) {
        if (&games[k] == &game) return static_cast<int>(k);
    }
    return 0;
}
}

// Only language 0 draws the pictures; the other languages get the same keys with empty bytes. A
// caller that needs a complete record in another language has to fill the pictures in, as
// WriteSampleCatalogueServer does. The language must be from 0 to 5, as it indexes the text arrays
// directly.
CatalogueGameRecord SampleCatalogueRecord(SampleCatalogueGame const& game, int language) {
    int const g = IndexOf(game);
    CatalogueGameRecord r;
    r.splash = {Key(game, "cover"), language == 0 ? Cover(g) : Bytes()};
    r.icon = {Key(game, "icon"), language == 0 ? Icon(g) : Bytes()};
    r.name = game.name[language];
    r.shortName = game.shortName[language];
    r.description = game.description[language];
    for (int k = 0; k < 3; ++k) {
        // The keys are shot0 to shot2. The temporary string behind c_str() lives until the whole
        // statement ends, and Key copies it into its result before that.
        r.screenshots[k] = {Key(game, ("shot" + std::to_string(k)).c_str()), language == 0 ? Screenshot(g, k) : Bytes()};
    }
    return r;
}

// The order of the result matters: the Japanese fonts get their glyphs in this order and the map
// file is written from it, so a changed Japanese text means writing both again. Reading the same
// tables as the catalogue ensures that no character used there is left out.
std::u16string SampleCatalogueJapaneseMap() {
    std::u16string map;
    // The 95 printable ASCII characters come first, so their places do not depend on the texts: a
    // space is entry 0 and the letter A is entry 33.
    for (char16_t c = 32; c <= 126; ++c) map.push_back(c);
    // The set only answers whether a character is already there; the string keeps the order of
    // first appearance, which a sorted set would lose.
    std::set<char16_t> seen(map.begin(), map.end());
    auto add = [&](char const* text) {
        // Games without a demo have null demo texts.
        if (text == nullptr) return;
        for (char16_t u : Utf16(text)) {
            if (seen.insert(u).second) map.push_back(u);
        }
    };
    for (SampleCatalogueText const& t : SampleCatalogueTexts()) add(t.text[1]);
    for (SampleCatalogueGame const& g : SampleCatalogueGames()) {
        add(g.name[1]);
        add(g.shortName[1]);
        add(g.description[1]);
        add(g.demoTitle[1]);
        add(g.demoDescription[1]);
    }
    return map;
}

namespace {
// ---- the HUD sprite: each frame one module, packed on shelves of a 1024-wide atlas.
struct Atlas {
    // The position in arts is also the module's index in the sprite. That is why Finish sorts a
    // separate list and leaves arts itself in place.
    std::vector<Canvas> arts;
    BSprite sprite;

    // Frame k: the art at (ox, oy) of the frame's origin.
    void Frame(Canvas const& art, int ox = 0, int oy = 0) {
        // A frame is a count and the index of its first module placement, here always one. The
        // index is the list's size before the placement is added, so these two pushes must keep
        // their order; the same goes for arts.size() and the push of the art below.
        sprite.frames.push_back({1, static_cast<uint16_t>(sprite.fmodules.size())});
        sprite.fmodules.push_back({static_cast<int>(arts.size()), ox, oy, 0});
        arts.push_back(art);
    }
    // Packs the modules on shelves, tallest first, into a 1024-wide picture.
    Bytes Finish() {
        // Sorting indices instead of the arts keeps the numbers already stored in the frame
        // modules valid.
        std::vector<size_t> order(arts.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        // Tallest first means that the first art on a shelf sets its height and little room is
        // lost below the others. The stable sort keeps equal heights in frame order, so the atlas
        // comes out the same in each run.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return arts[a].height() > arts[b].height(); });
        sprite.modules.assign(arts.size(), {0, 0, 0, 0});
        int x = 0, y = 0, shelf = 0;
        for (size_t k : order) {
            // Starts a new shelf when the art and its one pixel gap no longer fit. In the HUD the
            // 320, 150 and 278 wide arts bring x to 751; a popup bar would end at 1072, so it
            // opens the next shelf at y = 480 + 1 = 481. An art wider than 1023 pixels would not
            // fit any shelf.
            if (x + arts[k].width() + 1 > 1024) {
                x = 0;
                y += shelf + 1;
                shelf = 0;
            }
            sprite.modules[k] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                 static_cast<uint16_t>(arts[k].width()), static_cast<uint16_t>(arts[k].height())};
            x += arts[k].width() + 1;
            shelf = std::max(shelf, arts[k].height());
        }
        // The height is rounded up to a power of two, so 513 to 1024 used rows give 1024. An atlas
        // without arts ends at height 1.
        int height = 1;
        while (height < y + shelf) height *= 2;
        Canvas canvas(1024, height);
        // Copying has to wait until all places are known, because the canvas height depends on the
        // last shelf.
        for (size_t k = 0; k < arts.size(); ++k) canvas.Blit(arts[k], sprite.modules[k][0], sprite.modules[k][1]);
        return canvas.Png();
    }
};

// The kinds are 0 best sellers, 1 for you, 2 what's new and 3 catalogue, a different order from
// the ranks in SampleCatalogueConfig. The shape is the same in both states; only the ink changes.
Canvas TabIcon(int kind, bool selected) {
    Canvas c(32, 32);
    uint32_t const ink = selected ? 0xFFFFFFFFu : 0x8A93A6FFu;
    switch (kind) {
    case 0:  // best sellers: a cup
        c.Polygon({6, 4, 26, 4, 22, 18, 10, 18}, ink);
        c.Fill(14, 18, 4, 6, ink);
        c.Fill(9, 24, 14, 4, ink);
        c.RoundFrame(1, 5, 8, 9, 3, 2, ink);
        c.RoundFrame(23, 5, 8, 9, 3, 2, ink);
        break;
    case 1:  // for you: a heart
        c.Circle(11, 11, 6, ink);
        c.Circle(21, 11, 6, ink);
        c.Polygon({5.5f, 13, 26.5f, 13, 16, 27}, ink);
        break;
    case 2:  // what's new: a star
        c.Star(16, 17, 14, ink);
        break;
    default:  // catalogue: a list
        for (int k = 0; k < 4; ++k) {
            c.Circle(6, 7.5f + 6.0f * static_cast<float>(k), 2.2f, ink);
            c.Fill(11, 6 + 6 * k, 18, 3, ink);
        }
        break;
    }
    return c;
}

// Draws only the body, so callers can add their own sign. The corner radius is fixed at 6, so both
// sides have to be longer than 12 pixels.
Canvas Button(int w, int h, uint32_t top, uint32_t bottom) {
    Canvas c(w, h);
    Canvas fill(w, h);
    fill.Gradient(0, 0, w, h, top, bottom);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int const r = 6;
            // The same corner test as in Icon, for any size: the pixel is compared with the
            // nearest point at least 6 pixels inside. With w = 103 the last column, 102, is
            // measured from 96, exactly 6 away, so the straight sides stay whole.
            int const cx = x < r ? r : (x >= w - r ? w - r - 1 : x), cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) c.Plot(x, y, fill.At(x, y));
        }
    c.RoundFrame(0, 0, w, h, 6, 1, 0x00000080u);
    // The highlight stops 6 pixels short of both ends to stay off the rounded corners.
    c.Fill(6, 1, w - 12, 1, 0xFFFFFF70u);
    return c;
}

// The buy button: the price is written over its cream tag (from x 40, y 29 of the button).
Canvas BuyButton() {
    Canvas c = Button(103, 51, 0x52B788FFu, 0x2D6A4FFFu);
    // The tag covers x 40 to 97 and y 20 to 46, which holds the price's starting point; moving the
    // tag would leave the price on the green.
    c.RoundRect(40, 20, 58, 27, 5, 0xFFF8E7FFu);
    // A shopping cart.
    c.Line(6, 14, 11, 14, 2.5f, 0xFFFFFFFFu);
    c.Polygon({10, 15, 34, 15, 31, 28, 14, 28}, 0xFFFFFFFFu);
    c.Circle(17, 33, 2.8f, 0xFFFFFFFFu);
    c.Circle(29, 33, 2.8f, 0xFFFFFFFFu);
    return c;
}

Canvas StarArt(int fill) {  // 2 full, 1 half, 0 empty
    Canvas c(14, 14);
    c.Star(7, 7.5f, 7, 0x6B6B6BFFu);
    if (fill == 0) return c;
    // The gold star has the same centre and radius as the grey one, so copying its columns from
    // the left puts gold exactly over grey. For a half star only columns 0 to 6 are copied and the
    // right half stays grey.
    Canvas gold(14, 14);
    gold.Star(7, 7.5f, 7, 0xFFC300FFu);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < (fill == 2 ? 14 : 7); ++x) c.Plot(x, y, gold.At(x, y));
    return c;
}

// The two states are whole bars that differ only in the button's colours, so that swapping one
// frame for the other changes nothing else on the screen.
Canvas PopupBar(bool pressed) {
    Canvas c(320, 140);
    c.Gradient(0, 0, 320, 140, 0x2B2D42F0u, 0x14151FF8u);
    c.Fill(0, 0, 320, 2, 0xEF233CFFu);
    // The warning mark above the message, which is centred from y 37 and may take the width.
    c.Circle(160, 14, 9, 0xEF233CFFu);
    c.Fill(159, 8, 3, 8, 0xFFFFFFFFu);
    c.Fill(159, 18, 3, 3, 0xFFFFFFFFu);
    Canvas button = pressed ? Button(300, 44, 0x5C677DFFu, 0x33415CFFu) : Button(300, 44, 0x8D99AEFFu, 0x5C677DFFu);
    // The button covers y 82 to 125 of the bar, which leaves the room between the warning mark and
    // it for the message.
    c.Blit(button, 10, 82);
    return c;
}

// Each step draws all eight dots at the same places and changes only their opacity, so the bright
// dot seems to travel around the circle.
Canvas Spinner(int step) {
    Canvas c(40, 40);
    for (int k = 0; k < 8; ++k) {
        float const a = static_cast<float>(M_PI) * 2.0f * static_cast<float>(k) / 8.0f;
        // Counts how many steps ago the bright dot was at place k; adding 8 keeps the remainder
        // from going negative. At step 2, dot 2 has age 0 and opacity 255, dot 1 has age 1 and
        // 227, and dot 3 has age 7 and 59.
        int const age = (step - k + 8) % 8;
        uint32_t const alpha = static_cast<uint32_t>(255 - age * 28);
        // The colour's lowest byte is zero, so the opacity can simply be put in with a bitwise or.
        // Ages reach 7 at most, which keeps the value between 59 and 255.
        c.Circle(20.0f + 14.0f * std::cos(a), 20.0f + 14.0f * std::sin(a), 3.5f, 0xFFFFFF00u | alpha);
    }
    return c;
}

// The pale copy one pixel right and down lifts the brown digit off the medal's gold. The canvas is
// meant for a single digit, as the ranks drawn here run from 1 to 9.
Canvas Numeral(int n) {
    Canvas c(20, 24);
    c.Text(11, 3, std::to_string(n), 20, 0xFFFFFF90u, true);
    c.Text(10, 2, std::to_string(n), 20, 0x6B3E00FFu, true);
    return c;
}

// A frame's number is simply the order in which it was added to the atlas, so the frames must be
// added in rising order without a gap. The returned sprite and png belong together: the sprite's
// modules are rectangles in that picture.
BSprite HudSprite(Bytes& png) {
    Atlas a;
    Canvas background(320, 480);
    // Light, as the pages write black and dark red texts straight on it.
    background.Gradient(0, 0, 320, 480, 0xF1F4F8FFu, 0xD3DBE4FFu);
    // Each stripe moves 480 pixels to the right on its way from bottom to top, so the first must
    // start at -480 for the upper left corner to be covered.
    for (int k = -480; k < 320; k += 24) background.Line(static_cast<float>(k), 480, static_cast<float>(k + 480), 0, 6, 0xFFFFFF50u);
    // A tiny empty picture for numbers that draw nothing; it holds their place and takes almost no
    // room in the atlas.
    Canvas none(2, 2);
    // Each pass must add exactly one frame. A case that added none or two would shift all later
    // numbers, including the spinner's 46 to 53.
    for (int frame = 0; frame <= 45; ++frame) {
        switch (frame) {
        case 0: {
            Canvas c(34, 16);
            c.RoundRect(0, 0, 34, 16, 5, 0xE63946FFu);
            c.Text(17, 2, "NEW", 12, 0xFFFFFFFFu, true);
            a.Frame(c);
            break;
        }
        case 1: {
            // The bezels are drawn at (0, 56) over the screenshot at (32, 58): each frames
            // its picture's sides.
            Canvas c(278, 166);
            // The left border takes columns 27 to 31 and the right one starts at 273, while the
            // picture fills 32 to 271, so neither side covers it.
            c.RoundFrame(27, 0, 251, 166, 8, 5, 0x0B0C10FFu);
            c.RoundFrame(28, 1, 249, 164, 7, 1, 0x5C677DFFu);
            a.Frame(c);
            break;
        }
        // The offset moves the 32 x 32 icon so that the frame's origin lies near its middle. The
        // selected icons use the same offset, so a tab's icon does not jump when it is chosen.
        case 2: a.Frame(TabIcon(0, false), -16, -17); break;
        case 6: a.Frame(TabIcon(1, false), -16, -17); break;
        case 7: {
            Canvas c = Button(60, 30, 0x5C677DFFu, 0x33415CFFu);
            c.Polygon({14, 15, 26, 7, 26, 23}, 0xFFFFFFFFu);
            c.Fill(24, 13, 22, 5, 0xFFFFFFFFu);
            a.Frame(c);
            break;
        }
        case 8: a.Frame(BuyButton()); break;
        case 11: {
            // Drawn at x 296, where a demo row's label may still run: the arrow keeps to the
            // screen's right edge.
            Canvas c(10, 18);
            c.Line(2, 2, 8, 9, 3, 0x5C677DFFu);
            c.Line(8, 9, 2, 16, 3, 0x5C677DFFu);
            // The offset puts the arrow at x 309 to 318 of the 320 pixel wide screen.
            a.Frame(c, 13, 0);
            break;
        }
        case 12: a.Frame(TabIcon(2, false), -16, -17); break;
        case 13: a.Frame(TabIcon(3, false), -16, -17); break;
        // The numbers 15, 16 and 17 stand for a full, an empty and a half star, so they do not
        // rise with the filling.
        case 15: a.Frame(StarArt(2)); break;
        case 16: a.Frame(StarArt(0)); break;
        case 17: a.Frame(StarArt(1)); break;
        case 19: {
            // Drawn at (11, 303); the rank numeral comes at (67, 357), on the medal's disc.
            Canvas c(116, 111);
            c.Polygon({44, 10, 58, 10, 70, 44, 56, 44}, 0x3A86FFFFu);
            c.Polygon({76, 10, 90, 10, 78, 44, 64, 44}, 0xE63946FFu);
            // The disc's centre falls on (11 + 67, 303 + 67) = (78, 370) on the screen. A numeral
            // is 20 x 24 and drawn at (67, 357), so its middle, (77, 369), nearly meets it; the
            // disc and the numeral's place must move together.
            c.Circle(67, 67, 25, 0xB8860BFFu);
            c.Circle(67, 67, 21, 0xFFC300FFu);
            c.Circle(67, 67, 16, 0xFFD95AFFu);
            a.Frame(c);
            break;
        }
        case 20: {
            Canvas c(320, 44);
            c.Gradient(0, 0, 320, 44, 0x3A506BFFu, 0x1C2541FFu);
            c.Fill(0, 42, 320, 2, 0x5BC0BEFFu);
            a.Frame(c);
            break;
        }
        case 21: {
            Canvas c = Button(103, 51, 0xE63946FFu, 0x9D0208FFu);
            c.Polygon({42, 14, 42, 38, 63, 26}, 0xFFFFFFFFu);
            a.Frame(c);
            break;
        }
        case 22: {
            Canvas c(150, 174);
            // The same layout as frame 1 for the 112 pixel wide picture: it fills columns 32 to
            // 143, between a left border that ends at 31 and a right border that starts at 145.
            c.RoundFrame(27, 0, 123, 174, 8, 5, 0x0B0C10FFu);
            c.RoundFrame(28, 1, 121, 172, 7, 1, 0x5C677DFFu);
            a.Frame(c);
            break;
        }
        case 23: {
            // The shown table's half dark (white label), the other light (dark red label). The
            // labels are written from the middle of the button down (the subtitle font's
            // letters from 6 pixels under the pen, its descenders to 19): the switch is drawn
            // 4 pixels lower than the button and 34 tall, so that each label stands whole on
            // its half, clear of the halves' rounded corners.
            Canvas c(200, 34);
            c.RoundRect(0, 0, 200, 34, 8, 0x33415CFFu);
            c.RoundRect(1, 1, 198, 32, 7, 0xF1F4F8FFu);
            c.RoundRect(2, 2, 98, 30, 3, 0x3A506BFFu);
            a.Frame(c, 0, 4);
            break;
        }
        case 24: {
            Canvas c(300, 2);
            // A dark row above a light one makes the divider look engraved on the pale background.
            c.Fill(0, 0, 300, 1, 0x00000080u);
            c.Fill(0, 1, 300, 1, 0xFFFFFF30u);
            a.Frame(c);
            break;
        }
        case 25: a.Frame(background); break;
        case 26: {
            // Drawn at y 431: reaches the bottom of the screen.
            Canvas c(320, 49);
            c.Gradient(0, 0, 320, 49, 0x1C2541FFu, 0x0B132BFFu);
            c.Fill(0, 0, 320, 1, 0x5C677DFFu);
            a.Frame(c);
            break;
        }
        case 27: {
            // Drawn at (tab x + 45, 456): covers the tab's cell (tab x, 436, 80, 44).
            Canvas c(80, 44);
            c.RoundRect(3, 2, 74, 40, 6, 0x5BC0BE60u);
            a.Frame(c, -45, -20);
            break;
        }
        case 28: a.Frame(TabIcon(0, true), -16, -17); break;
        case 30: a.Frame(TabIcon(1, true), -16, -17); break;
        case 31: a.Frame(TabIcon(2, true), -16, -17); break;
        case 32: a.Frame(TabIcon(3, true), -16, -17); break;
        case 33: {
            Canvas c(320, 60);
            c.Gradient(0, 0, 320, 60, 0x3A86FF90u, 0x1C54B290u);
            a.Frame(c);
            break;
        }
        case 44: a.Frame(PopupBar(false)); break;
        case 45: a.Frame(PopupBar(true)); break;
        default:
            // Frames 35 to 43 hold the digits 1 to 9, so the frame for a rank is the rank plus 34.
            if (frame >= 35 && frame <= 43) {
                a.Frame(Numeral(frame - 34));
            } else {
                a.Frame(none);  // frames the pages do not draw
            }
            break;
        }
    }
    // The busy mark: animation 0, a spinner of eight frames (46 .. 53).
    for (int step = 0; step < 8; ++step) {
        // Half of the 40 pixel canvas as offset puts the origin at the circle's centre.
        a.Frame(Spinner(step), -20, -20);
        // The 46 is the number of frames added by the loop above, so extending that loop means
        // changing it here too.
        a.sprite.aframes.push_back({46 + step, 3, 0, 0, 0});
    }
    // The animation takes eight steps starting at the first animation frame.
    a.sprite.animations.push_back({8, 0});
    // Must come after the last Frame call: this is where the modules get their places and the
    // picture is made, and a frame added later would have neither.
    png = a.Finish();
    return a.sprite;
}

// One style yields two sprites, a Latin one and a Japanese one, which differ in glyph size, cell
// height and rise.
struct FontStyle {
    // Also the sprite's file name; the Japanese sprite adds _jp to it.
    char const* name;
    int height;  // the Japanese glyphs' size; the Latin ones are two pixels smaller
    int latinCell;  // tall enough for the Latin descenders below the line
    int rise, riseJapanese;  // see CatalogueFont
    bool shadowed;
};
// The hud font writes the tab titles from y 470, 10 pixels above the screen's bottom: its
// glyphs sit a little higher than the pen so that they show whole, under the tab icons.
// The pages write white names as well as dark red and black texts on the light background:
// the subtitle font's glyphs cast a shadow.
// The info font's cell is the description's line height (14).
FontStyle const kFonts[4] = {{"font_hud", 10, 12, 6, 2, false},
                            {"font_title", 16, 20, 0, 0, false},
                            {"font_info", 12, 14, 0, 0, false},
                            {"sub_title", 14, 17, 0, 0, true}};
// WriteSampleCatalogue checks that this file is readable before it makes the fonts.
char const kCjkFont[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
}

BSprite SampleCatalogueHudSprite(Bytes& png) { return HudSprite(png); }

// The rows follow the order of SampleCatalogueGames. The served form has seven games with their
// votes and ratings; the packed form stops after the pack's games and leaves those four lists
// empty.
std::vector<CatalogueConfigGame> SampleCatalogueConfig(bool served) {
    // Ranks: catalogue, What's new, Best sellers, For you (0: not on that page).
    struct Row {
        // The last row holds the highest rank in each column where it has one, so leaving it out
        // of the packed form makes no gap in a page's order.
        uint32_t ranks[4];
        // The lists are pairs of country and value, each closed by a semicolon, as in
        // GB:402;US:1284; and an empty string means no entries.
        char const* votes;
        char const* rating;
        char const* demoVotes;
        char const* demoRating;
        char const* price;
    };
    static Row const rows[7] = {
        {{1, 1, 1, 2}, "GB:402;US:1284;", "GB:8;US:9;", "US:311;", "US:8;", "$4.99"},
        {{2, 2, 2, 0}, "US:1;", "US:7;", "", "", "$2.99"},
        {{3, 0, 3, 1}, "US:845;", "US:8;", "", "", "$3.99"},
        {{4, 3, 4, 3}, "US:2210;", "US:10;", "US:96;", "US:7;", "$5.99"},
        {{5, 4, 5, 0}, "US:530;", "US:6;", "", "", "$0.99"},
        {{6, 0, 0, 0}, "US:77;", "US:5;", "", "", "$1.99"},
        {{7, 5, 0, 4}, "US:12;", "US:9;", "", "", "$3.99"},
    };
    std::vector<CatalogueConfigGame> games;
    int const count = served ? 7 : kSampleCataloguePackGames;
    for (int k = 0; k < count; ++k) {
        SampleCatalogueGame const& g = SampleCatalogueGames()[static_cast<size_t>(k)];
        Row const& row = rows[k];
        CatalogueConfigGame c;
        c.code = g.code;
        c.demoCode = g.demoCode;
        for (int i = 0; i < 4; ++i) c.priorities[i] = row.ranks[i];
        if (served) {
            c.lists[0] = row.votes;
            c.lists[1] = row.rating;
            c.lists[2] = row.demoVotes;
            c.lists[3] = row.demoRating;
        }
        // The conversion to std::string makes this compare the characters; comparing the two
        // pointers would not.
        bool const demo = std::string(g.demoCode) != "XXXX";
        c.lists[4] = demo ? "GB:Free;US:Free;" : "";
        // Adding 1 to the pointer skips the dollar sign, so $4.99 becomes GB:4.99;US:$4.99; and a
        // price must therefore begin with exactly one byte of currency sign.
        c.lists[5] = std::string("GB:") + (row.price + 1) + ";US:" + row.price + ";";
        c.md5 = std::string(32, '0');
        games.push_back(c);
    }
    return games;
}

// Each demo gives thirteen files in a fixed order: the icon, then a title and a description for
// each language, with names such as SKRD_gametitle_EN.txt.
Bytes SampleCatalogueDemoData() {
    std::vector<std::vector<CatalogueDemoFile>> games;
    for (SampleCatalogueGame const& game : SampleCatalogueGames()) {
        // Has to come before the texts are used, because these games have null pointers in place
        // of demo texts.
        if (std::string(game.demoCode) == "XXXX") continue;
        std::vector<CatalogueDemoFile> files;
        files.push_back({std::string(game.demoCode) + "_icon.png", DemoIcon(IndexOf(game))});
        for (int language = 0; language < 6; ++language) {
            std::string const suffix = std::string("_") + kSampleCatalogueLanguages[language] + ".txt";
            files.push_back({std::string(game.demoCode) + "_gametitle" + suffix, Utf16TextFile(game.demoTitle[language])});
            files.push_back(
                {std::string(game.demoCode) + "_gamedescription" + suffix, Utf16TextFile(game.demoDescription[language])});
        }
        games.push_back(files);
    }
    return CatalogueDemoData(games);
}

// Writes what a client can download: the configuration that lists seven games, the added game in
// six languages, and the first game's English file.
bool WriteSampleCatalogueServer(std::string const& folder, std::string& error) {
    // The result is not checked, because the folder may already exist. If it could not be created,
    // the first write fails and reports it. Only the last part of the path is created, so the
    // parent folder must exist.
    mkdir(folder.c_str(), 0755);
    // Sets error itself, so callers only need to return false when it fails.
    auto write = [&](std::string const& name, Bytes const& bytes) {
        if (!WriteFile(folder + "/" + name, bytes)) {
            error = "cannot write " + folder + "/" + name;
            return false;
        }
        return true;
    };
    // Made with served set to true, so it lists the added game and the votes that the packed
    // configuration lacks.
    if (!write("config", CatalogueConfigFile(SampleCatalogueConfig(true), true))) return false;
    // The pack holds the games before this index, so this is the first one it does not have.
    SampleCatalogueGame const& added = SampleCatalogueGames()[static_cast<size_t>(kSampleCataloguePackGames)];
    // A downloaded package stands alone: each language's carries the pictures, which the
    // pack keeps once under the English record.
    CatalogueGameRecord const pictures = SampleCatalogueRecord(added, 0);
    for (int language = 0; language < 6; ++language) {
        std::string const name = std::string(added.code) + "_" + kSampleCatalogueLanguages[language] + ".VTR";
        CatalogueGameRecord record = SampleCatalogueRecord(added, language);
        // Outside English the record has empty pictures at this point; without these copies those
        // packages would carry only texts.
        record.splash = pictures.splash;
        record.icon = pictures.icon;
        for (int k = 0; k < 3; ++k) record.screenshots[k] = pictures.screenshots[k];
        if (!write(name, CatalogueGameFile(record))) return false;
    }
    // The pack keeps the first game's English record under its locale's name, which a
    // downloaded configuration does not use: the server has it under the plain name.
    SampleCatalogueGame const& first = SampleCatalogueGames()[0];
    // Gives SKRL_EN.VTR, while the pack's entry for the same record is SKRL_EN_US.VTR.
    return write(std::string(first.code) + "_EN.VTR", CatalogueGameFile(SampleCatalogueRecord(first, 0)));
}

// Writes the texts, the pack, the configuration, the demos, the HUD and last the fonts. The fonts
// are the only step that needs files from the system, so a missing font leaves all the other parts
// written.
bool WriteSampleCatalogue(std::string const& folder, std::string& error) {
    mkdir(folder.c_str(), 0755);
    auto write = [&](std::string const& name, Bytes const& bytes) {
        if (!WriteFile(folder + "/" + name, bytes)) {
            error = "cannot write " + folder + "/" + name;
            return false;
        }
        return true;
    };
    // Texts.
    std::vector<CatalogueLanguageTexts> languages(6);
    for (int language = 0; language < 6; ++language) {
        // One slot more than the last id, so that an id can be used as an index without
        // conversion. Ids that the table does not have keep an empty string.
        languages[static_cast<size_t>(language)].texts.assign(kSampleCatalogueLastText + 1, std::string());
        for (SampleCatalogueText const& text : SampleCatalogueTexts()) {
            languages[static_cast<size_t>(language)].texts[static_cast<size_t>(text.id)] = text.text[language];
        }
    }
    if (!write("strings.bar", CatalogueStringsBar(languages))) return false;

    // The pack: a record per game and language; English under its locale for the first game.
    std::vector<std::pair<std::string, CatalogueGameRecord>> entries;
    // With the language in the outer loop, all the English records, which hold the pictures, come
    // before those of the other languages.
    for (int language = 0; language < 6; ++language) {
        for (int g = 0; g < kSampleCataloguePackGames; ++g) {
            SampleCatalogueGame const& game = SampleCatalogueGames()[static_cast<size_t>(g)];
            std::string name = std::string(game.code) + "_" + kSampleCatalogueLanguages[language];
            // The first game's English entry becomes SKRL_EN_US.VTR, while others look like
            // REEF_EN.VTR or SKRL_JP.VTR. Comparing addresses works because both references point
            // into the same static table.
            if (language == 0 && &game == &SampleCatalogueGames()[0]) name += "_US";
            entries.emplace_back(name + ".VTR", SampleCatalogueRecord(game, language));
        }
    }
    if (!write("textures", CatalogueTexturesPack(entries))) return false;

    // Identity, the default configuration and the packed demo files.
    std::vector<std::string> const codes(kSampleCatalogueLanguages, kSampleCatalogueLanguages + 6);
    if (!write("vitradata", VitraDataFile("CORV", "1.0.5", codes))) return false;
    // The default configuration is the form without votes and without the game that only the
    // server offers.
    if (!write("VitraConfig", CatalogueConfigFile(SampleCatalogueConfig(false), false))) return false;
    if (!write("demodata", SampleCatalogueDemoData())) return false;

    // The HUD sprite.
    Bytes png;
    BSprite hud = HudSprite(png);
    if (!WriteCatalogueSprite(folder, "vitra_hud", hud, png)) {
        error = "cannot write the sprite vitra_hud";
        return false;
    }

    // Fonts: Latin-1 forms from DejaVu, Japanese forms by the map from WenQuanYi.
    std::u16string const map = SampleCatalogueJapaneseMap();
    // These two bytes are the UTF-16 byte order mark for little endian, so the loop below must
    // write the low byte first: U+3042 is stored as 42 30.
    Bytes mapFile = {0xFF, 0xFE};
    for (char16_t u : map) {
        mapFile.push_back(static_cast<uint8_t>(u));
        mapFile.push_back(static_cast<uint8_t>(u >> 8));
    }
    if (!write("FontMapping_JP.map", mapFile)) return false;
    std::vector<uint32_t> const latin = CatalogueLatinGlyphCodes();
    // Widens the map's characters to the code type RasteriseGlyphs takes and keeps their order, so
    // that glyph and map entry have the same position.
    std::vector<uint32_t> const japanese(map.begin(), map.end());
    // Tested up front so that the user learns which package is needed, before the first font is
    // made.
    if (access(kCjkFont, R_OK) != 0) {
        error = std::string("the Japanese fonts need ") + kCjkFont + " (Debian package fonts-wqy-zenhei)";
        return false;
    }
    for (FontStyle const& font : kFonts) {
        // Latin glyphs are two pixels smaller than the style's height, inside their own taller
        // cell: the info font draws 10 pixel glyphs in a 14 pixel cell. The png variable is reused
        // for each sprite, so each must be written before the next one is made.
        BSprite sprite = CatalogueFont(RasteriseGlyphs(SampleLatinFontFile(), font.latinCell, latin, font.height - 2),
                                       font.latinCell, png, font.rise, font.shadowed);
        if (!WriteCatalogueSprite(folder, font.name, sprite, png)) {
            error = std::string("cannot write the font ") + font.name;
            return false;
        }
        // The Japanese cell is the glyph size plus two pixels, which gives 14 for the info font,
        // the same line height as its Latin form.
        int const cell = font.height + 2;
        sprite = CatalogueFont(RasteriseGlyphs(kCjkFont, cell, japanese, font.height), cell, png, font.riseJapanese, font.shadowed);
        if (!WriteCatalogueSprite(folder, std::string(font.name) + "_jp", sprite, png)) {
            error = std::string("cannot write the font ") + font.name + "_jp";
            return false;
        }
    }
    return true;
}

}
