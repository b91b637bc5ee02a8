import QtQuick
import Tarnwick

// The toolbar's leading piece while a task is open: the breadcrumb back to
// the board, following the open task.
DetailBreadcrumb {
    id: piece

    required property AppModel model

    key: piece.model.openDetail.key
    projectName: piece.model.openDetail.projectName
    onBack: piece.model.closeTask()
}
