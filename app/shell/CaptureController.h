#pragma once
// Quick capture (not capture mode's picture runs: that is CaptureCoordinator):
// the two global hot keys and the floating quick-add panel.
// The quickAdd keys (and the tray's "Quick add…") open the panel for a task;
// the screenshotBug keys first take a region screenshot and open it for a bug
// with the picture attached. One panel at a time: opening one closes the
// last. Everything runs on the GUI thread.
#include <memory>

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickView>

#include "model/AppModel.h"

class QQmlEngine;

namespace tarnwick {

class GlobalHotKeys;
class QuickAddForm;
class ScreenshotTool;

class CaptureController : public QObject {
  Q_OBJECT
 public:
  // Registers the hot keys from the preferences at once. A null `hotKeys`
  // registers nothing; a null `screenshots` makes screenshot to bug do
  // nothing. Neither is owned; both outlive the controller.
  CaptureController(AppModel* model, GlobalHotKeys* hotKeys, ScreenshotTool* screenshots, QObject* parent = nullptr);
  ~CaptureController() override;

  // Closes the panel shown, if any, then opens a new one for `kind` with an
  // empty title, preselecting the last quick-add project, else the first
  // open project, else none. With a non-null `attachment` the panel is taller
  // and shows it, and saving attaches it as PNG.
  void showQuickAdd(AppModel::CreateKind kind, const QImage& attachment = QImage());

  // The panel shown (objectName "quickAddPanel"), or null.
  QQuickView* panel() const { return panel_; }
  QuickAddForm* form() const;
  // Whether each shortcut is currently grabbed.
  bool registered(const QString& name) const;

 public slots:
  // Re-reads the preferences quickAdd and screenshotBug and grabs those
  // keys instead of the ones held so far. Call after a binding changed.
  void reloadHotKeys();
  // Takes a region screenshot; a picture opens a bug panel with it, a
  // cancel or anything that is no image does nothing.
  void startScreenshotToBug();

 signals:
  // A new panel was shown.
  void panelShown();

 private:
  void closePanel();
  QQmlEngine* engine();

  AppModel* model_;
  GlobalHotKeys* hotKeys_;
  ScreenshotTool* screenshots_;
  std::unique_ptr<QQmlEngine> engine_;
  class ImageProvider;
  ImageProvider* images_ = nullptr;  // owned by the engine
  QPointer<QQuickView> panel_;
  QList<QPointer<QQuickView>> closed_;
  int panelCount_ = 0;
};

}  // namespace tarnwick
