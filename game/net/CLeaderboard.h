#pragma once
#include "Online/SkarnWebComponent.h"

// The online leaderboard: the score upload at the end of an online match and the two
// rankings the leaderboard page shows (the top of the board, the rows around the player).
// Requests go under the "g" prefix; replies come back as the function id + 500. A ranking
// is held from its reply until the next request or reply (each clears it first).
class CLeaderboard : public SkarnWebComponent {
public:
    static constexpr int kNone = -666666;   // an absent count or rank
    static constexpr int kRowFields = 7;    // numbers per row after the name

    CLeaderboard();
    ~CLeaderboard() override;

    void Update() override;
    bool OnUpdateSuccess(int functionId) override;
    bool OnUpdateFailure(int functionId) override;

    void UploadScore(int mp, int kill, int death, int hs, int point);
    void SendGetRankingTop(int p, int x, int ob);
    void SendGetRankingAround(int p, int ob);

    int getLeaderboardSize() const { return rowNames != nullptr ? rowCount : -1; }
    void clearLeaderboard();
    void setLeaderboardSupplementalDataFieldsNumber(int n) { dataFieldCount = n; }
    void processRanking(const char* fields);
    void processRankingAround(const char* fields);

    int uploadResult;     // 0 sent, 1 accepted, -1 failed
    int rowCount;
    char** rowNames;
    int* rowRanks;
    int** rowData;
    int dataFieldCount;
    int ownRank;
    int* ownData;

private:
    void ReadRows(const char* fields, int first);
    // The rows a reply can hold: a count taken from the text is never trusted further.
    static constexpr int kMaxRows = 1000;
};
