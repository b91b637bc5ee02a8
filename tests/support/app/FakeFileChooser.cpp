/*
 * Answers from preset paths, ignoring the name filters. What was asked is recorded before the
 * answer runs, so a continuation that opens another dialog keeps the titles in order.
 */
#include "support/app/FakeFileChooser.h"

namespace tarnwick::test {

void FakeFileChooser::chooseFolder(const QString& title, Answer answer) {
  titles.push_back(title);
  answer(folder);
}

void FakeFileChooser::chooseOpenFile(const QString& title, const QStringList&, Answer answer) {
  titles.push_back(title);
  answer(openFile);
}

void FakeFileChooser::chooseSaveFile(const QString& title, const QString& suggestedName, const QStringList&,
                                     Answer answer) {
  titles.push_back(title);
  lastSuggestedName = suggestedName;
  answer(saveFile);
}

}  // namespace tarnwick::test
