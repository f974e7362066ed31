#pragma once

// Calls that can hold the game thread on the network: a connect on a blocking socket, a
// receive, select or poll with a time-out above zero or on a blocking socket that was not
// reported readable, a lookup of a host name. The network code notes each such call where
// it makes it; only those made on the game thread are counted, so a worker that waits on
// purpose (a connect worker, the catalogue's download thread) counts nothing.
//
// A non-zero count is a fault: the game logs the first call noted since the last Take once
// ("blocking call on the game thread: <what>"). With tracing on, every counted call is a
// trace line "blocking call=<what, spaces as '_'> count=<total>", and the loop's line about
// its turns carries the total, so a scenario driving the real program can read it.
namespace BlockingCalls {

// The calling thread becomes the game thread (once at start-up; a test binary's main).
void SetGameThread();
bool OnGameThread();

// Notes a call that can block; `what` is a string literal naming it.
void Note(char const* what);

struct Tally {
    int count;
    char const* first;   // the first call counted since the last Take; "" for none
};
// The calls counted since the last Take, then starts counting afresh.
Tally Take();
// Every call counted since the program started; Take does not reset it.
int Total();

}  // namespace BlockingCalls
