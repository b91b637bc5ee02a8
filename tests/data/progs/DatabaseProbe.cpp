// A second process on a shared database file, driven by the data tests.
//   DatabaseProbe open <file>               waits for a line on stdin, then opens
//   DatabaseProbe put <file> <key> <value>  opens and writes one setting
//   DatabaseProbe get <file> <key>          opens and prints one setting's
//                                           value, or "none", before "ok"
// Prints "ok" or "error: <text>" and exits 0 or 1.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "data/TarnwickDatabase.h"

int main(int argc, char** argv) {
  using tarnwick::TarnwickDatabase;
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "open" && argc == 3) {
      std::cout << "ready" << std::endl;
      std::string go;
      std::getline(std::cin, go);
      TarnwickDatabase::open(argv[2]);
    } else if (mode == "put" && argc == 5) {
      auto database = TarnwickDatabase::open(argv[2]);
      database->write([&](SQLite::Database& db) {
        SQLite::Statement statement(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
        statement.bind(1, argv[3]);
        statement.bind(2, argv[4]);
        statement.exec();
      });
    } else if (mode == "get" && argc == 4) {
      auto database = TarnwickDatabase::open(argv[2]);
      std::cout << database->read([&](SQLite::Database& db) -> std::string {
        SQLite::Statement statement(db, "SELECT value FROM settings WHERE key = ?");
        statement.bind(1, argv[3]);
        return statement.executeStep() ? statement.getColumn(0).getString() : "none";
      }) << std::endl;
    } else {
      std::cout << "error: usage: DatabaseProbe open <file> | put <file> <key> <value> | get <file> <key>"
                << std::endl;
      return 2;
    }
  } catch (const std::exception& error) {
    std::cout << "error: " << error.what() << std::endl;
    return 1;
  }
  std::cout << "ok" << std::endl;
  return 0;
}
