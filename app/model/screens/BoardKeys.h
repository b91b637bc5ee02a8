#pragma once
// What a key pressed on the focused board does: the peek to show next and the
// model call to make. Every key of the table is consumed, even when it does
// nothing.
#include <optional>
#include <string>

namespace tarnwick::BoardKeys {

// `menu`: the Menu key, or Shift+F10 where there is none.
enum class Key { up, down, left, right, enter, space, menu, other };
enum class Call { none, selectUp, selectDown, selectLeft, selectRight, activateSelected, openMenu };

struct Step {
  bool handled = false;
  // The id of the card whose peek is open after the key ("" for none).
  std::string peekId;
  Call call = Call::none;

  bool operator==(const Step&) const = default;
};

// The step for `key` with the keyboard selection `selectedId` and the open
// peek `peekId` ("" for none in both).
Step step(Key key, const std::string& selectedId, const std::string& peekId);

}  // namespace tarnwick::BoardKeys
