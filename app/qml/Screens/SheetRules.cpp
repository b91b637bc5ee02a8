/*
 * Adapts plain C++ rules to QML: arguments become standard strings, a function of the model
 * library does the work, and the result returns as a Qt string, value type or map. The object
 * keeps no state of its own, so calls need no order. The project settings functions take the model
 * as an argument each time and accept null.
 */
#include "SheetRules.h"

#include "model/AppModel.h"
#include "model/components/ComponentVariants.h"
#include "model/screens/ProjectSettingsActions.h"
#include "model/screens/SheetTexts.h"

namespace tarnwick {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

// Matching is exact and case-sensitive: "done" gives the done step, while "Done" falls through to
// idle.
ConnectStep stepOf(const QString& state) {
  if (state == QLatin1String("busy")) return ConnectStep::busy;
  if (state == QLatin1String("done")) return ConnectStep::done;
  if (state == QLatin1String("repair")) return ConnectStep::repair;
  if (state == QLatin1String("failed")) return ConnectStep::failed;
  return ConnectStep::idle;
}

}  // namespace

SheetRules::SheetRules(QObject* parent) : QObject(parent) {}

// The QML engine calls this factory, since the constructor is private, and takes ownership of the
// object, which is why it gets no parent.
SheetRules* SheetRules::create(QQmlEngine*, QJSEngine*) { return new SheetRules(); }

ConnectRowValue SheetRules::connectRow(const QString& id, const ActorValue& actor, const QString& name,
                                       const QString& note, const QString& state) const {
  // The fields are filled by position, so their order must follow ActorRef's declaration.
  const ActorRef ref{s(actor.id), s(actor.displayName), s(actor.initials), s(actor.hueHex)};
  return ComponentVariants::connectRow(s(id), ref, s(name), s(note), stepOf(state));
}

ShadowValue SheetRules::paletteShadow() const {
  // Built once at compile time; only the resolving below runs on each call.
  static constexpr ShadowToken palette{dynamicColor(0x000000, 0x000000, std::nullopt, std::nullopt, 0.18, 0.18), 24, 0,
                                       12};
  return Shadow::resolved(palette);
}

QString SheetRules::kindLabel(const QString& kind) const { return qs(SheetTexts::kindLabel(s(kind))); }

QString SheetRules::deletedLine(const QString& deletedText) const {
  return qs(SheetTexts::deletedLine(s(deletedText)));
}

QString SheetRules::purgeTitle(const QString& key) const { return qs(SheetTexts::purgeTitle(s(key))); }

QString SheetRules::purgeButton(const QString& key) const { return qs(SheetTexts::purgeButton(s(key))); }

QString SheetRules::prefixHelp(const QString& typedPrefix) const {
  return qs(SheetTexts::prefixHelp(s(typedPrefix)));
}

QString SheetRules::deleteProjectTitle(const QString& name) const {
  return qs(SheetTexts::deleteProjectTitle(s(name)));
}

QVariantMap SheetRules::projectSettingsSource(AppModel* model) const {
  if (!model) return {};
  const std::optional<ProjectSettingsActions::Source> source = ProjectSettingsActions::source(*model);
  // A missing model and a missing source both give an empty map, so QML finds no "matches" key at
  // all rather than a false one.
  if (!source) return {};
  // A project without a repo path gets an empty string, so QML can bind the field as text, but
  // cannot tell a missing path from an empty one.
  return {{QStringLiteral("matches"), source->matches},
          {QStringLiteral("projectId"), qs(source->projectId)},
          {QStringLiteral("name"), qs(source->name)},
          {QStringLiteral("prefix"), qs(source->prefix)},
          {QStringLiteral("repoPath"), qs(source->repoPath.value_or(""))}};
}

bool SheetRules::mayRenameProject(AppModel* model, const QString& projectId) const {
  // The model is tested first because the call dereferences it; without a model, renaming is
  // refused.
  return model && ProjectSettingsActions::mayRename(*model, s(projectId));
}

}  // namespace tarnwick
