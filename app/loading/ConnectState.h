#pragma once
// Where connecting one agent stands. An agent with no recorded state is idle.
#include <string>

namespace tarnwick {

struct ConnectState {
  enum class Kind { failed, idle, busy, done, repair };

  Kind kind = Kind::idle;
  std::string message;  // only for failed

  static ConnectState failed(std::string message) { return {Kind::failed, std::move(message)}; }
  static ConnectState idle() { return {Kind::idle, {}}; }
  static ConnectState busy() { return {Kind::busy, {}}; }
  static ConnectState done() { return {Kind::done, {}}; }
  static ConnectState repair() { return {Kind::repair, {}}; }

  bool operator==(const ConnectState&) const = default;
};

}  // namespace tarnwick
