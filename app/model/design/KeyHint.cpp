/*
 * Lets Qt spell the binding for display, so the text can differ between platforms.
 */
#include "model/design/KeyHint.h"

namespace tarnwick::KeyHint {

QString text(const QKeySequence& binding) { return binding.toString(QKeySequence::NativeText); }

}  // namespace tarnwick::KeyHint
