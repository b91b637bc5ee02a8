// What QML sees of the model's state: the property accessors that convert C++
// values.
#include "model/AppModel.h"

#include "model/bridge/VariantValues.h"

namespace tarnwick {

using VariantValues::text;

QVariantMap AppModel::filterMap() const {
  return QVariantMap{
      {QStringLiteral("kind"), text(std::string(BoardFilter::rawValue(filter_.kind)))},
      {QStringLiteral("priorityMax"), filter_.priorityMax.value_or(-1)},
      {QStringLiteral("creator"), text(std::string(BoardFilter::rawValue(filter_.creator)))},
      {QStringLiteral("blockedOnly"), filter_.blockedOnly},
      {QStringLiteral("tag"), text(filter_.tag)},
      {QStringLiteral("milestone"), text(filter_.milestone)},
  };
}

void AppModel::setFilterField(const QString& field, const QVariant& value) {
  BoardFilter next = filter_;
  auto optionalText = [&]() -> std::optional<std::string> {
    const QString t = value.toString();
    return t.isEmpty() ? std::nullopt : std::optional<std::string>(t.toStdString());
  };
  if (field == QLatin1String("kind")) {
    auto kind = BoardFilter::kindFromRaw(value.toString().toStdString());
    if (!kind) return;
    next.kind = *kind;
  } else if (field == QLatin1String("creator")) {
    auto creator = BoardFilter::creatorFromRaw(value.toString().toStdString());
    if (!creator) return;
    next.creator = *creator;
  } else if (field == QLatin1String("priorityMax")) {
    const int max = value.toInt();
    next.priorityMax = max < 0 ? std::nullopt : std::optional<int>(max);
  } else if (field == QLatin1String("blockedOnly")) {
    next.blockedOnly = value.toBool();
  } else if (field == QLatin1String("tag")) {
    next.tag = optionalText();
  } else if (field == QLatin1String("milestone")) {
    next.milestone = optionalText();
  } else {
    return;
  }
  setFilter(next);
}

QString AppModel::connectTestMessageText() const { return text(agentSetup_->testMessage()); }

QString AppModel::connectHighlightIDText() const { return text(agentSetup_->highlightID()); }

QString AppModel::currentBranchText() const { return text(git_->currentBranch()); }

QString AppModel::lastQuickAddProjectIDText() const { return text(creation_->lastQuickAddProjectID()); }

QString AppModel::noticeText() const { return text(notices_->notice()); }

}  // namespace tarnwick
