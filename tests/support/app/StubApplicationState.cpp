#include "support/app/StubApplicationState.h"

namespace tarnwick::test {

// HOME reads home_, not the moved-from parameter; this needs home_ declared before environment_.
StubApplicationState::StubApplicationState(std::filesystem::path home)
    : home_(std::move(home)), environment_{{"HOME", home_.string()}} {}

}  // namespace tarnwick::test
