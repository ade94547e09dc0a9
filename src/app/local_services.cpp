#include "app/local_services.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <string>

#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/core/fork_signals.h"
#include "platform/io/files.h"

extern char** environ;

namespace hrx::app {

namespace fs = std::filesystem;

namespace {

constexpr int kStartTimeoutMillis = 10000;
constexpr int kStopTimeoutMillis = 5000;
constexpr int kPollMillis = 10;

std::string FreshKey() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 8; ++i) {
    const unsigned word = device();
    for (int shift = 28; shift >= 0; shift -= 4) key += kHex[(word >> shift) & 15];
  }
  return key;
}

std::string ReadText(const fs::path& file) {
  auto text = platform::ReadFileText(file);
  if (!text) throw platform::Error("cannot read " + file.string());
  return *text;
}

// The last lines of what a service printed, for the error that says it did not start.
std::string Tail(const std::string& text) {
  constexpr std::size_t kTail = 600;
  std::string tail = text.size() > kTail ? "..." + text.substr(text.size() - kTail) : text;
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  return tail.empty() ? "it printed nothing" : tail;
}

// The rest of the first line of `text` that starts with `prefix`; empty when there is none.
std::string LineAfter(const std::string& text, std::string_view prefix) {
  for (std::size_t at = 0; at < text.size();) {
    auto end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (std::string_view(text).substr(at, end - at).starts_with(prefix)) {
      return text.substr(at + prefix.size(), end - at - prefix.size());
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

LocalServices::Child LocalServices::Start(const fs::path& program, std::vector<std::string> args,
                                          const std::string& banner, int startTimeoutMillis) {
  args.insert(args.begin(), program.string());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // What a service prints (its port first, then its requests) goes to a file beside the entrance answer, which is
  // read until the port shows; a pipe would break the service's later writes once nobody reads it.
  const fs::path log = scratch_ / (program.filename().string() + ".log");
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) throw platform::Error("cannot write " + log.string());
  const pid_t parent = getpid();
  Child child;
  {
    platform::ForkSignalGuard signals;
    child.pid = fork();
    if (child.pid == 0) {
      // Only async-signal-safe calls until exec: the client has other threads. The service is told to stop when the
      // client ends, however it ends; a client that ended before this line ran is seen through the parent's id.
      signals.ChildReady();
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execve(program.c_str(), argv.data(), environ);
      _exit(127);
    }
  }
  ::close(out);
  if (child.pid < 0) throw platform::Error("cannot start " + program.string());
  children_.push_back(child);
  const std::string pattern = banner + "%d";
  if (startTimeoutMillis < 0) startTimeoutMillis = kStartTimeoutMillis;
  for (int waited = 0; waited < startTimeoutMillis; waited += kPollMillis) {
    const std::string text = platform::ReadFileText(log).value_or("");
    for (std::size_t at = 0; at < text.size();) {
      const auto end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      int port = 0;
      if (std::sscanf(line.c_str(), pattern.c_str(), &port) == 1 && port > 0) {
        children_.back().port = port;
        return children_.back();
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      children_.back().pid = -1;
      break;
    }
    usleep(kPollMillis * 1000);
  }
  throw platform::Error(program.filename().string() + " did not start: " +
                        Tail(platform::ReadFileText(log).value_or("")));
}

LocalServices::LocalServices(const LocalServiceOptions& options) : scratch_(options.scratch) {
  std::string started;
  try {
    started = StartAll(options);
  } catch (...) {
    StopAll();
    throw;
  }
  // Each service has read what it needs from the scratch folder and keeps its output file open. The services are
  // announced only once the folder is gone, so a client killed after the announcement leaves nothing behind.
  std::error_code ec;
  fs::remove_all(scratch_, ec);
  platform::Console::Info(started);
}

std::string LocalServices::StartAll(const LocalServiceOptions& options) {
  std::error_code ec;
  fs::create_directories(scratch_, ec);
  const fs::path cdnFolder = options.content / "cdn";
  std::string cdn = options.cdn;
  if (cdn.empty()) {
    const Child content = Start(options.programFolder / "hrx_content_server",
                                {"--port", "0", "--root", cdnFolder.string()}, "listening on ");
    cdn = "http://127.0.0.1:" + std::to_string(content.port) + "/";
  }
  // The game server greets the client back: message 1 (its hello) is answered with message 2 and a text.
  const fs::path script = scratch_ / "game_peer_script.json";
  if (!platform::WriteFileAtomic(script, std::string_view(R"({"replies":{"1":[{"id":2,"text":"Welcome to Moorfell"}]}})"))) {
    throw platform::Error("cannot write " + script.string());
  }
  const Child game = Start(options.programFolder / "hrx_game_peer",
                           {"--port", "0", "--key-file", (options.keyFolder / "game_server_private.xml").string(),
                            "--script", script.string()},
                           "game peer listening on 127.0.0.1:");

  // The answer names the content versions the sample content was packed with, the game server and its key.
  auto answer = nlohmann::ordered_json::parse(ReadText(options.content / "entrance_answer.json"), nullptr, false);
  if (!answer.is_object()) throw platform::Error("the sample content's entrance answer cannot be read");
  answer["gate_addr"] = "127.0.0.1:" + std::to_string(game.port);
  answer["sign"] = ReadText(options.keyFolder / "game_server_public.xml");
  const fs::path answerFile = options.scratch / "entrance_answer.json";
  if (!platform::WriteFileAtomic(answerFile, answer.dump())) throw platform::Error("cannot write " + answerFile.string());

  const fs::path certificates = options.keyFolder / "entrance";
  fs::create_directories(certificates, ec);
  const fs::path entranceProgram = options.programFolder / "hrx_entrance_service";
  const Child entrance = Start(entranceProgram,
                               {"--port", "0", "--answer", answerFile.string(), "--cdn", cdn, "--self-signed",
                                certificates.string(), "--plain-port", "0"},
                               "listening on ");
  // The certificate and the plain port are printed before the line Start waits for.
  const std::string printed = ReadText(scratch_ / (entranceProgram.filename().string() + ".log"));
  entranceCertificate_ = LineAfter(printed, "entrance certificate ");
  const std::string plainPort = LineAfter(printed, "plain listening on ");
  if (entranceCertificate_.empty() || plainPort.empty()) {
    throw platform::Error("the entrance service did not say where its certificate and plain port are: " +
                          Tail(printed));
  }
  secureEntranceUrl_ = "https://127.0.0.1:" + std::to_string(entrance.port) + "/entrance";
  plainEntranceUrl_ = "http://127.0.0.1:" + plainPort + "/entrance";

  const int chatPort = StartChat(options);
  // The signing key and the anonymous accounts stay in the build's key folder, so a later run signs in silently;
  // the files uploaded stay there too.
  clientKey_ = FreshKey();
  googleIdToken_ = FreshKey();
  const Child accounts = Start(options.programFolder / "hrx_account_services",
                               {"--port", "0", "--key-file", (options.keyFolder / "account_signing.key").string(),
                                "--accounts-file", (options.keyFolder / "local_accounts.txt").string(),
                                "--client-id", options.clientId, "--client-key", clientKey_,
                                "--default-character", "c-1:Captain Wren", "--chat-port", std::to_string(chatPort),
                                "--files-folder", (options.keyFolder / "uploaded_files").string(), "--google-account",
                                std::string(kLocalGoogleAccount) + "=" + googleIdToken_},
                               "listening on ");
  accountsUrl_ = "http://127.0.0.1:" + std::to_string(accounts.port);
  return "local services: entrance " + secureEntranceUrl_ + " (dev and beta " + plainEntranceUrl_ + "), content " +
         cdn + ", game server 127.0.0.1:" + std::to_string(game.port) + ", accounts " + accountsUrl_ +
         ", chat 127.0.0.1:" + std::to_string(chatPort);
}

int LocalServices::StartChat(const LocalServiceOptions& options) {
  // The chat server's virtual machine takes a few seconds, and minutes on a busy machine.
  constexpr int kChatStartMillis = 180000;
  const std::string game = options.clientId.substr(0, options.clientId.find(':'));
  const fs::path program = options.programFolder / "hrx_chat_server";
  try {
    const Child chat = Start(program,
                             {"--parent", (options.keyFolder / "chat").string(), "--key-file",
                              (options.keyFolder / "account_signing.key").string(), "--room",
                              "reserved|harbour@conference.localhost", "--game-id", game},
                             "chat server listening on 127.0.0.1:", kChatStartMillis);
    // The certificate line follows the port line; the peers' line says they are in their room.
    const fs::path log = scratch_ / (program.filename().string() + ".log");
    for (int waited = 0; waited < kChatStartMillis; waited += kPollMillis) {
      const std::string text = platform::ReadFileText(log).value_or("");
      const auto at = text.find("chat server certificate ");
      if (at != std::string::npos && text.find("chat peers in ") != std::string::npos) {
        const auto end = text.find('\n', at);
        chatCertificate_ = text.substr(at + 24, end == std::string::npos ? std::string::npos : end - at - 24);
        return chat.port;
      }
      int status = 0;
      if (waitpid(chat.pid, &status, WNOHANG) == chat.pid) break;
      usleep(kPollMillis * 1000);
    }
    throw platform::Error("the chat peers did not start: " + Tail(platform::ReadFileText(log).value_or("")));
  } catch (const platform::Error& e) {
    platform::Console::Warning(std::string("local services: no chat in this run: ") + e.what());
    return 0;
  }
}

LocalServices::~LocalServices() { StopAll(); }

void LocalServices::StopAll() {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (it->pid > 0) kill(it->pid, SIGTERM);
  }
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (it->pid <= 0) continue;
    int status = 0;
    int waited = 0;
    while (waitpid(it->pid, &status, WNOHANG) == 0) {
      if (waited >= kStopTimeoutMillis) {
        platform::Console::Warning("a local service (process " + std::to_string(it->pid) +
                                   ") did not stop within 5 s and is killed");
        kill(it->pid, SIGKILL);
        waitpid(it->pid, &status, 0);
        break;
      }
      usleep(kPollMillis * 1000);
      waited += kPollMillis;
    }
    it->pid = -1;
  }
  children_.clear();
  std::error_code ec;
  fs::remove_all(scratch_, ec);
}

}  // namespace hrx::app
