/*
 * Turns a window and the demo project's database rows into plain values, renders those as JSON
 * text, and stores text by replacing a file whole. There are two separate paths: a Frame from
 * topLeftFrame fits into a ReadyFile for readyJson, and demoExport builds a JSON value for
 * exportText. Either text can then go to writeAtomically. No state is kept between calls, so the
 * functions depend only on their arguments and on what the database holds at the time.
 */
#include "shell/CaptureOutput.h"

#include <cmath>

#include <QSaveFile>
#include <QWindow>

#include "core/overview/OverviewData.h"
#include "core/usage/UsageFormat.h"
#include "data/Queries.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick::CaptureOutput {

namespace {

// Tasks the board shows: the task list (at most 1000 rows) once more without
// archived or trashed ones.
std::vector<Task> liveTasks(SQLite::Database& db, const std::string& projectId) {
  // The query applies the 1000-row limit first; the erase below then removes rows from that result
  // without fetching others in their place.
  std::vector<Task> tasks = Queries::listTasks(db, projectId, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt, false, 1000);
  std::erase_if(tasks, [](const Task& task) { return task.archived || task.deletedAt.has_value(); });
  return tasks;
}

// Open is defined by exclusion: backlog counts as open, and so would any status added to the enum
// later.
bool isOpen(const Task& task) { return task.status != TaskStatus::done && task.status != TaskStatus::cancelled; }

int64_t openCount(const std::vector<Task>& tasks) { return std::count_if(tasks.begin(), tasks.end(), isOpen); }

// Compares the whole prefix, so "NRV2" does not match "NRV". When several projects share a prefix,
// the order of activeProjects decides which one is taken.
std::optional<Project> firstWithPrefix(SQLite::Database& db, const std::string& prefix) {
  for (Project& project : Queries::activeProjects(db)) {
    if (project.keyPrefix == prefix) return std::move(project);
  }
  return std::nullopt;
}

}  // namespace

Frame topLeftFrame(const QWindow* window) {
  if (!window) return {};
  // X11 already counts from the top-left corner of the screen.
  const QRect frame = window->frameGeometry();
  return Frame{double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())};
}

// ordered_json prints keys in the order they are assigned, so moving a line here changes the
// output. Plain nlohmann::json would sort them instead.
std::string readyJson(const ReadyFile& ready) {
  nlohmann::ordered_json frame;
  frame["x"] = ready.frame.x;
  frame["y"] = ready.frame.y;
  frame["w"] = ready.frame.w;
  frame["h"] = ready.frame.h;
  nlohmann::ordered_json json;
  json["ready"] = true;
  json["scene"] = ready.scene;
  json["appearance"] = ready.appearance;
  json["windowID"] = ready.windowID;
  json["frame"] = std::move(frame);
  json["pid"] = ready.pid;
  return json.dump();
}

std::optional<nlohmann::json> demoExport(TarnwickDatabase& database, Timestamp::Date now, const PricingTable& pricing) {
  // The return type is spelled out because the callback returns both nullopt and a JSON value,
  // which would not deduce to one type.
  return database.read([&](SQLite::Database& db) -> std::optional<nlohmann::json> {
    const std::optional<Project> demo = firstWithPrefix(db, "NRV");
    if (!demo) return std::nullopt;
    const OverviewData::Snapshot snapshot = OverviewData::load(db, demo->id, OverviewData::Range::days(30), now, pricing);

    const std::vector<Task> tasks = liveTasks(db, demo->id);
    auto withStatus = [&](TaskStatus status) {
      return std::count_if(tasks.begin(), tasks.end(), [&](const Task& task) { return task.status == status; });
    };
    const std::optional<Project> second = firstWithPrefix(db, "CM");

    nlohmann::json counts;
    counts["todo"] = withStatus(TaskStatus::todo);
    counts["inProgress"] = withStatus(TaskStatus::inProgress);
    counts["inReview"] = withStatus(TaskStatus::inReview);
    counts["done"] = withStatus(TaskStatus::done);
    counts["backlog"] = withStatus(TaskStatus::backlog);
    counts["norvelOpen"] = openCount(tasks);
    // Without a second project the key is still written, with 0, so a reader finds the same keys
    // either way.
    counts["clipmereOpen"] = second ? openCount(liveTasks(db, second->id)) : 0;

    // Starting from array() makes an empty list print as [], where a default-constructed value
    // would print null.
    nlohmann::json expensive = nlohmann::json::array();
    for (const OverviewData::ExpensiveTask& entry : snapshot.expensive) {
      expensive.push_back({{"key", demo->keyPrefix + "-" + entry.key},
                           {"title", entry.title},
                           {"tokensText", UsageFormat::tokens(entry.tokens)},
                           {"costText", UsageFormat::cost(entry.usd)},
                           {"tokens", entry.tokens},
                           {"cost", entry.usd}});
    }

    // With 300 attributed and 500 unattributed tokens, tracked is 800 and the share 37.5 %, which
    // is exported as 38. The zero case is split off because 0/0 gives NaN, which has no valid
    // integer conversion.
    const int64_t tracked = snapshot.attributedTokens + snapshot.unattributedTokens;
    // std::round takes halves away from zero: 62.5 % reads 63.
    const int64_t onTaskPercent =
        tracked == 0 ? 0 : static_cast<int64_t>(std::round(double(snapshot.attributedTokens) / double(tracked) * 100));

    nlohmann::json exported;
    exported["project"] = demo->name;
    exported["keyPrefix"] = demo->keyPrefix;
    exported["boardCounts"] = std::move(counts);
    exported["mostExpensive"] = std::move(expensive);
    exported["footer"] = {{"onTaskPercent", onTaskPercent},
                          {"cycleMedianText", snapshot.cycleMedianText},
                          {"agentShareText", snapshot.agentShareText}};
    exported["totals"] = {{"trackedTokens", tracked},
                          {"trackedTokensText", UsageFormat::tokens(tracked)},
                          {"usdText", UsageFormat::cost(snapshot.kpis.usd)},
                          {"usd", snapshot.kpis.usd}};
    return exported;
  });
}

std::string exportText(const nlohmann::json& exported) { return exported.dump(2); }

// QSaveFile writes to a temporary file and renames it over the target in commit(), so until then
// the old file stays as it was. Every early return leaves without a commit, and the temporary file
// is dropped.
bool writeAtomically(const std::string& path, const std::string& bytes) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  // write() returns -1 on an error and may report fewer bytes than asked, so anything but the full
  // size counts as failure.
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace tarnwick::CaptureOutput
