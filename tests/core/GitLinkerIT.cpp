// The git linker against real repositories made by the test, and the linkages
// recorded through the Writer on a real database.
#include "core/git/GitLinker.h"

#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/Writer.h"
#include "core/process/ProcessRunner.h"
#include "data/Activity.h"
#include "data/Queries.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

// The same program builds the test repositories and is run by the linker, so these tests need git
// at this path.
const std::string gitPath = "/usr/bin/git";

// A repository driven through the git command line. It doesn't delete its folder; the tests place
// it under root().
class GitRepo {
 public:
  explicit GitRepo(fs::path folder) : folder_(std::move(folder)) {
    fs::create_directories(folder_);
    // The branch is named here because tests expect "main", whatever init.defaultBranch says. On a
    // folder that is already a repository, such as the clones further down, init leaves the
    // existing history and branch alone.
    run({"init", "-q", "-b", "main"});
  }
  const fs::path& folder() const { return folder_; }

  // Runs git in the repository; fails the test when git fails.
  std::string run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) const {
    // The folder goes in front, which makes args[2] the git subcommand that the failure message
    // below prints.
    args.insert(args.begin(), {"-C", folder_.string()});
    // emplace keeps an entry that the caller already passed. The system-wide configuration is shut
    // out, and the fixed identity lets commits work on a machine where none is set up.
    env.emplace("GIT_CONFIG_NOSYSTEM", "1");
    env.emplace("GIT_AUTHOR_NAME", "Tess");
    env.emplace("GIT_AUTHOR_EMAIL", "tess@example.com");
    env.emplace("GIT_COMMITTER_NAME", "Tess");
    env.emplace("GIT_COMMITTER_EMAIL", "tess@example.com");
    auto result = ProcessRunner::run(gitPath, args, env);
    // An EXPECT, since an ASSERT can't be used in a function that returns a value. The result is
    // empty when the process gave none, and the caller then gets an empty string.
    EXPECT_TRUE(result && result->exitStatus == 0) << args[2];
    return result ? result->standardOutput : "";
  }
  // An empty commit dated `date` (author and committer); returns its full hash.
  std::string commit(const std::string& subject, const std::string& date, std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"commit", "-q", "--allow-empty", "-m", subject};
    // Extra options go last; the signature test uses this to add -S.
    args.insert(args.end(), extra.begin(), extra.end());
    // Both dates are needed: the linker reports the author date, while git's --since filters by
    // the committer date.
    run(args, {{"GIT_AUTHOR_DATE", date}, {"GIT_COMMITTER_DATE", date}});
    return head();
  }
  std::string head() const {
    std::string h = run({"rev-parse", "HEAD"});
    // rev-parse ends its answer with a line feed, which would spoil comparisons with the hashes
    // from the log.
    return h.substr(0, h.find('\n'));
  }

 private:
  fs::path folder_;
};

// Works for days 1 to 9 only, because the leading zero is fixed: day(4) is
// 2026-01-04T10:00:00+02:00.
std::string day(int d) { return "2026-01-0" + std::to_string(d) + "T10:00:00+02:00"; }

// The repository of the example: five commits on main, a side commit and a
// no-fast-forward merge.
struct ExampleRepo {
  // The subjects cover the forms a task key can take: plain, after a closing word, two in one
  // subject, an older prefix, lower case and with a hash sign. The dates rise by a day each, which
  // keeps the order of the log predictable.
  explicit ExampleRepo(const fs::path& folder) : repo(folder) {
    h1 = repo.commit("Add TW-1 scaffolding", day(1));
    h2 = repo.commit("Fixes TW-12, TW-13", day(2));
    h3 = repo.commit("TW-5, fixes OLD-5", day(3));
    h4 = repo.commit("fixes tw-7", day(4));
    h5 = repo.commit("Closes #TW-3", day(5));
    repo.run({"checkout", "-q", "-b", "side"});
    h6 = repo.commit("Side work", day(6));
    repo.run({"checkout", "-q", "main"});
    // main has not moved since the side branch began, so without --no-ff git would only move it
    // forward and make no merge commit. The merge names TW-9 to show that keys in merge subjects
    // are not picked up.
    repo.run({"merge", "-q", "--no-ff", "-m", "Merge branch side TW-9", "side"},
             {{"GIT_AUTHOR_DATE", day(7)}, {"GIT_COMMITTER_DATE", day(7)}});
  }
  GitRepo repo;
  std::string h1, h2, h3, h4, h5, h6;
};

class GitLinkerIT : public test::TempEnvTest {
 protected:
  GitLinker linker{gitPath};
};

TEST_F(GitLinkerIT, LogAndLinkagesOfARealRepository) {
  ExampleRepo example(root() / "repo");
  auto commits = linker.log(example.repo.folder().string(), std::nullopt);
  ASSERT_EQ(commits.size(), 6u);  // no merge
  // Newest first: the side commit of day 6 leads and the first commit comes last.
  EXPECT_EQ(commits[0], (GitCommit{example.h6, "Side work", day(6)}));
  EXPECT_EQ(commits[5], (GitCommit{example.h1, "Add TW-1 scaffolding", day(1)}));

  auto links = GitLinker::linkages(commits, {"TW", "OLD"});
  // Linkages follow the log from newest to oldest, and the order of the keys within a subject.
  // TW-5 and OLD-5 are the same number and give one entry, which does not close. "Fixes" reaches
  // TW-12 but not TW-13 after the comma. "fixes tw-7" yields nothing because the prefix must match
  // in case, and "Side work" has no key.
  std::vector<CommitLinkage> expected = {
      {3, example.h5, "Closes #TW-3", day(5), false},
      {5, example.h3, "TW-5, fixes OLD-5", day(3), false},
      {12, example.h2, "Fixes TW-12, TW-13", day(2), true},
      {13, example.h2, "Fixes TW-12, TW-13", day(2), false},
      {1, example.h1, "Add TW-1 scaffolding", day(1), false},
  };
  EXPECT_EQ(links, expected);

  // Only commits after `since`; an empty one is no filter.
  EXPECT_EQ(linker.log(example.repo.folder().string(), "2026-01-04T12:00:00+02:00").size(), 2u);
  EXPECT_EQ(linker.log(example.repo.folder().string(), "").size(), 6u);
}

TEST_F(GitLinkerIT, RecordingTheLinkagesLinksOnceAndClosesFromCommit) {
  ExampleRepo example(root() / "repo");
  auto database = TarnwickDatabase::open(root() / "tarnwick.sqlite");
  Writer writer(database);
  // Created with the prefix OLD and then renamed to TW, so that both count as valid and "OLD-5" in
  // a commit still finds its task.
  auto project = writer.createProject("Tarnwick", example.repo.folder().string(), "OLD", "human").project;
  writer.renameProjectPrefix(project.id, "TW", "human");
  std::vector<TaskInput> inputs;
  // Thirteen tasks, because the subjects refer to numbers up to 13 and a linkage needs an existing
  // task to attach to.
  for (int i = 1; i <= 13; ++i) inputs.emplace_back("Task " + std::to_string(i));
  writer.addTasks(project.id, inputs, "human");
  ASSERT_EQ(writer.validPrefixes(project.id), (std::set<std::string>{"OLD", "TW"}));

  // One full pass: read the log, find the keys, record each linkage. The sum counts the calls that
  // changed something, so a repeat over the same commits must add up to zero.
  auto scan = [&] {
    int changed = 0;
    auto commits = linker.log(example.repo.folder().string(), std::nullopt);
    for (const auto& l : GitLinker::linkages(commits, writer.validPrefixes(project.id))) {
      changed += writer.recordGitCommit(project.id, l.number, l.hash, l.subject, l.authoredAt, l.close);
    }
    return changed;
  };
  // One for each of tasks 3, 5, 12, 13 and 1. Closing task 12 is part of its one call and isn't
  // counted apart.
  EXPECT_EQ(scan(), 5);
  EXPECT_EQ(scan(), 0);  // nothing new the second time

  database->read([&](SQLite::Database& db) {
    // Tasks 12 and 13 share a commit, as its subject names both.
    std::map<int64_t, std::pair<std::string, std::string>> linkedTo = {
        {1, {example.h1, day(1)}}, {3, {example.h5, day(5)}}, {5, {example.h3, day(3)}},
        {12, {example.h2, day(2)}}, {13, {example.h2, day(2)}}};
    for (int64_t n = 1; n <= 13; ++n) {
      auto task = Queries::task(db, project.id, n);
      // A failed ASSERT leaves only this lambda, not the whole test.
      ASSERT_TRUE(task);
      auto commits = Queries::commits(db, task->id);
      if (auto it = linkedTo.find(n); it != linkedTo.end()) {
        // Still a single commit after two scans, so the second one added no duplicate.
        ASSERT_EQ(commits.size(), 1u) << n;
        EXPECT_EQ(commits[0].hash, it->second.first);
        EXPECT_EQ(commits[0].authoredAt, it->second.second);
        EXPECT_EQ(commits[0].source, "git_scan");
      } else {
        EXPECT_TRUE(commits.empty()) << n;
      }
      // Task 13 stays open although its commit closed task 12, and so does task 3, whose "Closes"
      // is followed by a hash sign.
      EXPECT_EQ(task->status, n == 12 ? TaskStatus::done : TaskStatus::todo) << n;
    }
    auto activity = Queries::recentActivity(db, project.id, 100);
    int closings = 0;
    for (const auto& a : activity) {
      if (a.action == ActivityAction::completed) {
        ++closings;
        EXPECT_EQ(a.actor, "git");
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // sentence and leaves the commit hash after it open.
        EXPECT_EQ(a.summary.rfind("closed TW-12 from commit ", 0), 0u) << a.summary;
      }
    }
    // The second scan met the closing commit again and must not have logged another completion.
    EXPECT_EQ(closings, 1);
  });
}

TEST_F(GitLinkerIT, CurrentBranch) {
  GitRepo repo(root() / "repo");
  EXPECT_FALSE(linker.currentBranch(repo.folder().string()));  // no commits yet
  repo.commit("first", day(1));
  const std::string second = repo.commit("second", day(2));
  EXPECT_EQ(linker.currentBranch(repo.folder().string()), "main");
  // HEAD now points straight at the first commit. With no branch to name, the linker is expected
  // to give the short hash instead.
  repo.run({"checkout", "-q", "--detach", "HEAD~1"});
  std::string shortHash = repo.run({"rev-parse", "--short", "HEAD"});
  shortHash.pop_back();
  EXPECT_EQ(linker.currentBranch(repo.folder().string()), shortHash);
  // Guards the check above: the hash must belong to the commit checked out, not to the tip of
  // main.
  EXPECT_NE(second.rfind(shortHash, 0), 0u);

  // A folder outside a repository and one that doesn't exist both give an empty result, not an
  // error. This needs root() to lie outside any repository, since git also searches the parent
  // folders.
  fs::create_directories(root() / "plain");
  EXPECT_FALSE(linker.currentBranch((root() / "plain").string()));
  EXPECT_FALSE(linker.currentBranch((root() / "missing").string()));
  EXPECT_TRUE(linker.log((root() / "plain").string(), std::nullopt).empty());
}

TEST_F(GitLinkerIT, WithoutGitNothingStarts) {
  GitRepo repo(root() / "repo");
  repo.commit("TW-1", day(1));
  // A script that would leave a mark if anything ran it.
  const fs::path mark = root() / "ran";
  const fs::path script = root() / "not-git";
  test::writeFile(script, "#!/bin/sh\ntouch '" + mark.string() + "'\n");
  ::chmod(script.c_str(), 0644);
  // Three ways of not being a program: a file without execute permission, a path with nothing
  // there, and a folder. The folder is the subtle one, as folders normally carry the execute bit
  // and a check of that bit alone would accept them.
  for (const std::string& path : {script.string(), (root() / "absent").string(), root().string()}) {
    GitLinker missing{path};
    EXPECT_FALSE(missing.isGitInstalled()) << path;
    EXPECT_TRUE(missing.log(repo.folder().string(), std::nullopt).empty());
    EXPECT_FALSE(missing.currentBranch(repo.folder().string()));
  }
  EXPECT_FALSE(fs::exists(mark));
  EXPECT_TRUE(linker.isGitInstalled());
}

TEST_F(GitLinkerIT, PassesTheArgumentsSeparately) {
  // A stand-in for git that records each argument on its own line.
  const fs::path record = root() / "args";
  const fs::path fake = root() / "fake-git";
  // The script appends, so the three calls below end up one after another in a single record.
  test::writeFile(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.string() + "'\necho --\n");
  ::chmod(fake.c_str(), 0755);
  GitLinker stand{fake.string()};
  // A shell in between would split this at the spaces and act on the semicolon and the $( ). It
  // has to arrive as one argument, and so as one line of the record.
  const std::string repo = "/some repo; $(rm -rf x)";
  stand.log(repo, std::nullopt);
  stand.log(repo, "");
  stand.log(repo, "2026-01-01T00:00:00.000Z");
  const std::string format = "--format=%H\x1f%s\x1f%aI";
  // Counts the characters to make sure each \x1f became one byte: 9 for "--format=", 2 for %H, 2
  // for %s, 3 for %aI and 2 separators make 18.
  EXPECT_EQ(format.size(), 18u);
  const std::string base = "-c\ni18n.logOutputEncoding=UTF-8\n-C\n" + repo + "\nlog\n--no-merges\n" + format + "\n";
  // A missing date and an empty one give the same arguments; only the third call adds --since.
  EXPECT_EQ(test::readFile(record), base + base + base + "--since=2026-01-01T00:00:00.000Z\n");
}

TEST_F(GitLinkerIT, SubjectsThatAreNotUtf8AreReadWithReplacementCharacters) {
  GitRepo repo(root() / "repo");
  // git commit would re-encode the message, so the commit object is written by hand.
  std::string tree = repo.run({"mktree"});
  tree.pop_back();
  // The byte e9 is é in Latin-1, but in UTF-8 it opens a longer sequence that the space after it
  // breaks off.
  test::writeFile(root() / "object", "tree " + tree + "\nauthor T <t@e> 1767254400 +0000\n" +
                                         "committer T <t@e> 1767254400 +0000\n\ncaf\xe9 TW-1\n");
  std::string commit = repo.run({"hash-object", "-t", "commit", "-w", (root() / "object").string()});
  commit.pop_back();
  // Until now the object is stored but belongs to no branch; this makes it the commit that the log
  // starts from.
  repo.run({"update-ref", "HEAD", commit});
  // Plain git passes the raw byte through, so the replacement seen below is the linker's doing.
  ASSERT_NE(repo.run({"log", "--format=%s"}).find("caf\xe9"), std::string::npos);
  const auto commits = linker.log(repo.folder().string(), std::nullopt);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].subject, "caf\uFFFD TW-1");
  // The replaced character must not get in the way of the key behind it.
  EXPECT_EQ(GitLinker::linkages(commits, {"TW"}).size(), 1u);
}

// A repository that asks for its log in another encoding still gives UTF-8.
TEST_F(GitLinkerIT, TheLogIsAskedForInUtf8) {
  GitRepo repo(root() / "repo");
  repo.commit("Caf\u00E9 f\u00FCr TW-2", day(1));
  repo.run({"config", "i18n.logOutputEncoding", "ISO-8859-1"});
  // Shows that the setting takes effect for plain git. The linker gets UTF-8 all the same because
  // it passes its own i18n.logOutputEncoding with -c, which outranks the repository's
  // configuration.
  ASSERT_NE(repo.run({"log", "--format=%s"}).find("Caf\xe9"), std::string::npos);
  const auto commits = linker.log(repo.folder().string(), std::nullopt);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].subject, "Caf\u00E9 f\u00FCr TW-2");
}

// What selects a repository for git in our own environment (a helper started
// from a git hook, an app from a shell inside a repository) must not redirect
// the folder asked about.
TEST_F(GitLinkerIT, InheritedRepositoryVariablesAreIgnored) {
  // Both repositories have to be complete before the variables are set, as GitRepo runs git
  // without clearing them. They differ in commits and in the branch checked out, so a wrong answer
  // shows which one was read.
  GitRepo mine(root() / "mine");
  const std::string ours = mine.commit("Mine TW-1", day(1));
  GitRepo other(root() / "other");
  other.commit("Other TW-9", day(2));
  other.run({"checkout", "-q", "-b", "elsewhere"});
  test::ScopedEnv dir("GIT_DIR", (other.folder() / ".git").string());
  test::ScopedEnv tree("GIT_WORK_TREE", other.folder().string());
  test::ScopedEnv index("GIT_INDEX_FILE", (other.folder() / ".git" / "index").string());
  test::ScopedEnv objects("GIT_OBJECT_DIRECTORY", (other.folder() / ".git" / "objects").string());
  test::ScopedEnv common("GIT_COMMON_DIR", (other.folder() / ".git").string());
  test::ScopedEnv ceiling("GIT_CEILING_DIRECTORIES", root().string());

  const auto commits = linker.log(mine.folder().string(), std::nullopt);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].hash, ours);
  EXPECT_EQ(linker.currentBranch(mine.folder().string()), "main");
  // The expected path is made canonical because the linker's answer has symbolic links resolved,
  // and the temporary folder may lie behind one.
  EXPECT_EQ(linker.mainWorktree(mine.folder().string()), fs::canonical(mine.folder()).string());
}

TEST_F(GitLinkerIT, MainWorktreeOfALinkedWorktreeIsItsRepository) {
  GitRepo repo(root() / "repo");
  repo.commit("First", day(1));
  // The worktree gets a branch of its own, since git won't check out main in two worktrees at
  // once.
  repo.run({"worktree", "add", "-q", "-b", "feature", (root() / "wt").string()});
  // A folder git knows nothing about; the worktree must be found by searching upwards from it.
  fs::create_directories(root() / "wt" / "src");
  const std::string main = fs::canonical(repo.folder()).string();
  EXPECT_EQ(linker.mainWorktree((root() / "wt").string()), main);
  EXPECT_EQ(linker.mainWorktree((root() / "wt" / "src").string()), main);
  EXPECT_EQ(linker.mainWorktree(repo.folder().string()), main);
  fs::create_directories(root() / "plain");
  EXPECT_EQ(linker.mainWorktree((root() / "plain").string()), std::nullopt);
}

TEST_F(GitLinkerIT, ARepositoryCannotMakeTheLogRunASignatureProgram) {
  GitRepo repo(root() / "repo");
  const fs::path mark = root() / "verified";
  const fs::path gpg = root() / "fake-gpg";
  // Stands in for gpg in both roles. Asked to verify, it leaves the mark. Otherwise it signs: it
  // reads all its input, so that git can finish writing, then reports SIG_CREATED, without which
  // git would reject the signature, and prints a signature block.
  test::writeFile(gpg,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do\n"
                  "  if [ \"$a\" = \"--verify\" ]; then echo ran >> '" + mark.string() + "'; exit 0; fi\n"
                  "done\n"
                  "cat > /dev/null\n"
                  "printf '\\n[GNUPG:] SIG_CREATED D 1 8 00 1700000000 FAKE\\n' >&2\n"
                  "printf -- '-----BEGIN PGP SIGNATURE-----\\n\\nZmFrZQ==\\n-----END PGP SIGNATURE-----\\n'\n");
  ::chmod(gpg.c_str(), 0755);
  // Must come before the commit, because -S runs this program to make the signature.
  repo.run({"config", "gpg.program", gpg.string()});
  repo.commit("Signed TW-1", day(1), {"-S"});
  // From here on a plain git log checks each signature it meets, and so runs the program again.
  repo.run({"config", "log.showSignature", "true"});

  // Plain git does run the repository's program...
  ProcessRunner::run(gitPath, {"-C", repo.folder().string(), "log"});
  ASSERT_TRUE(fs::exists(mark)) << "the stand-in signature was not verified; the check below would prove nothing";
  // Cleared so that a mark found at the end can only come from the linker.
  fs::remove(mark);
  // ...the linker's git does not.
  auto commits = linker.log(repo.folder().string(), std::nullopt);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].subject, "Signed TW-1");
  EXPECT_FALSE(fs::exists(mark));
}

// A partial clone whose branch names a commit it never fetched: reading it
// makes git fetch from the promisor remote, and the repository's own config
// says what that fetch runs. Each way of naming a program is tried, with the
// repository also allowing the transport by name.
TEST_F(GitLinkerIT, APartialCloneCannotMakeTheLogFetchOrRunAnything) {
  GitRepo source(root() / "source");
  source.commit("TW-1 first", day(1));
  // Without this the source would not honour --filter, and the clone would not be a partial one.
  source.run({"config", "uploadpack.allowFilter", "true"});
  const fs::path mark = root() / "ran";
  const fs::path script = root() / "hostile";
  // Leaves a mark and then fails, so the fetch can never deliver the commit that is wanted.
  test::writeFile(script, "#!/bin/sh\necho ran >> '" + mark.string() + "'\nexit 1\n");
  ::chmod(script.c_str(), 0755);

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> config;
  };
  const std::vector<Case> cases{
      {"core.sshCommand",
       {{"remote.origin.url", "ssh://example.invalid/repo"}, {"core.sshCommand", script.string()},
        {"protocol.ssh.allow", "always"}}},
      {"remote.origin.uploadpack",
       {{"remote.origin.uploadpack", script.string()}, {"protocol.file.allow", "always"}}},
      {"ext:: URL", {{"remote.origin.url", "ext::" + script.string()}, {"protocol.ext.allow", "always"}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh clone for every case, so that the settings of one don't carry over into the next.
    const fs::path clone = root() / ("clone" + std::to_string(++n));
    ProcessRunner::run(gitPath, {"clone", "-q", "--filter=blob:none", "--no-local",
                                 "file://" + source.folder().string(), clone.string()});
    GitRepo repo(clone);
    // The premise of the test: only with a promisor remote does git try to fetch an object it
    // lacks.
    ASSERT_EQ(repo.run({"config", "remote.origin.promisor"}), "true\n");
    // Made after the clone, so the clone has no copy of it. Each round adds another such commit to
    // the source.
    const std::string unfetched = source.commit("TW-2 never fetched", day(2));
    // Written straight into the file because git's own command for moving a branch would look for
    // the commit first.
    test::writeFile(clone / ".git" / "refs" / "heads" / "main", unfetched + "\n");
    // Applied last, so that the clone and the set-up commands above still run with ordinary
    // settings.
    for (const auto& [key, value] : c.config) repo.run({"config", key, value});

    // Plain git does run the repository's program...
    ProcessRunner::run(gitPath, {"-C", clone.string(), "log", "--format=%s"});
    ASSERT_TRUE(fs::exists(mark)) << "git did not try the fetch; the check below would prove nothing";
    fs::remove(mark);
    // ...the linker's git reads only what is there, and runs nothing.
    EXPECT_TRUE(linker.log(clone.string(), std::nullopt).empty());
    // The branch can still be named although its commit is absent, since HEAD and the branch file
    // are both there.
    EXPECT_EQ(linker.currentBranch(clone.string()), "main");
    EXPECT_FALSE(fs::exists(mark));
  }
}

}  // namespace
}  // namespace tarnwick
