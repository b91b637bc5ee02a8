/*
 * Looks up a palette query on the context's pool and brings the rows back to this object's thread.
 * searchPalette gathers number matches, then text matches, within one database read, and keeps the
 * first row of each id. run() copies the query and the selected project before leaving the thread,
 * and its continuation compares the query again, so only rows for the text still entered are
 * stored. State changes go through the setters, and setResults keeps the list model in step with
 * the stored rows.
 */
#include "model/PaletteSearch.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <QtConcurrent/QtConcurrent>

#include "core/TaskKey.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "data/QueriesLookup.h"
#include "model/Navigation.h"
#include "model/bridge/KeyedListModel.h"
#include "model/bridge/ListRows.h"
#include "data/TarnwickDatabase.h"
#include "model/PlanSelection.h"
#include "model/BoardTab.h"
#include "model/ModelContext.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

namespace {

// Each limit is passed to its own lookup, so together they ask for at most 10 + 20 = 30 rows,
// fewer once duplicates are dropped.
constexpr int paletteNumberLimit = 10;
constexpr int paletteTextLimit = 20;

std::vector<PaletteResultVM> searchPalette(SQLite::Database& db, const std::string& query,
                                           const std::optional<std::string>& currentProject) {
  // Read once up front, so a row's key needs no project query of its own.
  std::unordered_map<std::string, std::string> prefixes;
  for (Queries::ProjectPrefix& project : Queries::activeProjectPrefixes(db)) {
    prefixes[project.id] = std::move(project.keyPrefix);
  }
  // Prefix "AB" and number 12 give "AB-12". A project that is not in the map gives no key at all
  // rather than a bare number.
  auto keyOf = [&](const std::string& projectId, int64_t number) -> std::optional<std::string> {
    auto found = prefixes.find(projectId);
    if (found == prefixes.end()) return std::nullopt;
    return found->second + "-" + std::to_string(number);
  };

  std::vector<PaletteResultVM> rows;
  // Number matches go in first, so they lead the list and win over the same task found by text.
  if (auto number = TaskKey::looseNumber(query)) {
    for (Queries::NumberedTask& task :
         Queries::tasksNumbered(db, static_cast<int64_t>(*number), currentProject, paletteNumberLimit)) {
      PaletteResultVM row;
      row.id = std::move(task.id);
      row.kind = std::move(task.kind);
      row.key = keyOf(task.projectId, task.number);
      row.title = std::move(task.title);
      rows.push_back(std::move(row));
    }
  }

  for (const Queries::SearchHit& hit : Queries::search(db, query, currentProject, paletteTextLimit)) {
    PaletteResultVM row{hit.refId, hit.kind, std::nullopt, hit.title, hit.snippet};
    // The number in the key comes from the task itself, read by the hit's id. Other kinds, and a
    // task that is not found, stay without a key.
    if (hit.kind == "task" || hit.kind == "bug") {
      if (auto task = Queries::task(db, hit.refId)) row.key = keyOf(hit.projectId, task->number);
    }
    rows.push_back(std::move(row));
  }

  // Ids t1, t2 from the number and t2, t3 from the text end as t1, t2, t3: insert reports false
  // for the second t2, and the order is kept.
  std::unordered_set<std::string> seen;
  std::vector<PaletteResultVM> unique;
  for (PaletteResultVM& row : rows) {
    if (seen.insert(row.id).second) unique.push_back(std::move(row));
  }
  return unique;
}

}  // namespace

PaletteSearch::PaletteSearch(const ModelContext& context, Navigation& navigation, QObject* parent)
    : QObject(parent),
      context_(context),
      navigation_(navigation),
      resultsModel_(new KeyedListModel(ListRows::paletteRoles(), this)) {}

PaletteSearch::~PaletteSearch() = default;

// Emptying the query also retires a search still running for a typed text: its continuation finds
// the query changed and leaves the rows empty.
void PaletteSearch::close() {
  setOpen(false);
  setQuery(QString());
  setResults({});
  setSelection(0);
}

void PaletteSearch::moveSelection(int step) {
  if (results_.empty()) return;
  const int last = static_cast<int>(results_.size()) - 1;
  // With 3 rows and the highlight on 2, a step of 1 stays on 2 and a step of -5 ends on 0.
  setSelection(std::clamp(selection_ + step, 0, last));
}

QFuture<void> PaletteSearch::run() {
  const auto& database = context_.database;
  if (!database) {
    setResults({});
    return QtFuture::makeReadyFuture();
  }
  const QString query = query_;
  // The job holds copies of all it needs, so the worker does not read members the GUI thread may
  // be changing.
  return QtConcurrent::run(
             &context_.pool,
             [database, text = query.toStdString(), project = navigation_.selectedProjectID()] {
               try {
                 return database->read([&](SQLite::Database& db) { return searchPalette(db, text, project); });
               } catch (const std::exception&) {
                 return std::vector<PaletteResultVM>{};
               }
             })
      .then(this, [this, query](std::vector<PaletteResultVM> results) {
        // Typing on made this search stale; the newer one fills the rows.
        if (query_ != query) return;
        setResults(std::move(results));
        setSelection(0);
      });
}

void PaletteSearch::openSelection() {
  // Covers an empty list and also a highlight past the end, since setResults can shorten the list
  // without moving it.
  if (selection_ < 0 || selection_ >= static_cast<int>(results_.size())) return;
  // A copy, because close() empties results_ and a reference into it would dangle.
  const PaletteResultVM row = results_[static_cast<size_t>(selection_)];
  close();
  Navigation& navigation = navigation_;
  if (row.kind == "task" || row.kind == "bug") {
    navigation.setCurrentTab(BoardTab::board);
    navigation.openTask(row.id);
  } else if (row.kind == "plan") {
    navigation.setCurrentTab(BoardTab::plans);
    navigation.openPlan(PlanSelection{row.id, false});
  }
}

// ---- Setters of the observed state -------------------------------------------

void PaletteSearch::setSearchText(const QString& text) {
  setAndNotify(searchText_, text, this, &PaletteSearch::searchTextChanged);
}

void PaletteSearch::setSearchFocusToken(int token) {
  setAndNotify(searchFocusToken_, token, this, &PaletteSearch::searchFocusTokenChanged);
}

void PaletteSearch::setOpen(bool open) {
  setAndNotify(open_, open, this, &PaletteSearch::openChanged);
}

void PaletteSearch::setQuery(const QString& query) {
  setAndNotify(query_, query, this, &PaletteSearch::queryChanged);
}

void PaletteSearch::setSelection(int selection) {
  setAndNotify(selection_, selection, this, &PaletteSearch::selectionChanged);
}

void PaletteSearch::setResults(std::vector<PaletteResultVM> results) {
  // Without a change neither the signal nor the model update runs.
  if (!storeIfChanged(results_, std::move(results))) return;
  emit resultsChanged();
  applyRows(*resultsModel_, results_, ListRows::paletteRow);
}

}  // namespace tarnwick
