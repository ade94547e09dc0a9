#include "kernel/log_manager.h"

namespace GameEngine {

LogManager::~LogManager() = default;

Log* LogManager::createLog(const std::string& name, bool defaultLog, bool debuggerOutput, bool suppressFileOutput) {
  auto log = std::make_unique<Log>(name, debuggerOutput, suppressFileOutput);
  Log* raw = log.get();
  if (defaultLog || !mDefaultLog) mDefaultLog = raw;
  if (mLogs.Contains(name)) {
    // Refused like a duplicate key; the default log chosen above stays, so keep the object alive.
    mRetired.push_back(std::move(log));
    throw platform::DuplicateKey("log " + name + " exists already");
  }
  mLogs.Add(name, std::move(log));
  return raw;
}

Log* LogManager::getLog(const std::string& name) {
  if (auto* log = mLogs.Find(name)) return log->get();
  logMessage("Log not found. ", LML_NORMAL, "LogManager::getLog");
  return nullptr;
}

Log* LogManager::setDefaultLog(Log* newLog) {
  Log* previous = mDefaultLog;
  mDefaultLog = newLog;
  return previous;
}

void LogManager::destroyLog(const std::string& name) {
  auto it = mLogs.FindEntry(name);
  if (it != mLogs.end()) {
    if (mDefaultLog == it->second.get()) mDefaultLog = nullptr;
    mRetired.push_back(std::move(it->second));
    mLogs.Erase(it);
  }
  if (!mDefaultLog && !mLogs.empty()) mDefaultLog = mLogs.front().second.get();
}

void LogManager::destroyLog(Log* log) {
  if (!log) {
    logMessage("Cannot destroy a null log.", LML_CRITICAL, "LogManager::destroyLog");
    return;
  }
  destroyLog(log->getName());
}

void LogManager::logMessage(const std::string& message, LogMessageLevel lml, const std::string& type,
                            const std::string& src, bool maskDebug, const std::string& color) {
  if (mDefaultLog) mDefaultLog->logMessage(message, lml, type, src, maskDebug, color);
}

void LogManager::logMessage(LogMessageLevel lml, const std::string& message, const std::string& type,
                            const std::string& src, bool maskDebug) {
  logMessage(message, lml, type, src, maskDebug, {});
}

void LogManager::log(const std::string& message, const std::string& type) {
  logMessage(message, LML_IMPORTANT, type, {}, false, {});
}

void LogManager::logError(const std::string& message, const std::string& type) {
  logMessage(message, LML_CRITICAL, type, {}, false, {});
}

void LogManager::setLogDetail(LoggingLevel level) {
  if (mDefaultLog) mDefaultLog->setLogDetail(level);
}

void LogManager::destroy() {
  for (auto& [name, log] : mLogs) {
    log->destroy();
    mRetired.push_back(std::move(log));
  }
  mLogs.Clear();
  Singleton<LogManager>::destroy();
}

}  // namespace GameEngine
