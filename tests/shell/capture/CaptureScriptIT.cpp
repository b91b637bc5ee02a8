// scripts/capture end to end: the bundle's binary under a virtual X server,
// photographed by ImageMagick, on fresh folders or on a real support folder.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/TarnwickDatabase.h"
#include "model/DemoProject.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// Runs the capture script through the shell, as a person would, and checks the pictures and ready
// files it leaves in an output folder. The script is found from this source file's own path and
// told the build folder through its environment. A picture is measured with ImageMagick's
// identify, and the process id in a ready file is used to see that the app has ended. Both tests
// skip themselves when the tools are not installed.
fs::path sourceRoot() {
  fs::path file(__FILE__);
  // The compiler may have been given a relative path; it is then taken as relative to the build
  // folder.
  if (file.is_relative()) file = fs::path(TARNWICK_BUILD_DIR) / file;
  // Four steps up from tests/shell/capture/CaptureScriptIT.cpp: capture, shell, tests, then the
  // root. Moving this file to another depth changes the number of steps.
  return fs::weakly_canonical(file).parent_path().parent_path().parent_path().parent_path();
}

// A file that cannot be opened gives an empty string, which then fails in the JSON parse or in the
// comparison.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool haveTools() {
  return std::system("command -v xvfb-run >/dev/null && command -v import >/dev/null") == 0;
}

// Runs the script with `arguments` (already quoted); its exit status.
int capture(const std::string& arguments) {
  // The two paths are put in single quotes here, while `arguments` goes in as it is; callers quote
  // their own paths.
  const std::string command = "TARNWICK_BUILD_DIR='" + std::string(TARNWICK_BUILD_DIR) + "' '" +
                              (sourceRoot() / "scripts" / "capture").string() + "' " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code. A script ended by a signal has no exit
  // code and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The mean brightness (0 to 1) and size of a picture, through ImageMagick.
std::string describe(const fs::path& png) {
  TempDir scratch;
  const fs::path out = scratch / "out.txt";
  const std::string command =
      "identify -format '%w %h %[fx:mean]' '" + png.string() + "' > '" + out.string() + "' 2>/dev/null";
  // On failure the empty text leaves the caller's width and height at 0, so its size checks fail.
  if (std::system(command.c_str()) != 0) return {};
  return bytesOf(out);
}

// Whether the process the ready file names is gone.
bool ended(const nlohmann::ordered_json& ready) {
  // Signal 0 delivers nothing and only asks whether the process exists. ESRCH means there is none;
  // another error, such as lacking permission, does not count as ended.
  return ::kill(static_cast<pid_t>(ready["pid"].get<int>()), 0) != 0 && errno == ESRCH;
}

TEST(CaptureScriptIT, PhotographsBoardHeroInBothAppearances) {
  if (!haveTools()) GTEST_SKIP() << "xvfb-run or ImageMagick missing";
  TempDir out;
  ASSERT_EQ(capture("--out '" + out.path().string() + "' board-hero"), 0);

  double means[2] = {0, 0};
  const char* appearances[] = {"dark", "light"};
  for (int i = 0; i < 2; ++i) {
    const std::string name = std::string("board-hero-") + appearances[i];
    const std::string text = bytesOf(out / (name + ".json"));
    // The ordered type keeps the keys as they stand in the file; the plain json type would sort
    // them and hide a changed order.
    const nlohmann::ordered_json ready = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& item : ready.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ready", "scene", "appearance", "windowID", "frame", "pid"}));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(ready["ready"], true);
    EXPECT_EQ(ready["scene"], "board-hero");
    EXPECT_EQ(ready["appearance"], appearances[i]);
    EXPECT_NE(ready["windowID"], 0);
    // The file holds 40.0 and the literal 40; JSON numbers are compared by value, so they are
    // equal.
    EXPECT_EQ(ready["frame"], nlohmann::ordered_json::parse(R"({"x":40,"y":40,"w":1440,"h":900})"));
    EXPECT_GT(ready["pid"].get<int>(), 0);
    EXPECT_TRUE(ended(ready));

    std::istringstream picture(describe(out / (name + ".png")));
    int width = 0;
    int height = 0;
    picture >> width >> height >> means[i];
    EXPECT_EQ(width, 1440);
    EXPECT_EQ(height, 900);
  }
  // Index 0 is dark and 1 is light. Two equal pictures, as when the appearance is ignored, fail
  // here.
  EXPECT_LT(means[0], means[1]);
}

TEST(CaptureScriptIT, RealLibraryLeavesTheSupportFolderAsItWas) {
  if (!haveTools()) GTEST_SKIP() << "xvfb-run or ImageMagick missing";
  TempDir support;
  TempDir out;
  {
    auto database = TarnwickDatabase::open(support / "tarnwick.sqlite");
    DemoProject::load(database, *Timestamp::date("2026-01-21T12:00:00.000Z"));
  }
  // Read after the block has dropped the seeding handle, as the reference for the comparison after
  // the script.
  const std::string before = bytesOf(support / "tarnwick.sqlite");
  ASSERT_EQ(capture("--out '" + out.path().string() + "' --real '" + support.path().string() + "' board-planned"), 0);
  EXPECT_TRUE(fs::exists(out / "board-planned-dark.png"));
  EXPECT_EQ(bytesOf(support / "tarnwick.sqlite"), before);
  for (const fs::directory_entry& entry : fs::directory_iterator(support.path())) {
    EXPECT_EQ(entry.path().filename().string().rfind("tarnwick-evidence-", 0), std::string::npos);
  }
  EXPECT_TRUE(ended(nlohmann::ordered_json::parse(bytesOf(out / "board-planned-light.json"))));
}

}  // namespace
}  // namespace tarnwick::test
