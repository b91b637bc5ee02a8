// Changes one task through the Writer from a process of its own, as an agent
// would through the helper: the change signal it posts reaches every other
// process. Used by the application model's live-update tests.
//
// Usage: TaskEditor <database file> add <project id> <title>
//        TaskEditor <database file> plan <task id> <plan id>
//        TaskEditor <database file> complete <task id>

#include <iostream>
#include <string>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: TaskEditor <database file> add|plan|complete ...\n";
    return 2;
  }
  try {
    tarnwick::Writer writer(tarnwick::TarnwickDatabase::open(argv[1]));
    const std::string command = argv[2];
    const std::string agent = "claude_code";
    if (command == "add" && argc == 5) {
      std::cout << writer.addTasks(argv[3], {tarnwick::TaskInput(argv[4])}, agent).front().id << '\n';
    } else if (command == "plan" && argc == 5) {
      tarnwick::TaskUpdate update;
      update.planId = tarnwick::TriState<std::string>::set(argv[4]);
      writer.updateTask(argv[3], update, agent);
    } else if (command == "complete" && argc == 4) {
      tarnwick::TaskUpdate update;
      update.status = tarnwick::TaskStatus::done;
      writer.updateTask(argv[3], update, agent);
    } else {
      std::cerr << "TaskEditor: unknown command\n";
      return 2;
    }
    std::cout.flush();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "TaskEditor: " << e.what() << '\n';
    return 1;
  }
}
