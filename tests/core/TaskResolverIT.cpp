/*
 * Looks up tasks by key in a real database. The writer from WriterFixture sets up and changes the
 * rows, then resolve() runs TaskResolver inside a database read and folds either outcome into one
 * string, so success and failure compare alike.
 */
#include "core/TaskResolver.h"

#include <gtest/gtest.h>

#include "WriterFixture.h"

namespace tarnwick::test {
namespace {

class TaskResolverIT : public WriterFixture {
 protected:
  // The resolved task's title and project prefix, or the error's sentence.
  std::string resolve(const std::string& key) {
    return database->read([&](SQLite::Database& db) -> std::string {
      try {
        auto [task, project] = TaskResolver::resolve(db, key);
        return project.keyPrefix + ":" + task.title;
      } catch (const TarnwickError& error) {
        return error.what();
      }
    });
  }
};

TEST_F(TaskResolverIT, KeysInAnyFormAndRetiredPrefixes) {
  // With 45 given here, the first task added becomes TW-45, as the lookups below show.
  const Project p = makeProject("TW", 45);
  writer.addTasks(p.id, {todo("forty-five")}, "human");
  EXPECT_EQ(resolve("tw-45"), "TW:forty-five");
  EXPECT_EQ(resolve(" TW-045\n"), "TW:forty-five");

  writer.renameProjectPrefix(p.id, "NEW", "human");
  // The old prefix still leads to the task, but the project that comes back carries its current
  // prefix.
  EXPECT_EQ(resolve("TW-45"), "NEW:forty-five");
  EXPECT_EQ(resolve("new-45"), "NEW:forty-five");

  // A trashed task is still found by its key.
  const auto id = database->read([&](SQLite::Database& db) { return Queries::task(db, p.id, 45)->id; });
  writer.softDeleteTask(id, "human");
  EXPECT_EQ(resolve("NEW-45"), "NEW:forty-five");
}

TEST_F(TaskResolverIT, FailuresCarryTheKeyAsGivenOrInCanonicalForm) {
  const Project p = makeProject("TW");
  writer.addTasks(p.id, {todo("one")}, "human");
  for (const char* bad : {"TW-0", "TW-x", "TW45", " tw45 "}) {
    EXPECT_EQ(resolve(bad), "\"" + std::string(bad) + "\" isn't a valid task key. Keys look like TW-45.");
  }
  // This text does parse, so the sentence shows the canonical TW-7, where the malformed keys above
  // are quoted with their blanks. An unknown prefix gets the same sentence as an unknown number.
  EXPECT_EQ(resolve(" tw-007 "), "No task TW-7 in this project. Check the key with list_tasks.");
  EXPECT_EQ(resolve("zz-1"), "No task ZZ-1 in this project. Check the key with list_tasks.");

  // A trashed project's keys lead nowhere.
  writer.softDeleteProject(p.id, "human");
  EXPECT_EQ(resolve("TW-1"), "No task TW-1 in this project. Check the key with list_tasks.");
}

}  // namespace
}  // namespace tarnwick::test
