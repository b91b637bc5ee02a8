#pragma once
// The person's last-seen activity marker of one project: a setting holding
// the id of the newest activity row they have seen, so the inspector can show
// only what is newer.

#include <cstdint>
#include <optional>
#include <string>

namespace tarnwick {

struct ActivityMarker {
  // The settings key of a project's marker.
  static std::string key(const std::string& projectId);
  // The marker's stored text as an activity id: 0 unless it is a whole
  // 64-bit number (an optional sign, then ASCII digits).
  static int64_t parse(const std::optional<std::string>& text);
};

}  // namespace tarnwick
