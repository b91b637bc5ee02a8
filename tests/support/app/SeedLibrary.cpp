/*
 * Builds test data through the Writer, so projects and tasks come about by its own calls rather
 * than by raw rows. seedLibrary() makes one project and fills it through seedTask(), sorting the
 * new ids into the Library's lists by title length or backlog. recordUsage() is the exception: it
 * inserts its row straight into the database.
 */
#include "support/app/SeedLibrary.h"

#include "data/TokenUsage.h"

namespace tarnwick::test {

// longTitle(2) ends in "file lock 2"; only the number at the end differs.
std::string longTitle(int n) {
  return "Move the session store onto the shared cache and retire the old file lock " + std::to_string(n);
}

std::string seedProject(const Writer& writer, const std::string& name, const std::string& prefix,
                        const std::string& actor) {
  return writer.createProject(name, std::nullopt, prefix, actor).project.id;
}

// A task is created only as backlog or to do; a further status takes a second write. For `done`
// that is a creation as to do, then one update straight to done.
std::string seedTask(const Writer& writer, const std::string& projectId, const std::string& title,
                     TaskStatus status, const std::string& actor) {
  TaskInput input(title);
  input.status = status == TaskStatus::backlog ? TaskStatus::backlog : TaskStatus::todo;
  // One input goes in, so front() is the task just made.
  Task created = writer.addTasks(projectId, {input}, actor).front();
  if (status != TaskStatus::todo && status != TaskStatus::backlog) {
    TaskUpdate update;
    update.status = status;
    writer.updateTask(created.id, update, actor);
  }
  // `created` dates from before the update, but the id still holds.
  return created.id;
}

// Makes 13 tasks: six ids in oneLine, four in twoLine and three in backlog, each list in order of
// creation. Tests that pick a card by index depend on that order.
Library seedLibrary(const Writer& writer, const std::string& name, const std::string& prefix) {
  Library library;
  library.projectId = seedProject(writer, name, prefix, "claude_code");
  auto add = [&](const std::string& title, TaskStatus status) {
    return seedTask(writer, library.projectId, title, status, "claude_code");
  };
  // Short and long titles alternate, so a wrong height shows on its neighbour.
  library.oneLine.push_back(add("Parse the header", TaskStatus::todo));
  library.twoLine.push_back(add(longTitle(1), TaskStatus::todo));
  library.oneLine.push_back(add("Cache the index", TaskStatus::todo));
  library.twoLine.push_back(add(longTitle(2), TaskStatus::todo));
  library.oneLine.push_back(add("Trim the output", TaskStatus::todo));
  library.oneLine.push_back(add("Wire the reader", TaskStatus::inProgress));
  library.twoLine.push_back(add(longTitle(4), TaskStatus::inProgress));
  library.oneLine.push_back(add("Name the flags", TaskStatus::done));
  library.twoLine.push_back(add(longTitle(5), TaskStatus::done));
  library.oneLine.push_back(add("Ship the notes", TaskStatus::done));
  library.backlog.push_back(add("Port to the old compiler", TaskStatus::backlog));
  // A long title, but filed under backlog: oneLine and twoLine hold no parked cards.
  library.backlog.push_back(add(longTitle(6), TaskStatus::backlog));
  library.backlog.push_back(add("Write the manual", TaskStatus::backlog));
  TaskUpdate blocked;
  blocked.blocked = true;
  // twoLine[1] is longTitle(2), a to-do card. Adding a long title ahead of it would block another
  // card.
  writer.updateTask(library.twoLine[1], blocked, "claude_code");
  return library;
}

// Fills in only the input count; the other token counts keep TokenUsage's defaults. Agent,
// session, model and phase are fixed, so rows differ only by the arguments, and the phase is
// "in_progress" whatever the task's status.
void recordUsage(TarnwickDatabase& database, const std::string& messageKey, const std::string& projectId,
                 const std::string& taskId, const std::string& at, int64_t tokens) {
  TokenUsage row;
  row.messageKey = messageKey;
  row.projectId = projectId;
  row.taskId = taskId;
  row.agentId = "claude_code";
  row.sessionId = "s1";
  row.model = "claude-opus-4-8";
  row.input = tokens;
  row.at = at;
  row.phase = "in_progress";
  database.write([&](SQLite::Database& db) { row.insert(db); });
}

}  // namespace tarnwick::test
