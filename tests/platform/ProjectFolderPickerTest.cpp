#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/DialogFileChooser.h"
#include "platform/ProjectFolderPicker.h"

namespace tarnwick {
namespace {

// Opens a chooser with `open`, which must return at once with the dialog
// showing and no answer yet (no event loop of its own under the caller),
// runs `drive` on the dialog, then waits for the one answer. A dialog still
// open 5 s later is cancelled, so a failing test ends instead of hanging.
template <typename Value, typename Open>
std::optional<Value> driveDialog(std::function<void(QFileDialog*)> drive, Open open) {
  int answers = 0;
  std::optional<Value> answered;
  open([&](std::optional<Value> value) {
    ++answers;
    answered = std::move(value);
  });
  EXPECT_EQ(answers, 0) << "answered before the dialog was shown";
  QFileDialog* dialog = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr;
  }));
  if (!dialog) return std::nullopt;
  QPointer<QFileDialog> watched(dialog);
  QTimer::singleShot(5000, dialog, [dialog] {
    ADD_FAILURE() << "the dialog stayed open";
    dialog->reject();
  });
  drive(dialog);
  EXPECT_TRUE(QTest::qWaitFor([&] { return answers > 0; }));
  EXPECT_EQ(answers, 1);
  // The dialog goes once it has answered.
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
  return answered;
}

std::optional<ProjectFolder> chooseWith(std::function<void(QFileDialog*)> drive, QWindow* over = nullptr) {
  return driveDialog<ProjectFolder>(std::move(drive), [over](ProjectFolderPicker::Answer answer) {
    ProjectFolderPicker::open(QString(), QString(), over, std::move(answer));
  });
}

std::optional<std::filesystem::path> chooseFolderWith(DialogFileChooser& chooser, const QString& title,
                                                      std::function<void(QFileDialog*)> drive) {
  return driveDialog<std::filesystem::path>(std::move(drive), [&](FileChooser::Answer answer) {
    chooser.chooseFolder(title, std::move(answer));
  });
}

QPushButton* acceptButton(QFileDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>();
  return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

TEST(ProjectFolderPicker, CancelGivesNothing) {
  const std::optional<ProjectFolder> chosen = chooseWith([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_FALSE(chosen);
}

TEST(ProjectFolderPicker, AcceptingAFolderGivesItsNameAndPath) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  ASSERT_TRUE(QDir(tmp.path()).mkdir("myrepo"));
  const QString repo = QDir(tmp.path()).filePath("myrepo");
  QString title;
  QString acceptText;
  bool dirsOnly = true;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  const std::optional<ProjectFolder> chosen = chooseWith([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
    mode = dialog->fileMode();
    if (QPushButton* button = acceptButton(dialog)) acceptText = button->text();
    // Inside the folder with nothing selected, accepting chooses the folder.
    dialog->setDirectory(repo);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, (ProjectFolder{"myrepo", repo.toStdString()}));
  EXPECT_EQ(title, "Choose the repo this project tracks.");
  EXPECT_EQ(acceptText, "Use this folder");
  EXPECT_FALSE(dirsOnly);  // files are listed
  EXPECT_EQ(mode, QFileDialog::Directory);  // but only a folder can be chosen
}

TEST(ProjectFolderPicker, OpensAtHomeCentredOnTheWindowItBelongsTo) {
  // HOME is the test program's own temp folder; the working folder is not it.
  ASSERT_NE(QDir::currentPath(), QDir::homePath());
  QWindow window;
  window.setGeometry(300, 250, 900, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QString start;
  QPoint middle;
  chooseWith(
      [&](QFileDialog* dialog) {
        start = QDir(dialog->directory()).absolutePath();
        middle = dialog->frameGeometry().center();
        dialog->reject();
      },
      &window);
  EXPECT_EQ(start, QDir(QDir::homePath()).absolutePath());
  // Centred on the window, not on the screen: the window lies below the
  // screen's middle. (Sideways the dialog is kept on the small offscreen
  // screen, so only the height tells.)
  const QPoint windowMiddle = window.geometry().center();
  ASSERT_NE(windowMiddle.y(), window.screen()->geometry().center().y());
  EXPECT_EQ(middle.y(), windowMiddle.y());
}

TEST(DialogFileChooser, OpensInTheFolderChosenLast) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  ASSERT_TRUE(QDir(tmp.path()).mkdir("first"));
  const QString first = QDir(tmp.path()).filePath("first");
  DialogFileChooser chooser;
  QString start;
  const auto chosen = chooseFolderWith(chooser, "Choose the repo this project tracks.", [&](QFileDialog* dialog) {
    start = QDir(dialog->directory()).absolutePath();
    dialog->setDirectory(first);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, std::filesystem::path(first.toStdString()));
  EXPECT_EQ(start, QDir(QDir::homePath()).absolutePath());
  EXPECT_FALSE(chooseFolderWith(chooser, QString(), [&](QFileDialog* dialog) {
    start = QDir(dialog->directory()).absolutePath();
    dialog->reject();
  }));
  EXPECT_EQ(start, QDir(first).absolutePath());
}

}  // namespace
}  // namespace tarnwick
