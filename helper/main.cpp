// tarnwick-mcp: the MCP server coding agents start over standard input and
// output. It always exits with status 0; failures are logged and reported to
// the agent instead.

#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "FreshDatabase.h"
#include "PrebuiltToolList.h"
#include "data/AppPaths.h"
#include "mcp/TarnwickMCPMain.h"

namespace {

constexpr const char* usageText =
    "Usage: tarnwick-mcp [--help | --version]\n"
    "\n"
    "Tarnwick's MCP server. An agent's client (Claude Code, Cursor, Codex, ...)\n"
    "starts it and speaks the Model Context Protocol with it over standard input\n"
    "and output, one JSON-RPC message per line. It shares the board with the\n"
    "Tarnwick app through one database file.\n"
    "\n"
    "To add it to an agent by hand, give the agent this program's full path as\n"
    "the command of a stdio MCP server named \"tarnwick\", with no arguments.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n";

// Someone trying the program in a terminal asks it what it is; without an
// answer it would sit waiting for a client on standard input. Anything else
// on the command line is left to the server, which has always ignored it.
bool answeredCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      const tarnwick::AppPaths paths = tarnwick::AppPaths::fromProcessEnvironment();
      std::fputs(usageText, stdout);
      std::printf("\nDatabase: %s\nLog:      %s\n", paths.databaseURL().c_str(),
                  (paths.logsDirectory() / "mcp.log").c_str());
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
      std::printf("tarnwick-mcp %s\n", tarnwick::TarnwickMCPMain::serverVersion);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (answeredCommandLine(argc, argv)) return 0;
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
