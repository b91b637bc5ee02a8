#pragma once
// The few Qt Widgets windows the app shows (the folder and file choosers, the
// update message box) draw with the application palette, not with QML. This
// keeps that palette on the app's own colours, so they turn dark with the app.
#include <QPalette>

namespace tarnwick {

namespace WidgetPalette {

// The widget palette for the current appearance, from the design's colours.
QPalette current();

// Sets the application palette now and again whenever the appearance changes.
// Call once, on the GUI thread, after QApplication exists.
void follow();

}  // namespace WidgetPalette

}  // namespace tarnwick
