// Undo registration: every undoable action ends here after its change was
// written.
#include "model/AppModel.h"
#include "model/UndoEntry.h"

namespace tarnwick {

void AppModel::registerUndo(const std::string& undoName, UndoAction run, UndoAction opposite) {
  UndoEntry::push(undoManager_.data(), this, QString::fromStdString(undoName), std::move(run), std::move(opposite));
}

}  // namespace tarnwick
