#pragma once
// Conversions of small shared values to what QML reads, used by every row
// converter and map conversion so an actor or a usage total looks the same
// everywhere.
#include <optional>
#include <string>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/usage/UsageTotals.h"
#include "loading/ActorRef.h"

namespace tarnwick::VariantValues {

inline QString text(const std::string& value) { return QString::fromStdString(value); }
// Empty text for none.
inline QString text(const std::optional<std::string>& value) {
  return value ? QString::fromStdString(*value) : QString();
}
// A null QVariant for none, else the text.
QVariant optionalText(const std::optional<std::string>& value);

// {id, displayName, initials, hueHex}.
QVariantMap actor(const ActorRef& actor);
// A null QVariant for none, else actor().
QVariant optionalActor(const std::optional<ActorRef>& actor);

// {input, output, cacheWrite, cacheRead, totalTokens, usd, cost (text, empty
// without a price), tokensText, summary, models, sessions, inProgressTokens,
// followUpTokens, hasFollowUp, unpricedTokens}; null for none.
QVariant usage(const std::optional<UsageTotals>& totals);

}  // namespace tarnwick::VariantValues
