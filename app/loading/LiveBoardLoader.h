#pragma once
// Loads one project's board: every read in one read transaction (one
// consistent snapshot while the app and the helper keep writing), then the
// mapping, after the transaction has ended. Never writes. Stateless and safe
// to call from several threads at once; each call builds a new board.

#include <optional>
#include <string>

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

// The first instant of the week holding `date`, in the calendar's zone and
// with its first weekday; `date` itself when that cannot be computed.
Timestamp::Date weekStart(Timestamp::Date date, const UserCalendar& calendar);

}  // namespace tarnwick::LiveBoardLoader
