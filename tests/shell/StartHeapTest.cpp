// The start-up heap, seen from a process of its own (start_heap_probe).
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

std::map<std::string, int> probeFacts() {
  std::map<std::string, int> facts;
  const std::string program = std::string(TARNWICK_BIN_DIR) + "/start_heap_probe";
  std::FILE* out = ::popen(program.c_str(), "r");
  if (!out) return facts;
  char name[64];
  int value = 0;
  while (std::fscanf(out, "%63s %d", name, &value) == 2) facts[name] = value;
  ::pclose(out);
  return facts;
}

TEST(StartHeapTest, TheHeapIsGrownOnceSharedByThreadsAndLeavesLargeBlocksTheirOwnMappings) {
  const std::map<std::string, int> facts = probeFacts();
  ASSERT_EQ(facts.size(), 6u) << "start_heap_probe did not run";
  // The heap is grown at start and stays grown: its free space is not given
  // back while blocks are made and freed.
  EXPECT_EQ(facts.at("heap-grown"), 1);
  EXPECT_EQ(facts.at("heap-kept"), 1);
  // A small block comes from the grown heap.
  EXPECT_EQ(facts.at("piece-in-heap"), 1);
  // A large block that the grown heap cannot hold still gets a mapping of
  // its own, given back when freed: the C library's thresholds are left as
  // they were, so texts of megabytes leave nothing behind in the heap.
  EXPECT_EQ(facts.at("large-block-in-heap"), 0);
  // Another thread's block comes from the same heap, not from a heap of the
  // thread's own.
  EXPECT_EQ(facts.at("thread-block-in-heap"), 1);
  // The grown heap stays advised for huge pages. Kernels without transparent huge pages refuse the advice.
  if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
    EXPECT_EQ(facts.at("heap-advised-huge"), 1);
  }
}

}  // namespace
}  // namespace tarnwick::test
