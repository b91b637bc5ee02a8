#pragma once
// Imports Claude Code transcripts (~/.claude/projects/**/*.jsonl) into
// token_usage rows attributed to tasks. It writes token_usage and
// usage_scan_state directly, not through Writer, and posts no change signal:
// the app refreshes after each scan itself.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/usage/TranscriptParser.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick {

struct UsageScanner {
  struct ScanResult {
    int64_t filesScanned = 0;  // changed transcripts of a known project whose usage was written
    int64_t filesSkipped = 0;  // transcripts unchanged since their last import
    int64_t rowsInserted = 0;  // new token_usage rows

    bool operator==(const ScanResult&) const = default;
  };

  std::shared_ptr<TarnwickDatabase> database;
  TranscriptParser parser;

  // $HOME/.claude/projects.
  static std::filesystem::path defaultClaudeProjectsRoot();

  // Imports every transcript below root that changed (size or modification
  // time) since its last import: one write transaction per file holding its
  // usage rows and its state row. A transcript whose working directory matches
  // no active project is recorded as seen without being read whole. Files that
  // cannot be read are left for the next scan. Throws the database's errors:
  // the current file's transaction is rolled back, earlier files stay imported.
  // Blocking; run it off the GUI thread, one scan at a time.
  ScanResult scan(const std::filesystem::path& root) const;

  // Forgets every file's state in one write transaction, so the next scan
  // reads every transcript again. Throws the database's errors.
  void resetScanState() const;

  // Regular files named *.jsonl (lower case) at any depth below the folder, in
  // the order the file system lists them. Hidden entries (and all below them),
  // symbolic links and special files are passed over, so a link loop or a FIFO
  // cannot hang the scan. Empty when the folder cannot be listed.
  static std::vector<std::filesystem::path> transcriptFiles(const std::filesystem::path& under);

  // The first "cwd" text in the first maxBytes bytes of the file (the scanner
  // passes 131072), read line by line; lines that do not parse are passed
  // over. Absent when none is found or the file cannot be read.
  static std::optional<std::string> peekCwd(const std::filesystem::path& file, size_t maxBytes);
};

}  // namespace tarnwick
