#pragma once
// The way out once the event loop has returned (the person's Quit, a closed
// window without a tray, SIGTERM). What others can see is settled first:
// the windows go at once, background work finishes (its writes, backups and
// imports land whole), and the preferences reach their file. Then the
// process ends without taking the scene, the model and Qt apart object by
// object: that only frees memory the system reclaims anyway, and on a large
// board it took most of a second. The database needs no closing: every
// write is committed when its call returns, and SQLite recovers its
// write-ahead log on the next open; the change-signal socket left behind is
// removed by the next sender, as any dead observer's is.
class QThreadPool;

namespace tarnwick::QuickQuit {

// Settles the above and ends the process with `status`. Never returns.
// `background` is the model's pool (null without a model): its jobs end too.
[[noreturn]] void leave(int status, QThreadPool* background);

}  // namespace tarnwick::QuickQuit
