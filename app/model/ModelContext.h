#pragma once
// What every family of the model is built with, made before any of them: the
// database and its writer (both null without a database), the platform
// facilities, the local person, the capture configuration and the pool the
// model's background work runs on. The model owns one; a test builds its own
// around fakes. Families keep a reference and use it only while the model
// stands (the model's pool, and with it every job, ends first).
#include <memory>
#include <optional>

#include <QThreadPool>

#include "data/Timestamp.h"
#include "loading/ActorRef.h"
#include "model/CaptureConfig.h"
#include "model/platform/Platform.h"

namespace tarnwick {

class TarnwickDatabase;
class Writer;

struct ModelContext {
  std::shared_ptr<TarnwickDatabase> database;
  std::shared_ptr<Writer> writer;
  // `clock` and `application` are set; the others may be null.
  Platform platform;
  ActorRef you;
  std::optional<CaptureConfig> captureConfig;
  // Not Qt's global pool: the software renderer paints with that one, so a
  // queue of board reads there would hold up a frame.
  QThreadPool& pool;

  bool capturing() const { return captureConfig.has_value(); }
  // The capture date in capture mode, else the clock's.
  Timestamp::Date now() const { return captureConfig ? CaptureConfig::fixedNow() : platform.clock->now(); }
};

}  // namespace tarnwick
