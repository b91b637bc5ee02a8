// The helper probe against the real helper and small stand-in scripts.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ServicesFixture.h"
#include "model/HelperProbe.h"
#include "model/AgentSetup.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using HelperProbe::Outcome;

// Children of this process that have ended but were never reaped.
int zombies() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    // Entries that are not processes have no readable stat line, and a process may end during the
    // walk; both are skipped.
    if (!std::getline(stat, line)) continue;
    // The process name sits in parentheses and may itself contain spaces or ")", so fields are
    // read after the last one: "42 (a) b) Z 7" gives state Z and parent 7.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid() && state == 'Z')
      ++count;
  }
  return count;
}

// Shell scripts in the test home play helpers that misbehave in a chosen way. Each test ends with
// expectCleanAfterwards, since a probe must remove its folder and reap its child whether it
// succeeds, fails or times out.
class HelperProbeTest : public test::ServicesTest {
 protected:
  fs::path script(const std::string& name, const std::string& body) {
    const fs::path file = home() / name;
    test::writeFile(file, "#!/bin/sh\n" + body);
    ::chmod(file.c_str(), 0755);
    return file;
  }
  std::vector<std::string> probeFolders() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(runtime())) {
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      if (entry.path().filename().string().rfind("tarnwick-probe-", 0) == 0) found.push_back(entry.path().string());
    }
    return found;
  }
  void expectCleanAfterwards() {
    EXPECT_TRUE(probeFolders().empty());
    EXPECT_EQ(zombies(), 0);
  }
};

TEST_F(HelperProbeTest, RealHelperListsElevenToolsAndLeavesNothingBehind) {
  const fs::path person = support() / "tarnwick.sqlite";
  // Size and write time are taken before probing and compared at the end, to show that the probe
  // leaves this database alone.
  const auto size = fs::file_size(person);
  const auto written = fs::last_write_time(person);
  EXPECT_EQ(HelperProbe::probe(test::binPath("tarnwick-mcp").string(), 8),
            (Outcome{true, 11, "Connected \u2014 11 tools ready."}));
  // One mebibyte is more than a pipe holds by default, so an unread pipe on standard error would
  // block the script before it reached exec and the probe would time out.
  const fs::path noisy = script("noisy", "head -c 1048576 /dev/zero >&2\nexec " + test::binPath("tarnwick-mcp").string() + "\n");
  EXPECT_TRUE(HelperProbe::probe(noisy.string(), 8).ok) << "a flood on standard error is never read";
  expectCleanAfterwards();
  EXPECT_EQ(fs::file_size(person), size);
  EXPECT_EQ(fs::last_write_time(person), written);
  EXPECT_FALSE(fs::exists(support() / "Logs"));
}

TEST_F(HelperProbeTest, OtherCountsAndMissingHelpers) {
  std::string tools;
  for (int i = 0; i < 10; ++i) tools += std::string(i ? "," : "") + "{\"name\":\"t" + std::to_string(i) + "\"}";
  // The first line is not JSON and has to be skipped. The sleep outlasts the 8 s limit, so the
  // probe must finish on the answer and end the child itself; exec makes that child the sleep,
  // with no shell left in between.
  const fs::path ten = script("ten", "echo 'log noise'\nprintf '%s\\n' '{\"jsonrpc\":\"2.0\",\"id\":2,\"result\":{\"tools\":[" +
                                         tools + "]}}'\nexec sleep 30\n");
  EXPECT_EQ(HelperProbe::probe(ten.string(), 8), (Outcome{false, 10, "Answered with 10 tools (expected 11)."}));

  // At once rather than at the end of the 8 s wait: half of it is room
  // enough for a loaded machine to start and fail the child.
  const auto start = std::chrono::steady_clock::now();
  const Outcome missing = HelperProbe::probe((home() / "absent").string(), 8);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message.rfind("Couldn't start the helper: ", 0), 0u) << missing.message;
  expectCleanAfterwards();
}

TEST_F(HelperProbeTest, AHelperThatOnlyInitialisesTimesOutThroughTheModel) {
  fs::create_directories(support() / "bin");
  // Only request 1 gets a reply; the tool list, which the script above answers under id 2, never
  // comes.
  script("bin-helper", "printf '%s\\n' '{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}'\nexec sleep 60\n");
  // The model is given no path, so the link has to be in place before testConnection.
  fs::create_symlink(home() / "bin-helper", support() / "bin" / "tarnwick-mcp");
  const auto start = std::chrono::steady_clock::now();
  model().testConnection();
  EXPECT_EQ(model().agentSetup().testMessage(), "Testing\u2026");
  // The 20 s allowance exceeds the 12 s bound below, so a late answer still reaches the timing
  // checks.
  ASSERT_TRUE(
      waitFor([&] { return model().agentSetup().testMessage() != std::optional<std::string>("Testing\u2026"); }, 20));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(model().agentSetup().testMessage(), "The helper didn't answer in time.");
  // Slightly under 8 s leaves room for timer rounding while still proving that the full wait took
  // place.
  EXPECT_GE(took, std::chrono::milliseconds(7900));
  EXPECT_LT(took, std::chrono::seconds(12));
  expectCleanAfterwards();
}

}  // namespace
}  // namespace tarnwick
