#pragma once
#include "social/shell/NuveloState.h"

class NuveloGameInfo;
namespace nuvelo {
class CGLImage;
}
struct TrophyInfo;

// The trophy carousel: one page per game of the player's game list, drawn in perspective in
// the overlay's 3D pass, each with the game's icon, name and trophy value, the selected
// trophy and a grid of all the game's trophies (earned ones with their icons, the rest
// locked). Fills itself from one chain of requests, one pending at a time: game icons (90),
// the player's earned trophies per game (87), every game's trophy list (86), then the icons
// of earned trophies (84). Icons are cached as "Game-%d.png" and "Trophy-%d.png" in the
// overlay's data folder. Owns its per-game arrays; the game list itself is the shared user
// object's, read once at construction.
class NuveloStateTrophy : public NuveloState {
public:
    static const int kPageSpacing = 120;  // pixels between two carousel positions
    static const int kCellSize = 74;      // grid cell, both ways
    static const int kGridColumns = 4;
    static const int kGridHeight = 148;   // two rows are visible

    explicit NuveloStateTrophy(NuveloStateHandler* handler);
    ~NuveloStateTrophy() override;

    void OnRequestSuccess(int request, char* data, int length) override;
    void OnRequestFailure(int request, int code) override;
    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override;
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kTrophy; }
    bool IsProcess() override { return false; }

    // A trophy list text ('|' between records, '^' between fields) as a new array (the
    // caller's), count set; null and 0 for an empty or null text.
    static TrophyInfo* processTrophyList(char* text, int length, int& count);
    static bool HasTheTrophy(TrophyInfo* list, int count, int id);

    int GetPageLines(int game);
    void LoadGameIcon();
    void LoadCurTrophyIcon();
    void PaintCover(int slot);
    bool HandleEventView(nuvelo::_event event);

    // Where a game icon reply ("a|<Base64>|c|d") holds its Base64 text: the third character on,
    // as long as the other fields leave; false when nothing is left for it.
    static bool GameIconText(char const* reply, int length, int& start, int& iconLength);
    // Base64 text decoded into PNG bytes (bytes: new[], the caller's) and an image made from
    // them; null and no bytes when nothing decodes.
    static nuvelo::CGLImage* DecodeIcon(char const* text, int length, char*& bytes, int& byteCount);
    // The icon cached as "<kind>-<id>.png" into `icon` (the one before freed); false when the
    // cache has none.
    static bool LoadCachedIcon(char const* kind, int id, nuvelo::CGLImage*& icon);
    // Base64 icon text decoded into `icon` (the one before freed) and cached as
    // "<kind>-<id>.png"; nothing changes when nothing decodes.
    static void StoreIcon(char const* text, int length, char const* kind, int id, nuvelo::CGLImage*& icon);

    // The game shown at a carousel position (0 in the middle, then alternating sides), -1 past
    // either end of the list.
    int GameAtPosition(int position) const;

    // Read access for the overlay's own checks.
    int GetGameCount() const { return m_gameCount; }
    int GetCarouselOffset() const { return m_offset; }
    int GetDragX() const { return m_dragX; }
    int GetCurrentGame() const { return m_currentGame; }
    int GetGridScroll(int game) const;
    int GetSelectedTrophy(int game) const;
    NuveloGameInfo* GetPlayerGames() const { return m_playerGames; }
    NuveloGameInfo* GetGameTrophies() const { return m_gameTrophies; }
    int GetIconIndex() const { return m_iconIndex; }
    int GetListIndex() const { return m_listIndex; }
    int GetPendingRequest() const { return m_pendingRequest; }
    bool IsLoadingStarted() const { return m_bLoadingStarted; }

private:
    bool ValidGame(int game) const { return game >= 0 && game < m_gameCount; }
    void RequestTrophyLists(int request);
    void ClampGridScroll(int game);
    int ThumbOffset(int game);
    void PaintWaiting(int x, int y, float scale);
    void Send(int request, int argument);
    void OnGameIcon(char* data, int length);
    void OnTrophyIcon(char* data, int length);

    int m_pressX;
    bool m_bSideways;
    int m_dragX;
    int m_offset;
    bool m_bThumbDrag;
    int m_lastY;
    bool m_bGridDrag;
    int* m_gridScroll;
    int m_currentGame;
    int* m_selectedTrophy;
    bool m_bTapPending;
    NuveloGameInfo* m_playerGames;
    NuveloGameInfo* m_gameTrophies;
    int m_listIndex;
    int m_iconIndex;
    int m_trophyIconIndex;
    bool m_bLoadingStarted;
    int m_gameCount;
    int m_pendingRequest;   // the chain's request in flight, 0 when none
    int m_pendingArgument;  // its product or trophy id
};
