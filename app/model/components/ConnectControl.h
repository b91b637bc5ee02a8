#pragma once
// The control at the end of an agent's connect row, chosen from where its
// connection stands: a button that starts, retries or repairs it, a spinner
// while it runs, or the connected mark.
#include <string>

namespace tarnwick {

// Where connecting one agent stands, without the failure's message (the row
// never shows it; the note carries what the person should read).
enum class ConnectStep { failed, idle, busy, done, repair };

struct ConnectControl {
  enum class Kind { button, busy, done };

  Kind kind = Kind::button;
  std::string text;  // the button's title, "Connecting" or "Connected"

  bool operator==(const ConnectControl&) const = default;

  static ConnectControl forStep(ConnectStep step);
};

}  // namespace tarnwick
