/*
 * Sends score uploads and ranking queries as '|'-separated text and turns the replies into rows of
 * rank, name and number fields. A request numbered 101, 112 or 113 is answered under 601, 612 or
 * 613, and OnUpdateSuccess picks the parser by that number. Both parsers work out rowCount from
 * the number of separators and then share ReadRows. The online sub-state follows along: signing in
 * while a query runs, then the matching ranking state once the rows are filled.
 */
#include "game/net/CLeaderboard.h"

#include <cstring>

#include "Online/Porting.h"
#include "game/net/CSkarnet.h"

namespace {
const int kNumberSize = 32;
const int kNameSize = 256;

int Number(const char* text, int index) {
    char field[kNumberSize];
    getValue(text, field, sizeof(field), index, '|');
    return SKN_API_ATOI(field);
}

int Separators(const char* text) {
    int n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '|') ++n;
    }
    return n;
}

void SetSubState(CSkarnet::OnlineSubState state) {
    if (CSkarnet* online = CSkarnet::Instance()) online->SetOnlineSubState(state);
}
}

CLeaderboard::CLeaderboard()
    : uploadResult(0),
      rowCount(kNone),
      rowNames(nullptr),
      rowRanks(nullptr),
      rowData(nullptr),
      dataFieldCount(0),
      ownRank(kNone),
      ownData(nullptr) {
    LoadConfig();
    CreateHttp();
}

CLeaderboard::~CLeaderboard() {
    clearLeaderboard();
}

void CLeaderboard::Update() {
    SkarnWebComponent::Update();
}

// rowCount must still be the count the arrays were allocated with, so it is reset only after they
// are freed. Pointers go back to null, which makes a second call harmless. dataFieldCount and
// uploadResult are left alone.
void CLeaderboard::clearLeaderboard() {
    if (rowNames != nullptr) {
        for (int i = 0; i < rowCount; ++i) delete[] rowNames[i];
        delete[] rowNames;
        rowNames = nullptr;
    }
    if (rowData != nullptr) {
        if (rowCount != 0 && rowCount != kNone) {
            for (int i = 0; i < rowCount; ++i) delete[] rowData[i];
        }
        delete[] rowData;
        rowData = nullptr;
    }
    delete[] rowRanks;
    rowRanks = nullptr;
    delete[] ownData;
    ownData = nullptr;
    rowCount = kNone;
    ownRank = kNone;
}

void CLeaderboard::UploadScore(int mp, int kill, int death, int hs, int point) {
    SkarnRequestText text;
    text.Append("g|%d|i|%d|u|%s|mp|%d|kill|%d|death|%d|hs|%d|point|%d", 101, static_cast<int>(m_kwi), SknStr(m_uid),
                mp, kill, death, hs, point);
    text.CheckValues({m_uid});
    SKN_DEBUG_OUT("[CLeaderboard] UploadScore: buffer = %s\n", text.Text());
    // 0 means no answer yet; the reply sets 1 for success or -1 for failure. Resetting it before
    // sending keeps an earlier result from passing for this one.
    uploadResult = 0;
    SendRequest(101, text);
}

void CLeaderboard::SendGetRankingTop(int p, int x, int ob) {
    clearLeaderboard();
    SkarnRequestText text;
    text.Append("g|%d|i|%d|u|%s|p|%d|x|%d|ob|%d", 112, static_cast<int>(m_kwi), SknStr(m_uid), p, x, ob);
    text.CheckValues({m_uid});
    SKN_DEBUG_OUT("[CLeaderboard] SendGetRankingTop: buffer = %s\n", text.Text());
    SendRequest(112, text, true);
    SetSubState(CSkarnet::ONLINE_SIGNING_IN);
}

void CLeaderboard::SendGetRankingAround(int p, int ob) {
    clearLeaderboard();
    SkarnRequestText text;
    text.Append("g|%d|i|%d|u|%s|p|%d|ob|%d", 113, static_cast<int>(m_kwi), SknStr(m_uid), p, ob);
    text.CheckValues({m_uid});
    SKN_DEBUG_OUT("[CLeaderboard] SendGetRankingAround: buffer = %s\n", text.Text());
    SendRequest(113, text, true);
    SetSubState(CSkarnet::ONLINE_SIGNING_IN);
}

bool CLeaderboard::OnUpdateSuccess(int functionId) {
    const char* rest = GetResponseRest();
    // The reply ends at its length; the parsers want a terminated text.
    int length = GetResponseRestLength();
    // The parsers copy what they keep, so this buffer can be freed once they return.
    char* fields = new char[static_cast<size_t>(length) + 1];
    memcpy(fields, rest, static_cast<size_t>(length));
    fields[length] = '\0';
    switch (functionId) {
    case 612:
        clearLeaderboard();
        dataFieldCount = kRowFields;
        processRanking(fields);
        SetSubState(CSkarnet::ONLINE_RANKING_TOP);
        break;
    case 613:
        clearLeaderboard();
        dataFieldCount = kRowFields;
        processRankingAround(fields);
        SetSubState(CSkarnet::ONLINE_RANKING_AROUND);
        break;
    case 601:
        uploadResult = 1;
        break;
    default:
        break;
    }
    delete[] fields;
    return true;
}

bool CLeaderboard::OnUpdateFailure(int functionId) {
    int code = GetNextResponseIntToken();
    if (functionId == 601) uploadResult = -1;
    if (CSkarnet* online = CSkarnet::Instance()) online->OnMPNetworkError(code);
    return true;
}

// The reply starts with "n" (rows follow at field 1), "y|n" (rows at field 2), or "y", the own
// rank, one skipped field and n own values (rows at 3 + n). With n = 2, an own rank and three rows
// there are 5 + 12 = 17 fields and 16 separators; taking off 2 + n leaves 12, and 12 / 4 gives 3
// rows.
void CLeaderboard::processRanking(const char* fields) {
    if (fields == nullptr) return;
    const int n = dataFieldCount > 0 ? dataFieldCount : 0;
    char marker[kNumberSize];
    getValue(fields, marker, sizeof(marker), 0, '|');
    int c = 0;
    int first;
    if (strcmp(marker, "n") == 0) {
        first = 1;
    } else if (strcmp(marker, "y") == 0) {
        char rank[kNumberSize];
        getValue(fields, rank, sizeof(rank), 1, '|');
        if (strcmp(rank, "n") == 0) {
            ownRank = kNone;
            first = 2;
        } else {
            ownRank = SKN_API_ATOI(rank);
            if (ownRank >= 0) {
                if (n > 0) {
                    ownData = new int[static_cast<size_t>(n)];
                    for (int i = 0; i < n; ++i) ownData[i] = Number(fields, 3 + i);
                }
                first = 3 + n;
            } else {
                ownRank = kNone;
                first = 2 + n;
                c -= 2 + n;
            }
        }
    } else {
        return;
    }
    c += Separators(fields);
    if (ownRank >= 0) c -= 2 + n;
    rowCount = c / (n + 2);
    if (rowCount < 1) return;
    ReadRows(fields, first);
}

void CLeaderboard::processRankingAround(const char* fields) {
    if (fields == nullptr) return;
    const int n = dataFieldCount > 0 ? dataFieldCount : 0;
    // There is no header here, so fields are separators plus one: with n = 2, two rows have 7
    // separators and (1 + 7) / 4 = 2. An empty text gives 0 rows.
    rowCount = (1 + Separators(fields)) / (n + 2);
    if (rowCount < 1) return;
    ReadRows(fields, 0);
}

void CLeaderboard::ReadRows(const char* fields, int first) {
    const int n = dataFieldCount > 0 ? dataFieldCount : 0;
    // The cap comes before the allocations so that rowCount matches the array sizes
    // clearLeaderboard later walks.
    if (rowCount > kMaxRows) rowCount = kMaxRows;
    rowNames = new char*[static_cast<size_t>(rowCount)]();
    rowRanks = new int[static_cast<size_t>(rowCount)]();
    if (n > 0) rowData = new int*[static_cast<size_t>(rowCount)]();
    int at = first;
    for (int row = 0; row < rowCount; ++row) {
        rowRanks[row] = Number(fields, at++);
        char name[kNameSize];
        getValue(fields, name, sizeof(name), at++, '|');
        // The name needs its own heap copy, as the local buffer ends with this pass;
        // clearLeaderboard releases it with delete[].
        rowNames[row] = SKN_API_STRNEW(name);
        if (n > 0) {
            rowData[row] = new int[static_cast<size_t>(n)];
            for (int i = 0; i < n; ++i) rowData[row][i] = Number(fields, at++);
        }
    }
}
