import QtQuick
import QtQuick.Controls.Basic
import Tarnwick

// Shows or hides the inspector column; the symbol is drawn in the stronger
// ink while the inspector shows.
AbstractButton {
    id: toggle

    required property bool isOn
    // The toolbar's texts (a map from BoardRules).
    readonly property var texts: BoardRules.toolbar("", "", isOn)
    readonly property string helpText: texts.inspectorHelp

    signal flipped()

    objectName: "inspectorToggle"
    implicitWidth: 30
    implicitHeight: 30
    padding: 0
    focusPolicy: Qt.TabFocus
    FocusRing {
        shown: toggle.visualFocus
    }
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Toggle inspector")
    PlainToolTip {
        visible: toggle.hovered
        text: toggle.helpText
    }
    onClicked: toggle.flipped()

    background: null
    contentItem: Item {
        SymbolGlyph {
            anchors.centerIn: parent
            name: "sidebar.trailing"
            size: 15
            weight: 0.09
            color: toggle.isOn ? Tones.inkPrimary : Tones.inkSecondary
        }
    }
}
