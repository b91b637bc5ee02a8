// Creating, renaming and removing projects, and the project settings sheet.
#include <QSignalSpy>

#include "data/Queries.h"
#include "model/ActionsFixture.h"
#include "model/ProjectEdits.h"
#include "model/screens/ProjectSettingsActions.h"
#include "loading/LoadedBoard.h"
#include "model/NewProjectOutcome.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"
#include "model/Notices.h"

namespace tarnwick::test {
namespace {

using std::chrono::seconds;

// Drives project creation, renaming, removal and settings edits through the model and checks the
// loaded board, selection, undo stack, notice and database rows they leave. Edits made through
// projects() are waited out with finish, while entry points on the model itself are followed
// through a signal spy or by polling for the board. The two helpers count rows with plain SQL, so
// a case can tell that a refused or unchanged edit wrote nothing, whatever the model shows.
class ProjectsTest : public ActionsFixture {
 protected:
  int activityCount() {
    return database_->read([](SQLite::Database& db) {
      return db.execAndGet("SELECT COUNT(*) FROM activity").getInt();
    });
  }
  int projectCount() {
    return database_->read([](SQLite::Database& db) {
      return db.execAndGet("SELECT COUNT(*) FROM projects").getInt();
    });
  }
};

using Outcome = AppModel::NewProjectOutcome;

TEST_F(ProjectsTest, CreatingOpensTheProjectAndNamesAFolderAlreadyInUse) {
  const std::string folder = (dir_.path() / "repo").string();
  // Both creates in this case are given the same folder; the first one links it to Alpha.
  const Outcome alpha = finish(model().projects().create("Alpha", folder));
  ASSERT_EQ(alpha.kind, Outcome::Kind::created);
  EXPECT_EQ(model().navigation().selectedProjectID(), alpha.id);
  ASSERT_TRUE(model().boardRefresh().loaded());
  EXPECT_EQ(model().boardRefresh().loaded()->project.name, "Alpha");
  EXPECT_FALSE(model().notices().notice());

  // A command pushed by hand stands in for earlier undo history. The count of 0 below shows the
  // stack is cleared even when the outcome only points back at Alpha.
  undo_.push(new QUndoCommand("stale"));
  const Outcome beta = finish(model().projects().create("Beta", folder));
  EXPECT_EQ(beta, Outcome::alreadyLinked(alpha.id));
  EXPECT_EQ(undo_.count(), 0);
  EXPECT_EQ(model().notices().notice(), "Alpha already uses that folder, so it\u2019s open now.");

  // The blank name holds nothing but spaces and a newline, so it counts as no name: the outcome is
  // failed, and the count taken beforehand shows that no row was added.
  const int before = projectCount();
  EXPECT_EQ(finish(model().projects().create(" \n  ", std::nullopt)), Outcome::failed());
  EXPECT_EQ(projectCount(), before);
}

TEST_F(ProjectsTest, NewProjectAsksForAFolderAndCancellingChangesNothing) {
  // An unset folder makes the chooser answer as if cancelled. It is still asked once, so one title
  // is recorded although no project appears.
  chooser_.folder.reset();
  model().newProject();
  EXPECT_EQ(projectCount(), 0);
  ASSERT_EQ(chooser_.titles.size(), 1u);
  EXPECT_EQ(chooser_.titles[0].toStdString(), "Choose the repo this project tracks.");

  // No name is passed along: the folder's last component, "widgets", becomes the project's name
  // and the full path its repoPath.
  chooser_.folder = dir_.path() / "widgets";
  model().newProject();
  ASSERT_TRUE(waitUntil([&] { return model().boardRefresh().loaded().has_value(); }));
  EXPECT_EQ(model().boardRefresh().loaded()->project.name, "widgets");
  EXPECT_EQ(model().boardRefresh().loaded()->project.repoPath, (dir_.path() / "widgets").string());
}

// The welcome screen's door takes the command's road: the same chooser, and
// the folder's last component as the name, also for a path answered with a
// trailing separator (the door once named that project "" and created nothing).
TEST_F(ProjectsTest, TheFirstProjectIsNamedAfterItsFolderAsANewOneIs) {
  // Appending an empty component ends the path with a separator. The filename() of such a path is
  // empty, so the name has to come from the component before it.
  chooser_.folder = dir_.path() / "widgets" / "";
  model().createFirstProject();
  ASSERT_TRUE(waitUntil([&] { return model().boardRefresh().loaded().has_value(); }));
  EXPECT_EQ(model().boardRefresh().loaded()->project.name, "widgets");
  EXPECT_EQ(chooser_.titles, std::vector<QString>{"Choose the repo this project tracks."});
}

TEST_F(ProjectsTest, RemovingTheSelectedProjectEmptiesTheStackAndShowsANotice) {
  const Project alpha = createProject("Alpha", "AL");
  const Project beta = createProject("Beta", "BE");
  // Alpha is on show and Beta is the one other project, so removing Alpha has to move the
  // selection and the board to Beta.
  show(alpha.id);
  undo_.push(new QUndoCommand("stale"));

  finish(model().projects().remove(alpha.id));
  EXPECT_EQ(undo_.count(), 0);
  EXPECT_EQ(model().notices().notice(), "Removed Alpha from Tarnwick. Its files are still on disk.");
  ASSERT_TRUE(model().boardRefresh().loaded());
  EXPECT_EQ(model().boardRefresh().loaded()->project.id, beta.id);
  // The notice lasts five seconds on the fake clock: after 4 it still stands, after 4 + 1 it is
  // gone. It must have gone before the next step, which expects no notice at all.
  clock_.advance(seconds(4));
  EXPECT_TRUE(model().notices().notice());
  clock_.advance(seconds(1));
  EXPECT_FALSE(model().notices().notice());

  // A project the board does not list goes without a notice.
  const Project hidden = createProject("Hidden", "HI");
  // Archiving through the writer goes past the model, so a refresh has to follow before the board
  // stops listing the project.
  writer_->archiveProject(hidden.id, "human");
  finish(model().boardRefresh().refresh());
  finish(model().projects().remove(hidden.id));
  EXPECT_FALSE(model().notices().notice());
  EXPECT_EQ(model().navigation().selectedProjectID(), beta.id);
}

TEST_F(ProjectsTest, RenameTrimsAndIgnoresBlankNames) {
  const Project alpha = createProject("Alpha", "AL");
  show(alpha.id);
  finish(model().projects().rename(alpha.id, "  Renamed \n"));
  EXPECT_EQ(model().boardRefresh().loaded()->project.name, "Renamed");
  // Three spaces trim to an empty name, which leaves the earlier one in place.
  finish(model().projects().rename(alpha.id, "   "));
  EXPECT_EQ(model().boardRefresh().loaded()->project.name, "Renamed");
}

TEST_F(ProjectsTest, TheScreensRenameEndsWithOneResult) {
  const Project alpha = createProject("Alpha", "AL");
  show(alpha.id);
  QSignalSpy results(&model(), &AppModel::projectRenameResult);
  model().startRenameProject(QString::fromStdString(alpha.id), " Renamed ");
  ASSERT_TRUE(waitUntil([&] { return model().boardRefresh().loaded()->project.name == "Renamed"; }));
  // The result has already been signalled, once, when the board shows the new name; it is not
  // waited for separately.
  ASSERT_EQ(results.count(), 1);
  // The first argument is the project's id, the second the error text, which is empty for a rename
  // that went through.
  EXPECT_EQ(results.at(0).at(0).toString().toStdString(), alpha.id);
  EXPECT_EQ(results.at(0).at(1).toString(), QString());
}

TEST_F(ProjectsTest, CopyProjectPathNeedsAFolder) {
  const Project bare = createProject("Bare", "BA");
  show(bare.id);
  model().projects().copyCurrentPath();
  // Without a folder the pasteboard is left alone rather than given an empty text, so what was
  // copied before survives.
  EXPECT_EQ(pasteboard_.writes(), 0);
  const Project linked = createProject("Linked", "LI", "/srv/linked");
  show(linked.id);
  model().projects().copyCurrentPath();
  EXPECT_EQ(pasteboard_.plainText().toStdString(), "/srv/linked");
}

TEST_F(ProjectsTest, SettingsEditsReturnTheWriteLayersText) {
  createProject("Alpha", "AL", "/srv/alpha");
  const Project tw = createProject("Demo", "TW");
  show(tw.id);
  // The spy starts after the board is shown, so it counts just the reloads caused by the edits. A
  // refused prefix must cause none.
  QSignalSpy refreshed(&model(), &AppModel::loadedChanged);

  EXPECT_EQ(finish(model().projects().changeCurrentPrefix("toolong")),
            "A key prefix is 1\u20134 characters starting with a letter.");
  EXPECT_EQ(refreshed.count(), 0);

  // The prefix is already TW, and "tw" differs from it only in case. The edit is accepted without
  // an error but counts as no change, so no activity entry is added.
  const int activity = activityCount();
  EXPECT_EQ(finish(model().projects().changeCurrentPrefix("tw")), std::nullopt);
  EXPECT_EQ(activityCount(), activity);

  EXPECT_EQ(finish(model().projects().changeCurrentRepoPath("/srv/alpha")), "That folder is already linked to Alpha.");
  EXPECT_EQ(finish(model().projects().changeCurrentRepoPath("/srv/demo")), std::nullopt);
  EXPECT_EQ(model().boardRefresh().loaded()->project.repoPath, "/srv/demo");
  // Passing nullopt as the folder removes the link, while a returned nullopt means there is no
  // error text to show.
  EXPECT_EQ(finish(model().projects().changeCurrentRepoPath(std::nullopt)), std::nullopt);
  EXPECT_EQ(model().boardRefresh().loaded()->project.repoPath, std::nullopt);

  // The sheet's entry points answer through a signal.
  QSignalSpy results(&model(), &AppModel::projectSettingsResult);
  // Two edits are sent without waiting in between, one bound to be refused and one valid. Their
  // answers may arrive in either order, so they are compared as a set: the empty string belongs to
  // the new prefix, the other text to the taken folder.
  model().submitProjectFolder("/srv/alpha");
  model().submitProjectPrefix("DM");
  ASSERT_TRUE(waitUntil([&] { return results.count() == 2; }));
  std::set<std::string> messages{results.at(0).at(0).toString().toStdString(),
                                  results.at(1).at(0).toString().toStdString()};
  EXPECT_EQ(messages, (std::set<std::string>{"", "That folder is already linked to Alpha."}));
  // The refresh makes sure the board is current before the new prefix is read from it.
  finish(model().boardRefresh().refresh());
  EXPECT_EQ(model().boardRefresh().loaded()->project.keyPrefix, "DM");
}

TEST_F(ProjectsTest, DeletingTheCurrentProjectClosesTheSheetAndShowsTheNext) {
  const Project alpha = createProject("Alpha", "AL");
  const Project beta = createProject("Beta", "BE");
  show(alpha.id);
  // The sheet is open on the project about to go; deleting that project must also close it.
  model().setProjectSettingsOpen(true);
  finish(model().projects().deleteCurrent());
  EXPECT_FALSE(model().projectSettingsOpen());
  ASSERT_TRUE(model().boardRefresh().loaded());
  EXPECT_EQ(model().navigation().selectedProjectID(), beta.id);

  // Beta is the last project left, so archiving it leaves neither a board nor a selection.
  finish(model().projects().archiveCurrent());
  EXPECT_FALSE(model().boardRefresh().loaded());
  EXPECT_FALSE(model().navigation().selectedProjectID());
  // With nothing selected the sheet's actions do nothing.
  EXPECT_EQ(finish(model().projects().changeCurrentPrefix("NEW")), std::nullopt);
}

TEST_F(ProjectsTest, TheSettingsSheetNamesOnlyTheProjectItWasFilledFrom) {
  namespace Sheet = ProjectSettingsActions;
  // The sheet's Return: the model's one rename, when the sheet may write.
  auto submitName = [&](const std::string& id, const std::string& typed) {
    // The check comes before each write because rename takes an id and does not depend on what the
    // sheet was filled from.
    if (Sheet::mayRename(model(), id)) finish(model().projects().rename(id, typed));
  };
  const Project alpha = createProject("Alpha", "AL", "/srv/alpha");
  const Project beta = createProject("Beta", "BE");
  show(alpha.id);
  EXPECT_EQ(Sheet::source(model()), (Sheet::Source{true, alpha.id, "Alpha", "AL", "/srv/alpha"}));

  // Another row's "Project settings…" selects Beta; Alpha's board still shows
  // until the refresh lands, and no name is written meanwhile.
  model().navigation().setSelectedProjectID(beta.id);
  // The selection is Beta and the loaded board is still Alpha, so the sheet's source does not
  // match.
  EXPECT_FALSE(Sheet::source(model())->matches);
  // Both ids are tried: in between, neither the project on the board nor the newly selected one
  // may receive the typed name.
  submitName(alpha.id, "Typed for Alpha");
  submitName(beta.id, "Typed for Alpha");
  // Names are read from the database, since the board carries one project and could not show a
  // stray write to the other.
  auto name = [&](const std::string& id) {
    return database_->read([&](SQLite::Database& db) { return Queries::project(db, id)->name; });
  };
  EXPECT_EQ(name(alpha.id), "Alpha");
  EXPECT_EQ(name(beta.id), "Beta");

  // Once the board has caught up with the selection the source matches again, and the same
  // submitName now writes.
  finish(model().boardRefresh().refresh());
  EXPECT_EQ(Sheet::source(model()), (Sheet::Source{true, beta.id, "Beta", "BE", std::nullopt}));
  submitName(beta.id, "  Bravo  ");
  EXPECT_EQ(name(beta.id), "Bravo");
  // The board keeps its own copy of the project's name, which has to follow the rename too.
  EXPECT_EQ(model().boardRefresh().loaded()->board.projectName, "Bravo");
  submitName(beta.id, " \n ");
  EXPECT_EQ(name(beta.id), "Bravo");
}

TEST_F(ProjectsTest, TheSettingsFolderChooserAsksWithoutATitle) {
  QSignalSpy chosen(&model(), &AppModel::projectFolderChosen);
  chooser_.folder = std::filesystem::path("/srv/chosen");
  model().chooseProjectFolder();
  // The count is read without waiting, so the signal has to be sent before the call returns.
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen[0][0].toString(), "/srv/chosen");
  ASSERT_EQ(chooser_.titles.size(), 1u);
  EXPECT_EQ(chooser_.titles.back(), "");
  // A cancelled chooser says nothing.
  chooser_.folder.reset();
  model().chooseProjectFolder();
  EXPECT_EQ(chosen.count(), 1);
  // The second title shows that the cancelled chooser really was asked, while the signal count
  // stays at 1.
  EXPECT_EQ(chooser_.titles.size(), 2u);
}

}  // namespace
}  // namespace tarnwick::test
