// The seeding of the two demo projects, through the Writer.
#include "model/DemoProject.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "core/WriterStaging.h"
#include "data/SettingKeys.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick::DemoProject {

namespace {

// Actor ids as the Writer takes them. The tables below repeat the same texts as literals, so a
// changed id has to change there too.
const std::string claudeCode = "claude_code";
const std::string cursor = "cursor";
const std::string codex = "codex";
const std::string you = "human";

struct SingleTask {
  int64_t number;
  const char* title;
  TaskType type;
  int64_t priority;
};

struct FinishedTask {
  int64_t number;
  const char* title;
  const char* actor;
  TaskType type;
};

struct ClipmereTask {
  const char* title;
  TaskStatus createdAs;
  std::optional<TaskStatus> status;
  const char* assignee;
};

// Order matters here: spreadFinishedWork() dates finished tasks by the order in which they were
// inserted, so reordering rows shifts their start and completion times.
const std::vector<FinishedTask>& finishedWork() {
  static const std::vector<FinishedTask> list = {
      {1, "Project scaffolding and window chrome", "claude_code", TaskType::chore},
      {3, "Note list with lazy loading", "claude_code", TaskType::feature},
      {5, "Autosave drafts", "cursor", TaskType::feature},
      {7, "Dark mode", "claude_code", TaskType::feature},
      {9, "Rich-text paste", "codex", TaskType::feature},
      {11, "Trash and restore", "cursor", TaskType::feature},
      {15, "Preferences window", "claude_code", TaskType::chore},
  };
  return list;
}

const std::vector<std::pair<int64_t, const char*>>& backlogIdeas() {
  static const std::vector<std::pair<int64_t, const char*>> list = {
      {53, "Nested notebooks"}, {54, "Web clipper"}, {55, "Share-sheet extension"},
      {56, "Note templates"},   {57, "Reminders integration"},
  };
  return list;
}

// Without a status the update carries only the assignee.
TaskUpdate assigneeUpdate(const std::string& assignee, std::optional<TaskStatus> status = std::nullopt) {
  TaskUpdate update;
  update.status = status;
  update.assignee = TriState<std::string>::set(assignee);
  return update;
}

// Writes the seed step by step; every Writer call is its own transaction.
class Seeder {
 public:
  // Members are initialised in declaration order, so database_ takes its copy before the pointer
  // is moved into the Writer. Swapping the two declarations would make database_ copy an already
  // emptied pointer.
  Seeder(std::shared_ptr<TarnwickDatabase> database, Timestamp::Date now)
      : database_(database), writer_(std::move(database)) {
    history_.now = now;
  }

  // norvel() goes first because the tasks need its project and plan ids. The milestones need the
  // task ids kept by singleTasks(), and backDate() comes last because it works on the rows already
  // written and uses the session ids from sessions().
  void run() {
    norvel();
    singleTasks();
    finished();
    backlog();
    bugs();
    writer_.addNote(history_.norvelId, std::nullopt, "Scoped v1 to local-first — encrypted sync is the stretch goal.",
                    you);
    milestone("v1.0 — core", {history_.nrv26, history_.nrv22, history_.nrv19});
    milestone("v1.1 — search & sync", {history_.nrv31, history_.nrv44, nrv52_});
    sessions();
    clipmere();
    backDate(*database_, history_);
  }

 private:
  // The project id is stored before any task is written, so a seed that fails later can still be
  // found by existingId() and deleted by remove(). The plan id is kept for planned().
  void norvel() {
    history_.norvelId = writer_.createProject("Norvel", std::nullopt, "NRV", claudeCode).project.id;
    writer_.setSetting(SettingKeys::demoProjectId, history_.norvelId);
    planId_ = writer_
                  .writePlan(history_.norvelId, "v1 — capture, search, sync",
                             "# Norvel v1\n\nA fast, local-first notes app.\n\n- Quick capture from anywhere\n"
                             "- Instant full-text search\n- Encrypted sync (stretch)",
                             std::nullopt, PlanStatus::active, {}, claudeCode)
                  .plan.id;
  }

  // The next task or bug of Norvel takes `number`.
  void setNumber(int64_t number) {
    WriterStaging::setNextNumber(writer_, history_.norvelId, number);
  }

  // A number above 0 is forced before the insert; 0 leaves the numbering to the Writer, as for
  // Clipmere. claudeCode adds each task, whoever is assigned to it later. One input goes in, so
  // front() is the new task.
  std::string add(const std::string& projectId, TaskInput input, int64_t number = 0) {
    if (number > 0) setNumber(number);
    return writer_.addTasks(projectId, {std::move(input)}, claudeCode).front().id;
  }

  void update(const std::string& taskId, const TaskUpdate& update, const std::string& actor) {
    writer_.updateTask(taskId, update, actor);
  }

  // Ticks criteria by their text, so each string repeats the wording given when the task was
  // created.
  void check(const std::string& taskId, std::vector<std::string> criteria, const std::string& actor) {
    TaskUpdate ticks;
    ticks.checkCriteria = std::move(criteria);
    update(taskId, ticks, actor);
  }

  void milestone(const std::string& name, const std::vector<std::string>& taskIds) {
    for (const std::string& id : taskIds) {
      TaskUpdate update;
      update.milestoneName = name;
      writer_.updateTask(id, update, claudeCode);
    }
  }

  // Needs norvel() to have run: before that planId_ is empty and the task would belong to no plan.
  TaskInput planned(const char* title, int64_t priority, TaskType type) const {
    return TaskInput(title, "", priority, type, TaskStatus::todo, planId_);
  }

  void singleTasks() {
    const std::string& project = history_.norvelId;
    std::string id = add(project, planned("Export to PDF and Markdown", 0, TaskType::chore), 52);
    // Only the milestone step uses this id; writeUsage() finds the task by its number 52 instead.
    nrv52_ = id;
    update(id, assigneeUpdate(claudeCode), claudeCode);
    id = add(project, planned("Tag filter in the sidebar", 1, TaskType::feature), 47);
    update(id, assigneeUpdate(cursor), cursor);
    history_.nrv44 = add(project, planned("Markdown editor with live preview", 2, TaskType::feature), 44);
    update(history_.nrv44, assigneeUpdate(you), you);
    id = add(project, planned("Keyboard shortcut cheatsheet", 3, TaskType::chore), 40);
    update(id, assigneeUpdate(codex), codex);

    TaskInput search = planned("Full-text search for notes", 1, TaskType::feature);
    search.criteria = {"Rank title matches first", "Index notes on save", "Highlight matches in results",
                       "Search inside an open note"};
    search.tags = {"search"};
    history_.nrv31 = add(project, search, 31);
    update(history_.nrv31, assigneeUpdate(claudeCode, TaskStatus::inProgress), claudeCode);
    check(history_.nrv31, {"Rank title matches first", "Index notes on save"}, claudeCode);
    TaskUpdate work;
    work.description =
        "Search every note instantly as you type, ranking title matches first. The index updates on each save, "
        "so results are always current without a manual re-scan.";
    work.filesTouched = std::vector<std::string>{"Sources/Search/SearchIndex", "Sources/Search/Tokenizer"};
    work.commit = CommitInput("a1f9c2e", "NRV-31 add the search index + ranking");
    update(history_.nrv31, work, claudeCode);
    writer_.addNote(project, history_.nrv31,
                    "Full-text index rebuilds incrementally on save; results rank title matches first.", claudeCode);

    TaskInput hotkey = planned("Global quick-capture hotkey", 0, TaskType::feature);
    hotkey.criteria = {"Register ⌃⌥Space", "Floating panel", "Saves on ↩"};
    hotkey.tags = {"capture"};
    // add() takes its own copy of hotkey, so hotkey.criteria is still whole for the check() below,
    // which ticks all three.
    history_.nrv26 = add(project, hotkey, 26);
    update(history_.nrv26, assigneeUpdate(claudeCode, TaskStatus::inReview), claudeCode);
    check(history_.nrv26, hotkey.criteria, claudeCode);

    TaskInput sync = planned("Encrypted sync", 1, TaskType::feature);
    sync.tags = {"sync"};
    id = add(project, sync, 18);
    update(id, assigneeUpdate(codex, TaskStatus::inReview), codex);

    history_.nrv22 = add(project, planned("Pin notes to the menu bar", 2, TaskType::feature), 22);
    update(history_.nrv22, assigneeUpdate(cursor, TaskStatus::done), cursor);
    history_.nrv19 = add(project, planned("Import from Apple Notes", 2, TaskType::feature), 19);
    update(history_.nrv19, assigneeUpdate(claudeCode, TaskStatus::done), claudeCode);
    // Being added before finished() runs makes NRV-12 the first of the tasks dated by the loop in
    // spreadFinishedWork().
    id = add(project, planned("Onboarding window", 2, TaskType::feature), 12);
    update(id, assigneeUpdate(you, TaskStatus::done), you);
  }

  void finished() {
    for (const FinishedTask& entry : finishedWork()) {
      const std::string id = add(history_.norvelId, planned(entry.title, 2, entry.type), entry.number);
      update(id, assigneeUpdate(entry.actor, TaskStatus::done), entry.actor);
    }
  }

  void backlog() {
    for (const auto& [number, title] : backlogIdeas()) {
      // Created straight in the backlog and, unlike planned(), without a plan.
      const std::string id =
          add(history_.norvelId, TaskInput(title, "", 3, TaskType::feature, TaskStatus::backlog), number);
      update(id, assigneeUpdate(claudeCode), claudeCode);
    }
  }

  void bugs() {
    // Bugs bypass add(), so each number is forced by hand: 58 follows the last backlog idea's 57,
    // and the jump to 61 leaves 59 and 60 unused.
    setNumber(58);
    const Task crash = writer_.reportBug(
        history_.norvelId,
        BugInput("Crash on empty query", BugSeverity::high, "Open search, clear the field, press ↩",
                 "An empty result list", "The app crashes", std::nullopt, {"Sources/Search/SearchQuery"}),
        claudeCode);
    setNumber(61);
    const Task emoji = writer_.reportBug(history_.norvelId,
                                         BugInput("Search misses notes with emoji", BugSeverity::medium,
                                                  "Create a note containing 🎉, then search for it",
                                                  "The note is found", "No results"),
                                         codex);
    // The reports above pass no status, so one shared update puts both bugs in the backlog.
    TaskUpdate toBacklog;
    toBacklog.status = TaskStatus::backlog;
    update(crash.id, toBacklog, claudeCode);
    update(emoji.id, toBacklog, claudeCode);
  }

  void sessions() {
    // The ids are made here and kept in history_ because placeSessions() later finds the sessions
    // by them. It also relies on the order of clients: index 0 is claude_code, 1 cursor, 2 codex.
    for (std::string& id : history_.sessions) id = upperCaseUUID();
    const std::array<std::pair<std::string, std::string>, 3> clients = {
        std::pair{claudeCode, std::string("claude-code")}, std::pair{cursor, cursor}, std::pair{codex, codex}};
    for (size_t i = 0; i < clients.size(); ++i) {
      writer_.startSession(history_.sessions[i], clients[i].first, clients[i].second, "1.0", int64_t{0},
                           std::nullopt, history_.norvelId);
    }
  }

  // Clipmere's id goes only into the setting, which remove() reads; History has no field for it,
  // so back-dating leaves this project's dates alone.
  void clipmere() {
    const std::string project = writer_.createProject("Clipmere", std::nullopt, "CM", claudeCode).project.id;
    writer_.setSetting(SettingKeys::demoClipmereId, project);
    const std::vector<ClipmereTask> tasks = {
        {"Region capture hotkey", TaskStatus::todo, TaskStatus::inProgress, "claude_code"},
        {"Annotate screenshots", TaskStatus::todo, std::nullopt, "cursor"},
        {"Upload to object storage", TaskStatus::todo, std::nullopt, "codex"},
        {"Shareable links", TaskStatus::backlog, std::nullopt, "claude_code"},
        {"Menu-bar history", TaskStatus::todo, std::nullopt, "cursor"},
        {"Retina scaling fix", TaskStatus::todo, std::nullopt, "claude_code"},
    };
    for (const ClipmereTask& entry : tasks) {
      const std::string id = add(project, TaskInput(entry.title, "", 2, TaskType::feature, entry.createdAs));
      update(id, assigneeUpdate(entry.assignee, entry.status), entry.assignee);
    }
  }

  std::shared_ptr<TarnwickDatabase> database_;
  Writer writer_;
  History history_;
  std::optional<std::string> planId_;
  std::string nrv52_;
};

}  // namespace

void load(const std::shared_ptr<TarnwickDatabase>& database, Timestamp::Date now) {
  // Only the Norvel setting decides this, and a stored id whose project is gone does not count, so
  // the seed then runs again.
  if (existingId(*database)) return;
  Seeder(database, now).run();
}

}  // namespace tarnwick::DemoProject
