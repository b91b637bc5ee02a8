// Who counts as active: the rule the board, the task detail and the plan
// detail share.
#include <gtest/gtest.h>

#include "fixture/Clock.h"
#include "fixture/Records.h"
#include "loading/BoardReads.h"

namespace tarnwick {
namespace {

using test::ago;
using test::at;

TEST(BoardReadsTest, ActiveMeansSeenUnder600SecondsAgoByAKnownAgent) {
  const Timestamp::Date now = at("2026-03-04T12:00:00.000Z");
  std::vector<Agent> agents = {test::claudeCode(), test::cursorAgent(), test::gitAgent(),
                               test::agent("codex", "Codex", "CX", "#0E7A6B"),
                               test::agent("future", "Future", "FU", "#000000"),
                               test::agent("hidden", "Hidden", "HI", "#000000", /*hidden=*/true)};
  std::vector<AgentSession> sessions = {
      test::session("claude_code", ago(now, 599)),
      test::session("cursor", ago(now, 600)),
      test::session("git", "not a time"),
      test::session("codex", ago(now, 3000)),
      test::session("codex", ago(now, 10)),  // an older-listed session still counts
      test::session("future", ago(now, -86400)),
      test::session("hidden", ago(now, 1)),
      test::session("stranger", ago(now, 1)),  // no agent row
      test::session("human", ago(now, 1)),
  };
  EXPECT_EQ(BoardReads::activeAgentIDs(agents, sessions, now),
            (std::unordered_set<std::string>{"claude_code", "codex", "future", "hidden"}));
}

}  // namespace
}  // namespace tarnwick
