// D is the framework's log facade. It forwards the framework's messages, tagged by kind, to the kernel's default log
// and sets the kernel's detail together with the engine console's filter. Once initialised it turns every engine
// console line, from any thread, into one entry of the log file and, while the debug log port is open, sends the
// entry to each port client with a severity prefix; the texts the clients send wait for ReadCommands.
//
// The port lets any peer that completes the key exchange read the whole log and queue commands, so Initialize opens
// it only when ForceOpenLog is set (a developer build, or the flag file); OpenLoggerPort opens it on request.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/log.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"

namespace HRX {

enum LogKind : std::int32_t { LK_None = 0, LK_System = 1, LK_Resource = 2, LK_UI = 3, LK_Net = 4 };

class LogWriter;

class D {
 public:
  static constexpr std::int32_t DefaultLogPort = 21001;
  static constexpr std::string_view Color_Green = "#00FF00";
  using Args = std::initializer_list<platform::FormatArg>;

  // Once: the log file, the console capture, the port (see above) and Release on the app's quit event. Raises
  // platform::Error when the log folder cannot be made; the facade then stays uninitialised.
  static void Initialize();
  // Once after Initialize: stops the capture, closes the file and the port. Port keeps its value.
  static void Release();
  static bool IsInitialized();
  // Port = the listen port; starts the log port. A failure is written to the console as an exception.
  static void OpenLoggerPort();

  static void SetLogLevel(GameEngine::LoggingLevel level);
  static void EnableEngineLog(bool enable);
  static bool isValid(LogKind type);

  // The formatted text as a console information line; a malformed pattern raises platform::FormatError.
  static void Log(std::string_view msg, Args para = {});
  static void Log(const std::string& msg, LogKind type);
  static void Warning(const std::string& msg);
  static void Error(const std::string& msg);
  // The formatted forms log like the plain ones.
  static void Warning(std::string_view msg, Args para);
  static void Error(std::string_view msg, Args para);
  static void Assert(bool condition, std::string_view msg, Args para = {}) {}

  // Appends every text queued by any port client; the list is not cleared first.
  static void ReadCommands(std::vector<std::string>& cmds);

  // The two console callbacks: each handles only the lines of its threads, so every line is handled once.
  static void LogCallback(const std::string& message, const std::string& stackTrace, platform::LogType type);
  static void LogMultiThreadCallback(const std::string& message, const std::string& stackTrace, platform::LogType type);
  // Builds the entry "yyyy-MM-dd HH:mm:ss,fff [Type]: message\nstack" and hands it to the file and the port.
  static void ProcessExceptionReport(const std::string& message, const std::string& stackTrace, platform::LogType type);

  static bool ForceOpenLog();
  static void SetForceOpenLog(bool force);
  // Whether LK_Resource and LK_UI messages are held back (both true at start).
  static bool IsResource();
  static void SetIsResource(bool muted);
  static bool IsUI();
  static void SetIsUI(bool muted);
  // 0 until the port is opened, then its number.
  static std::int32_t Port();
  static void SetPort(std::int32_t port);
  // The port OpenLoggerPort listens on (DefaultLogPort unless set; 0 lets the system choose a free one).
  static void SetListenPort(std::int32_t port);
  // The log file of the current initialisation (empty before).
  static std::string LogFilePath();
};

std::string_view LoggingLevelName(GameEngine::LoggingLevel level);

}  // namespace HRX
