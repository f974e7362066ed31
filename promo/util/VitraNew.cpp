/*
 * Forwards the tagged forms to the global operators and drops the tag, so plain delete matches the
 * memory.
 */
#include "promo/util/VitraNew.h"

#include <new>

void* operator new(std::size_t size, char const*) { return ::operator new(size); }
void* operator new[](std::size_t size, char const*) { return ::operator new[](size); }
void operator delete(void* p, char const*) noexcept { ::operator delete(p); }
void operator delete[](void* p, char const*) noexcept { ::operator delete[](p); }
