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

#include "core/git/GitLinker.h"

namespace tarnwick {

class BoardRefresh;
class ClockWait;
struct ModelContext;

class GitSchedule : public QObject {
  Q_OBJECT

 public:
  // `context` and `refresh` outlive it. Without the context's writer (no
  // database) nothing is linked.
  GitSchedule(const ModelContext& context, BoardRefresh& refresh, QObject* parent = nullptr);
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

  const ModelContext& context_;
  BoardRefresh& refresh_;
  GitLinker linker_{"/usr/bin/git"};
  std::unique_ptr<ClockWait> scanTask_;
  std::optional<std::string> currentBranch_;
  bool gitUnavailable_ = false;
};

}  // namespace tarnwick
