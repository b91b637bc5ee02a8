/*
 * Runs the Writer's project operations against a real database and real folders: creating,
 * renaming, changing the key prefix, linking a repo folder, archiving, trashing and restoring.
 * Prefixes and folders must not clash between projects, so many tests create a second project to
 * force a collision. Tests compare the stored project and the activity rows after a call, because
 * a refused call must leave both as they were. Trashing moves the folder link into a setting, and
 * restoring gives it back only if no other project has taken it.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "core/TaskKey.h"
#include "core/TaskResolver.h"
#include "data/Setting.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

class WriterProjectsIT : public WriterFixture {
 protected:
  // A real folder under the test's temp root, in its resolved form.
  std::string folder(const std::string& name) {
    fs::create_directories(root() / name);
    // Resolves links in the temp root itself, so the result can be compared with the path the
    // Writer stores.
    return fs::canonical(root() / name).string();
  }
  // Fails the test if the Writer hands back an existing project linked to the same folder instead
  // of making a new one.
  Project create(const std::string& name, std::optional<std::string> repoPath = std::nullopt,
                 std::optional<std::string> prefix = std::nullopt) {
    auto result = writer.createProject(name, repoPath, prefix, "human");
    EXPECT_TRUE(result.created);
    return result.project;
  }
  // The folder that the Writer set aside when this project was trashed, or nothing if none is
  // parked.
  std::optional<std::string> parked(const std::string& projectId) {
    return writer.setting("project.deleted_repo_path." + projectId);
  }
  // Passes only if the call throws a TarnwickError of the invalidArgument kind with exactly this
  // sentence. A call that returns normally is reported as a failure.
  template <class F>
  void expectArgumentError(F&& call, const std::string& sentence) {
    try {
      call();
      ADD_FAILURE() << "expected: " << sentence;
    } catch (const TarnwickError& error) {
      EXPECT_EQ(error.kind(), TarnwickError::Case::invalidArgument);
      EXPECT_EQ(std::string(error.what()), sentence);
    }
  }
};

TEST_F(WriterProjectsIT, CreateStoresTheTrimmedProjectAndOneActivityRow) {
  const std::string repo = folder("repo");
  // The name has outer white space and the path a trailing slash; both must be gone from the
  // stored project. The prefix MA comes from the initials of "Mobile app".
  const auto result = writer.createProject("  Mobile app \n", repo + "/", std::nullopt, "human");
  ASSERT_TRUE(result.created);
  const Project& p = result.project;
  EXPECT_EQ(p.name, "Mobile app");
  EXPECT_EQ(p.keyPrefix, "MA");
  EXPECT_EQ(p.nextNumber, 1);
  EXPECT_EQ(p.repoPath, repo);
  EXPECT_EQ(p.status, ProjectStatus::active);
  EXPECT_EQ(p.createdAt, p.updatedAt);
  EXPECT_EQ(p.createdBy, "human");
  EXPECT_EQ(project(p.id), p);

  const auto rows = activity();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].summary, "created project Mobile app");
  EXPECT_EQ(rows[0].action, ActivityAction::created);
  EXPECT_EQ(rows[0].entity, ActivityEntity::project);
  EXPECT_EQ(rows[0].entityId, p.id);
  EXPECT_EQ(rows[0].createdAt, p.createdAt);
}

TEST_F(WriterProjectsIT, CreateRejectsABlankNameAndWritesNothing) {
  // Empty, white space, and names that show nothing: the same refusal.
  for (const std::string name : {"", " \t\n", "\u200B", "\u200D\uFEFF", "\u202E", " \u200B\u2066 "}) {
    // The escapes are zero-width and text-direction characters, which display nothing. The last
    // name mixes them with plain spaces, so both kinds have to be ignored together.
    expectArgumentError([&] { writer.createProject(name, std::nullopt, std::nullopt, "human"); },
                        "A project needs a name.");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity"), 0);
}

TEST_F(WriterProjectsIT, CreateReturnsTheProjectAlreadyLinkedToTheFolder) {
  const std::string repo = folder("repo");
  // Archived on purpose: an archived project still holds its folder.
  const Project archived = create("Old", repo);
  writer.archiveProject(archived.id, "human");
  const auto before = activity().size();

  // A link, a trailing slash and a dotted path all reach the same folder.
  fs::create_directory_symlink(repo, root() / "link");
  // The new name and the prefix ZZ are dropped, because the existing project is returned unchanged
  // and nothing is logged.
  const auto again = writer.createProject("Other", (root() / "link" / "." / "").string(), "ZZ", "codex");
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.project.id, archived.id);
  EXPECT_EQ(again.project.name, "Old");
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 1);
  EXPECT_EQ(activity().size(), before);
}

TEST_F(WriterProjectsIT, CreateChoosesAPrefix) {
  // A project that retires AB keeps AB reserved.
  const Project first = create("First", std::nullopt, "AB");
  writer.renameProjectPrefix(first.id, "CD", "human");

  // A requested prefix is upper-cased, and as AB is still reserved the next free form is AB2.
  // Below, the invalid "a-b" and the empty prefix fall back to the name, giving WA and NO.
  EXPECT_EQ(create("Second", std::nullopt, "ab").keyPrefix, "AB2");
  EXPECT_EQ(create("Web app", std::nullopt, "a-b").keyPrefix, "WA");
  EXPECT_EQ(create("Notes", std::nullopt, "").keyPrefix, "NO");
  // An empty path counts as no folder.
  EXPECT_EQ(create("Empty folder", std::string("")).repoPath, std::nullopt);
  EXPECT_EQ(create("Web apps").keyPrefix, "WA2");
}

TEST_F(WriterProjectsIT, GeneratedPrefixesAreAlwaysValid) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> requests = {
      {"Über Tool", std::nullopt}, {"Über Tool", std::nullopt}, {"ABCD", "ABCD"}, {"ABCD", "ABCD"},
      {"ABCD", std::nullopt},      {"ABCD", std::nullopt},      {"東京", std::nullopt}, {"42", std::nullopt},
      {"東京", std::nullopt},
  };
  std::vector<std::string> prefixes;
  for (const auto& [name, prefix] : requests) {
    const Project p = create(name, std::nullopt, prefix);
    EXPECT_TRUE(TaskKey::isValidPrefix(p.keyPrefix)) << name << " -> " << p.keyPrefix;
    prefixes.push_back(p.keyPrefix);
  }
  // Ü is not usable in a prefix, so "Über Tool" leaves T, then T2. The second request for ABCD is
  // cut to ABC2 to stay within four characters. Without a request the name gives AB, then AB2.
  // Names with no usable letter fall back to TW, or to P before the digits for "42".
  EXPECT_EQ(prefixes, (std::vector<std::string>{"T", "T2", "ABCD", "ABC2", "AB", "AB2", "TW", "P42", "TW2"}));

  // The repaired prefix really makes the project's tasks reachable by key.
  const Project uber = create("Über Tool");
  const auto added = writer.addTasks(uber.id, {todo("first")}, "human");
  const auto found = database->read([&](SQLite::Database& db) {
    return TaskResolver::resolve(db, uber.keyPrefix + "-1");
  });
  EXPECT_EQ(found.first.id, added[0].id);
}

TEST_F(WriterProjectsIT, RenamePrefixRetiresTheOldOneWhichStillResolves) {
  const Project p = create("Tarnwick", std::nullopt, "TW");
  writer.addTasks(p.id, {todo("one")}, "human");

  const Project renamed = writer.renameProjectPrefix(p.id, "tk", "codex");
  EXPECT_EQ(renamed.keyPrefix, "TK");
  EXPECT_EQ(renamed.updatedBy, "codex");
  EXPECT_EQ(project(p.id), renamed);
  EXPECT_EQ(summaries().back(), "renamed the project key to TK");
  // The retired prefix stays valid for this project beside the new one.
  EXPECT_EQ(writer.validPrefixes(p.id), (std::set<std::string>{"TK", "TW"}));

  database->read([&](SQLite::Database& db) {
    // The old key finds the task through the alias and returns the project under its present
    // prefix, so keys written before the rename keep working.
    EXPECT_EQ(TaskResolver::resolve(db, "TW-1").second.keyPrefix, "TK");
    return 0;
  });

  // Back to the retired prefix: refused, and nothing of the call remains.
  expectArgumentError([&] { writer.renameProjectPrefix(p.id, "tw", "human"); }, "The prefix TW is already in use.");
  // The single alias is TW from the first rename; the refused call left none for TK.
  EXPECT_EQ(count("SELECT COUNT(*) FROM key_aliases"), 1);
  EXPECT_EQ(project(p.id)->keyPrefix, "TK");
}

TEST_F(WriterProjectsIT, RenamePrefixRefusals) {
  const Project p = create("Tarnwick", std::nullopt, "TW");
  create("Other", std::nullopt, "OT");
  const auto rowsBefore = activity().size();

  const std::string invalid = "A key prefix is 1\u20134 characters starting with a letter.";
  // In order: a trailing space, which is not trimmed, five characters, a leading digit, nothing,
  // and a hyphen. Unlike createProject, which picks another prefix, a rename refuses these.
  for (const char* bad : {"AB ", "ABCDE", "1AB", "", "A-B"}) {
    expectArgumentError([&] { writer.renameProjectPrefix(p.id, bad, "human"); }, invalid);
  }
  expectArgumentError([&] { writer.renameProjectPrefix(p.id, "ot", "human"); }, "The prefix OT is already in use.");

  // Its own prefix in another case changes nothing at all.
  const Project same = writer.renameProjectPrefix(p.id, "tw", "human");
  EXPECT_EQ(same, *project(p.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM key_aliases"), 0);
  EXPECT_EQ(activity().size(), rowsBefore);

  // Checked by hand because the helper accepts only the invalidArgument kind.
  try {
    writer.renameProjectPrefix("nope", "AB", "human");
    ADD_FAILURE();
  } catch (const TarnwickError& error) {
    EXPECT_EQ(error, TarnwickError::projectNotFound("nope"));
  }
}

TEST_F(WriterProjectsIT, RenameTrimsAndIgnoresBlankNames) {
  const Project p = create("Tarnwick");
  for (const std::string blank : {"   ", "\u200B", "\u202E\u200D"}) {
    // Creating with a blank name throws, but renaming to one is silently ignored.
    writer.renameProject(p.id, blank, "human");
    EXPECT_EQ(project(p.id)->name, "Tarnwick");
  }
  writer.renameProject(p.id, "  Norvel\n", "cursor");
  EXPECT_EQ(project(p.id)->name, "Norvel");
  EXPECT_EQ(project(p.id)->updatedBy, "cursor");
  writer.renameProject("nope", "x", "human");
  // The complete log has two rows, which shows that neither the blank names nor the unknown
  // project id wrote anything.
  EXPECT_EQ(summaries(), (std::vector<std::string>{"created project Tarnwick", "renamed the project to Norvel"}));
}

TEST_F(WriterProjectsIT, SetRepoPathStandardisesAndRefusesAFolderOfAnotherProject) {
  const std::string a = folder("a");
  const Project first = create("First", a);
  const Project second = create("Second");

  expectArgumentError([&] { writer.setProjectRepoPath(second.id, a, "human"); },
                      "That folder is already linked to First.");
  EXPECT_EQ(project(second.id)->repoPath, std::nullopt);

  // A project's own folder is no clash, and the trailing slash is dropped.
  writer.setProjectRepoPath(first.id, a + "/", "human");
  EXPECT_EQ(project(first.id)->repoPath, a);

  // Standardised only: links stay as written, "~" is expanded.
  fs::create_directory_symlink(a, root() / "link");
  // The folder x does not exist: "x/.." is removed from the text of the path, leaving the link
  // itself.
  writer.setProjectRepoPath(second.id, (root() / "link" / "x" / ".." / "").string(), "human");
  EXPECT_EQ(project(second.id)->repoPath, (root() / "link").string());
  writer.setProjectRepoPath(second.id, "~/code//web/", "human");
  EXPECT_EQ(project(second.id)->repoPath, home().string() + "/code/web");

  // No path and an empty path both unlink the folder.
  writer.setProjectRepoPath(second.id, std::nullopt, "human");
  EXPECT_EQ(project(second.id)->repoPath, std::nullopt);
  writer.setProjectRepoPath(second.id, std::string(""), "human");
  EXPECT_EQ(project(second.id)->repoPath, std::nullopt);

  // Five accepted calls, five rows. The refused one is missing, while the last one is logged
  // although the folder was already cleared.
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity WHERE summary = 'changed the repo folder'"), 5);
}

// Every folder lies inside the root, so a project there would take in every
// unlinked folder's tasks: it is never linked, in any spelling.
TEST_F(WriterProjectsIT, TheRootFolderIsNeverLinked) {
  const std::string sentence = "A project can't be linked to the root folder \"/\". Choose the repository's own folder.";
  const Project board = create("Board");
  // Links to the root count as the root.
  std::filesystem::create_directory_symlink("/", root() / "to-root");
  const std::string viaLink = (root() / "to-root").string();
  // Some spellings reduce to "/" as text, others only by following a link; on Linux
  // /proc/self/root is a link to the root. Creating and relinking must both refuse each of them.
  for (const std::string path : {"/", "//", "/./", "/tmp/..", "/proc/self/root", "/proc/self/root/", viaLink.c_str()}) {
    SCOPED_TRACE(path);
    expectArgumentError([&] { writer.createProject("Root", path, std::nullopt, "human"); }, sentence);
    expectArgumentError([&] { writer.setProjectRepoPath(board.id, path, "human"); }, sentence);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 1);
  EXPECT_EQ(project(board.id)->repoPath, std::nullopt);
}

TEST_F(WriterProjectsIT, ArchiveSetsTheStatusEveryTime) {
  const Project p = create("Tarnwick");
  writer.archiveProject(p.id, "human");
  writer.archiveProject(p.id, "human");
  writer.archiveProject("nope", "human");
  EXPECT_EQ(project(p.id)->status, ProjectStatus::archived);
  // Three calls, two rows: archiving again is logged again, and the unknown id is ignored.
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity WHERE summary = 'archived the project'"), 2);
}

TEST_F(WriterProjectsIT, TrashParksTheFolderAndRestoreGivesItBack) {
  const std::string repo = folder("repo");
  const Project p = create("Tarnwick", repo);
  // Archived first, so that the return to active on restore can be seen.
  writer.archiveProject(p.id, "human");

  writer.softDeleteProject(p.id, "human");
  // The second call must do nothing. The folder link is already empty by then, so parking it again
  // would lose the saved path.
  writer.softDeleteProject(p.id, "human");
  const Project trashed = *project(p.id);
  EXPECT_TRUE(trashed.deletedAt.has_value());
  EXPECT_EQ(trashed.repoPath, std::nullopt);
  EXPECT_EQ(parked(p.id), repo);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity WHERE summary = 'deleted the project'"), 1);

  // True means the folder was given back, not merely that the project left the trash; the next two
  // tests restore a project and get false.
  EXPECT_TRUE(writer.restoreProject(p.id, "human"));
  const Project back = *project(p.id);
  EXPECT_EQ(back.deletedAt, std::nullopt);
  EXPECT_EQ(back.status, ProjectStatus::active);
  EXPECT_EQ(back.repoPath, repo);
  EXPECT_EQ(parked(p.id), std::nullopt);
  EXPECT_EQ(summaries().back(), "restored the project");

  // Not in the trash: nothing happens.
  const auto rows = activity().size();
  EXPECT_FALSE(writer.restoreProject(p.id, "human"));
  EXPECT_FALSE(writer.restoreProject("nope", "human"));
  EXPECT_EQ(activity().size(), rows);
}

TEST_F(WriterProjectsIT, RestoreLeavesAFolderThatAnotherProjectTook) {
  const std::string repo = folder("repo");
  const Project p = create("Tarnwick", repo);
  writer.softDeleteProject(p.id, "human");
  // Possible because trashing released the folder.
  const Project other = create("Newcomer", repo);

  EXPECT_FALSE(writer.restoreProject(p.id, "human"));
  EXPECT_EQ(project(p.id)->repoPath, std::nullopt);
  EXPECT_EQ(project(p.id)->deletedAt, std::nullopt);
  EXPECT_EQ(project(other.id)->repoPath, repo);
  // The parked path is removed even though it could not be used, so it does not linger after the
  // restore.
  EXPECT_EQ(parked(p.id), std::nullopt);
}

TEST_F(WriterProjectsIT, TrashingAProjectWithoutAFolderParksNothing) {
  const Project p = create("Tarnwick");
  writer.softDeleteProject(p.id, "human");
  EXPECT_EQ(count("SELECT COUNT(*) FROM settings WHERE key LIKE 'project.deleted_repo_path.%'"), 0);
  // False because there was no folder to give back, yet the project is restored.
  EXPECT_FALSE(writer.restoreProject(p.id, "human"));
  EXPECT_EQ(project(p.id)->deletedAt, std::nullopt);
}

}  // namespace
}  // namespace tarnwick::test
