/*
 * Works out the effect of one key press from its three arguments alone: no state is kept and no
 * model call is made here, the returned Step only describes both.
 */
#include "model/screens/BoardKeys.h"

namespace tarnwick::BoardKeys {

Step step(Key key, const std::string& selectedId, const std::string& peekId) {
  switch (key) {
    case Key::up: return {true, "", Call::selectUp};
    case Key::down: return {true, "", Call::selectDown};
    case Key::left: return {true, "", Call::selectLeft};
    case Key::right: return {true, "", Call::selectRight};
    case Key::enter: return {true, "", Call::activateSelected};
    case Key::space:
      // Without a selection the key is still consumed and the open peek stays.
      if (selectedId.empty()) return {true, peekId, Call::none};
      // With "a" selected, an open peek "a" closes; a peek "b" or none becomes "a".
      return {true, peekId == selectedId ? std::string() : selectedId, Call::none};
    case Key::menu:
      // The selected card's context menu takes the keys; a peek would sit
      // under it.
      if (selectedId.empty()) return {true, peekId, Call::none};
      return {true, "", Call::openMenu};
    case Key::other: break;
  }
  return {false, peekId, Call::none};
}

}  // namespace tarnwick::BoardKeys
