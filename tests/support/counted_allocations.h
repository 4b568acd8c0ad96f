#pragma once
// Counts every allocation of a test program by replacing the global
// operator new. Include it in exactly one source file of the program: a
// replaced operator cannot be inline.
//
// The replaced operators pair malloc with free; the compiler cannot see that
// through the inlined standard allocator (in the including file and, in the
// sanitizer build, in gtest's test factory) and would warn of a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

namespace korv::testing {
inline std::atomic<long> allocations{0};
}  // namespace korv::testing

void* operator new(std::size_t size) {
  ++korv::testing::allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
