// What the menu painters know of the multiplayer session.
#include <cstdio>
#include <cstring>

#include "game/Main.h"
#include "game/net/CSkarnet.h"
#include "game/net/NetworkGame.h"

// Fills one flat snapshot from four sources: the network game, the current online lobby, the
// picked server and this player's own match settings. The painters can then draw without checking
// those objects for null. The own settings are written first and, during a match, partly replaced
// by the session's.
void Main::GetMenuMPContext(MenuMPContext& out) {
    // Zeroing first makes hasLobby and hasServer false and the texts empty when their source is
    // absent.
    std::memset(&out, 0, sizeof(out));
    out.inMultiplayer = IsMultiplayerGame();
    NetworkGame* net = m_networkGame;
    // Without a network game the player counts as both local and host.
    out.isLocal = net == nullptr || net->m_isLocal;
    out.isHost = net == nullptr || net->m_isHost;
    if (CSkarnet* online = CSkarnet::Instance()) {
        // The end iterator stands for no lobby chosen and must not be dereferenced.
        if (online->m_currentLobby != online->m_lobbyList.end()) {
            _LOBBY const* lobby = *online->m_currentLobby;
            out.hasLobby = true;
            snprintf(out.lobbyText, sizeof(out.lobbyText), "%s", lobby->gameParams != nullptr ? lobby->gameParams : "");
            snprintf(out.lobbyName, sizeof(out.lobbyName), "%s", lobby->name != nullptr ? lobby->name : "");
            out.lobbyPlayers = lobby->memberCount;
        }
    }
    if (NetworkUserData::GameSettings* picked = net != nullptr ? net->GetPickedServerGS() : nullptr) {
        out.hasServer = true;
        out.serverTimeLimit = picked->timeLimit;
        out.serverScoreLimit = picked->scoreLimit;
        out.serverType = picked->matchType;
        out.serverMap = picked->map;   // the level: text 66 + level names its map
        out.serverPlayers = picked->playerCount;
        out.serverMaxPlayers = picked->playerLimit;
        std::memcpy(out.serverName, picked->serverName, sizeof(out.serverName));
        // The raw copy may bring a name without a terminator, so the last character is cut off
        // here.
        out.serverName[31] = 0;
    }
    out.ownTimeLimit = m_mpTimeLimit;
    out.ownScoreLimit = m_mpScoreLimit;
    out.ownType = m_mpType;
    out.ownMap = m_mpMap;
    out.ownMaxPlayers = m_mpPlayerLimit;
    out.lifeRegeneration = m_mpLifeRegeneration;
    out.teamAutoBalance = m_mpTeamAutoBalance;
    out.autoAimMode = m_mpAutoAim;
    if (net != nullptr && IsMultiplayerGame()) {
        // In a match the session's settings are the ones played.
        out.lifeRegeneration = net->IsLifeRegenerationOn();
        out.teamAutoBalance = net->GetTeamAutoBalance();
        out.autoAimMode = net->GetAutoAimMode();
    }
}
