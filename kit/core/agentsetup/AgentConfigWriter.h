#pragma once
// Puts the helper's entry into one agent's own configuration file and confirms
// it, reports what a configuration file says about the helper, and keeps
// timestamped backups of every file it changes. These files belong to other
// programs and hold other servers' tokens, so the writer refuses what it cannot
// read instead of repairing it, copies the file aside before each change,
// changes nothing but the helper's entry, writes atomically and re-reads.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/agentsetup/AgentConfigError.h"
#include "core/agentsetup/AgentConfigTargets.h"
#include "core/agentsetup/AgentConnection.h"

namespace tarnwick {

struct AgentConfigWriter {
  // The helper command path; the only value ever written as the helper's command.
  std::string commandPath;
  // Where backups go (<support>/config-backups).
  std::filesystem::path backupsDirectory;
  // False when the application runs from outside the Applications folders;
  // every change is then refused.
  bool setupAllowed = true;

  // What the target's file says about the helper. Reads only; never throws.
  AgentConnection status(const AgentConfigTarget& target) const;

  // Writes the helper's entry into the target's file (creating the file and its
  // folder when missing), after backing up an existing file, and confirms it by
  // re-reading. Throws AgentConfigError transientLocation (setup not allowed),
  // helperMissing (a command path with a control character, which no
  // configuration format can hold safely), readOnlyConfig (the file, links
  // followed, lacks its owner's write permission; nothing copied or written),
  // malformedConfig (nothing copied or written) or verifyFailed (the new file
  // and the backup stay), or the file system's error. The file keeps its
  // owner, group and mode, and every name it has (see AtomicFile::write).
  // Not coordinated with other writers of the same file.
  void connect(const AgentConfigTarget& target) const;

  // The JSON text for setting up another client by hand: eight lines, no final
  // line feed, never with "type".
  std::string configSnippet() const;

  // Throws transientLocation when setupAllowed is false.
  void ensureSetupAllowed() const;

  // "yyyyMMdd-HHmmss-SSS" of `date` in the local time zone.
  static std::string backupStamp(std::chrono::system_clock::time_point date);
  // `text` with the table that starts at the line `header` (spaces and tabs
  // around it ignored) replaced by `block`, or with `block` appended after a
  // blank line when there is no such table. Works line by line, so comments and
  // other tables stay exactly as they were.
  static std::string upsertTOMLTable(std::string_view text, std::string_view header, std::string_view block);
  // The command of the [mcp_servers.tarnwick] table, with the writer's own
  // escapes undone, or none.
  static std::optional<std::string> tomlTarnwickCommand(std::string_view text);
  // `text` without one leading and then one trailing double quote.
  static std::string stripQuotes(std::string_view text);

 private:
  void backUpIfPresent(const AgentConfigTarget& target) const;
  void writeJSON(const AgentConfigTarget& target) const;
  void writeTOML(const AgentConfigTarget& target) const;
  static void ensureParent(const std::filesystem::path& file);
  void pruneBackups(AgentKind kind, size_t keep) const;
};

}  // namespace tarnwick
