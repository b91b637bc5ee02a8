// Creates projects on a shared database file, for tests that race several
// processes: CreateProjectsChild <database file> <project name> <count>.
// Prints each new project's key prefix on its own line.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <database> <name> <count>\n", argv[0]);
    return 2;
  }
  try {
    auto database = tarnwick::TarnwickDatabase::open(argv[1]);
    const tarnwick::Writer writer(database);
    const int count = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i) {
      std::cout << writer.createProject(argv[2], std::nullopt, std::nullopt, "human").project.keyPrefix << "\n";
    }
    std::cout.flush();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
