#pragma once
#include <cstddef>
#include <cstdint>

// The global operator new (every form) hands out zero-filled memory and never returns
// null (the throwing forms stop the program with a message when the heap is exhausted).
// It counts every allocation so tests can prove that a stretch of play allocated nothing,
// and keeps the bytes live through it (as the C heap sized each block) and their peak.
uint64_t GetAllocationCount();
std::size_t GetLiveHeapBytes();
std::size_t GetPeakHeapBytes();
// Starts a new peak from what is live now.
void ResetPeakHeapBytes();
