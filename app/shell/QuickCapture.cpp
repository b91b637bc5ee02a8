/*
 * Gives the overridable quick-add call an empty body.
 */
#include "shell/QuickCapture.h"

namespace tarnwick {

QuickCapture::~QuickCapture() = default;

void QuickCapture::showQuickAdd(AppModel::CreateKind, const QImage&) {}

}  // namespace tarnwick
