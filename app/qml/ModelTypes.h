#pragma once
// The application model's types as QML knows them. The model library stays
// free of QML, so its classes are named here: QML properties can then be
// typed `AppModel`, `KeyedListModel`, `Preferences` and `UndoStack`, and
// qmllint checks every property, method and role read through them. QML
// never creates these; the shell hands it the ones it owns.
#include <QObject>
#include <QUndoStack>
#include <QtQml/qqmlregistration.h>

#include "model/AppModel.h"
#include "model/bridge/KeyedListModel.h"
#include "model/settings/Preferences.h"

namespace tarnwick {

struct AppModelQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::AppModel)
  QML_NAMED_ELEMENT(AppModel)
  QML_UNCREATABLE("The application hands QML its one model.")
};

struct KeyedListModelQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::KeyedListModel)
  QML_NAMED_ELEMENT(KeyedListModel)
  QML_UNCREATABLE("Lists are the model's, read through its properties.")
};

struct PreferencesQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::Preferences)
  QML_NAMED_ELEMENT(Preferences)
  QML_UNCREATABLE("The application hands QML the person's one set of preferences.")
};

// The main window's undo stack, read by the Edit menu.
struct UndoStackQmlType {
  Q_GADGET
  QML_FOREIGN(QUndoStack)
  QML_NAMED_ELEMENT(UndoStack)
  QML_UNCREATABLE("The main window owns its undo stack.")
};

}  // namespace tarnwick
