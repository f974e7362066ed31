// The level's statistics counters and the pages after a finished single-player level: the
// statistics page whose rows count up, a page per newly completed achievement, the newly
// unlocked campaign, the unlocked rewards at the end of a campaign chain and the
// congratulations page.
#include <climits>
#include <initializer_list>

#include "engine/Font.h"
#include "engine/Lib.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/LevelEndSprites.h"
#include "game/gui/PackFormat.h"
#include "game/sound/SoundIds.h"
#include "platform/GameState.h"

namespace {
// The par for the time score: a level earns one unit of counter 0 for each full second left of it,
// and nothing once it is used up.
const int kHour = 3600000;             // msec
// One past the last row index: m_statsRow runs 0..5 while rows count, and 6 shows them all
// finished.
const int kRowsDone = 6;
// A page number here is also the achievement's id and its bit in m_newAchievements. The statistics
// page sits just below the range, and any number above it means the campaign page.
const int kFirstAchievementPage = 11, kLastAchievementPage = 20;
const int kStatisticsPage = 10;
const int kTapArea = 2;                // of layout 40
// Slots in Main's sprite table, unlike the archive entries below. Entries 52 to 55 all go to slot
// 52, as a level end unlocks at most one campaign.
const int kPageSlot = 8, kCampaignSlot = 52;
const int kPageEntry = 8, kFirstCampaignEntry = 52;
// The pictures the end pages may take, in the order of Main::m_levelEndSprites.
const int kLevelEndSprites = 5;
// PreloadLevelEndSprites pairs its conditions with these entries by index, so both lists must keep
// the same order.
const int kLevelEndEntries[kLevelEndSprites] = {kPageEntry, 52, 53, 54, 55};
const char kSpriteArchive[] = "sprites";
// One game at a time: the pictures read for it, freed with it.
Sprite* s_levelEndSprites[kLevelEndSprites];
// Counter 0 holds seconds left by then, often in the thousands. With 2970 it counts 0, 30, ...
// 2970 and needs 100 frames, where a step of 1 would need 2971.
const int kTimeStep = 30;              // what the time row counts per frame
const unsigned int kTextColour = 0xFDE6AC;
const unsigned int kTitleRed = 0xC90101;
const unsigned int kAlarmRed = 0xFF0000;
const unsigned int kWhite = 0xFFFFFF;
const int kLeftV = Font::ANCHOR_VCENTER;
const int kRightV = Font::ANCHOR_RIGHT | Font::ANCHOR_VCENTER;
const int kCentre = Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER;
const int kTopCentre = Font::ANCHOR_HCENTER;
// Row labels of counters 0..5 and the page texts.
const int kRowText[6] = {1439, 1441, 1442, 1443, 1444, 1445};
const int kTextTitle = 1438;           // format: the level's name
const int kTextHeader = 1440, kTextLevelScore = 1446, kTextTotalScore = 1447;
const int kTextLevelNames = 31, kTextCampaignNames = 44;
const int kTextNewAchievement = 5;
// Bases to which the achievement id is added: id 13 has its name at 1517 and its description at
// 1544.
const int kTextAchievementNames = 1504, kTextAchievementDescriptions = 1531;
const int kTextUnlocked = 1635;
const int kTextGoodEnding = 1636, kTextEnding = 1637;
const int kTextFirstFinish = 1638, kTextNewCampaign = 1639;  // 1639 format: the campaign's name
// Indexed by weapon number minus one, like the frames below.
const int kTextBonusWeapon[3] = {1640, 1641, 1642};
const int kBonusWeaponFrame[3] = {228, 264, 243};
const int kTextThirdDifficulty = 238;
const int kCongratulationsFrame = 442;

// The colour stays on the font's shared sprite until Untint, so a return between the two would
// leave later texts tinted.
void Tint(Font* font, unsigned int rgb) {
    if (font != nullptr && font->m_sprite != nullptr) font->m_sprite->SetConstColor(static_cast<int>(rgb));
}
void Untint(Font* font) {
    if (font != nullptr && font->m_sprite != nullptr) font->m_sprite->ResetConstColor();
}
}  // namespace

void Main::ResetStatistics() {
    for (int& counter : m_levelStats) counter = 0;
}

void Main::AddKillInStatistics(int counter) {
    // Counter 0 is the level's time and is not counted up by ones here; an index outside 1..5 is
    // ignored.
    if (counter >= 1 && counter <= 5) ++m_levelStats[counter];
}

void Main::AddLevelTime(int ms) {
    // Counter 0 collects milliseconds during play and is turned into seconds left by
    // ComputeEndLevelScores. The total play time is not cleared by ResetStatistics.
    m_levelStats[0] += ms;
    m_totalPlayTime += ms;
}

// Read while a single-player level loads: the statistics page's background and the campaign
// pictures whose achievement is not completed yet (the first campaign's on its first level
// only). A picture the pages did not take stays for the next level.
void PreloadLevelEndSprites(Main& game) {
    if (game.m_multiplayerMode != 0 || game.m_lib == nullptr) return;
    // The condition for entry 52 mirrors the first branch of InitStatistics, which shows that
    // picture after level index 0 only.
    bool const wanted[kLevelEndSprites] = {
        true, !game.IsAchievementCompleted(12) && game.GetLevelIndex(game.m_levelId) == 0,
        !game.IsAchievementCompleted(13), !game.IsAchievementCompleted(14), !game.IsAchievementCompleted(15)};
    // The archive is opened only if a wanted picture is not held already, so a repeated call costs
    // no file access.
    bool any = false;
    for (int i = 0; i < kLevelEndSprites; ++i) any = any || (wanted[i] && s_levelEndSprites[i] == nullptr);
    if (!any || game.m_lib->Open(kSpriteArchive) == 0) return;
    for (int i = 0; i < kLevelEndSprites; ++i) {
        if (!wanted[i] || s_levelEndSprites[i] != nullptr) continue;
        s_levelEndSprites[i] = new Sprite(0);
        s_levelEndSprites[i]->Load(game.m_lib, kLevelEndEntries[i]);
    }
    game.m_lib->Close();
}

// Hands a preloaded picture over to Main's sprite table, or loads it now if it was not preloaded.
// An occupied slot is left as it is, so it must be freed before another picture can go there.
void TakeLevelEndSprite(Main& game, int entry, int slot) {
    if (game.m_sprites == nullptr || slot < 0 || slot >= Main::kSpriteSlots || game.m_sprites[slot] != nullptr) return;
    for (int i = 0; i < kLevelEndSprites; ++i) {
        // The search is by archive entry, not by slot: entry 54 ends up in slot 52.
        if (kLevelEndEntries[i] == entry && s_levelEndSprites[i] != nullptr) {
            game.m_sprites[slot] = s_levelEndSprites[i];
            // The slot owns the sprite from here on; without this, FreeLevelEndSprites would
            // delete a picture still in use.
            s_levelEndSprites[i] = nullptr;
            return;
        }
    }
    game.LoadSpecificSprite(entry, slot);
}

// Deletes the pictures that were never handed to a slot. The pointers are cleared so that a later
// preload reads them again.
void FreeLevelEndSprites() {
    for (Sprite*& sprite : s_levelEndSprites) {
        delete sprite;
        sprite = nullptr;
    }
}

// Prepares the pages for the level just finished: records its progress, works out which
// achievements that completed and fetches the pictures needed.
void Main::InitStatistics() {
    m_statsRow = 0;
    m_statsCount = 0;
    m_newCampaign = 0;
    bool before[21] = {};
    // The state has to be taken before the updates below, since a new completion shows only as a
    // difference between before and after.
    for (int id : {12, 13, 14, 15, 16, 20}) before[id] = IsAchievementCompleted(id);

    UpdateAchievementValue(11, m_levelId);
    UnsetAchievementFailed(11);
    // The difficulty picks the achievement: difficulty 1 feeds 18, which UpdateStatistics later
    // checks for the second bonus weapon.
    UpdateAchievementValue(17 + m_difficulty, m_levelId);

    auto newly = [this, &before](int id) { return !before[id] && IsAchievementCompleted(id); };
    // The first campaign depends on finishing level index 0, not on the updates above. This branch
    // sets no bit in m_newAchievements itself, while those for 13 to 15 set one and a campaign.
    if (!before[12] && GetLevelIndex(m_levelId) == 0) {
        UpdateAchievementValue(12, 1);
        m_newCampaign = 1;
        TakeLevelEndSprite(*this, kFirstCampaignEntry, kCampaignSlot);
    } else if (newly(13)) {
        m_newAchievements |= 1 << 13;
        m_newCampaign = 2;
        TakeLevelEndSprite(*this, 53, kCampaignSlot);
    } else if (newly(14)) {
        m_newAchievements |= 1 << 14;
        m_newCampaign = 3;
        TakeLevelEndSprite(*this, 54, kCampaignSlot);
    } else if (newly(15)) {
        m_newAchievements |= 1 << 15;
        m_newCampaign = 4;
        TakeLevelEndSprite(*this, 55, kCampaignSlot);
    } else if (newly(16)) {
        m_newAchievements |= 1 << 16;
    }
    // Outside the chain, because 20 can be completed by the same level as one of the others and
    // then gets its own page.
    if (newly(20)) m_newAchievements |= 1 << 20;
    m_statsPage = kStatisticsPage;
    TakeLevelEndSprite(*this, kPageEntry, kPageSlot);
}

// Run once per finished level: it replaces the milliseconds in counter 0 by seconds and adds to
// the total, so a second run would spoil both.
void Main::ComputeEndLevelScores() {
    // A level of 630500 ms leaves 2969500, which gives 2969 seconds. An hour or more gives 0,
    // never a negative score.
    int const left = kHour - m_levelStats[0];
    m_levelStats[0] = (left > 0 ? left : 0) / 1000;
    // Summed in 64 bits and then capped, so a huge count stops at INT_MAX instead of wrapping to a
    // negative score. The total is capped the same way.
    long long score = 0;
    for (int k = 0; k < 6; ++k) score += static_cast<long long>(STATS_SCORE[k]) * m_levelStats[k];
    m_levelScore = score > INT_MAX ? INT_MAX : static_cast<int>(score);
    long long const total = static_cast<long long>(m_totalScore) + m_levelScore;
    m_totalScore = total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

// The tap of the level-end pages: area 2 of the loading layout, released.
static bool LevelEndTapped(Main& game) {
    // The area is made touchable on each call, before the query below looks for it.
    if (GUILevel* layout = game.GetGuiLevel(SCREEN_LOADING)) {
        layout->SetParamValue(kTapArea, GUILevel::PARAM_KIND, GUILevel::KIND_TOUCH_AREA);
    }
    // The back key counts as a tap, but is not taken in a frame where the area itself was
    // released.
    return game.GetFirstTouchArea(Main::TOUCH_RELEASED, SCREEN_LOADING) == kTapArea || game.TakeBackKey();
}

// Each tap moves one step on: finish the counting, go through the achievement pages, show the
// campaign page, then leave. RenderStatistics picks what to draw from the same fields.
void Main::UpdateStatistics() {
    if (!LevelEndTapped(*this)) return;
    PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
    // The first tap during the count only completes it; RenderStatistics then draws every row with
    // its full amount.
    if (m_statsRow < kRowsDone) {
        m_statsRow = kRowsDone;
    } else if (m_statsPage <= kLastAchievementPage) {
        // Goes to the next page whose bit is set. With bits 13 and 20 set the pages run 10, 13,
        // 20, 21, where 21 is past the last achievement.
        int page = m_statsPage + 1;
        if (page < kFirstAchievementPage) page = kFirstAchievementPage;
        while (page <= kLastAchievementPage && (m_newAchievements & (1 << page)) == 0) ++page;
        m_statsPage = page;
    } else {
        m_newCampaign = 0;
    }
    // Past the last achievement, a new campaign still holds the player here for one more tap.
    // Without one, the same tap goes on to leave.
    if (m_statsPage <= kLastAchievementPage || m_newCampaign != 0) return;

    // TakeLevelEndSprite skips an occupied slot, so a picture left here would turn up again for
    // the next campaign.
    FreeSpecificSprite(kCampaignSlot);
    FreeSpecificSprite(kPageSlot);
    // InitStatistics only adds bits, so any left set would bring their pages back after the next
    // level.
    m_newAchievements = 0;
    SetGuiScreenId(-1, SCREEN_HUD);
    // The rewards below are for the end of a chain; a level with a successor leaves here.
    if (GetNextLevelId(m_levelId) >= 0) {
        setState(GS_NEXT_LEVEL);
        return;
    }
    m_newBonusWeapon = 0;
    m_unlockFirstFinish = 0;
    // At most one weapon is given per finished chain, the lowest first. If 17 and 18 are both
    // complete and neither weapon is held, the second waits for the next chain's end.
    if (IsAchievementCompleted(17) && !m_bonusWeapon1) {
        m_newBonusWeapon = 1;
        m_bonusWeapon1 = true;
    } else if (IsAchievementCompleted(18) && !m_bonusWeapon2) {
        m_newBonusWeapon = 2;
        m_bonusWeapon2 = true;
    } else if (IsAchievementCompleted(19) && !m_bonusWeapon3) {
        m_newBonusWeapon = 3;
        m_bonusWeapon3 = true;
    }
    // Independent of the weapon, so one finish can bring both rewards; the flag keeps this one
    // from coming twice.
    if (!m_hardDifficultyUnlocked) {
        m_unlockFirstFinish = 1;
        m_hardDifficultyUnlocked = true;
    }
    setState(m_newBonusWeapon == 0 && m_unlockFirstFinish == 0 ? GS_CONGRATULATIONS : GS_NEW_UNLOCK);
}

void Main::UpdateEndScreen() {
    if (LevelEndTapped(*this)) setState(GS_STATISTICS);
}

void Main::UpdateNewUnlock() {
    if (!LevelEndTapped(*this)) return;
    PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
    // Both rewards share this state. Clearing the weapon makes RenderNewUnlock fall through to its
    // first-finish branch, and the next tap leaves.
    if (m_newBonusWeapon != 0 && m_unlockFirstFinish != 0) {
        m_newBonusWeapon = 0;  // the first-finish page follows
        return;
    }
    FreeSpecificSprite(kPageSlot);
    SetGuiScreenId(-1, SCREEN_LOADING);
    setState(GS_CONGRATULATIONS);
}

void Main::UpdateCongratulations() {
    if (!LevelEndTapped(*this)) return;
    PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
    SetGuiScreenId(-1, SCREEN_LOADING);
    // The end of a chain leaves through the same state as an ordinary level, only after the extra
    // pages.
    setState(GS_NEXT_LEVEL);
}

// ---- drawing

void Main::RenderStatistics() {
    Font* title = m_fonts[1];
    Font* text = m_fonts[0];
    int const titleY = title != nullptr && title->m_utf16Mode ? 7 : 10;
    // A slot without a picture is skipped, so the page still gets its texts.
    auto paintBackground = [this](int slot) {
        if (m_sprites != nullptr && m_sprites[slot] != nullptr) m_sprites[slot]->PaintFrame(0, 0, 0, 0, 0, 0);
    };

    // Pages are tested from the highest number down: campaign, achievement, then statistics. With
    // no campaign nothing is drawn.
    if (m_statsPage > kLastAchievementPage) {
        if (m_newCampaign == 0) return;
        paintBackground(kCampaignSlot);
        PaintGraphItem(SCREEN_LOADING, 0, 0, 0, 1.0f);
        PaintIGLoading();
        if (title == nullptr) return;
        GUILevel* bg = GetGuiLevel(SCREEN_MENU_BG);
        // The vertical middle of layout item 6: a top of 20 and a height of 30 give 35.
        int const y = bg != nullptr ? bg->GetParamValue(6, GUILevel::PARAM_Y) + bg->GetParamValue(6, GUILevel::PARAM_H) / 2 : 0;
        Tint(title, kTitleRed);
        title->DrawString(GetString(kTextUnlocked), 240, y, kCentre);
        unsigned short line[256];
        // m_newCampaign runs from 1 to 4, so the names used are texts 45 to 48.
        FormatPackText(line, 256, GetString(kTextNewCampaign), GetString(kTextCampaignNames + m_newCampaign));
        Tint(title, kTextColour);
        title->DrawStringWrapped(line, 460, 240, 160, kCentre, false, 0, -1);
        Untint(title);
        return;
    }

    if (m_statsPage >= kFirstAchievementPage) {
        int const id = m_statsPage;
        paintBackground(kPageSlot);
        PaintGraphItem(SCREEN_LOADING, 0, 0, 0, 1.0f);
        PaintIGLoading();
        if (title == nullptr || text == nullptr) return;
        GUILevel* trophies = GetGuiLevel(SCREEN_TROPHIES);
        // Without the layout every parameter reads as 0, and the texts are drawn at the wrong
        // place rather than through a null pointer.
        auto param = [trophies](int item, int p) { return trophies != nullptr ? trophies->GetParamValue(item, p) : 0; };
        Tint(title, kAlarmRed);
        title->DrawString(GetString(kTextNewAchievement), 240, titleY, kTopCentre);
        Tint(title, kWhite);
        int const nameX = param(2, GUILevel::PARAM_X) + param(2, GUILevel::PARAM_W) / 2;
        title->DrawStringWrapped(GetString(kTextAchievementNames + id), 460, nameX, 120, kCentre, false, 0, -1);
        Untint(title);
        Tint(text, kTextColour);
        int const w3 = param(3, GUILevel::PARAM_W);
        int const x3 = param(3, GUILevel::PARAM_X) + w3 / 2;
        int const y3 = param(3, GUILevel::PARAM_Y) + param(3, GUILevel::PARAM_H) / 2 + 30;
        text->DrawStringWrapped(GetString(kTextAchievementDescriptions + id), w3, x3, y3, kCentre, false, 0, -1);
        Untint(text);
        return;
    }

    // The statistics page.
    PaintGraphItem(SCREEN_LOADING, 0, 0, 0, 1.0f);
    if (title == nullptr) return;
    int levelIndex = GetLevelIndex(m_levelId);
    // An unknown level falls back to the first name, so the text index never drops below the base.
    if (levelIndex < 0) levelIndex = 0;
    unsigned short line[256];
    FormatPackText(line, 256, GetString(kTextTitle), GetString(kTextLevelNames + levelIndex));
    Tint(title, kTextColour);
    title->DrawString(line, 240, titleY, kTopCentre);
    // The tint is taken off around PaintIGLoading so that it cannot colour anything drawn there
    // with this font, and is set again after it.
    Untint(title);
    PaintIGLoading();
    Tint(title, kTextColour);

    unsigned short amount[64];
    auto drawAmount = [&](long long value, int y) {
        // A row's product is 64 bits wide while FormatAmount is given an int, hence the cap.
        int const shown = value > INT_MAX ? INT_MAX : static_cast<int>(value);
        title->FormatAmount(amount, 64, shown);
        title->DrawString(amount, 460, y, kRightV);
    };
    // Draws row k (its running amount while it counts); false when nothing more is drawn
    // this frame.
    auto row = [&](int k, int x, int y, unsigned short* label, int step) {
        // Rows below m_statsRow are finished, the one equal to it is counting and those above are
        // not shown yet. The count moves on here, in drawing, so its speed follows the number of
        // frames drawn.
        if (m_statsRow < k) return false;
        title->DrawString(label, x, y, kLeftV);
        if (m_statsRow > k) {
            drawAmount(static_cast<long long>(STATS_SCORE[k]) * m_levelStats[k], y);
            return true;
        }
        // The last step may overshoot: with 2975 the count goes from 2970 to 3000, and 2975 is
        // shown.
        int const shown = m_statsCount < m_levelStats[k] ? m_statsCount : m_levelStats[k];
        drawAmount(static_cast<long long>(STATS_SCORE[k]) * shown, y);
        // The finished row still returns false, so the next one starts a frame later. A counter of
        // 0 takes one frame and shows 0.
        if (m_statsCount >= m_levelStats[k]) {
            ++m_statsRow;
            m_statsCount = 0;
        } else {
            m_statsCount += step;
        }
        return false;
    };

    unsigned short time[32];
    // Turns seconds left back into time played, rounded up to a second: 2969 left gives 631000 ms.
    // This relies on ComputeEndLevelScores having run.
    Font::FormatTime(time, 32, kHour - 1000 * m_levelStats[0]);
    unsigned short const* label0 = GetString(kRowText[0]);
    // The label and the time: "<label> <time>", or "<label> ><time>" for an hour or more.
    int n = 0;
    // Stopping the label at 200 units keeps room in the 256 for the space, the mark, the time and
    // the terminator.
    for (unsigned short const* p = label0; *p != 0 && n < 200; ++p) line[n++] = *p;
    line[n++] = ' ';
    if (m_levelStats[0] == 0) line[n++] = '>';
    for (unsigned short const* p = time; *p != 0 && n < 255; ++p) line[n++] = *p;
    line[n] = 0;

    int y = 55;
    // While the time still counts, neither the header nor the other rows appear.
    bool more = row(0, 30, y, line, kTimeStep);
    if (!more) {
        Untint(title);
        return;
    }
    y += 31;
    title->DrawString(GetString(kTextHeader), 30, y, kLeftV);
    for (int k = 1; k <= 5; ++k) {
        y += 21;
        // The rows stand at y 107 to 191 in steps of 21; the last is set further left than the
        // four under the header.
        if (!row(k, k == 5 ? 30 : 40, y, GetString(kRowText[k]), 1)) {
            Untint(title);
            return;
        }
    }
    // Reached once all six rows are done, so the sums do not give the result away during the
    // count.
    y += 31;
    title->DrawString(GetString(kTextLevelScore), 30, y, kLeftV);
    drawAmount(m_levelScore, y);
    y += 21;
    title->DrawString(GetString(kTextTotalScore), 30, y, kLeftV);
    drawAmount(m_totalScore, y);
    Untint(title);
}

// Draws one reward at a time, the weapon before the first finish; UpdateNewUnlock switches between
// them.
void Main::RenderNewUnlock() {
    if (m_sprites != nullptr && m_sprites[kPageSlot] != nullptr) m_sprites[kPageSlot]->PaintFrame(0, 0, 0, 0, 0, 0);
    PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
    PaintIGLoading();
    Font* title = m_fonts[1];
    Font* text = m_fonts[0];
    if (title == nullptr || text == nullptr) return;
    GUILevel* bg = GetGuiLevel(SCREEN_MENU_BG);
    int const y = bg != nullptr ? bg->GetParamValue(6, GUILevel::PARAM_Y) + bg->GetParamValue(6, GUILevel::PARAM_H) / 2 : 0;
    Tint(title, kTitleRed);
    title->DrawString(GetString(kTextUnlocked), 240, y, kCentre);
    Untint(title);
    Tint(text, kTextColour);
    if (m_newBonusWeapon >= 1 && m_newBonusWeapon <= 3) {
        // Weapon 2 takes text 1641 here and frame 264 below.
        text->DrawStringWrapped(GetString(kTextBonusWeapon[m_newBonusWeapon - 1]), 460, 240, 160, kCentre, false, 0, -1);
        if (m_sprites != nullptr && m_sprites[0] != nullptr) {
            m_sprites[0]->PaintFrame(kBonusWeaponFrame[m_newBonusWeapon - 1], 240, 210, 0, 0, 0);
        }
    } else if (m_unlockFirstFinish != 0) {
        text->DrawStringWrapped(GetString(kTextFirstFinish), 460, 240, 160, kCentre, false, 0, -1);
        Tint(title, kTextColour);
        title->DrawString(GetString(kTextThirdDifficulty), 240, 210, kCentre);
        Untint(title);
    }
    Untint(text);
}

void Main::RenderCongratulations() {
    PaintGraphItem(SCREEN_MENU_BG, 5, 0, 0, 1.0f);
    PaintIGLoading();
    Font* title = m_fonts[1];
    Font* text = m_fonts[0];
    if (title == nullptr || text == nullptr) return;
    GUILevel* bg = GetGuiLevel(SCREEN_MENU_BG);
    int const y = bg != nullptr ? bg->GetParamValue(6, GUILevel::PARAM_Y) + bg->GetParamValue(6, GUILevel::PARAM_H) / 2 : 0;
    Tint(title, kTitleRed);
    title->DrawString(GetString(kTextUnlocked), 240, y, kCentre);
    Untint(title);
    if (m_sprites != nullptr && m_sprites[0] != nullptr) m_sprites[0]->PaintFrame(kCongratulationsFrame, 240, 110, 0, 0, 0);
    Tint(text, kTextColour);
    // The picture and title are the same for both endings; m_endScreenSeen chooses just the text.
    text->DrawStringWrapped(GetString(m_endScreenSeen ? kTextGoodEnding : kTextEnding), 460, 240, 190, kCentre, false, 0,
                            -1);
    Untint(text);
}
