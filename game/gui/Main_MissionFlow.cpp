// Loading, death screen, HUD indicators, tutorial and level end.
#include "game/Main.h"

const int Main::k_achievement_completed_value[SaveFileFormat::kAchievements] = {
    20, 3, 10, 3, 10, 5, 30, 15, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1};
const int Main::k_achievement_nu_velo_index[SaveFileFormat::kAchievements] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
const int Main::m_vendry_map[32] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5,
                                    5, 6, 6, 6, 7, 7, 8, 9, 9, 10, 11, 11, 11, 12, 12, 12};
const int Main::STATS_SCORE[6] = {5, 100, 1000, 250, 250, 10000};
int Main::m_newCampaign = 0;

void Main::UpdateIGLoading() {
    // STUB(mission-flow): minimal form; touch area 2 of the loading page goes into play.
    if (IsAreaReleased(SCREEN_LOADING, 2, false)) UpdateSkipLoading(false);
}

void Main::UpdateIGCinematic() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateIGDead() {
    // STUB(mission-flow): minimal form; a tap reloads the last checkpoint and play goes on.
    if (IsScreenTouched()) {
        m_deathRestartPending = 0;
        setState(GS_PLAY);
    }
}

int Main::UpdateLobbyConnectionStatus() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; answers 0.
    return 0;
}

void Main::InitDamageArrow(float, float, int) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateDamageArrow() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::SetTopLeftMessage(int) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateTopLeftMessage() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

bool Main::HasTopLeftMessage() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; answers false.
    return false;
}

void Main::ResetTopLeftMessage() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateUpperMessages() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::ResetUpperMessages() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateObjectiveArrow() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::PaintUpperMessages() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

int Main::TotalAchievementsCompleted() const {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; answers 0.
    return 0;
}

void Main::InitTutorial() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

int Main::AddTutorialAction(int, int, float, float) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; answers 0.
    return 0;
}

void Main::RemoveTutorialAction(int) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateTutorial() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateTutorialAction(int) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::SaveTutorialState(BufferStream*) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::LoadTutorialState(BufferStream*) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::ResetStatistics() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::AddKillInStatistics(int) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::AddLevelTime(int) {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::InitStatistics() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::ComputeEndLevelScores() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateStatistics() {
    // STUB(mission-flow): minimal form; a tap goes on to the next level.
    if (IsScreenTouched()) setState(GS_NEXT_LEVEL);
}

void Main::UpdateEndScreen() {
    // STUB(mission-flow): minimal form; a tap goes on to the statistics.
    if (IsScreenTouched()) setState(GS_STATISTICS);
}

void Main::UpdateNewUnlock() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateCongratulations() {
    // STUB(mission-flow): keeps no indicator, tutorial or level-end state; does nothing yet.
}

void Main::UpdateAchievementValue(int, int) {
    // STUB(mission-flow): keeps no achievement progress; does nothing yet.
}

bool Main::IsAchievementFailed(int) const {
    // STUB(mission-flow): keeps no achievement progress; answers false.
    return false;
}

int Main::GetAchievementValue(int) const {
    // STUB(mission-flow): keeps no achievement progress; answers 0.
    return 0;
}

void Main::SetAchievementFailed(int) {
    // STUB(mission-flow): keeps no achievement progress; does nothing yet.
}

void Main::ResetAchievement(int) {
    // STUB(mission-flow): keeps no achievement progress; does nothing yet.
}

void Main::ResetAchievementsCounter() {
    // STUB(mission-flow): keeps no achievement progress; does nothing yet.
}

void Main::InitAchievements() {
    // STUB(mission-flow): keeps no achievement progress; does nothing yet.
}

void Main::UpdateNuveloAchievements() const {
    // STUB(mission-flow): keeps no achievement progress; does nothing yet.
}
