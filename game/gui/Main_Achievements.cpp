// The 26 achievements: progress, completion, the failed bit and the announcement in play.
// Ids 0..20 are single player, 21..25 multiplayer; bit 31 of a value marks the achievement
// failed for the current attempt (for achievement 10 it is also hidden mark 31).
#include "game/Main.h"

#include "game/gui/CMessageSystem.h"
#include "game/gui/PackFormat.h"
#include "platform/GameState.h"
#include "social/NuveloGlue.h"

namespace {
// Keeps one integer per achievement, used as a counter or as a set of level or mark bits, and
// works out completion from these values on demand. Progress enters through
// UpdateAchievementValue, which compares completion before and after the change, so only the step
// into completion is reported. That step sets a bit in m_newAchievements and, during play, also
// pushes a message. Failing and unfailing change only the top bit, so progress survives a failed
// attempt.
const int kAchievements = SaveFileFormat::kAchievements;
const int kLastSinglePlayer = 20;
const int kFailedBit = static_cast<int>(0x80000000u);
const int kCampaignLevels = 0x1FFF;    // bits of the 13 campaign levels
const int kMarks = 10;
const int kNoDeath = 11;
const int kAnnounceTime = 2000;        // msec
const int kAnnounceX = 240, kAnnounceY = 72;
const int kTextMarkFound = 1680;
const int kTextMarkFoundAgain = 1681;
const int kTextCompleted = 1679;       // format: the achievement's name
const int kTextNameBase = 1504;
const int kStatMarks = 5;              // end-of-level counter of the marks

// The shift is unsigned because bit 31 does not fit a signed 1 << 31; n must be 0 to 31.
int Bit(int n) { return static_cast<int>(1u << n); }
}  // namespace

// In single player the multiplayer ids are left alone, in multiplayer the others; ids outside
// the table never apply.
static bool Applies(int id, int multiplayerMode) {
    if (id < 0 || id >= kAchievements) return false;
    return multiplayerMode == 0 ? id <= kLastSinglePlayer : id > kLastSinglePlayer;
}

// Ids 13 to 16 and 20 are derived from the bits of other achievements, so their own stored values
// play no part here.
bool Main::IsAchievementCompleted(int index) const {
    if (index < 0 || index >= kAchievements) return false;
    int const value = m_achievements[index];
    // The three difficulties are merged: level 1 done under 17 and level 2 under 19 together
    // complete achievement 13.
    int const doneAnyDifficulty = m_achievements[17] | m_achievements[18] | m_achievements[19];
    auto levelsDone = [doneAnyDifficulty](int bits) { return (doneAnyDifficulty & bits) == bits; };
    switch (index) {
    case kMarks: return value == -1;  // all 32 marks
    case 13: return levelsDone(Bit(1) | Bit(2));
    case 14: return levelsDone(Bit(3) | Bit(4) | Bit(5));
    case 15: return levelsDone(Bit(6) | Bit(7) | Bit(8) | Bit(9) | Bit(10));
    case 16: return levelsDone(Bit(0) | Bit(11) | Bit(12));
    case 17: case 18: case 19: return (value & kCampaignLevels) == kCampaignLevels;
    case 20: return (m_achievements[kNoDeath] & kCampaignLevels) == kCampaignLevels;
    // The failed bit makes the value negative, so it is masked off before the comparison with the
    // threshold.
    default: return (value & ~kFailedBit) >= k_achievement_completed_value[index];
    }
}

bool Main::IsAchievementFailed(int id) const {
    return id >= 0 && id < kAchievements && (m_achievements[id] & kFailedBit) != 0;
}

int Main::GetAchievementValue(int id) const { return id >= 0 && id < kAchievements ? m_achievements[id] : 0; }

int Main::TotalAchievementsCompleted() const {
    int n = 0;
    for (int id = 0; id < kAchievements; ++id) n += IsAchievementCompleted(id) ? 1 : 0;
    return n;
}

void Main::UpdateAchievementValue(int id, int value) {
    if (!Applies(id, m_multiplayerMode)) return;
    // Must be read before the value changes, or the step into completion could not be seen below.
    bool const wasCompleted = IsAchievementCompleted(id);
    int& stored = m_achievements[id];

    if (id == kMarks) {
        if (value < 0 || value > 31) return;
        if (m_state == GS_PLAY && m_messageSystem != nullptr) {
            m_messageSystem->SetCurrentTime(kAnnounceTime);
            m_messageSystem->SetPosition(kAnnounceX, kAnnounceY);
            // Looks at the bit before it is set further down; otherwise each mark would read as
            // found again.
            bool const found = (stored & Bit(value)) != 0;
            m_messageSystem->PushMessage(found ? kTextMarkFoundAgain : kTextMarkFound, -1, -1, 1, false);
        }
        AddKillInStatistics(kStatMarks);
        stored |= Bit(value);
    } else if (id == kNoDeath) {
        int const level = GetLevelIndex(value);
        // A failed attempt records no level, but bits from earlier attempts stay.
        if (!IsAchievementFailed(id) && level >= 0 && level < 32) stored |= Bit(level);
    } else if (!wasCompleted && !IsAchievementFailed(id)) {
        if (id >= 17 && id <= 19) {
            int const level = GetLevelIndex(value);
            if (level >= 0 && level < 32) stored |= Bit(level);
        } else {
            stored += value;
        }
    }

    if (wasCompleted || !IsAchievementCompleted(id)) return;
    m_newAchievements |= Bit(id);
    // Outside play the bit stays set in m_newAchievements and no message is pushed.
    if (m_state != GS_PLAY) return;
    if (m_messageSystem != nullptr) {
        unsigned short text[256];
        FormatPackText(text, 256, GetString(kTextCompleted), GetString(kTextNameBase + id));
        m_messageSystem->SetCurrentTime(kAnnounceTime);
        m_messageSystem->SetPosition(kAnnounceX, kAnnounceY);
        m_messageSystem->PushMessage(text, -1, -1, 1, false, -1, nullptr);
    }
    // Announced now, so no page after the level; the multiplayer score table shows 22 itself.
    if (id != 22) m_newAchievements &= ~Bit(id);
}

void Main::SetAchievementFailed(int id) {
    if (!Applies(id, m_multiplayerMode)) return;
    // A completed achievement can no longer fail, except 11, whose failed bit must still block the
    // level bit of the current attempt.
    if (id != kNoDeath && IsAchievementCompleted(id)) return;
    m_achievements[id] |= kFailedBit;
}

void Main::UnsetAchievementFailed(int id) {
    if (!Applies(id, m_multiplayerMode)) return;
    m_achievements[id] &= ~kFailedBit;
}

void Main::ResetAchievement(int id) {
    if (Applies(id, m_multiplayerMode)) m_achievements[id] = 0;
}

void Main::ResetAchievementsCounter() {
    for (int id = 0; id <= 8; ++id) {
        // Zero clears the failed bit along with the partial count; completed counters keep their
        // value.
        if (!IsAchievementCompleted(id)) m_achievements[id] = 0;
    }
}

void Main::InitAchievements() {}

void Main::UpdateNuveloAchievements() const {
    for (int id = 0; id < kAchievements; ++id) {
        if (IsAchievementCompleted(id)) NotifyNuveloTrophy(k_achievement_nu_velo_index[id]);
    }
}
