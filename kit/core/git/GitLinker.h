#pragma once
// Links commits to tasks without help from the agents: reads a repository's
// history with the git command line, finds task keys (TW-12) in commit
// subjects and decides which of them a commit closes ("Fixes TW-12"), and reads
// the current branch for display. Writes nothing; the caller records each
// linkage through Writer::recordGitCommit.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/TaskKey.h"
#include "data/Timestamp.h"

namespace tarnwick {

// One commit of the log.
struct GitCommit {
  std::string hash;        // full hash
  std::string subject;     // first line of the message
  std::string authoredAt;  // strict ISO 8601 author date as git prints it
  bool operator==(const GitCommit&) const = default;
};

// A task named in a commit subject.
struct CommitLinkage {
  int64_t number = 0;  // the task's number within the scanned project
  std::string hash;
  std::string subject;
  std::string authoredAt;
  bool close = false;  // the subject names the task right after a closing word
  bool operator==(const CommitLinkage&) const = default;
};

// Holds only the path of git, so copies are free and calls may run in
// parallel on any thread. Every call blocks until git exits; nothing throws.
struct GitLinker {
  std::string gitPath;

  // The field separator of the log format (U+001F, unit separator).
  static constexpr char sep = '\x1f';

  // Whether gitPath names an executable file.
  bool isGitInstalled() const;

  // The repository's commits without merges, newest first as git lists them;
  // only those after `since` (any date text git reads) when it is given and
  // not empty. Empty on any failure: no git, not a repository, no commits.
  std::vector<GitCommit> log(const std::string& repoPath, const std::optional<std::string>& since) const;

  // The checked-out branch, the abbreviated hash of a detached head, or none
  // (not a repository, no commits, no git).
  std::optional<std::string> currentBranch(const std::string& repoPath) const;

  // The main working folder of the repository that holds `folder`: for a
  // linked worktree (git worktree add) the folder of the repository it was
  // made from, found through git's common directory. None when `folder` is
  // in no repository, the repository is bare, or git fails.
  std::optional<std::string> mainWorktree(const std::string& folder) const;

  // The setting that holds when a project's repository was last scanned:
  // "git.last_scan.<project id>".
  static std::string lastScanKey(const std::string& projectId);
  // A scan time as stored there: UTC, whole seconds, trailing "Z".
  static std::string scanTime(Timestamp::Date date);

  // The commits in raw log output; lines without exactly three fields or with
  // an empty hash are dropped.
  static std::vector<GitCommit> parseLog(std::string_view output);

  // The keys the subject closes, in order of appearance: each key (any letter
  // case) that directly follows a closing word (fix, fixes, fixed, close,
  // closes, closed, resolve, resolves, resolved; any letter case) and white
  // space. "Fixes TW-1, TW-2" closes TW-1 only.
  static std::vector<TaskKey> closingKeys(std::string_view subject);

  // For each commit in order, one linkage per task number written in upper
  // case under one of the valid prefixes (any letter case), in order of first
  // mention; whether it closes is decided by that first mention's key.
  static std::vector<CommitLinkage> linkages(const std::vector<GitCommit>& commits,
                                             const std::set<std::string>& validPrefixes);

 private:
  // git's standard output for `arguments` when git exits with 0, otherwise
  // none. git runs without the inherited variables that would pick another
  // repository and is asked for UTF-8; bytes that still are not UTF-8 come
  // back as U+FFFD.
  std::optional<std::string> run(const std::vector<std::string>& arguments) const;
};

}  // namespace tarnwick
