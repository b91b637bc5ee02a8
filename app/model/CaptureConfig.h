#pragma once
// How the application runs in capture mode (present) or normally (absent):
// the scene to render, which database, the forced appearance and the output
// paths. fixedNow stands for "now" everywhere while capturing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Timestamp.h"

namespace tarnwick {

class TarnwickDatabase;

struct CaptureConfig {
  enum class Library { demo, real };
  enum class Appearance { dark, light };

  std::string scene;  // never empty
  Library library = Library::demo;
  Appearance appearance = Appearance::dark;
  std::optional<std::string> outReady;
  std::optional<std::string> taskKey;
  std::optional<std::string> exportPath;

  bool operator==(const CaptureConfig&) const = default;

  // The configuration named by the launch arguments (program path first, as
  // the process got them), or none for a normal start: "-TarnwickCaptureScene"
  // followed by a non-empty value selects capture mode. Each argument counts
  // at its first occurrence and takes the next element verbatim, whatever it
  // looks like. Pure: reads no environment, file or setting.
  static std::optional<CaptureConfig> fromLaunch(const std::vector<std::string>& arguments);

  // 2026-01-21 12:00:00 in the current time zone, fixed on first use
  // (12:00 UTC when the local time cannot be resolved).
  static Timestamp::Date fixedNow();
  // The same instant worked out afresh from the time zone in force now.
  static Timestamp::Date computeFixedNow();

  // "dark" or "light".
  static std::string_view rawValue(Appearance appearance);

  // A task key cut into its prefix and number: split at every hyphen with
  // empty pieces dropped ("NRV--31" is NRV 31); exactly two pieces, the
  // second all decimal digits that fit a 64-bit number. None otherwise.
  struct TaskKeyParts {
    std::string prefix;
    int64_t number = 0;
    bool operator==(const TaskKeyParts&) const = default;
  };
  static std::optional<TaskKeyParts> splitTaskKey(std::string_view key);

  // The id of the task with that key under a project's current prefix
  // (trashed and archived ones too), or none: no database, a key that does
  // not split, no such task, or a failed read. Blocking; any thread.
  static std::optional<std::string> taskID(const std::shared_ptr<TarnwickDatabase>& database, std::string_view key);
};

}  // namespace tarnwick
