/*
 * Counts blocking calls made on one registered thread, using atomics that every thread may touch:
 * a running total, and a tally that Take empties. Note drops calls from any other thread, so
 * SetGameThread has to run first; until then the stored id matches no running thread. The name is
 * kept as a pointer, not copied, so its text must outlive the tally.
 */
#include "platform/BlockingCalls.h"

#include <atomic>
#include <thread>

#include "platform/EventTrace.h"
#include "platform/System.h"

namespace {
std::atomic<std::thread::id> s_gameThread{std::thread::id()};
std::atomic<int> s_count{0};
std::atomic<char const*> s_first{nullptr};
std::atomic<int> s_total{0};

// The name as one word of a trace line.
void TraceNote(char const* what, int count) {
    char word[96];
    size_t i = 0;
    for (; what[i] != '\0' && i + 1 < sizeof(word); ++i) {
        word[i] = what[i] == ' ' ? '_' : what[i];
    }
    word[i] = '\0';
    EventTrace::Event("blocking call=%s count=%d", word, count);
}
}

namespace BlockingCalls {

void SetGameThread() {
    s_gameThread.store(std::this_thread::get_id());
}

bool OnGameThread() {
    return s_gameThread.load() == std::this_thread::get_id();
}

void Note(char const* what) {
    if (!OnGameThread()) {
        return;
    }
    s_count.fetch_add(1);
    int const total = s_total.fetch_add(1) + 1;
    char const* none = nullptr;
    // The exchange succeeds only while the slot is null, so later calls before the next Take are
    // counted but not printed.
    if (s_first.compare_exchange_strong(none, what)) {
        System::Println("blocking call on the game thread: %s", what);
    }
    if (EventTrace::Enabled()) {
        TraceNote(what, total);
    }
}

int Total() {
    return s_total.load();
}

Tally Take() {
    char const* first = s_first.exchange(nullptr);
    Tally tally = {s_count.exchange(0), first != nullptr ? first : ""};
    return tally;
}

}  // namespace BlockingCalls
