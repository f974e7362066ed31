#pragma once

// What the overlay's screens ask of the game once the overlay has ended: play online with a
// friend, or open the leaderboard. The game fills the table when it starts; the overlay
// never includes the game's headers. Unset entries do nothing.
struct NuveloGameHooks {
    void (*autoStartGame)(int type, char const* friendName) = nullptr;
    void (*enterLeaderBoard)() = nullptr;
};

NuveloGameHooks& GetNuveloGameHooks();

inline void NuveloAutoStartGame(int type, char const* friendName) {
    if (GetNuveloGameHooks().autoStartGame != nullptr) GetNuveloGameHooks().autoStartGame(type, friendName);
}
inline void NuveloEnterLeaderBoard() {
    if (GetNuveloGameHooks().enterLeaderBoard != nullptr) GetNuveloGameHooks().enterLeaderBoard();
}
