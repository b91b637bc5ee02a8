/*
 * Both calls record the path first, so requests answered with false are listed too.
 */
#include "support/app/FakeFileManagerReveal.h"

namespace tarnwick::test {

bool FakeFileManagerReveal::reveal(const std::filesystem::path& item) {
  revealed.push_back(item);
  return answers;
}

bool FakeFileManagerReveal::showFolder(const std::filesystem::path& folder) {
  shownFolders.push_back(folder);
  return answers;
}

}  // namespace tarnwick::test
