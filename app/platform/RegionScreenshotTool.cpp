#include "platform/RegionScreenshotTool.h"

#include <cstdlib>
#include <system_error>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

struct Tool {
  const char* name;
  std::vector<std::string> before;  // arguments before the target path
  std::vector<std::string> after;   // arguments after it
};

// In order of preference; each takes the output path as one argument.
const std::vector<Tool>& tools() {
  static const std::vector<Tool> list{
      {"gnome-screenshot", {"--area", "--file"}, {}},
      {"spectacle", {"--region", "--background", "--nonotify", "--output"}, {}},
      {"maim", {"--select"}, {}},
      {"scrot", {"--select", "--overwrite"}, {}},
  };
  return list;
}

// A new folder only this user can enter.
std::optional<fs::path> privateFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarnwick-shot-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  return fs::path(pattern);
}

}  // namespace

std::optional<RegionScreenshotTool::Command> RegionScreenshotTool::command(const fs::path& target) {
  for (const Tool& tool : tools()) {
    const QString found = QStandardPaths::findExecutable(QString::fromUtf8(tool.name));
    if (found.isEmpty()) continue;
    Command command{found.toStdString(), tool.before};
    command.arguments.push_back(target.string());
    command.arguments.insert(command.arguments.end(), tool.after.begin(), tool.after.end());
    return command;
  }
  return std::nullopt;
}

void RegionScreenshotTool::captureRegion(std::function<void(std::optional<QByteArray>)> done) {
  auto folder = privateFolder();
  if (!folder) {
    if (done) done(std::nullopt);
    return;
  }
  const fs::path target =
      *folder / ("tarnwick-shot-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".png");
  auto finish = [folder = *folder, target, done](bool ran) {
    std::optional<QByteArray> png;
    QFile file(QString::fromStdString(target.string()));
    if (ran && file.open(QIODevice::ReadOnly)) {
      QByteArray bytes = file.readAll();
      if (!bytes.isEmpty()) png = std::move(bytes);
    }
    std::error_code error;
    fs::remove_all(folder, error);
    if (done) done(std::move(png));
  };
  const auto tool = command(target);
  if (!tool) {
    finish(false);
    return;
  }
  auto* process = new QProcess;
  process->setProgram(QString::fromStdString(tool->program));
  QStringList arguments;
  for (const std::string& argument : tool->arguments) arguments << QString::fromStdString(argument);
  process->setArguments(arguments);
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process, [process, finish] {
    finish(true);
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    finish(false);
    process->deleteLater();
  });
  process->start();
}

}  // namespace tarnwick
