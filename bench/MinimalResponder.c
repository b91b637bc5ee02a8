/* The floor for helper start: a C program that answers initialize and
   tools/list with fixed lines, so the helper's start can be compared with what
   starting any process on this machine costs. */
#include <stdio.h>
#include <string.h>

int main(void) {
  char line[65536];
  while (fgets(line, sizeof line, stdin)) {
    if (strstr(line, "\"initialize\"")) {
      fputs("{\"jsonrpc\":\"2.0\",\"id\":0,\"result\":{\"protocolVersion\":\"2025-06-18\",\"capabilities\":"
            "{\"tools\":{}},\"serverInfo\":{\"name\":\"responder\",\"version\":\"1\"}}}\n",
            stdout);
    } else if (strstr(line, "\"tools/list\"")) {
      fputs("{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{\"tools\":[]}}\n", stdout);
    } else {
      continue;
    }
    fflush(stdout);
  }
  return 0;
}
