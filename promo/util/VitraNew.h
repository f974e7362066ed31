#pragma once
#include <cstddef>

// The catalogue's tagged allocation: every object of the catalogue is made with
// new (VITRA_TAG) T(...) and released with the plain delete / delete[]. The memory comes
// from the program's global operator new: zero-filled, counted, and the program stops with
// a message when the heap is exhausted (never null). The tag is not used.
#define VITRA_TAG "NEW_Vitra"

void* operator new(std::size_t size, char const* tag);
void* operator new[](std::size_t size, char const* tag);
// Only reached when a constructor of a tagged object fails.
void operator delete(void* p, char const* tag) noexcept;
void operator delete[](void* p, char const* tag) noexcept;
