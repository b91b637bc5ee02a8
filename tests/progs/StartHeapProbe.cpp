// Reports how the heap behaves after the app's start-up preparation, one
// "<fact> <0|1>" line each, for the shell tests: the preparation changes the
// C library's state for the whole process, so it is observed in a process of
// its own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "shell/StartHeap.h"

namespace {

struct Range {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
};

// The span of the process's [heap] mappings.
Range heapRange() {
  Range range;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.size() < 6 || line.compare(line.size() - 6, 6, "[heap]") != 0) continue;
    const std::uintptr_t start = std::stoull(line.substr(0, line.find('-')), nullptr, 16);
    const std::uintptr_t end = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
    if (!range.start || start < range.start) range.start = start;
    if (end > range.end) range.end = end;
  }
  return range;
}

bool inHeap(const void* block) {
  const Range range = heapRange();
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  return at >= range.start && at < range.end;
}

// A [heap] mapping of at least 16 MB advised for huge pages.
bool heapAdvisedHuge() {
  std::ifstream smaps("/proc/self/smaps");
  bool largeHeap = false;
  for (std::string line; std::getline(smaps, line);) {
    const std::string first = line.substr(0, line.find(' '));
    if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
      // A mapping's own line: "<start>-<end> <perms> ... [heap]".
      const std::uintptr_t start = std::stoull(first.substr(0, first.find('-')), nullptr, 16);
      const std::uintptr_t end = std::stoull(first.substr(first.find('-') + 1), nullptr, 16);
      largeHeap = line.size() >= 6 && line.compare(line.size() - 6, 6, "[heap]") == 0 && end - start >= (16u << 20);
    } else if (largeHeap && first == "VmFlags:" && (line + " ").find(" hg ") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main() {
  tarnwick::StartHeap::prepare();
  const Range grown = heapRange();
  std::printf("heap-grown %d\n", grown.end - grown.start >= (24u << 20) ? 1 : 0);
  void* piece = std::malloc(64u << 10);
  std::printf("piece-in-heap %d\n", inHeap(piece) ? 1 : 0);
  std::free(piece);
  // The first large block fits the grown heap's free space; the second
  // does not, and must not grow the heap for itself.
  void* first = std::malloc(20u << 20);
  // Kept from the compiler, which may leave out an unused block.
  asm volatile("" : : "r"(first) : "memory");
  void* large = std::malloc(20u << 20);
  std::printf("large-block-in-heap %d\n", inHeap(large) ? 1 : 0);
  std::free(large);
  std::free(first);
  const Range after = heapRange();
  std::printf("heap-kept %d\n", after.end - after.start >= (24u << 20) ? 1 : 0);
  std::printf("heap-advised-huge %d\n", heapAdvisedHuge() ? 1 : 0);
  void* fromThread = nullptr;
  std::thread([&fromThread] {
    fromThread = std::malloc(1024);
    asm volatile("" : : "r"(fromThread) : "memory");
  }).join();
  std::printf("thread-block-in-heap %d\n", inHeap(fromThread) ? 1 : 0);
  std::free(fromThread);
  return 0;
}
