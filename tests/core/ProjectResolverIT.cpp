/*
 * Runs ProjectResolver against a real database and real folders to pin down how a project is
 * chosen. A token that is not blank settles the matter alone; without one the roots are tried
 * first and then the working directory, and a folder that matches nothing directly can still lead
 * to a project through the git repository its worktree belongs to. The fixture's writer creates
 * the projects, and raw SQL puts the stored values in place that a test needs exactly as written.
 * The last test calls the matching rules directly, without a database.
 */
#include "core/ProjectResolver.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "core/PathNormalizer.h"
#include "core/process/ProcessRunner.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

class ProjectResolverIT : public WriterFixture {
 protected:
  // The root is resolved through links once, because a temporary folder may itself sit behind one;
  // expected paths are then built from base.
  ProjectResolverIT() : resolver(database), base(fs::canonical(root()).string()) {}

  // Takes a path without a leading slash, creates the folder and returns its absolute path. Tests
  // append parts such as "/src" that are never created, since a candidate folder need not exist to
  // match.
  std::string dir(const std::string& relative) {
    fs::create_directories(root() / relative);
    return base + "/" + relative;
  }
  Project create(const std::string& name, std::optional<std::string> folder, const std::string& prefix) {
    return writer.createProject(name, folder, prefix, "human").project;
  }
  // Resolves and returns the project's name, or the error's sentence.
  std::string resolveName(std::optional<std::string> token, std::vector<std::string> roots,
                          std::optional<std::string> cwd = std::nullopt) {
    try {
      return resolver.resolve(token, roots, cwd).name;
    } catch (const TarnwickError& error) {
      return error.what();
    }
  }

  ProjectResolver resolver;
  std::string base;
};

TEST_F(ProjectResolverIT, WithNothingToGoOnTheErrorSaysThereAreNoProjects) {
  EXPECT_EQ(resolveName(std::nullopt, {}),
            "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. "
            "There are no projects yet.");
}

TEST_F(ProjectResolverIT, ATokenWinsAndIsNeverBackedUpByFolders) {
  const std::string app = dir("work/app");
  create("App", app, "AP");
  create("Tarnwick", std::nullopt, "TW");

  // The token is trimmed and matched without regard to case, here against the key and on the next
  // line against the name. App's folder is offered both times and must lose.
  EXPECT_EQ(resolveName(" tw ", {app}, app), "Tarnwick");
  EXPECT_EQ(resolveName("tarnwick", {app}), "Tarnwick");
  // An unknown token is an error even though the folder alone would have found App, so a mistyped
  // key cannot quietly select another project.
  EXPECT_EQ(resolveName("zz", {app}, app),
            "No Tarnwick project matches \"zz\". Call list_projects to see the keys, or create_project.");
  // Blank means no token: folders decide.
  EXPECT_EQ(resolveName(" \n", {app + "/src"}), "App");
  EXPECT_EQ(resolveName(std::nullopt, {}, app + "/src/deep"), "App");
}

TEST_F(ProjectResolverIT, TheDeepestCandidateWinsThenNameOrder) {
  const std::string work = dir("work");
  const std::string app = dir("work/app");
  create("Zeta", work, "ZE");
  create("Alpha", app, "AL");

  // /work matches only Zeta; /work/app/src matches both at a greater depth,
  // and of those Alpha sorts first.
  EXPECT_EQ(resolveName(std::nullopt, {work, app + "/src"}), "Alpha");
  EXPECT_EQ(resolveName(std::nullopt, {work}), "Zeta");
  // Roots win over the working directory, whatever the depths.
  EXPECT_EQ(resolveName(std::nullopt, {work}, app + "/src"), "Zeta");
  // The working directory gets its turn only when no root matches.
  EXPECT_EQ(resolveName(std::nullopt, {base + "/elsewhere"}, app), "Alpha");
  // A root above a project's folder does not match it.
  EXPECT_EQ(resolveName(std::nullopt, {base}),
            "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. "
            "Existing projects: AL (Alpha), ZE (Zeta).");
}

TEST_F(ProjectResolverIT, NestedProjectsUnderOneCandidatePickTheFirstByName) {
  // The nearer folder does not win: /work/app/web/src lies in both projects and Alpha app sorts
  // before Beta web, although Beta web's folder is closer and was created first.
  create("Beta web", dir("work/app/web"), "BW");
  create("Alpha app", dir("work/app"), "AA");
  EXPECT_EQ(resolveName(std::nullopt, {base + "/work/app/web/src"}), "Alpha app");
}

TEST_F(ProjectResolverIT, ArchivedAndTrashedProjectsAreNeitherChosenNorListed) {
  const Project archived = create("Archived", dir("a"), "AR");
  writer.archiveProject(archived.id, "human");
  const Project trashed = create("Trashed", dir("t"), "TR");
  writer.softDeleteProject(trashed.id, "human");
  const Project paused = create("Paused", dir("p"), "PA");
  // A paused project still counts as existing: it is found by folder and named in the error's
  // list, unlike the archived and the trashed one.
  exec("UPDATE projects SET status = 'paused' WHERE id = ?", {paused.id});

  EXPECT_EQ(resolveName(std::nullopt, {base + "/p/x"}), "Paused");
  EXPECT_EQ(resolveName(std::nullopt, {base + "/a"}),
            "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. "
            "Existing projects: PA (Paused).");
  // Tokens still reach an archived project.
  EXPECT_EQ(resolveName("AR", {}), "Archived");
}

TEST_F(ProjectResolverIT, StoredFoldersMatchDespiteSlashCaseAndLinks) {
  const std::string repo = dir("Repo");
  const Project p = create("Repo", std::nullopt, "RE");
  // Written with SQL so that the column holds the trailing slash exactly as given. The candidate
  // below also differs in case, "repo" against "Repo".
  exec("UPDATE projects SET repo_path = ? WHERE id = ?", {repo + "/", p.id});
  EXPECT_EQ(resolveName(std::nullopt, {base + "/repo/src"}), "Repo");

  fs::create_directory_symlink(repo, root() / "alias");
  // Now the stored path is the link and the candidate is the real folder, so the match depends on
  // resolving the stored side.
  exec("UPDATE projects SET repo_path = ? WHERE id = ?", {(root() / "alias").string(), p.id});
  EXPECT_EQ(resolveName(std::nullopt, {repo + "/x"}), "Repo");
  // Paths are compared by whole components: "Repo2" begins with "Repo" but is a different folder.
  // Searching backwards from position 0 can only match at the start, which makes rfind a test for
  // the beginning of the sentence.
  EXPECT_EQ(resolveName(std::nullopt, {base + "/Repo2"}).rfind("No Tarnwick project matches this folder.", 0), 0u);
}

// The root and the home folder hold every repository of the user: a project
// linked to one (from before such links were refused, or by hand) is found
// from that folder itself, never from an unlinked folder below it.
TEST_F(ProjectResolverIT, AProjectLinkedToHomeOrRootHoldsOnlyThatFolder) {
  const std::string homeFolder = fs::canonical(home()).string();
  fs::create_directories(homeFolder + "/code/unlinked");
  const Project atHome = create("Home", std::nullopt, "HO");
  exec("UPDATE projects SET repo_path = ? WHERE id = ?", {homeFolder, atHome.id});
  const Project atRoot = create("Root", std::nullopt, "RO");
  exec("UPDATE projects SET repo_path = '/' WHERE id = ?", {atRoot.id});
  const Project linked = create("Linked", dir("linked"), "LI");

  const std::string none = "No Tarnwick project matches this folder.";
  // The same unlinked folder is tried as working directory, as root and in its "~" form, since
  // each must respect the limit on home.
  EXPECT_EQ(resolveName(std::nullopt, {}, homeFolder + "/code/unlinked").rfind(none, 0), 0u);
  EXPECT_EQ(resolveName(std::nullopt, {homeFolder + "/code/unlinked"}).rfind(none, 0), 0u);
  EXPECT_EQ(resolveName(std::nullopt, {"~/code/unlinked"}).rfind(none, 0), 0u);
  // Every absolute path lies below "/", so without the limit Root would claim any folder that no
  // other project holds.
  EXPECT_EQ(resolveName(std::nullopt, {}, "/usr/share").rfind(none, 0), 0u);
  EXPECT_EQ(resolveName(std::nullopt, {}, homeFolder), "Home");
  EXPECT_EQ(resolveName(std::nullopt, {}, homeFolder + "/"), "Home");
  EXPECT_EQ(resolveName(std::nullopt, {}, "/"), "Root");
  // The limit applies only to home and root; an ordinary linked folder still covers what lies
  // below it.
  EXPECT_EQ(resolveName(std::nullopt, {}, base + "/linked/src"), "Linked");
}

// A helper started with another account's HOME (sudo, a service) still
// treats its own account's home folder as the folder that holds every
// repository.
TEST_F(ProjectResolverIT, TheAccountsHomeFromThePasswordDatabaseCountsAsHome) {
  // Read before HOME is changed below. The account's own home is the last entry, after the one
  // from HOME.
  const auto account = PathNormalizer::homeFolders().back();
  const std::string accountHome = PathNormalizer::normalize(account);
  ScopedEnv otherHome("HOME", home().string());
  // If both homes were the same folder, the checks below would pass without showing that the
  // second one is considered.
  ASSERT_NE(accountHome, PathNormalizer::normalize(home().string()));
  EXPECT_EQ(PathNormalizer::homeFolders(), (std::vector<std::string>{home().string(), account}));
  EXPECT_TRUE(PathNormalizer::isCatchAllFolder(accountHome));
  EXPECT_TRUE(PathNormalizer::isCatchAllFolder(PathNormalizer::normalize(home().string())));

  const Project atHome = create("Account home", std::nullopt, "AH");
  exec("UPDATE projects SET repo_path = ? WHERE id = ?", {accountHome, atHome.id});
  // The subfolder is made up and never created, so nothing is written into the account's real
  // home.
  EXPECT_EQ(resolveName(std::nullopt, {}, accountHome + "/no-such-repository").rfind("No Tarnwick project matches", 0),
            0u);
  EXPECT_EQ(resolveName(std::nullopt, {}, accountHome), "Account home");
}

// A linked worktree lives outside its repository's folder and belongs to the
// repository's project, whatever git variables the process inherited.
TEST_F(ProjectResolverIT, ALinkedWorktreeResolvesToItsRepositorysProject) {
  const std::string repo = dir("repo");
  const auto git = [&](std::vector<std::string> args) {
    // With "-C" and the folder placed in front, args[2] is the git subcommand, which is what the
    // failure message prints.
    args.insert(args.begin(), {"-C", repo});
    // The identity is passed in because a commit needs one and the machine may have none
    // configured; the system-wide configuration is left out so that it cannot change the result.
    auto result = ProcessRunner::run("/usr/bin/git", args,
                                     {{"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_AUTHOR_NAME", "T"}, {"GIT_AUTHOR_EMAIL", "t@e"},
                                      {"GIT_COMMITTER_NAME", "T"}, {"GIT_COMMITTER_EMAIL", "t@e"}});
    // A failed ASSERT in a lambda leaves only the lambda, so the test itself goes on to the next
    // step.
    ASSERT_TRUE(result && result->exitStatus == 0) << args[2];
  };
  git({"init", "-q", "-b", "main"});
  // An empty commit is enough to give the new worktree's branch something to start from.
  git({"commit", "-q", "--allow-empty", "-m", "First"});
  git({"worktree", "add", "-q", "-b", "feature", base + "/elsewhere/feature"});
  dir("elsewhere/feature/src");
  dir("unrelated");
  create("Repo", repo, "RE");
  create("Other", dir("other"), "OT");
  // Set after the setup commands, so that only the resolver's lookups run with it.
  ScopedEnv gitDir("GIT_DIR", repo + "/.git");  // inherited: must not make every folder the repository

  EXPECT_EQ(resolveName(std::nullopt, {}, base + "/elsewhere/feature/src"), "Repo");
  EXPECT_EQ(resolveName(std::nullopt, {base + "/elsewhere/feature"}), "Repo");
  // With GIT_DIR in effect git would name the repository for any folder, so this check shows that
  // the variable does not reach the lookup.
  EXPECT_EQ(resolveName(std::nullopt, {}, base + "/unrelated").rfind("No Tarnwick project matches this folder.", 0),
            0u);
  // A folder that matches directly still wins over the worktree's repository.
  EXPECT_EQ(resolveName(std::nullopt, {base + "/other"}, base + "/elsewhere/feature"), "Other");
}

TEST(ProjectResolverMatch, PureRules) {
  auto project = [](std::string name, std::optional<std::string> folder) {
    Project p;
    p.name = std::move(name);
    p.repoPath = std::move(folder);
    return p;
  };
  const std::vector<Project> projects = {project("none", std::nullopt), project("srv", "/srv"),
                                         project("app", "/srv/app")};
  // Both srv and app hold this path, and the first in the given list wins, neither the nearest nor
  // the first by name, so the caller's order matters. The empty candidate is passed over without
  // an error.
  EXPECT_EQ(ProjectResolver::match(projects, {"", "/srv/app/x"})->name, "srv");
  EXPECT_EQ(ProjectResolver::match({projects[0], projects[2]}, {"", "/srv/app/x"})->name, "app");
  // A candidate above the project's folder is no match: /srv does not lie in /srv/app.
  EXPECT_EQ(ProjectResolver::match({projects[2]}, {"/srv"}), std::nullopt);
  EXPECT_EQ(ProjectResolver::match({}, {"/srv"}), std::nullopt);

  Project tw = project("Tarnwick", std::nullopt);
  tw.keyPrefix = "TW";
  Project nrv = project("Norvel", std::nullopt);
  nrv.keyPrefix = "NRV";
  // The list keeps the order it is given and does not sort: TW stays ahead of NRV.
  EXPECT_EQ(ProjectResolver::existingList({tw, nrv}), "TW (Tarnwick), NRV (Norvel)");
  EXPECT_EQ(ProjectResolver::existingList({}), "");
}

}  // namespace
}  // namespace tarnwick::test
