#pragma once
// How the application runs in capture mode (present) or normally (absent):
// the scene to render, which database, the forced appearance and the output
// paths. fixedNow stands for "now" everywhere while capturing.
#include <optional>
#include <string>

#include "data/Timestamp.h"

namespace tarnwick {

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

  // 2026-01-21 12:00:00 in the current time zone, fixed on first use
  // (12:00 UTC when the local time cannot be resolved).
  static Timestamp::Date fixedNow();
};

}  // namespace tarnwick
