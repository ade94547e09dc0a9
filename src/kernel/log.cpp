#include "kernel/log.h"

#include <algorithm>

#include "kernel/engine.h"
#include "kernel/platform.h"
#include "kernel/schedule.h"
#include "platform/core/error.h"
#include "platform/core/date_time.h"

namespace GameEngine {

Log::Log(std::string name, bool debugOutput, bool suppressFileOutput)
    : mDebugOut(debugOutput), mSuppressFile(suppressFileOutput), mLogName(std::move(name)) {}

void Log::removeListener(LogListener* listener) {
  auto it = std::find(mListeners.begin(), mListeners.end(), listener);
  if (it == mListeners.end()) return;
  mListeners.erase(it);
  ++mListenerVersion;
}

std::string Log::formatLine(const std::string& message, const std::string& type, const std::string& src) {
  std::string line = type.empty() ? "[" : "[" + type + "][";
  // The schedule's clock follows the engine's frame time. Before a schedule exists the device clock stands in.
  Schedule* schedule = Schedule::getSingletonPtr();
  const platform::DateTime clock = schedule ? schedule->getTime() : platform::DateTime::Now();
  line += clock.Format("yyyy/MM/dd HH:mm:ss");
  line += "]";
  line += message;
  if (!src.empty()) line += " Function: " + src;
  return line;
}

void Log::logMessage(const std::string& message, LogMessageLevel lml, const std::string& type, const std::string& src,
                     bool maskDebug, const std::string& color) {
  if (static_cast<std::int32_t>(lml) + static_cast<std::int32_t>(mLogLevel) < LOG_THRESHOLD) return;
  // A listener that adds or removes listeners ends the call: the walk is over a list that must not change.
  const std::uint64_t version = mListenerVersion;
  for (std::size_t i = 0; i < mListeners.size(); ++i) {
    mListeners[i]->messageLogged(message, lml, maskDebug, mLogName, false);
    if (mListenerVersion != version) throw platform::ChangedWhileWalked("log listeners changed while logging");
  }
  const std::string line = formatLine(message, type, src);
  // Lines that pass before the boot attaches the adapter are dropped.
  Engine* engine = Engine::getSingletonPtr();
  if (IPlatform* host = engine ? engine->getPlatform() : nullptr) host->log(line, lml, color);
}

}  // namespace GameEngine
