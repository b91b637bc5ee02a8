#include "support/app/FakeFileManagerReveal.h"

namespace tarnwick::test {

bool FakeFileManagerReveal::reveal(const std::filesystem::path& item) {
  revealed.push_back(item);
  return answers;
}

}  // namespace tarnwick::test
