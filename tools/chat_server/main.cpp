// The local chat server of ./run and of the tests.
//   hrx_chat_server --parent DIR --key-file KEY [--room ROOM --game-id GAME]
//       runs a server in a fresh folder inside DIR, prints "chat server listening on 127.0.0.1:PORT" and
//       "chat server certificate PATH", with --room also runs the local chat peers, and serves until SIGTERM or
//       SIGINT. The starter should make this process die with it (the server dies with this process).
//   hrx_chat_server --fixture-start --state-file FILE --parent DIR --key-file KEY
//       the same in the background for one test run: returns once the server is up and FILE names its port,
//       certificate and key; the server ends at --fixture-stop, or by itself once the process that started this one
//       (the test runner) has ended, or after three hours.
//   hrx_chat_server --fixture-stop --state-file FILE
//   hrx_chat_server --sign-in-check --key-file KEY
//       the server's external sign-in check (see sign_in_check.h).
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "chat_peer.h"
#include "server_process.h"
#include "sign_in_check.h"
#include "tokens.h"

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

fs::path SelfPath(const char* argv0) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::absolute(argv0) : self;
}

bool WriteState(const fs::path& file, const std::map<std::string, std::string>& values) {
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary);
    for (const auto& [key, value] : values) out << key << "=" << value << "\n";
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  return !ec;
}

std::map<std::string, std::string> ReadState(const fs::path& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

bool ProcessGone(pid_t pid) { return pid <= 1 || (kill(pid, 0) != 0 && errno == ESRCH); }

int Serve(const hrx::chat_server::ServerOptions& options, const std::string& room, const std::string& game) {
  CatchStopSignals();
  try {
    hrx::chat_server::ServerProcess server(options);
    std::printf("chat server listening on 127.0.0.1:%d\nchat server certificate %s\n", server.Port(),
                server.CertificateFile().c_str());
    std::fflush(stdout);
    std::unique_ptr<hrx::chat_server::ChatPeer> peer;
    if (!room.empty()) {
      const auto key = hrx::services::ReadKey(options.keyFile.string());
      peer = std::make_unique<hrx::chat_server::ChatPeer>(
          hrx::chat_server::PeerOptions{key.value_or(""), game, room, server.Port(), server.CertificateFile().string()});
      std::printf("chat peers in %s\n", room.c_str());
      std::fflush(stdout);
    }
    while (!g_stop && server.Alive()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peer.reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

int FixtureStart(const hrx::chat_server::ServerOptions& options, const fs::path& stateFile) {
  const pid_t runner = getppid();
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return 1;
  std::error_code ec;
  fs::remove(stateFile, ec);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child > 0) {
    close(ready[1]);
    char answer = 0;
    const ssize_t n = read(ready[0], &answer, 1);  // the child writes once it is up, or closes on failure
    const bool ok = n == 1 && answer == '1';
    if (!ok) std::fprintf(stderr, "the chat server did not start; see %s.log\n", stateFile.c_str());
    waitpid(child, nullptr, WNOHANG);
    return ok ? 0 : 1;
  }
  close(ready[0]);
  setsid();
  const int log = open((stateFile.string() + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log >= 0) {
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
  }
  if (null >= 0) dup2(null, STDIN_FILENO);
  CatchStopSignals();
  try {
    hrx::chat_server::ServerProcess server(options);
    if (!WriteState(stateFile, {{"port", std::to_string(server.Port())},
                                {"certificate", server.CertificateFile().string()},
                                {"key", fs::absolute(options.keyFile).string()},
                                {"pid", std::to_string(getpid())}})) {
      throw std::runtime_error("cannot write " + stateFile.string());
    }
    std::printf("chat server listening on 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);
    const char yes = '1';
    [[maybe_unused]] const auto written = write(ready[1], &yes, 1);
    close(ready[1]);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::hours(3);
    while (!g_stop && server.Alive() && !ProcessGone(runner) && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    _exit(1);
  }
  fs::remove(stateFile, ec);
  _exit(0);
}

int FixtureStop(const fs::path& stateFile) {
  const auto state = ReadState(stateFile);
  const auto found = state.find("pid");
  if (found == state.end()) return 0;
  const pid_t pid = static_cast<pid_t>(std::atoi(found->second.c_str()));
  if (pid <= 1) return 1;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!ProcessGone(pid)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::error_code ec;
  fs::remove(stateFile, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Local chat server"};
  hrx::chat_server::ServerOptions options;
  std::string parent, keyFile, stateFile, room, game = "qel";
  bool signInCheck = false, fixtureStart = false, fixtureStop = false;
  cli.add_option("--parent", parent, "Folder in which the server's fresh folder is made");
  cli.add_option("--key-file", keyFile, "The token signing key of the local services");
  cli.add_option("--port", options.port, "Loopback port (0: a free one)");
  cli.add_option("--room", room, "Room of the local chat peers (none without)");
  cli.add_option("--game-id", game, "Game id of the chat accounts");
  cli.add_option("--state-file", stateFile, "Where the test run's server is described");
  cli.add_flag("--sign-in-check", signInCheck, "Serve the server's sign-in checks on standard input and output");
  cli.add_flag("--fixture-start", fixtureStart, "Start the server of a test run in the background");
  cli.add_flag("--fixture-stop", fixtureStop, "Stop the server of a test run");
  CLI11_PARSE(cli, argc, argv);

  if (signInCheck) {
    // The server starts this program and talks to it through its standard input; it ends with the server.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const auto key = hrx::services::ReadKey(keyFile);
    if (!key) return 1;
    return hrx::chat_server::ServeSignInChecks(*key, STDIN_FILENO, STDOUT_FILENO);
  }
  if (fixtureStop) return FixtureStop(stateFile);
  if (parent.empty() || keyFile.empty()) {
    std::fprintf(stderr, "--parent and --key-file are needed\n");
    return 2;
  }
  options.parent = parent;
  options.keyFile = keyFile;
  options.self = SelfPath(argv[0]);
  if (fixtureStart) return FixtureStart(options, stateFile);
  return Serve(options, room, game);
}
