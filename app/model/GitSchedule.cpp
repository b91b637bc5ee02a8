#include "model/GitSchedule.h"

#include <filesystem>

#include <QtConcurrent/QtConcurrent>

#include "core/Writer.h"
#include "model/ModelContext.h"
#include "loading/LoadedBoard.h"
#include "model/StoreIfChanged.h"
#include "model/BoardRefresh.h"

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

GitSchedule::GitSchedule(const ModelContext& context, BoardRefresh& refresh, QObject* parent)
    : QObject(parent), context_(context), refresh_(refresh) {}

GitSchedule::~GitSchedule() = default;

void GitSchedule::begin() {
  if (context_.platform.application->underTestRunner()) return;
  scan();
  startTimer();
}

void GitSchedule::stop() { scanTask_.reset(); }

void GitSchedule::startTimer() {
  scanTask_ = context_.platform.clock->wait(gitInterval, Clock::WaitKind::continuous, this, [this] {
    scan();
    startTimer();
  });
}

QFuture<void> GitSchedule::scan() {
  refreshBranch();
  const auto& loaded = refresh_.loaded();
  const auto repo = repoPathOf(loaded);
  const auto& writer = context_.writer;
  if (!repo || !writer) return QtFuture::makeReadyFuture();
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::path(*repo) / ".git", error)) return QtFuture::makeReadyFuture();
  // Without git there is simply nothing to link.
  if (!linker_.isGitInstalled()) return QtFuture::makeReadyFuture();

  GitScanTarget target{loaded->project.id, *repo};
  const std::string key = GitLinker::lastScanKey(target.projectId);
  const std::string startedAt = GitLinker::scanTime(context_.platform.clock->now());
  auto job = [writer, git = linker_, target, key, startedAt] {
    return linkCommits(*writer, git, target, key, startedAt);
  };
  return QtConcurrent::run(&context_.pool, job).then(this, [this](bool hadCommits) {
    if (!hadCommits) return QtFuture::makeReadyFuture();
    return refresh_.refresh();
  }).unwrap();
}

void GitSchedule::refreshBranch() {
  const auto repo = repoPathOf(refresh_.loaded());
  std::error_code error;
  if (!repo || !std::filesystem::exists(*repo, error)) {
    setCurrentBranch(std::nullopt);
    return;
  }
  const std::string project = refresh_.loaded()->project.id;
  QtConcurrent::run(&context_.pool, [git = linker_, path = *repo] { return git.currentBranch(path); })
      .then(this, [this, project](std::optional<std::string> branch) {
        // A read for a project that is no longer shown says nothing about this one.
        const auto& loaded = refresh_.loaded();
        if (!loaded || loaded->project.id != project) return;
        setCurrentBranch(std::move(branch));
      });
}

void GitSchedule::setCurrentBranch(std::optional<std::string> branch) {
  setAndNotify(currentBranch_, std::move(branch), this, &GitSchedule::currentBranchChanged);
}

void GitSchedule::setGitUnavailable(bool unavailable) {
  setAndNotify(gitUnavailable_, unavailable, this, &GitSchedule::gitUnavailableChanged);
}

}  // namespace tarnwick
