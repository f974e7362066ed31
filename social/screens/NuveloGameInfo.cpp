#include "social/screens/NuveloGameInfo.h"

#include "social/gfx/NuveloImage.h"
#include "social/screens/NuveloTrophyInfo.h"

NuveloGameInfo::NuveloGameInfo() : name(), pid(0), trophy(0), icon(nullptr), trophyList(nullptr), trophyCount(0) {}

NuveloGameInfo::~NuveloGameInfo() {
    delete icon;
    delete[] trophyList;
}

void NuveloGameInfo::SetTrophyList(TrophyInfo* list, int count) {
    delete[] trophyList;
    trophyList = list;
    trophyCount = list != nullptr && count > 0 ? count : 0;
}
