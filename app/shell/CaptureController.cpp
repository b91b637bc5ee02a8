/*
 * Turns two global hot keys into a floating quick-add window. A key callback either opens the
 * panel directly or takes a region screenshot first and opens the panel with the decoded picture.
 * The panels share one QML engine, made on first use, whose image provider serves the current
 * picture. Closed panels are deleted later but stay listed, so that the destructor can remove them
 * before the engine goes.
 */
#include "shell/CaptureController.h"

#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QScreen>

#include "model/GlobalShortcut.h"
#include "model/platform/GlobalHotKeys.h"
#include "model/platform/ScreenshotTool.h"
#include "model/settings/Preferences.h"
#include "QuickAddForm.h"
#include "model/platform/Platform.h"
#include "model/TaskCreation.h"
#include "model/MenuLists.h"

namespace tarnwick {

namespace {

constexpr int panelWidth = 440;
constexpr int panelHeight = 150;
constexpr int panelHeightWithImage = 360;
// Used both to register the provider and to build the image address, which must agree.
const QString providerName = QStringLiteral("quickadd");

}  // namespace

// Hands the panel's screenshot to its Image. The scene graph may ask from a
// loader thread, hence the lock.
class CaptureController::ImageProvider : public QQuickImageProvider {
 public:
  ImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  void set(const QImage& image) {
    QMutexLocker lock(&mutex_);
    image_ = image;
  }
  // The id is ignored, since only the latest picture is held. `size` reports the original size
  // even when a scaled copy is returned: an 800x400 picture requested at 200x200 comes back as
  // 200x100.
  QImage requestImage(const QString&, QSize* size, const QSize& requested) override {
    QMutexLocker lock(&mutex_);
    if (size) *size = image_.size();
    if (requested.isValid() && !image_.isNull())
      return image_.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image_;
  }

 private:
  QMutex mutex_;
  QImage image_;
};

CaptureController::CaptureController(AppModel* model, GlobalHotKeys* hotKeys, ScreenshotTool* screenshots,
                                     QObject* parent)
    : QObject(parent), model_(model), hotKeys_(hotKeys), screenshots_(screenshots) {
  reloadHotKeys();
}

CaptureController::~CaptureController() {
  if (hotKeys_) {
    hotKeys_->unregisterHotKey(GlobalShortcut::quickAdd);
    hotKeys_->unregisterHotKey(GlobalShortcut::screenshotBug);
  }
  // The panels go before the engine they were built with, closed ones whose
  // deferred deletion has not run yet included.
  closePanel();
  // deleteLater needs an event loop that may no longer run, so the views are deleted outright;
  // those already gone read as null, which delete ignores.
  for (const QPointer<QQuickView>& view : closed_) delete view.data();
}

void CaptureController::reloadHotKeys() {
  if (!hotKeys_) return;
  const Preferences& preferences = *model_->platform().preferences;
  // The callbacks are held by an object that outlives the controller, so they check a guarded
  // pointer instead of using `this`.
  QPointer<CaptureController> self(this);
  const QKeySequence quickAdd = preferences.hotKeySequence(GlobalShortcut::quickAdd);
  // Released before the new binding is looked at, so an emptied preference leaves the shortcut
  // free.
  hotKeys_->unregisterHotKey(GlobalShortcut::quickAdd);
  if (!quickAdd.isEmpty()) {
    hotKeys_->registerHotKey(GlobalShortcut::quickAdd, quickAdd, [self] {
      if (self) self->showQuickAdd(AppModel::CreateKind::task);
    });
  }
  const QKeySequence screenshotBug = preferences.hotKeySequence(GlobalShortcut::screenshotBug);
  hotKeys_->unregisterHotKey(GlobalShortcut::screenshotBug);
  if (!screenshotBug.isEmpty()) {
    hotKeys_->registerHotKey(GlobalShortcut::screenshotBug, screenshotBug, [self] {
      if (self) self->startScreenshotToBug();
    });
  }
}

bool CaptureController::registered(const QString& name) const {
  return hotKeys_ && !hotKeys_->keys(name).isEmpty();
}

QQmlEngine* CaptureController::engine() {
  if (!engine_) {
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    images_ = new ImageProvider;
    // The engine takes ownership of the provider; images_ stays valid as long as engine_ does.
    engine_->addImageProvider(providerName, images_);
  }
  return engine_.get();
}

// Works because showQuickAdd makes the form a direct child of the view.
QuickAddForm* CaptureController::form() const {
  return panel_ ? panel_->findChild<QuickAddForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void CaptureController::closePanel() {
  if (!panel_) return;
  // The person may have closed it already; closing again is harmless.
  panel_->close();
  // Deferred because the request can come from the form's own signal, and the form is a child of
  // this view: deleting at once would destroy the sender while it emits.
  panel_->deleteLater();
  closed_.removeAll(nullptr);
  closed_.append(panel_);
  panel_ = nullptr;
}

void CaptureController::showQuickAdd(AppModel::CreateKind kind, const QImage& attachment) {
  closePanel();

  QString preselected;
  if (const auto& last = model_->creation().lastQuickAddProjectID()) {
    preselected = QString::fromStdString(*last);
  } else if (!model_->menus().projects().empty()) {
    preselected = QString::fromStdString(model_->menus().projects().front().id);
  }

  // Must come before images_ is used, as engine() creates it. A null attachment is stored too,
  // which drops the previous panel's picture.
  QQmlEngine* qml = engine();
  images_->set(attachment);
  QUrl source;
  if (!attachment.isNull()) {
    // A new address each time, so the engine never shows a cached picture.
    source = QUrl(QStringLiteral("image://%1/%2").arg(providerName).arg(++panelCount_));
  }

  auto* view = new QQuickView(qml, nullptr);
  view->setObjectName(QStringLiteral("quickAddPanel"));
  view->setFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  view->setTitle(QString());
  view->setResizeMode(QQuickView::SizeRootObjectToView);
  auto* form = new QuickAddForm(model_, kind, preselected, attachment, source, view);
  QPointer<CaptureController> self(this);
  connect(form, &QuickAddForm::closeRequested, this, [self, view] {
    // A late request from a panel already replaced must not close its successor.
    if (self && self->panel_ == view) self->closePanel();
  });
  // Initial properties are applied when the root object is created, so they have to be set before
  // setSource.
  view->setInitialProperties({{QStringLiteral("form"), QVariant::fromValue<QObject*>(form)}});
  view->setSource(QUrl(QStringLiteral("qrc:/Tarnwick/Screens/QuickAdd/QuickAddView.qml")));

  const QSize size(panelWidth, attachment.isNull() ? panelHeight : panelHeightWithImage);
  view->resize(size);
  if (QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    // Centres on the area free of panels and docks: with 1920x1040 at 0,0 the centre is 959,519,
    // and a 440x150 panel lands at 739,444.
    view->setPosition(available.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  // Set before panelShown is emitted, so that listeners already find the new panel through panel()
  // and form().
  panel_ = view;
  view->show();
  view->raise();
  view->requestActivate();
  emit panelShown();
}

void CaptureController::startScreenshotToBug() {
  if (!screenshots_) return;
  // With `this` as context the continuation runs on the controller's thread and is dropped if the
  // controller is gone.
  screenshots_->captureRegion().then(this, [this](std::optional<QByteArray> png) {
    if (!png) return;
    const QImage image = QImage::fromData(*png);
    if (image.isNull()) return;
    showQuickAdd(AppModel::CreateKind::bug, image);
  });
}

}  // namespace tarnwick
