// Reading a transcript file in pieces gives what parsing it whole gives, also
// when lines straddle the pieces or outgrow the read buffer.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/usage/JsonLines.h"
#include "core/usage/TranscriptParser.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using nlohmann::json;

// Builds one large JSON Lines transcript and parses it by two routes: line by line from a file
// descriptor through TranscriptParser::Stream, and in one call on the whole string. Both routes
// use this parser, so the comparison is about how the text is delivered and not about settings.
// The read buffer belongs to the test and passes from one file to the next, so growth caused by
// the first file is carried into the later ones.
const TranscriptParser parser{{"mcp__tarnwick__"}, "claude_code", 1800};

// Deriving both the message id and the request id from n keeps the lines distinct. The result has
// no line feed; the caller decides how a line ends.
std::string assistantLine(int n, size_t padding) {
  json blocks = json::array({{{"type", "text"}, {"text", std::string(padding, 'x')}}});
  if (n % 50 == 1) {
    blocks.push_back({{"type", "tool_use"},
                      {"id", "c" + std::to_string(n)},
                      {"name", "mcp__tarnwick__update_task"},
                      {"input", {{"key", "TW-" + std::to_string(n)}, {"status", "in_progress"}}}});
  }
  return json{{"type", "assistant"},
              {"cwd", "/repo"},
              {"requestId", "r" + std::to_string(n)},
              {"timestamp", "2026-03-01T10:00:00.000Z"},
              {"message",
               {{"id", "m" + std::to_string(n)},
                {"model", "claude-opus-4-8"},
                {"content", blocks},
                {"usage", {{"input_tokens", n}, {"output_tokens", 1}}}}}}
      .dump();
}

// Uses EXPECT rather than ASSERT because a fatal GoogleTest assertion needs a function returning
// void. finish() comes after the last line has been fed.
ParsedTranscript readInPieces(const std::filesystem::path& file, std::string& buffer) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  TranscriptParser::Stream stream(parser);
  bool complete = JsonLines::forEachLineOfFile(
      fd, buffer, [&](const char* begin, size_t length, size_t capacity) { stream.line(begin, length, capacity); });
  ::close(fd);
  EXPECT_TRUE(complete);
  return stream.finish();
}

TEST(TranscriptStreamTest, PiecesGiveTheSameResultAsTheWholeFile) {
  std::string data;
  int n = 0;
  while (data.size() < 9'500'000) {
    ++n;
    // Padding varies from 1,000 to 20,999 characters (n = 1 gives 1,037, n = 541 gives 1,017), so
    // line ends fall at irregular offsets in the file.
    data += assistantLine(n, 1'000 + static_cast<size_t>(n * 37 % 20'000)) + "\n";
  }
  data += assistantLine(++n, 9'000'000) + "\n";  // longer than the read buffer
  data += "\n\n" + assistantLine(++n, 10);          // no line feed at the end

  test::TempDir dir;
  test::writeFile(dir / "s.jsonl", data);
  std::string buffer;
  auto pieces = readInPieces(dir / "s.jsonl", buffer);
  auto whole = parser.parse(data);
  // n counts the assistant lines and not the blank ones, so a blank line that produced a usage
  // would fail here.
  ASSERT_EQ(whole.usages.size(), static_cast<size_t>(n));
  EXPECT_EQ(pieces, whole);
  // The last usage comes from the line without a line feed, which shows that the tail was not
  // dropped.
  EXPECT_EQ(whole.usages.back().messageKey, "m" + std::to_string(n) + ":r" + std::to_string(n));

  // The grown buffer serves the next file as it is.
  test::writeFile(dir / "t.jsonl", assistantLine(1, 5));
  EXPECT_EQ(readInPieces(dir / "t.jsonl", buffer).usages.size(), 1u);
  test::writeFile(dir / "empty.jsonl", "");
  EXPECT_EQ(readInPieces(dir / "empty.jsonl", buffer), ParsedTranscript{});
}

}  // namespace
}  // namespace tarnwick
