#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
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

// Runs `drive` on the folder dialog once it is open (the picker blocks in the
// dialog's own event loop meanwhile). A dialog still open 5 s later is
// cancelled, so a failing test ends instead of hanging.
template <typename Choose>
auto driveDialog(std::function<void(QFileDialog*)> drive, Choose choose) {
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      poll.stop();
      drive(dialog);
      QTimer::singleShot(5000, dialog, [dialog] {
        ADD_FAILURE() << "the dialog stayed open";
        dialog->reject();
      });
    }
  });
  poll.start();
  return choose();
}

std::optional<ProjectFolder> chooseWith(std::function<void(QFileDialog*)> drive) {
  return driveDialog(std::move(drive), [] { return ProjectFolderPicker::choose(); });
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
  driveDialog(
      [&](QFileDialog* dialog) {
        start = QDir(dialog->directory()).absolutePath();
        middle = dialog->frameGeometry().center();
        dialog->reject();
      },
      [&] { return ProjectFolderPicker::choose(QString(), QString(), &window); });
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
  const auto chosen = driveDialog(
      [&](QFileDialog* dialog) {
        start = QDir(dialog->directory()).absolutePath();
        dialog->setDirectory(first);
        QMetaObject::invokeMethod(dialog, "accept");
      },
      [&] { return chooser.chooseFolder("Choose the repo this project tracks."); });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, std::filesystem::path(first.toStdString()));
  EXPECT_EQ(start, QDir(QDir::homePath()).absolutePath());
  driveDialog(
      [&](QFileDialog* dialog) {
        start = QDir(dialog->directory()).absolutePath();
        dialog->reject();
      },
      [&] { return chooser.chooseFolder(QString()); });
  EXPECT_EQ(start, QDir(first).absolutePath());
}

}  // namespace
}  // namespace tarnwick
