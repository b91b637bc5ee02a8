#include "data/ConnectionConfiguration.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

#include <sqlite3.h>

namespace tarnwick {

namespace {

using BusyClock = std::chrono::steady_clock;

// SQLite calls this while a lock is taken, with count 0 on the first call of
// each wait; returning 0 gives up with SQLITE_BUSY. The limit in milliseconds
// travels in the user pointer. A connection is used by one thread at a time,
// so the wait's start and the random source can live per thread.
int waitBriefly(void* limit, int count) {
  thread_local BusyClock::time_point started;
  thread_local std::minstd_rand random(static_cast<std::uint32_t>(
      std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
      static_cast<std::size_t>(BusyClock::now().time_since_epoch().count())));
  const auto now = BusyClock::now();
  if (count == 0) started = now;
  const auto limitMilliseconds = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(limit));
  if (now - started >= std::chrono::milliseconds(limitMilliseconds)) return 0;
  // Short sleeps while the lock is likely to come free soon (a write takes
  // about a millisecond); longer ones once the wait has gone on, so a long
  // wait does not spin.
  const int ceiling = count < 50 ? 200 : 1000;
  std::uniform_int_distribution<int> micros(20, ceiling);
  std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
  return 1;
}

}  // namespace

void ConnectionConfiguration::setBusyWait(sqlite3* connection, int milliseconds) {
  sqlite3_busy_handler(connection, &waitBriefly, reinterpret_cast<void*>(static_cast<std::intptr_t>(milliseconds)));
}

SQLite::Database ConnectionConfiguration::open(const std::filesystem::path& file) const {
  SQLite::Database connection(file,
                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | (refuseLinks ? SQLITE_OPEN_NOFOLLOW : 0));
  if (checkOpened) checkOpened(connection);
  setBusyWait(connection.getHandle(), busyTimeoutMilliseconds);
  connection.exec(foreignKeysEnabled ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
  return connection;
}

}  // namespace tarnwick
