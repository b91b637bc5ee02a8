#pragma once
// The board screens' decisions for QML: lane sizes, where a drop lands, what
// a key does, the peek's, toolbar's and filter menu's texts; and the few
// sidebar and toolbar actions handed on to the model's own. QML lays these
// out and decides nothing.
#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "model/bridge/CardValue.h"

Q_MOC_INCLUDE("model/AppModel.h")
Q_MOC_INCLUDE("model/bridge/KeyedListModel.h")

class QQmlEngine;
class QJSEngine;

namespace tarnwick {

class AppModel;
class KeyedListModel;

class BoardRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static BoardRules* create(QQmlEngine*, QJSEngine*);

  // {columnWidth, fill, laneWidth, laneHeight} for a board `width` × `height`
  // with `columns` lanes; `guideHeight` counts only when `guideShown`.
  Q_INVOKABLE QVariantMap lanes(qreal width, qreal height, int columns, bool guideShown, qreal guideHeight) const;

  // The sort order of a drop of `draggedId` onto the card at `index` of the
  // lane model `cards`, or undefined when refused (self-drop, an id not on
  // `model`'s loaded board).
  Q_INVOKABLE QVariant dropOntoCard(AppModel* model, KeyedListModel* cards, int index, const QString& draggedId) const;
  // The same for a drop onto the lane outside its cards.
  Q_INVOKABLE QVariant dropOntoLane(AppModel* model, KeyedListModel* cards, const QString& draggedId) const;

  // What the Qt key `key` pressed with `modifiers` (Qt::KeyboardModifiers)
  // does on the focused board: {handled, peekId, call} with call "", "up",
  // "down", "left", "right", "activate" or "menu" (the selected card's
  // context menu, by the Menu key or Shift+F10).
  Q_INVOKABLE QVariantMap key(int key, int modifiers, const QString& selectedId, const QString& peekId) const;

  // The peek of the card `id` on `model`'s loaded board; not valid when the
  // card is not loaded.
  Q_INVOKABLE tarnwick::CardPeekValue peek(AppModel* model, const QString& id) const;

  // The first-run guide's texts for `model`'s connected agents: connected
  // (bool), connectedLine, copyLine, leadLine, watchLine and the three
  // steps' accessible names step1Name, step2Name, step3Name.
  Q_INVOKABLE QVariantMap guide(AppModel* model) const;

  // The activity inspector's content beside its rows (the spine reads the
  // model's keyed activityRows itself): closed (the closed-this-week bar's
  // map), emptyText ("Nothing new since you last looked." when only new rows
  // are asked for and there are none, else "") and toggleTitle.
  Q_INVOKABLE QVariantMap inspector(AppModel* model) const;

  // A project row's accessible name: "Norvel, 3 open".
  Q_INVOKABLE QString projectRowName(const QString& name, int openCount) const;
  // The key hints the sidebar shows: search, newProject ("New project…  " and
  // the key, two spaces), newProjectKey, copyPath.
  Q_INVOKABLE QVariantMap sidebarHints() const;

  // The window toolbar's texts for a project name, a branch and the
  // inspector's state: branchName, backTitle, backName, backHelp,
  // inspectorHelp, and newTaskKey (the binding the "New task" hint renders).
  Q_INVOKABLE QVariantMap toolbar(const QString& projectName, const QString& branch, bool inspectorShown) const;

  // The filter menu for `model`'s filter and the offered tags and milestones:
  // pickers and lists (each {title, field, marksCurrent, choices: [{label,
  // value, checked}]}), active, and accessibleName.
  Q_INVOKABLE QVariantMap filterMenu(AppModel* model, const QStringList& tags, const QStringList& milestones) const;

 private:
  explicit BoardRules(QObject* parent = nullptr);
};

}  // namespace tarnwick
