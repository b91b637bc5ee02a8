// The task detail page and the properties panel over a real database.
#include <functional>

#include <QAbstractItemModel>
#include <QPointer>
#include <QSignalSpy>

#include "data/Queries.h"
#include "model/bridge/DetailValues.h"
#include "shell/screens/TaskScreensFixture.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Opens tasks on the detail page and follows an edit round the loop: a click on the page, the
// signal it sends, the write to the database and the refreshed page. Tests compare these stages
// separately, so a box that looks right is not taken as proof of a stored change. Tasks are
// written before the board starts; a change made through the writer while a page is open is
// followed by refreshed(). Waits are needed wherever a write or a layout finishes after the click
// that caused it.
class TaskDetailScreenTest : public TaskScreensTest {
 protected:
  std::string fourCriteriaTask(const std::string& projectId) {
    TaskInput input("Fix login");
    input.criteria = {"Starts", "Logs in", "Keeps the session", "Logs out"};
    const std::string id = writer->addTasks(projectId, {input}, "human").front().id;
    TaskUpdate update;
    // The update names criteria by position counted from 1, so "1" and "2" tick "Starts" and "Logs
    // in". The page's item names count from 0, as in criterion_0.
    update.checkCriteria = std::vector<std::string>{"1", "2"};
    writer->updateTask(id, update, "human");
    return id;
  }

  QQuickItem* page() { return visual("taskDetailPage"); }

  // Gives the ticks as the database holds them, in the order the query returns the criteria, so
  // they can be compared with what the boxes show.
  std::vector<bool> stored(const std::string& taskId) {
    std::vector<bool> out;
    for (const TaskCriterion& c : database->read([&](SQLite::Database& db) { return Queries::criteria(db, taskId); }))
      out.push_back(c.done);
    return out;
  }
};

TEST_F(TaskDetailScreenTest, CriteriaShowTheirCountAndAnUntickShowsTheStoredTickAgain) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string id = fourCriteriaTask(alpha);
  AppModel& model = startOnBoard();
  model.openTask(QString::fromStdString(id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page() != nullptr && page()->isVisible(); }));
  const QStringList shown = texts(page());
  EXPECT_TRUE(shown.contains("Fix login"));
  EXPECT_TRUE(shown.contains("Acceptance criteria"));
  EXPECT_TRUE(shown.contains("2 of 4"));
  EXPECT_TRUE(shown.contains("Add a description"));
  EXPECT_TRUE(shown.contains("Todo"));
  EXPECT_EQ(visual("filesSection"), nullptr);
  // Two of the four criteria are done, so the bar is filled to 2 / 4 = 0.5.
  EXPECT_NEAR(visual("criteriaBar")->property("fraction").toDouble(), 0.5, 1e-9);
  shootBoth("task-detail");

  // Clearing a ticked box writes nothing and the box shows the tick again.
  QQuickItem* ticked = visual("criterion_0");
  ASSERT_NE(ticked, nullptr);
  // The signal is named by a string because the page is known here only as a QQuickItem. Argument
  // 0 is the criterion and argument 1 the requested state.
  QSignalSpy toggles(page(), SIGNAL(toggleCriterion(QVariant, bool, QVariant)));
  clickItem(below(ticked, "criterionBox"));
  ASSERT_EQ(toggles.count(), 1);
  EXPECT_FALSE(toggles[0][1].toBool());
  // The page reported the untick as false, yet the box goes by the stored value and stays on.
  EXPECT_TRUE(ticked->property("isOn").toBool());
  EXPECT_EQ(stored(id), (std::vector<bool>{true, true, false, false}));

  // Ticking an empty box reports the criterion with the new state and the
  // model stores the tick.
  clickItem(below(visual("criterion_2"), "criterionBox"));
  ASSERT_EQ(toggles.count(), 2);
  EXPECT_TRUE(toggles[1][1].toBool());
  EXPECT_EQ(toggles[1][0].value<DetailCriterion>().text, "Keeps the session");
  // The store is awaited before the count, because the text can only read "3 of 4" after the page
  // has been refreshed from the new row.
  EXPECT_TRUE(QTest::qWaitFor([&] { return stored(id) == std::vector<bool>{true, true, true, false}; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return texts(page()).contains("3 of 4"); }));
}

TEST_F(TaskDetailScreenTest, TheEditorSendsItsTextUntrimmedAndSurvivesARefresh) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string id = task(alpha, "Fix login");
  AppModel& model = startOnBoard();
  model.openTask(QString::fromStdString(id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page() != nullptr && page()->isVisible(); }));
  // Kept so that the same page object can be recognised after the refresh; a rebuilt page would
  // have lost the editor and its draft.
  QQuickItem* first = page();
  QSignalSpy saves(first, SIGNAL(saveDescription(QString)));

  clickItem(item("addDescription"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("descriptionEditor"); }));
  QQuickItem* editor = item("descriptionEditorText");
  editor->forceActiveFocus();
  typeText("a\n b");
  EXPECT_EQ(first->property("draftDescription").toString(), "a\n b");

  // A note written meanwhile refreshes the same task: page, editor and draft stay.
  writer->addNote(alpha, id, "Looked at it", "human");
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return texts(page()).contains("Looked at it"); }));
  EXPECT_EQ(page(), first);
  EXPECT_TRUE(shows("descriptionEditor"));
  EXPECT_EQ(first->property("draftDescription").toString(), "a\n b");

  clickItem(item("descriptionCancel"));
  // A save would reach the database some time after the click, so both the signal and the row are
  // watched for 50 ms before Cancel counts as having written nothing.
  EXPECT_TRUE(quietFor(50, [&] { return saves.count() != 0 || storedTask(id)->description != ""; })) << "Cancel saved";
  EXPECT_EQ(saves.count(), 0);
  EXPECT_EQ(storedTask(id)->description, "");
  EXPECT_FALSE(shows("descriptionEditor"));
  EXPECT_EQ(first->property("draftDescription").toString(), "a\n b");

  clickItem(item("addDescription"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("descriptionEditor"); }));
  item("descriptionEditorText")->forceActiveFocus();
  // The cancelled draft still held this same text. Typing it again yields one copy and not two, so
  // reopening the editor must have started from the stored, empty description.
  typeText("a\n b");
  clickItem(item("descriptionSave"));
  ASSERT_EQ(saves.count(), 1);
  EXPECT_EQ(saves[0][0].toString(), "a\n b");
  EXPECT_FALSE(shows("descriptionEditor"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return storedTask(id)->description == "a\n b"; }));
}

TEST_F(TaskDetailScreenTest, ADescriptionOfSpacesShowsAsTextAndThePanelShowsHistory) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  // Three spaces are not an empty description: the page shows them as text and does not offer the
  // prompt to add one.
  TaskInput input("Tidy up", "   ");
  const std::string id = writer->addTasks(alpha, {input}, "human").front().id;
  AppModel& model = startOnBoard();
  model.openTask(QString::fromStdString(id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page() != nullptr && page()->isVisible(); }));
  // The description's pieces are laid out over the frames after the page.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows("descriptionText"); }));
  EXPECT_FALSE(shows("addDescription"));
  EXPECT_FALSE(shows("criteriaSection"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("propertiesList"); }));
  const QStringList panel = texts(item("propertiesPanelSlot"));
  for (const char* label : {"Status", "Priority", "Type", "Created by"}) EXPECT_TRUE(panel.contains(label)) << label;
  EXPECT_FALSE(panel.contains("Commit"));
  EXPECT_TRUE(shows("historyDivider"));
  EXPECT_TRUE(shows("historySection"));
  shootBoth("task-properties");

  // A linked commit shows its first seven characters, the whole hash on
  // hover; a task without history draws no divider.
  const std::string hash = "0123456789abcdef0123456789abcdef01234567";
  TaskUpdate link;
  link.commit = CommitInput(hash, "Tidy");
  writer->updateTask(id, link, "human");
  // The history is deleted after the commit is linked, so that rows which the update itself may
  // have added go too.
  database->write([&](SQLite::Database& db) {
    SQLite::Statement forget(db, "DELETE FROM activity WHERE entity_id = ?");
    forget.bind(1, id);
    forget.exec();
  });
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return texts(item("propertiesPanelSlot")).contains("0123456"); }));
  QQuickItem* commit = nullptr;
  // A std::function is used because the lambda has to call itself to walk the whole tree. If
  // several items carry the text, the last one found is kept.
  std::function<void(QQuickItem*)> look = [&](QQuickItem* root) {
    for (QQuickItem* child : root->childItems()) {
      if (child->property("text").toString() == "0123456") commit = child;
      look(child);
    }
  };
  look(item("propertiesPanelSlot"));
  ASSERT_NE(commit, nullptr);
  EXPECT_EQ(commit->property("tooltip").toString().toStdString(), hash);
  EXPECT_TRUE(texts(item("propertiesPanelSlot")).contains("Commit"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shows("historyDivider"); }));
  EXPECT_FALSE(shows("historySection"));
}

// "Show all" of two megabytes: every piece comes, but only those near the
// part of the page in view keep a layout; scrolling lays out the ones it
// reaches, and closing the page leaves no piece behind.
TEST_F(TaskDetailScreenTest, ShowAllOfALongDescriptionLaysOutOnlyThePiecesNearTheView) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  std::string body;
  // Lines are added until the text reaches 2,097,152 bytes. Their numbers make each line
  // different, so the last one can be recognised on screen.
  for (int i = 0; body.size() < 2 * 1024 * 1024; ++i) body += "Line " + std::to_string(i) + " of the agent's long description.\n";
  // The search starts at size - 2 to step over the closing newline. For "ab\ncd\n", size 6, it
  // finds the newline at 2, so the last line starts at 3 and is 6 - 1 - 3 = 2 characters long:
  // "cd".
  const std::size_t lastFrom = body.rfind('\n', body.size() - 2) + 1;
  const std::string lastLine = body.substr(lastFrom, body.size() - 1 - lastFrom);
  ASSERT_EQ(lastLine.back(), '.');
  const std::string id = writer->addTasks(alpha, {TaskInput("Long read", body)}, "human").front().id;
  AppModel& model = startOnBoard();
  model.openTask(QString::fromStdString(id));
  QQuickItem* text = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (text = visual("descriptionText")) && text->property("held").toBool(); }));
  QObject* pieces = nullptr;
  // The model has no name to look up, so it is found among the text item's children by its class
  // name.
  for (QObject* child : text->findChildren<QObject*>()) {
    if (child->inherits("tarnwick::TextPiecesModel")) pieces = child;
  }
  ASSERT_NE(pieces, nullptr);
  QMetaObject::invokeMethod(pieces, "showAll");
  // The pieces arrive over time, and two megabytes can take long on a slow machine, hence the
  // limit of two minutes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pieces->property("complete").toBool(); }, 120000));
  ASSERT_TRUE(waitForStillScene(window()));
  // The pieces, and those that hold their text (the others keep only their
  // height).
  const auto allPieces = [&] {
    QList<QQuickItem*> out;
    for (QQuickItem* child : text->childItems()) {
      if (child->objectName() == QStringLiteral("textPiece")) out << child;
    }
    return out;
  };
  const auto laidOut = [&] {
    qsizetype count = 0;
    for (QQuickItem* piece : allPieces()) count += piece->property("text").toString().isEmpty() ? 0 : 1;
    return count;
  };
  const int count = qobject_cast<QAbstractItemModel*>(pieces)->rowCount();
  EXPECT_GT(count, 400);
  // Every row of the model has its item, even where the text is not laid out; the saving lies in
  // the layouts and not in the number of items.
  EXPECT_EQ(allPieces().size(), count);
  EXPECT_GT(laidOut(), 0);
  EXPECT_LT(laidOut(), 60) << "of " << count;
  const auto showsLastLine = [&] {
    for (QQuickItem* piece : allPieces()) {
      if (piece->property("text").toString().contains(QString::fromStdString(lastLine))) return true;
    }
    return false;
  };
  EXPECT_FALSE(showsLastLine());

  // To the end of the page: the last piece is laid out, the first ones not.
  QObject* flickable = visual("detailScroll")->property("contentItem").value<QObject*>();
  ASSERT_NE(flickable, nullptr);
  // The largest scroll offset is the content's height less the visible height: 5000 of content in
  // a view of 800 ends at 4200.
  const qreal end = flickable->property("contentHeight").toReal() - flickable->property("height").toReal();
  flickable->setProperty("contentY", end);
  ASSERT_TRUE(QTest::qWaitFor(showsLastLine));
  // The same limit as at the top: pieces scrolled out of reach have to give up their text, or the
  // count would grow with the distance scrolled.
  EXPECT_LT(laidOut(), 60);
  ASSERT_TRUE(waitForStillScene(window()));
  // Pieces out of view count only by the height they keep. Were that to change as they gain or
  // lose their text, the offset would drift from the end.
  EXPECT_NEAR(flickable->property("contentY").toReal(), end, 1.0) << "the page keeps its place";
  shootBoth("task-show-all-end");

  // A QPointer turns null when its object is destroyed, so it can be asked after closing, when the
  // plain pointer must no longer be used.
  QPointer<QObject> gone(pieces);
  model.navigation().closeTaskDetail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));
  EXPECT_EQ(visual("textPiece"), nullptr);
}

}  // namespace
}  // namespace tarnwick::test
