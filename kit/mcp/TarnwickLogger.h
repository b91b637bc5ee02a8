#pragma once
// The helper's log: one line per event, "<timestamp> [LEVEL] <message>", with
// one older generation kept as "<file>.1" once the file grows past maxBytes.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace tarnwick {

class TarnwickLogger {
 public:
  static constexpr std::uintmax_t maxBytes = 5 * 1024 * 1024;

  // Creates the folder that holds fileURL (failures ignored; a log that cannot
  // be written simply stays empty).
  explicit TarnwickLogger(std::filesystem::path fileURL);
  TarnwickLogger(const TarnwickLogger&) = delete;
  TarnwickLogger& operator=(const TarnwickLogger&) = delete;

  // Append one line at level INFO / ERROR. Thread-safe, never throws. Control
  // characters in the message are escaped so that one event stays one line
  // whatever a client sends as its name or an error carries.
  void info(std::string_view message);
  void error(std::string_view message);

  const std::filesystem::path& fileURL() const { return fileURL_; }

  // The message with line feeds, carriage returns, tabs and other control
  // characters (C0, DEL, C1) written as backslash escapes.
  static std::string escapeControls(std::string_view message);

 private:
  void write(std::string_view level, std::string_view message);
  // Opens the log for appending, first moving it to "<file>.1" when it has
  // grown past maxBytes; -1 when it cannot be opened.
  int openForAppend();

  std::mutex lock_;
  std::filesystem::path fileURL_;
};

}  // namespace tarnwick
