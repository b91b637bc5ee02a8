// tarnwick-mcp: the MCP server coding agents start over standard input and
// output. It always exits with status 0; failures are logged and reported to
// the agent instead.

#include "mcp/TarnwickMCPMain.h"

int main() {
  tarnwick::TarnwickMCPMain::run();
  return 0;
}
