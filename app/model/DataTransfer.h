#pragma once
// The data pane's family of the model: tasks imported from a Markdown
// checklist into the selected project, and the loaded board or the selected
// project exported as a Markdown checklist or as JSON. Owned by AppModel,
// which keeps the names the settings window calls and forwards them here.
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>

#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class Navigation;
class Notices;

class DataTransfer : public QObject {
 public:
  DataTransfer(const ModelContext& context, const Navigation& navigation, BoardRefresh& boardRefresh, Notices& notices)
      : context_(context), navigation_(navigation), boardRefresh_(boardRefresh), notices_(notices) {}
  DataTransfer(const DataTransfer&) = delete;
  DataTransfer& operator=(const DataTransfer&) = delete;

  // Tasks from a Markdown checklist; how many were created.
  QFuture<int> importTodos(const std::string& text);
  // The loaded board as a Markdown checklist; nothing without a board.
  std::optional<std::string> exportMarkdown() const;
  // The selected project as JSON; nothing on any failure.
  QFuture<std::optional<std::string>> exportJSON();

 private:
  const ModelContext& context_;
  const Navigation& navigation_;
  BoardRefresh& boardRefresh_;
  Notices& notices_;
};

}  // namespace tarnwick
