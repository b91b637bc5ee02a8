/*
 * Moves tasks between the selected project and text. Import parses a checklist on the calling
 * thread, writes it on the context's pool, then comes back to this object's thread to report an
 * error and refresh the board. The Markdown export reads only the board already loaded, while the
 * JSON export queries the database on the pool.
 */
#include "model/DataTransfer.h"

#include <QtConcurrent/QtConcurrent>

#include "core/Exporter.h"
#include "core/TodoImport.h"
#include "model/HumanActor.h"
#include "model/ProjectExport.h"
#include "model/WriteFailure.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "model/Notices.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick {

namespace {

std::vector<Exporter::Row> exportRows(const std::vector<TaskCardVM>& cards) {
  std::vector<Exporter::Row> rows;
  for (const TaskCardVM& card : cards) rows.push_back({card.key, card.title, card.status == TaskStatus::done});
  return rows;
}

}  // namespace

QFuture<int> DataTransfer::importTodos(const std::string& text) {
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture(0);
  }
  if (!navigation_.selectedProjectID()) return QtFuture::makeReadyFuture(0);
  std::vector<TodoImport::ImportedTask> items = TodoImport::parse(text);
  if (items.empty()) return QtFuture::makeReadyFuture(0);
  using Outcome = std::pair<int, std::optional<std::string>>;  // tasks made, first error
  // The project id is copied now, so selecting another project while the job runs does not
  // redirect the import.
  auto job = [writer = context_.writer, project = *navigation_.selectedProjectID(),
              items = std::move(items)]() -> Outcome {
    std::vector<TaskInput> inputs;
    for (const TodoImport::ImportedTask& item : items) {
      inputs.emplace_back(item.title, std::string(), 2, TaskType::feature, TaskStatus::todo, std::nullopt,
                          std::nullopt, item.criteria);
    }
    std::vector<Task> created;
    // More than the write layer's 50 per call fails as a whole.
    if (auto error = WriteFailure::attempt([&] { created = writer->addTasks(project, inputs, humanActorId); })) {
      return {0, error};
    }
    std::optional<std::string> firstError;
    TaskUpdate done;
    done.status = TaskStatus::done;
    // Pairs created[i] with items[i], which relies on addTasks returning the tasks in input order.
    // With three items of which two are ticked, a failed first update still lets the second run,
    // and the result is 3 plus that first error.
    for (size_t i = 0; i < created.size() && i < items.size(); ++i) {
      if (!items[i].done) continue;
      auto error = WriteFailure::attempt([&] { writer->updateTask(created[i].id, done, humanActorId); });
      if (error && !firstError) firstError = error;
    }
    return {static_cast<int>(created.size()), firstError};
  };
  // The continuation is tied to this object: it runs on its thread and is cancelled if the object
  // is destroyed first. unwrap() turns the nested future into a single future of the count.
  return QtConcurrent::run(&context_.pool, std::move(job))
      .then(this,
            [this](Outcome outcome) {
              if (outcome.second) notices_.reportWriteFailure(*outcome.second);
              // The count is delivered after the refresh ends. The refresh runs after a failed
              // update too, since tasks may have been created before it.
              return boardRefresh_.refresh().then([count = outcome.first] { return count; });
            })
      .unwrap();
}

std::optional<std::string> DataTransfer::exportMarkdown() const {
  const auto& loaded = boardRefresh_.loaded();
  if (!loaded) return std::nullopt;
  std::vector<Exporter::Column> sections;
  for (const ColumnVM& column : loaded->board.columns) {
    sections.emplace_back(std::string(displayName(column.status)), exportRows(column.cards));
  }
  // Board columns get a section even without cards, but the backlog gets one only when it has
  // some.
  if (!loaded->backlogCards.empty()) {
    sections.emplace_back(std::string(displayName(TaskStatus::backlog)), exportRows(loaded->backlogCards));
  }
  return Exporter::markdown(loaded->board.projectName, sections);
}

QFuture<std::optional<std::string>> DataTransfer::exportJSON() {
  if (!context_.database || !navigation_.selectedProjectID()) {
    return QtFuture::makeReadyFuture(std::optional<std::string>());
  }
  return QtConcurrent::run(
      &context_.pool,
      [database = context_.database,
       project = *navigation_.selectedProjectID()]() -> std::optional<std::string> {
        try {
          return database->read([&](SQLite::Database& db) { return ProjectExport::json(db, project); });
        } catch (const std::exception&) {
          return std::nullopt;
        }
      });
}

}  // namespace tarnwick
