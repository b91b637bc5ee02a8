// tarnwick-mcp: the MCP server coding agents start over standard input and
// output. It always exits with status 0; failures are logged and reported to
// the agent instead.

#include <malloc.h>
#include <sqlite3.h>

#include "FreshDatabase.h"
#include "PrebuiltToolList.h"
#include "mcp/TarnwickMCPMain.h"

int main() {
  // A big board's answers are built from a few megabytes of short-lived
  // memory. glibc would map large blocks afresh and hand freed heap back to
  // the system after every call, so each answer paid again for faulting its
  // pages in; keeping up to 32 MB of freed heap for the next call avoids it.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
  // One heap for every thread: the helper answers one request at a time, and
  // each further heap (one per thread by default) cost a start mapping and
  // faulting in tens of kilobytes of its own.
  mallopt(M_ARENA_MAX, 1);
  // SQLite carves each connection's first twenty cache pages out of one block
  // it writes through at once; a helper's short session touches fewer, and
  // every page first touched costs a fault. Pages are then allocated as they
  // are needed. Must come before SQLite's first use.
  sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  try {
    tarnwick::TarnwickMCPMain::run({&tarnwick::freshDatabaseImage(), &tarnwick::prebuiltToolListText()});
  } catch (...) {
    // run() handles its own failures; whatever still escapes must not change
    // the exit status an agent's client sees.
  }
  return 0;
}
