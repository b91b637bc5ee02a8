// tarnwick-mcp: the MCP server coding agents start over standard input and
// output. It always exits with status 0; failures are logged and reported to
// the agent instead.

#include "mcp/TarnwickMCPMain.h"

int main() {
  try {
    tarnwick::TarnwickMCPMain::run();
  } catch (...) {
    // run() handles its own failures; whatever still escapes must not change
    // the exit status an agent's client sees.
  }
  return 0;
}
