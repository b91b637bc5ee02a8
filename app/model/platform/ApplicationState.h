#pragma once
// What the model asks of the running application and the process around it:
// whether the application is in front, where its bundle lies, the user's home
// folder and the process environment. A seam so tests can say "inactive" or
// "installed outside Applications" without a window system.
#include <filesystem>
#include <map>
#include <string>

#include <QObject>

namespace tarnwick {

class ApplicationState : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~ApplicationState() override;

  // True while one of the application's windows has the keyboard focus.
  virtual bool isActive() const = 0;
  // The application bundle (<bundle>/Contents/MacOS/<program> layout), or the
  // folder of the program when it runs outside one.
  virtual std::filesystem::path bundlePath() const = 0;
  // The user's home folder.
  virtual std::filesystem::path homeDirectory() const = 0;
  // The process environment as a map, read when asked.
  virtual std::map<std::string, std::string> environment() const = 0;
  // Whether the environment names a test runner (XCTestConfigurationFilePath):
  // the model's schedules then stay off.
  bool underTestRunner() const;

 signals:
  void activeChanged();
};

}  // namespace tarnwick
