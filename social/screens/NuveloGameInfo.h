#pragma once

struct TrophyInfo;
namespace nuvelo {
class CGLImage;
class SkarnUser;
}

// One game of a game list: its name, product id and trophy value, its icon and a trophy list
// (the trophies a user earned, or all the game's trophies, by the list it sits in). Owns the
// icon and the list; arrays of it are made with new[] and freed with delete[].
class NuveloGameInfo {
public:
    static const int kNameSize = 64;

    NuveloGameInfo();
    ~NuveloGameInfo();
    NuveloGameInfo(NuveloGameInfo const&) = delete;
    NuveloGameInfo& operator=(NuveloGameInfo const&) = delete;

    // The list (null for none) and its count; the previous one is freed.
    void SetTrophyList(TrophyInfo* list, int count);
    // Name (cut to fit), product id and trophy value of entry `index` of the user's game list.
    void SetFromUserGame(nuvelo::SkarnUser* user, int index);

    char name[kNameSize];
    int pid;
    int trophy;
    nuvelo::CGLImage* icon;
    TrophyInfo* trophyList;
    int trophyCount;
};
