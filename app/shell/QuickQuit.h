#pragma once
// The way out once the event loop has returned (the person's Quit, a closed
// window without a tray, SIGTERM). What others can see is settled first:
// the windows go at once, the person's writes under way land (the rest of
// the background work, git scans and usage imports among it, is dropped:
// what it would have written is done again by its next run), and the
// preferences reach their file. Then the
// process ends without taking the scene, the model and Qt apart object by
// object: that only frees memory the system reclaims anyway, and on a large
// board it took most of a second. The database needs no closing: every
// write is committed when its call returns, and SQLite recovers its
// write-ahead log on the next open; the change-signal socket left behind is
// removed by the next sender, as any dead observer's is.
namespace tarnwick::QuickQuit {

// Settles the above and ends the process with `status`. Never returns.
[[noreturn]] void leave(int status);

}  // namespace tarnwick::QuickQuit
