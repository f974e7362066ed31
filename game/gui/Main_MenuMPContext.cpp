// What the menu painters know of the multiplayer session.
// STUB(mp-session): the network game's session fields, picked lobby and picked local
// server are not kept, so the painters see a local host showing the profile's match
// settings; the session fills this from NetworkGame and CSkarnet.
#include <cstring>

#include "game/Main.h"

void Main::GetMenuMPContext(MenuMPContext& out) {
    std::memset(&out, 0, sizeof(out));
    out.inMultiplayer = IsMultiplayerGame();
    out.isLocal = true;
    out.isHost = true;
    out.ownTimeLimit = m_mpTimeLimit;
    out.ownScoreLimit = m_mpScoreLimit;
    out.ownType = m_mpType;
    out.ownMap = m_mpMap;
    out.ownMaxPlayers = m_mpPlayerLimit;
    out.lifeRegeneration = m_mpLifeRegeneration;
    out.teamAutoBalance = m_mpTeamAutoBalance;
    out.autoAimMode = m_mpAutoAim;
}
