// Writer: creating, renaming, linking, archiving, trashing and restoring
// projects, and the key prefixes a project answers to.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/PathNormalizer.h"
#include "core/PrefixGenerator.h"
#include "core/TaskKey.h"
#include "core/Text.h"
#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/Identifiers.h"
#include "data/KeyAlias.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/RecordFetch.h"
#include "data/Setting.h"
#include "data/SettingKeys.h"

namespace tarnwick {

namespace {

// The project is both the owner of the activity row and its subject, so its id is passed twice.
void recordProjectActivity(SQLite::Database& db, const Project& project, ActivityAction action,
                           const std::string& actor, const std::string& summary, const std::string& now) {
  ActivityLog::record(db, project.id, ActivityEntity::project, project.id, action, actor, summary, std::nullopt,
                      now);
}

// Writes a changed project back, stamped with who changed it and when, and
// logs the change.
void saveProject(SQLite::Database& db, Project& project, ActivityAction action, const std::string& actor,
                 const std::string& summary, const std::string& now) {
  project.updatedAt = now;
  project.updatedBy = actor;
  project.update(db);
  recordProjectActivity(db, project, action, actor, summary, now);
}

// Every folder lies inside the root, so a project linked to it would take in
// every unlinked folder's tasks. Links are resolved first: a link to the root
// ("/proc/self/root" is one) is the root.
void refuseRootFolder(const std::optional<std::string>& folder) {
  if (folder && PathNormalizer::normalize(*folder) == "/") {
    throw TarnwickError::invalidArgument(
        "A project can't be linked to the root folder \"/\". Choose the repository's own folder.");
  }
}

}  // namespace

// The set holds capitals only, so a caller must uppercase a prefix before looking it up: a stored
// "abc" is found as "ABC" and not as "abc".
std::set<std::string> Writer::prefixesInUse(SQLite::Database& db) {
  std::set<std::string> prefixes;
  for (const std::string& prefix : Queries::allKeyPrefixes(db)) prefixes.insert(Text::uppercased(prefix));
  return prefixes;
}

// Returns the project already linked to the folder, or inserts a new one. Arguments are checked
// before the transaction opens, so a refused folder or a blank name never takes the write lock.
CreateProjectResult Writer::createProject(const std::string& name, const std::optional<std::string>& repoPath,
                                          const std::optional<std::string>& keyPrefix,
                                          const std::string& actor) const {
  const std::string now = clock();
  std::optional<std::string> folder;
  // An empty path counts as no folder, and the project is then created unlinked.
  if (repoPath && !repoPath->empty()) folder = PathNormalizer::normalize(*repoPath);
  refuseRootFolder(folder);
  const std::string trimmedName = Text::trimmed(name);
  // A name that shows nothing is no name.
  if (Text::isBlank(trimmedName)) throw TarnwickError::invalidArgument("A project needs a name.");

  auto result = transact([&](SQLite::Database& db) -> CreateProjectResult {
    if (folder) {
      // The linked project comes back as it is: the name and prefix passed in are ignored, and
      // nothing is written.
      if (auto linked = Queries::projectByRepoPath(db, *folder)) return {*linked, false};
    }
    // Read in the same transaction as the insert, so no other writer can take the chosen prefix in
    // between.
    const std::set<std::string> inUse = prefixesInUse(db);
    // A missing or invalid prefix is no error here; the base is then derived from the project's
    // name.
    const std::string base = keyPrefix && TaskKey::isValidPrefix(*keyPrefix) ? Text::uppercased(*keyPrefix)
                                                                              : PrefixGenerator::base(trimmedName);
    // Only a valid prefix lets the project's tasks be found by key, so the
    // proposal is repaired and kept within four characters with its counter.
    const auto prefix = PrefixGenerator::disambiguateValid(base, inUse);
    if (!prefix) {
      throw TarnwickError::invalidArgument("The prefix " + PrefixGenerator::validBase(base) + " is already in use.");
    }

    Project project;
    project.id = Identifiers::make();
    project.name = trimmedName;
    project.keyPrefix = *prefix;
    // numberedTask hands out this value and then advances it, so the first task or bug is number 1
    // and the counter moves on to 2.
    project.nextNumber = 1;
    project.repoPath = folder;
    project.status = ProjectStatus::active;
    project.createdAt = now;
    project.createdBy = actor;
    project.updatedAt = now;
    project.updatedBy = actor;
    project.insert(db);
    recordProjectActivity(db, project, ActivityAction::created, actor, "created project " + trimmedName, now);
    return {project, true};
  });
  // The signal is sent only for a new project, which is why this uses transact and not
  // transactAndPost.
  if (result.created) postChange();
  return result;
}

// Changes the prefix and files the old one as an alias, which validPrefixes can then report among
// the retired ones. Tasks are not touched: their rows hold only a number, and the key is put
// together from the project when needed.
Project Writer::renameProjectPrefix(const std::string& projectId, const std::string& newPrefix,
                                    const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) -> Project {
    Project project = requireProject(db, projectId);
    const std::string prefix = Text::uppercased(newPrefix);
    if (!TaskKey::isValidPrefix(prefix)) {
      throw TarnwickError::invalidArgument("A key prefix is 1\u20134 characters starting with a letter.");
    }
    // Compared after uppercasing, so "abc" for a project at "ABC" ends here. Going on would file
    // the current prefix as its own alias and log a rename that changed nothing.
    if (prefix == project.keyPrefix) return project;
    if (prefixesInUse(db).contains(prefix)) {
      throw TarnwickError::invalidArgument("The prefix " + prefix + " is already in use.");
    }
    // Must run before the next line overwrites the prefix: going from "ABC" to "XYZ", the alias
    // has to hold "ABC".
    KeyAlias{project.id, project.keyPrefix}.insert(db);
    project.keyPrefix = prefix;
    saveProject(db, project, ActivityAction::updated, actor, "renamed the project key to " + prefix, now);
    return project;
  });
}

void Writer::renameProject(const std::string& projectId, const std::string& name, const std::string& actor) const {
  const std::string trimmedName = Text::trimmed(name);
  // A blank name is ignored without an error, unlike in createProject, and no transaction is
  // opened.
  if (Text::isBlank(trimmedName)) return;
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    auto project = Queries::project(db, projectId);
    if (!project) return;
    project->name = trimmedName;
    saveProject(db, *project, ActivityAction::updated, actor, "renamed the project to " + trimmedName, now);
  });
}

// Links the project to a folder or unlinks it. No path, or one that standardizes to an empty
// string, clears the link.
void Writer::setProjectRepoPath(const std::string& projectId, const std::optional<std::string>& repoPath,
                                const std::string& actor) const {
  std::optional<std::string> folder;
  if (repoPath) {
    std::string standard = PathNormalizer::standardize(*repoPath);
    if (!standard.empty()) folder = std::move(standard);
  }
  // The check normalizes the path for itself; what gets stored is still the standardized form.
  refuseRootFolder(folder);
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    auto project = Queries::project(db, projectId);
    if (!project) return;
    if (folder) {
      // Finding this same project as the holder is fine, so setting its present folder again does
      // not fail.
      if (auto holder = Queries::projectByRepoPath(db, *folder); holder && holder->id != project->id) {
        throw TarnwickError::invalidArgument("That folder is already linked to " + holder->name + ".");
      }
    }
    project->repoPath = folder;
    saveProject(db, *project, ActivityAction::updated, actor, "changed the repo folder", now);
  });
}

void Writer::archiveProject(const std::string& projectId, const std::string& actor) const {
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    auto project = Queries::project(db, projectId);
    if (!project) return;
    // Only the status changes; the folder stays linked to the archived project.
    project->status = ProjectStatus::archived;
    saveProject(db, *project, ActivityAction::archived, actor, "archived the project", now);
  });
}

// Keeps the project's row and marks it with a deletion time. The folder is parked in a setting
// under the project's id and unlinked, so another project can take it until restoreProject looks
// for it again.
void Writer::softDeleteProject(const std::string& projectId, const std::string& actor) const {
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    auto project = Queries::project(db, projectId);
    // A second delete stops here and leaves the first deletion time and the parked folder as they
    // were.
    if (!project || project->deletedAt) return;
    // Has to come before the reset below, which drops the path.
    if (project->repoPath) Setting{SettingKeys::parkedFolder(project->id), *project->repoPath}.upsert(db);
    project->repoPath.reset();
    project->deletedAt = now;
    saveProject(db, *project, ActivityAction::deleted, actor, "deleted the project", now);
  });
}

// Returns whether the folder was linked again, not whether the project was restored: a project
// deleted without a folder is restored and still gives false.
bool Writer::restoreProject(const std::string& projectId, const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) -> bool {
    auto project = Queries::project(db, projectId);
    if (!project || !project->deletedAt) return false;
    bool folderRestored = false;
    const std::string key = SettingKeys::parkedFolder(project->id);
    if (auto parked = Setting::fetch(db, key)) {
      // If another project has linked the folder meanwhile, it keeps it, and this one comes back
      // without a folder.
      if (!Queries::projectByRepoPath(db, parked->value)) {
        project->repoPath = parked->value;
        folderRestored = true;
      }
      // Removed even when the folder was not given back. A later delete without a folder writes no
      // setting, so a leftover one would bring an outdated folder back at the next restore.
      Setting::remove(db, key);
    }
    // A project that was archived before its deletion also comes back as active.
    project->status = ProjectStatus::active;
    project->deletedAt.reset();
    saveProject(db, *project, ActivityAction::updated, actor, "restored the project", now);
    return folderRestored;
  });
}

// Gives the current prefix and the retired ones in capitals, read in one snapshot. An unknown
// project gives an empty set.
std::set<std::string> Writer::validPrefixes(const std::string& projectId) const {
  return database_->read([&](SQLite::Database& db) {
    std::set<std::string> prefixes;
    const auto project = Queries::project(db, projectId);
    if (!project) return prefixes;
    prefixes.insert(Text::uppercased(project->keyPrefix));
    for (const std::string& retired : Queries::retiredPrefixes(db, projectId)) {
      prefixes.insert(Text::uppercased(retired));
    }
    return prefixes;
  });
}

}  // namespace tarnwick
