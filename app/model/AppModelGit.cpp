// The git schedule: every 180 s (and on demand) the loaded project's new
// commits are linked to its tasks; and the branch label of its repository.
#include "model/AppModel.h"

#include <filesystem>

#include <QtConcurrent/QtConcurrent>

namespace tarnwick {

namespace {

constexpr auto gitInterval = std::chrono::seconds(180);

// What one scan needs of the loaded project, taken on the GUI thread.
struct GitScanTarget {
  std::string projectId;
  std::string repoPath;
};

std::optional<std::string> repoPathOf(const std::optional<LoadedBoard>& loaded) {
  if (!loaded || !loaded->project.repoPath || loaded->project.repoPath->empty()) return std::nullopt;
  return loaded->project.repoPath;
}

// Returns whether git gave any commits (the board then needs a refresh).
bool linkCommits(const Writer& writer, const GitLinker& git, const GitScanTarget& target, const std::string& key,
                 const std::string& startedAt) {
  std::optional<std::string> since;
  try {
    since = writer.setting(key);
  } catch (const std::exception&) {
    since.reset();
  }
  std::set<std::string> prefixes;
  try {
    prefixes = writer.validPrefixes(target.projectId);
  } catch (const std::exception&) {
    prefixes.clear();
  }
  const std::vector<GitCommit> commits = git.log(target.repoPath, since);
  for (const CommitLinkage& link : GitLinker::linkages(commits, prefixes)) {
    try {
      writer.recordGitCommit(target.projectId, link.number, link.hash, link.subject, link.authoredAt, link.close);
    } catch (const std::exception&) {
      // One failed link does not stop the others.
    }
  }
  // The time taken before git ran: a commit made while the log was read is
  // asked for again next time (linking is idempotent), never skipped.
  try {
    writer.setSetting(key, startedAt);
  } catch (const std::exception&) {
  }
  return !commits.empty();
}

}  // namespace

void AppModel::beginGitScanning() {
  if (underTestRunner()) return;
  scanGit();
  startGitTimer();
}

void AppModel::startGitTimer() {
  gitScanTask_ = platform_.clock->wait(gitInterval, Clock::WaitKind::continuous, this, [this] {
    scanGit();
    startGitTimer();
  });
}

QFuture<void> AppModel::scanGit() {
  refreshBranch();
  const auto repo = repoPathOf(loaded_);
  if (!repo || !writer_) return QtFuture::makeReadyFuture();
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::path(*repo) / ".git", error)) return QtFuture::makeReadyFuture();
  // Without git there is simply nothing to link.
  if (!gitLinker_.isGitInstalled()) return QtFuture::makeReadyFuture();

  GitScanTarget target{loaded_->project.id, *repo};
  const std::string key = GitLinker::lastScanKey(target.projectId);
  const std::string startedAt = GitLinker::scanTime(platform_.clock->now());
  auto job = [writer = writer_, git = gitLinker_, target, key, startedAt] {
    return linkCommits(*writer, git, target, key, startedAt);
  };
  return QtConcurrent::run(job).then(this, [this](bool hadCommits) {
    if (!hadCommits) return QtFuture::makeReadyFuture();
    return refresh();
  }).unwrap();
}

void AppModel::refreshBranch() {
  const auto repo = repoPathOf(loaded_);
  std::error_code error;
  if (!repo || !std::filesystem::exists(*repo, error)) {
    setCurrentBranch(std::nullopt);
    return;
  }
  const std::string project = loaded_->project.id;
  QtConcurrent::run([git = gitLinker_, path = *repo] { return git.currentBranch(path); })
      .then(this, [this, project](std::optional<std::string> branch) {
        // A read for a project that is no longer shown says nothing about this one.
        if (!loaded_ || loaded_->project.id != project) return;
        setCurrentBranch(std::move(branch));
      });
}

}  // namespace tarnwick
