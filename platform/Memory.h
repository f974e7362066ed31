#pragma once
#include <cstdint>

// The global operator new (every form) hands out zero-filled memory and never returns
// null (the throwing forms stop the program with a message when the heap is exhausted).
// It counts every allocation so tests can prove that a stretch of play allocated nothing.
uint64_t GetAllocationCount();
