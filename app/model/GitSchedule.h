#pragma once
// The git family of the model: the branch label of the loaded project's
// repository, and the schedule that links the project's new commits to its
// tasks every 180 s (and on demand). Owned by AppModel, which shows its state
// to QML; it reads the loaded board from, and refreshes through, BoardRefresh.
#include <memory>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>

class QThreadPool;

#include "core/git/GitLinker.h"

namespace tarnwick {

class BoardRefresh;
class ClockWait;
class Writer;
struct Platform;

class GitSchedule : public QObject {
  Q_OBJECT

 public:
  // `refresh`, `platform` (its clock and application) and `pool` outlive it;
  // `writer` is null without a database, and nothing is then linked.
  GitSchedule(BoardRefresh& refresh, std::shared_ptr<Writer> writer, const Platform& platform, QThreadPool& pool,
              QObject* parent = nullptr);
  ~GitSchedule() override;

  // Re-reads the branch, then links the loaded project's new commits off the
  // GUI thread. The future ends when that work (and its refresh) is done.
  QFuture<void> scan();
  // Scans at once, then every 180 s; nothing under a test runner.
  void begin();
  // Re-reads the branch label of the loaded project's repository.
  void refreshBranch();
  // Stops the schedule.
  void stop();
  bool hasTimer() const { return scanTask_ != nullptr; }

  const std::optional<std::string>& currentBranch() const { return currentBranch_; }
  void setCurrentBranch(std::optional<std::string> branch);
  bool gitUnavailable() const { return gitUnavailable_; }
  void setGitUnavailable(bool unavailable);

  const GitLinker& linker() const { return linker_; }
  // Tests only: git through another executable (a wrapper, a missing path).
  void setLinker(GitLinker linker) { linker_ = std::move(linker); }

 signals:
  void currentBranchChanged();
  void gitUnavailableChanged();

 private:
  void startTimer();

  BoardRefresh& refresh_;
  std::shared_ptr<Writer> writer_;
  const Platform& platform_;
  QThreadPool& pool_;
  GitLinker linker_{"/usr/bin/git"};
  std::unique_ptr<ClockWait> scanTask_;
  std::optional<std::string> currentBranch_;
  bool gitUnavailable_ = false;
};

}  // namespace tarnwick
