// Reading Claude Code transcripts into usage attributed to task windows.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/usage/TranscriptKeys.h"
#include "core/usage/TranscriptParser.h"
#include "data/Timestamp.h"

namespace tarnwick {
namespace {

using nlohmann::json;

// One parser serves all the parsing tests. It recognises tools by either name prefix, and 1800 is
// how many seconds a finished task's window may sit idle before it lapses.
const TranscriptParser parser{{"mcp__tarnwick__", "mcp__tarnwick-dev__"}, "claude_code", 1800};

// "2026-03-01T10:00:00.000Z" plus the given seconds (fractions allowed).
std::string at(double seconds) {
  using namespace std::chrono;
  // The cast keeps milliseconds, so at(1800.5) is 10:30:00.500 and the half-second steps around
  // the cap stay exact.
  auto base = sys_days(year(2026) / 3 / 1) + hours(10);
  return Timestamp::string(base + milliseconds(static_cast<int64_t>(seconds * 1000)));
}

// The four counts differ from one another, so two swapped members would show in a comparison.
json usageCounts(int64_t input = 10, int64_t output = 20) {
  return {{"input_tokens", input}, {"output_tokens", output}, {"cache_creation_input_tokens", 30},
          {"cache_read_input_tokens", 40}};
}

// The id ties the call to a later toolResult. The input may be something other than an object,
// which the tests of malformed calls use.
json toolUse(const std::string& name, const std::string& id, json input = json::object()) {
  return {{"type", "tool_use"}, {"id", id}, {"name", name}, {"input", std::move(input)}};
}

json updateTask(const std::string& key, const std::string& status, const std::string& prefix = "mcp__tarnwick__") {
  return toolUse(prefix + "update_task", "call-" + key + "-" + status, {{"key", key}, {"status", status}});
}

// An assistant line; an empty `time` leaves the timestamp out.
json assistant(const std::string& id, const std::string& time, json blocks = json::array(),
               json usage = usageCounts(), const std::string& model = "claude-opus-4-8") {
  json message = {{"id", id}, {"type", "message"}, {"role", "assistant"}, {"model", model},
                  {"content", std::move(blocks)}};
  // A null usage leaves the member out altogether, while a value of the wrong type, such as an
  // array, is written as it is. The parser has to cope with both.
  if (!usage.is_null()) message["usage"] = std::move(usage);
  // The request id follows from the message id, so message m1 gets the key "m1:req-m1". No
  // sessionId or cwd is set; tests that need them add them.
  json line = {{"parentUuid", nullptr}, {"isSidechain", false}, {"type", "assistant"}, {"message", message},
               {"requestId", "req-" + id}, {"uuid", "u-" + id}};
  if (!time.empty()) line["timestamp"] = time;
  return line;
}

json toolResult(const std::string& callId, json content) {
  return {{"type", "tool_result"}, {"tool_use_id", callId}, {"content", std::move(content)}};
}

json user(const std::string& time, json blocks) {
  return {{"type", "user"}, {"timestamp", time}, {"message", {{"role", "user"}, {"content", std::move(blocks)}}}};
}

// One string for each line, for the overload of parse that takes a list; joined() below makes the
// same lines into file bytes, each ended by a line feed.
std::vector<std::string> dump(const std::vector<json>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(line.dump());
  return out;
}

std::string joined(const std::vector<json>& lines) {
  std::string out;
  for (const auto& line : lines) out += line.dump() + "\n";
  return out;
}

// The part of a usage row that attribution decides. Comparing only this keeps the expected lists
// short and free of token counts.
struct Seen {
  UsagePhase phase;
  std::optional<std::string> key;
  bool operator==(const Seen&) const = default;
};

// Lets GoogleTest print a readable phase and key when lists differ, with "-" for no key.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << toText(seen.phase) << "/" << seen.key.value_or("-");
}

// Gives one entry for each usage row, not for each line: repeated messages and lines without
// usable usage leave no entry, so an expected list can be shorter than the session.
std::vector<Seen> phases(const ParsedTranscript& parsed) {
  std::vector<Seen> out;
  for (const auto& usage : parsed.usages) out.push_back({usage.phase, usage.taskKey});
  return out;
}

// The last two constants differ in this: unattributed means that the session used the board's
// tools but no window was open, untracked that it never called one of them.
const Seen inProgress45{UsagePhase::inProgress, "TW-45"};
const Seen followUp45{UsagePhase::followUp, "TW-45"};
const Seen unattributed{UsagePhase::unattributed, std::nullopt};
const Seen untracked{UsagePhase::untracked, std::nullopt};

// A session that claims TW-45, works, finishes it and wanders on.
std::vector<json> workSession(const std::string& prefix) {
  // The last message comes 1801 seconds after m4 and 1811 after m3, so it is past the cap
  // whichever of the two last moved the window's time.
  return {
      {{"type", "system"}, {"cwd", "/work/repo"}, {"sessionId", "s-1"}},
      // No usage object: no usage row, but its tool call still opens the window.
      assistant("m0", at(0), {updateTask(" tw-45 ", "in_progress", prefix)}, nullptr),
      assistant("m1", at(10)),
      assistant("m1", at(11)),  // the same message written twice
      assistant("m2", at(20), {updateTask("TW-45", "done", prefix)}),
      assistant("m3", at(30)),
      assistant("m4", at(40), {}, usageCounts(), "<synthetic>"),
      assistant("m5", at(40 + 1801)),
  };
}

TEST(TranscriptParserTest, AttributesAClaimedTaskThroughItsWindow) {
  auto parsed = parser.parse(dump(workSession("mcp__tarnwick__")));
  EXPECT_EQ(parsed.cwd, "/work/repo");
  EXPECT_EQ(parsed.sessionId, "s-1");
  // Seven assistant lines give four rows: m0 has no usage, the second m1 is a repeat and m4 has a
  // synthetic model. The row of m2 is still in progress although m2 itself reports done, because a
  // message's usage is attributed before its tool calls take effect.
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{inProgress45, inProgress45, followUp45, unattributed}));
  ASSERT_EQ(parsed.usages.size(), 4u);
  const auto& first = parsed.usages[0];
  EXPECT_EQ(first, (TranscriptUsage{"m1:req-m1", "claude-opus-4-8", 10, 20, 30, 40, at(10), "TW-45",
                                    UsagePhase::inProgress, "s-1", false}));
  EXPECT_EQ(parsed.usages[1].messageKey, "m2:req-m2");
  EXPECT_EQ(parsed.usages[3].messageKey, "m5:req-m5");
}

TEST(TranscriptParserTest, AnotherServersToolsLeaveTheSessionUntracked) {
  // The tool names end alike but carry a prefix the parser wasn't given, so the claim and the
  // finish go unseen.
  auto parsed = parser.parse(dump(workSession("mcp__elsewhere__")));
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{untracked, untracked, untracked, untracked}));
}

TEST(TranscriptParserTest, WholeFileBytesMatchTheLineList) {
  auto lines = workSession("mcp__tarnwick-dev__");
  // Blank lines before and after the data must not count as lines or change the result. The
  // session uses the second prefix, so both prefixes are covered.
  std::string data = "\n" + joined(lines) + "\n\n";
  EXPECT_EQ(parser.parse(data), parser.parse(dump(lines)));
  EXPECT_EQ(phases(parser.parse(data)), (std::vector<Seen>{inProgress45, inProgress45, followUp45, unattributed}));
}

TEST(TranscriptParserTest, TrackedSessionBeforeAnyWindowIsUnattributed) {
  // A call to get_context is enough to mark the session as tracked, but it names no task and so
  // opens no window.
  auto parsed = parser.parse(dump({
      assistant("a", at(0), {toolUse("mcp__tarnwick__get_context", "c1")}),
      assistant("b", at(1)),
  }));
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{unattributed, unattributed}));
}

TEST(TranscriptParserTest, TailLapsesOnlyStrictlyAfterTheCap) {
  // The window opens at 0 and goes into its tail at 100; c follows after the gap and d one second
  // after that.
  auto session = [](double gap, bool timestamped) {
    return parser.parse(dump({
        assistant("a", at(0), {updateTask("TW-45", "in_progress")}),
        assistant("b", at(100), {updateTask("TW-45", "in_review")}),
        assistant("c", timestamped ? at(100 + gap) : ""),
        assistant("d", at(100 + gap + 1)),
    }));
  };
  // At 1800 the line c is exactly on the cap and stays in, and it moves the window's time, so d is
  // only one second away. At 1800.5 the window is gone by c, and d can't bring it back.
  EXPECT_EQ(phases(session(1800, true)),
            (std::vector<Seen>{unattributed, inProgress45, followUp45, followUp45}));
  EXPECT_EQ(phases(session(1800.5, true)),
            (std::vector<Seen>{unattributed, inProgress45, unattributed, unattributed}));
  // Without a time the line stays in the tail and does not move the window's
  // time, so the next line is measured from b.
  EXPECT_EQ(phases(session(1799.5, false)),
            (std::vector<Seen>{unattributed, inProgress45, followUp45, unattributed}));
}

TEST(TranscriptParserTest, OpenWindowNeverLapses) {
  // The gap is far above 1800 seconds, yet the task is still in progress; the cap applies only to
  // the tail after it is finished.
  auto parsed = parser.parse(dump({
      assistant("a", at(0), {updateTask("TW-45", "in_progress")}),
      assistant("b", at(86'000)),
  }));
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{unattributed, inProgress45}));
}

TEST(TranscriptParserTest, StatusChangesMoveOrCloseTheWindow) {
  const Seen inProgress46{UsagePhase::inProgress, "TW-46"};
  auto parsed = parser.parse(dump({
      assistant("a", at(0), {updateTask("TW-45", "in_progress")}),
      assistant("b", at(1), {updateTask("TW-99", "done")}),  // another key: nothing
      assistant("c", at(2), {updateTask("TW-46", "in_progress")}),
      assistant("d", at(3), {updateTask("TW-45", "cancelled")}),  // not the window's key
      assistant("e", at(4), {updateTask("tw-46", "cancelled")}),
      assistant("f", at(5), {updateTask("TW-46 please", "in_progress")}),  // not a key
      assistant("g", at(6), {updateTask("TW-47", "todo")}),
      assistant("h", at(7)),
  }));
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{unattributed, inProgress45, inProgress45, inProgress46, inProgress46,
                                               unattributed, unattributed, unattributed}));
}

TEST(TranscriptParserTest, BacklogClosesAndMalformedUpdatesAreIgnored) {
  // The calls in b, c and d lack a status, have a number for a key and have a string for an input;
  // none may disturb the window. The valid backlog in e closes it at once, without the follow-up
  // tail that done and in_review leave.
  auto parsed = parser.parse(dump({
      assistant("a", at(0), {updateTask("TW-45", "in_progress")}),
      assistant("b", at(1), {toolUse("mcp__tarnwick__update_task", "x", {{"key", "TW-45"}})}),
      assistant("c", at(2), {toolUse("mcp__tarnwick__update_task", "y", {{"key", 45}, {"status", "backlog"}})}),
      assistant("d", at(3), {toolUse("mcp__tarnwick__update_task", "z", "TW-45 backlog")}),
      assistant("e", at(4), {updateTask("TW-45", "backlog")}),
      assistant("f", at(5)),
  }));
  EXPECT_EQ(phases(parsed),
            (std::vector<Seen>{unattributed, inProgress45, inProgress45, inProgress45, inProgress45, unattributed}));
}

// The board's real next_task answer: compact JSON with sorted members, then
// the summary line.
json nextTaskAnswer(const std::string& key, const std::vector<std::string>& others, bool claimed = true) {
  // In the sorted text ZZ-1 and TW-12 come before the member "key", so a reader that took the
  // first key-shaped token of the task would pick the wrong one.
  json task = {{"assignee", "claude_code"}, {"blocked", false}, {"branch", nullptr}, {"completed_at", nullptr},
               {"criteria", json::array({{{"done", false}, {"text", "Mirrors ZZ-1 behaviour"}}})},
               {"description", "Follow-up of TW-12."}, {"files", json::array()}, {"key", key}, {"kind", "task"},
               {"notes", json::array()}, {"priority", 1}, {"started_at", nullptr}, {"status", "in_progress"},
               {"tags", json::array()}, {"title", "Fix the export"}, {"type", "feature"}};
  json payload = {{"also_in_progress", others}, {"claimed", claimed}, {"task", task}};
  std::string summary = std::string(claimed ? "Claimed " : "Next up is ") + key + ": Fix the export.";
  if (!others.empty()) {
    summary += " You still have ";
    // For TW-3 and TW-9 the summary ends "You still have TW-3, TW-9 in progress.", which puts
    // further keys after the claimed one.
    for (size_t i = 0; i < others.size(); ++i) summary += (i ? ", " : "") + others[i];
    summary += " in progress.";
  }
  return json::array({{{"type", "text"}, {"text", payload.dump()}}, {{"type", "text"}, {"text", summary}}});
}

// The first entry is always unattributed, since a only makes the call; the second shows which
// window the answer opened.
std::vector<Seen> afterNextTask(json content) {
  return phases(parser.parse(dump({
      assistant("a", at(0), {toolUse("mcp__tarnwick__next_task", "call-1")}),
      user(at(1), json::array({toolResult("call-1", std::move(content))})),
      assistant("b", at(2)),
  })));
}

TEST(TranscriptParserTest, NextTaskAnswerOpensTheClaimedTasksWindow) {
  // The agent's other task comes first in the JSON; the claimed key still wins.
  EXPECT_EQ(afterNextTask(nextTaskAnswer("TW-45", {"TW-3", "TW-9"})), (std::vector<Seen>{unattributed, inProgress45}));
  // The answer opens the window even when "claimed" is false and the summary says "Next up is":
  // the task's key decides, not the flag.
  EXPECT_EQ(afterNextTask(nextTaskAnswer("TW-45", {}, false)), (std::vector<Seen>{unattributed, inProgress45}));
  // Only the summary, or one JSON object with a top-level key.
  json summaryOnly =
      json::array({{{"type", "text"}, {"text", "Claimed tw-45: Fix it. You still have TW-3 in progress."}}});
  EXPECT_EQ(afterNextTask(summaryOnly),
            (std::vector<Seen>{unattributed, inProgress45}));
  // The content is a bare string here, not an array of text blocks, and its top-level "key" wins
  // over the key that stands earlier in the text.
  EXPECT_EQ(afterNextTask(R"({"also": "TW-3", "key": "TW-45"})"), (std::vector<Seen>{unattributed, inProgress45}));
  // A plain text falls back to its first key-shaped token.
  EXPECT_EQ(afterNextTask("Work on tw-45 next"), (std::vector<Seen>{unattributed, inProgress45}));
}

TEST(TranscriptParserTest, EmptyBoardAnswerOpensNothingAndIsConsumed) {
  json empty = json::array({{{"type", "text"}, {"text", R"({"claimed":false,"task":null})"}},
                            {{"type", "text"}, {"text", "Todo is empty."}}});
  // The first message both opens TW-45 and starts waiting for call-1. The null task leaves that
  // window alone but uses up the wait, so the later answer naming TW-46 can't move it and c still
  // counts for TW-45.
  auto parsed = parser.parse(dump({
      assistant("a", at(0), {updateTask("TW-45", "in_progress"), toolUse("mcp__tarnwick__next_task", "call-1")}),
      user(at(1), json::array({toolResult("call-1", empty)})),
      assistant("b", at(2)),
      // A second answer for the same call id is no longer awaited.
      user(at(3), json::array({toolResult("call-1", nextTaskAnswer("TW-46", {}))})),
      assistant("c", at(4)),
  }));
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{unattributed, inProgress45, inProgress45}));
}

TEST(TranscriptParserTest, UnawaitedResultsAndForeignNextTaskAreIgnored) {
  // call-1 went to another server's tool and nobody made call-2, so neither result is awaited.
  // Key-shaped text in a result doesn't make the session tracked either.
  auto parsed = parser.parse(dump({
      assistant("a", at(0), {toolUse("mcp__other__next_task", "call-1")}),
      user(at(1), json::array({toolResult("call-1", nextTaskAnswer("TW-45", {}))})),
      user(at(2), json::array({toolResult("call-2", nextTaskAnswer("TW-45", {}))})),
      assistant("b", at(3)),
  }));
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{untracked, untracked}));
}

TEST(TranscriptParserTest, MessageKeysAndWhichMessagesCount) {
  // One of the two ids is enough for a message key, and the colon stays to show which half is
  // missing. A message with neither id, without a model or whose usage isn't an object gives no
  // row, which leaves two of five.
  json noRequest = assistant("only-id", at(0));
  noRequest.erase("requestId");
  json noId = assistant("x", at(1));
  noId["message"].erase("id");
  noId["requestId"] = "only-req";
  json neither = assistant("y", at(2));
  neither["message"].erase("id");
  neither.erase("requestId");
  json noModel = assistant("z", at(3));
  noModel["message"].erase("model");
  json usageNotObject = assistant("w", at(4), json::array(), json::array({1, 2}));

  auto parsed = parser.parse(dump({noRequest, noId, neither, noModel, usageNotObject}));
  ASSERT_EQ(parsed.usages.size(), 2u);
  EXPECT_EQ(parsed.usages[0].messageKey, "only-id:");
  EXPECT_EQ(parsed.usages[1].messageKey, ":only-req");
}

TEST(TranscriptParserTest, TokenCountsAreReadLeniently) {
  struct Case {
    const char* written;
    int64_t read;
  };
  // Fractions are cut towards zero, so -3.9 reads as -3. Values that aren't numbers count 0, and
  // numbers beyond int64_t stop at its nearest limit instead of wrapping, even 1e400, which is too
  // large for a double.
  const Case cases[] = {
      {"12", 12},
      {"12.7", 12},
      {"-3.9", -3},
      {"\"5\"", 0},
      {"true", 0},
      {"null", 0},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"18446744073709551615", std::numeric_limits<int64_t>::max()},
      {"1e30", std::numeric_limits<int64_t>::max()},
      {"99999999999999999999999999", std::numeric_limits<int64_t>::max()},
      {"-1e400", std::numeric_limits<int64_t>::min()},
      {"1e400", std::numeric_limits<int64_t>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Put together as text because a json value would not keep spellings such as 1e400. The output
    // count of 2 shows that an odd input count doesn't spoil its neighbours.
    std::string line = std::string(R"({"type":"assistant","requestId":"r","message":{"id":"m","model":"x",)") +
                       R"("usage":{"input_tokens":)" + c.written + R"(,"output_tokens":2}}})";
    auto parsed = parser.parse(std::vector<std::string>{line});
    ASSERT_EQ(parsed.usages.size(), 1u);
    EXPECT_EQ(parsed.usages[0].input, c.read);
    EXPECT_EQ(parsed.usages[0].output, 2);
    EXPECT_EQ(parsed.usages[0].cacheWrite, 0);
    EXPECT_EQ(parsed.usages[0].cacheRead, 0);  // missing members count 0
    EXPECT_EQ(parsed.usages[0].at, "");
  }
}

TEST(TranscriptParserTest, SessionIdSidechainAndTimestampText) {
  // The first line comes before any session id is known and keeps an empty one; it isn't filled in
  // afterwards. Its timestamp can't be read as a time but is still stored as written.
  json early = assistant("a", "not a time");
  json side = assistant("b", at(1));
  side["isSidechain"] = true;
  side["sessionId"] = "s-2";
  json later = assistant("c", at(2));
  later["sessionId"] = "s-3";
  later["cwd"] = "/elsewhere";
  auto parsed = parser.parse(dump({early, side, later}));
  ASSERT_EQ(parsed.usages.size(), 3u);
  EXPECT_EQ(parsed.usages[0].sessionId, "");
  EXPECT_EQ(parsed.usages[0].at, "not a time");
  EXPECT_EQ(parsed.usages[1].sessionId, "s-2");  // known from its own line
  EXPECT_TRUE(parsed.usages[1].isSidechain);
  EXPECT_EQ(parsed.usages[2].sessionId, "s-2");  // the first one wins
  EXPECT_FALSE(parsed.usages[2].isSidechain);
  EXPECT_EQ(parsed.sessionId, "s-2");
  EXPECT_EQ(parsed.cwd, "/elsewhere");
}

TEST(TranscriptParserTest, BrokenLinesAreSkippedWhole) {
  std::string good = assistant("a", at(0)).dump();
  std::string cut = assistant("b", at(1), {updateTask("TW-45", "in_progress")}).dump();
  // Cuts off the last quote and the closing brace, so the line can't be parsed and its claim of
  // TW-45 must not be seen.
  cut.resize(cut.size() - 2);  // a line still being written
  std::string data = R"({"cwd": 5})"
                     "\n[1,2]\n42\nnot json\n" +
                     cut + "\n" + R"({"cwd":"/broken", "type":)" + "\n" + good + "\n" +
                     assistant("c", at(2)).dump() + " trailing\n" + R"({"cwd":"/real"})";
  auto parsed = parser.parse(data);
  // The number 5 is no folder name and "/broken" stands on a line that isn't valid JSON, so the
  // folder comes from the last line.
  EXPECT_EQ(parsed.cwd, "/real");
  // Only the good line gives a row. It is untracked, which also proves that the tool call on the
  // cut line was ignored.
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{untracked}));
}

// Lines that only look like JSON where it is read: each is skipped whole,
// never counted (an "01" once read as the largest count there is).
TEST(TranscriptParserTest, LinesThatAreNotJsonAsAWholeAreSkipped) {
  const std::string good = assistant("a", at(0)).dump();
  // Edits the first occurrence. The searched text must be present in the line: otherwise find
  // returns npos and replace throws.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string line = good;
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  const std::vector<std::string> lines{
      replaced("\"input_tokens\":10", "\"input_tokens\":01"),
      replaced("\"input_tokens\":10", "\"input_tokens\":1x"),
      replaced("\"input_tokens\":10", "\"input_tokens\":1."),
      replaced("\"isSidechain\":false", "\"isSidechain\":nul"),
      replaced("\"isSidechain\":false", "\"isSidechain\":[1,,2]"),
      good + "}",
      good + good,
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(parser.parse(line + "\n").usages.empty());
  }
  // The same line unedited does count, so the empty results above come from the edits alone.
  EXPECT_EQ(parser.parse(good + "\n").usages.size(), 1u);
}

// A JavaScript writer that cuts an emoji in half leaves a lone surrogate
// escape: valid JSON, read as U+FFFD. Pairs and escaped backslashes stay.
TEST(TranscriptParserTest, LoneSurrogateEscapesReadAsReplacementCharacters) {
  // In the fourth case the first high half has no partner and becomes U+FFFD, while the second
  // pairs with the low half to give the emoji. In the last case the backslash itself is escaped,
  // so what follows is plain text and not an escape.
  const std::vector<std::pair<std::string, std::string>> models{
      {R"(m\ud800)", "m\xEF\xBF\xBD"},
      {R"(m\uDC00x)", "m\xEF\xBF\xBDx"},
      {R"(m\ud83d\ude00)", "m\xF0\x9F\x98\x80"},
      {R"(m\ud83d\ud83d\ude00)", "m\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {R"(m\\ud800)", R"(m\ud800)"},
  };
  for (const auto& [escaped, expected] : models) {
    SCOPED_TRACE(escaped);
    std::string line = assistant("a", at(0), {}, usageCounts(), "MODEL").dump();
    // Spliced into the finished text, because dump() would escape the backslash and no surrogate
    // escape would reach the parser.
    line.replace(line.find("MODEL"), 5, escaped);
    auto parsed = parser.parse(line + "\n");
    ASSERT_EQ(parsed.usages.size(), 1u);
    EXPECT_EQ(parsed.usages[0].model, expected);
  }
  // In a next_task answer, the claim still opens the window.
  std::string answer = user(at(1), json::array({toolResult("call-1", nextTaskAnswer("TW-45", {}))})).dump();
  // The full stop belongs to the search: in the payload the title is followed by a quote, so the
  // edit hits the summary, and 15 is the length of the text replaced.
  answer.replace(answer.find("Fix the export."), 15, R"(Fix the export\ud83d.)");
  auto parsed = parser.parse(dump({assistant("a", at(0), {toolUse("mcp__tarnwick__next_task", "call-1")})})[0] +
                             "\n" + answer + "\n" + assistant("b", at(2)).dump() + "\n");
  EXPECT_EQ(phases(parsed), (std::vector<Seen>{unattributed, inProgress45}));
}

TEST(TranscriptParserTest, InvalidUtf8IsReplacedNotFatal) {
  std::string line =
      assistant("a", at(0), {}, usageCounts(), "model-\xFF\xFE-x").dump(-1, ' ', false, json::error_handler_t::ignore);
  // dump() with `ignore` drops the bad bytes; put them back by hand.
  auto pos = line.find("model--x");
  ASSERT_NE(pos, std::string::npos);
  line.replace(pos, 8, "model-\xFF\xFE-x");
  auto parsed = parser.parse(line + "\n");
  ASSERT_EQ(parsed.usages.size(), 1u);
  // Each bad byte becomes its own U+FFFD, so two bytes give two marks and the rest of the name is
  // kept.
  EXPECT_EQ(parsed.usages[0].model, "model-\xEF\xBF\xBD\xEF\xBF\xBD-x");
}

TEST(TranscriptParserTest, CwdComesFromAnyLineEvenWithoutUsage) {
  auto parsed = parser.parse(std::string(R"({"type":"summary","cwd":"/a","sessionId":"s"})") + "\n");
  EXPECT_EQ(parsed.cwd, "/a");
  EXPECT_EQ(parsed.sessionId, "s");
  EXPECT_TRUE(parsed.usages.empty());
  // Empty data gives a default result and is no error.
  EXPECT_EQ(parser.parse(std::string_view{}), ParsedTranscript{});
}

TEST(TranscriptParserTest, AssistantLinesCountHoweverTheyAreSpelledAfterFolderAndSessionAreKnown) {
  // With folder and session known from the first line, the later lines matter only for their
  // usage, so a parser that passes over lines early must still recognise every assistant line.
  const std::string first = R"({"type":"system","cwd":"/a","sessionId":"s"})";
  const std::string mention = R"({"type":"user","message":{"content":"the \"assistant\" said"}})";
  const std::string rest = R"("message":{"id":"m","model":"x","usage":{"input_tokens":3}},"requestId":"r"})";
  // The escapes decode to the letters t, a and s, so these lines are the same JSON in other
  // spellings. A search of the raw bytes for one fixed spelling would lose their usage; the last
  // one also puts the type at the end.
  for (const std::string& line : {
           R"({"type":"assistant",)" + rest,
           R"({"type" : "assistant" ,)" + rest,
           R"({"\u0074ype":"assistant",)" + rest,
           R"({"type":"\u0061ssistant",)" + rest,
           R"({"type":"a\u0073\u0073istant",)" + rest,
           std::string(
               R"({"message":{"id":"m","model":"x","usage":{"input_tokens":3}},"requestId":"r","type":"\u0061ssistant"})"),
       }) {
    auto parsed = parser.parse(first + "\n" + mention + "\n" + line);
    ASSERT_EQ(parsed.usages.size(), 1u) << line;
    EXPECT_EQ(parsed.usages[0].messageKey, "m:r") << line;
    EXPECT_EQ(parsed.usages[0].input, 3) << line;
    EXPECT_EQ(parsed.usages[0].sessionId, "s") << line;
  }
  // The word "assistant" in a user's message is not a type, so it must not produce a row.
  auto quiet = parser.parse(first + "\n" + mention);
  EXPECT_TRUE(quiet.usages.empty());
  EXPECT_EQ(quiet.cwd, "/a");
}

TEST(TranscriptKeysTest, NormalizeKey) {
  struct Case {
    const char* text;
    std::optional<std::string> key;
  };
  // The whole text, after trimming Unicode blanks and upper-casing, must be one key of one to four
  // characters before the hyphen. TW-0 passes here although TaskKey::parse refuses it: only the
  // shape is checked.
  const Case cases[] = {
      {"TW-45", "TW-45"},     {" tw-45 ", "TW-45"},  {"\n\tab12-7\u00A0", "AB12-7"}, {"A-1", "A-1"},
      {"TW-0", "TW-0"},       {"TW-45 x", {}},       {"x TW-45", {}},                {"TWXYZ-4", {}},
      {"1TW-4", {}},          {"TW-", {}},           {"TW45", {}},                   {"TW-4a", {}},
      {"", {}},               {"TW-4_", {}},         {"\u00E9tw-4", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranscriptKeys::normalizeKey(c.text), c.key) << c.text;
  }
}

TEST(TranscriptKeysTest, FirstMatchHonoursWordBoundaries) {
  struct Case {
    const char* text;
    std::optional<std::string_view> match;
  };
  // Only upper-case keys match, which is why mixed text goes through upper() first. A candidate
  // joined to a word character is passed over and the search goes on: in "ABCDE-1 AB-2" no key is
  // cut out of the end of ABCDE.
  const Case cases[] = {
      {"see TW-45, then TW-46", "TW-45"},
      {"ABCDE-1 AB-2", "AB-2"},
      {"xTW-1 (TW-2)", "TW-2"},
      {"TW-1x TW-2", "TW-2"},
      {"\u00C9TW-1 TW-2", "TW-2"},   // a letter before it joins the word
      {"TW-1\u0663 TW-2", "TW-2"},   // so does a non-ASCII digit after it
      {"\u2014TW-3\u2014", "TW-3"},  // a dash is no word character
      {"tw-45", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranscriptKeys::firstMatch(c.text), c.match) << c.text;
  }
  EXPECT_EQ(TranscriptKeys::upper("stra\u00DFe tw-1"), "STRASSE TW-1");
}

TEST(TranscriptKeysTest, ClaimedKeyOfANextTaskAnswer) {
  using Texts = std::vector<std::string_view>;
  struct Case {
    Texts texts;
    std::optional<std::string> key;
  };
  // A JSON object settles the matter: when its task has no valid key, the summary isn't consulted,
  // even if it says "Claimed TW-45". The text 42 is valid JSON but no object, so there the
  // summary's opening decides. Without an opening at a line start, the first key-shaped token is
  // taken, hence TW-3 from the error text.
  const Case cases[] = {
      {{R"({"also_in_progress":["TW-3"],"claimed":true,"task":{"branch":"TW-9-x","key":"TW-45"}})",
        "Claimed TW-45: Fix. You still have TW-3 in progress."},
       "TW-45"},
      {{R"({"claimed":false,"task":null})", "Todo is empty."}, std::nullopt},
      {{R"({"task":{"key":"not a key"}})", "Claimed TW-45: x."}, std::nullopt},
      {{R"({"key":" tw-8 "})"}, "TW-8"},
      {{"42", "Next up is tw-7: Title with TW-1."}, "TW-7"},
      {{"Error: TW-3 is blocked; Claimed TW-4: y"}, "TW-3"},  // an opening counts only at a line start
      {{"Work on tw-45 next"}, "TW-45"},
      {{"nothing here"}, std::nullopt},
      {{}, std::nullopt},
      {{""}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (auto text : c.texts) shown += std::string(text) + " | ";
    EXPECT_EQ(TranscriptKeys::claimedKey(c.texts), c.key) << shown;
  }
}

TEST(TranscriptParserDateTest, InternetDateTimes) {
  using namespace std::chrono;
  auto base = sys_days(year(2026) / 3 / 1) + hours(10);
  struct Case {
    const char* text;
    std::optional<TranscriptParser::Time> time;
  };
  // Offsets are taken off to reach UTC: 12:30 at +02:30 is 10:00, and 09:00:00.250 at -01:00 is
  // 10:00:00.250. Fractions keep at least microseconds. A missing zone, a day or hour out of
  // range, a point without digits and trailing text each give no time rather than a near guess.
  const Case cases[] = {
      {"2026-03-01T10:00:00.000Z", base},
      {"2026-03-01T10:00:00Z", base},
      {"2026-03-01T10:00:00.5Z", base + milliseconds(500)},
      {"2026-03-01T10:00:00.123456Z", base + microseconds(123456)},
      {"2026-03-01T12:30:00+02:30", base},
      {"2026-03-01T09:00:00.250-01:00", base + milliseconds(250)},
      {"2026-03-01 10:00:00Z", std::nullopt},
      {"2026-03-01T10:00:00", std::nullopt},
      {"2026-02-30T10:00:00Z", std::nullopt},
      {"2026-03-01T24:00:00Z", std::nullopt},
      {"2026-03-01T10:00:00.Z", std::nullopt},
      {"2026-03-01T10:00:00Zjunk", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TranscriptParser::parseDate(c.text), c.time) << c.text;
  }
}

}  // namespace
}  // namespace tarnwick
