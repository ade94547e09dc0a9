#include "framework/log/d.h"

#include <memory>
#include <mutex>
#include <thread>

#include "framework/log/log_actor.h"
#include "framework/log/log_writer.h"
#include "kernel/log_manager.h"
#include "platform/core/date_time.h"
#include "platform/core/run_local.h"
#include "platform/scene/application.h"
#include "transport/tcp/tcp_server.h"

namespace HRX {
namespace {

struct DState {
  bool msIsResource = true;
  bool msIsUI = true;
  bool forceOpenLog = false;
  std::thread::id s_MainThreadID = std::this_thread::get_id();
  std::int32_t port = 0;
  std::int32_t listenPort = D::DefaultLogPort;
  bool s_Initialized = false;
  std::uint64_t consoleId = 0;
  // Read by logging threads; set and dropped only while the capture is off.
  std::unique_ptr<LogWriter> s_LogWriter;
  std::shared_ptr<IServer> s_Server;
  bool quitSubscribed = false;

  ~DState() {
    // The run ends: nothing may reach this state from the console any more.
    if (consoleId) platform::Console::Unsubscribe(consoleId);
    if (s_LogWriter) s_LogWriter->Release();
    if (s_Server) s_Server->Stop();
    LogActor::ClearActors();
  }
};

platform::RunLocal<DState> g_d;

GameEngine::LogManager* Kernel() { return GameEngine::LogManager::getSingletonPtr(); }

std::string Formatted(std::string_view msg, D::Args para) {
  return platform::FormatArgs(msg, std::span<const platform::FormatArg>(para.begin(), para.size()));
}

}  // namespace

std::string_view LoggingLevelName(GameEngine::LoggingLevel level) {
  switch (level) {
    case GameEngine::LL_Nothing:
      return "LL_Nothing";
    case GameEngine::LL_LOW:
      return "LL_LOW";
    case GameEngine::LL_NORMAL:
      return "LL_NORMAL";
    case GameEngine::LL_BOREME:
      return "LL_BOREME";
  }
  return "LL_NORMAL";
}

void D::Initialize() {
  DState& s = *g_d;
  if (s.s_Initialized) return;
  // Marked only once the writer exists, so a failed start leaves nothing half made for Release.
  s.s_LogWriter = std::make_unique<LogWriter>();
  s.s_Initialized = true;
  s.consoleId = platform::Console::Subscribe([](const platform::ConsoleEntry& entry) {
    LogCallback(entry.message, entry.stackTrace, entry.type);
    LogMultiThreadCallback(entry.message, entry.stackTrace, entry.type);
  });
  if (s.forceOpenLog) OpenLoggerPort();
  if (!s.quitSubscribed) {
    s.quitSubscribed = true;
    platform::Application::Quitting().Add([] { Release(); });
  }
}

void D::Release() {
  DState& s = *g_d;
  if (!s.s_Initialized) return;
  s.s_Initialized = false;
  platform::Console::Unsubscribe(s.consoleId);
  s.consoleId = 0;
  if (s.s_LogWriter) {
    s.s_LogWriter->Release();
    s.s_LogWriter.reset();
  }
  if (s.s_Server) {
    s.s_Server->Stop();
    s.s_Server.reset();
  }
}

bool D::IsInitialized() { return g_d->s_Initialized; }

void D::OpenLoggerPort() {
  DState& s = *g_d;
  s.port = s.listenPort;
  try {
    if (s.s_Server) s.s_Server->Stop();
    s.s_Server.reset();
    auto server = TCPServer::Create<LogActor>(s.listenPort, "");
    server->Start();
    if (auto* tcp = dynamic_cast<TCPServer*>(server.get())) s.port = tcp->EndPoint().port;
    s.s_Server = std::move(server);
  } catch (const std::exception& e) {
    platform::Console::Exception(e.what());
  }
}

void D::SetLogLevel(GameEngine::LoggingLevel level) {
  platform::Console::SetFilter(level == GameEngine::LL_LOW ? platform::LogType::kError : platform::LogType::kInfo);
  if (auto* kernel = Kernel()) kernel->setLogDetail(level);
  platform::Console::Info("Log Level=" + std::string(LoggingLevelName(level)));
}

void D::EnableEngineLog(bool enable) { platform::Console::SetEnabled(enable || g_d->forceOpenLog); }

bool D::isValid(LogKind type) {
  switch (type) {
    case LK_UI:
      return !g_d->msIsUI;
    case LK_Resource:
      return !g_d->msIsResource;
    default:
      return true;
  }
}

void D::Log(std::string_view msg, Args para) { platform::Console::Info(Formatted(msg, para)); }

void D::Log(const std::string& msg, LogKind type) {
  auto* kernel = Kernel();
  if (!kernel) return;
  switch (type) {
    case LK_System:
      kernel->logMessage(msg, GameEngine::LML_IMPORTANT, "Sys", "", false, "");
      break;
    case LK_Resource:
      kernel->logMessage(msg, GameEngine::LML_NORMAL, "Res", "", false, "");
      break;
    case LK_Net:
      kernel->logMessage(msg, GameEngine::LML_IMPORTANT, "Net", "", false, std::string(Color_Green));
      break;
    default:
      kernel->logMessage(msg, GameEngine::LML_NORMAL, "", "", false, "");
      break;
  }
}

void D::Warning(const std::string& msg) {
  if (auto* kernel = Kernel()) kernel->logMessage(msg, GameEngine::LML_NORMAL, "", "", false, "");
}

void D::Error(const std::string& msg) {
  if (auto* kernel = Kernel()) kernel->logError(msg, "");
}

void D::Warning(std::string_view msg, Args para) { Warning(Formatted(msg, para)); }
void D::Error(std::string_view msg, Args para) { Error(Formatted(msg, para)); }

void D::ReadCommands(std::vector<std::string>& cmds) { LogActor::LoadMessages(cmds); }

void D::LogCallback(const std::string& message, const std::string& stackTrace, platform::LogType type) {
  if (std::this_thread::get_id() != g_d->s_MainThreadID) return;
  ProcessExceptionReport(message, stackTrace, type);
}

void D::LogMultiThreadCallback(const std::string& message, const std::string& stackTrace, platform::LogType type) {
  if (std::this_thread::get_id() == g_d->s_MainThreadID) return;
  ProcessExceptionReport(message, stackTrace, type);
}

void D::ProcessExceptionReport(const std::string& message, const std::string& stackTrace, platform::LogType type) {
  std::string entry = platform::DateTime::Now().Format("yyyy-MM-dd HH:mm:ss,fff");
  entry.reserve(entry.size() + message.size() + stackTrace.size() + 16);
  entry += " [";
  entry += platform::LogTypeName(type);
  entry += "]: ";
  entry += message;
  entry += '\n';
  entry += stackTrace;
  switch (type) {
    case platform::LogType::kError:
    case platform::LogType::kException:
      LogActor::Error(entry);
      break;
    case platform::LogType::kWarning:
      LogActor::Waring(entry);
      break;
    default:
      LogActor::Log(entry);
      break;
  }
  if (LogWriter* writer = g_d->s_LogWriter.get()) writer->WriteLog(std::move(entry));
}

bool D::ForceOpenLog() { return g_d->forceOpenLog; }
void D::SetForceOpenLog(bool force) { g_d->forceOpenLog = force; }
bool D::IsResource() { return g_d->msIsResource; }
void D::SetIsResource(bool muted) { g_d->msIsResource = muted; }
bool D::IsUI() { return g_d->msIsUI; }
void D::SetIsUI(bool muted) { g_d->msIsUI = muted; }
std::int32_t D::Port() { return g_d->port; }
void D::SetPort(std::int32_t port) { g_d->port = port; }
void D::SetListenPort(std::int32_t port) { g_d->listenPort = port; }

std::string D::LogFilePath() {
  LogWriter* writer = g_d->s_LogWriter.get();
  return writer ? writer->FilePath().string() : std::string();
}

}  // namespace HRX
