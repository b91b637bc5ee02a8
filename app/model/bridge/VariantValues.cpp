/*
 * Turns plain C++ values into the QVariant forms that QML reads. Strings pass through text(),
 * actors become four-key maps, and a usage total becomes one map that holds both raw numbers and
 * finished texts from UsageFormat. An absent optional gives a null QVariant instead of an empty
 * map, so QML can tell "none" from "present but blank". The functions share no state and can be
 * called in any order.
 */
#include "model/bridge/VariantValues.h"

#include <QStringList>

#include "core/usage/UsageFormat.h"

namespace tarnwick::VariantValues {

QVariant optionalText(const std::optional<std::string>& value) {
  return value ? QVariant(QString::fromStdString(*value)) : QVariant();
}

QVariantMap actor(const ActorRef& actor) {
  return QVariantMap{{QStringLiteral("id"), text(actor.id)},
                     {QStringLiteral("displayName"), text(actor.displayName)},
                     {QStringLiteral("initials"), text(actor.initials)},
                     {QStringLiteral("hueHex"), text(actor.hueHex)}};
}

QVariant optionalActor(const std::optional<ActorRef>& value) {
  // The parameter is not called actor, as that name would hide the function called here.
  return value ? QVariant(actor(*value)) : QVariant();
}

QVariant usage(const std::optional<UsageTotals>& totals) {
  if (!totals) return {};
  QStringList models;
  for (const std::string& model : totals->models) models.push_back(text(model));
  const std::optional<double> cost = totals->cost();
  // fromValue<qint64> fixes the stored type at 64 bits for each count, whatever integer type the
  // field itself has. The keys are what QML looks up by name, so renaming one breaks its readers
  // without a compile error.
  return QVariantMap{
      {QStringLiteral("input"), QVariant::fromValue<qint64>(totals->input)},
      {QStringLiteral("output"), QVariant::fromValue<qint64>(totals->output)},
      {QStringLiteral("cacheWrite"), QVariant::fromValue<qint64>(totals->cacheWrite)},
      {QStringLiteral("cacheRead"), QVariant::fromValue<qint64>(totals->cacheRead)},
      {QStringLiteral("totalTokens"), QVariant::fromValue<qint64>(totals->totalTokens())},
      {QStringLiteral("usd"), totals->usd},
      {QStringLiteral("cost"), cost ? text(UsageFormat::cost(*cost)) : QString()},
      {QStringLiteral("tokensText"), text(UsageFormat::tokens(totals->totalTokens()))},
      {QStringLiteral("summary"), text(UsageFormat::summary(*totals))},
      {QStringLiteral("models"), models},
      {QStringLiteral("sessions"), QVariant::fromValue<qint64>(totals->sessions)},
      {QStringLiteral("inProgressTokens"), QVariant::fromValue<qint64>(totals->inProgressTokens)},
      {QStringLiteral("followUpTokens"), QVariant::fromValue<qint64>(totals->followUpTokens)},
      {QStringLiteral("hasFollowUp"), totals->hasFollowUp()},
      {QStringLiteral("unpricedTokens"), QVariant::fromValue<qint64>(totals->unpricedTokens)},
  };
}

}  // namespace tarnwick::VariantValues
