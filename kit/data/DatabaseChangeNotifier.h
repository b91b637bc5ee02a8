#pragma once
// Posts the payload-free, system-wide signal that tells every observing
// process of this user (the posting one included) that the database changed.
// What changed is read from the database, never from the signal.

#include <string_view>

namespace tarnwick::DatabaseChangeNotifier {

constexpr std::string_view darwinName = "app.tarnwick.db.changed";

// Sends one empty datagram to every observer socket in the signal's folder
// (see ChangeSignalFolder), without waiting for any of them. Removes sockets
// whose observer is gone. Never throws; with no observer it returns at once.
// Thread-safe. The Writer calls it after its transaction has committed.
void postChange() noexcept;

}  // namespace tarnwick::DatabaseChangeNotifier
