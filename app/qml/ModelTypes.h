#pragma once
// The application model's types as QML knows them. The model library stays
// free of QML, so its classes are named here: QML properties can then be
// typed `AppModel` and `KeyedListModel`, and qmllint checks every property,
// method and role read through them. QML never creates these; the shell hands
// it the one model it owns.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "model/AppModel.h"
#include "model/bridge/KeyedListModel.h"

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

}  // namespace tarnwick
