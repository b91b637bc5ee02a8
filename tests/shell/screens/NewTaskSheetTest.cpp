// The new task and bug sheet inside the board window, over a real database.
#include <QSignalSpy>

#include "data/Queries.h"
#include "shell/screens/TaskScreensFixture.h"
#include "data/Enums.h"
#include "model/Navigation.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Fills in the sheet and follows the values through to the stored task. Input goes in by item
// name, through properties and signals instead of single keystrokes; the create button then makes
// the form hand its values on, and the result is read back from the database with Queries. A case
// opens the database and adds its project before it starts the board. The sheet closing and the
// task being stored are waited for separately, as neither proves the other.
class NewTaskSheetTest : public TaskScreensTest {
 protected:
  QQuickItem* sheet() { return item("newTaskSheetSlot"); }

  void typeInto(const QString& field, const QString& text) {
    // The editor inside a field carries the field's name plus "Text": "titleField" is edited in
    // "titleFieldText".
    QQuickItem* editor = item(field + "Text");
    ASSERT_NE(editor, nullptr) << field.toStdString();
    editor->forceActiveFocus();
    // Replaces the whole text at once, so whatever an earlier step left in the field does not
    // matter.
    editor->setProperty("text", text);
  }

  // Chooses the option labelled `label` in the named picker.
  void choose(const QString& picker, const QString& label) {
    QQuickItem* combo = item(picker);
    ASSERT_NE(combo, nullptr) << picker.toStdString();
    const int index = combo->property("count").toInt();
    // Goes by the label a person would read, so reordering the options does not break the cases.
    for (int i = 0; i < index; ++i) {
      QString text;
      QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
      if (text == label) {
        // Setting the index from code does not raise "activated", which a combo box keeps for a
        // choice made by the user. It is raised by hand so that handlers listening for it run too.
        combo->setProperty("currentIndex", i);
        QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, i));
        return;
      }
    }
    FAIL() << "no option " << label.toStdString();
  }

  QString shownOption(const QString& picker) { return item(picker)->property("displayText").toString(); }

  std::vector<Task> tasks(const std::string& projectId) {
    // Reads afresh on each call, so it can be polled. The result includes tasks parked in the
    // backlog, which the first case relies on.
    return database->read([&](SQLite::Database& db) { return Queries::openTasks(db, projectId); });
  }
};

TEST_F(NewTaskSheetTest, ATaskSheetOpensFreshAndAddsTheTrimmedTask) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  AppModel& model = startOnBoard();
  window()->requestActivate();
  // Shortcuts reach only an active window, so the key press has to wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier);
  // Checked without waiting: the shortcut sets the model's state within the key press, while the
  // popup takes time to open.
  EXPECT_EQ(model.navigation().createSheet(), AppModel::CreateKind::task);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("newTaskSheet")->property("opened").toBool(); }));
  ASSERT_NE(sheet(), nullptr);
  const QStringList shown = texts(sheet());
  for (const char* text : {"New task", "Title", "Description", "Acceptance criteria", "Priority", "Type", "Add to",
                           "Agents can pick this up.", "Add task", "Cancel"})
    EXPECT_TRUE(shown.contains(text)) << text;
  EXPECT_EQ(shownOption("priorityPicker"), "P2");
  EXPECT_EQ(shownOption("typePicker"), "Feature");
  EXPECT_EQ(shownOption("destinationPicker"), "Todo");
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("titleFieldText")->hasActiveFocus(); }));
  shootBoth("new-task-sheet");

  choose("destinationPicker", "Backlog");
  EXPECT_EQ(item("destinationHint")->property("text").toString(),
            QString::fromUtf8("Parked — agents don’t pick it up until you move it to Todo."));

  // A title of spaces writes nothing and the sheet keeps its text.
  typeInto("titleField", "   ");
  click("sheetCreate");
  // Nothing is meant to happen, so there is no state to wait for. Instead the case watches for 100
  // ms that neither the sheet closes nor a task appears.
  EXPECT_TRUE(quietFor(100, [&] { return !model.navigation().createSheet() || !tasks(alpha).empty(); }));
  EXPECT_TRUE(model.navigation().createSheet());
  EXPECT_EQ(item("titleFieldText")->property("text").toString(), "   ");
  EXPECT_TRUE(tasks(alpha).empty());

  typeInto("titleField", "  Ship it  ");
  // Split at line ends this gives "one", an empty line, "  two  " and another empty line. The
  // empty ones are dropped and the rest trimmed, which leaves "one" and "two".
  typeInto("criteriaField", "one\n\n  two  \n");
  click("sheetCreate");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.navigation().createSheet(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tasks(alpha).size() == 1; }));
  const Task made = tasks(alpha).front();
  EXPECT_EQ(made.title, "Ship it");
  // Backlog was chosen before the refused attempt with the blank title, so this also shows that
  // the attempt did not reset the picker.
  EXPECT_EQ(made.status, TaskStatus::backlog);
  std::vector<std::string> criteria;
  for (const TaskCriterion& c : database->read([&](SQLite::Database& db) { return Queries::criteria(db, made.id); }))
    criteria.push_back(c.text);
  EXPECT_EQ(criteria, (std::vector<std::string>{"one", "two"}));
  // The popup has to be fully gone, so that the next opening is a new presentation and not the old
  // one still closing.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !find("newTaskSheet")->property("visible").toBool(); }));

  // The next presentation starts from the initial values again.
  model.newTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("newTaskSheet")->property("opened").toBool(); }));
  EXPECT_EQ(item("titleFieldText")->property("text").toString(), "");
  EXPECT_EQ(shownOption("destinationPicker"), "Todo");
  click("sheetCancel");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !model.navigation().createSheet(); }));
}

TEST_F(NewTaskSheetTest, TheBugSheetHandsOnSeverityPriorityAndDetails) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  AppModel& model = startOnBoard();
  model.newBug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("newTaskSheet")->property("opened").toBool(); }));
  const QStringList shown = texts(sheet());
  for (const char* text : {"New bug", "Summary", "What happened", "Priority", "Severity", "Report bug"})
    EXPECT_TRUE(shown.contains(text)) << text;
  // The sheet is shared with tasks, so the picker that belongs to tasks must be hidden for a bug.
  EXPECT_FALSE(shows("typePicker"));
  EXPECT_EQ(shownOption("priorityPicker"), "P2");
  EXPECT_EQ(shownOption("severityPicker"), "Medium");
  shootBoth("new-bug-sheet");

  QQuickItem* form = item("newTaskSheetContent");
  ASSERT_NE(form, nullptr);
  // The spy must exist before the click to catch the signal. The signature is given as text
  // because the signal is looked up by name at run time on the form's item.
  QSignalSpy bugs(form, SIGNAL(createBug(QString, QString, QString, int)));
  typeInto("titleField", "Crash");
  typeInto("detailsField", "x");
  choose("severityPicker", "High");
  choose("priorityPicker", "P1");
  click("sheetCreate");
  // The signal is raised within the click, so no wait is needed. The fatal check keeps the lines
  // below from indexing into an empty list.
  ASSERT_EQ(bugs.count(), 1);
  EXPECT_EQ(bugs[0][0].toString(), "Crash");
  // The signal carries lower-case "high" for the label "High", and the number 1 for "P1".
  EXPECT_EQ(bugs[0][1].toString(), "high");
  EXPECT_EQ(bugs[0][2].toString(), "x");
  EXPECT_EQ(bugs[0][3].toInt(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tasks(alpha).size() == 1; }));
  const Task bug = tasks(alpha).front();
  EXPECT_EQ(bug.kind, TaskKind::bug);
  EXPECT_EQ(bug.title, "Crash");
  EXPECT_EQ(bug.severity, BugSeverity::high);
  EXPECT_EQ(bug.priority, 1);
  // The text entered as details is stored as what actually happened, matching the "What happened"
  // label.
  EXPECT_EQ(bug.actual, "x");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !model.navigation().createSheet(); }));
}

}  // namespace
}  // namespace tarnwick::test
