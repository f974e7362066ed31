// The game's one random generator (xorshift over four 64-bit words) and the draw that
// avoids recently drawn values.
#include "game/Main.h"

#include "game/RandomWords.h"

#include "platform/System.h"

void Main::SRand(int seed) {
    m_randState[0] = static_cast<int64_t>(seed);
    m_randState[1] = 842502087;
    m_randState[2] = 3579807591LL;
    m_randState[3] = 273326509;
}

void Main::SRand() {
    SRand(System::CurrentTimeMillis());
}

int Main::Rand() { return RandomWords::Next(m_randState); }

int Main::Rand(int min, int max) { return RandomWords::Between(m_randState, min, max); }

namespace {
// A node from the spare chain; a new one only when the chain has run out.
Main::PLAYED_VOICE* TakeSpareVoiceNode(Main::PLAYED_VOICE*& spare) {
    if (spare == nullptr) return new Main::PLAYED_VOICE();
    Main::PLAYED_VOICE* node = spare;
    spare = node->next;
    node->next = nullptr;
    return node;
}
}  // namespace

int Main::VoiceRand(int min, int max, PLAYED_VOICE*& list, int percent) {
    if (min == max) {
        return min;
    }
    int64_t lo = min < max ? min : max;
    int64_t hi = min < max ? max : min;
    int64_t range = hi - lo;
    int64_t ringLimit = static_cast<int64_t>(percent) * range / 100;
    // A caller that leaves no value of the range outside the ring would make the draw loop
    // forever; after this many draws the repeated value is taken and replaces the oldest.
    const int kMaxDraws = 1000;
    for (int draw = 0;; ++draw) {
        int v = static_cast<int>(lo + static_cast<int64_t>(Rand()) % range);
        if (list == nullptr) {
            PLAYED_VOICE* node = TakeSpareVoiceNode(m_spareVoiceNodes);
            node->value = v;
            node->next = node;
            list = node;
            return v;
        }
        PLAYED_VOICE* last = list;
        int64_t count = 1;
        bool found = last->value == v;
        while (!found && last->next != list) {
            last = last->next;
            ++count;
            found = last->value == v;
        }
        if (found && draw < kMaxDraws) {
            continue;
        }
        if (!found && count < ringLimit) {
            PLAYED_VOICE* node = TakeSpareVoiceNode(m_spareVoiceNodes);
            node->value = v;
            node->next = list;
            last->next = node;
        } else {
            list->value = v;
            list = list->next;
        }
        return v;
    }
}

void Main::RecycleVoiceList(PLAYED_VOICE*& list) {
    if (list == nullptr) return;
    PLAYED_VOICE* first = list->next;
    list->next = m_spareVoiceNodes;  // the ring opened after its head, the chain ends at the head
    m_spareVoiceNodes = first;
    list = nullptr;
}

void Main::ClearVoiceList(PLAYED_VOICE*& list) {
    if (list == nullptr) {
        return;
    }
    PLAYED_VOICE* node = list->next;
    while (node != list) {
        PLAYED_VOICE* next = node->next;
        delete node;
        node = next;
    }
    delete list;
    list = nullptr;
}
