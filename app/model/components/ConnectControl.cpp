/*
 * Maps each connection step to a control kind and title; three of the five steps share the button
 * and differ by title.
 */
#include "model/components/ConnectControl.h"

namespace tarnwick {

ConnectControl ConnectControl::forStep(ConnectStep step) {
  switch (step) {
    case ConnectStep::idle: return {Kind::button, "Connect"};
    case ConnectStep::busy: return {Kind::busy, "Connecting"};
    case ConnectStep::done: return {Kind::done, "Connected"};
    case ConnectStep::repair: return {Kind::button, "Repair"};
    case ConnectStep::failed: return {Kind::button, "Try again"};
  }
  // Reached only by a value outside the enumeration, which is treated like idle.
  return {Kind::button, "Connect"};
}

}  // namespace tarnwick
