/*
 * Holds one game's data for a list, copying the name and converting the id from a user's record
 * and freeing the icon and trophy array it has been given.
 */
#include "social/screens/NuveloGameInfo.h"

#include <cstring>

#include "social/Online/NuveloPorting.h"
#include "social/Online/NuveloUser.h"
#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloTrophyInfo.h"

NuveloGameInfo::NuveloGameInfo() : name(), pid(0), trophy(0), icon(nullptr), trophyList(nullptr), trophyCount(0) {}

NuveloGameInfo::~NuveloGameInfo() {
    delete icon;
    delete[] trophyList;
}

// The list must come from new[] and must not be the one already held, since that one is freed
// first.
void NuveloGameInfo::SetTrophyList(TrophyInfo* list, int count) {
    delete[] trophyList;
    trophyList = list;
    trophyCount = list != nullptr && count > 0 ? count : 0;
}

void NuveloGameInfo::SetFromUserGame(nuvelo::SkarnUser* user, int index) {
    char const* text = user->getUserGameName(index);
    // At most 63 bytes are taken, which leaves room for the closing zero.
    size_t length = text != nullptr ? strnlen(text, sizeof name - 1) : 0;
    memcpy(name, text != nullptr ? text : "", length);
    name[length] = '\0';
    pid = nuvelo::SKN_API_ATOI(user->getUserGamePID(index));
    trophy = user->getUserGameTrophy(index);
}
