// Claims tasks of one project for one agent until none is left, printing the
// id of every task it claimed, one per line. Used by the tests that run
// several claimers against one database file at once.
//
// Usage: TaskClaimer <database file> <project id> <agent id>

#include <iostream>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: TaskClaimer <database file> <project id> <agent id>\n";
    return 2;
  }
  try {
    tarnwick::Writer writer(tarnwick::TarnwickDatabase::open(argv[1]));
    while (auto task = writer.nextTask(argv[2], argv[3], std::nullopt, true)) {
      std::cout << task->id << '\n';
    }
    std::cout.flush();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "TaskClaimer: " << e.what() << '\n';
    return 1;
  }
}
