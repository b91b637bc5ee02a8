// Checklist import and the Markdown and JSON exports.
#include <nlohmann/json.hpp>

#include "data/Queries.h"
#include "model/ActionsFixture.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "model/DataTransfer.h"

namespace tarnwick::test {
namespace {

// Imports checklists and exports boards through the model's data transfer, then compares the
// database rows or the exact text. The Markdown export answers at once from the board last loaded,
// so a test must show or refresh the project after its writes. Import and the JSON export return
// futures, which have to finish first. JSON also holds archived and trashed tasks that the
// Markdown leaves out.
class ExportTest : public ActionsFixture {
 protected:
  std::vector<Task> tasksOf(const std::string& projectId) {
    return database_->read([&](SQLite::Database& db) {
      return Queries::listTasks(db, projectId, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, true, 1000);
    });
  }
};

TEST_F(ExportTest, ImportCreatesTodoTasksAndCompletesTheTickedOnes) {
  const Project demo = createProject("Demo", "TW");
  show(demo.id);
  // The count is of tasks: the two outer lines give 2, and the indented one becomes a criterion of
  // B.
  EXPECT_EQ(finish(model().dataTransfer().importTodos("- [x] A\n- [ ] B\n  - [ ] sub\n")), 2);
  const std::vector<Task> tasks = tasksOf(demo.id);
  ASSERT_EQ(tasks.size(), 2u);
  // Picked by title, so the order in which the tasks are listed does not matter.
  const Task& b = tasks[0].title == "B" ? tasks[0] : tasks[1];
  const Task& a = tasks[0].title == "A" ? tasks[0] : tasks[1];
  EXPECT_EQ(a.status, TaskStatus::done);
  EXPECT_EQ(b.status, TaskStatus::todo);
  const auto criteria = database_->read([&](SQLite::Database& db) { return Queries::criteria(db, b.id); });
  ASSERT_EQ(criteria.size(), 1u);
  EXPECT_EQ(criteria[0].text, "sub");

  EXPECT_EQ(finish(model().dataTransfer().importTodos("no checklist here\n")), 0);
  std::string many;
  // A list of 51 items is refused as a whole, not cut to a permitted length: the result is 0 and
  // the project keeps its two tasks.
  for (int i = 1; i <= 51; ++i) many += "- [ ] Item " + std::to_string(i) + "\n";
  EXPECT_EQ(finish(model().dataTransfer().importTodos(many)), 0);
  EXPECT_EQ(tasksOf(demo.id).size(), 2u);
}

TEST_F(ExportTest, MarkdownFollowsTheBoardAndAddsTheBacklogLast) {
  // No board has been loaded yet, so there is nothing to export.
  EXPECT_EQ(model().dataTransfer().exportMarkdown(), std::nullopt);
  const Project demo = createProject("Demo", "TW");
  addTask(demo.id, "First");
  addTask(demo.id, "Shipped", TaskStatus::done);
  const Task archived = addTask(demo.id, "Archived");
  TaskUpdate archive;
  archive.archive = true;
  writer_->updateTask(archived.id, archive, "human");
  show(demo.id);
  // Columns without cards get no heading. The archived task is left out but keeps its number,
  // TW-3, which is why the next task below is TW-4.
  EXPECT_EQ(model().dataTransfer().exportMarkdown(),
            "# Demo\n\n## Todo\n\n- [ ] TW-1 First\n\n## Done\n\n- [x] TW-2 Shipped\n");

  addTask(demo.id, "Someday", TaskStatus::backlog);
  // The export works from the loaded board, so the new task is missing until this refresh has
  // finished.
  finish(model().boardRefresh().refresh());
  const std::string text = *model().dataTransfer().exportMarkdown();
  EXPECT_TRUE(text.ends_with("## Backlog\n\n- [ ] TW-4 Someday\n")) << text;
}

TEST_F(ExportTest, JsonHoldsEveryTaskWithSortedKeysAndEscapedSlashes) {
  const Project bare = createProject("Bare", "BA");
  show(bare.id);
  nlohmann::json empty = nlohmann::json::parse(*finish(model().dataTransfer().exportJSON()));
  // A project without a repository exports an empty string, not null, and one without tasks an
  // empty array.
  EXPECT_EQ(empty["project"]["repo"], "");
  EXPECT_EQ(empty["tasks"], nlohmann::json::array());

  const Project demo = createProject("Demo", "TW", "/r/x");
  const Task first = writer_->addTasks(demo.id, {TaskInput("First", "Body", 1, TaskType::chore, TaskStatus::todo,
                                                           std::nullopt, std::nullopt, {"one", "two"})},
                                       "human")
                         .front();
  TaskUpdate tick;
  // Criteria are ticked by their text, so only "two" is done in the result.
  tick.checkCriteria = std::vector<std::string>{"two"};
  writer_->updateTask(first.id, tick, "human");
  const Task archived = addTask(demo.id, "Archived");
  TaskUpdate archive;
  archive.archive = true;
  writer_->updateTask(archived.id, archive, "human");
  const Task trashed = addTask(demo.id, "Trashed");
  writer_->softDeleteTask(trashed.id, "human");
  show(demo.id);

  const std::string text = *finish(model().dataTransfer().exportJSON());
  // Searched in the raw text, because a JSON parser turns \/ back into / and the difference would
  // be lost.
  EXPECT_NE(text.find(R"("repo": "\/r\/x")"), std::string::npos) << text;
  const std::string keys = R"("criteria": [)";
  // "criteria" comes first among a task's sorted keys, so a search from here skips the project's
  // own "key". The positions found must rise from key to key.
  const size_t task = text.find(keys);
  ASSERT_NE(task, std::string::npos);
  std::vector<size_t> at;
  for (const char* key : {"\"criteria\"", "\"description\"", "\"key\"", "\"kind\"", "\"priority\"", "\"status\"",
                          "\"title\"", "\"type\""}) {
    at.push_back(text.find(key, task));
  }
  // A missing key gives npos, the largest position, which breaks the order unless it is the last
  // one.
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;

  const nlohmann::json json = nlohmann::json::parse(text);
  EXPECT_EQ(json["project"], (nlohmann::json{{"key", "TW"}, {"name", "Demo"}, {"repo", "/r/x"}}));
  ASSERT_EQ(json["tasks"].size(), 3u);
  const nlohmann::json& one = json["tasks"][0];
  EXPECT_EQ(one["key"], "TW-1");
  EXPECT_EQ(one["kind"], "task");
  EXPECT_EQ(one["priority"], 1);
  EXPECT_EQ(one["status"], "todo");
  EXPECT_EQ(one["type"], "chore");
  EXPECT_EQ(one["description"], "Body");
  EXPECT_EQ(one["criteria"], (nlohmann::json::parse(R"([{"done":false,"text":"one"},{"done":true,"text":"two"}])")));
  // A set, because only the first task's place in the array matters here.
  std::set<std::string> titles;
  for (const auto& t : json["tasks"]) titles.insert(t["title"]);
  EXPECT_EQ(titles, (std::set<std::string>{"First", "Archived", "Trashed"}));
}

TEST_F(ExportTest, NothingWithoutADatabaseOrAProject) {
  auto model = makeModelWithoutDatabase();
  EXPECT_EQ(finish(model->dataTransfer().exportJSON()), std::nullopt);
  EXPECT_EQ(finish(model->dataTransfer().importTodos("- [ ] A\n")), 0);
  // this-> is needed because the local variable hides the fixture's model(). Here there is a
  // database but no project is shown.
  EXPECT_EQ(finish(this->model().dataTransfer().exportJSON()), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::test
