#pragma once
// Loads one project's board: every read in one read transaction (one
// consistent snapshot while the app and the helper keep writing), then the
// mapping, after the transaction has ended. Never writes. Stateless and safe
// to call from several threads at once; each call builds a new board.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/usage/UsageTotals.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "loading/ActorRef.h"
#include "loading/LoadedBoard.h"
#include "loading/UserCalendar.h"

namespace tarnwick::LiveBoardLoader {

// Tasks read per board; on a larger project the last in status order fall off.
inline constexpr int taskLimit = 1000;
// Newest activity rows shown in the feed.
inline constexpr int activityLimit = 50;

// The board of `projectId` (found whatever its status, trashed too) or, with
// no id, of the first project by name that is neither archived nor trashed.
// Absent when there is no such project. Ages and activity are judged against
// `now`; `calendar` only places the week start (relative texts use the user's
// current calendar). With `showTokensOnCards` column cards carry their
// task's usage. Throws the database's error when a read fails, except the
// usage reads, whose failures only leave usage out.
std::optional<LoadedBoard> load(TarnwickDatabase& database, const std::optional<std::string>& projectId,
                                const ActorRef& you, Timestamp::Date now, const UserCalendar& calendar,
                                bool showTokensOnCards);

// The totals of one plan or milestone and the tasks they were read over.
// They stay right while no usage row is written and the same tasks belong to
// it; the helper moves tasks between plans, so membership is checked on
// every load.
struct GroupUsage {
  std::vector<std::string> taskIDs;  // sorted
  UsageTotals totals;

  bool operator==(const GroupUsage&) const = default;
};

// The usage figures of one board that only this application's own writes
// change (token_usage rows are never written by the helper): the project's
// totals since the week start, with tokens on cards each task's totals, and
// each plan's and milestone's totals with their tasks. A caller may hand them
// back to loadLive() while it knows no usage row was written since, to spare
// re-reading the usage table. Reads that failed are not kept.
struct UsageFigures {
  std::string projectId;
  std::string weekStart;  // the week start as stored timestamp text
  bool showTokensOnCards = false;
  std::optional<UsageTotals> weekUsage;
  // Shared, never changed once read: handing the figures on copies no totals.
  // Absent without tokens on cards.
  std::shared_ptr<const std::map<std::string, UsageTotals>> usageByTask;
  std::map<std::string, GroupUsage> plans;  // by plan id
  std::map<std::string, GroupUsage> milestones;  // by milestone id

  bool operator==(const UsageFigures&) const = default;
};

// One live load: the board, the data version it answers to and the usage
// figures it used.
struct LiveLoad {
  std::optional<LoadedBoard> board;
  // PRAGMA data_version of the poll connection, read inside the read
  // transaction before its first statement: a commit the snapshot missed
  // always makes the stored version differ from the next poll's. Absent when
  // that read failed.
  std::optional<int64_t> dataVersion;
  // The figures the board was built with (read, or reused); absent without a
  // board.
  std::optional<UsageFigures> usage;
};

// load() for the model's refresh. `reuse` figures are used instead of reading
// the week and per-task totals when they belong to the same project, week
// start and tokens-on-cards choice, and a plan's or milestone's totals when
// the same tasks still belong to it (its tasks are read every time). `afterSnapshot`, when set,
// runs on the reading thread right after the snapshot began (tests use it to
// commit behind the snapshot's back). Throws like load().
LiveLoad loadLive(TarnwickDatabase& database, const std::optional<std::string>& projectId, const ActorRef& you,
                  Timestamp::Date now, const UserCalendar& calendar, bool showTokensOnCards,
                  const std::optional<UsageFigures>& reuse, const std::function<void()>& afterSnapshot = {});

// The first instant of the week holding `date`, in the calendar's zone and
// with its first weekday; `date` itself when that cannot be computed.
Timestamp::Date weekStart(Timestamp::Date date, const UserCalendar& calendar);

}  // namespace tarnwick::LiveBoardLoader
