#pragma once
// The data pane's family of the model: tasks imported from a Markdown
// checklist into the selected project, and the loaded board or the selected
// project exported as a Markdown checklist or as JSON. Owned by AppModel,
// which keeps the names the settings window calls and forwards them here.
#include <optional>
#include <string>

#include <QFuture>

namespace tarnwick {

class AppModel;

class DataTransfer {
 public:
  explicit DataTransfer(AppModel& model) : model_(model) {}
  DataTransfer(const DataTransfer&) = delete;
  DataTransfer& operator=(const DataTransfer&) = delete;

  // Tasks from a Markdown checklist; how many were created.
  QFuture<int> importTodos(const std::string& text);
  // The loaded board as a Markdown checklist; nothing without a board.
  std::optional<std::string> exportMarkdown() const;
  // The selected project as JSON; nothing on any failure.
  QFuture<std::optional<std::string>> exportJSON();

 private:
  AppModel& model_;
};

}  // namespace tarnwick
