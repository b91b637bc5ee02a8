import QtQuick
import QtQuick.Templates as T
import Tarnwick

// Shows one global hot key and records a new one: a click listens for the
// next press held with Ctrl, Alt or Meta; Escape stops listening, Backspace
// clears the hot key. The binding is stored in the preferences under `name`.
T.AbstractButton {
    id: recorder

    required property SettingsController panes
    required property Preferences preferences
    required property string name
    property string binding: preferences.hotKey(name)
    property bool recording: false
    readonly property string shownText: panes.bindingText(binding)
    // What the field shows and what it is called.
    readonly property string label: recording ? "Type shortcut…" : (shownText !== "" ? shownText : "Record shortcut")

    implicitWidth: 170
    implicitHeight: 26
    focusPolicy: Qt.StrongFocus
    FocusRing {
        shown: recorder.visualFocus
    }
    Accessible.role: Accessible.Button
    Accessible.name: recorder.label

    Connections {
        target: recorder.preferences
        function onHotKeyChanged(changed) {
            if (changed === recorder.name)
                recorder.binding = recorder.preferences.hotKey(recorder.name)
        }
    }

    onClicked: {
        recording = true
        forceActiveFocus()
    }
    onActiveFocusChanged: if (!activeFocus) recording = false

    // While listening every key is the recording's, the window's shortcuts
    // (Escape and Ctrl+W close it) included.
    Keys.onShortcutOverride: event => event.accepted = recording

    Keys.onPressed: event => {
        if (!recording)
            return
        event.accepted = true
        const press = panes.recordPress(event.key, event.modifiers)
        if (press.kind === "cancel") {
            recording = false
        } else if (press.kind === "store") {
            preferences.setHotKey(name, press.binding)
            recording = false
        }
    }

    background: Rectangle {
        radius: 6
        color: Tones.bgWindow
        border.width: recorder.recording ? 2 : 1
        border.color: recorder.recording ? Tones.switchOn : Tones.lineStrong
    }

    contentItem: StyledText {
        objectName: "hotKeyText"
        textStyle: "ui"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: recorder.label
        color: recorder.recording || recorder.shownText === "" ? Tones.inkTertiary : Tones.inkPrimary
    }
}
