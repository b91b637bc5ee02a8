/*
 * Reads the menu's projects and in-progress tasks, and the agents' newest activity, on the
 * context's pool and brings each result back to this object's thread. The worker lambdas hold the
 * database and writer by value and touch no members; the lists, the notification mark and the
 * quick add's project change in the continuations, so no lock is needed. refresh() passes its
 * result through the two setters, which notify and update the row models only on a change.
 * checkAgentNotifications() must have set the mark once before a later call can post anything.
 */
#include "model/MenuLists.h"

#include <QtConcurrent/QtConcurrent>

#include "data/Agent.h"
#include "data/Project.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "data/RecordFetch.h"
#include "data/SettingKeys.h"
#include "model/settings/Preferences.h"
#include "model/bridge/KeyedListModel.h"
#include "model/bridge/ListRows.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "loading/DisplayText.h"
#include "model/platform/Platform.h"
#include "model/TaskCreation.h"
#include "model/StoreIfChanged.h"
#include "model/Navigation.h"

namespace tarnwick {

namespace {

constexpr int64_t menuTaskLimit = 50;
constexpr int64_t notificationLimit = 20;
// Shown for a task with no assignee, and for one whose assignee has no entry in the hue map, such
// as the person.
const std::string noAgentHue = "6A717C";

struct MenuRead {
  std::vector<MenuProjectVM> projects;
  std::vector<MenuTaskVM> inProgress;
  std::optional<std::string> storedQuickAddProject;
};

MenuRead readMenuLists(SQLite::Database& db) {
  const std::vector<Project> projects = Queries::activeProjects(db);
  std::map<std::string, std::string> hues;
  for (const Agent& agent : Queries::allAgents(db)) {
    // The person and the commit scanner have rows too, but are not agents.
    if (agent.id == Actor::human || agent.id == Actor::git) continue;
    hues[agent.id] = agent.hue;
  }
  // Points into `projects`, which stays unchanged until the function returns, so the pointers
  // hold.
  std::map<std::string, const Project*> byId;
  for (const Project& project : projects) byId[project.id] = &project;

  MenuRead lists;
  for (const Task& task : Queries::inProgressAcrossProjects(db, menuTaskLimit)) {
    auto project = byId.find(task.projectId);
    const bool known = project != byId.end();
    MenuTaskVM row;
    row.id = task.id;
    // A task of a project outside the active ones still gets a row: number 12 reads "?-12" with no
    // project name, where a known prefix "TW" gives "TW-12".
    row.key = (known ? project->second->keyPrefix : std::string("?")) + "-" + std::to_string(task.number);
    row.title = task.title;
    row.projectName = known ? project->second->name : std::string();
    auto hue = task.assignee ? hues.find(*task.assignee) : hues.end();
    row.hueHex = hue != hues.end() ? hue->second : noAgentHue;
    lists.inProgress.push_back(std::move(row));
  }
  for (const Project& project : projects) lists.projects.push_back({project.id, project.name, project.keyPrefix});
  return lists;
}

struct AgentEvents {
  bool failed = false;
  std::vector<Activity> rows;
  std::map<std::string, std::string> names;
};

}  // namespace

MenuLists::MenuLists(const ModelContext& context, const Navigation& navigation, TaskCreation& creation, QObject* parent)
    : QObject(parent), context_(context), navigation_(navigation), creation_(creation) {
  inProgressModel_ = new KeyedListModel(ListRows::menuTaskRoles(), this);
  projectsModel_ = new KeyedListModel(ListRows::menuProjectRoles(), this);
}

QFuture<void> MenuLists::refresh() {
  if (!context_.database) return QtFuture::makeReadyFuture();
  auto read = [database = context_.database, writer = context_.writer]() -> std::optional<MenuRead> {
    MenuRead lists;
    try {
      lists = database->read([](SQLite::Database& db) { return readMenuLists(db); });
    } catch (const std::exception&) {
      return std::nullopt;
    }
    // The setting has its own try: when it cannot be read, the lists are still delivered and only
    // the stored choice counts as absent.
    try {
      if (writer) lists.storedQuickAddProject = writer->setting(SettingKeys::quickAddLastProject);
    } catch (const std::exception&) {
      lists.storedQuickAddProject.reset();
    }
    return lists;
  };
  // With `this` as context the continuation runs on this object's thread, and not at all once the
  // object is gone.
  return QtConcurrent::run(&context_.pool, read).then(this, [this](std::optional<MenuRead> lists) {
    if (!lists) return;
    setProjects(std::move(lists->projects));
    setInProgress(std::move(lists->inProgress));
    // Once a project is set, later refreshes leave it alone. With nothing stored, shown or open it
    // stays unset, and the next refresh tries again.
    if (creation_.lastQuickAddProjectID()) return;
    // The stored choice wins even when its project is gone; otherwise the
    // shown project, else the first open one.
    if (lists->storedQuickAddProject) {
      creation_.setLastQuickAddProjectID(lists->storedQuickAddProject);
    } else if (navigation_.selectedProjectID()) {
      creation_.setLastQuickAddProjectID(navigation_.selectedProjectID());
    } else if (!projects_.empty()) {
      creation_.setLastQuickAddProjectID(projects_.front().id);
    }
  });
}

QFuture<void> MenuLists::checkAgentNotifications() {
  if (!context_.database || !context_.platform.preferences->notificationsEnabled()) return QtFuture::makeReadyFuture();
  if (!notificationsPrimed_) {
    // Events before the first check never notify.
    auto newest = [database = context_.database]() -> int64_t {
      try {
        return database->read([](SQLite::Database& db) {
          return Queries::newestActivityId(db);
        });
      } catch (const std::exception&) {
        return 0;
      }
    };
    return QtConcurrent::run(&context_.pool, newest).then(this, [this](int64_t id) {
      // Two first checks can overlap; the one that lands second must not move a mark already set.
      if (notificationsPrimed_) return;
      lastNotifiedActivityID_ = id;
      notificationsPrimed_ = true;
    });
  }
  auto read = [database = context_.database, since = lastNotifiedActivityID_] {
    AgentEvents events;
    try {
      database->read([&](SQLite::Database& db) {
        events.rows = Queries::agentCompletionsSince(db, since, notificationLimit);
        for (const Agent& agent : Queries::allAgents(db)) {
          events.names[agent.id] = agent.displayName;
        }
      });
    } catch (const std::exception&) {
      events.failed = true;
    }
    return events;
  };
  return QtConcurrent::run(&context_.pool, read).then(this, [this](AgentEvents events) {
    // A failed read leaves the mark where it was, so the next check asks for the same events
    // again.
    if (events.failed || events.rows.empty()) return;
    int64_t newest = lastNotifiedActivityID_;
    for (const Activity& row : events.rows) newest = std::max(newest, row.id.value_or(0));
    // Two overlapping checks may read the same rows: only the first to land posts them.
    const int64_t seen = lastNotifiedActivityID_;
    // The mark moves before the activity test, so events that arrive while the application is
    // active count as seen and are not posted later.
    lastNotifiedActivityID_ = newest;
    const Platform& platform = context_.platform;
    if (platform.application->isActive() || !platform.notifications) return;
    for (const Activity& row : events.rows) {
      // With the mark at 40, two checks both read 41 and 42: the first posts them and sets 42, the
      // second then finds `seen` at 42 and skips both.
      if (row.id.value_or(0) <= seen) continue;
      auto name = events.names.find(row.actor);
      const std::string& who = name != events.names.end() ? name->second : row.actor;
      const QString body = QString::fromStdString(DisplayText::isolated(who) + " " + row.summary);
      if (row.entity == ActivityEntity::task) {
        platform.notifications->postAboutTask(QStringLiteral("Tarnwick"), body, QString::fromStdString(row.entityId));
      } else {
        platform.notifications->post(QStringLiteral("Tarnwick"), body);
      }
    }
  });
}

void MenuLists::setInProgress(std::vector<MenuTaskVM> rows) {
  if (!storeIfChanged(inProgress_, std::move(rows))) return;
  // The signal goes out before the row model is updated: a directly connected slot gets the new
  // rows from inProgress(), while inProgressModel() still holds the old ones.
  emit inProgressChanged();
  applyRows(*inProgressModel_, inProgress_, ListRows::menuTaskRow);
}

void MenuLists::setProjects(std::vector<MenuProjectVM> rows) {
  if (!storeIfChanged(projects_, std::move(rows))) return;
  emit projectsChanged();
  applyRows(*projectsModel_, projects_, ListRows::menuProjectRow);
}

}  // namespace tarnwick
