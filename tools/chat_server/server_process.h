// Runs one chat server: a fresh folder, a new certificate, the configuration (domain "localhost", rooms at
// "conference.localhost" with their archive, a free loopback port, external sign-in through this program), and the
// server's virtual machine as a child that dies with this process, however this process ends.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hrx::chat_server {

struct ServerOptions {
  std::filesystem::path parent;  // the fresh folder is made inside
  std::filesystem::path keyFile; // the token signing key (made when missing)
  std::filesystem::path self;    // this program, run by the server for each sign-in check
  int port = 0;                  // 0: a free one
};

class ServerProcess {
 public:
  // Starts the server and waits (at most 60 s) until it accepts connections; raises std::runtime_error with the
  // server's last log lines when it does not.
  explicit ServerProcess(const ServerOptions& options);
  // Stops the server and removes its folder.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  const std::filesystem::path& CertificateFile() const { return certificate_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // Whether the server still runs.
  bool Alive();
  // Kills the server and its helpers at once and removes its folder.
  void Stop();
  // Kills the server and its helpers at once, as a crash would; the folder, its database and the certificate stay.
  void Kill();
  // Kills the server when it runs and starts it again in the same folder, on the same port and with the same
  // certificate; waits as the constructor does.
  void Restart();

 private:
  void Launch();

  std::filesystem::path folder_;
  std::filesystem::path certificate_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::vector<std::string> args_;
  std::vector<std::string> env_;
};

}  // namespace hrx::chat_server
