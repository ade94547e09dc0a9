// The kernel's named logs and its default log; every convenience operation writes to the default log and does
// nothing while there is none. Owned by the engine root. Main thread.
#pragma once

#include <memory>
#include <string>

#include "kernel/log.h"
#include "kernel/singleton.h"
#include "platform/core/ordered_map.h"

namespace GameEngine {

class LogManager : public Singleton<LogManager> {
 public:
  LogManager() = default;
  ~LogManager() override;

  // The first log made, or one asked to be, becomes the default. A name already present raises DuplicateKey after
  // the default has been set (the new log is not registered).
  Log* createLog(const std::string& name, bool defaultLog = false, bool debuggerOutput = true,
                 bool suppressFileOutput = false);
  Log* getLog(const std::string& name);
  Log* getDefaultLog() const { return mDefaultLog; }
  // Returns the previous default log. `newLog` need not be one of this manager's.
  Log* setDefaultLog(Log* newLog);
  void destroyLog(const std::string& name);
  void destroyLog(Log* log);

  void logMessage(const std::string& message, LogMessageLevel lml = LML_NORMAL, const std::string& type = {},
                  const std::string& src = {}, bool maskDebug = false, const std::string& color = {});
  void logMessage(LogMessageLevel lml, const std::string& message, const std::string& type = {},
                  const std::string& src = {}, bool maskDebug = false);
  void log(const std::string& message, const std::string& type = {});
  void logError(const std::string& message, const std::string& type = {});
  void setLogDetail(LoggingLevel level);
  void registerLog() {}

  void destroy() override;

 private:
  platform::OrderedMap<std::string, std::unique_ptr<Log>> mLogs;
  // Logs taken out of the map by destroyLog stay alive, since callers may still hold them.
  std::vector<std::unique_ptr<Log>> mRetired;
  Log* mDefaultLog = nullptr;
};

}  // namespace GameEngine
