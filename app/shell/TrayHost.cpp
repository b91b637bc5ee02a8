#include "shell/TrayHost.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace tarnwick {

namespace {

// The application's icon (Resources/Tarnwick.svg: a dark tile holding three
// cards), painted here because Qt reads no SVG without its svg module. The
// tile carries its own light strokes, so the icon shows on light and dark
// panels alike; a single ink from the palette vanished on dark ones.
QIcon paintedApplicationIcon() {
  QIcon icon;
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 256.0, side / 256.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x23, 0x29));
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 56, 56);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x8B, 0x93, 0xA1), 10));
    painter.drawRoundedRect(QRectF(60, 48, 136, 44), 12, 12);
    painter.setPen(QPen(QColor(0xC5, 0xCA, 0xD3), 10));
    painter.drawRoundedRect(QRectF(52, 104, 152, 44), 12, 12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF4, 0xF5, 0xF7));
    painter.drawRoundedRect(QRectF(44, 160, 168, 48), 12, 12);
    painter.setBrush(QColor(0x1F, 0x23, 0x29));
    painter.drawRoundedRect(QRectF(64, 178, 72, 12), 6, 6);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

TrayHost::~TrayHost() = default;

SystemTrayHost::SystemTrayHost() = default;
SystemTrayHost::~SystemTrayHost() = default;

QIcon SystemTrayHost::applicationIcon() {
  static const QIcon icon = paintedApplicationIcon();
  return icon;
}

bool SystemTrayHost::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void SystemTrayHost::show(QMenu* menu) {
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>(applicationIcon());
    icon_->setToolTip(QStringLiteral("Tarnwick"));
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) activated();
    });
  }
  icon_->setContextMenu(menu);
  icon_->show();
}

void SystemTrayHost::hide() {
  if (icon_) icon_->hide();
}

bool SystemTrayHost::shown() const { return icon_ && icon_->isVisible(); }

}  // namespace tarnwick
