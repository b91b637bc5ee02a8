/*
 * Bridges QML to the label, width and column functions of the model layer, converting strings and
 * lists between Qt and standard types on the way and keeping no state.
 */
#include "Views.h"

#include <QVariantMap>

#include "data/Enums.h"
#include "model/components/BoardPieceTexts.h"

namespace tarnwick {

QString Views::openBugsLabel(int openBugCount) const {
  return QString::fromStdString(BoardPieceTexts::openBugsLabel(openBugCount));
}

QString Views::statText(int value, const QString& label) const {
  return QString::fromStdString(BoardPieceTexts::statText(value, label.toStdString()));
}

QVariantList Views::closedSegmentWidths(const QVariantList& counts, qreal width) const {
  std::vector<int> plain;
  plain.reserve(static_cast<size_t>(counts.size()));
  // toInt() gives 0 for an entry that is no number, so the list handed on keeps its length and
  // order.
  for (const QVariant& count : counts) plain.push_back(count.toInt());
  QVariantList out;
  for (double w : BoardPieceTexts::closedSegmentWidths(plain, width)) out.append(w);
  return out;
}

QVariantList Views::moveTargets() const {
  QVariantList out;
  for (TaskStatus status : boardColumns()) {
    out.append(QVariantMap{{QStringLiteral("status"), QString::fromUtf8(toText(status))},
                           {QStringLiteral("title"), QString::fromUtf8(displayName(status))}});
  }
  return out;
}

}  // namespace tarnwick
