// The search palette: a lookup by task number and the full-text index in one
// read, the highlight, and opening the chosen row.
#include "model/AppModel.h"

#include <unordered_map>
#include <unordered_set>

#include <QtConcurrent/QtConcurrent>

#include "core/TaskKey.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "data/QueriesLookup.h"

namespace tarnwick {

namespace {

constexpr int numberLimit = 10;
constexpr int textLimit = 20;

std::vector<PaletteResultVM> search(SQLite::Database& db, const std::string& query,
                                    const std::optional<std::string>& currentProject) {
  std::unordered_map<std::string, std::string> prefixes;
  for (Queries::ProjectPrefix& project : Queries::activeProjectPrefixes(db)) {
    prefixes[project.id] = std::move(project.keyPrefix);
  }
  auto keyOf = [&](const std::string& projectId, int64_t number) -> std::optional<std::string> {
    auto found = prefixes.find(projectId);
    if (found == prefixes.end()) return std::nullopt;
    return found->second + "-" + std::to_string(number);
  };

  std::vector<PaletteResultVM> rows;
  if (auto number = TaskKey::looseNumber(query)) {
    for (Queries::NumberedTask& task : Queries::tasksNumbered(db, static_cast<int64_t>(*number), currentProject, numberLimit)) {
      PaletteResultVM row;
      row.id = std::move(task.id);
      row.kind = std::move(task.kind);
      row.key = keyOf(task.projectId, task.number);
      row.title = std::move(task.title);
      rows.push_back(std::move(row));
    }
  }

  for (const Queries::SearchHit& hit : Queries::search(db, query, currentProject, textLimit)) {
    PaletteResultVM row{hit.refId, hit.kind, std::nullopt, hit.title, hit.snippet};
    if (hit.kind == "task" || hit.kind == "bug") {
      if (auto task = Queries::task(db, hit.refId)) row.key = keyOf(hit.projectId, task->number);
    }
    rows.push_back(std::move(row));
  }

  std::unordered_set<std::string> seen;
  std::vector<PaletteResultVM> unique;
  for (PaletteResultVM& row : rows) {
    if (seen.insert(row.id).second) unique.push_back(std::move(row));
  }
  return unique;
}

}  // namespace

void AppModel::closePalette() {
  setPaletteOpen(false);
  setPaletteQuery(QString());
  setPaletteResults({});
  setPaletteSelection(0);
}

void AppModel::movePaletteSelection(int step) {
  if (paletteResults_.empty()) return;
  const int last = static_cast<int>(paletteResults_.size()) - 1;
  setPaletteSelection(std::clamp(paletteSelection_ + step, 0, last));
}

QFuture<void> AppModel::runPaletteSearch() {
  if (!database_) {
    setPaletteResults({});
    return QtFuture::makeReadyFuture();
  }
  const QString query = paletteQuery_;
  return QtConcurrent::run([database = database_, text = query.toStdString(), project = selectedProjectID_] {
           try {
             return database->read([&](SQLite::Database& db) { return search(db, text, project); });
           } catch (const std::exception&) {
             return std::vector<PaletteResultVM>{};
           }
         })
      .then(this, [this, query](std::vector<PaletteResultVM> results) {
        // Typing on made this search stale; the newer one fills the rows.
        if (paletteQuery_ != query) return;
        setPaletteResults(std::move(results));
        setPaletteSelection(0);
      });
}

void AppModel::openPaletteSelection() {
  if (paletteSelection_ < 0 || paletteSelection_ >= static_cast<int>(paletteResults_.size())) return;
  const PaletteResultVM row = paletteResults_[static_cast<size_t>(paletteSelection_)];
  closePalette();
  if (row.kind == "task" || row.kind == "bug") {
    setCurrentTab(BoardTab::board);
    openTask(QString::fromStdString(row.id));
  } else if (row.kind == "plan") {
    setCurrentTab(BoardTab::plans);
    openPlan(QString::fromStdString(row.id));
  }
}

}  // namespace tarnwick
