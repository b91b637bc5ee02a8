#pragma once
// The computed texts and sizes the shared components ask for while they lay
// out (what depends on their own width or on plain numbers they are given);
// everything else arrives precomputed in their input maps.
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

namespace tarnwick {

class Views : public QObject, public SharedSingleton<Views> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:

  // "open bug" for exactly one, else "open bugs".
  Q_INVOKABLE QString openBugsLabel(int openBugCount) const;
  // "3 open".
  Q_INVOKABLE QString statText(int value, const QString& label) const;
  // The widths of the closed-this-week bar's segments (counts in order) in a
  // bar `width` wide with 2-pt gaps.
  Q_INVOKABLE QVariantList closedSegmentWidths(const QVariantList& counts, qreal width) const;
  // The task context menu's "Move to" targets: [{status, title}] in column
  // order.
  Q_INVOKABLE QVariantList moveTargets() const;

 private:
  friend class SharedSingleton<Views>;
  explicit Views(QObject* parent) : QObject(parent) {}
};

}  // namespace tarnwick
