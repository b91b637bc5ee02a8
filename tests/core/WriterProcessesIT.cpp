// Several processes creating projects on one file at the same time: each
// prefix is decided inside the write transaction that stores it, so no two
// projects ever get the same one, and every one stays a valid prefix.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "core/TaskKey.h"
#include "data/ChildProcess.h"

namespace tarnwick::test {
namespace {

class WriterProcessesIT : public WriterFixture {};

TEST_F(WriterProcessesIT, ConcurrentCreationsNeverShareAPrefix) {
  constexpr int children = 4;
  constexpr int perChild = 8;
  const std::string file = (support() / "tarnwick.sqlite").string();
  std::vector<std::unique_ptr<ChildProcess>> running;
  for (int i = 0; i < children; ++i) {
    running.push_back(std::make_unique<ChildProcess>(
        "CreateProjectsChild", std::vector<std::string>{file, "Mobile app", std::to_string(perChild)}));
  }

  std::set<std::string> prefixes;
  for (auto& child : running) {
    for (int i = 0; i < perChild; ++i) {
      const auto line = child->readLine();
      ASSERT_TRUE(line) << "a child stopped early";
      EXPECT_TRUE(TaskKey::isValidPrefix(*line)) << *line;
      EXPECT_TRUE(prefixes.insert(*line).second) << *line << " was handed out twice";
    }
    EXPECT_EQ(child->wait(), 0);
  }
  EXPECT_EQ(prefixes.size(), static_cast<size_t>(children * perChild));
  EXPECT_TRUE(prefixes.contains("MA"));
  EXPECT_TRUE(prefixes.contains("MA32"));
  EXPECT_EQ(count("SELECT COUNT(DISTINCT key_prefix) FROM projects"), children * perChild);
}

}  // namespace
}  // namespace tarnwick::test
