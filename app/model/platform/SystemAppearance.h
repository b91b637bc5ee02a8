#pragma once
// What the desktop says about looks and motion: the colour scheme, the
// contrast setting and reduce motion. The Linux form reads the desktop portal;
// tests use a fake they can flip. Read on the GUI thread; `changed()` is
// emitted there whenever any of the three values changes.
#include <QObject>

namespace tarnwick {

class SystemAppearance : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~SystemAppearance() override;

  // True when the desktop asks for a dark colour scheme (default false).
  virtual bool prefersDark() const = 0;
  // True when the desktop asks for high contrast (default false).
  virtual bool highContrast() const = 0;
  // True when the person asked for less motion (default false).
  virtual bool reduceMotion() const = 0;

 signals:
  void changed();
};

}  // namespace tarnwick
