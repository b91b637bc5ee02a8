#pragma once
// The model's properties notify only on a real change: every setter stores
// through these, so an unchanged value fires nothing and bindings reading the
// property are not woken for nothing.
#include <utility>

namespace tarnwick {

// Moves `value` into `field` when the two differ; returns whether it did.
template <class T, class U>
bool storeIfChanged(T& field, U&& value) {
  if (field == value) return false;
  field = std::forward<U>(value);
  return true;
}

// Stores `value` and emits `owner`'s `changed` signal when the value differs.
template <class T, class U, class Owner, class Base>
void setAndNotify(T& field, U&& value, Owner* owner, void (Base::*changed)()) {
  if (storeIfChanged(field, std::forward<U>(value))) emit(owner->*changed)();
}

}  // namespace tarnwick
