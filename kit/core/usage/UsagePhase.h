#pragma once
// Where a usage row's tokens went, stored as text in token_usage.phase.

#include <array>
#include <string_view>
#include <utility>

#include "data/Enums.h"

namespace tarnwick {

enum class UsagePhase {
  inProgress,    // inside a task's window while the task is worked on
  followUp,      // inside a task's window after it went to review or done
  unattributed,  // a session that uses the board's tools, outside any window
  untracked,     // a session that never called the board's tools
};

template <>
struct EnumTexts<UsagePhase> {
  static constexpr std::array<std::pair<UsagePhase, std::string_view>, 4> entries{{
      {UsagePhase::inProgress, "in_progress"},
      {UsagePhase::followUp, "follow_up"},
      {UsagePhase::unattributed, "unattributed"},
      {UsagePhase::untracked, "untracked"},
  }};
};

// The first two phases count as attributed to a task.
constexpr bool isAttributed(UsagePhase phase) {
  return phase == UsagePhase::inProgress || phase == UsagePhase::followUp;
}

}  // namespace tarnwick
