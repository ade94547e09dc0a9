// Named kernel logs. A log filters each message by its level against its detail, tells its listeners, formats one
// line with the type tag and the schedule's clock, and hands the line to the host platform adapter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/allocated_object.h"

namespace GameEngine {

// The detail of a log.
enum LoggingLevel : std::int32_t { LL_Nothing = -100, LL_LOW = 1, LL_NORMAL = 2, LL_BOREME = 3 };

// The level of one message.
enum LogMessageLevel : std::int32_t { LML_TRIVIAL = 1, LML_NORMAL = 2, LML_IMPORTANT = 3, LML_CRITICAL = 4 };

// Told about every message that passes a log's filter, with the bare message. Supplied by the game logic.
class LogListener {
 public:
  virtual ~LogListener() = default;
  virtual void messageLogged(const std::string& message, LogMessageLevel lml, bool maskDebug,
                             const std::string& logName, bool skipThisMessage) = 0;
};

class Log : public AllocatedObject {
 public:
  // A message passes when its level plus the log's detail is at least this.
  static constexpr std::int32_t LOG_THRESHOLD = 4;

  Log(std::string name, bool debugOutput = true, bool suppressFileOutput = false);

  void logMessage(const std::string& message, LogMessageLevel lml = LML_NORMAL, const std::string& type = {},
                  const std::string& src = {}, bool maskDebug = false, const std::string& color = {});

  void setLogDetail(LoggingLevel level) { mLogLevel = level; }
  LoggingLevel getLogDetail() const { return mLogLevel; }
  const std::string& getName() const { return mLogName; }
  void setDebugOutputEnabled(bool enabled) { mDebugOut = enabled; }
  bool isDebugOutputEnabled() const { return mDebugOut; }
  bool isFileOutputSuppressed() const { return mSuppressFile; }
  void setTimeStampEnabled(bool enabled) { mTimeStamp = enabled; }
  bool isTimeStampEnabled() const { return mTimeStamp; }

  void addListener(LogListener* listener) {
    mListeners.push_back(listener);
    ++mListenerVersion;
  }
  // Removes the first occurrence; an absent listener is ignored.
  void removeListener(LogListener* listener);

  // The line as it reaches the platform: "[type][yyyy/MM/dd HH:mm:ss]message Function: src".
  static std::string formatLine(const std::string& message, const std::string& type, const std::string& src);

 private:
  // No operation opens a file for a kernel log; the framework's log file subscribes to the engine console.
  LoggingLevel mLogLevel = LL_LOW;
  bool mDebugOut;
  bool mSuppressFile;
  bool mTimeStamp = true;
  std::string mLogName;
  std::vector<LogListener*> mListeners;
  std::uint64_t mListenerVersion = 0;  // moves on with every change, so a walk can see one
};

}  // namespace GameEngine
