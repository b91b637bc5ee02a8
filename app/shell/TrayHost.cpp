#include "shell/TrayHost.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace tarnwick {

namespace {

// A small stack of three cards, drawn so the tray needs no image file.
QIcon trayIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
  painter.setPen(QPen(ink, 2.5));
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) painter.drawRoundedRect(QRectF(6 + 3 * i, 4 + 7 * i, 20 - 3 * i, 10), 3, 3);
  return QIcon(pixmap);
}

}  // namespace

TrayHost::~TrayHost() = default;

SystemTrayHost::SystemTrayHost() = default;
SystemTrayHost::~SystemTrayHost() = default;

bool SystemTrayHost::available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void SystemTrayHost::show(QMenu* menu) {
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>(trayIcon());
    icon_->setToolTip(QStringLiteral("Tarnwick"));
  }
  icon_->setContextMenu(menu);
  icon_->show();
}

void SystemTrayHost::hide() {
  if (icon_) icon_->hide();
}

bool SystemTrayHost::shown() const { return icon_ && icon_->isVisible(); }

}  // namespace tarnwick
