#pragma once
// Quick capture: the floating quick-add panel opened by the global hot keys
// and by the tray's "Quick add…". This default does nothing; the panel is a
// later part of the shell and takes this place.
#include <QImage>

#include "model/AppModel.h"

namespace tarnwick {

class QuickCapture {
 public:
  virtual ~QuickCapture();
  // Opens the panel for `kind`, with `attachment` when it is not null.
  virtual void showQuickAdd(AppModel::CreateKind kind, const QImage& attachment);
};

}  // namespace tarnwick
