#include "shell/StartHeap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tarnwick::StartHeap {

namespace {

// glibc serves a block of this size or more with a mapping of its own,
// until it frees such a mapped block: then its threshold rises to that
// block's size (32 MB at most) and the heap keeps up to twice that free at
// its top before it gives memory back.
constexpr std::size_t raisingBlockBytes = (32u << 20) - (64u << 10);
// What the heap grows by at once: under the raised threshold, so it comes
// from the heap, and under the kept top, so freeing it keeps it mapped.
constexpr std::size_t startHeapBytes = 30u << 20;
constexpr std::uintptr_t hugePageBytes = 2u << 20;

// An allocation the compiler may not leave out with its matching free.
void* kept(std::size_t bytes) {
  void* block = std::malloc(bytes);
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

}  // namespace

void prepare() {
  // Raising the thresholds this way, not through mallopt, leaves glibc's own
  // adjustment of them on for the rest of the run (any mallopt of them turns
  // it off); a run that frees one large block gets there anyway.
  std::free(kept(raisingBlockBytes));
  void* grown = kept(startHeapBytes);
  const auto first = reinterpret_cast<std::uintptr_t>(grown);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // Advice on the range is kept by the kernel's mapping of it; the heap's
  // later growth past it is a mapping of its own, with small pages. Without
  // huge pages (or with them always on) the advice changes nothing.
  const std::uintptr_t start = (first + hugePageBytes - 1) & ~(hugePageBytes - 1);
  if (grown && end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  std::free(grown);
}

}  // namespace tarnwick::StartHeap
