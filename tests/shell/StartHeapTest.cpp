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

TEST(StartHeapTest, TheHeapIsGrownOnceAndAdvisedForHugePages) {
  const std::map<std::string, int> facts = probeFacts();
  ASSERT_EQ(facts.size(), 2u) << "start_heap_probe did not run";
  // A megabyte comes from the heap, not from a fresh mapping of its own
  // that would be faulted in page by page and unmapped when freed.
  EXPECT_EQ(facts.at("large-block-in-heap"), 1);
  // The grown heap stays mapped and advised after the block that grew it
  // is freed. Kernels without transparent huge pages refuse the advice.
  if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
    EXPECT_EQ(facts.at("heap-advised-huge"), 1);
  }
}

}  // namespace
}  // namespace tarnwick::test
