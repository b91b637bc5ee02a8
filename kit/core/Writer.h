#pragma once
// Writer: the single write path for domain data in the app and the helper.
//
// Every operation has the same shape: checks that need no database run
// first (and may throw, or return at once when nothing is asked for); the
// clock is read once with Timestamp::now() before the write transaction is
// requested, and every row and activity row of the call carries that text;
// all reads and writes of the call run in one BEGIN IMMEDIATE transaction,
// so a call keeps all of its rows or none; the cross-process change signal
// (DatabaseChangeNotifier::postChange) is posted after the commit, as each
// operation's comment says, and never when the call throws.
//
// Domain failures throw TarnwickError (what() is the user-facing sentence);
// deleteAgent also throws AgentAdminError. SQLite and file-system errors pass
// through unchanged.
//
// A Writer holds nothing but the shared database handle: copies share it and
// may be used from any number of threads at once. Operations are blocking;
// the app runs them off its GUI thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "core/AgentAdminError.h"
#include "core/TarnwickError.h"
#include "core/WriterInputs.h"
#include "data/Enums.h"
#include "data/Note.h"
#include "data/Plan.h"
#include "data/Project.h"
#include "data/Task.h"
#include "data/TarnwickDatabase.h"

namespace SQLite {
class Database;
}

namespace tarnwick {

class Writer {
 public:
  explicit Writer(std::shared_ptr<TarnwickDatabase> database);

  const std::shared_ptr<TarnwickDatabase>& database() const { return database_; }

  // ---- Projects --------------------------------------------------------

  // Creates a project, or returns the untrashed project already linked to the
  // (normalised) folder with `created` false. An absent or empty repoPath
  // means no folder. A keyPrefix that is absent or not a valid prefix is
  // replaced by one made from the name; a taken prefix gets 2, 3, ...
  // appended. Throws invalidArgument "A project needs a name." for a blank
  // name. Posts only when a project was created.
  CreateProjectResult createProject(const std::string& name,
                                    const std::optional<std::string>& repoPath,
                                    const std::optional<std::string>& keyPrefix,
                                    const std::string& actor) const;

  // Gives the project a new key prefix (upper-cased, not trimmed) and retires
  // the current one as a key alias, so old keys keep resolving. Returns the
  // project after the call (unchanged when the prefix is already its own).
  // Throws projectNotFound, or invalidArgument for an invalid prefix or one in
  // use. Posts after every successful call.
  Project renameProjectPrefix(const std::string& projectId, const std::string& newPrefix,
                              const std::string& actor) const;

  // Renames the project to the trimmed name. A blank name returns at once
  // without a transaction and posts nothing; an unknown id changes nothing.
  // Otherwise posts after the commit.
  void renameProject(const std::string& projectId, const std::string& name,
                     const std::string& actor) const;

  // Links the project to a folder (standardised, links not resolved) or, with
  // an absent or empty path, unlinks it. Throws invalidArgument when another
  // untrashed project holds the folder. An unknown id changes nothing. Posts
  // after every successful call.
  void setProjectRepoPath(const std::string& projectId, const std::optional<std::string>& repoPath,
                          const std::string& actor) const;

  // Sets the project's status to archived. An unknown id changes nothing.
  // Posts after every successful call.
  void archiveProject(const std::string& projectId, const std::string& actor) const;

  // Moves the project to the trash and parks its folder in the setting
  // "project.deleted_repo_path.<id>", freeing the folder for other projects.
  // An unknown or already trashed project changes nothing. Posts after every
  // successful call.
  void softDeleteProject(const std::string& projectId, const std::string& actor) const;

  // Takes the project out of the trash as an active project. Returns true
  // only when its parked folder was given back (false when another project
  // took it meanwhile, when none was parked, or when the project was not in
  // the trash). Posts after every successful call.
  bool restoreProject(const std::string& projectId, const std::string& actor) const;

  // ---- Tasks, plans and bugs ---------------------------------------------

  // Creates a plan (or updates the plan `planId`) and its tasks. Returns the
  // plan as stored and the keys of the tasks created, in input order. Posts
  // after every successful call.
  WritePlanResult writePlan(const std::string& projectId, const std::string& title,
                            const std::string& body, const std::optional<std::string>& planId,
                            const std::optional<PlanStatus>& status,
                            const std::vector<TaskInput>& tasks, const std::string& actor) const;

  // Creates 1 to 50 tasks in the project; returns them in input order.
  // Posts after every successful call.
  std::vector<Task> addTasks(const std::string& projectId, const std::vector<TaskInput>& items,
                             const std::string& actor) const;

  // Files a bug; returns it as a Task. Posts after every successful call.
  Task reportBug(const std::string& projectId, const BugInput& bug, const std::string& actor) const;

  // Applies a partial change to the task (found by id alone, trashed or
  // archived ones too); returns the task as stored. Throws taskNotFound with
  // the id. Posts after every successful call.
  Task updateTask(const std::string& taskId, const TaskUpdate& update,
                  const std::string& actor) const;

  // Picks the next todo task for the agent and, with `claim`, moves it to
  // in progress under the agent. Returns nothing when no task qualifies.
  // Throws projectNotFound. Posts only when a task was claimed.
  std::optional<Task> nextTask(const std::string& projectId, const std::string& agentId,
                               const std::optional<std::string>& sessionId, bool claim) const;

  // Links a commit found by the git scanner to task `number` and, with
  // `close`, completes the task; records under Actor::git. Returns true when
  // it linked or closed. Posts only when it returns true.
  bool recordGitCommit(const std::string& projectId, int64_t number, const std::string& hash,
                       const std::string& subject, const std::string& authoredAt,
                       bool close) const;

  // ---- Settings, notes, attachments, column order ------------------------

  // The project's current key prefix and all its retired prefixes,
  // upper-cased; empty for an unknown id. A read: never posts.
  std::set<std::string> validPrefixes(const std::string& projectId) const;

  // The value stored under `key`, or nothing. A read: never posts.
  std::optional<std::string> setting(const std::string& key) const;

  // Stores `value` under `key`, replacing any earlier value. Never posts.
  void setSetting(const std::string& key, const std::string& value) const;

  // Renumbers the column's sort orders 1, 2, 3, ... when two neighbours (in
  // board order) lie closer than 0.001. Posts only when it renumbered.
  void renormalizeColumn(const std::string& projectId, TaskStatus status,
                         const std::string& actor) const;

  // Adds a note to the project, or to the task `taskId`; returns the stored
  // note. Throws projectNotFound or taskNotFound (carrying the ids). Posts
  // after every successful call.
  Note addNote(const std::string& projectId, const std::optional<std::string>& taskId,
               const std::string& body, const std::string& actor) const;

  // Records an image attachment of the task (the file itself is the caller's
  // business). An unknown task id fails with the database's foreign-key
  // error. Posts after every successful call.
  void addAttachment(const std::string& taskId, const std::string& fileName) const;

  // ---- Agents and sessions -------------------------------------------------

  // Adds the agent when no row has its id; an existing row (built in or not)
  // is left exactly as it is. Never posts.
  void ensureAgent(const std::string& id, const std::string& displayName,
                   const std::string& initials, const std::string& hue,
                   const std::optional<std::string>& clientNamePattern) const;

  // Sets the agent's display name to the trimmed name. A blank name returns
  // at once and posts nothing; otherwise posts, also for an unknown id.
  void renameAgent(const std::string& id, const std::string& displayName) const;

  // Hides or shows the agent. Posts after every successful call.
  void setAgentHidden(const std::string& id, bool hidden) const;

  // Deletes the agent and its sessions. Throws AgentAdminError::hasHistory
  // when the agent has activity, assigned tasks or token usage. Posts after
  // every successful call.
  void deleteAgent(const std::string& id) const;

  // Records a new session, or refreshes an existing one (client name and
  // version and project only when given; lastSeenAt always). Unknown agent or
  // project ids fail with the database's foreign-key error. Posts after every
  // successful call.
  void startSession(const std::string& id, const std::string& agentId,
                    const std::optional<std::string>& clientName,
                    const std::optional<std::string>& clientVersion,
                    const std::optional<int64_t>& pid, const std::optional<std::string>& cwd,
                    const std::optional<std::string>& projectId) const;

  // Moves the session's lastSeenAt to now and, when given, sets its project.
  // An unknown session id changes nothing. Never posts.
  void touchSession(const std::string& id, const std::optional<std::string>& projectId) const;

  // ---- Trash -----------------------------------------------------------------

  // Moves the task to the trash (and out of search). An unknown or already
  // trashed task changes nothing. Posts after every successful call.
  void softDeleteTask(const std::string& taskId, const std::string& actor) const;

  // Takes the task out of the trash (and back into search). An unknown or
  // untrashed task changes nothing. Posts after every successful call.
  void restoreTask(const std::string& taskId, const std::string& actor) const;

  // Deletes a trashed task for good; a task not in the trash is never
  // deleted. Posts after every successful call.
  void purgeTask(const std::string& taskId) const;

  // Deletes every task trashed more than `olderThanDays` days ago; returns
  // how many. Never posts.
  int64_t purgeExpiredTrash(int64_t olderThanDays) const;

 private:
  // The operation's one clock read, as stored timestamp text.
  static std::string clock();

  // Posts the cross-process change signal. Call only after a commit.
  static void postChange();

  // Runs `body(SQLite::Database&)` in one write transaction and returns its
  // result; nothing is posted.
  template <class F>
  auto transact(F&& body) const {
    return database_->write(std::forward<F>(body));
  }

  // Runs `body` in one write transaction and posts after it committed.
  template <class F>
  auto transactAndPost(F&& body) const {
    if constexpr (std::is_void_v<decltype(database_->write(std::forward<F>(body)))>) {
      database_->write(std::forward<F>(body));
      postChange();
    } else {
      auto result = database_->write(std::forward<F>(body));
      postChange();
      return result;
    }
  }

  // The project with this id, read inside the caller's transaction; throws
  // TarnwickError::projectNotFound naming the id when there is none.
  static Project requireProject(SQLite::Database& db, const std::string& projectId);

  // The key of task `number` under the project's current prefix (TW-45).
  static std::string taskKey(const Project& project, int64_t number);

  // Every project's prefix (trashed ones included) and every retired prefix,
  // upper-cased: a prefix given to a project must not be among them.
  static std::set<std::string> prefixesInUse(SQLite::Database& db);

  // Inserts the tasks inside the caller's transaction: numbers from the
  // project's nextNumber (advanced in `project`, which the caller writes
  // back), milestones found or created, criteria, search rows. Returns the
  // tasks in input order.
  std::vector<Task> insertTasks(SQLite::Database& db, Project& project,
                                const std::vector<TaskInput>& items, const std::string& actor,
                                const std::string& now) const;

  std::shared_ptr<TarnwickDatabase> database_;
};

}  // namespace tarnwick
