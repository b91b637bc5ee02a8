/*
 * Checks a log writer through the files it leaves: the form of a line, the escaping that keeps an
 * event on one line, rotation by size, a file that vanishes or can't be written, and use from
 * several threads. Each test points a logger at a path in its own temporary folder, logs, then
 * reads the file back and splits it with linesOf. A line opens with a 24-character timestamp, so
 * checks of the text start at offset 24.
 */
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "data/Timestamp.h"
#include "mcp/TarnwickLogger.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using test::readFile;

// Text after the last line feed is not returned but fails the check at the end, so a half-written
// line can't go unnoticed. Empty text gives no lines and passes.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  EXPECT_EQ(start, text.size()) << "the file must end with a line feed";
  return lines;
}

TEST(TarnwickLogger, WritesTimestampLevelAndMessageAndCreatesFolder) {
  test::TempDir dir;
  auto file = dir / "deep/Logs/mcp.log";
  TarnwickLogger logger(file);
  // Checked before the first message: the constructor itself creates both missing folder levels.
  EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
  logger.info("tarnwick-mcp starting (pid 812)");
  logger.error("tool x: boom");
  auto lines = linesOf(readFile(file));
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_GT(lines[0].size(), 24u);
  EXPECT_TRUE(Timestamp::date(lines[0].substr(0, 24)).has_value());
  EXPECT_EQ(lines[0].substr(24), " [INFO] tarnwick-mcp starting (pid 812)");
  EXPECT_EQ(lines[1].substr(24), " [ERROR] tool x: boom");
}

TEST(TarnwickLogger, EscapesControlCharactersSoOneEventIsOneLine) {
  test::TempDir dir;
  TarnwickLogger logger(dir / "mcp.log");
  // The bytes C2 85 are U+0085, a line break outside ASCII, so it is escaped too. Quotes, the
  // accented letter and the dash stay as they are.
  logger.info("client \"evil\n2025-01-01T00:00:00.000Z [ERROR] forged\" v1\r\t\x01\x7F\xC2\x85 caf\xC3\xA9 \xE2\x80\x94");
  auto lines = linesOf(readFile(dir / "mcp.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(24),
            " [INFO] client \"evil\\n2025-01-01T00:00:00.000Z [ERROR] forged\" v1\\r\\t\\u0001\\u007f\\u0085 "
            "caf\xC3\xA9 \xE2\x80\x94");
}

TEST(TarnwickLogger, RotatesOnlyPastTheLimit) {
  test::TempDir dir;
  auto file = dir / "mcp.log";
  TarnwickLogger logger(file);

  // The size is checked before the new line is added: a file of exactly maxBytes still takes it
  // and ends up larger.
  test::writeFile(file, std::string(TarnwickLogger::maxBytes, 'a'));
  logger.info("at the limit");
  EXPECT_FALSE(std::filesystem::exists(dir / "mcp.log.1"));
  EXPECT_GT(std::filesystem::file_size(file), TarnwickLogger::maxBytes);

  test::writeFile(dir / "mcp.log.1", "older generation");
  // One byte over the limit moves the file to mcp.log.1, replacing the older generation there, as
  // its new size shows.
  test::writeFile(file, std::string(TarnwickLogger::maxBytes + 1, 'b'));
  logger.info("first of the new file");
  EXPECT_EQ(std::filesystem::file_size(dir / "mcp.log.1"), TarnwickLogger::maxBytes + 1);
  auto lines = linesOf(readFile(file));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(24), " [INFO] first of the new file");
}

TEST(TarnwickLogger, RecreatesADeletedFileAndSurvivesAnUnwritableOne) {
  test::TempDir dir;
  auto file = dir / "mcp.log";
  TarnwickLogger logger(file);
  logger.info("one");
  std::filesystem::remove(file);
  logger.info("two");
  // The one line is "two": the logger made a new file after the first was removed.
  EXPECT_EQ(linesOf(readFile(file)).size(), 1u);

  // A folder where the file should be: nothing is written, nothing fails.
  TarnwickLogger blocked(dir / "blocked");
  std::filesystem::create_directories(dir / "blocked");
  EXPECT_NO_THROW(blocked.error("lost"));
}

TEST(TarnwickLogger, LinesFromManyThreadsNeverInterleave) {
  test::TempDir dir;
  TarnwickLogger logger(dir / "mcp.log");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) logger.info(std::string(100, static_cast<char>('a' + t)));
    });
  }
  for (auto& t : threads) t.join();
  auto lines = linesOf(readFile(dir / "mcp.log"));
  ASSERT_EQ(lines.size(), 1600u);
  // Each message repeats a single letter, so a line mixed from two threads would differ from its
  // own first letter.
  for (const auto& line : lines) {
    std::string body = line.substr(24 + 8);  // " [INFO] "
    EXPECT_EQ(body, std::string(100, body[0]));
  }
}

}  // namespace
}  // namespace tarnwick
