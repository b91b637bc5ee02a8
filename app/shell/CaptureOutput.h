#pragma once
// The two files through which capture mode talks to the outside screenshot
// script: the ready file (the scene has settled; which window to photograph
// and where it is) and the demo export (the demo project's counts and
// overview figures for the last 30 days, as data).
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/usage/PricingTable.h"
#include "data/Timestamp.h"

class QWindow;

namespace tarnwick {

class TarnwickDatabase;

namespace CaptureOutput {

// A window's frame in top-left-origin screen pixels.
struct Frame {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const Frame&) const = default;
};

struct ReadyFile {
  std::string scene;
  std::string appearance;  // "dark" or "light"
  uint64_t windowID = 0;   // the X11 window id; 0 without a window
  Frame frame;             // all zero without a window
  int32_t pid = 0;
};

// The frame of `window` including its decorations; zeros for none.
Frame topLeftFrame(const QWindow* window);

// The ready file's compact JSON: ready, scene, appearance, windowID, frame
// {x, y, w, h}, pid, in that order.
std::string readyJson(const ReadyFile& ready);

// The demo export, computed in one read at `now`: the first active project
// with the key prefix "NRV" (by name), its live task counts, the open count of
// the first "CM" project, and its 30-day overview figures priced with
// `pricing`. None when there is no such project. Throws the database's errors.
std::optional<nlohmann::json> demoExport(TarnwickDatabase& database, Timestamp::Date now, const PricingTable& pricing);

// Pretty-printed with keys sorted (nlohmann::json keeps them sorted).
std::string exportText(const nlohmann::json& exported);

// Replaces `path` with `bytes` so that a reader never sees a partial file.
// False when it could not be written; never throws.
bool writeAtomically(const std::string& path, const std::string& bytes);

}  // namespace CaptureOutput
}  // namespace tarnwick
