import QtQuick
import Tarnwick

// The toolbar's trailing actions while a task is open, on the open task.
DetailActions {
    id: piece

    required property AppModel model

    isDone: piece.model.openDetail.status === "done"
    copied: piece.model.detailPromptCopied
    onMarkDone: piece.model.startMarkOpenDone()
    onReopen: piece.model.startReopenOpenTask()
    onArchive: piece.model.startArchiveOpenTask()
    onRemove: piece.model.startDeleteOpenTask()
    onCopy: piece.model.copyOpenPrompt()
}
