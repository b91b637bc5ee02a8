#pragma once
// The board header as QML reads it (BoardValues.h): not valid without a
// board.
#include <optional>

#include "loading/LoadedBoard.h"
#include "model/bridge/BoardValues.h"

namespace tarnwick::BoardHeaderMap {

BoardHeaderValue from(const std::optional<LoadedBoard>& loaded);

}  // namespace tarnwick::BoardHeaderMap
