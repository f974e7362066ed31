#pragma once
// Plays one campaign level through the real loop on the sample data set, as a player reaches
// it: the main menu's campaigns, the campaign page that holds the level, its row, the
// difficulty, the briefing; in play the opening cut-scene is skipped, the soldier is made
// invulnerable and set down in the level's final checkpoint; the statistics are tapped
// through. What it saw is kept for the test. The profile must have the level open.
#include <functional>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessage.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GuiScreens.h"
#include "game/menus/MenuIds.h"
#include "game/scripting/Trigger.h"
#include "tests/support/LoopControls.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"

struct CampaignRun {
    enum { kSkipArea = 22, kYesText = 171 };  // the HUD's cut-scene skip; the confirmation's Yes
    int levelId = -1;
    int turns = 6000;
    int checkpointTurn = 70;  // the turn of play at which the soldier is set in the final checkpoint
    // Seen on the way.
    std::vector<int> states, screens;
    int campaignPage = -1;    // the GUI screen of the campaign page the level was chosen on
    bool rowOpen = false;     // the level's row was open there
    int levelPlayed = -1;
    bool skippedOpening = false;
    bool sawStatistics = false;
    bool finalCheckpointFound = false;
    std::function<void(Main&)> atStatistics;  // called once on the statistics page
    std::function<void(Main&, int)> inPlay;   // called every turn of play with the turn
    // While it answers true the soldier is not yet set down in the final checkpoint (a fight
    // still under way); the run's bound on play holds all the same.
    std::function<bool(Main&, int)> holdEnd;
    bool endAtNextLevel = false;  // stop once the level's end pages hand on to the next level
    bool throughEnding = false;   // the campaign's last level: tap through its end pages to the menus
    bool movedToEnd = false;
    int continueAfter = -2;  // the level the main menu offers to continue, back in the menus after the level
    // The opening is let play out: no skip, the soldier neither guarded nor set down at the end
    // (the run ends when the hook or the bound on play says so).
    bool watchOpening = false;
    // Digits tapped on the campaigns page's hidden areas (7, 8, 9) before the campaign is chosen.
    std::vector<int> hiddenDigits;
    bool stopped = false;  // a hook's way to end the run
    bool nullGL = false;   // LoopRun::nullGL
    bool fromCampaignsEntry = false;  // slot 0 from the campaigns page's own entry, not its campaign's row
    size_t hiddenTapped = 0;

    // The level's slot and where its row stands: campaign page (0..3) and row index.
    static bool RowOf(int levelId, int& campaign, int& row) {
        const int slot = LevelSlot(levelId);
        for (campaign = 0; campaign < 4 && slot >= 0; ++campaign) {
            for (row = 0; row < Main::kMenuRowLength; ++row) {
                const int action = Main::MENU_ITEMS[MENU_ID_CAMPAIGN_FIRST + campaign][row] & Main::MENU_TEXT_MASK;
                if (action == 31 + slot || (slot == 0 && action == 44)) return true;
            }
        }
        return false;
    }
    static int LevelSlot(int levelId) {
        for (int slot = 0; slot < 13; ++slot) {
            if (Main::levelMapping[slot] == levelId) return slot;
        }
        return -1;
    }
    static CheckPoint* FinalCheckpoint(Main& game) {
        for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
            Entity* e = game.m_entities[i];
            if (e != nullptr && e->m_templateId == 24 &&
                static_cast<CheckPoint*>(e)->m_checkpointType == CheckPoint::TYPE_FINAL)
                return static_cast<CheckPoint*>(e);
        }
        return nullptr;
    }

    int Run() {
        static CampaignRun* s_run;
        static int s_turn;
        static bool s_done;
        s_run = this;
        s_turn = 0;
        s_done = false;
        LoopRun loop;
        loop.turns = turns;
        loop.nullGL = nullGL;
        loop.beforePoll = [](int) {
            Main* game = GetGame();
            CampaignRun& run = *s_run;
            if (game == nullptr || s_done) return;
            if (run.states.empty() || run.states.back() != game->m_state) {
                run.states.push_back(game->m_state);
                s_turn = 0;
            }
            ++s_turn;
            s_done = run.Turn(*game, s_turn);
            if (s_done) PushQuit();
        };
        return RunLoop(loop);
    }

    // One turn; true when the run is over.
    bool Turn(Main& game, int& turn) {
        switch (game.m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_MENUS: {
            if (screens.empty() || screens.back() != game.m_guiScreen) {
                screens.push_back(game.m_guiScreen);
                turn = 1;
            }
            if (levelPlayed >= 0) {  // back in the menus after the level
                continueAfter = game.m_continueLevelId;
                return true;
            }
            if (game.m_listFading) break;
            if (game.m_guiScreen == SCREEN_CAMPAIGNS && hiddenTapped < hiddenDigits.size()) {
                TapArea(game, SCREEN_CAMPAIGNS, 7 + hiddenDigits[hiddenTapped], turn - 10);
                if (turn == 14) {
                    ++hiddenTapped;
                    turn = 1;
                }
                break;
            }
            // A saved game to go on with: the new game is confirmed.
            if (game.m_guiScreen == SCREEN_CONFIRM) {
                for (int k = 1; k < Main::kMenuRowLength; ++k) {
                    if ((Main::MENU_ITEMS[game.m_currentMenu][k] & Main::MENU_TEXT_MASK) == kYesText)
                        TapArea(game, SCREEN_CONFIRM, game.m_firstRowArea + k - 1, turn - 20);
                }
                break;
            }
            int campaign = 0, row = 0;
            // Slot 0 is an entry of the campaigns page itself (44); the others are on a campaign's page.
            bool const onCampaigns = fromCampaignsEntry && LevelSlot(levelId) == 0;
            if (!onCampaigns && !RowOf(levelId, campaign, row)) return true;
            int area = game.m_firstRowArea;
            if (game.m_guiScreen == SCREEN_MAIN_MENU) area += 1;  // the campaigns
            if (game.m_guiScreen == SCREEN_CAMPAIGNS) {
                for (int k = 0; k < Main::kMenuRowLength; ++k) {
                    int const entry = Main::MENU_ITEMS[MENU_ID_CAMPAIGNS][k];
                    if ((entry & Main::MENU_TEXT_MASK) != (onCampaigns ? 44 : 45 + campaign)) continue;
                    area += k;
                    if (onCampaigns) {
                        campaignPage = SCREEN_CAMPAIGNS;
                        rowOpen = (entry & Main::MENU_DISABLED) == 0;
                    }
                }
            }
            if (game.m_guiScreen == SCREEN_CAMPAIGN_FIRST + campaign) {
                campaignPage = game.m_guiScreen;
                rowOpen = (Main::MENU_ITEMS[MENU_ID_CAMPAIGN_FIRST + campaign][row] & Main::MENU_DISABLED) == 0;
                area += row;
            }
            TapArea(game, game.m_guiScreen, area, turn - 20);
            break;
        }
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            TapArea(game, SCREEN_LOADING, 2, turn - 10);
            break;
        case GS_PLAY: {
            MCActor* player = game.m_player;
            if (player == nullptr) break;
            // After the statistics the campaign goes on to the next level where its data is
            // there: the run ends there.
            if (turn == 1 && levelPlayed >= 0 && game.m_levelId != levelPlayed) return true;
            if (turn == 1) levelPlayed = game.m_levelId;
            if (inPlay) inPlay(game, turn);
            if (stopped) return true;
            if (watchOpening) {
                if (turn > turns / 4) return true;
                break;
            }
            if (turn == 3) player->m_invulnerable = true;
            // The player skips the opening cut-scene with the HUD's skip area.
            if (game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running && turn < checkpointTurn) {
                TapArea(game, SCREEN_HUD, kSkipArea, turn % 8 - 4);
                skippedOpening = true;
            }
            if (!movedToEnd && turn >= checkpointTurn && !(holdEnd && holdEnd(game, turn))) {
                movedToEnd = true;
                finalCheckpointFound = FinalCheckpoint(game) != nullptr;
                if (CheckPoint* exit = FinalCheckpoint(game)) {
                    // A level whose opening mans a jeep's gun (level 9): the soldier steps down first.
                    if (player->IsOnJeepMG()) {
                        static_cast<MC*>(player)->SetMCoffJeepMG();
                        player = game.m_player;
                        player->m_invulnerable = true;
                    }
                    player->m_pos->x = exit->m_pos->x;
                    player->m_pos->y = exit->m_pos->y;
                    player->m_pos->z = exit->m_pos->z + 20.0f;
                }
            }
            if (turn > turns / 4) return true;
            break;
        }
        case GS_END_SCREEN:
            // The campaign's last level won: its end page, no level after it.
            if (!throughEnding) return true;
            TapArea(game, SCREEN_LOADING, 2, turn % 20 - 10);
            break;
        case GS_NEW_UNLOCK:
        case GS_CONGRATULATIONS:
            TapArea(game, SCREEN_LOADING, 2, turn % 20 - 10);
            break;
        case GS_NEXT_LEVEL:
            if (endAtNextLevel) return true;  // the save is written: the next start goes on from it
            break;
        case GS_STATISTICS:
            if (!sawStatistics && atStatistics) atStatistics(game);
            sawStatistics = true;
            TapArea(game, SCREEN_LOADING, 2, turn % 20 - 10);
            break;
        default:
            break;
        }
        return false;
    }
};

// What a player meets at the start of one level of the campaign, watched turn by turn of play
// through a CampaignRun's hook: the opening (a cut-scene running under its bars with the HUD's
// fire button gone, or the start trigger's script fired) and the first message shown.
struct LevelWatch {
    enum { kOpeningTurns = 60 };
    bool cutSceneAtStart = false, fireHiddenUnderBars = false, startScriptFired = false;
    // The first message of the level: its text id and the text drawn for it.
    int messageId = -1;
    std::u16string messageText;

    void Turn(Main& game, int turn) {
        Message(game);
        if (turn > kOpeningTurns) return;
        const bool running = game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running;
        cutSceneAtStart = cutSceneAtStart || running;
        if (running && turn > 1 && !AreaShown(game, game.m_fireArea)) fireHiddenUnderBars = true;
        for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
            Entity* e = game.m_entities[i];
            if (e != nullptr && e->m_templateId == 1 && static_cast<Trigger*>(e)->m_fired) startScriptFired = true;
        }
        // A start script that ran to its end within one frame has switched its trigger off
        // again: the soldiers it sent out show it.
        for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i)
            if (game.m_npcPool[i] != nullptr && game.m_npcPool[i]->IsActive()) startScriptFired = true;
    }

private:
    void Message(Main& game) {
        if (messageId >= 0) return;
        CMessageSystem* box = game.m_messageSystem;
        int id = -1;
        if (box != nullptr && box->m_visible && box->m_message != nullptr) id = box->m_message->m_textId;
        for (int k = 0; id < 0 && k < 3; ++k) id = game.m_upperMessageId[k];
        if (id < 0) return;
        messageId = id;
        for (const uint16_t* c = game.GetString(id); *c != 0; ++c) messageText += static_cast<char16_t>(*c);
    }
};
