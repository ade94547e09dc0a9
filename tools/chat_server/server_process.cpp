/*
 * Runs an ejabberd server as a child process inside a fresh folder that holds its certificate,
 * configuration, database and logs. The constructor prepares these files, the arguments and the
 * environment, then Launch forks and blocks until the port accepts connections. Restart kills the
 * server and launches it again from the same stored arguments, while Stop kills it and deletes the
 * folder. The process id ties these steps together: it is reset to -1 once the child has been
 * reaped, so no later call signals or waits for a stale id.
 */
#include "server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "certificate.h"
#include "platform/core/fork_signals.h"
#include "tokens.h"

extern char** environ;

namespace hrx::chat_server {

namespace fs = std::filesystem;

namespace {

// The timeout message in Launch spells this figure out, so change both together.
constexpr auto kStartLimit = std::chrono::seconds(180);

// Binding to port 0 makes the kernel pick an unused loopback port, which getsockname then reads
// back. Returns 0 on failure, which the constructor turns into an error.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// Readiness probe: a connection succeeds as soon as something listens on the port, and is closed
// again without sending a byte.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// The folder of the server's Erlang applications: the one that holds an "ejabberd-<version>" application.
fs::path ApplicationFolder() {
  // With an error code, a missing library folder gives an empty iteration instead of an exception,
  // so the search moves on to the next one.
  std::error_code ec;
  for (const auto& lib :
       {fs::path("/usr/lib"), fs::path("/usr/lib/x86_64-linux-gnu"), fs::path("/usr/lib/aarch64-linux-gnu")}) {
    for (const auto& entry : fs::directory_iterator(lib, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("ejabberd-", 0) == 0 && fs::is_directory(entry.path() / "ebin", ec)) return lib;
    }
  }
  return {};
}

// The quotes are part of the value. They delimit strings in the YAML file, and the Erlang runtime
// parses application arguments such as the database folder as terms, where a string needs them
// too.
std::string Quote(const fs::path& path) { return "\"" + path.string() + "\""; }

// The server checks passwords by running this same executable with --sign-in-check, so the program
// path and key file must resolve from the server's own working folder. With the cache off, each
// sign-in reaches that check.
std::string Config(const fs::path& folder, const fs::path& serverPem, const fs::path& self, const fs::path& keyFile,
                   int port) {
  std::ostringstream out;
  out << "hosts: [\"localhost\"]\n"
      << "loglevel: warning\n"
      << "certfiles: [" << Quote(serverPem) << "]\n"
      << "auth_method: external\n"
      << "extauth_program: \"" << self.string() << " --sign-in-check --key-file " << keyFile.string() << "\"\n"
      << "extauth_pool_size: 2\n"
      << "auth_use_cache: false\n"
      << "listen:\n"
      << "  - port: " << port << "\n"
      << "    ip: \"127.0.0.1\"\n"
      << "    module: ejabberd_c2s\n"
      << "    starttls_required: true\n"
      << "    max_stanza_size: 262144\n"
      << "access_rules:\n"
      << "  local:\n"
      << "    allow: all\n"
      << "modules:\n"
      << "  mod_disco: {}\n"
      << "  mod_ping: {}\n"
      << "  mod_privacy: {}\n"
      << "  mod_roster: {}\n"
      << "  mod_mam:\n"
      << "    db_type: mnesia\n"
      << "    default: always\n"
      << "  mod_muc:\n"
      << "    host: \"conference.localhost\"\n"
      << "    access: all\n"
      << "    access_create: all\n"
      << "    access_persistent: all\n"
      << "    access_mam: all\n"
      << "    default_room_options:\n"
      << "      mam: true\n"
      << "      persistent: true\n";
  (void)folder;
  return out.str();
}

// Adds the end of the server's output to start errors. From 2000 characters it drops the first 500
// and puts "..." before the remaining 1500; a missing file gives an empty string.
std::string LogTail(const fs::path& folder) {
  std::ifstream in(folder / "server.out");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::size_t kTail = 1500;
  return text.size() > kTail ? "..." + text.substr(text.size() - kTail) : text;
}

}  // namespace

ServerProcess::ServerProcess(const ServerOptions& options) {
  std::error_code ec;
  fs::create_directories(options.parent, ec);
  // mkdtemp replaces the six X characters in place, so the string holds the real folder name
  // afterwards.
  std::string pattern = (options.parent / "chat-server-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + options.parent.string());
  folder_ = pattern;
  // A constructor that throws never gets its destructor run, so the catch block has to kill the
  // child and remove the folder itself.
  try {
    if (!hrx::services::LoadKey(options.keyFile.string())) {
      throw std::runtime_error("cannot read or make the key file " + options.keyFile.string());
    }
    certificate_ = folder_ / "certificate.pem";
    const fs::path serverPem = folder_ / "server.pem";
    if (!MakeCertificate(certificate_, serverPem)) throw std::runtime_error("cannot make the certificate");
    port_ = options.port > 0 ? options.port : FreePort();
    if (port_ <= 0) throw std::runtime_error("no free loopback port");
    const fs::path configFile = folder_ / "ejabberd.yml";
    {
      std::ofstream config(configFile);
      // The key path is made absolute because the server runs with its own folder as working
      // directory, where a relative path would point elsewhere.
      config << Config(folder_, serverPem, options.self, fs::absolute(options.keyFile), port_);
      if (!config) throw std::runtime_error("cannot write " + configFile.string());
    }
    const fs::path applications = ApplicationFolder();
    if (applications.empty()) throw std::runtime_error("the chat server is not installed (scripts/setup installs it)");

    // Two schedulers that sleep when idle instead of spinning: many of these servers run beside the client and its
    // tests on one machine, and a default virtual machine spins one scheduler per core.
    args_ = {"/usr/bin/erl",
             "-noshell",
             "-noinput",
             "+Bd",
             "+K",
             "true",
             "+S",
             "2:2",
             "+sbwt",
             "none",
             "+sbwtdcpu",
             "none",
             "+sbwtdio",
             "none",
             "-mnesia",
             "dir",
             Quote(folder_ / "database"),
             "-ejabberd",
             "config",
             Quote(configFile),
             "log_path",
             Quote(folder_ / "server.log"),
             "-s",
             "ejabberd"};
    // This is the child's whole environment; nothing is inherited. HOME lies in the run's folder,
    // so per-user files go away with it.
    env_ = {"HOME=" + folder_.string(), "ERL_LIBS=" + applications.string(),
            "ERL_CRASH_DUMP=" + (folder_ / "crash.dump").string(), "PATH=/usr/bin:/bin"};
    Launch();
  } catch (...) {
    Stop();
    throw;
  }
}

ServerProcess::~ServerProcess() { Stop(); }

// The pointer arrays are built before the fork, because allocating memory in the child is not
// async-signal-safe. They point into the stored strings, which must not change until the exec.
void ServerProcess::Launch() {
  std::vector<char*> argv;
  for (auto& a : args_) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env_) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Truncated at each launch, so the tail quoted in an error belongs to the latest start. The
  // close-on-exec flag does not pass to the copies dup2 makes, so the server keeps its output.
  const int out = ::open((folder_ / "server.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) throw std::runtime_error("cannot write in " + folder_.string());
  const pid_t parent = getpid();
  const std::string workDir = folder_.string();
  {
    platform::ForkSignalGuard signals;
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls until exec. The server dies with this process, and keeps out of the
      // terminal's process group, so a Ctrl-C reaches this process, which then stops it.
      signals.ChildReady();
      // Linux ties this signal to the thread that forked, not to the whole process: call Launch
      // from a thread that lives as long as the server should.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // If the parent died before the prctl call, no signal would ever come; a changed parent id
      // reveals that case.
      if (getppid() != parent) _exit(127);
      setpgid(0, 0);
      if (chdir(workDir.c_str()) != 0) _exit(127);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ::close(out);
  if (pid_ < 0) throw std::runtime_error("cannot start the chat server");
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!Accepts(port_)) {
    // Checked on each round, so a server that exits early is reported at once with its output
    // instead of after the full limit.
    if (!Alive()) throw std::runtime_error("the chat server ended at start: " + LogTail(folder_));
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the chat server did not start within 180 s: " + LogTail(folder_));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Does nothing without a child, so it can be called repeatedly. The second signal covers a child
// that has not yet made its own process group; waitpid then reaps it, leaving no zombie.
void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGKILL);  // the server and its helpers, which share its process group
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

// Port, configuration and folder stay the same, so the new server opens the database the old one
// left. It throws like Launch if the start fails.
void ServerProcess::Restart() {
  Kill();
  Launch();
}

// Not a pure query: it reaps a child that has ended and clears the process id, since the system
// may give that number to another process.
bool ServerProcess::Alive() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void ServerProcess::Stop() {
  // The folder goes with the server, database and all, so nothing is gained by letting the virtual machine shut its
  // applications down one by one (two seconds and more): the server and its helpers are killed at once.
  Kill();
  if (!folder_.empty()) {
    std::error_code ec;
    // Removed only after the kill, so the server is no longer writing there.
    fs::remove_all(folder_, ec);
  }
}

}  // namespace hrx::chat_server
