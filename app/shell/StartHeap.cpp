#include "shell/StartHeap.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tarnwick::StartHeap {

namespace {

// What the heap grows by at once.
constexpr std::size_t startHeapBytes = 30u << 20;
// The pieces it is grown in: under the C library's threshold for a mapping
// of their own (128 KB until the app frees a larger block), so each comes
// from the heap. The threshold is left as it is: large texts keep their own
// mappings and give them back when freed.
constexpr std::size_t pieceBytes = 120u << 10;
constexpr std::size_t pieceCount = startHeapBytes / pieceBytes;
constexpr std::uintptr_t hugePageBytes = 2u << 20;

// An allocation the compiler may not leave out with its matching free.
void* kept(std::size_t bytes) {
  void* block = std::malloc(bytes);
  asm volatile("" : : "r"(block) : "memory");
  return block;
}

}  // namespace

void prepare() {
  // Every thread allocates from this one heap. A thread given a heap of its
  // own grows it a page at a time, each step a change to the process's
  // mappings that every running thread pays for; the QML engine's loader
  // thread and the first board's read allocate megabytes while the window
  // is built. The C library fixes the number of heaps when the first thread
  // needs one, so this holds for the whole run.
  ::mallopt(M_ARENA_MAX, 1);
  static std::array<void*, pieceCount> pieces{};
  for (void*& piece : pieces) piece = kept(pieceBytes);
  // A small block above the pieces, never freed: the freed pieces join into
  // one free block below it rather than into the heap's top, which the C
  // library would give back to the system at once.
  void* fence = kept(64);
  static_cast<void>(fence);
  const auto first = reinterpret_cast<std::uintptr_t>(pieces.front());
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  // Advice on the range is kept by the kernel's mapping of it; the heap's
  // later growth past it is a mapping of its own, with small pages. Without
  // huge pages (or with them always on) the advice changes nothing.
  const std::uintptr_t start = (first + hugePageBytes - 1) & ~(hugePageBytes - 1);
  if (pieces.front() && end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  for (void*& piece : pieces) {
    std::free(piece);
    piece = nullptr;
  }
  // Growing touched a small page at each piece's start, and a 2 MB stretch
  // with any small page in it is not given a huge one. The C library drops
  // the pages of the now free block (its own bookkeeping aside), so the
  // block's first use faults it in 2 MB at a time.
  ::malloc_trim(0);
}

}  // namespace tarnwick::StartHeap
