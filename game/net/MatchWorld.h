#pragma once

class Actor;

// What the match session asks of the game around it: the game state and frame times, the
// player character, the level's waypoints and control points, spawning the characters of
// the players, the HUD's texts, the achievements and the end-of-match page. The game
// object implements it; tests give small worlds of their own. Every answer has a neutral
// default, so a world overrides only what it has.
class MatchWorld {
public:
    virtual ~MatchWorld() {}

    // The game.
    virtual int MatchGameState() { return 20; }          // 20 play, 40 loading, 45 ready, 58 dead, 70 pause
    virtual Actor* MatchPlayerCharacter() { return nullptr; }
    virtual bool MatchHasPlayerCharacter() { return MatchPlayerCharacter() != nullptr; }
    virtual int MatchRealFrameMs() { return 33; }         // at least 1
    virtual int MatchCappedFrameMs() { return 33; }       // 1..100
    virtual int MatchScaledFrameMs() { return 33; }
    virtual int MatchRand(int min, int max) { return min < max ? min : max; }
    virtual Actor* MatchEntity(int) { return nullptr; }   // an entity of the level table
    virtual bool MatchIsOnlineServer() { return false; }
    virtual unsigned short const* MatchText(int) { return nullptr; }

    // The menu's match choices (copied into the match settings).
    struct MenuChoices {
        int map = 0, timeLimit = 0, scoreLimit = 0, type = 0, maxPlayers = 4, maxPlayersBluetooth = 2;
        bool autoAim = false, lifeRegeneration = true, teamAutoBalance = false;
    };
    virtual MenuChoices MatchMenuChoices() { return MenuChoices(); }

    // Waypoints (entity indices; -1 none).
    virtual int MatchRespawnWaypoint(int) { return -1; }
    virtual int MatchStartWaypoint(int, int) { return -1; }
    virtual int MatchUnitTypeOfWaypoint(int, int) { return -1; }
    virtual bool MatchHasWaypoint(int) { return false; }
    virtual int MatchWaypointFlags(int) { return 0; }
    virtual void MatchFreeWaypoint(int) {}

    // Characters.
    virtual Actor* MatchSpawnAI(int, int) { return nullptr; }
    virtual Actor* MatchSpawnPlayer(int, int) { return nullptr; }
    virtual void MatchRespawnPlayerCharacter(int) {}      // the local player at a waypoint
    virtual void MatchRequestSpawnAI(int, int, int) {}
    // A remote player's character throws the grenade record its slot holds (the throw takes
    // the record); false when it cannot (dead, no grenade weapon, the record unsound).
    virtual bool MatchThrowGrenade(Actor*) { return false; }

    // Control points (level indices).
    virtual void MatchResetControlPoints() {}
    virtual bool MatchAllConquered() { return false; }
    virtual int MatchControlPointCount() { return 0; }
    virtual int MatchControlPointAt(int) { return -1; }   // level index of the n-th point
    virtual int MatchControlPointOwner(int) { return -1; }
    virtual void MatchSetControlPointOwner(int, int) {}
    virtual void MatchGetControlPointTimers(int* out, int n) {
        for (int i = 0; i < n; ++i) out[i] = 0;
    }
    virtual void MatchSetControlPointTimers(int const*, int) {}
    virtual bool MatchInControlPointRange(int, float, float) { return false; }
    virtual int MatchControlPointId(int cp, int) { return cp; }
    virtual int MatchControlPointRemaining(int, int) { return 0; }   // whole seconds
    virtual int MatchControlPointCaptureSeconds(int) { return 0; }

    // HUD, messages, achievements, menus.
    virtual void MatchMessage(unsigned short const*, int, int, unsigned short const*) {}  // text, ms, icon, text2
    virtual void MatchTextMessage(int, int) {}            // text id, ms
    virtual void MatchTopLeftMessage(unsigned short const*, int) {}
    virtual bool MatchHasTopLeftMessage() { return false; }
    virtual void MatchResetTopLeftMessage() {}
    virtual void MatchControlPointCountdown(unsigned short const*) {}   // null hides it
    virtual void MatchHudMessage(unsigned short const*, int) {}
    virtual void MatchDeathText(unsigned short const*) {}
    virtual void MatchAchievement(int, int) {}
    virtual void MatchAchievementFailed(int, bool) {}
    virtual void MatchResetAchievement(int) {}
    virtual bool MatchAchievementCompleted(int) { return false; }
    virtual void MatchResetNewAchievements() {}
    virtual void MatchEndMenu(bool) {}
    virtual void MatchEnableRematch() {}
    virtual void MatchConnectedToServer() {}
    virtual void MatchUploadScore(int, int, int, int, int) {}
    virtual void MatchLeaveLobby() {}
    virtual bool MatchLobbyEnded() { return false; }   // the lobby ended the game (marker consumed)
};
